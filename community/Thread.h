// A minimal thread object: Start runs Run on a thread of its own, Wait returns its exit code.
// The user deletes the object after Wait; a derived class whose Run uses its members waits for
// the thread in its own destructor (Join), so the object never vanishes under its thread.
#pragma once

#include "platform/base/Unique.h"

#include <windows.h>

class Thread {
public:
    Thread() = default;
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Creates the thread suspended, stores its handle and id, then resumes it. False when no
    // thread could be made, or when this object was started before.
    bool Start();
    // Waits without a time limit; the thread's exit code (0xFFFFFFFF when never started).
    DWORD Wait();
    DWORD GetThreadId() const { return m_threadId; }

protected:
    virtual DWORD Run() = 0;
    // For derived destructors: waits when the thread was started and has not been waited for.
    void Join();

private:
    static unsigned __stdcall Entry(void* self);

    rf::UniqueHandle m_thread;
    DWORD m_threadId = 0;
};
