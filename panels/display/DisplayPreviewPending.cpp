// The live preview's members the remote control calls, until the live preview's own arrive.
#include "panels/display/DisplayPanel.h"

// Fits the video to the container. The rectangle starts at 0,0 because it is relative to the
// container's window, so just the width and height of m_rcContainerFitted count.
HRESULT CDisplayPanel::FitVideoWindow() {
    if (!m_pContainer || !m_pTitlePlayback) return E_UNEXPECTED;
    const RECT video = {0, 0, m_rcContainerFitted.Width(), m_rcContainerFitted.Height()};
    return m_pTitlePlayback->SetVideoWindow(m_pContainer->GetHwnd(), &video);
}

void CDisplayPanel::ShowPreviewContainer() {
    if (m_pContainer) m_pContainer->Enable(TRUE);
}

// Without a menu engine or a current page, nothing can be activated.
BOOL CDisplayPanel::IsButtonActionable() {
    LONGLONG menu = -1, page = 0;
    if (!m_pMenuAuthoring || FAILED(m_pMenuAuthoring->GetCurrentPage(&menu, &page))) return FALSE;
    MenuPageInfo info;
    m_pMenuAuthoring->GetPageInfo(menu, page, &info, 0);
    return info.dwCanActivate ? TRUE : FALSE;
}
