// CQVAuMixer: the process-wide audio mixer over the system's mixer libraries. The singleton is
// made on first use and deleted with the module's COM object.
#pragma once

class CQVAuMixer {
public:
    virtual ~CQVAuMixer() = default;
};

// Null while no mixer exists.
extern CQVAuMixer* g_pMixerSingleton;

// Deletes the mixer through its virtual destructor when one exists; a later first use makes a
// new one.
void DestroyMixerSingleton();
