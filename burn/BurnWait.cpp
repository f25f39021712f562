/*
 * Sends each wait through a replaceable function pointer, which starts out as the real ::Sleep.
 */
#include "burn/BurnWait.h"

namespace {

void RealSleep(DWORD milliseconds) { ::Sleep(milliseconds); }

const BurnWaitCalls kReal = {&RealSleep};

}  // namespace

BurnWaitCalls g_burnWaitCalls = kReal;

const BurnWaitCalls& RealBurnWaitCalls() { return kReal; }

void BurnSleep(DWORD milliseconds) { g_burnWaitCalls.sleep(milliseconds); }
