/*
 * Calls script functions of a loaded page through its document's IDispatch, and cuts script source
 * into tokens. AttachDocument has to succeed first, because the script object is fetched anew from
 * the held document for each call. The CallJScript forms with fixed arguments pack them into a
 * vector and share one implementation. FindNextFunction and SplitNextToken both rest on NextToken,
 * which moves a position through the text instead of shortening it.
 */
#include "community/WebPage.h"

#include "platform/base/Com.h"

#include <cwchar>
#include <cwctype>

namespace {

const wchar_t kScriptSpace[] = L" \n\r\t";

// Where the token starting at from ends in text: the first delimiter character (anyOf) or the
// first whole occurrence of delimiters; -1 when there is none.
int FindCut(const CString& text, int from, LPCWSTR delimiters, BOOL anyOf) {
    // Without delimiters there is no cut, and the token runs to the end of the text.
    if (!delimiters || !*delimiters) return -1;
    if (anyOf) {
        const int length = text.GetLength();
        for (int i = from; i < length; ++i)
            if (wcschr(delimiters, text[i])) return i;
        return -1;
    }
    return text.Find(delimiters, from);
}

// The token from 'from' as SplitNextToken cuts it; from moves past the token and one character
// (to the end when there is no cut). Position-based, so cutting a long text is linear.
CString NextToken(const CString& text, int& from, LPCWSTR delimiters, BOOL trim, BOOL anyOf) {
    const int cut = FindCut(text, from, delimiters, anyOf);
    CString token;
    if (cut < 0) {
        token = text.Mid(from);
        from = text.GetLength();
    } else {
        token = text.Mid(from, cut - from);
        // One character is skipped even when a longer delimiter matched: ab::cd cut at :: gives ab
        // and leaves :cd. Adjacent delimiter characters give empty tokens.
        from = cut + 1;
    }
    if (trim) token.Trim();
    return token;
}

}  // namespace

CString SplitNextToken(CString& token, CString& text, LPCWSTR delimiters, BOOL trim, BOOL anyOf) {
    int from = 0;
    token = NextToken(text, from, delimiters, trim, anyOf);
    text = text.Mid(from);
    return token;
}

CString FormatSystemErrorText(DWORD code) {
    LPWSTR buffer = nullptr;
    // Inserts are ignored because no arguments are passed to fill them. The system allocates the
    // buffer and stores its address through the cast pointer, so LocalFree has to release it.
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                     reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    CString text;
    if (n != 0 && buffer) text = CString(buffer, static_cast<int>(n));
    else text = L"FormatMessage Netive Error";
    if (buffer) ::LocalFree(buffer);
    return text;
}

CWebPage::CWebPage() = default;

CWebPage::~CWebPage() = default;

// Replaces the previous text. Nothing clears it on success, so it tells of the last recorded
// failure, not of the last call.
void CWebPage::RecordError(const char* text) {
    m_strError = L"JSCall Error:\n";
    if (text) m_strError += CString(text);
}

bool CWebPage::AttachDocument(IDispatch* pDocument) {
    // Let go before the new pointer is tested, so a failed attach leaves no document instead of
    // the old one.
    m_pDocument.reset();
    if (!pDocument) {
        RecordError("NULL pointer");
        return false;
    }
    if (FAILED(pDocument->QueryInterface(__uuidof(IHTMLDocument2), m_pDocument.put_void())) || !m_pDocument) {
        m_pDocument.reset();
        RecordError("Failed to get html document COM object");
        return false;
    }
    return true;
}

bool CWebPage::GetScriptObject(rf::ComPtr<IDispatch>& script) {
    script.reset();
    if (!m_pDocument) {
        RecordError("NULL pointer");
        return false;
    }
    // A document that answers with no object has none to call.
    return SUCCEEDED(m_pDocument->get_Script(script.put())) && script;
}

bool CWebPage::GetScriptElements(rf::ComPtr<IHTMLElementCollection>& scripts) {
    scripts.reset();
    if (!m_pDocument) {
        RecordError("NULL pointer");
        return false;
    }
    return SUCCEEDED(m_pDocument->get_scripts(scripts.put())) && scripts;
}

bool CWebPage::CallJScript(const CString& function, VARIANT* pResult) {
    return CallJScript(function, std::vector<CString>(), pResult);
}

bool CWebPage::CallJScript(const CString& function, const CString& arg1, VARIANT* pResult) {
    return CallJScript(function, std::vector<CString>{arg1}, pResult);
}

bool CWebPage::CallJScript(const CString& function, const CString& arg1, const CString& arg2, VARIANT* pResult) {
    return CallJScript(function, std::vector<CString>{arg1, arg2}, pResult);
}

bool CWebPage::CallJScript(const CString& function, const CString& arg1, const CString& arg2, const CString& arg3,
                           VARIANT* pResult) {
    return CallJScript(function, std::vector<CString>{arg1, arg2, arg3}, pResult);
}

bool CWebPage::CallJScript(const CString& function, const std::vector<CString>& args, VARIANT* pResult) {
    rf::ComPtr<IDispatch> script;
    if (!GetScriptObject(script)) {
        // Overwrites the "NULL pointer" that GetScriptObject records when no document is attached.
        RecordError("Cannot GetScript");
        return false;
    }
    rf::UniqueBstr name(::SysAllocString(function));
    if (!name) return false;
    LPOLESTR names[1] = {name.get()};
    DISPID dispid = DISPID_UNKNOWN;
    // The name is resolved before any argument is allocated, so this return has nothing to free.
    if (FAILED(script->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &dispid))) return false;

    // DISPPARAMS hold the arguments last first.
    std::vector<VARIANT> values(args.size());
    const size_t count = args.size();
    for (size_t i = 0; i < count; ++i) {
        // Filled from the back: for three arguments, args[0] goes to values[2] and args[2] to
        // values[0].
        VARIANT& value = values[count - 1 - i];
        ::VariantInit(&value);
        value.vt = VT_BSTR;
        value.bstrVal = ::SysAllocString(args[i]);
    }
    DISPPARAMS params = {};
    params.rgvarg = values.empty() ? nullptr : values.data();
    params.cArgs = static_cast<UINT>(count);
    rf::UniqueVariant result;
    EXCEPINFO exception = {};
    UINT argError = static_cast<UINT>(-1);
    const HRESULT hr =
        script->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &params, result.get(), &exception, &argError);
    // The argument strings and the exception texts belong to the caller even when Invoke fails, so
    // they are freed before hr is tested.
    for (VARIANT& value : values) ::VariantClear(&value);
    ::SysFreeString(exception.bstrSource);
    ::SysFreeString(exception.bstrDescription);
    ::SysFreeString(exception.bstrHelpFile);
    if (FAILED(hr)) return false;
    // The answer moves to the caller by a plain struct copy. Resetting result afterwards keeps its
    // destructor from freeing what pResult now owns.
    if (pResult) {
        ::VariantClear(pResult);
        *pResult = *result.get();
        ::VariantInit(result.get());
    }
    return true;
}

// Given "function add(a, b) { }", returns add, fills args with "a" and " b", and leaves " { }" in
// source. Because text refers to source, source is assigned only at the end. With no declaration
// found, args is still emptied.
CString CWebPage::FindNextFunction(CString& source, std::vector<CString>& args) const {
    args.clear();
    const CString& text = source;
    int at = 0;
    bool found = false;
    while (at < text.GetLength()) {
        // The keyword and the comment marks count only as whole tokens between white space. A
        // comment without its end mark uses up the rest of the text, so no function is found.
        const CString token = NextToken(text, at, kScriptSpace, FALSE, TRUE);
        if (token == L"function") {
            found = true;
            break;
        }
        if (token == L"/*")
            while (at < text.GetLength() && NextToken(text, at, kScriptSpace, FALSE, TRUE) != L"*/") {
            }
    }
    if (!found) return CString();
    const CString name = NextToken(text, at, L"(", TRUE, FALSE);
    // Without a closing parenthesis the list is all the remaining text, and source ends up empty.
    const CString list = NextToken(text, at, L")", TRUE, FALSE);
    int piece = 0;
    while (piece < list.GetLength()) {
        const CString arg = NextToken(list, piece, L",", FALSE, TRUE);
        // An empty piece ends the list: "a,,b" yields only a.
        if (arg.IsEmpty()) break;
        args.push_back(arg);
    }
    source = text.Mid(at);
    return name;
}
