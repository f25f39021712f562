#include "community/UploadWizardUploading.h"

#include "community/ServiceHelpers.h"
#include "community/UploadPosterBase.h"
#include "community/UploadProgressProxyWindow.h"
#include "community/UploadThread.h"
#include "community/UploadWizardSheet.h"
#include "core/DebugTrace.h"
#include "core/LangStringTable.h"
#include "core/MessagePump.h"
#include "core/TextUtils.h"
#include "core/XmlHelpers.h"
#include "data/Skinpack/Resource.h"
#include "platform/base/Com.h"
#include "platform/base/Unique.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/Painting.h"
#include "platform/skinplan/Skinplan.h"
#include "res/resource.h"
#include "skin/ControlFont.h"

#include <shlwapi.h>

#include <memory>

IMPLEMENT_DYNAMIC(CUploadWizardUploading, CUploadWizardPage)

BEGIN_MESSAGE_MAP(CUploadWizardUploading, CUploadWizardPage)
ON_WM_PAINT()
ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

constexpr wchar_t kLayout[] = L"upload_step4_wizardbase_dlg.xml";
constexpr wchar_t kPackageType[] = L"application/octet-stream";
constexpr wchar_t kAddressNode[] = L"uploadTemplate/templateUrl";
// The numbered preview pictures: one for the picture-in-picture kinds 1 and 2, else up to 24.
constexpr int kFewPreviews = 1;
constexpr int kManyPreviews = 24;
// How long the cancel wait sleeps between looks when no message comes.
constexpr DWORD kCancelWaitSliceMs = 50;

// The title, tags and description go as UTF-8; the service reads every other value in the
// thread's ANSI code page.
CStringA Utf8Value(const CString& text) {
    char* converted = nullptr;
    if (!WideToUtf8(text, &converted)) return CStringA();
    std::unique_ptr<char[]> owned(converted);
    return CStringA(owned.get());
}

CStringA AnsiValue(const CString& text) { return CStringA(UploadPosterBase::AnsiText(text).c_str()); }

}  // namespace

CUploadWizardUploading::CUploadWizardUploading(CUploadWizardSheet* pSheet, CSkinplan* pParentLayout,
                                               LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader)
    : CUploadWizardPage(pSheet, kTemplateId, kLayout, pParentLayout, lpszSkinFolder, lpszResourceHeader) {}

CUploadWizardUploading::~CUploadWizardUploading() {
    // A thread still running calls the proxy and asks this page: it stops before its next chunk.
    m_bCancelled = true;
    m_pThread.reset();
    m_pProxy.reset();
    m_pRetiredProxy.reset();
    if (m_hWnd) DestroyWindow();
}

BOOL CUploadWizardUploading::OnInitDialog() {
    CUploadWizardPage::OnInitDialog();
    InitControls();
    // Without a skin the page works without its bar.
    if (!CreateProgressBar(m_progressBar, kProgressBarRect)) return FALSE;
    return TRUE;
}

void CUploadWizardUploading::InitControls() {
    CFont* normal = nullptr;
    CFont* strong = nullptr;
    CreatePageFonts(m_normalFont, m_boldFont, &normal, &strong);

    SetupStatic(IDC_UPLOAD_UPLOADING_STATIC_SUBTITLE1, L"IDS_UPLOAD_UPLOADING_SUBTITLE1", strong);
    // The percent text says it is connecting until the first progress comes.
    m_pPercentText = SetupStatic(IDC_UPLOAD_UPLOADING_STATIC_PERCENT, L"", normal);
    if (m_pPercentText) {
        CString connecting;
        connecting.LoadString(IDS_UPLOAD_UPLOADING_CONNECTING);
        m_pPercentText->SetWindowText(connecting);
    }
    m_pNote = GetDlgItem(IDC_UPLOAD_UPLOADING_STATIC_NOTE);
    if (m_pNote) m_pNote->ShowWindow(SW_HIDE);

    if (CSkinplan* layout = GetLayout()) {
        for (int i = 0; i < kWaitFrameCount; ++i) {
            CString tag;
            tag.Format(L"IDC_WAIT_%d", i + 1);
            if (FAILED(layout->LoadImageTag(tag, m_hWaitImages[i]))) m_hWaitImages[i] = nullptr;
        }
        RECT rect = {};
        if (SUCCEEDED(layout->GetRectTag(L"IDC_ICON_ANIMATION", rect))) m_rcAnimation = rect;
    }
    m_nFrameIndex = 0;
    m_hCurrentWaitImage = m_hWaitImages[0];
}

void CUploadWizardUploading::SetButtonEnabled(CWnd* button, BOOL enable) {
    if (button && button->GetSafeHwnd()) button->EnableWindow(enable);
}

void CUploadWizardUploading::StartUpload() {
    CUploadWizardSheet* sheet = GetSheet();
    if (!sheet || m_pThread) return;
    SetButtonEnabled(sheet->GetPreviousButton(), FALSE);
    SetButtonEnabled(sheet->GetNextButton(), FALSE);

    // A fresh request: nothing of an earlier one goes along.
    m_request = UploadRequest();
    m_response = UploadResponse();
    m_bCancelled = false;
    // An address it refuses leaves the host empty: the post then fails, shown as a failure.
    CrackUploadUrl(&m_request, L"http://" + sheet->GetServerName() + sheet->GetUploadPath());

    const UploadTemplateRecord& record = sheet->GetRecord();
    const struct {
        const char* name;
        CStringA value;
    } fields[] = {
        {"token", AnsiValue(record.token)},
        {"title", Utf8Value(record.title)},
        {"tags", Utf8Value(record.tags)},
        {"description", Utf8Value(record.description)},
        {"category", AnsiValue(record.category)},
        {"PIPtype", AnsiValue(record.pipType)},
        {"templatetype", AnsiValue(record.templateType)},
        {"templateKey", AnsiValue(record.templateKey)},
        {"versionInfo", AnsiValue(record.versionInfo)},
        {"productName", AnsiValue(record.productName)},
    };
    for (const auto& field : fields) m_request.AddField(field.name, field.value);
    m_request.AddFile(L"PIPfile", record.packagePath, kPackageType);
    // Every kind is sent as wide: a menu always is, and the sheet answers so for the others.
    if (record.templateType.Left(4) == L"menu" || sheet->IsWideAspect()) m_request.AddField("AspectRatio", "16:9");
    if (!record.previewImage.IsEmpty() && ::PathFileExistsW(record.previewImage))
        m_request.AddFile(L"PIPimg", record.previewImage, kPackageType);

    const int pipType = _wtoi(record.pipType);
    const int previews = pipType == 1 || pipType == 2 ? kFewPreviews : kManyPreviews;
    for (int i = 1; i <= previews; ++i) {
        CString mark;
        mark.Format(L"0%d.png", i);
        for (const CString& picture : record.pictureList) {
            if (picture.Find(mark) < 0) continue;
            CString field;
            field.Format(L"PIPimg_%d", i);
            m_request.AddFile(field, picture, kPackageType);
            break;
        }
    }

    m_pProxy = std::make_unique<CUploadProgressProxyWindow>(this);
    m_pProxy->SetForwardMask(m_pProxy->GetForwardMask() & ~(CUploadProgressProxyWindow::kForwardSendingRequest |
                                                            CUploadProgressProxyWindow::kForwardRequestSent));
    const BOOL proxyMade = m_pProxy->Create();
    if (m_hWnd) m_nTimerId = SetTimer(kWaitTimerId, kWaitFrameMs, nullptr);
    m_pThread = std::make_unique<UploadThread>(&m_request, &m_response, m_pProxy.get());
    m_bUploading = TRUE;
    // Without a thread (or a window to hear it) no completion would ever come: the upload
    // ends here, failed.
    if (!proxyMade || !m_pThread->Start()) {
        DebugTraceW(L"CUploadWizardUploading::StartUpload: the upload could not start\n");
        OnBackgroundUploadComplete(E_FAIL);
    }
}

void CUploadWizardUploading::ShowProgress(DWORD sent, DWORD total) {
    // In whole numbers: a product of floats truncates 29 of 100 to 28.
    const ULONGLONG percent = total == 0 ? 100 : (sent >= total ? 100 : static_cast<ULONGLONG>(sent) * 100 / total);
    CString text;
    text.Format(L"%d%%", static_cast<int>(percent));
    if (m_pPercentText && m_pPercentText->GetSafeHwnd()) m_pPercentText->SetWindowText(text);
    m_progressBar.SetPos(static_cast<int>(percent));
}

void CUploadWizardUploading::OnFileProgress(LPCWSTR, DWORD, DWORD, DWORD, DWORD totalSent, DWORD totalSize, DWORD,
                                            DWORD) {
    ShowProgress(totalSent, totalSize);
}

void CUploadWizardUploading::OnFileComplete(LPCWSTR, HRESULT result) {
    // The code only: the file's path says who the user is.
    if (FAILED(result) && !m_bCancelled)
        DebugTraceW(L"[KVN][CUploadWizardUploading::OnFileComplete]Error(%08x)!!\n", static_cast<unsigned>(result));
}

void CUploadWizardUploading::OnUploadStarted() {
    if (m_hWnd) m_nTimerId = SetTimer(kWaitTimerId, kWaitFrameMs, nullptr);
}

BOOL CUploadWizardUploading::OnValidate(BOOL) {
    if (CUploadWizardSheet* sheet = GetSheet()) SetButtonEnabled(sheet->GetPreviousButton(), TRUE);
    return TRUE;
}

BOOL CUploadWizardUploading::OnLeavePage() {
    CUploadWizardSheet* sheet = GetSheet();
    // Previous stays off for the whole upload: going back while it runs would leave it behind.
    if (!m_bUploading) {
        if (sheet) SetButtonEnabled(sheet->GetPreviousButton(), TRUE);
        return TRUE;
    }
    if (MessageBox(LangText(L"IDS_UPLOADQS_CANCEL_WARN"), LangText(L"IDS_PRODUCT_NAME"),
                   MB_YESNO | MB_ICONQUESTION) == IDNO)
        return FALSE;
    m_bCancelled = true;
    // The completion comes as a posted command; handling it lets the thread go and clears the
    // flag.
    while (m_pThread && m_bUploading) {
        if (PumpWindowMessages(nullptr, PM_REMOVE, L"CUploadWizardUploading::OnLeavePage")) break;   // WM_QUIT
        if (!m_pThread || !m_bUploading) break;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, kCancelWaitSliceMs, QS_ALLINPUT);
    }
    return TRUE;
}

CString CUploadWizardUploading::EndThread() {
    CString reply;
    if (m_pThread) {
        m_pThread->Wait();
        reply = m_pThread->GetReplyText();
        m_pThread.reset();
    }
    if (m_pProxy) {
        // This runs inside one of the proxy's commands: the window goes now, the object later.
        if (m_pProxy->GetSafeHwnd()) m_pProxy->DestroyWindow();
        m_pRetiredProxy = std::move(m_pProxy);
    }
    return reply;
}

HRESULT CUploadWizardUploading::ReadTemplateAddress(const CString& replyText, CString* address) {
    if (!address) return E_POINTER;
    address->Empty();
    rf::ComPtr<IXMLDOMDocument> document;
    HRESULT hr = CreateXmlDocument(document.put());
    if (FAILED(hr) || !document) return FAILED(hr) ? hr : E_FAIL;
    // A reply that does not parse finds no node.
    LoadServiceReply(document.get(), replyText, false);
    rf::UniqueBstr query(::SysAllocString(kAddressNode));
    if (!query) return E_OUTOFMEMORY;
    rf::ComPtr<IXMLDOMNode> node;
    hr = document->selectSingleNode(query.get(), node.put());
    if (FAILED(hr)) return hr;
    if (hr != S_OK || !node) return S_FALSE;
    BSTR text = nullptr;
    if (FAILED(node->get_text(&text))) return S_FALSE;
    rf::UniqueBstr owned(text);
    *address = CString(text, static_cast<int>(::SysStringLen(text)));
    return S_OK;
}

void CUploadWizardUploading::OnBackgroundUploadComplete(long) {
    if (m_hWnd && m_nTimerId) KillTimer(m_nTimerId);
    m_nTimerId = 0;
    const CString reply = EndThread();
    CUploadWizardSheet* sheet = GetSheet();
    if (m_bCancelled) {
        m_bUploading = FALSE;
        return;
    }
    // The result code and the status are not looked at: only an address in the reply is a success.
    CString address;
    {
        rf::ScopedCoInit com;
        ReadTemplateAddress(reply, &address);
    }
    // A failed selection, like a reply without the node, is a failed upload: shown on the result page.
    if (sheet) sheet->SetTemplateAddress(address);
    m_bUploading = FALSE;
    if (!sheet || !sheet->GetSafeHwnd()) return;
    SetButtonEnabled(sheet->GetNextButton(), TRUE);
    // Only from this page: the wizard is never moved on from another one.
    if (sheet->GetPage(sheet->GetCurrentPage()) == this) sheet->GoNext();
}

void CUploadWizardUploading::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kWaitTimerId) {
        m_nFrameIndex = m_nFrameIndex >= kWaitFrameCount - 1 ? 0 : m_nFrameIndex + 1;
        m_hCurrentWaitImage = m_hWaitImages[m_nFrameIndex];
        InvalidateRect(&m_rcAnimation, TRUE);
    }
    CUploadWizardPage::OnTimer(nIDEvent);
}

void CUploadWizardUploading::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) return;
    rf::gadgetry::PaintBuffered(dc.GetSafeHdc(), client, [&](HDC memory) {
        PaintView(CDC::FromHandle(memory));
        // Colour-keyed as the room's wait page draws them (DrawTransparentBitmap's blend would
        // show the magenta around each frame).
        CLoadingPage::DrawFrame(memory, m_rcAnimation, m_hCurrentWaitImage);
    });
}

BOOL CUploadWizardUploading::PreTranslateMessage(MSG* pMsg) {
    // Keys go on to the sheet untranslated: Enter is its Next (off while uploading), Escape its
    // Cancel with the question.
    if (pMsg->message == WM_KEYDOWN) return FALSE;
    return CWnd::PreTranslateMessage(pMsg);
}
