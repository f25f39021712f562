// CWebPage: calls a JavaScript function of a loaded page by name, with up to three text
// arguments, through the page document's script object. Made on the stack for one job: attach
// the document, call, let it go. It shows nothing: the last failure of attaching the document or
// reaching its script object is kept as text ("JSCall Error:\n" and what failed); a missing
// function or a script error only makes the call answer false.
//
// Also here: the script-source reading the class offers (FindNextFunction), its tokenizer
// SplitNextToken, and FormatSystemErrorText.
#pragma once

#include "platform/base/Unique.h"

#include <afx.h>
#include <mshtml.h>

#include <vector>

class CWebPage {
public:
    CWebPage();
    virtual ~CWebPage();
    CWebPage(const CWebPage&) = delete;
    CWebPage& operator=(const CWebPage&) = delete;

    // Lets any document held go and keeps the new one's IHTMLDocument2. False, recording
    // "NULL pointer" or "Failed to get html document COM object", when there is none.
    bool AttachDocument(IDispatch* pDocument);
    // The document's script object (a reference for the caller); false without a document
    // ("NULL pointer") or when the document gives none.
    bool GetScriptObject(rf::ComPtr<IDispatch>& script);
    // The document's script elements; as GetScriptObject.
    bool GetScriptElements(rf::ComPtr<IHTMLElementCollection>& scripts);

    // Calls the page's function with the texts as string arguments, in the order given. pResult
    // (an initialised VARIANT, or null) receives the function's answer. False when the script
    // object cannot be had ("Cannot GetScript"), the page has no such function or the call
    // fails.
    bool CallJScript(const CString& function, VARIANT* pResult = nullptr);
    bool CallJScript(const CString& function, const CString& arg1, VARIANT* pResult = nullptr);
    bool CallJScript(const CString& function, const CString& arg1, const CString& arg2, VARIANT* pResult = nullptr);
    bool CallJScript(const CString& function, const CString& arg1, const CString& arg2, const CString& arg3,
                     VARIANT* pResult = nullptr);
    bool CallJScript(const CString& function, const std::vector<CString>& args, VARIANT* pResult);

    // The name of the next function declared in script source ("function NAME(ARGS)", comments
    // between "/*" and "*/" skipped), its argument names (cut at every ",", not trimmed, up to the
    // first empty one) into args, and source left with what follows the ")". No declaration: an
    // empty name, source unchanged.
    CString FindNextFunction(CString& source, std::vector<CString>& args) const;

    // last error = "JSCall Error:\n" + text.
    void RecordError(const char* text);
    const CString& GetLastErrorText() const { return m_strError; }

private:
    rf::ComPtr<IHTMLDocument2> m_pDocument;
    CString m_strError;
};

// The first token of text, ending at the first of delimiters' characters (anyOf) or at the first
// place delimiters occurs as a whole; text loses the token and that one character. Without such a
// place the token is all of text and text becomes empty. trim: white space off both ends of the
// token. The token is also returned.
CString SplitNextToken(CString& token, CString& text, LPCWSTR delimiters, BOOL trim, BOOL anyOf);

// The system's message for a Windows error code (language neutral, the system's default
// sub-language); "FormatMessage Netive Error" when the system has none.
CString FormatSystemErrorText(DWORD code);
