/*
 * Answers a caller's questions about menu templates and applies a chosen template to the project.
 * Lookups go to the engine's template library, and the results are copied into the caller's
 * memory, so no pointer into the library is handed out. Methods that fill a buffer or record test
 * its pointer before they look anything up. SelectTemplate writes template records into the
 * project and marks a job as pending, while ReapplyTemplate does just the marking. Categories and
 * indexes mean what they mean in the library, including -1 for the combined list where the library
 * accepts it.
 */
#include "host/engine/SimParts.h"

#include "host/engine/SimFiles.h"
#include "platform/base/Result.h"

#include <cstring>
#include <cwchar>

namespace rf::sim {

namespace {

// Null becomes an empty string. The length search stops at 259 characters, so longer text is cut
// and nothing beyond that is read.
std::wstring InText(LPCWSTR text) { return text ? std::wstring(text, wcsnlen(text, MAX_PATH - 1)) : std::wstring(); }

}  // namespace

LONG CSimTemplateLibraryPart::GetCategoryCount() {
    SIM_ENTER(3, GetCategoryCount);
    return m_engine.Templates().CategoryCount();
}

// Variant 1 asks for the topic; any other value gives the name.
HRESULT CSimTemplateLibraryPart::GetCategoryName(LONG category, LPWSTR buffer, LONG capacity, LONG variant) {
    SIM_ENTER(4, GetCategoryName, category, buffer, capacity, variant);
    if (!buffer) return E_POINTER;
    const SimCategory* c = m_engine.Templates().Category(category);
    // The capacity is tested before the cast below, where a negative number would turn into a huge
    // size.
    if (!c || capacity < 1) return E_INVALIDARG;
    rf::CopyBounded(buffer, static_cast<size_t>(capacity), (variant == 1 ? c->topic : c->name).c_str());
    return S_OK;
}

// As an argument -1 asks for the total over all categories; as a result it means the category
// doesn't exist.
LONG CSimTemplateLibraryPart::GetTemplateCount(LONG category) {
    SIM_ENTER(7, GetTemplateCount, category);
    return m_engine.Templates().TemplateCount(category);
}

// 0 can only mean an unknown template, because the library keeps the count of a loaded one between
// 1 and 99.
LONGLONG CSimTemplateLibraryPart::GetDefaultButtons(LONG category, LONG index) {
    SIM_ENTER(8, GetDefaultButtons, category, index);
    const SimTemplate* t = m_engine.Templates().Template(category, index);
    return t ? t->buttons : 0;
}

// Answers for the current page of the current menu, with the record stored there and not one built
// anew from the library.
HRESULT CSimTemplateLibraryPart::GetPageTemplateInfo(MenuPageTemplateInfo* info, LONG selector) {
    SIM_ENTER(12, GetPageTemplateInfo, info, selector);
    if (!info) return E_POINTER;
    const SimMenuPage* p = P().Page(P().currentMenu, P().currentPage);
    if (!p) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    std::memcpy(info, &p->templateInfo, sizeof(MenuPageTemplateInfo));
    return S_OK;
}

// Template, button count and mode are all checked before the project is touched. Mode 0 changes
// the current page; modes 1 and 3 change every page and the project's all-pages record.
HRESULT CSimTemplateLibraryPart::SelectTemplate(LONG category, LONG index, LONGLONG buttons, LONG mode) {
    SIM_ENTER(13, SelectTemplate, category, index, buttons, mode);
    const SimTemplate* t = m_engine.Templates().Template(category, index);
    if (!t || !t->AllowsButtons(buttons)) return E_INVALIDARG;
    if (mode != 0 && mode != 1 && mode != 3) return E_INVALIDARG;
    MenuPageTemplateInfo info;
    m_engine.Templates().FillInfo(category, index, &info);
    // FillInfo puts in the template's default count, so the chosen one has to follow it: with a
    // default of 6 and a choice of 4, the record says 4.
    info.llButtonsPerPage = buttons;
    CSimProject& p = P();
    if (mode == 0) {
        SimMenuPage* page = p.Page(p.currentMenu, p.currentPage);
        if (!page) return E_UNEXPECTED;
        page->templateInfo = info;
    } else {
        p.allPagesTemplate = info;
        for (const auto& [m, j] : p.AllPages()) p.Page(m, j)->templateInfo = info;
    }
    // Button count and motion duration belong to the project, so they change in mode 0 too.
    p.buttonsPerPage = buttons;
    p.motionDuration = t->motionDuration;
    // Follows the new records and button count, so the menus are synced against the finished
    // state.
    p.SyncMenus();
    // The job is only marked here; this call doesn't carry it out.
    p.job.pending = true;
    return S_OK;
}

// Applies the same template and count tests as SelectTemplate, so 0 means SelectTemplate would
// refuse the pair.
LONG CSimTemplateLibraryPart::CheckTemplate(LONG category, LONG index, LONGLONG buttons) {
    SIM_ENTER(18, CheckTemplate, category, index, buttons);
    const SimTemplate* t = m_engine.Templates().Template(category, index);
    return t && t->AllowsButtons(buttons) ? 1 : 0;
}

// Needs a current page but leaves its template record as it is; the one effect on the project is
// the pending job.
HRESULT CSimTemplateLibraryPart::ReapplyTemplate(LONG a, LONG b, LONG mode, LONG c) {
    SIM_ENTER(23, ReapplyTemplate, a, b, mode, c);
    if (!P().Page(P().currentMenu, P().currentPage)) return E_UNEXPECTED;
    P().job.pending = true;
    return S_OK;
}

// There is no capacity argument, so the buffer must hold MAX_PATH characters.
HRESULT CSimTemplateLibraryPart::GetCategoryKey(LONG category, LPWSTR buffer) {
    SIM_ENTER(24, GetCategoryKey, category, buffer);
    if (!buffer) return E_POINTER;
    const SimCategory* c = m_engine.Templates().Category(category);
    if (!c) return E_INVALIDARG;
    rf::CopyBounded(buffer, MAX_PATH, c->key.c_str());
    return S_OK;
}

HRESULT CSimTemplateLibraryPart::GetTemplateFiles(LONG category, LONG index, MenuTemplateFiles* files) {
    SIM_ENTER(25, GetTemplateFiles, category, index, files);
    if (!files) return E_POINTER;
    const SimTemplate* t = m_engine.Templates().Template(category, index);
    if (!t) return E_INVALIDARG;
    std::memcpy(files, &t->files, sizeof(MenuTemplateFiles));
    return S_OK;
}

HRESULT CSimTemplateLibraryPart::GetTemplateMedia(LONG category, LONG index, MenuTemplateMedia* media) {
    SIM_ENTER(26, GetTemplateMedia, category, index, media);
    if (!media) return E_POINTER;
    const SimTemplate* t = m_engine.Templates().Template(category, index);
    // The media record hangs on a shared pointer outside the template itself, hence the second
    // test.
    if (!t || !t->media) return E_INVALIDARG;
    std::memcpy(media, t->media.get(), sizeof(MenuTemplateMedia));
    return S_OK;
}

HRESULT CSimTemplateLibraryPart::GetTemplateFlag(LONG category, LONG index, LONG* flag) {
    SIM_ENTER(27, GetTemplateFlag, category, index, flag);
    if (!flag) return E_POINTER;
    const SimTemplate* t = m_engine.Templates().Template(category, index);
    // Template 0 of the user's category marks it even while it holds nothing yet.
    const SimCategory* c = m_engine.Templates().Category(category);
    // This must come before the test for a missing template, which would otherwise turn the empty
    // category into an error. It holds for index 0 only, and not for category -1, which has no
    // SimCategory.
    if (!t && index == 0 && c && _wcsicmp(c->key.c_str(), CSimTemplateLibrary::kCustomCategory) == 0) {
        *flag = 1;
        return S_OK;
    }
    if (!t) return E_INVALIDARG;
    *flag = t->user ? 1 : 0;
    return S_OK;
}

HRESULT CSimTemplateLibraryPart::GetTemplateInfo(MenuPageTemplateInfo* info, LONG category, LONG index, LONG a, LONG b) {
    SIM_ENTER(28, GetTemplateInfo, info, category, index, a, b);
    if (!info) return E_POINTER;
    // FillInfo does nothing for an unknown template, so the check is made here to report the
    // error.
    if (!m_engine.Templates().Template(category, index)) return E_INVALIDARG;
    MenuPageTemplateInfo filled;
    m_engine.Templates().FillInfo(category, index, &filled);
    std::memcpy(info, &filled, sizeof(MenuPageTemplateInfo));
    return S_OK;
}

// Gives the path of the description file, not of the template's folder. The buffer must hold
// MAX_PATH characters.
HRESULT CSimTemplateLibraryPart::GetTemplatePath(LONG category, LONG index, LPWSTR buffer) {
    SIM_ENTER(29, GetTemplatePath, category, index, buffer);
    if (!buffer) return E_POINTER;
    const SimTemplate* t = m_engine.Templates().Template(category, index);
    if (!t) return E_INVALIDARG;
    rf::CopyBounded(buffer, MAX_PATH, t->description.c_str());
    return S_OK;
}

// This is the project's current count, as SelectTemplate last set it or the project file gave it,
// not a template's default.
HRESULT CSimTemplateLibraryPart::GetButtonsPerPage(LONGLONG* count, LONG flag) {
    SIM_ENTER(30, GetButtonsPerPage, count, flag);
    if (!count) return E_POINTER;
    *count = P().buttonsPerPage;
    return S_OK;
}

// Passes on the library's result, so -1 can give S_FALSE when the library folder is missing.
// Indexes the caller kept may no longer fit.
HRESULT CSimTemplateLibraryPart::RefreshCategory(LONG category) {
    SIM_ENTER(31, RefreshCategory, category);
    return m_engine.Templates().Refresh(category);
}

// Works only for user templates and moves the later indexes of that category down by one.
HRESULT CSimTemplateLibraryPart::DeleteTemplate(LONG category, LONG index) {
    SIM_ENTER(32, DeleteTemplate, category, index);
    return m_engine.Templates().Delete(category, index);
}

HRESULT CSimTemplateLibraryPart::SaveTemplateToFolder(LONG category, LONG index, LPCWSTR folder) {
    SIM_ENTER(33, SaveTemplateToFolder, category, index, folder);
    if (!folder) return E_POINTER;
    // A null folder stops above with E_POINTER, while an empty one is turned down by SaveToFolder
    // with E_INVALIDARG.
    return m_engine.Templates().SaveToFolder(category, index, InText(folder));
}

// There is one slot, so a new callback replaces the earlier one; function and context are set
// together because they belong together.
HRESULT CSimTemplateLibraryPart::SetCallback(OXUTemplateCallback callback, void* context) {
    SIM_ENTER(34, SetCallback, callback, context);
    m_engine.Callbacks().templates = callback;
    m_engine.Callbacks().templatesContext = context;
    return S_OK;
}

}  // namespace rf::sim
