// The command objects with which CUploadProgressProxyWindow moves an upload thread's notifications
// onto the UI thread: the proxy makes one per call on the thread that calls, posts it, and the UI
// thread runs Execute on the real sink and deletes it. Each command holds its own copy of every
// text, so nothing of the calling thread's stack is read later.
#pragma once

#include "community/UploadProgress.h"

#include <afx.h>

class Command {
public:
    virtual ~Command() = default;
    virtual void Execute() = 0;
};

// A command for one operation of the real sink (not owned).
class UploadProgressCommand : public Command {
public:
    explicit UploadProgressCommand(BackgroundUploadProgress* target) : m_target(target) {}

protected:
    BackgroundUploadProgress* m_target;
};

// An operation without arguments, called virtually through the member pointer.
class VoidCommand : public UploadProgressCommand {
public:
    using Operation = void (UploadProgress::*)();
    VoidCommand(BackgroundUploadProgress* target, Operation operation)
        : UploadProgressCommand(target), m_operation(operation) {}
    void Execute() override { (m_target->*m_operation)(); }

private:
    Operation m_operation;
};

class StringCommand : public UploadProgressCommand {
public:
    using Operation = void (UploadProgress::*)(LPCWSTR);
    StringCommand(BackgroundUploadProgress* target, Operation operation, LPCWSTR text)
        : UploadProgressCommand(target), m_operation(operation), m_text(text ? text : L"") {}
    void Execute() override { (m_target->*m_operation)(m_text); }

private:
    Operation m_operation;
    CString m_text;
};

class DwordCommand : public UploadProgressCommand {
public:
    using Operation = void (UploadProgress::*)(DWORD);
    DwordCommand(BackgroundUploadProgress* target, Operation operation, DWORD value)
        : UploadProgressCommand(target), m_operation(operation), m_value(value) {}
    void Execute() override { (m_target->*m_operation)(m_value); }

private:
    Operation m_operation;
    DWORD m_value;
};

class OnFileProgressCommand : public UploadProgressCommand {
public:
    OnFileProgressCommand(BackgroundUploadProgress* target, LPCWSTR path, DWORD fileSent, DWORD fileSize,
                          DWORD fileTimeLeft, DWORD totalSent, DWORD totalSize, DWORD totalTimeLeft, DWORD rate)
        : UploadProgressCommand(target),
          m_path(path ? path : L""),
          m_figures{fileSent, fileSize, fileTimeLeft, totalSent, totalSize, totalTimeLeft, rate} {}
    void Execute() override {
        m_target->OnFileProgress(m_path, m_figures[0], m_figures[1], m_figures[2], m_figures[3], m_figures[4],
                                 m_figures[5], m_figures[6]);
    }

private:
    CString m_path;
    DWORD m_figures[7];
};

class OnFileCompleteCommand : public UploadProgressCommand {
public:
    OnFileCompleteCommand(BackgroundUploadProgress* target, LPCWSTR path, HRESULT result)
        : UploadProgressCommand(target), m_path(path ? path : L""), m_result(result) {}
    void Execute() override { m_target->OnFileComplete(m_path, m_result); }

private:
    CString m_path;
    HRESULT m_result;
};

class OnBackgroundUploadCompleteCommand : public UploadProgressCommand {
public:
    OnBackgroundUploadCompleteCommand(BackgroundUploadProgress* target, long result)
        : UploadProgressCommand(target), m_result(result) {}
    void Execute() override { m_target->OnBackgroundUploadComplete(m_result); }

private:
    long m_result;
};
