// CWebPage against a small fake document and script object: the document answers
// IHTMLDocument2's get_Script and get_scripts (the slots before them say E_NOTIMPL), the script
// object knows a few function names and records each call.
#include "community/WebPage.h"

#include "platform/base/Com.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The counting and type-information members both fakes share; no virtual of its own, so the
// slots of a derived class follow IDispatch's.
class FakeDispatch : public IDispatch {
public:
    // Starts at 1 for the test's own hold on an object that lives on the stack. Release just
    // counts and never deletes, so a test can compare the number at its end: 1 means that
    // everything taken was given back.
    ULONG refs = 1;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }

protected:
    // Follows the COM rule for QueryInterface: a null pointer on failure, a counted one on
    // success. The same address serves for each interface, which works because there is a single
    // chain of bases and hence one table of slots.
    HRESULT Answer(bool known, void** out) {
        *out = known ? this : nullptr;
        if (!known) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
};

// The script object: functions "SetSkinPath", "updateBKImage", "join" (answers its arguments
// joined by "|") and "fails" (the call fails).
class FakeScript : public FakeDispatch {
public:
    // One record per Invoke, including those that fail, in the order in which they arrived.
    struct Call {
        DISPID dispid;
        WORD flags;
        std::vector<std::wstring> args;   // as the function receives them, first first
        UINT named;
    };
    std::vector<Call> calls;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        return Answer(iid == IID_IUnknown || iid == IID_IDispatch, out);
    }
    // The ids are the positions in the list plus 1, so "join" is 3 and "fails" is 4, the numbers
    // Invoke tests for. Inserting a name in front of them would shift both. Names are compared
    // with regard to case, and a count other than 1 is refused.
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        const wchar_t* known[] = {L"SetSkinPath", L"updateBKImage", L"join", L"fails"};
        if (count != 1) return E_INVALIDARG;
        for (DISPID i = 0; i < 4; ++i)
            if (wcscmp(names[0], known[i]) == 0) {
                ids[0] = i + 1;
                return S_OK;
            }
        // COM asks for this id along with the error when a name is not known.
        ids[0] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO*, UINT*) override {
        Call call{dispid, flags, {}, params->cNamedArgs};
        // Automation passes arguments last first. For a, b, c the array holds c, b, a, and
        // counting down from index 2 to 0 restores the order of the call. The decrement sits in
        // the condition so that the unsigned index stops at 0, also with no arguments at all.
        for (UINT i = params->cArgs; i-- > 0;)
            call.args.push_back(params->rgvarg[i].vt == VT_BSTR ? params->rgvarg[i].bstrVal : L"(not a string)");
        // Recorded before the failure below, so that a call to "fails" counts as having been made.
        calls.push_back(call);
        if (dispid == 4) return DISP_E_EXCEPTION;
        // The result pointer may be null when the caller wants no answer; "join" is called both
        // ways in the tests.
        if (dispid == 3 && result) {
            std::wstring joined;
            for (const auto& a : call.args) joined += (joined.empty() ? L"" : L"|") + a;
            result->vt = VT_BSTR;
            // The string now belongs to the caller, who has to free it by clearing the variant.
            result->bstrVal = ::SysAllocString(joined.c_str());
        }
        return S_OK;
    }
};

// IDispatch first, then IHTMLDocument's get_Script and IHTMLDocument2's first eleven members
// (get_all ... get_scripts) in their slot order: all CWebPage calls. No virtual destructor, which
// would add slots.
class FakeDocument : public FakeDispatch {
public:
    // Not counted and not owned: a test that sets it must keep the script object alive for as long
    // as the document may hand it out.
    IDispatch* script = nullptr;
    HRESULT scriptResult = S_OK;
    bool isDocument = true;   // answers IHTMLDocument2

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        return Answer(iid == IID_IUnknown || iid == IID_IDispatch || (isDocument && iid == __uuidof(IHTMLDocument2)),
                      out);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
    // The script is handed out and counted even when the result is a failure. A caller that drops
    // the pointer without releasing it would leave the script's count above 1.
    virtual HRESULT STDMETHODCALLTYPE get_Script(IDispatch** out) {
        *out = script;
        if (script) script->AddRef();
        return scriptResult;
    }
    // The page calls through IHTMLDocument2's slots, not by name. With three slots of IUnknown and
    // four of IDispatch, get_Script is slot 7 counted from 0, and these ten carry the numbering on
    // to get_scripts at 18. Removing or moving one would make the page call another function.
    virtual HRESULT STDMETHODCALLTYPE get_all(void**) { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE get_body(void**) { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE get_activeElement(void**) { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE get_images(void**) { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE get_applets(void**) { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE get_links(void**) { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE get_forms(void**) { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE get_anchors(void**) { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE put_title(BSTR) { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE get_title(BSTR*) { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE get_scripts(IUnknown** out) {
        *out = nullptr;
        // A document without a script object therefore fails here as well as in the script step,
        // where get_Script itself succeeds with a null pointer.
        if (!script) return E_FAIL;
        // Any counted object does for a collection the caller only holds.
        *out = script;
        script->AddRef();
        return S_OK;
    }
};

const CString kPrefix = L"JSCall Error:\n";

TEST(WebPage, WithoutADocumentNothingIsCalledAndTheFailureIsKept) {
    CWebPage page;
    // A new page has an empty text, without even the prefix that a recorded error gets.
    EXPECT_TRUE(page.GetLastErrorText().IsEmpty());
    EXPECT_FALSE(page.CallJScript(L"SetSkinPath", L"C:\\skin\\"));
    EXPECT_EQ(kPrefix + L"Cannot GetScript", page.GetLastErrorText()) << "after \"NULL pointer\" of the script step";
    rf::ComPtr<IDispatch> script;
    EXPECT_FALSE(page.GetScriptObject(script));
    EXPECT_EQ(kPrefix + L"NULL pointer", page.GetLastErrorText());
    rf::ComPtr<IHTMLElementCollection> scripts;
    // The text before was already "NULL pointer". Replacing it makes sure that the one checked
    // next was written by GetScriptElements.
    page.RecordError("other");
    EXPECT_FALSE(page.GetScriptElements(scripts));
    EXPECT_EQ(kPrefix + L"NULL pointer", page.GetLastErrorText());

    EXPECT_FALSE(page.AttachDocument(nullptr));
    EXPECT_EQ(kPrefix + L"NULL pointer", page.GetLastErrorText());
    FakeDocument notADocument;
    notADocument.isDocument = false;
    EXPECT_FALSE(page.AttachDocument(&notADocument));
    EXPECT_EQ(kPrefix + L"Failed to get html document COM object", page.GetLastErrorText());
    // The count is still 1, so the failed attach has left no reference to the object.
    EXPECT_EQ(1u, notADocument.refs) << "nothing kept";
}

TEST(WebPage, CallsTheFunctionWithItsTextsInOrderAndHandsBackTheAnswer) {
    FakeScript script;
    FakeDocument document;
    document.script = &script;
    {
        // The inner block ends the page's life before the counts are checked. Script and document
        // are declared outside it, because the page still releases the document in its destructor.
        CWebPage page;
        ASSERT_TRUE(page.AttachDocument(&document));
        EXPECT_EQ(2u, document.refs) << "the page holds the document";

        EXPECT_TRUE(page.CallJScript(L"SetSkinPath", L"C:\\skin\\"));
        EXPECT_TRUE(page.CallJScript(L"updateBKImage"));
        rf::UniqueVariant answer;
        // The variant after the texts receives the function's answer and is not passed on as an
        // argument: the script sees a, b and c alone.
        EXPECT_TRUE(page.CallJScript(L"join", L"a", L"b", L"c", answer.get()));
        ASSERT_EQ(VT_BSTR, answer.value().vt);
        EXPECT_STREQ(L"a|b|c", answer.value().bstrVal);
        EXPECT_TRUE(page.CallJScript(L"join", L"x", L"y"));
        ASSERT_EQ(4u, script.calls.size());
        EXPECT_EQ(1, script.calls[0].dispid);
        EXPECT_EQ(DISPATCH_METHOD, script.calls[0].flags);
        EXPECT_EQ(std::vector<std::wstring>({L"C:\\skin\\"}), script.calls[0].args);
        EXPECT_TRUE(script.calls[1].args.empty());
        EXPECT_EQ(std::vector<std::wstring>({L"a", L"b", L"c"}), script.calls[2].args);
        EXPECT_EQ(std::vector<std::wstring>({L"x", L"y"}), script.calls[3].args);
        // The texts are passed by position, with no named arguments.
        EXPECT_EQ(0u, script.calls[3].named);

        // A missing function or a failing call answers false and records nothing.
        page.RecordError("before");
        EXPECT_FALSE(page.CallJScript(L"missing", L"a"));
        EXPECT_FALSE(page.CallJScript(L"fails"));
        // Four calls from above plus "fails" make five. "missing" ends at the name lookup and
        // never reaches Invoke.
        EXPECT_EQ(5u, script.calls.size()) << "the missing one is not invoked";
        EXPECT_EQ(kPrefix + L"before", page.GetLastErrorText());

        rf::ComPtr<IHTMLElementCollection> scripts;
        EXPECT_TRUE(page.GetScriptElements(scripts));
        // The collection is the script object itself, so this gives back one of the script's
        // counts before the pointer is used again.
        scripts.reset();
        // A document without a script object.
        document.script = nullptr;
        EXPECT_FALSE(page.CallJScript(L"SetSkinPath", L"x"));
        EXPECT_EQ(kPrefix + L"Cannot GetScript", page.GetLastErrorText());
        EXPECT_FALSE(page.GetScriptElements(scripts));
        document.script = &script;
        // The fake now returns a failure along with a valid, counted script pointer. The call must
        // fail, and the script's count of 1 at the end shows that the page released the pointer
        // all the same.
        document.scriptResult = E_FAIL;
        EXPECT_FALSE(page.CallJScript(L"SetSkinPath", L"x"));
    }
    EXPECT_EQ(1u, document.refs) << "released with the page";
    EXPECT_EQ(1u, script.refs);
}

TEST(WebPage, FindNextFunctionSkipsCommentsAndReadsTheArguments) {
    CWebPage page;
    std::vector<CString> args;
    CString source = L"/* a function in a comment */\n\tfunction f(a, b) { return a; }\nfunction g() {}";
    // The source is shortened in place to what follows the closing parenthesis, so calling again
    // with the same variable moves on to the next function. The word "function" inside the comment
    // is not taken for one.
    EXPECT_EQ(CString(L"f"), page.FindNextFunction(source, args));
    EXPECT_EQ(std::vector<CString>({L"a", L" b"}), args) << "pieces are not trimmed";
    EXPECT_EQ(CString(L" { return a; }\nfunction g() {}"), source);
    EXPECT_EQ(CString(L"g"), page.FindNextFunction(source, args));
    EXPECT_TRUE(args.empty());
    EXPECT_EQ(CString(L" {}"), source);

    // Without the keyword, or with it inside a comment or in another case, the source stays as it
    // is. Once the keyword is found, the source is consumed even if no name follows. An empty
    // piece ends the arguments: "p,,q" gives p alone, while the rest still starts after the
    // parenthesis.
    const struct {
        const wchar_t* source;
        const wchar_t* name;
        std::vector<CString> args;
        const wchar_t* rest;   // null: unchanged
    } cases[] = {
        {L"var x = 1;", L"", {}, nullptr},
        {L"/* function f(a) */", L"", {}, nullptr},
        {L"Function f(a) {}", L"", {}, nullptr},
        {L"function  h ( p,,q ) x", L"h", {L"p"}, L" x"},
        {L"function k(", L"k", {}, L""},
        {L"function", L"", {}, L""},
        {L"", L"", {}, nullptr},
    };
    for (const auto& c : cases) {
        CString text = c.source;
        // Filled beforehand to show that old arguments are removed even when no function is found.
        args = {L"stale"};
        EXPECT_EQ(CString(c.name), page.FindNextFunction(text, args)) << c.source;
        EXPECT_EQ(c.args, args) << c.source;
        EXPECT_EQ(CString(c.rest ? c.rest : c.source), text) << c.source;
    }
}

TEST(WebPage, SplitNextTokenCutsAtAnyOrAtTheWholeDelimiter) {
    // With anyOf set, each character of the delimiters cuts on its own; without it, just the whole
    // string does. In "a:b::c" the single colon is passed over and the match is at index 3, so 3 +
    // 1 = 4 characters go and ":c" is left. Without a delimiter the whole text is the token and
    // nothing remains.
    const struct {
        const wchar_t* text;
        const wchar_t* delimiters;
        BOOL trim;
        BOOL anyOf;
        const wchar_t* token;
        const wchar_t* rest;
    } cases[] = {
        {L"ab cd", L" ", FALSE, TRUE, L"ab", L"cd"},
        {L"ab\tcd ef", L" \t", FALSE, TRUE, L"ab", L"cd ef"},
        {L"ab::cd", L"::", FALSE, FALSE, L"ab", L":cd"},   // loses the token and one character
        {L"a:b::c", L"::", FALSE, FALSE, L"a:b", L":c"},
        {L"  x  ,y", L",", TRUE, TRUE, L"x", L"y"},
        {L"  x  ,y", L",", FALSE, TRUE, L"  x  ", L"y"},
        {L"whole", L",", FALSE, TRUE, L"whole", L""},
        {L"", L",", FALSE, TRUE, L"", L""},
        {L",", L",", FALSE, TRUE, L"", L""},
    };
    for (const auto& c : cases) {
        CString token = L"stale", text = c.text;
        // The token is returned and also written to the first argument, where it replaces the old
        // text even when it is empty.
        EXPECT_EQ(CString(c.token), SplitNextToken(token, text, c.delimiters, c.trim, c.anyOf)) << c.text;
        EXPECT_EQ(CString(c.token), token) << c.text;
        EXPECT_EQ(CString(c.rest), text) << c.text;
    }
}

TEST(WebPage, FormatSystemErrorTextGivesTheSystemsTextOrTheFallback) {
    const CString known = FormatSystemErrorText(ERROR_FILE_NOT_FOUND);
    // The wording depends on the system's language, so the test asks just for some text that is
    // not the fallback.
    EXPECT_FALSE(known.IsEmpty());
    EXPECT_NE(CString(L"FormatMessage Netive Error"), known);
    EXPECT_EQ(CString(L"FormatMessage Netive Error"), FormatSystemErrorText(0x2000FFFF));
}

}  // namespace
