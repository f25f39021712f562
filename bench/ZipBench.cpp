// The upload's ZIP writer beside Info-ZIP's `zip -6`: both pack the same template-like folder (the
// shipped Skinpack's pictures and layouts, XML descriptions of several sizes and incompressible
// "photos": a few hundred files in sub-folders). Ours is the packing worker's walk
// (AddFilesInFolderToZip over rf::ZipWriter); zip runs on the Unix side, which Wine starts from its
// mapped path without a handle to wait on, so its run ends when the shell that ran it marks its end
// with a file. Best of a few runs each, time and size.
//
//   xvfb-run -a scripts/in-wine-session scripts/wine-exec build/bench/zip_bench.exe [runs 5]
#include "community/UploadWizardPacking.h"
#include "platform/zip/ZipWriter.h"

#include "bench/WinePaths.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using rf::bench::UnixPathOf;
using rf::bench::WindowsPathOf;

// In seconds, unlike the millisecond clocks of the other benchmarks; the 120 in PackWithZip relies
// on that.
double Now() {
    LARGE_INTEGER t, f;
    ::QueryPerformanceCounter(&t);
    ::QueryPerformanceFrequency(&f);
    return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

// True when every byte reached the file; a short write counts as failure. An existing file is
// replaced, so a second run can write over the first one's folder.
bool WriteAll(const std::wstring& path, const std::string& bytes) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
    return ok && written == bytes.size();
}

// Copies a folder with its sub-folders and adds each file copied to *files. Both paths must end in
// a backslash, since names are appended directly. A target folder that exists is no error, and
// existing files are overwritten.
void CopyTree(const std::wstring& from, const std::wstring& to, int* files) {
    ::CreateDirectoryW(to.c_str(), nullptr);
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((from + L"*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = found.cFileName;
        // Without this the "." entry would make the copy recurse into the same folder without end.
        // In a do loop, continue goes to the condition, so the search still moves on.
        if (name == L"." || name == L"..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            CopyTree(from + name + L"\\", to + name + L"\\", files);
        } else if (::CopyFileW((from + name).c_str(), (to + name).c_str(), FALSE)) {
            ++*files;
        }
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
}

// The folder: the Skinpack, 150 descriptions of 2 to 200 KB, 60 photos of 100 to 600 KB.
int MakeFolder(const std::wstring& folder) {
    int files = 0;
    // Wine's Z: drive is the root of the Unix file system, so /a/b/ becomes Z:\a\b\. The closing
    // slash matters, because CopyTree appends to the path as it is.
    std::wstring skin = L"Z:";
    for (const char* p = RF_SKINPACK_DIR; *p; ++p) skin += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    CopyTree(skin, folder + L"skin\\", &files);
    ::CreateDirectoryW((folder + L"menus").c_str(), nullptr);
    ::CreateDirectoryW((folder + L"photos").c_str(), nullptr);
    // A fixed seed, so each run of the program packs the same bytes and its figures can be
    // compared with earlier ones. It must not be zero: these shifts and xors would then give zero
    // for ever.
    uint32_t x = 2463534242u;
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    for (int i = 0; i < 150; ++i) {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<TEMPLATELIST DESCRIPTION=\"menu\">\r\n";
        // From 2000 to 201999 bytes. The loop adds whole items until the size is reached, so a
        // file runs over by less than one item.
        const size_t size = 2000 + next() % 200000;
        while (xml.size() < size)
            xml += "  <ITEM index=\"" + std::to_string(next() % 1000) + "\" x=\"" + std::to_string(next() % 1920) +
                   "\" y=\"" + std::to_string(next() % 1080) + "\" file=\"button" + std::to_string(next() % 40) +
                   ".png\" text=\"Chapter " + std::to_string(next() % 99) + "\"/>\r\n";
        if (WriteAll(folder + L"menus\\menu" + std::to_wstring(i) + L".xml", xml)) ++files;
    }
    for (int i = 0; i < 60; ++i) {
        std::string photo(100000 + next() % 500000, '\0');
        // One generator step a byte. Such bytes hardly compress, so these files show what a packer
        // spends on data it cannot shrink.
        for (char& ch : photo) ch = static_cast<char>(next());
        if (WriteAll(folder + L"photos\\photo" + std::to_wstring(i) + L".jpg", photo)) ++files;
    }
    return files;
}

// Joins the two 32-bit halves of the size. A missing file gives 0, which the caller tests before
// dividing.
ULONGLONG SizeOf(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Seconds to pack the folder with our writer, or -1 when the archive can't be created or closed.
// The old archive is deleted before the clock starts; Close is inside the time because the archive
// is not complete until then.
double PackOurs(const std::wstring& folder, const std::wstring& archive) {
    ::DeleteFileW(archive.c_str());
    const double a = Now();
    rf::ZipWriter zip;
    if (FAILED(zip.Create(archive.c_str()))) return -1;
    AddFilesInFolderToZip(&zip, folder.c_str(), folder.c_str());
    if (FAILED(zip.Close())) return -1;
    return Now() - a;
}

// The same job for zip, through the Unix shell: seconds until the mark appears, or -1 if the shell
// does not start or the mark is not there within 120 seconds.
double PackWithZip(const std::wstring& zipProgram, const std::wstring& folder, const std::wstring& archive) {
    ::DeleteFileW(archive.c_str());
    const std::string unixFolder = UnixPathOf(folder);
    const std::string unixArchive = UnixPathOf(archive);
    // From inside the folder, so its names are "./..." as ours are.
    const std::wstring done = archive + L".done";
    ::DeleteFileW(done.c_str());
    // The && chain makes the mark depend on both cd and zip succeeding, so a failed zip shows up
    // as a timeout. The old mark has to be gone by now, or the wait below would end at once.
    const std::string args = "sh -c \"cd '" + unixFolder + "' && zip -6 -r -q '" + unixArchive + "' . && : > '" +
                             unixArchive + ".done'\"";
    // Widens byte by byte, which is right for ASCII paths. The copy also gives CreateProcessW the
    // writable command line it requires.
    std::wstring command(args.begin(), args.end());
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    const double a = Now();
    if (!::CreateProcessW(zipProgram.c_str(), &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                          &si, &pi))
        return -1;
    if (pi.hThread) ::CloseHandle(pi.hThread);
    if (pi.hProcess) ::CloseHandle(pi.hProcess);
    // The shell's mark after zip has ended; the cap is generous.
    while (::GetFileAttributesW(done.c_str()) == INVALID_FILE_ATTRIBUTES) {
        // The mark is polled about once a millisecond, so the time can come out longer by roughly
        // one sleep.
        if (Now() - a > 120) return -1;
        ::Sleep(1);
    }
    return Now() - a;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 5;
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring root = std::wstring(temp) + L"rf_zip_bench\\";
    ::CreateDirectoryW(root.c_str(), nullptr);
    const std::wstring folder = root + L"Template\\";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    const int files = MakeFolder(folder);
    // This is the shell, not zip itself; the shell finds zip by name. The test below therefore
    // looks for /usr/bin/zip separately.
    const std::wstring zipProgram = WindowsPathOf("/bin/sh");
    if (zipProgram.empty() || ::GetFileAttributesW(WindowsPathOf("/usr/bin/zip").c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::printf("zip: no /usr/bin/zip (scripts/bootstrap installs it)\n");
        return 1;
    }
    // Both archives lie beside Template, not in it, so neither packer takes an archive in as
    // input.
    const std::wstring ours = root + L"ours.zip";
    const std::wstring theirs = root + L"zip.zip";
    double bestOurs = 1e9, bestZip = 1e9;
    for (int i = 0; i < runs; ++i) {
        const double o = PackOurs(folder, ours);
        const double z = PackWithZip(zipProgram, folder, theirs);
        std::printf("  run %d: ours %.3f s   zip -6 %.3f s\n", i + 1, o, z);
        // The -1 of a failed run must be kept out, or it would beat every real time. If all runs
        // fail, the starting 1e9 stays and is printed.
        if (o >= 0 && o < bestOurs) bestOurs = o;
        if (z >= 0 && z < bestZip) bestZip = z;
    }
    // The sizes are those of the last run, since each run deletes and rewrites its archive; the
    // times may come from an earlier one.
    const ULONGLONG ourSize = SizeOf(ours), zipSize = SizeOf(theirs);
    std::printf("%d files\n", files);
    std::printf("  %-8s %8.3f s %12llu bytes\n", "zip -6", bestZip, zipSize);
    // Both ratios are ours over zip's: 0.8 s against 1.0 s prints 0.80, and a size ratio of 1.005
    // is half a percent larger. The goals are printed for the reader and do not affect the exit
    // code.
    std::printf("  %-8s %8.3f s %12llu bytes   time ratio %.2f (goal <= 1.00), size ratio %.4f (goal within 1 %%)\n",
                "ours", bestOurs, ourSize, bestZip > 0 ? bestOurs / bestZip : 0.0,
                zipSize ? static_cast<double>(ourSize) / static_cast<double>(zipSize) : 0.0);
    return 0;
}
