/*
 * Names the engine's menu pages in a fixed order, titles synced first, then the root page, then
 * the list menus; a failure stops the run, and names set before it are not undone here.
 */
#include "project/ProjectTexts.h"

#include "platform/base/Result.h"
#include "project/Cinebay.h"

#include <algorithm>

namespace {

LPCWSTR ListText(const CStringArray& texts, int index) {
    if (texts.IsEmpty()) return L"";
    // The last text repeats: with 3 texts, index 5 gives texts[2]. The empty case has to leave
    // earlier, since it would index -1.
    return texts[std::min<INT_PTR>(index, texts.GetSize() - 1)];
}

}  // namespace

HRESULT ApplyProjectTexts(Cinebay* project, const ProjectMenuTexts& texts, int first, int last) {
    if (!project) return E_INVALIDARG;
    rf::ComPtr<IOXUMenuAuthoring> menu;
    if (FAILED(project->QueryEngine(&menu)) || !menu) return E_UNEXPECTED;
    if (!texts.bRootText && !texts.bListTexts) return S_OK;

    HRESULT hr = menu->SyncTitles();
    RF_RETURN_IF_FAILED(hr);
    if (texts.bRootText) {
        hr = menu->SetPageName(kOxuRootMenu, 0, texts.rootText, 0);
        RF_RETURN_IF_FAILED(hr);
    }
    if (texts.bListTexts) {
        if (last < 1) last = menu->GetPageCount(kOxuRootMenu);
        // A first of 7 with a last of 5 starts at 4, so one menu is still named; a last of 0 runs
        // no pass.
        for (int index = std::max(0, std::min(first, last - 1)); index < last; ++index) {
            const LPCWSTR text = ListText(texts.listTexts, index);
            const LONG pages = menu->GetPageCount(index);
            for (LONG page = 0; page < pages; ++page) {
                hr = menu->SetPageName(index, page, text, 0);
                RF_RETURN_IF_FAILED(hr);
            }
        }
    }
    return hr;
}
