// The language files: the text tables ("common.xml", "Reelforge.xml") with the texts filled in as
// the pages fill them, and the burn engine's error file ("QVAECBSError.xml") behind the error
// texts.
#include "tests/fuzz/Fuzz.h"

#include "core/ErrorText.h"
#include "core/LangStringTable.h"
#include "core/SafeFormat.h"

#include <algorithm>

namespace rf::fuzz {
namespace {

std::wstring Folder(const Session& session) { return session.scratch + L"Language\\"; }

void SetUpFolder(const Session& session) { ::CreateDirectoryW(Folder(session).c_str(), nullptr); }

void TearDownFolder(const Session& session) { RemoveTree(Folder(session)); }

// The element names of the input, up to a limit: the ids a lookup would ask for.
std::vector<std::wstring> NamesIn(const Bytes& input, size_t limit) {
    std::vector<std::wstring> names;
    const bool wide = input.size() >= 2 && ((input[0] == 0xFF && input[1] == 0xFE) || input[1] == 0);
    const size_t step = wide ? 2 : 1;
    for (size_t i = 0; i + step < input.size() && names.size() < limit; i += step) {
        if (input[i] != '<') continue;
        std::wstring name;
        for (size_t j = i + step; j < input.size() && name.size() < 128; j += step) {
            const uint8_t c = input[j];
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) break;
            name += static_cast<wchar_t>(c);
        }
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

// A text as the pages use it: looked up, copied, and filled with a number and a name.
void UseText(CLangStringTable& table, const std::wstring& id) {
    const std::wstring text = table.GetString(id.c_str());
    wchar_t buffer[64];
    table.CopyString(id.c_str(), buffer, 64);
    table.CopyString(id.c_str(), buffer, 1);
    FormatIdsNumber(text.c_str(), -2147483647 - 1);
    FormatIdsNumberOrAppend(text.c_str(), 42);
    FormatIdsString(text.c_str(), L"C:\\clip.mpg");
    FormatString(text.c_str(), 1, static_cast<LPCWSTR>(L"two"), 3.0);
    wchar_t filled[32];
    FormatIdsNumber(filled, 32, text.c_str(), 7);
}

std::vector<Bytes> TextSeeds(const Session& session) {
    std::vector<Bytes> seeds = ReadSeedFiles(session, {"data/Language/ENU/common.xml", "data/Language/ENU/Reelforge.xml"});
    seeds.push_back(ToBytes("<?xml version=\"1.0\" encoding=\"utf-8\"?><content><IDS_A>%d of %s %n%%</IDS_A>"
                            "<ids_a>second</ids_a><IDS_EMPTY/><IDS_B><![CDATA[<x>]]>&amp;&#x263A;</IDS_B></content>"));
    seeds.push_back(
        Utf16Bytes(L"<?xml version=\"1.0\" encoding=\"utf-16\"?><content><IDS_W>\x263A %d</IDS_W></content>", true));
    return seeds;
}

void RunTexts(const Session& session, const Bytes& input) {
    WriteFileBytes(Folder(session) + L"common.xml", input);
    CLangStringTable table(Folder(session).c_str(), 0);
    std::vector<std::wstring> ids = NamesIn(input, 64);
    ids.push_back(L"IDS_YES");
    ids.push_back(L"IDS_NOT_THERE");
    for (const std::wstring& id : ids) UseText(table, id);
    // The module-wide table, as the pages reach it.
    g_pLangStringTable = &table;
    LangText(L"IDS_NO");
    g_pLangStringTable = nullptr;
}

std::vector<Bytes> ErrorSeeds(const Session& session) {
    std::vector<Bytes> seeds = ReadSeedFiles(session, "data/Language/ENU/QVAECBSError.xml");
    seeds.push_back(ToBytes("<root><e80004005><name>n</name><description>%s%s%n %d</description></e80004005>"
                            "<E80004005><description>dup</description></E80004005><eC0030011><name/></eC0030011>"
                            "<eEB020081><description></description></eEB020081></root>"));
    return seeds;
}

// The codes whose keys an error file holds, read back from the keys ("e80004005").
std::vector<HRESULT> CodesIn(const std::vector<std::wstring>& names) {
    std::vector<HRESULT> codes;
    for (const std::wstring& name : names) {
        if (name.size() < 2 || (name[0] != L'e' && name[0] != L'E')) continue;
        codes.push_back(static_cast<HRESULT>(wcstoul(name.c_str() + 1, nullptr, 16)));
    }
    return codes;
}

void RunErrors(const Session& session, const Bytes& input) {
    WriteFileBytes(Folder(session) + L"QVAECBSError.xml", input);
    CLangStringTable table(Folder(session).c_str(), 0);
    const std::vector<std::wstring> names = NamesIn(input, 64);
    for (const std::wstring& name : names) {
        table.GetErrorString(name.c_str());
        wchar_t buffer[16];
        table.CopyErrorString(name.c_str(), buffer, 16);
    }
    std::vector<HRESULT> codes = CodesIn(names);
    codes.push_back(static_cast<HRESULT>(0x8000FFFF));
    codes.push_back(static_cast<HRESULT>(0xA0010005));
    // The texts the burn and preview dialogs show, from the file through the language table.
    g_pLangStringTable = &table;
    for (HRESULT code : codes) {
        wchar_t text[512];
        GetErrorText(code, text, 512, TRUE);
        GetModuleErrorText(code, text, 8);
    }
    g_pLangStringTable = nullptr;
}

// The shipped files are a few kilobytes; a translation of every text stays far below 256 KiB.
const Registration kTexts({"language", "the language tables (common.xml, Reelforge.xml) and the texts filled from them",
                           256 * 1024, 300, SetUpFolder, TextSeeds, RunTexts, TearDownFolder});
const Registration kErrors({"errorfile", "the burn engine's error file (QVAECBSError.xml) and the error texts",
                            256 * 1024, 300, SetUpFolder, ErrorSeeds, RunErrors, TearDownFolder});

}  // namespace
}  // namespace rf::fuzz
