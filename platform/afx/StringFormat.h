// The printf-style engine behind CString::Format. Our own, so %s means the string's own width
// whatever stdio flavour MinGW picks (its C99 printf reads %s in a wide format as narrow).
#pragma once

#include <cstdarg>
#include <string>

namespace afx_detail {

void AppendFormatted(std::wstring& out, const wchar_t* format, va_list args);
void AppendFormatted(std::string& out, const char* format, va_list args);

}  // namespace afx_detail
