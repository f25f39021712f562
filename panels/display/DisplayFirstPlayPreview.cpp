// The display panel's first-play preview button (3716): the first-play video in the title
// preview, while the panel counts as busy.
#include "panels/display/DisplayPanel.h"

#include "core/Paths.h"
#include "panels/display/PreviewDlgParent.h"
#include "project/Cinebay.h"

void CDisplayPanel::OnPlayFirstPlayVideo() {
    if (!m_pTitleList || !m_pCinebay) return;
    wchar_t path[MAX_PATH] = L"";
    if (FAILED(m_pTitleList->GetFirstPlayFile(path, MAX_PATH))) return;
    path[MAX_PATH - 1] = L'\0';
    if (!IsExistingFile(path)) return;
    m_bFirstPlayPreview = TRUE;
    RunTitlePreview(this, m_pCinebay, kOxuFirstPlay, -1);
    m_bFirstPlayPreview = FALSE;
}
