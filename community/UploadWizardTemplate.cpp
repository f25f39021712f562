/*
 * Runs the wizard page that collects a template's title, tags, description, type and category.
 * Opening the dialog reads the title and type from the template's own XML; each start of the page
 * then asks the service for the categories in the user's language and refills the list. The tags
 * and description typed by the user decide, with the title, whether Next is enabled. Validation
 * copies the controls into the sheet's shared upload record. The controls may be used only between
 * dialog initialisation and window destruction, so every access tests its pointer.
 */
#include "community/UploadWizardTemplate.h"

#include "community/URLEncode.h"
#include "community/UploadPosterBase.h"
#include "community/UploadWizardSheet.h"
#include "core/LangStringTable.h"
#include "core/Langshift.h"
#include "core/UIFont.h"
#include "data/Skinpack/Resource.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GComboBox.h"
#include "platform/gadgetry/GEdit.h"
#include "platform/base/Com.h"
#include "platform/base/Xml.h"
#include "res/resource.h"

#include <wininet.h>

#include <algorithm>
#include <climits>

namespace {

constexpr wchar_t kCategoryObject[] = L"/servlet/getCategory";
constexpr INTERNET_PORT kServicePort = 80;
constexpr DWORD kReadPiece = 8192;

// Reads leading digits and ignores what follows: "12abc" gives 12, while null or text without a
// number gives 0. The value is parsed in 64 bits and clamped, so "9999999999" becomes INT_MAX
// instead of wrapping to an unrelated id.
int ParseDecimal(LPCWSTR text) {
    const long long value = text ? _wcstoi64(text, nullptr, 10) : 0;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Calls visit(name, value) for each attribute of element until it answers false.
template <typename Visit>
void ForEachAttribute(IXMLDOMNode* element, Visit visit) {
    rf::ComPtr<IXMLDOMNamedNodeMap> attributes;
    if (!element || FAILED(element->get_attributes(attributes.put())) || !attributes) return;
    long count = 0;
    if (FAILED(attributes->get_length(&count))) return;
    for (long i = 0; i < count; ++i) {
        // An attribute that cannot be fetched is skipped and does not end the walk.
        rf::ComPtr<IXMLDOMNode> attribute;
        if (FAILED(attributes->get_item(i, attribute.put())) || !attribute) continue;
        BSTR name = nullptr;
        VARIANT value;
        ::VariantInit(&value);
        bool more = true;
        // If the name fails, the value is never requested and stays VT_EMPTY from VariantInit, so
        // both cleanup calls below are valid on every path. A value that is not a string reaches
        // the visitor as empty text.
        if (SUCCEEDED(attribute->get_nodeName(&name)) && SUCCEEDED(attribute->get_nodeValue(&value)))
            more = visit(CString(name), value.vt == VT_BSTR ? CString(value.bstrVal) : CString());
        ::SysFreeString(name);
        ::VariantClear(&value);
        if (!more) return;
    }
}

// The "categoryid" attribute (any case) of element: true with its number when it has one.
bool CategoryId(IXMLDOMNode* element, int* id) {
    // The separate flag is needed because 0 is also a possible id: "categoryid" with value 0
    // returns true, a missing attribute returns false and leaves *id alone.
    bool found = false;
    ForEachAttribute(element, [&](const CString& name, const CString& value) {
        if (name.CompareNoCase(L"categoryid") != 0) return true;
        *id = ParseDecimal(value);
        found = true;
        return false;
    });
    return found;
}

}  // namespace

// Takes the first categories/category element and walks its following siblings, so the result
// keeps document order. Siblings are judged by having a categoryid, not by their element name. For
// example, an entry with categoryid 7 and text "Sport" followed by one without the attribute
// yields the single category {7, "Sport"}. An empty or unparsable reply yields an empty list.
std::vector<UploadCategory> ReadUploadCategories(const std::string& reply) {
    std::vector<UploadCategory> categories;
    if (reply.empty()) return categories;
    // Declared before the document and node pointers so that it is destroyed after them: COM
    // interfaces must be released before COM is uninitialised on this thread.
    rf::ScopedCoInit com;
    rf::ComPtr<IXMLDOMDocument> doc;
    if (FAILED(rf::xml::CreateDocument(doc.put())) ||
        rf::xml::LoadBytes(doc.get(), reply.data(), reply.size()) != S_OK)
        return categories;
    BSTR query = ::SysAllocString(L"categories/category");
    rf::ComPtr<IXMLDOMNode> node;
    const HRESULT found = query ? doc->selectSingleNode(query, node.put()) : E_OUTOFMEMORY;
    ::SysFreeString(query);
    // A path that matches nothing returns S_FALSE, which SUCCEEDED would accept; hence the
    // comparison with S_OK. The same holds for get_nextSibling at the last sibling.
    if (found != S_OK) return categories;
    while (node) {
        DOMNodeType type = NODE_INVALID;
        int id = 0;
        // Whitespace and comments between the entries are nodes too, and are passed over here.
        if (SUCCEEDED(node->get_nodeType(&type)) && type == NODE_ELEMENT && CategoryId(node.get(), &id)) {
            BSTR text = nullptr;
            UploadCategory category;
            if (SUCCEEDED(node->get_text(&text)) && text) category.name = text;
            ::SysFreeString(text);
            category.id = id;
            categories.push_back(category);
        }
        rf::ComPtr<IXMLDOMNode> next;
        if (node->get_nextSibling(next.put()) != S_OK) break;
        node = next;
    }
    return categories;
}

// Sends one synchronous request and blocks the calling thread until the reply is read. False means
// that no request went out, and reply is then unchanged. True does not promise content: the reply
// can be empty, or hold just what arrived before a read failed, and it is left to
// ReadUploadCategories to make something of it.
bool FetchUploadCategoryReply(const CString& server, const CString& language, std::string& reply) {
    if (server.IsEmpty()) return false;
    UniqueUploadInternet internet(::InternetOpenW(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!internet) return false;
    UniqueUploadInternet connection(::InternetConnectW(internet.get(), server, kServicePort, nullptr, nullptr,
                                                       INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return false;
    CString object;
    // The language travels in the query string, so it is encoded; the POST itself has no body.
    object.Format(L"%s?Locid=%s", kCategoryObject, static_cast<LPCWSTR>(UrlEncodeValue(language)));
    UniqueUploadInternet request(::HttpOpenRequestW(connection.get(), L"POST", object, nullptr, nullptr, nullptr,
                                                    INTERNET_FLAG_EXISTING_CONNECT, 0));
    if (!request || !::HttpSendRequestW(request.get(), nullptr, 0, nullptr, 0)) return false;
    // Until a read gives nothing: a reply may come in several segments.
    std::string text;
    char piece[kReadPiece];
    DWORD read = 0;
    // The size is tested before each read and the last piece is cut to the room left, so text
    // never exceeds kMaxCategoryReplyBytes however much the server sends.
    while (text.size() < kMaxCategoryReplyBytes && ::InternetReadFile(request.get(), piece, sizeof(piece), &read) &&
           read != 0)
        text.append(piece, std::min<size_t>(read, kMaxCategoryReplyBytes - text.size()));
    reply.swap(text);
    return true;
}

// --- the page ------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CUploadWizardTemplate, CUploadWizardPage)

BEGIN_MESSAGE_MAP(CUploadWizardTemplate, CUploadWizardPage)
ON_EN_CHANGE(IDC_UPLOAD_TEMPLATE_EDIT_NAME, OnFieldChanged)
ON_EN_CHANGE(IDC_UPLOAD_TEMPLATE_EDIT_TAG, OnFieldChanged)
ON_EN_CHANGE(IDC_UPLOAD_TEMPLATE_EDIT_COMMENT, OnFieldChanged)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

constexpr int kEditTextOffset = 2;
// The record's texts from the page keep at most this many characters.
constexpr int kMaxFieldChars = 259;
// The picture-in-picture type names (res/community.rc), in the order of the PIPtype each stands
// for ("1", "2", "3").
constexpr UINT kPipTypeTexts[] = {IDS_PIPTYPE_1, IDS_PIPTYPE_2, IDS_PIPTYPE_3};
constexpr UINT kParticleText = IDS_TEMPLATE_KIND_PARTICLE;

CString ResourceText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// A missing control reads as empty text, which lets UpdateNextButton and OnValidate run without
// checks of their own.
CString WindowText(CWnd* window) {
    CString text;
    if (window && window->GetSafeHwnd()) window->GetWindowText(text);
    return text;
}

// The first element at path of file; null when the file does not load or has none.
rf::ComPtr<IXMLDOMNode> FirstElement(const CString& file, LPCWSTR path) {
    rf::ComPtr<IXMLDOMDocument> doc;
    rf::ComPtr<IXMLDOMNode> node;
    if (FAILED(rf::xml::CreateDocument(doc.put())) || rf::xml::LoadFile(doc.get(), file) != S_OK) return node;
    BSTR query = ::SysAllocString(path);
    if (query) doc->selectSingleNode(query, node.put());
    ::SysFreeString(query);
    return node;
}

}  // namespace

CUploadWizardTemplate::CUploadWizardTemplate(CUploadWizardSheet* pSheet, CSkinplan* pParentLayout,
                                             LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader)
    : CUploadWizardPage(pSheet, kTemplateId, L"upload_step2_wizardbase_dlg.xml", pParentLayout, lpszSkinFolder,
                        lpszResourceHeader),
      m_pUIFont(GetSharedUIFont()),
      m_pNameEdit(nullptr),
      m_pTagsEdit(nullptr),
      m_pCommentEdit(nullptr),
      m_pTypeList(nullptr),
      m_pCategoryList(nullptr) {}

// The window is destroyed here, while the object is still of this class, so that WM_DESTROY
// reaches this class's OnDestroy. In a base destructor the message map would already be the
// base's.
CUploadWizardTemplate::~CUploadWizardTemplate() {
    if (m_hWnd) DestroyWindow();
}

BOOL CUploadWizardTemplate::OnInitDialog() {
    CUploadWizardPage::OnInitDialog();
    return SetupControls();
}

// Prepares texts, fonts and controls, then fills the type list and the name. ReadTemplateInfo has
// to run before the last two, since it returns the type code and stores the title in the record.
BOOL CUploadWizardTemplate::SetupControls() {
    CFont* normal = nullptr;
    CFont* strong = nullptr;
    CreatePageFonts(m_pageFont, m_boldFont, &normal, &strong);

    const int kind = m_pSheet ? m_pSheet->GetTemplateType() : 0;
    // Kinds 2 and 3 share the last text; a page without a sheet is treated as kind 0.
    SetupStatic(IDC_UPLOAD_TEMPLATE_STATIC_SUBTITLE1,
                kind == 0   ? L"IDS_UPLOAD_TEMPLATE_SUBTITLE1"
                : kind == 1 ? L"IDS_UPLOAD_TEMPLATE_SUBTITLE1_TITLE"
                            : L"IDS_UPLOAD_TEMPLATE_SUBTITLE1_MEUN",
                strong);
    SetupStatic(IDC_UPLOAD_TEMPLATE_STATIC_NAME, L"IDS_UPLOAD_TEMPLATE_NAME", normal);
    SetupStatic(IDC_UPLOAD_TEMPLATE_STATIC_TYPE, L"IDS_UPLOAD_TEMPLATE_TYPE", normal);
    SetupStatic(IDC_UPLOAD_TEMPLATE_STATIC_STYLE, L"IDS_UPLOAD_TEMPLATE_STYLE", normal);
    SetupStatic(IDC_UPLOAD_TEMPLATE_STATIC_TAG, L"IDS_UPLOAD_TEMPLATE_TAG", normal);
    SetupStatic(IDC_UPLOAD_TEMPLATE_STATIC_COMMENT, L"IDS_UPLOAD_TEMPLATE_COMMENT", normal);

    const struct {
        int id;
        CGEdit** member;
    } edits[] = {{IDC_UPLOAD_TEMPLATE_EDIT_NAME, &m_pNameEdit},
                 {IDC_UPLOAD_TEMPLATE_EDIT_TAG, &m_pTagsEdit},
                 {IDC_UPLOAD_TEMPLATE_EDIT_COMMENT, &m_pCommentEdit}};
    for (const auto& entry : edits) {
        // Null when the control is absent or of another class; the member then stays null and the
        // rest of the page copes with that.
        CGEdit* edit = DYNAMIC_DOWNCAST(CGEdit, GetDlgItem(entry.id));
        *entry.member = edit;
        if (!edit) continue;
        if (m_pUIFont) edit->SetFont(m_pUIFont, TRUE);
        edit->SetTextColor(upload_wizard::kTextColour);
        edit->ModifyStyle(0, WS_TABSTOP);
        CRect format;
        edit->SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        // Shifts the whole text rectangle without resizing it: (0, 0, 200, 60) becomes (2, 2, 202,
        // 62).
        format.OffsetRect(kEditTextOffset, kEditTextOffset);
        edit->SendMessage(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&format));
    }

    m_pTypeList = DYNAMIC_DOWNCAST(CGComboBox, GetDlgItem(IDC_UPLOAD_TEMPLATE_COMBO_TYPE));
    m_pCategoryList = DYNAMIC_DOWNCAST(CGComboBox, GetDlgItem(IDC_UPLOAD_TEMPLATE_COMBO_STYLE));
    for (CGComboBox* list : {m_pTypeList, m_pCategoryList}) {
        if (!list) continue;
        list->GetComboButton()->SetTextColor(upload_wizard::ButtonColours());
        if (normal) {
            list->GetComboButton()->SetFont(normal);
            list->GetComboListBox()->SetFont(normal);
        }
    }

    const int typeCode = ReadTemplateInfo();
    if (m_pTypeList) {
        UINT texts[2] = {};
        // The template's own type is added first because entry 0 is selected below. Types 1 and 2
        // can be exchanged for each other, so code 2 lists the second name and then the first;
        // codes 3 and 4 offer no alternative. Any other code leaves the list empty and nothing
        // selected.
        switch (typeCode) {
        case 1: texts[0] = kPipTypeTexts[0], texts[1] = kPipTypeTexts[1]; break;
        case 2: texts[0] = kPipTypeTexts[1], texts[1] = kPipTypeTexts[0]; break;
        case 3: texts[0] = kPipTypeTexts[2]; break;
        case 4: texts[0] = kParticleText; break;
        default: break;
        }
        for (UINT id : texts)
            if (id) m_pTypeList->AddString(ResourceText(id));
        m_pTypeList->SetCurSel(0);
    }
    if (m_pNameEdit) {
        // The title belongs to the template, so it is shown here but cannot be edited.
        m_pNameEdit->SetReadOnly(TRUE);
        if (m_pSheet) m_pNameEdit->SetWindowText(m_pSheet->GetRecord().title);
    }
    return TRUE;
}

int CUploadWizardTemplate::ReadTemplateInfo() {
    if (!m_pSheet || m_pSheet->GetTemplateFolder().IsEmpty()) return 0;
    const CString folder = m_pSheet->GetTemplateFolder();
    const CString titleFile = folder + L"TitleTemplate.xml";
    const CString indexFile = folder + L"index.xml";
    const int kind = m_pSheet->GetTemplateType();
    UploadTemplateRecord& record = m_pSheet->GetRecord();
    rf::ScopedCoInit com;
    if (::GetFileAttributesW(titleFile) != INVALID_FILE_ATTRIBUTES && (kind == 0 || kind == 1 || kind == 3)) {
        int typeCode = 0;
        const rf::ComPtr<IXMLDOMNode> element = FirstElement(titleFile, L"TEMPLATE_MGR/TEMPLATE_LIST/TEMPLATE");
        ForEachAttribute(element.get(), [&](const CString& name, const CString& value) {
            if (name.CompareNoCase(L"PIPTYPE") == 0) typeCode = ParseDecimal(value);
            else if (name.CompareNoCase(L"ALIAS") == 0) record.title = value;
            // Both attributes are wanted and may come in either order, so the walk goes on to the
            // end.
            return true;
        });
        return typeCode;
    }
    if (::GetFileAttributesW(indexFile) != INVALID_FILE_ATTRIBUTES) {
        const rf::ComPtr<IXMLDOMNode> element = FirstElement(indexFile, L"TEMPLATELIST/TEMPLATE");
        ForEachAttribute(element.get(), [&](const CString& name, const CString& value) {
            if (name.CompareNoCase(L"ALIAS") != 0) return true;
            record.title = value;
            return false;
        });
    }
    return 0;
}

// Runs on the page's thread and returns after the service has answered or failed. A failed fetch
// or a reply without categories leaves the present list and choice untouched.
void CUploadWizardTemplate::LoadCategories() {
    if (CGButton* previous = m_pSheet ? m_pSheet->GetPreviousButton() : nullptr) previous->EnableWindow(TRUE);
    if (!m_pCategoryList || !m_pSheet) return;
    WCHAR code[MAX_PATH] = {};
    CString language;
    if (SUCCEEDED(GetCurrentLanguage(code))) {
        // Guarantees termination whatever the call wrote into the buffer.
        code[MAX_PATH - 1] = L'\0';
        language = code;
    } else {
        language = LangText(L"IDS_PRODUCT_LANGUAGE");
    }
    std::string reply;
    const bool fetched = FetchUploadCategoryReply(m_pSheet->GetServerName(), language, reply);
    const std::vector<UploadCategory> categories = fetched ? ReadUploadCategories(reply) : std::vector<UploadCategory>();
    if (!categories.empty()) {
        // Emptied before the refill, so a second start lists each category once; the user's
        // choice stays by its number.
        const int selected = m_pCategoryList->GetCurSel();
        // The choice is remembered by id because positions may change: if id 7 was at index 2 and
        // the new reply puts it first, index 0 is selected. An id that has disappeared falls back
        // to the first entry.
        const bool hadChoice = selected >= 0;
        const DWORD_PTR chosen = hadChoice ? m_pCategoryList->GetItemData(selected) : 0;
        m_pCategoryList->ResetContent();
        int keep = -1;
        for (const UploadCategory& category : categories) {
            const int index = m_pCategoryList->AddString(category.name);
            if (index < 0) continue;
            // The cast through LONG_PTR sign-extends the id. The comparison below uses the same
            // casts, so negative ids match too, and OnValidate gets the same int back.
            m_pCategoryList->SetItemData(index, static_cast<DWORD_PTR>(static_cast<LONG_PTR>(category.id)));
            if (hadChoice && keep < 0 && static_cast<DWORD_PTR>(static_cast<LONG_PTR>(category.id)) == chosen)
                keep = index;
        }
        m_pCategoryList->SetCurSel(keep >= 0 ? keep : 0);
    } else if (m_pCategoryList->GetCurSel() < 0 && m_pCategoryList->GetCount() > 0) {
        m_pCategoryList->SetCurSel(0);
    }
}

void CUploadWizardTemplate::OnStartPage() {
    LoadCategories();
    UpdateNextButton();
    const int kind = m_pSheet ? m_pSheet->GetTemplateType() : 0;
    // Only kind 0 has a type to choose. Nothing here shows the controls again, so the kind must be
    // set before the page first starts.
    if (kind != 0) {
        if (m_pTypeList) m_pTypeList->ShowWindow(SW_HIDE);
        if (CWnd* label = GetDlgItem(IDC_UPLOAD_TEMPLATE_STATIC_TYPE)) label->ShowWindow(SW_HIDE);
    }
}

void CUploadWizardTemplate::UpdateNextButton() {
    CGButton* next = m_pSheet ? m_pSheet->GetNextButton() : nullptr;
    if (!next) return;
    // Only emptiness is tested, so a single space counts as filled in.
    next->EnableWindow(!WindowText(m_pNameEdit).IsEmpty() && !WindowText(m_pTagsEdit).IsEmpty() &&
                       !WindowText(m_pCommentEdit).IsEmpty());
}

void CUploadWizardTemplate::OnFieldChanged() { UpdateNextButton(); }

// Copies the controls into the record and lets the wizard move on in every case; the argument
// makes no difference. Longer texts are cut, so of 300 characters the first 259 are kept.
BOOL CUploadWizardTemplate::OnValidate(BOOL) {
    if (!m_pSheet) return TRUE;
    if (CGButton* previous = m_pSheet->GetPreviousButton()) previous->EnableWindow(TRUE);
    UploadTemplateRecord& record = m_pSheet->GetRecord();
    record.title = WindowText(m_pNameEdit).Left(kMaxFieldChars);
    record.tags = WindowText(m_pTagsEdit).Left(kMaxFieldChars);
    record.description = WindowText(m_pCommentEdit).Left(kMaxFieldChars);
    if (m_pSheet->GetTemplateType() != 0) {
        record.pipType = L"0";
    } else if (m_pTypeList) {
        CString shown;
        const int selected = m_pTypeList->GetCurSel();
        if (selected >= 0) m_pTypeList->GetLBText(selected, shown);
        const wchar_t* const codes[] = {L"1", L"2", L"3"};
        // The code is found by the displayed name, not by the index, because the order of the list
        // depends on the template. With type code 2, choosing the second entry (index 1) shows the
        // first name and so stores "1". If no name matches, pipType keeps its earlier value.
        for (size_t i = 0; i < _countof(kPipTypeTexts); ++i) {
            if (shown.CompareNoCase(ResourceText(kPipTypeTexts[i])) != 0) continue;
            record.pipType = codes[i];
            break;
        }
    }
    if (m_pCategoryList) {
        const int selected = m_pCategoryList->GetCurSel();
        // With nothing selected the id is CB_ERR, and the record's category becomes "-1"; a
        // selected category with id 7 gives "7".
        const LONG_PTR id = selected >= 0 ? static_cast<LONG_PTR>(m_pCategoryList->GetItemData(selected)) : CB_ERR;
        record.category.Format(L"%d", static_cast<int>(id));
    }
    return TRUE;
}

void CUploadWizardTemplate::OnDestroy() {
    // The controls are child windows that go with the page. Clearing the pointers makes later
    // calls see missing controls instead of stale ones.
    m_pNameEdit = m_pTagsEdit = m_pCommentEdit = nullptr;
    m_pTypeList = m_pCategoryList = nullptr;
    CUploadWizardPage::OnDestroy();
}
