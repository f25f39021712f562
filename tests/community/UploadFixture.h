// What the upload tests share: the service stand-in behind WinINet's preconfigured proxy (one per
// program, its upload routes one per test), a sink that records every call, a clock that moves only when told, and a catch of
// this process's trace lines.
#pragma once

#include "community/MultipartPoster.h"
#include "community/UploadProgress.h"
#include "community/UploadRequest.h"

#include "tests/support/HttpTestServer.h"
#include "tests/support/Scratch.h"
#include "tests/support/ServiceStandIn.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace upload_test {

// The service's name: unresolvable, so only the proxy can reach it.
constexpr wchar_t kHost[] = L"upload.test";

std::string Hex(HRESULT hr);
std::string Narrow(const std::wstring& text);

struct Progress {
    std::wstring path;
    DWORD fileSent, fileSize, fileTimeLeft, totalSent, totalSize, totalTimeLeft, rate;
};

// Records every call in order. IsCancelled answers true from its cancelAt-th question on (0:
// never); onAsk runs at every question, on the posting thread.
class RecordingSink : public BackgroundUploadProgress {
public:
    void OnResolvingName(LPCWSTR text) override { Add("resolving " + Narrow(text)); }
    void OnNameResolved(LPCWSTR text) override { Add("resolved " + Narrow(text)); }
    void OnConnectingToServer(LPCWSTR text) override { Add("connecting " + Narrow(text)); }
    void OnConnectedToServer(LPCWSTR text) override { Add("connected " + Narrow(text)); }
    void OnSendingRequest() override { Add("sending"); }
    void OnRequestSent(DWORD bytes) override { Add("sent " + std::to_string(bytes)); }
    void OnReceivingResponse() override { Add("receiving"); }
    void OnResponseReceived(DWORD bytes) override { Add("received " + std::to_string(bytes)); }
    void OnClosingConnection() override { Add("closing"); }
    void OnConnectionClosed() override { Add("closed"); }
    void OnFileBegin(LPCWSTR path) override { Add("begin " + Narrow(path)); }
    void OnFileProgress(LPCWSTR path, DWORD fileSent, DWORD fileSize, DWORD fileTimeLeft, DWORD totalSent,
                        DWORD totalSize, DWORD totalTimeLeft, DWORD rate) override;
    void OnFileComplete(LPCWSTR path, HRESULT result) override { Add("complete " + Narrow(path) + " " + Hex(result)); }
    bool IsCancelled() override;
    void OnBackgroundUploadComplete(long result) override { Add("finished " + Hex(result)); }

    std::vector<std::string> Events() const;
    // The events that start with prefix, in order.
    std::vector<std::string> EventsStarting(const std::string& prefix) const;
    std::vector<Progress> ProgressOf(const std::wstring& path) const;
    int asks = 0;
    int cancelAt = 0;
    std::function<void()> onAsk;

private:
    void Add(const std::string& event);
    mutable std::mutex m_lock;
    std::vector<std::string> m_events;
    std::vector<Progress> m_progress;
};

// A clock for UploadClock: time passes only in sleep and in the writes the test scripts. Arm
// before a chunk (from the sink's question): the second tick asked after it, the one that ends
// the write, is writeMs later. step moves every tick by that much as well.
class ScriptedClock {
public:
    ScriptedClock();
    ~ScriptedClock();
    void ArmWrite(DWORD writeMs);
    static DWORD s_now;
    static DWORD s_step;

private:
    static DWORD Tick();
    static void Sleep(DWORD ms);
    static bool s_armed;
    static int s_calls;
    static DWORD s_writeMs;
    UploadClock m_clock;
};

// Every line this process hands to OutputDebugString while the object lives, the way a debugger
// sees them (as the exception OutputDebugString raises first). onLine, when set, sees each line
// as it comes, on the thread that traced it: a look at the program in the middle of a step.
class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    std::vector<std::wstring> Lines() const;
    std::function<void(const std::wstring& line)> onLine;

private:
    static LONG CALLBACK Catch(EXCEPTION_POINTERS* info);
    static void Seen(const std::wstring& line);
    PVOID m_handler;
};

// The stand-in and the proxy setting for a whole program; each test posts to a path of its own.
class UploadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    const rf::test::HttpTestServer& Server() const { return s_standIn->Server(); }
    static rf::test::ServiceStandIn& StandIn() { return *s_standIn; }
    // The test's own upload path on the stand-in, answered with status and reply.
    std::wstring Route(int status = 200, const std::string& reply = "done", size_t keep = 1 << 20);
    UploadRequest Request(const std::wstring& path) const;
    // Upload index of path as the stand-in logged it (waits for it to end).
    rf::test::HttpTestServer::Upload Logged(const std::wstring& path, size_t index = 0);
    // The boundary from the logged head's Content-Type.
    static std::string BoundaryOf(const rf::test::HttpTestServer::Upload& upload);

    rf::test::ScratchFolder m_scratch;

private:
    static rf::test::ServiceStandIn* s_standIn;
};

// The three WinINet handle values a fresh session, connection and request get now. Wine hands
// out the lowest free value: equal probes before and after a post mean it left none open.
std::vector<HINTERNET> ProbeHandleSlots();

bool WriteFileText(const std::wstring& path, const std::string& bytes);

}  // namespace upload_test
