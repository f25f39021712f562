// CQSMHtmlCtrl: the community room's embedded service page, an HTML view used as a hidden child
// control. A page talks to the module by navigating to an address that starts with one of the
// prefixes below ("add:", "download:", "Login:" ...): the view cancels that navigation and sends
// its parent the prefix's message, with the text after the prefix where the message carries one.
// Every navigation, status text, finished download and finished page (unless the load failed) is
// reported to the parent too. A page's new window goes to the user's browser, and only when it is
// a web address; right-clicks and, unless asked for, keyboard accelerators never reach the
// browser.
//
// Every message is sent (SendMessage): a text in wParam lives only during the call, and a
// receiver that keeps it copies it.
#pragma once

#include "skin/HtmlCtrl.h"

// The view's notices to its parent (wParam, lParam). 12035 and 12036 have two senders each: the
// sign-in result carries wParam 0, the page's request a text.
enum QsmPageMessage : UINT {
    kMsgPageAdd = 12024,                   // "add:" + text: the text, 0
    kMsgPageDownload = 12025,              // "download:" + anything: 0, 0
    kMsgPageFrob = 12026,                  // "Frob:" + text
    kMsgPageToken = 12027,                 // "Token:" + text
    kMsgPageUpdateTotalPageInfo = 12028,   // "UpdateTotalPageInfo:" + text
    kMsgPageUpdateCurPageInfo = 12029,     // "UpdateCurPageInfo:" + text
    kMsgPageGoSearch = 12030,              // "GoSearch:" + text
    kMsgPageGetTitle = 12031,              // "GetTitle:" + text
    kMsgPageGetPhotoUrl = 12032,           // "GetPhotoURL:" + text
    kMsgPageSearchTag = 12033,             // "SearchTag:" + text
    kMsgPageUpdateCurSelectCount = 12034,  // "UpdateCurSelectCount:" + text
    kMsgPageLoginSuccess = 12035,          // "Login:SUCCESS" (any case): 0, 0
    kMsgPageEnableUpLevelButton = 12035,   // "EnableUpLevelButton:" + text
    kMsgPageLoginFailed = 12036,           // "Login:" + anything else: 0, 0
    kMsgPageGetPhotoUser = 12036,          // "GetPhotoUser:" + text
    kMsgPageStatusText = 12037,            // the browser's status text: the text, 0
    kMsgPageEnableSelectAllButton = 12038, // "EnableSelectAllButton:" + text
    kMsgPageLogOutSuccess = 12039,         // "LogOut:SUCCESS" (any case): 0, 0
    kMsgPageLogOutFailed = 12040,          // "LogOut:" + anything else: 0, 0
    kMsgPageDownloadComplete = 12041,      // a download of the browser finished: 0, the view
    kMsgPageTrace = 12042,                 // "trace:" + text
    kMsgPageNavigate = 12043,              // every navigation, after the above: the address, the view
    kMsgPageDocumentComplete = 12044,      // a page loaded without a navigation error: 0, the view
};

class CQSMHtmlCtrl : public CHtmlCtrl {
    DECLARE_DYNAMIC(CQSMHtmlCtrl)
public:
    // Browser errors from this one to kLastNavigateError (unsigned) mark the load as failed.
    static constexpr DWORD kFirstNavigateError = 0x800C0002;
    static constexpr DWORD kLastNavigateError = 0x800C0500;

    // bAccelerators: the browser pre-translates keyboard and menu messages (the room passes 0).
    explicit CQSMHtmlCtrl(BOOL bAccelerators);
    ~CQSMHtmlCtrl() override;

    // The hidden child window (id 0xE900) with the browser's border pushed outside it;
    // bNoBorder strips the frame styles. Clears the navigation-error flag. The creation's result.
    BOOL CreateView(const RECT& rect, CWnd* pParent, BOOL bNoBorder);
    // Navigates there (no target frame, headers or post data) after clearing the
    // navigation-error flag; an empty address does nothing at all.
    virtual void NavigatePage(LPCWSTR lpszUrl, DWORD dwFlags);
    // Whether the load under way (or last finished) failed.
    BOOL HasNavigateError() const { return m_bNavigateError; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

    void OnBeforeNavigate2(LPCWSTR lpszURL, DWORD nFlags, LPCWSTR lpszTargetFrameName, CByteArray& baPostedData,
                           LPCWSTR lpszHeaders, BOOL* pbCancel) override;
    void OnStatusTextChange(LPCWSTR lpszText) override;
    void OnDownloadComplete() override;
    void OnDocumentComplete(LPCWSTR lpszURL) override;
    void OnNavigateError(LPCWSTR lpszURL, LPCWSTR lpszFrame, DWORD dwError, BOOL* pbCancel) override;

    // The browser's NewWindow3: never a window of the browser's own; a web address opens in the
    // default browser when one is registered (its absence is told to the user). TRUE: handled.
    BOOL OnNewWindow3(IDispatch** ppDisp, BOOL* pbCancel, unsigned long dwFlags, LPCWSTR lpszContext,
                      LPCWSTR lpszUrl);

    DECLARE_EVENTSINK_MAP()

private:
    LRESULT SendToParent(UINT message, WPARAM wParam, LPARAM lParam) const;

    BOOL m_bAccelerators;
    BOOL m_bNavigateError;
};
