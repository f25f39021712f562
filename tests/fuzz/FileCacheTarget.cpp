// The file cache "FileCache.txt", which every user of the machine and the sibling product may
// write: looked up and added to (with its compaction).
#include "tests/fuzz/Fuzz.h"

#include "core/FileCache.h"

#include <shlobj.h>

#include <string>

namespace rf::fuzz {
namespace {

std::wstring CachePath() {
    wchar_t appData[MAX_PATH] = L"";
    ::SHGetSpecialFolderPathW(nullptr, appData, CSIDL_COMMON_APPDATA, TRUE);
    return std::wstring(appData) + L"\\Veltrane\\Discwright\\5.0\\FileCache.txt";
}

std::wstring Files(const Session& session) { return session.scratch + L"Cache\\"; }

// The files the seeds record: a clip and what was made from it, in two folders.
const wchar_t* const kFiles[] = {L"Clip.MPG", L"clip.vob", L"Other\\CLIP.mpg", L"other.vob", L"Intro.avi"};

void SetUp(const Session& session) {
    ::CreateDirectoryW(Files(session).c_str(), nullptr);
    ::CreateDirectoryW((Files(session) + L"Other").c_str(), nullptr);
    int n = 1;
    for (const wchar_t* name : kFiles) {
        const std::string body(static_cast<size_t>(n++) * 100, 'v');
        WriteFileBytes(Files(session) + name, body.data(), body.size());
    }
    ::DeleteFileW(CachePath().c_str());
    // The cache's folder, which the cache makes on first use: without it a replay's one input
    // would never be written.
    const std::wstring cache = CachePath();
    ::SHCreateDirectoryExW(nullptr, cache.substr(0, cache.find_last_of(L'\\')).c_str(), nullptr);
}

void TearDown(const Session& session) {
    ::DeleteFileW(CachePath().c_str());
    ::DeleteFileW((CachePath() + L"_").c_str());
    RemoveTree(Files(session));
}

// What the cache writes itself after a few additions, and the shapes a hostile file takes.
std::vector<Bytes> Seeds(const Session& session) {
    const std::wstring f = Files(session);
    std::vector<Bytes> seeds;
    CFileCache::AddCachedFile((f + kFiles[0]).c_str(), (f + kFiles[1]).c_str());
    seeds.push_back(ReadFileBytes(CachePath()));
    CFileCache::AddCachedFile((f + kFiles[2]).c_str(), (f + kFiles[3]).c_str());
    CFileCache::AddCachedFile((f + kFiles[4]).c_str(), (f + kFiles[1]).c_str());
    seeds.push_back(ReadFileBytes(CachePath()));
    ::DeleteFileW(CachePath().c_str());
    seeds.push_back(ToBytes("[FileNameList]\r\nTotal=100000\r\n"));
    seeds.push_back(ToBytes("[FileNameList]\r\nTotal=3\r\n0=a.mpg\r\n0x=100000\r\n1=b.mpg\r\n1x=100000\r\n2=c.mpg\r\n"
                            "2x=100000\r\n[FileInformation]\r\n0_0SrcFileName=a.mpg\r\n"));
    return seeds;
}

// A lookup and an addition, whose compaction reads, prunes and writes the whole file. Under
// Wine every profile call reads the file anew, so one operation on a 1 MiB file costs tens of
// milliseconds; more operations per input would only repeat that.
void Run(const Session& session, const Bytes& input) {
    const std::wstring f = Files(session);
    WriteFileBytes(CachePath(), input);
    ::DeleteFileW((CachePath() + L"_").c_str());
    CFileCache::GetCachedFile((f + kFiles[2]).c_str());
    CFileCache::AddCachedFile((f + kFiles[0]).c_str(), (f + kFiles[1]).c_str());
}

const Registration kTarget({"filecache", "the file cache FileCache.txt (CFileCache: lookup, add and its compaction)",
                            1024 * 1024, 200, SetUp, Seeds, Run, TearDown});

}  // namespace
}  // namespace rf::fuzz
