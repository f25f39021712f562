// A file of the source tree as a test program under Wine sees it: RF_SOURCE_DIR (the program's
// compile definition, L"Z:<root>") and the relative path, '/' turned into '\'.
#pragma once

#include <string>

namespace rf::test {

inline std::wstring SourcePath(const std::wstring& relative) {
    std::wstring path = std::wstring(RF_SOURCE_DIR) + L"\\" + relative;
    for (wchar_t& ch : path)
        if (ch == L'/') ch = L'\\';
    return path;
}

}  // namespace rf::test
