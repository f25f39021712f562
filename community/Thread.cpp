#include "community/Thread.h"

#include <process.h>

Thread::~Thread() = default;

bool Thread::Start() {
    if (m_thread) return false;
    unsigned id = 0;
    // Suspended first, so that the handle and the id are stored before Run can look at them.
    const uintptr_t handle = ::_beginthreadex(nullptr, 0, &Thread::Entry, this, CREATE_SUSPENDED, &id);
    if (!handle) return false;
    m_thread.reset(reinterpret_cast<HANDLE>(handle));
    m_threadId = id;
    ::ResumeThread(m_thread.get());
    return true;
}

DWORD Thread::Wait() {
    if (!m_thread) return 0xFFFFFFFF;
    ::WaitForSingleObject(m_thread.get(), INFINITE);
    DWORD code = 0xFFFFFFFF;
    ::GetExitCodeThread(m_thread.get(), &code);
    return code;
}

void Thread::Join() {
    if (m_thread) ::WaitForSingleObject(m_thread.get(), INFINITE);
}

unsigned __stdcall Thread::Entry(void* self) {
    return static_cast<Thread*>(self)->Run();
}
