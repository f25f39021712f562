// Cinebay: the project aspect.
#include "project/Cinebay.h"

#include "panels/main/PanelManager.h"
#include "project/CodeSets.h"

namespace {

// The menu page redraws its templates for the new aspect.
constexpr UINT kMsgMenuAspectChanged = 3626;

}  // namespace

int Cinebay::SetAspectRatio(int aspect, bool skipProfile) {
    if (!m_pEngine || !m_pDiscSettings || (aspect != ASPECT_4_3 && aspect != ASPECT_16_9) ||
        static_cast<DWORD>(aspect) == m_pDiscSettings->aspect)
        return 0;
    // A format that cannot be read is not written back: a default record would replace the
    // project's whole format.
    VideoFormat format;
    HRESULT hr = m_pEngine->GetVideoFormat(&format);
    if (SUCCEEDED(hr)) {
        format.dwAspect = static_cast<DWORD>(aspect);
        hr = m_pEngine->SetVideoFormat(&format);
    }
    m_pDiscSettings->aspect = static_cast<DWORD>(aspect);
    SaveProjectSetting();
    if (SUCCEEDED(hr) && !skipProfile)
        ApplyProfile(true);
    if (g_pPanelManager)
        g_pPanelManager->RoutePostMessage(kMsgMenuAspectChanged, 0, 0, nullptr);
    return 1;
}
