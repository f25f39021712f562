/*
 * Builds an in-memory list of menu templates from a two-level folder tree, categories above and
 * their templates below, and answers lookups by position. Load and Refresh read the disk through
 * SubFolders, ReadCategory and ReadTemplate, while CSection parses the description files.
 * Positions follow the sorted folder names, so they can change with Load, Refresh or Delete.
 * Template and Delete go through Locate, which turns a position in the combined list into a
 * category and an index there. The custom folder has to be set before Load for its category to
 * appear.
 */
#include "host/engine/SimTemplateLibrary.h"

#include "host/engine/SimFiles.h"
#include "platform/base/Unique.h"

#include <algorithm>
#include <cwchar>
#include <map>

namespace rf::sim {

namespace {

// One section of a description file, keys lower-cased; one read per section keeps a large
// library quick to load.
class CSection {
public:
    CSection(const std::wstring& file, const wchar_t* section) {
        std::vector<wchar_t> text(32768, L'\0');
        const DWORD n = ::GetPrivateProfileSectionW(section, text.data(), static_cast<DWORD>(text.size()), file.c_str());
        // The section arrives as lines that each end in a null, with an empty line at the end. For
        // "Name=Blue" the line is 9 characters long, so the next one starts 10 further on.
        for (size_t i = 0; i < n && text[i];) {
            const std::wstring line(&text[i]);
            i += line.size() + 1;
            const size_t eq = line.find(L'=');
            if (eq == std::wstring::npos) continue;
            // A key given twice keeps its last value. Values are cut to 259 characters, which with
            // the terminator fills a MAX_PATH field.
            m_values[Lower(Trim(line.substr(0, eq)))] = Trim(line.substr(eq + 1)).substr(0, MAX_PATH - 1);
        }
    }
    // The fallback stands in for an absent key only; a key present with nothing after the equals
    // sign gives an empty string.
    std::wstring Text(const wchar_t* key, const std::wstring& fallback = std::wstring()) const {
        auto it = m_values.find(Lower(key));
        return it != m_values.end() ? it->second : fallback;
    }
    // Here an empty value counts as absent, and text with anything after the digits gives the
    // fallback too.
    LONGLONG Number(const wchar_t* key, LONGLONG fallback) const {
        const std::wstring text = Text(key);
        if (text.empty()) return fallback;
        wchar_t* end = nullptr;
        const long long value = std::wcstoll(text.c_str(), &end, 10);
        return end && *end == L'\0' ? value : fallback;
    }

private:
    // Used both when storing and when looking up, which is what makes keys match in any case.
    static std::wstring Lower(std::wstring t) {
        if (!t.empty()) ::CharLowerBuffW(&t[0], static_cast<DWORD>(t.size()));
        return t;
    }
    // Blank text gives an empty string. For "  a b " the first and last kept positions are 2 and
    // 4, so 3 characters remain: "a b".
    static std::wstring Trim(const std::wstring& t) {
        const size_t a = t.find_first_not_of(L" \t");
        const size_t b = t.find_last_not_of(L" \t");
        return a == std::wstring::npos ? std::wstring() : t.substr(a, b - a + 1);
    }
    std::map<std::wstring, std::wstring> m_values;
};

// A file named relative to the template folder, as an absolute path; empty when it would leave
// the folder.
std::wstring ContainedFile(const std::wstring& folder, const std::wstring& relative) {
    // The folder must already end in a backslash, because the two strings are simply joined.
    return IsContainedRelativePath(relative) ? folder + relative : std::wstring();
}

// Gives bare names, or an empty list when the folder can't be searched.
std::vector<std::wstring> SubFolders(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW fd;
    rf::UniqueFind find(::FindFirstFileW((WithSlash(folder) + L"*").c_str(), &fd));
    if (!find) return names;
    do {
        const std::wstring name = fd.cFileName;
        // The "." and ".." entries are directories as well and would make the folder and its
        // parent show up as their own children.
        if (name == L"." || name == L".." || !(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        names.push_back(name);
    } while (::FindNextFileW(find.get(), &fd));
    // The search promises no order, and callers address categories and templates by position, so
    // the sort keeps the numbering the same from one read to the next.
    std::sort(names.begin(), names.end(),
              [](const std::wstring& a, const std::wstring& b) { return ::lstrcmpiW(a.c_str(), b.c_str()) < 0; });
    return names;
}

// The target must hold MAX_PATH characters; longer text is cut to 259 and still terminated.
void Copy260(wchar_t* dst, const std::wstring& src) { ::lstrcpynW(dst, src.c_str(), MAX_PATH); }

}  // namespace

// With buttons at 6 and a list of 2 and 4, a count of 4 passes, 3 fails the list and 7 fails the
// range. With an empty list 1 to 6 all pass.
bool SimTemplate::AllowsButtons(LONGLONG count) const {
    if (count < 1 || count > buttons) return false;
    return allowedButtons.empty() || std::find(allowedButtons.begin(), allowedButtons.end(), count) != allowedButtons.end();
}

// Returns S_FALSE, not an error, when the library folder is missing; the custom category can still
// be there. Refresh passes m_folder itself, which works because the new text is built before it is
// assigned.
HRESULT CSimTemplateLibrary::Load(const std::wstring& folder) {
    m_folder = folder.empty() ? std::wstring() : WithSlash(folder);
    m_categories.clear();
    const bool library = !m_folder.empty() && FolderExists(m_folder);
    if (library)
        for (const std::wstring& key : SubFolders(m_folder)) m_categories.push_back(ReadCategory(m_folder + key + L"\\", key));
    if (!m_customFolder.empty()) {
        bool present = false;
        // The keys are folder names, so they are compared without regard to case.
        for (const SimCategory& c : m_categories) present = present || _wcsicmp(c.key.c_str(), kCustomCategory) == 0;
        if (!present) m_categories.push_back(ReadCategory(WithSlash(m_customFolder), kCustomCategory));
    }
    return library ? S_OK : S_FALSE;
}

// Re-reading one category keeps its position and leaves the others alone. Pointers obtained
// earlier from Category or Template must not be used afterwards.
HRESULT CSimTemplateLibrary::Refresh(LONG category) {
    if (category == -1) return Load(m_folder);
    if (category < 0 || category >= CategoryCount()) return E_INVALIDARG;
    SimCategory& c = m_categories[static_cast<size_t>(category)];
    // The new category is complete before it replaces the old one, whose own folder and key are
    // the arguments.
    c = ReadCategory(c.folder, c.key);
    return S_OK;
}

// A folder without a category file still becomes a category: the name falls back to the key and
// the topic to the name. Subfolders without a template file are left out.
SimCategory CSimTemplateLibrary::ReadCategory(const std::wstring& folder, const std::wstring& key) {
    SimCategory c;
    c.key = key;
    c.folder = folder;
    const CSection section(folder + kCategoryFile, L"Category");
    c.name = section.Text(L"Name", key);
    c.topic = section.Text(L"Topic", c.name);
    for (const std::wstring& name : SubFolders(folder)) {
        SimTemplate t;
        if (ReadTemplate(folder + name + L"\\", name, &t)) c.templates.push_back(std::move(t));
    }
    // The user's custom menus are theirs whatever the descriptions say.
    if (_wcsicmp(key.c_str(), kCustomCategory) == 0)
        for (SimTemplate& t : c.templates) t.user = true;
    return c;
}

// Fails only when the description file is missing; absent keys get defaults. The output should be
// a fresh SimTemplate, since allowed counts are appended.
bool CSimTemplateLibrary::ReadTemplate(const std::wstring& folder, const std::wstring& key, SimTemplate* out) {
    const std::wstring file = folder + kTemplateFile;
    if (!FileExists(file)) return false;
    SimTemplate& t = *out;
    t.key = key;
    t.folder = folder;
    t.description = file;
    const CSection tmpl(file, L"Template"), files(file, L"Files"), media(file, L"Media");
    t.name = tmpl.Text(L"Name", key);
    t.buttons = std::clamp<LONGLONG>(tmpl.Number(L"Buttons", 4), 1, 99);
    const std::wstring allowed = tmpl.Text(L"AllowedButtons");
    // Needs the button limit from above. With a limit of 6, "2,4,9" keeps 2 and 4 and drops 9;
    // text that is no number parses as 0 and is dropped too.
    for (size_t start = 0; start < allowed.size();) {
        size_t end = allowed.find(L',', start);
        if (end == std::wstring::npos) end = allowed.size();
        const long long n = std::wcstoll(allowed.substr(start, end - start).c_str(), nullptr, 10);
        if (n >= 1 && n <= t.buttons) t.allowedButtons.push_back(n);
        // After the last item this passes the end of the text and stops the loop.
        start = end + 1;
    }
    // Seconds become 100-ns units, so 20 gives 200000000; a negative value counts as 0.
    t.motionDuration = std::max<LONGLONG>(0, tmpl.Number(L"MotionSeconds", 0)) * 10000000;
    t.user = tmpl.Number(L"User", 0) != 0;
    t.noDesigner = tmpl.Number(L"NoDesigner", 0) != 0;

    for (int i = 0; i < 12; ++i) {
        const std::wstring name = L"File" + std::to_wstring(i);
        Copy260(t.files.wszText[i], ContainedFile(folder, files.Text(name.c_str())));
    }
    const std::pair<int, const wchar_t*> named[] = {{MenuTemplateFiles::kThumbnail, L"Thumbnail"},
                                                    {MenuTemplateFiles::kTitlesPreview, L"TitlesPreview"}};
    // Runs after the numbered keys, so a named key that is set replaces what its slot held, and an
    // empty one leaves it alone.
    for (const auto& [index, name] : named) {
        const std::wstring value = files.Text(name);
        if (!value.empty()) Copy260(t.files.wszText[index], ContainedFile(folder, value));
    }
    const std::wstring caption = files.Text(L"Caption");
    // The caption is copied as written, with no folder put in front.
    if (!caption.empty()) Copy260(t.files.wszText[MenuTemplateFiles::kCaption], caption);

    t.media = std::make_shared<MenuTemplateMedia>();
    for (int e = 0; e < 3; ++e)
        for (int i = 0; i < 10; ++i) {
            // Keys run from "0.0" to "2.9": "2.7" fills slot 7 of page 2.
            const std::wstring name = std::to_wstring(e) + L"." + std::to_wstring(i);
            Copy260(t.media->page[e].wszText[i], ContainedFile(folder, media.Text(name.c_str())));
        }
    return true;
}

// Gives null for -1 as well, since the combined list is not a category of its own.
const SimCategory* CSimTemplateLibrary::Category(LONG category) const {
    return category >= 0 && category < CategoryCount() ? &m_categories[static_cast<size_t>(category)] : nullptr;
}

// An unknown category gives -1, not 0. Locate relies on this: no index from 0 up is below -1, so
// its range test also rejects bad categories.
LONG CSimTemplateLibrary::TemplateCount(LONG category) const {
    if (category == -1) {
        LONG n = 0;
        for (const SimCategory& c : m_categories) n += static_cast<LONG>(c.templates.size());
        return n;
    }
    const SimCategory* c = Category(category);
    return c ? static_cast<LONG>(c->templates.size()) : -1;
}

// The outputs are written only on success.
bool CSimTemplateLibrary::Locate(LONG category, LONG index, LONG* ownCategory, LONG* ownIndex) const {
    if (index < 0) return false;
    if (category != -1) {
        if (index >= TemplateCount(category)) return false;
        *ownCategory = category;
        *ownIndex = index;
        return true;
    }
    for (LONG c = 0; c < CategoryCount(); ++c) {
        const LONG n = static_cast<LONG>(m_categories[static_cast<size_t>(c)].templates.size());
        if (index < n) {
            *ownCategory = c;
            *ownIndex = index;
            return true;
        }
        // Skips a whole category: with 3 templates in the first and 5 in the second, index 4
        // becomes 1 and is found in the second.
        index -= n;
    }
    return false;
}

// The pointer leads into the library's own list and is good only until the next Load, Refresh or
// Delete.
const SimTemplate* CSimTemplateLibrary::Template(LONG category, LONG index) const {
    LONG c = 0, i = 0;
    if (!Locate(category, index, &c, &i)) return nullptr;
    return &m_categories[static_cast<size_t>(c)].templates[static_cast<size_t>(i)];
}

// Records the category and index as asked for, so -1 stays -1. An unknown template leaves the
// record untouched, and fields not named here keep their earlier content.
void CSimTemplateLibrary::FillInfo(LONG category, LONG index, MenuPageTemplateInfo* info) const {
    const SimTemplate* t = Template(category, index);
    if (!t || !info) return;
    info->llCategory = category;
    info->llTemplate = index;
    info->llMotionDuration = t->motionDuration;
    info->llButtonsPerPage = t->buttons;
    info->dwPageWord = 1;
    info->dwNoDesigner = t->noDesigner ? 1 : 0;
    Copy260(info->wszFolder, t->folder);
    Copy260(info->wszText2, t->name);
}

HRESULT CSimTemplateLibrary::Delete(LONG category, LONG index) {
    LONG c = 0, i = 0;
    if (!Locate(category, index, &c, &i)) return E_INVALIDARG;
    std::vector<SimTemplate>& list = m_categories[static_cast<size_t>(c)].templates;
    if (!list[static_cast<size_t>(i)].user) return E_ACCESSDENIED;
    // The disk comes first: if the folder can't be removed, the entry stays listed. After the
    // erase, later templates of the category move down by one.
    if (!RemoveTree(list[static_cast<size_t>(i)].folder)) return E_FAIL;
    list.erase(list.begin() + i);
    return S_OK;
}

// Copies the template's whole folder and leaves the library as it was.
HRESULT CSimTemplateLibrary::SaveToFolder(LONG category, LONG index, const std::wstring& folder) const {
    const SimTemplate* t = Template(category, index);
    if (!t) return E_INVALIDARG;
    if (folder.empty()) return E_INVALIDARG;
    return CopyTree(t->folder, folder) ? S_OK : E_FAIL;
}

}  // namespace rf::sim
