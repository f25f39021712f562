#include "audio/QVAuMixer.h"

#include <memory>

CQVAuMixer* g_pMixerSingleton = nullptr;

void DestroyMixerSingleton() {
    // Made on first use with new; deleted through its virtual destructor.
    std::unique_ptr<CQVAuMixer> mixer(g_pMixerSingleton);
    g_pMixerSingleton = nullptr;
}
