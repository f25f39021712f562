/*
 * Answers playback calls for titles, the first-play video and clip mode by editing one SimPlayback
 * record that the engine holds, so both classes see each other's changes. Opening a title or the
 * first-play video sets what is open and starts it; the other calls then change state, position,
 * rate or chapter. In the state fields 0 is stopped, 1 playing and 2 paused, and Play starts over
 * from 3. Clip mode keeps its own state, title and position, but in full-screen view it also acts
 * on the title fields. Changes to what is shown, or where, end with SyncVideoWindows, after the
 * record is complete.
 */
#include "host/engine/SimParts.h"

namespace rf::sim {

// IOXUTitlePlayback: a player on the engine's clock. Every operation first moves the positions
// on to the clock's reading (CSimEngine::SettlePlayback); a test's clock stands still until the
// test advances it, so positions otherwise move only by Seek, chapter steps and the end of
// playback (CSimEngine::EndPlayback).

HRESULT CSimTitlePlaybackPart::SetSubtitleMode(LONG mode, LONG stream, LONG extra) {
    SIM_ENTER(31, SetSubtitleMode, mode, stream, extra);
    m_engine.SettlePlayback();
    SimPlayback& p = m_engine.Playback();
    p.subtitleMode = mode;
    p.subtitleStream = stream;
    p.subtitleExtra = extra;
    return S_OK;
}

HRESULT CSimTitlePlaybackPart::Play() {
    SIM_ENTER(32, Play);
    m_engine.SettlePlayback();
    SimPlayback& p = m_engine.Playback();
    // Something must already be open: a title index of 0 or more, or the first-play video. Stop
    // leaves it open, so Play works after Stop but not after CloseTitle.
    if (p.title < 0 && !p.firstPlayOpen) return E_UNEXPECTED;
    // Only state 3 rewinds here. A paused player keeps its position and resumes from it.
    if (p.state == 3) p.position = 0;
    p.state = 1;
    return S_OK;
}

HRESULT CSimTitlePlaybackPart::Pause() {
    SIM_ENTER(33, Pause);
    m_engine.SettlePlayback();
    SimPlayback& p = m_engine.Playback();
    if (p.state != 1) return S_FALSE;
    p.state = 2;
    return S_OK;
}

HRESULT CSimTitlePlaybackPart::Stop() {
    SIM_ENTER(34, Stop);
    m_engine.SettlePlayback();
    SimPlayback& p = m_engine.Playback();
    p.state = 0;
    p.position = 0;
    p.rate = 1.0f;
    p.endDue = false;
    return S_OK;
}

HRESULT CSimTitlePlaybackPart::PlayChapter(LONG title, LONG chapter, LONG a, LONG b) {
    SIM_ENTER(35, PlayChapter, title, chapter, a, b);
    m_engine.SettlePlayback();
    const SimTitle* t = P().Title(title);
    // Both numbers are zero-based, so a title with 3 chapters takes chapters 0 to 2. The check
    // comes before any field is written, so a refused call leaves the open title as it was.
    if (!t || chapter < 0 || chapter >= static_cast<LONG>(t->chapters.size())) return E_INVALIDARG;
    SimPlayback& p = m_engine.Playback();
    p.title = title;
    p.chapter = chapter;
    // Seek and GetDuration look at the first-play video before the title, so a flag left set would
    // make them use the wrong length.
    p.firstPlayOpen = false;
    // Chapter starts are in 100-ns units: in a 60 s title split evenly into 4, chapter 2 starts at
    // 300000000, which is 30 s.
    p.position = t->chapters[static_cast<size_t>(chapter)].start;
    p.state = 1;
    p.rate = 1.0f;   // a title opens at normal speed
    p.endDue = false;
    p.discTitle = m_engine.View().discPlaybackPrepared;
    m_engine.SyncVideoWindows();
    return S_OK;
}

HRESULT CSimTitlePlaybackPart::PlayFirstPlay(LONG a, LONG b) {
    SIM_ENTER(36, PlayFirstPlay, a, b);
    m_engine.SettlePlayback();
    if (!P().firstPlay) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    SimPlayback& p = m_engine.Playback();
    // Title -1 means no title, so the calls that look up a title find none while the first-play
    // video is open.
    p.title = -1;
    p.chapter = -1;
    p.firstPlayOpen = true;
    p.position = 0;
    p.state = 1;
    return S_OK;
}

HRESULT CSimTitlePlaybackPart::CloseTitle() {
    SIM_ENTER(37, CloseTitle);
    m_engine.SettlePlayback();
    SimPlayback& p = m_engine.Playback();
    p.title = -1;
    p.chapter = -1;
    p.state = 0;
    p.position = 0;
    p.endDue = false;
    p.discTitle = false;
    m_engine.SyncVideoWindows();
    return S_OK;
}

HRESULT CSimTitlePlaybackPart::CloseChapter() {
    SIM_ENTER(38, CloseChapter);
    m_engine.SettlePlayback();
    // Only the chapter is forgotten; title, state and position stay. From -1, NextChapter goes to
    // chapter 0 and PrevChapter returns S_FALSE.
    m_engine.Playback().chapter = -1;
    return S_OK;
}

HRESULT CSimTitlePlaybackPart::CloseFirstPlay() {
    SIM_ENTER(39, CloseFirstPlay);
    m_engine.SettlePlayback();
    SimPlayback& p = m_engine.Playback();
    if (!p.firstPlayOpen) return S_FALSE;
    p.firstPlayOpen = false;
    p.state = 0;
    p.position = 0;
    return S_OK;
}

HRESULT CSimTitlePlaybackPart::SetRate(float rate) {
    SIM_ENTER(40, SetRate, rate);
    m_engine.SettlePlayback();
    // Written as a negated comparison so that NaN is refused too; a plain rate <= 0 test would let
    // it through. The accepted range is above 0 up to and including 16.
    if (!(rate > 0.0f) || rate > 16.0f) return E_INVALIDARG;
    m_engine.Playback().rate = rate;
    return S_OK;
}

HRESULT CSimTitlePlaybackPart::Seek(LONGLONG position) {
    SIM_ENTER(41, Seek, position);
    m_engine.SettlePlayback();
    SimPlayback& p = m_engine.Playback();
    // The first-play video takes precedence over a title. The -1 stands for nothing open and is
    // kept apart from a real length of 0, for which a seek to 0 is still valid.
    const LONGLONG length = p.firstPlayOpen && P().firstPlay ? P().firstPlay->info.llDuration
                            : P().Title(p.title)           ? P().Title(p.title)->info.llDuration
                                                           : -1;
    if (length < 0) return E_UNEXPECTED;
    if (position < 0 || position > length) return E_INVALIDARG;
    p.position = position;
    if (const SimTitle* t = P().Title(p.title)) {
        // The last chapter starting at or before the position wins, which relies on starts in
        // ascending order. With starts at 0, 15, 30 and 45 s, a seek to 32 s ends on chapter 2.
        for (size_t i = 0; i < t->chapters.size(); ++i)
            if (t->chapters[i].start <= position) p.chapter = static_cast<LONG>(i);
    }
    return S_OK;
}

HRESULT CSimTitlePlaybackPart::PrevChapter() {
    SIM_ENTER(42, PrevChapter);
    m_engine.SettlePlayback();
    SimPlayback& p = m_engine.Playback();
    const SimTitle* t = P().Title(p.title);
    // Steps to the start of the chapter before, not of the current one: from 32 s in chapter 2 it
    // goes to chapter 1 at 15 s. The first chapter, or none, gives S_FALSE.
    if (!t || p.chapter <= 0) return S_FALSE;
    --p.chapter;
    p.position = t->chapters[static_cast<size_t>(p.chapter)].start;
    return S_OK;
}

HRESULT CSimTitlePlaybackPart::NextChapter() {
    SIM_ENTER(43, NextChapter);
    m_engine.SettlePlayback();
    SimPlayback& p = m_engine.Playback();
    const SimTitle* t = P().Title(p.title);
    // The size is cast to LONG to keep the comparison signed, since the chapter can be -1. A title
    // without chapters also ends here.
    if (!t || p.chapter + 1 >= static_cast<LONG>(t->chapters.size())) return S_FALSE;
    ++p.chapter;
    p.position = t->chapters[static_cast<size_t>(p.chapter)].start;
    return S_OK;
}

LONG CSimTitlePlaybackPart::GetState() {
    SIM_ENTER(44, GetState);
    m_engine.SettlePlayback();
    return m_engine.Playback().state;
}

LONGLONG CSimTitlePlaybackPart::GetPosition() {
    SIM_ENTER(45, GetPosition);
    m_engine.SettlePlayback();
    return m_engine.Playback().position;
}

LONGLONG CSimTitlePlaybackPart::GetDuration() {
    SIM_ENTER(46, GetDuration);
    m_engine.SettlePlayback();
    const SimPlayback& p = m_engine.Playback();
    if (p.firstPlayOpen && P().firstPlay) return P().firstPlay->info.llDuration;
    const SimTitle* t = P().Title(p.title);
    // With nothing open the length is 0, whereas Seek reports an error in that case.
    return t ? t->info.llDuration : 0;
}

LONGLONG CSimTitlePlaybackPart::GetTitleTime() {
    SIM_ENTER(47, GetTitleTime);
    m_engine.SettlePlayback();
    return m_engine.Playback().position;
}

LONG CSimTitlePlaybackPart::GetCurrentTitle() {
    SIM_ENTER(48, GetCurrentTitle);
    m_engine.SettlePlayback();
    return m_engine.Playback().title;
}

LONG CSimTitlePlaybackPart::GetCurrentChapter() {
    SIM_ENTER(49, GetCurrentChapter);
    m_engine.SettlePlayback();
    return m_engine.Playback().chapter;
}

LONG CSimTitlePlaybackPart::IsActive() {
    SIM_ENTER(50, IsActive);
    m_engine.SettlePlayback();
    const SimPlayback& p = m_engine.Playback();
    // Tells whether something is open, not whether it is running: a paused or stopped title still
    // counts.
    return p.title >= 0 || p.firstPlayOpen ? 1 : 0;
}

HRESULT CSimTitlePlaybackPart::ShowVideo(BOOL show) {
    SIM_ENTER(51, ShowVideo, show);
    m_engine.SettlePlayback();
    m_engine.Playback().videoShown = show ? TRUE : FALSE;
    m_engine.Playback().videoShowCalled = true;
    m_engine.SyncVideoWindows();
    return S_OK;
}

HRESULT CSimTitlePlaybackPart::SetVideoWindow(HWND window, const RECT* rect) {
    SIM_ENTER(52, SetVideoWindow, window, rect);
    m_engine.SettlePlayback();
    m_engine.Playback().window = window;
    // The rectangle is copied, so the caller's RECT need not outlive the call. A null pointer
    // stores an empty rectangle.
    m_engine.Playback().rect = rect ? *rect : RECT{};
    // The disc screen shows the title in the video window (CSimEngine::SyncVideoWindows).
    m_engine.SyncVideoWindows();
    return S_OK;
}

HRESULT CSimTitlePlaybackPart::SetEventCallback(OXUPlaybackEventCallback callback, void* context) {
    SIM_ENTER(53, SetEventCallback, callback, context);
    m_engine.SettlePlayback();
    m_engine.Callbacks().playbackEvent = callback;
    // The context is kept as a raw pointer beside its callback, so the two are replaced together
    // and the caller keeps ownership.
    m_engine.Callbacks().playbackEventContext = context;
    return S_OK;
}

// IOXUClipPlayback: clip mode (a disc without menus) plays the titles one after another in the
// menu view's window, on the same clock; in the full-screen view the disc screen plays them as
// titles (CSimEngine::PlayClips).

HRESULT CSimClipPlaybackPart::Play() {
    SIM_ENTER(3, Play);
    m_engine.SettlePlayback();
    if (m_engine.View().fullScreen) return m_engine.PlayClips();
    if (P().titles.empty()) return E_UNEXPECTED;
    SimPlayback& p = m_engine.Playback();
    // From stopped or 3 the run begins again at the first title; from paused it goes on where it
    // was.
    if (p.clipState == 0 || p.clipState == 3) {
        p.clipTitle = 0;
        p.clipPosition = 0;
    }
    p.clipState = 1;
    m_engine.SyncVideoWindows();
    return S_OK;
}

HRESULT CSimClipPlaybackPart::Pause() {
    SIM_ENTER(4, Pause);
    m_engine.SettlePlayback();
    SimPlayback& p = m_engine.Playback();
    if (p.clipState != 1) return S_FALSE;
    p.clipState = 2;
    // The disc player pauses the title it plays.
    if (m_engine.View().fullScreen && p.state == 1) p.state = 2;
    m_engine.SyncVideoWindows();
    return S_OK;
}

HRESULT CSimClipPlaybackPart::Stop() {
    SIM_ENTER(5, Stop);
    m_engine.SettlePlayback();
    SimPlayback& p = m_engine.Playback();
    // Must be tested before clipState is cleared below. Without the clipState condition, a Stop in
    // full-screen view would also halt a title that clip mode had not started.
    if (p.clipState != 0 && m_engine.View().fullScreen) {
        // The disc player stops the title it plays.
        p.state = 0;
        p.position = 0;
        p.endDue = false;
    }
    p.clipState = 0;
    p.clipTitle = 0;
    p.clipPosition = 0;
    m_engine.SyncVideoWindows();
    return S_OK;
}

LONG CSimClipPlaybackPart::GetState() {
    SIM_ENTER(6, GetState);
    m_engine.SettlePlayback();
    return m_engine.Playback().clipState;
}

}  // namespace rf::sim
