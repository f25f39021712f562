// CPreviewDlgParent: plays one title, or the disc's first-play video (title -2), full screen
// into a child video window, and lets the user pick the frame that becomes the title's
// thumbnail. The chosen thumbnail is written to the engine when the window is destroyed, under
// the snapshot progress dialog when the engine has to render the frame first, and reported to
// the parent (WM_PREVIEW_THUMBNAIL) and the pages (kMsgRefreshPreview with the title).
//
// The opener: construct with itself as parent, SetSource (project, title, chapter),
// SetRenderBar (Cinebay::GetHostValue), DoModal (always IDCANCEL), delete (RunTitlePreview).
// The import page sends kMsgSyncMixerControls afterwards.
#pragma once

#include "panels/display/PreviewDlgBase.h"

#include <memory>

class CProgressDlg;

// Posted to the parent as the window goes after a thumbnail was chosen: wParam the title,
// lParam the title's new thumbnail bitmap (the engine's).
constexpr UINT WM_PREVIEW_THUMBNAIL = 0xA71C;

class CPreviewDlgParent : public CPreviewDlgBase {
public:
    // Makes the snapshot progress dialog's window at once (hidden).
    explicit CPreviewDlgParent(CWnd* parent);
    ~CPreviewDlgParent() override;

    // Keeps the project and the title (kOxuFirstPlay = the first-play video) and asks the project
    // for the six interfaces. The chapter is kept; playback starts at chapter 0 in every case.
    void SetSource(Cinebay* cinebay, int title, int chapter);

    // The thumbnail position the user chose (100-ns units), -1 none.
    LONGLONG GetThumbnailPos() const { return m_llThumbnailPos; }
    CProgressDlg* GetSnapshotProgress() const { return m_pSnapshot.get(); }
    CWnd& VideoWindow() { return m_video; }

    // The snapshot callback (SetSnapshotCallback): type, value in tenths of a percent; FALSE
    // once the user cancelled.
    static BOOL CALLBACK OnSnapshot(void* context, LONG type, LONG value);
    // The title playback callback: every event ends fast forward; 1, or 0 without a dialog.
    static LONG CALLBACK OnPlaybackEvent(void* context, LONG event, LONG a, LONG b);

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Close() override;

private:
    void StartPlayback();
    void OnDestroyWindow();
    // A slide show's thumbnail: the slide under the chosen position.
    void TakeSlideThumbnail();
    void StoreThumbnail();

    std::unique_ptr<CProgressDlg> m_pSnapshot;
    CWnd m_video;
    LONG m_nTitleKind = -1;
    CRect m_rcVideo;   // empty until playback starts
    LONGLONG m_llThumbnailPos = -1;
    int m_nTitle = kOxuFirstPlay;
    int m_nChapter = -1;
};

// One title preview run modally over parent with the project's render bar; nothing without a
// project.
void RunTitlePreview(CWnd* parent, Cinebay* cinebay, int title, int chapter);
