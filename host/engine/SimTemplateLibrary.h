// The simulated engine's menu template library, read from a folder of template descriptions
// (format: docs/sim-engine.md). Category -1 addresses the list of all templates, in category
// order.
#pragma once

#include "project/EngineRecords.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace rf::sim {

struct SimTemplate {
    std::wstring key;             // the template's folder name
    std::wstring name;
    std::wstring folder;          // absolute, with a trailing backslash
    std::wstring description;     // the description file
    LONGLONG buttons = 4;         // default and largest buttons per page
    std::vector<LONGLONG> allowedButtons;  // empty: every count from 1 to buttons
    LONGLONG motionDuration = 0;  // 100-ns
    bool user = false;
    bool noDesigner = false;
    MenuTemplateFiles files;
    std::shared_ptr<MenuTemplateMedia> media;  // 15 KB each: shared, never copied

    bool AllowsButtons(LONGLONG count) const;
};

struct SimCategory {
    std::wstring key;             // the category's folder name
    std::wstring name;            // compared with "TopicDefault"
    std::wstring topic;           // stored as "CurMenuTopic"
    std::wstring folder;
    std::vector<SimTemplate> templates;
};

class CSimTemplateLibrary {
public:
    static constexpr wchar_t kCategoryFile[] = L"category.ini";
    static constexpr wchar_t kTemplateFile[] = L"template.ini";

    // The key of the category of the user's own templates (the menu designer's saves).
    static constexpr wchar_t kCustomCategory[] = L"Custom Menus";

    // Reads every category below the folder; a missing folder gives an empty library. With a
    // custom-menus folder set, its templates follow as the category kCustomCategory (unless the
    // library already has a category of that key), each one a user template.
    HRESULT Load(const std::wstring& folder);
    void SetCustomFolder(const std::wstring& folder) { m_customFolder = folder; }
    const std::wstring& CustomFolder() const { return m_customFolder; }
    // Reads one category (or all, -1) from disk again.
    HRESULT Refresh(LONG category);
    const std::wstring& Folder() const { return m_folder; }

    LONG CategoryCount() const { return static_cast<LONG>(m_categories.size()); }
    const SimCategory* Category(LONG category) const;
    LONG TemplateCount(LONG category) const;
    const SimTemplate* Template(LONG category, LONG index) const;
    // The category a template of the all-templates list belongs to, and its index there.
    bool Locate(LONG category, LONG index, LONG* ownCategory, LONG* ownIndex) const;

    void FillInfo(LONG category, LONG index, MenuPageTemplateInfo* info) const;
    // Removes a user template's folder from disk and from the library.
    HRESULT Delete(LONG category, LONG index);
    HRESULT SaveToFolder(LONG category, LONG index, const std::wstring& folder) const;

private:
    static SimCategory ReadCategory(const std::wstring& folder, const std::wstring& key);
    static bool ReadTemplate(const std::wstring& folder, const std::wstring& key, SimTemplate* out);

    std::wstring m_folder;
    std::wstring m_customFolder;
    std::vector<SimCategory> m_categories;
};

}  // namespace rf::sim
