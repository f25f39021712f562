#include "community/QSMHtmlCtrl.h"

#include "core/WebAddress.h"
#include "core/SystemInfo.h"

#include <cwchar>

IMPLEMENT_DYNAMIC(CQSMHtmlCtrl, CHtmlCtrl)

BEGIN_EVENTSINK_MAP(CQSMHtmlCtrl, CHtmlCtrl)
    ON_EVENT(CQSMHtmlCtrl, AFX_IDW_PANE_FIRST, 273, OnNewWindow3, VTS_PDISPATCH VTS_PBOOL VTS_UI4 VTS_BSTR VTS_BSTR)
END_EVENTSINK_MAP()

namespace {

// What a prefix of a page's address asks for.
enum class Carries {
    kText,      // the rest of the address in wParam
    kNothing,   // wParam 0
    kResult,    // wParam 0; the message depends on whether the rest is "SUCCESS"
};

struct PagePrefix {
    const wchar_t* prefix;
    UINT message;
    Carries carries;
    UINT failedMessage;   // kResult: when the rest is not "SUCCESS"
};

// In the order they are tried; an address can match one at most.
const PagePrefix kPrefixes[] = {
    {L"add:", kMsgPageAdd, Carries::kText, 0},
    {L"Frob:", kMsgPageFrob, Carries::kText, 0},
    {L"Token:", kMsgPageToken, Carries::kText, 0},
    {L"Login:", kMsgPageLoginSuccess, Carries::kResult, kMsgPageLoginFailed},
    {L"LogOut:", kMsgPageLogOutSuccess, Carries::kResult, kMsgPageLogOutFailed},
    {L"download:", kMsgPageDownload, Carries::kNothing, 0},
    {L"UpdateTotalPageInfo:", kMsgPageUpdateTotalPageInfo, Carries::kText, 0},
    {L"UpdateCurPageInfo:", kMsgPageUpdateCurPageInfo, Carries::kText, 0},
    {L"GoSearch:", kMsgPageGoSearch, Carries::kText, 0},
    {L"GetTitle:", kMsgPageGetTitle, Carries::kText, 0},
    {L"GetPhotoURL:", kMsgPageGetPhotoUrl, Carries::kText, 0},
    {L"GetPhotoUser:", kMsgPageGetPhotoUser, Carries::kText, 0},
    {L"SearchTag:", kMsgPageSearchTag, Carries::kText, 0},
    {L"UpdateCurSelectCount:", kMsgPageUpdateCurSelectCount, Carries::kText, 0},
    {L"EnableUpLevelButton:", kMsgPageEnableUpLevelButton, Carries::kText, 0},
    {L"EnableSelectAllButton:", kMsgPageEnableSelectAllButton, Carries::kText, 0},
    {L"trace:", kMsgPageTrace, Carries::kText, 0},
};

// The prefix the address starts with (without regard to case), or null.
const PagePrefix* MatchPrefix(LPCWSTR address) {
    for (const PagePrefix& entry : kPrefixes)
        if (_wcsnicmp(address, entry.prefix, wcslen(entry.prefix)) == 0) return &entry;
    return nullptr;
}

}  // namespace

CQSMHtmlCtrl::CQSMHtmlCtrl(BOOL bAccelerators) : m_bAccelerators(bAccelerators), m_bNavigateError(FALSE) {}

CQSMHtmlCtrl::~CQSMHtmlCtrl() = default;

BOOL CQSMHtmlCtrl::CreateView(const RECT& rect, CWnd* pParent, BOOL bNoBorder) {
    m_bNavigateError = FALSE;
    return CreateCtrl(rect, pParent, bNoBorder);
}

void CQSMHtmlCtrl::NavigatePage(LPCWSTR lpszUrl, DWORD dwFlags) {
    if (!lpszUrl || !*lpszUrl) return;
    m_bNavigateError = FALSE;
    Navigate2(lpszUrl, dwFlags, NULL, NULL, NULL, 0);
}

BOOL CQSMHtmlCtrl::PreTranslateMessage(MSG* pMsg) {
    if (m_bAccelerators) return CHtmlView::PreTranslateMessage(pMsg);
    return CHtmlCtrl::PreTranslateMessage(pMsg);
}

LRESULT CQSMHtmlCtrl::SendToParent(UINT message, WPARAM wParam, LPARAM lParam) const {
    const HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    return parent ? ::SendMessageW(parent, message, wParam, lParam) : 0;
}

void CQSMHtmlCtrl::OnBeforeNavigate2(LPCWSTR lpszURL, DWORD, LPCWSTR, CByteArray&, LPCWSTR, BOOL* pbCancel) {
    const LPCWSTR address = lpszURL ? lpszURL : L"";
    if (const PagePrefix* entry = MatchPrefix(address)) {
        const LPCWSTR rest = address + wcslen(entry->prefix);
        switch (entry->carries) {
        case Carries::kText:
            SendToParent(entry->message, reinterpret_cast<WPARAM>(rest), 0);
            break;
        case Carries::kNothing:
            SendToParent(entry->message, 0, 0);
            break;
        case Carries::kResult:
            SendToParent(_wcsicmp(rest, L"SUCCESS") == 0 ? entry->message : entry->failedMessage, 0, 0);
            break;
        }
        if (pbCancel) *pbCancel = TRUE;
    }
    // The view names itself: the room lets only its information pages sign the user out.
    SendToParent(kMsgPageNavigate, reinterpret_cast<WPARAM>(address), reinterpret_cast<LPARAM>(this));
}

void CQSMHtmlCtrl::OnStatusTextChange(LPCWSTR lpszText) {
    SendToParent(kMsgPageStatusText, reinterpret_cast<WPARAM>(lpszText ? lpszText : L""), 0);
}

void CQSMHtmlCtrl::OnDownloadComplete() { SendToParent(kMsgPageDownloadComplete, 0, reinterpret_cast<LPARAM>(this)); }

void CQSMHtmlCtrl::OnDocumentComplete(LPCWSTR) {
    if (!m_bNavigateError) SendToParent(kMsgPageDocumentComplete, 0, reinterpret_cast<LPARAM>(this));
}

void CQSMHtmlCtrl::OnNavigateError(LPCWSTR, LPCWSTR, DWORD dwError, BOOL*) {
    // The error page still shows; the load only counts as failed.
    if (dwError >= kFirstNavigateError && dwError <= kLastNavigateError) m_bNavigateError = TRUE;
}

BOOL CQSMHtmlCtrl::OnNewWindow3(IDispatch**, BOOL* pbCancel, unsigned long, LPCWSTR, LPCWSTR lpszUrl) {
    if (pbCancel) *pbCancel = TRUE;
    // A page may ask for any address: only a web page goes to the browser, and the question for
    // a browser is asked only then.
    if (!IsWebAddress(lpszUrl)) return TRUE;
    if (CheckDefaultBrowser(TRUE)) OpenWebAddress(m_hWnd, lpszUrl);
    return TRUE;
}
