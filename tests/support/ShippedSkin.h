// The source tree's shipped English texts and Skinpack, for the tests of the pages and dialogs
// that show them. Header-only for the programs that link the core and skinplan floors.
#pragma once

#include "core/LangStringTable.h"
#include "platform/skinplan/Skinplan.h"
#include "tests/support/ModuleKey.h"
#include "tests/support/SourcePath.h"

#include <string>

namespace rf::test {

// data\Language\ENU\, the module's text table while it lives.
class ShippedTexts : public CLangStringTable {
public:
    ShippedTexts() : CLangStringTable(SourcePath(L"data\\Language\\ENU\\").c_str(), 0) { g_pLangStringTable = this; }
    ~ShippedTexts() { g_pLangStringTable = nullptr; }
};

// data\Skinpack\ with its default style, and the texts its layouts name.
struct ShippedSkin {
    // Names the folder as the InterOp "SkinFolder" beside the key's "Caller", where the pages and
    // their controls look for it.
    bool NameIn(const ModuleKey& key) const { return key.WriteInterOp(L"SkinFolder=" + folder + L"\n"); }

    ShippedTexts texts;
    const std::wstring folder = SourcePath(L"data\\Skinpack\\");   // with a trailing backslash
    CSkinplan style{folder.c_str(), (folder + L"DefaultStyle.xml").c_str(), nullptr, nullptr};
};

}  // namespace rf::test
