// MultipartPoster beside curl: both post the same file as multipart/form-data to the same
// service stand-in (tests/support/http_test_server.py) through the same proxy, to one ".test"
// host on port 80. The stand-in times each body from its head to its last byte; the figures are
// those times, best of a few runs each. The file is large enough for the poster's chunk to reach
// 16 MiB and stay there for most of the body, so the figure is that of the steady chunk and its
// pause after every write.
//
//   xvfb-run -a scripts/in-wine-session scripts/wine-exec build/bench/upload_bench.exe
//       [MiB 256] [runs 3] [link MB/s 8, 0 for none] [link MiB 48]
//
// A second comparison reads the bodies no faster than a link (the stand-in's read rate), where
// the chunk settles at the size the link takes in half a second to a second and a quarter.
#include "community/MultipartPoster.h"
#include "community/UploadRequest.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ServiceStandIn.h"

#include "bench/WinePaths.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using rf::bench::UnixPathOf;
using rf::bench::WindowsPathOf;

bool WritePattern(const std::wstring& path, DWORD size) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::vector<BYTE> block(1 << 20);
    UINT x = 2463534242u;
    bool ok = true;
    for (DWORD left = size; left > 0 && ok;) {
        for (BYTE& v : block) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            v = static_cast<BYTE>(x);
        }
        const DWORD n = left < block.size() ? left : static_cast<DWORD>(block.size());
        DWORD written = 0;
        ok = ::WriteFile(file, block.data(), n, &written, nullptr) && written == n;
        left -= n;
    }
    ::CloseHandle(file);
    return ok;
}

double Seconds(LARGE_INTEGER a, LARGE_INTEGER b) {
    LARGE_INTEGER freq;
    ::QueryPerformanceFrequency(&freq);
    return double(b.QuadPart - a.QuadPart) / double(freq.QuadPart);
}

double Mbps(unsigned long long bytes, double seconds) { return seconds > 0 ? bytes / 1048576.0 / seconds : 0; }

struct Run {
    bool ok = false;
    unsigned long long bytes = 0;
    double serverSeconds = 0;
    double clientSeconds = 0;
};

Run PostWithPoster(const rf::test::HttpTestServer& server, const std::wstring& route, size_t index,
                   const std::wstring& file) {
    UploadRequest request;
    request.m_host = L"upload.test";
    request.m_path = route.c_str();
    request.AddField("token", "TK");
    request.AddFile(L"file", file.c_str(), L"application/octet-stream");
    UploadResponse response;
    MultipartPoster poster(nullptr);
    LARGE_INTEGER a, b;
    ::QueryPerformanceCounter(&a);
    const HRESULT hr = poster.Post(&request, &response);
    ::QueryPerformanceCounter(&b);
    Run run;
    rf::test::HttpTestServer::Upload upload;
    if (FAILED(hr) || !server.GetUpload(route, index, 10000, &upload) || upload.endedShort) {
        std::printf("poster: post failed 0x%08lX\n", static_cast<unsigned long>(hr));
        return run;
    }
    run.ok = true;
    run.bytes = upload.received;
    run.serverSeconds = upload.seconds;
    run.clientSeconds = Seconds(a, b);
    return run;
}

// curl is a program of the Unix side: Wine starts it from its mapped path and gives no handle
// to wait on, so the run ends when the stand-in has logged its upload.
Run PostWithCurl(const rf::test::HttpTestServer& server, const std::wstring& route, size_t index, const std::wstring& file) {
    Run run;
    const std::wstring curl = WindowsPathOf("/usr/bin/curl");
    const std::string unixFile = UnixPathOf(file);
    if (curl.empty() || unixFile.empty()) {
        std::printf("curl: no /usr/bin/curl (scripts/bootstrap installs it)\n");
        return run;
    }
    const std::string target = "http://upload.test" + std::string(route.begin(), route.end());
    const std::string args = "curl -s -o /dev/null -x http://127.0.0.1:" + std::to_string(server.Port()) +
                             " -H \"Expect:\" -F token=TK -F \"file=@" + unixFile +
                             ";type=application/octet-stream\" " + target;
    std::wstring command(args.begin(), args.end());
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    LARGE_INTEGER a, b;
    ::QueryPerformanceCounter(&a);
    if (!::CreateProcessW(curl.c_str(), &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si,
                          &pi)) {
        std::printf("curl: did not start, error %lu\n", ::GetLastError());
        return run;
    }
    if (pi.hThread) ::CloseHandle(pi.hThread);
    if (pi.hProcess) ::CloseHandle(pi.hProcess);
    rf::test::HttpTestServer::Upload upload;
    if (!server.GetUpload(route, index, 120000, &upload) || upload.endedShort) {
        std::printf("curl: no complete upload logged\n");
        return run;
    }
    ::QueryPerformanceCounter(&b);
    run.ok = true;
    run.bytes = upload.received;
    run.serverSeconds = upload.seconds;
    run.clientSeconds = Seconds(a, b);
    return run;
}

// One comparison: runs posts of each client, best of each, their ratio and the poster's pauses.
bool Compare(const rf::test::HttpTestServer& server, const char* title, DWORD mib, int runs, unsigned long readRate) {
    static int scenario = 0;
    ++scenario;
    const std::wstring posterRoute = L"/bench/upload/" + std::to_wstring(scenario) + L"/poster";
    const std::wstring curlRoute = L"/bench/upload/" + std::to_wstring(scenario) + L"/curl";
    if (!server.SetUploadRoute(posterRoute, 200, "done", "text/plain", 0, readRate) ||
        !server.SetUploadRoute(curlRoute, 200, "done", "text/plain", 0, readRate)) {
        std::printf("no upload routes\n");
        return false;
    }
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring file = std::wstring(temp) + L"rf-upload-bench-" + std::to_wstring(::GetCurrentProcessId()) +
                              L".qsm";
    if (!WritePattern(file, mib << 20)) {
        std::printf("the %lu MiB file could not be written\n", static_cast<unsigned long>(mib));
        return false;
    }
    std::printf("%s: a %lu MiB file, best of %d runs\n", title, static_cast<unsigned long>(mib), runs);
    Run bestPoster, bestCurl;
    for (int i = 0; i < runs; ++i) {
        const Run p = PostWithPoster(server, posterRoute, static_cast<size_t>(i), file);
        const Run c = PostWithCurl(server, curlRoute, static_cast<size_t>(i), file);
        std::printf("  run %d: poster %8.1f MB/s (%.2f s, client %.2f s)   curl %8.1f MB/s (%.2f s)\n", i + 1,
                    Mbps(p.bytes, p.serverSeconds), p.serverSeconds, p.clientSeconds, Mbps(c.bytes, c.serverSeconds),
                    c.serverSeconds);
        if (p.ok && (!bestPoster.ok || p.serverSeconds < bestPoster.serverSeconds)) bestPoster = p;
        if (c.ok && (!bestCurl.ok || c.serverSeconds < bestCurl.serverSeconds)) bestCurl = c;
    }
    ::DeleteFileW(file.c_str());
    if (!bestPoster.ok || !bestCurl.ok) return false;

    const double posterMbps = Mbps(bestPoster.bytes, bestPoster.serverSeconds);
    const double curlMbps = Mbps(bestCurl.bytes, bestCurl.serverSeconds);
    std::printf("  %-8s %9.1f MB/s (body %llu bytes)\n", "curl", curlMbps, bestCurl.bytes);
    std::printf("  %-8s %9.1f MB/s (body %llu bytes)   ratio to curl %.2f (goal 0.80)\n", "poster", posterMbps,
                bestPoster.bytes, curlMbps > 0 ? posterMbps / curlMbps : 0.0);
    if (!readRate) {
        // The writes the poster makes when every write is fast: the chunk doubles up to 16 MiB.
        unsigned long long writes = 0;
        for (unsigned long long sent = 0, chunk = MultipartPoster::kFirstChunk, size = (unsigned long long)mib << 20;
             sent < size; ++writes) {
            sent += chunk < size - sent ? chunk : size - sent;
            if (chunk < MultipartPoster::kMaxChunk) chunk *= 2;
        }
        const double paused = writes * MultipartPoster::kPauseMs / 1000.0;
        std::printf("  poster's pauses: %llu writes x %lu ms = %.2f s of its %.2f s; without them %.1f MB/s\n",
                    writes, static_cast<unsigned long>(MultipartPoster::kPauseMs), paused, bestPoster.serverSeconds,
                    Mbps(bestPoster.bytes, bestPoster.serverSeconds - paused));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const DWORD mib = argc > 1 ? static_cast<DWORD>(atoi(argv[1])) : 256;
    const int runs = argc > 2 ? atoi(argv[2]) : 3;
    const unsigned long linkMBps = argc > 3 ? strtoul(argv[3], nullptr, 10) : 8;
    const DWORD linkMib = argc > 4 ? static_cast<DWORD>(atoi(argv[4])) : 48;
    rf::test::ServiceStandIn standIn;
    if (!standIn.Started()) {
        std::printf("the stand-in did not start: %s\n", standIn.Error().c_str());
        return 1;
    }
    const rf::test::HttpTestServer& server = standIn.Server();
    bool ok = Compare(server, "loopback, no limit", mib, runs, 0);
    if (linkMBps) {
        char title[64];
        snprintf(title, sizeof(title), "a link of %lu MB/s", linkMBps);
        ok = Compare(server, title, linkMib, runs, linkMBps << 20) && ok;
    }
    return ok ? 0 : 1;
}
