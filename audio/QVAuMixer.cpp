#include "audio/QVAuMixer.h"

#include "audio/OldMixer.h"
#include "audio/VistaMixer.h"
#include "core/SystemInfo.h"

#include <memory>
#include <vector>

CQVAuMixer* g_pMixerSingleton = nullptr;

// Nodes come in blocks of 10: a handful of volume controls register.
CQVAuMixer::CQVAuMixer() : m_notifyWindows(10) {}

CQVAuMixer::~CQVAuMixer() = default;

BOOL CQVAuMixer::AddNotifyWindow(HWND hwnd) {
    if (!hwnd) return FALSE;
    CSingleLock lock(&m_notifyLock, TRUE);
    if (m_notifyWindows.Find(hwnd)) return FALSE;
    m_notifyWindows.AddTail(hwnd);
    return TRUE;
}

BOOL CQVAuMixer::RemoveNotifyWindow(HWND hwnd) {
    CSingleLock lock(&m_notifyLock, TRUE);
    const POSITION pos = m_notifyWindows.Find(hwnd);
    if (!pos) return FALSE;
    m_notifyWindows.RemoveAt(pos);
    return TRUE;
}

void CQVAuMixer::NotifyWindows(UINT message) {
    // The library calls this on its own thread while the UI thread may add or remove windows:
    // take a copy under the lock and post outside it.
    std::vector<HWND> windows;
    {
        CSingleLock lock(&m_notifyLock, TRUE);
        windows.reserve(static_cast<size_t>(m_notifyWindows.GetCount()));
        for (POSITION pos = m_notifyWindows.GetHeadPosition(); pos;) windows.push_back(m_notifyWindows.GetNext(pos));
    }
    for (HWND hwnd : windows) ::PostMessageW(hwnd, message, 0, 0);
}

CQVAuMixer* GetMixerSingleton() {
    if (!g_pMixerSingleton) {
        // The constructors do all of the start-up, and a mixer without its library still exists.
        std::unique_ptr<CQVAuMixer> mixer;
        if (IsVistaOrLater()) mixer = std::make_unique<VistaMixer>();
        else mixer = std::make_unique<OldMixer>();
        g_pMixerSingleton = mixer.release();
    }
    return g_pMixerSingleton;
}

void DestroyMixerSingleton() {
    // Made on first use with new; deleted through its virtual destructor.
    std::unique_ptr<CQVAuMixer> mixer(g_pMixerSingleton);
    g_pMixerSingleton = nullptr;
}
