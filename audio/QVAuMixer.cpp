#include "audio/QVAuMixer.h"

CQVAuMixer* g_pMixerSingleton = nullptr;

void DestroyMixerSingleton() {
    if (!g_pMixerSingleton) return;
    delete g_pMixerSingleton;
    g_pMixerSingleton = nullptr;
}
