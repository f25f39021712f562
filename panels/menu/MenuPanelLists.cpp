// The menu page's template lists: the grid and the topics from the engine and the registry, the
// topic combo's choice, the reset and the "Menu topics" list.
#include "panels/menu/MenuPanel.h"

#include "core/ArrayReg.h"
#include "core/LangStringTable.h"
#include "core/OptionValues.h"
#include "core/SafeFormat.h"
#include "platform/base/Result.h"
#include "platform/base/Unique.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GComboBox.h"
#include "platform/skinplan/Skinplan.h"
#include "project/EngineRecords.h"

#include <cwchar>
#include <map>
#include <memory>
#include <string>

namespace {

// Fills the menu page's view with template tiles and topics, and keeps the topic combo, the view
// and the current category in step. The grid is built first, because captions and the later search
// for new templates both work through tile text 1, the template key. Topics then come either from
// the lists stored under HKEY_CURRENT_USER or from the engine's categories, and the combo is
// filled from the view's topics last. Throughout, category or topic -1 means all templates and
// matches combo row 0, so combo row r stands for category r - 1.
constexpr wchar_t kCustomKey[] = L"Custom Menus";
constexpr wchar_t kDownloadedKey[] = L"DOWNLOADED";
constexpr wchar_t kAllTemplateKey[] = L"All Template";
// LoadTopicsFromRegistry and SaveTopicList must pass the same item size for the topics key, since
// one reads what the other writes.
constexpr int kTopicItemBytes = 260;

// Without a string table the id itself becomes the text, so a caption is still shown.
CString Text(LPCWSTR id) { return g_pLangStringTable ? CString(g_pLangStringTable->GetString(id)) : CString(id); }

// Engine texts end within their buffer whatever the engine wrote.
CString RecordText(const MenuTemplateFiles& files, int index) {
    WCHAR text[MAX_PATH];
    rf::CopyBounded(text, MAX_PATH, files.wszText[index]);
    return text;
}

// The buffer starts empty and its last character is forced to zero, so the result is a terminated
// string even if the library writes nothing or fills it completely.
CString CategoryKey(IOXUTemplateLibrary* library, LONG category) {
    WCHAR key[MAX_PATH] = L"";
    library->GetCategoryKey(category, key);
    key[MAX_PATH - 1] = L'\0';
    return key;
}

// This key is the identity of a template across the grid, the topics and the stored lists. It must
// be read from the same record field in each of them, or the lookups stop matching.
CString TemplateKey(IOXUTemplateLibrary* library, LONG category, LONG index) {
    MenuTemplateFiles files;
    library->GetTemplateFiles(category, index, &files);
    return RecordText(files, MenuTemplateFiles::kTitlesPreview);
}

// Works on copies because MakeUpper changes a string in place.
bool ContainsNoCase(const CString& text, LPCWSTR part) {
    CString upper = text;
    CString wanted = part;
    upper.MakeUpper();
    wanted.MakeUpper();
    return upper.Find(wanted) >= 0;
}

// Appends to items without clearing it, so callers pass an empty array. The lists are read from
// HKEY_CURRENT_USER.
void LoadList(LPCWSTR key, int itemBytes, CStringArray* items) {
    ArrayStringReg list(HKEY_CURRENT_USER, key, itemBytes);
    list.Load();
    for (int i = 0; i < list.GetCount(); ++i) {
        CString item;
        items->Add(*list.GetAt(&item, i));
    }
}

}  // namespace

void CMenuPanel::FillTemplateList(UINT mode) {
    if (mode == kFillGrid) FillTemplateGrid();
    else if (mode == kFillTopics) FillTopicsFromEngine();
    // Done for either mode, as a refill replaces what was selected. LayoutLowerPane enables the
    // button again when the selected tile can be uploaded.
    if (m_pShareButton) m_pShareButton->EnableWindow(FALSE);
}

void CMenuPanel::FillTemplateGrid() {
    if (!m_pMenuView || !m_pTemplateLibrary) return;
    CMenuView* view = m_pMenuView.get();
    IOXUTemplateLibrary* library = m_pTemplateLibrary.get();
    view->RemoveAllTemplates();

    {
        auto online = std::make_unique<CMenuTemplateItem>();
        // The layout keeps its picture.
        HBITMAP picture = nullptr;
        // This bitmap stays with the layout, so it is held as a plain handle and not in a
        // UniqueBitmap like the pictures loaded from files below.
        if (m_pSkinplan && SUCCEEDED(m_pSkinplan->LoadImageTag(L"IDC_IMAGE_THUMBNAIL_QUILLSHARE", picture)) && picture) {
            rf::WindowDC dc(m_hWnd);
            online->SetThumbnail(CDC::FromHandle(dc.get()), picture);
        }
        online->SetText(0, m_strDownloadedTemplates);
        view->AddTemplate(online.release());
    }

    // The engine hears of changed files before the library refreshes, and both come before the
    // count is read, so the loop below works on the refreshed list.
    if (m_pEngine) m_pEngine->FileListChanged();
    library->RefreshCategory(-1);

    // Tiles by key, for the captions below; the view owns them.
    std::map<std::wstring, CMenuTemplateItem*> byKey;
    for (LONG i = 0, n = library->GetTemplateCount(-1); i < n; ++i) {
        MenuTemplateFiles files;
        library->GetTemplateFiles(-1, i, &files);
        auto tile = std::make_unique<CMenuTemplateItem>();
        // LoadThumbnail gives null for an empty path, an undecodable file or an oversized picture.
        // The tile is then added without a thumbnail rather than left out.
        rf::UniqueBitmap picture(LoadThumbnail(RecordText(files, MenuTemplateFiles::kThumbnail)));
        if (picture) {
            rf::WindowDC dc(m_hWnd);
            tile->SetThumbnail(CDC::FromHandle(dc.get()), picture.get());
        }
        const CString key = RecordText(files, MenuTemplateFiles::kTitlesPreview);
        tile->SetText(1, key);
        // The raw pointer is stored before release hands the tile to the view. If two templates
        // share a key, the later tile replaces the earlier one here and is the one that gets the
        // caption.
        byKey[std::wstring(key)] = tile.get();
        view->AddTemplate(tile.release());
    }

    {
        auto menuless = std::make_unique<CMenuTemplateItem>();
        if (!m_strSkinFolder.IsEmpty()) {
            // The folder is joined as it stands, so m_strSkinFolder must already end in a
            // backslash.
            rf::UniqueBitmap picture(LoadThumbnail(m_strSkinFolder + L"MenuPanel\\menuless.png"));
            if (picture) {
                rf::WindowDC dc(m_hWnd);
                menuless->SetThumbnail(CDC::FromHandle(dc.get()), picture.get());
            }
        }
        menuless->SetText(0, m_strMenuless);
        view->AddTemplate(menuless.release());
    }

    const CString format = Text(L"IDS_INDEXED_TEMPLATE_FORMAT");
    // The number runs on across categories and counts only templates without their own caption.
    // With two templates in a plain category, three in Custom Menus and one in another plain
    // category, the plain ones get 1, 2 and 3.
    int number = 1;
    for (LONG c = 0, categories = library->GetCategoryCount(); c < categories; ++c) {
        const CString categoryKey = CategoryKey(library, c);
        // Templates in these two categories carry a caption in their record; those of other
        // categories are numbered.
        const bool named = categoryKey.CompareNoCase(kCustomKey) == 0 || categoryKey.CompareNoCase(kDownloadedKey) == 0;
        for (LONG t = 0, n = library->GetTemplateCount(c); t < n; ++t) {
            LONG userFlag = 0;
            library->GetTemplateFlag(c, t, &userFlag);
            MenuTemplateFiles files;
            library->GetTemplateFiles(c, t, &files);
            CString caption;
            if (named) {
                caption = RecordText(files, MenuTemplateFiles::kCaption);
            } else {
                caption = FormatString(format, number);
                ++number;
            }
            const auto found = byKey.find(std::wstring(RecordText(files, MenuTemplateFiles::kTitlesPreview)));
            // The number was already taken above, so a template without a tile leaves a gap
            // instead of shifting the captions after it.
            if (found == byKey.end()) continue;
            // The tile's flag is the reverse of the library's: 0 becomes TRUE, any other value
            // FALSE.
            found->second->SetFlag(userFlag == 0 ? TRUE : FALSE);
            found->second->SetText(0, caption);
        }
    }
}

void CMenuPanel::FillTopicsFromEngine() {
    if (!m_pMenuView || !m_pTemplateLibrary) return;
    CMenuView* view = m_pMenuView.get();
    IOXUTemplateLibrary* library = m_pTemplateLibrary.get();
    view->RemoveAllTopics();
    for (LONG i = 0, n = library->GetTemplateCount(-1); i < n; ++i)
        view->AddToAllTemplates(TemplateKey(library, -1, i));

    for (LONG c = 0, categories = library->GetCategoryCount(); c < categories; ++c) {
        const CString key = CategoryKey(library, c);
        auto topic = std::make_unique<CMtItem>();
        // Text 0 is the name shown and may be translated; text 1 is the fixed key that still
        // identifies the topic in any language. Ordinary categories leave text 1 empty.
        if (key.CompareNoCase(kCustomKey) == 0) {
            topic->SetText(0, m_strCustomTemplates);
            topic->SetText(1, kCustomKey);
        } else if (key.CompareNoCase(kDownloadedKey) == 0) {
            topic->SetText(0, m_strDownloadedTemplates);
            topic->SetText(1, kDownloadedKey);
        } else {
            topic->SetText(0, key);
            topic->SetText(1, L"");
        }
        // Kept because topic gives up its pointer on success, while the template keys are added
        // afterwards. If the view declines the topic, the unique_ptr still owns it and deletes it,
        // and its templates are skipped.
        CMtItem* added = topic.get();
        if (!view->AddTopic(topic.get())) continue;
        topic.release();
        for (LONG t = 0, n = library->GetTemplateCount(c); t < n; ++t)
            added->AddTemplateKey(TemplateKey(library, c, t));
    }

    // The user's own menus and the installed packages always have a topic.
    for (const auto& [name, second] : {std::make_pair(m_strCustomTemplates, CString(kCustomKey)),
                                       std::make_pair(m_strDownloadedTemplates, CString(kDownloadedKey))}) {
        auto topic = std::make_unique<CMtItem>();
        topic->SetText(0, name);
        topic->SetText(1, second);
        if (view->AddTopic(topic.get())) topic.release();
    }
    // FillTopicCombo adds one to the view's selection, so -1 puts the combo on row 0, all
    // templates.
    view->SelectTopic(-1);
}

// Rebuilds the topics in three passes: read every stored folder, add them in the order of the
// names list, then add what the engine has and the lists do not. Tiles must already be in the
// view, because the search for new templates walks them. FALSE means the stored lists could not be
// used.
BOOL CMenuPanel::LoadTopicsFromRegistry() {
    if (!m_pMenuView || !m_pTemplateLibrary || !m_szFoldersKey[0]) return FALSE;
    CMenuView* view = m_pMenuView.get();
    IOXUTemplateLibrary* library = m_pTemplateLibrary.get();

    rf::UniqueHKey folders;
    DWORD subKeys = 0;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, m_szFoldersKey, 0, KEY_READ, folders.put()) != ERROR_SUCCESS ||
        ::RegQueryInfoKeyW(folders.get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return FALSE;

    CStringArray firstKeys;
    // These are the first template keys of each category, as SaveTopicList wrote them. They serve
    // below to recognise categories that are already known.
    LoadList(m_szTopicsKey, kTopicItemBytes, &firstKeys);

    // The stored topics by name (names compare without case, as the view's topics do).
    std::map<std::wstring, std::unique_ptr<CMtItem>> kept;
    auto upper = [](CString text) {
        text.MakeUpper();
        return std::wstring(text);
    };
    const CString foldersKey = m_szFoldersKey;
    // A subkey that cannot be read is skipped and the rest are still taken.
    for (DWORD i = 0; i < subKeys; ++i) {
        WCHAR name[MAX_PATH] = L"";
        DWORD length = MAX_PATH;
        if (::RegEnumKeyExW(folders.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            continue;
        CStringArray members;
        LoadList(foldersKey + L"\\" + name, CMenuView::kKeyItemBytes, &members);
        // This folder feeds the view's list of all templates and never becomes a topic of its own.
        if (_wcsicmp(name, kAllTemplateKey) == 0) {
            for (int m = 0; m < members.GetSize(); ++m) view->AddToAllTemplates(members[m]);
            continue;
        }
        auto topic = std::make_unique<CMtItem>();
        topic->SetText(0, name);
        for (int m = 0; m < members.GetSize(); ++m)
            if (!members[m].IsEmpty()) topic->AddTemplateKey(members[m]);
        kept[upper(name)] = std::move(topic);
    }

    CStringArray names, renamed;
    LoadList(m_szFoldersKey, CMenuView::kNameItemBytes, &names);
    LoadList(m_szRenamedKey, CMenuView::kNameItemBytes, &renamed);
    // The two lists are paired by position, so with different lengths no name could be matched to
    // its second text.
    if (names.GetSize() != renamed.GetSize()) return FALSE;

    for (int j = 0; j < names.GetSize(); ++j) {
        if (names[j].CompareNoCase(kAllTemplateKey) == 0) continue;
        const auto found = kept.find(upper(names[j]));
        // Taking a topic out leaves a null pointer in the map, so a name listed twice adds its
        // topic once. Names without a stored folder are skipped as well.
        if (found == kept.end() || !found->second) continue;
        std::unique_ptr<CMtItem> topic = std::move(found->second);
        const CString& second = renamed[j];
        // The second text decides the name shown. One containing a fixed key, in any case, gets
        // the current translated name, so a change of language takes effect. An empty one takes
        // the engine's name for the category one below the row, so row 3 asks for category 2.
        // Otherwise the stored name is used.
        if (ContainsNoCase(second, kCustomKey)) topic->SetText(0, m_strCustomTemplates);
        else if (ContainsNoCase(second, kDownloadedKey)) topic->SetText(0, m_strDownloadedTemplates);
        else if (second.IsEmpty()) topic->SetText(0, CategoryKey(library, j - 1));
        else topic->SetText(0, names[j]);
        topic->SetText(1, second);
        if (view->AddTopic(topic.get())) topic.release();
    }
    folders.reset();

    // Templates and categories the engine gained since the lists were written.
    CStringArray stored;
    LoadList(m_szTemplatesKey, CMenuView::kKeyItemBytes, &stored);
    // This comparison is case-sensitive, unlike the one for topic names.
    auto listed = [](const CStringArray& list, const CString& key) {
        for (int i = 0; i < list.GetSize(); ++i)
            if (list[i] == key) return true;
        return false;
    };
    for (int i = 0; i < view->GetTemplateCount(); ++i) {
        const CMenuTemplateItem* tile = view->GetTemplateItem(i);
        const CString key = tile ? tile->GetTextPtr(1) : L"";
        if (!key.IsEmpty() && !listed(stored, key)) view->AddToAllTemplates(key);
    }
    for (LONG c = 0, categories = library->GetCategoryCount(); c < categories; ++c) {
        // A category is recognised by its first template's key, not by its name, so a renamed
        // topic is not added a second time.
        if (listed(firstKeys, TemplateKey(library, c, 0))) continue;
        auto topic = std::make_unique<CMtItem>();
        topic->SetText(0, CategoryKey(library, c));
        CMtItem* added = topic.get();
        if (!view->AddTopic(topic.get())) continue;
        topic.release();
        for (LONG t = 0, n = library->GetTemplateCount(c); t < n; ++t)
            added->AddTemplateKey(TemplateKey(library, c, t));
    }
    view->SelectTopic(-1);
    return TRUE;
}

// The order matters: the grid comes before the topics, and the topics before the combo that lists
// them. Row 0 and category -1 are then set together so that both mean all templates.
void CMenuPanel::InitSelections() {
    FillTemplateList(kFillGrid);
    // The topics read back from the registry are kept; the engine's topics only stand in for none.
    if (!m_bTopicsLoaded) FillTemplateList(kFillTopics);
    FillTopicCombo();
    FillButtonsPerPageCombo();
    if (m_pTopicCombo) m_pTopicCombo->SetCurSel(0);
    SetCategory(-1);

    if (m_pMenuStructureButton) {
        const BOOL include = g_regIncludeMenu.Get() ? TRUE : FALSE;
        // Both sides are reduced to TRUE or FALSE, so the button is touched only when its state
        // really differs.
        if ((m_pMenuStructureButton->IsWindowEnabled() ? TRUE : FALSE) != include)
            m_pMenuStructureButton->EnableWindow(include);
    }
    if (m_pThumbIndexCheck) m_pThumbIndexCheck->SetCheck(g_regThumbIndex.Get() ? BST_CHECKED : BST_UNCHECKED);

    if (m_pTemplateLibrary && m_pButtonsPerPageCombo) {
        MenuPageTemplateInfo info;
        m_pTemplateLibrary->GetPageTemplateInfo(&info, 0);
        const int found = m_pButtonsPerPageCombo->FindStringExact(-1, FormatString(L"%lld", info.llButtonsPerPage));
        // Row 0 serves both as a real match and as the fallback when the engine's count is not in
        // the list.
        m_pButtonsPerPageCombo->SetCurSel(found >= 1 ? found : 0);
        const int selected = m_pButtonsPerPageCombo->GetCurSel();
        if (selected >= 0) {
            const DWORD_PTR data = m_pButtonsPerPageCombo->GetItemData(selected);
            // Item data is unsigned, so a stored -1 arrives as a huge value; anything beyond the
            // int range is turned back into -1.
            m_nButtonsPerPage = data > 0x7FFFFFFF ? -1 : static_cast<int>(data);
        }
    }
}

HRESULT CMenuPanel::SetCategory(int category) {
    if (!m_pTemplateLibrary) return E_FAIL;
    // Stored before the check because ValidateCategory reads the member and may replace it. The
    // category in force afterwards can therefore differ from the argument, even with S_OK.
    m_nCurrentCategory = category;
    ValidateCategory();
    return S_OK;
}

HRESULT CMenuPanel::ValidateCategory() {
    if (!m_pTemplateLibrary || !m_pMenuView) return E_UNEXPECTED;
    // A category without templates is not kept; the combo's choice takes its place.
    if (m_pTemplateLibrary->GetTemplateCount(m_nCurrentCategory) <= 0)
        m_nCurrentCategory = GetCategoryFromTopicCombo();
    return S_OK;
}

int CMenuPanel::GetCategoryFromTopicCombo() {
    if (!m_pTopicCombo) return -1;
    // Row 0 gives -1, all templates. No selection gives -2, which fails the range test below and
    // resets the combo to row 0, as does a row beyond the engine's categories.
    const int entry = m_pTopicCombo->GetCurSel() - 1;
    int count = 0;
    if (FAILED(GetCategoryCount(&count))) count = 0;
    if (entry == -1) return -1;
    if (entry >= 0 && entry < count) return entry;
    m_pTopicCombo->SetCurSel(0);
    return -1;
}

// On failure count is left untouched, so callers must set their own fallback.
HRESULT CMenuPanel::GetCategoryCount(int* count) {
    if (!count) return E_INVALIDARG;
    if (!m_pTemplateLibrary) return E_UNEXPECTED;
    const LONG n = m_pTemplateLibrary->GetCategoryCount();
    if (n < 0) return E_UNEXPECTED;
    *count = static_cast<int>(n);
    return S_OK;
}

// Stores one key per category, that of its first template, in the engine's order. The old key is
// deleted first, so entries of a longer earlier list cannot survive.
void CMenuPanel::SaveTopicList() {
    if (!m_pTemplateLibrary) return;
    if (!m_szTopicsKey[0]) BuildLibraryListKey(L"Menu topics", m_szTopicsKey, MAX_PATH);
    // Without a key the delete would reach HKEY_CURRENT_USER itself.
    if (!m_szTopicsKey[0]) return;
    ::RegDeleteTreeW(HKEY_CURRENT_USER, m_szTopicsKey);
    ::RegDeleteKeyW(HKEY_CURRENT_USER, m_szTopicsKey);
    ArrayStringReg topics(HKEY_CURRENT_USER, m_szTopicsKey, kTopicItemBytes);
    for (LONG c = 0, categories = m_pTemplateLibrary->GetCategoryCount(); c < categories; ++c)
        topics.Add(TemplateKey(m_pTemplateLibrary.get(), c, 0));
    topics.Save();
}

void CMenuPanel::OnTopicComboChanged() {
    if (!m_pTopicCombo) return;
    const int selection = m_pTopicCombo->GetCurSel();
    if (selection < 0) return;
    LONG count = m_pTemplateLibrary ? m_pTemplateLibrary->GetCategoryCount() : 0;
    if (count < 0) count = 0;
    if (m_pMenuView) m_pMenuView->SelectTopic(selection - 1);
    // The view can hold more topics than the engine has categories. With 3 categories, row 3 gives
    // category 2 while row 5 gives -99; if the library reports no templates for that,
    // ValidateCategory falls back to the combo.
    const int category = selection == 0 ? -1 : (selection - 1 < count ? selection - 1 : -99);
    SetCategory(category);
}

// Takes the topics from the engine even if stored ones had been loaded. The combo is filled last
// because it copies the view's topics and selection.
void CMenuPanel::OnResetMenuLibrary() {
    if (::MessageBoxW(m_hWnd, Text(L"IDS_RESET_MENULIB"), Text(L"IDS_PRODUCT_NAME"), MB_OKCANCEL | MB_ICONEXCLAMATION) !=
        IDOK)
        return;
    FillTemplateList(kFillGrid);
    FillTemplateList(kFillTopics);
    FillTopicCombo();
}
