#include "audio/QVAuMixerAPI.h"

// Out of line, so that the exported constructors, destructors and the virtual table are emitted
// here (the destructor is the class's key function).
CQVAuMixerAPI::CQVAuMixerAPI() = default;

// No data: a copy copies nothing.
CQVAuMixerAPI::CQVAuMixerAPI(const CQVAuMixerAPI&) {}

CQVAuMixerAPI& CQVAuMixerAPI::operator=(const CQVAuMixerAPI&) { return *this; }

CQVAuMixerAPI::~CQVAuMixerAPI() = default;
