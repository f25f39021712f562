// The skin-folder functions look beside the running program, so the test runs a copy of this
// program in a scratch tree it controls (<scratch>\top\bin\skinbase_tests.exe) and the copy
// walks through the cases, changing the tree between calls. The caches live in that process.
#include "skin/SkinFolder.h"

#include "core/InterOpFile.h"
#include "platform/base/Unique.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <shlwapi.h>

#include <memory>
#include <string>

namespace {

using rf::test::ScratchFolder;
using rf::test::WriteUtf16;

// Tells the two roles of this program apart: RunCopy sets it for the copy, and each test asks
// IsChild whether to walk the cases or to start the copy.
const wchar_t kChildVariable[] = L"RF_SKINFOLDER_CHILD";
// Fills the buffer before each call, so that a failing function that still writes to it is
// noticed.
const wchar_t kSentinel[] = L"<untouched>";

std::wstring ProgramPath() {
    wchar_t path[MAX_PATH];
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

std::wstring FolderOf(std::wstring path, int levels) {
    for (int i = 0; i <= levels; ++i) {
        const size_t slash = path.find_last_of(L'\\');
        path.resize(slash == std::wstring::npos ? 0 : slash);
    }
    return path + L"\\";
}

// With no buffer the call returns the size needed, terminator included, so a set variable gives
// more than 0 and a missing one gives 0.
bool IsChild() { return ::GetEnvironmentVariableW(kChildVariable, nullptr, 0) > 0; }

// Both functions with a sentinel buffer; "E_FAIL:<buffer>" on failure.
std::wstring Layout() {
    wchar_t out[MAX_PATH];
    wcscpy(out, kSentinel);
    const HRESULT hr = GetLayoutFolder(out);
    // Only S_OK counts as success; another success code would be reported as a failure too. The
    // buffer follows the prefix, so one comparison checks both the result and the untouched text.
    return hr == S_OK ? std::wstring(out) : L"E_FAIL:" + std::wstring(out);
}
std::wstring Skin() {
    wchar_t out[MAX_PATH];
    wcscpy(out, kSentinel);
    const HRESULT hr = GetSkinFolder(out);
    return hr == S_OK ? std::wstring(out) : L"E_FAIL:" + std::wstring(out);
}
std::wstring Header() {
    wchar_t out[MAX_PATH];
    wcscpy(out, kSentinel);
    const HRESULT hr = GetResourceHeaderPath(out);
    return hr == S_OK ? std::wstring(out) : L"E_FAIL:" + std::wstring(out);
}

// Puts a reader in the global pointer for the length of a scope. The destructor sets the pointer
// to null and does not restore an earlier one, so two of these must not overlap.
class InterOpReader {
public:
    explicit InterOpReader(const std::wstring& path) : m_reader(path.c_str()) { g_pInterOpFile = &m_reader; }
    ~InterOpReader() { g_pInterOpFile = nullptr; }

private:
    CInterOpFile m_reader;
};

// The cases, in the copy of the program. Its folder is <top>\bin\.
void WalkTheFallbacks() {
    // The blocks below form one sequence: each starts from the folders and cached paths the
    // previous one left behind, so none can be moved or run alone.
    const std::wstring bin = FolderOf(ProgramPath(), 0);
    const std::wstring top = FolderOf(ProgramPath(), 1);
    const std::wstring beside = bin + L"Skinpack\\";
    const std::wstring above = top + L"Skinpack\\";
    const std::wstring failed = std::wstring(L"E_FAIL:") + kSentinel;
    // The walk has to start with neither folder present, or the first block could not see a
    // failure.
    ASSERT_FALSE(::PathFileExistsW(beside.c_str()));
    ASSERT_FALSE(::PathFileExistsW(above.c_str()));

    {
        SCOPED_TRACE("no InterOp reader and no Skinpack: E_FAIL, the buffer untouched");
        EXPECT_EQ(failed, Layout());
        EXPECT_EQ(failed, Skin());
        EXPECT_EQ(failed, Header());
    }
    {
        SCOPED_TRACE("only one level above the program");
        ASSERT_TRUE(::CreateDirectoryW(above.c_str(), nullptr));
        EXPECT_EQ(above, Layout());
        EXPECT_EQ(above, Skin());
    }
    {
        SCOPED_TRACE("a folder beside the program appears: the cached one still exists and wins");
        ASSERT_TRUE(::CreateDirectoryW(beside.c_str(), nullptr));
        EXPECT_EQ(above, Layout());
        EXPECT_EQ(above, Skin());
    }
    {
        SCOPED_TRACE("the cached folder goes: beside the program comes before one level above");
        // RemoveDirectoryW only removes an empty folder, which this one still is. With it gone the
        // cached path is stale, and the next call has to search again.
        ASSERT_TRUE(::RemoveDirectoryW(above.c_str()));
        EXPECT_EQ(beside, Layout());
        EXPECT_EQ(beside, Skin());
    }

    ScratchFolder scratch;
    const std::wstring named = scratch.Path() + L"Named Skin";  // no trailing backslash
    ASSERT_TRUE(::CreateDirectoryW(named.c_str(), nullptr));
    const std::wstring interOp = scratch / L"interop.ini";
    {
        SCOPED_TRACE("an InterOp value naming a folder: taken as it stands once the cache is stale");
        // This text starts with a byte order mark and a section line; the later files leave both
        // out.
        ASSERT_TRUE(WriteUtf16(interOp, L"\xFEFF[InterOp]\nSkinFolder=" + named + L"\n"));
        InterOpReader reader(interOp);
        EXPECT_EQ(beside, Layout()) << "the cache comes first";
        // Makes the layout cache stale, so that the next call gets past it and reads the InterOp
        // value.
        ASSERT_TRUE(::RemoveDirectoryW(beside.c_str()));
        EXPECT_EQ(named, Layout());
        // Each function keeps a cache of its own: the skin folder's still names the folder
        // beside the program, which exists again.
        ASSERT_TRUE(::CreateDirectoryW(beside.c_str(), nullptr));
        EXPECT_EQ(named, Layout());
        // Skin() was not called while the folder beside the program was missing, so its cache
        // never had a reason to move to the named folder.
        EXPECT_EQ(beside, Skin());
    }
    // The layout cache holds this folder, so removing it forces the next block to search again,
    // now with a value that leads nowhere.
    ASSERT_TRUE(::RemoveDirectoryW(named.c_str()));
    {
        SCOPED_TRACE("an InterOp value naming no existing folder falls back");
        ASSERT_TRUE(WriteUtf16(interOp, L"SkinFolder=" + named + L"\n"));
        InterOpReader reader(interOp);
        EXPECT_EQ(beside, Layout());
    }
    // Swaps the two folders, which makes the layout cache stale again and leaves only the upper
    // one to fall back to.
    ASSERT_TRUE(::RemoveDirectoryW(beside.c_str()));
    ASSERT_TRUE(::CreateDirectoryW(above.c_str(), nullptr));
    {
        SCOPED_TRACE("an InterOp file without the value falls back");
        ASSERT_TRUE(WriteUtf16(interOp, L"Caller=FWT9\n"));
        InterOpReader reader(interOp);
        EXPECT_EQ(above, Layout());
    }
    // Neither folder exists from here on, so the next block has no fallback that could hide how
    // the long value is treated.
    ASSERT_TRUE(::RemoveDirectoryW(above.c_str()));
    {
        SCOPED_TRACE("a value too long for the buffer is refused, never cut to another folder");
        // The first 259 characters name a folder that exists; the value goes on past them.
        // Folders this deep need the long-path form to be made.
        std::wstring deep = scratch.Path();
        // Each turn adds 11 characters, so a start below 240 ends between 240 and 250. That leaves
        // 9 to 19 characters for the last folder name, which brings the path to exactly 259.
        while (deep.size() < 240) {
            deep += L"d123456789\\";
            ASSERT_TRUE(::CreateDirectoryW((L"\\\\?\\" + deep).c_str(), nullptr));
        }
        std::wstring value = deep + std::wstring(MAX_PATH - 1 - deep.size(), L'x');
        ASSERT_TRUE(::CreateDirectoryW((L"\\\\?\\" + value).c_str(), nullptr));
        // Proves that the path of 259 characters is found without the long-path prefix. A value
        // cut to fit the buffer would therefore name a real folder, and the check below could
        // tell.
        ASSERT_TRUE(::PathFileExistsW(value.c_str()));
        // The value now has 260 characters and needs 261 with its terminator, one more than
        // MAX_PATH holds.
        value += L"y";
        ASSERT_TRUE(WriteUtf16(interOp, L"SkinFolder=" + value + L"\n"));
        InterOpReader reader(interOp);
        EXPECT_EQ(failed, Layout());
    }
    {
        SCOPED_TRACE("Resource.h: beside, then above the program; the InterOp value is not read");
        ASSERT_TRUE(::CreateDirectoryW(above.c_str(), nullptr));
        ASSERT_TRUE(WriteUtf16(above + L"Resource.h", L"// ids"));
        ASSERT_TRUE(::CreateDirectoryW(beside.c_str(), nullptr));
        EXPECT_EQ(above + L"Resource.h", Header()) << "only the header file counts, not its folder";
        ASSERT_TRUE(WriteUtf16(beside + L"Resource.h", L"// ids"));
        EXPECT_EQ(above + L"Resource.h", Header()) << "cached";
        // Once the cached file is deleted the search starts over, and the header beside the
        // program is now found first.
        ASSERT_TRUE(::DeleteFileW((above + L"Resource.h").c_str()));
        EXPECT_EQ(beside + L"Resource.h", Header());
    }
}

// The new-style caches and "Resource.h" as the InterOp value places it, in the copy of the
// program.
std::wstring NewHeader() {
    wchar_t out[MAX_PATH];
    wcscpy(out, kSentinel);
    const HRESULT hr = GetNewResourceHeaderPath(out);
    return hr == S_OK ? std::wstring(out) : L"E_FAIL:" + std::wstring(out);
}
std::wstring NewLayout() {
    wchar_t out[MAX_PATH];
    wcscpy(out, kSentinel);
    const HRESULT hr = GetNewLayoutFolder(out);
    return hr == S_OK ? std::wstring(out) : L"E_FAIL:" + std::wstring(out);
}
std::wstring NewSkin() {
    wchar_t out[MAX_PATH];
    wcscpy(out, kSentinel);
    const HRESULT hr = GetNewSkinFolder(out);
    return hr == S_OK ? std::wstring(out) : L"E_FAIL:" + std::wstring(out);
}

// Runs in a copy of its own, so the new-style caches start empty. As in the other walk, the blocks
// depend on the order they stand in.
void WalkTheNewStyleFallbacks() {
    const std::wstring beside = FolderOf(ProgramPath(), 0) + L"Skinpack\\";
    const std::wstring above = FolderOf(ProgramPath(), 1) + L"Skinpack\\";
    const std::wstring failed = std::wstring(L"E_FAIL:") + kSentinel;
    ScratchFolder scratch;
    const std::wstring skin = scratch.Path() + L"s\\";
    ASSERT_TRUE(::CreateDirectoryW(skin.c_str(), nullptr));
    ASSERT_TRUE(WriteUtf16(skin + L"Resource.h", L"// ids"));
    const std::wstring interOp = scratch / L"interop.ini";
    {
        SCOPED_TRACE("nothing anywhere: E_FAIL, the buffer untouched");
        EXPECT_EQ(failed, NewHeader());
        EXPECT_EQ(failed, NewLayout());
        EXPECT_EQ(failed, NewSkin());
    }
    {
        SCOPED_TRACE("a value ending in a backslash: the header inside the folder");
        ASSERT_TRUE(WriteUtf16(interOp, L"SkinFolder=" + skin + L"\n"));
        InterOpReader reader(interOp);
        EXPECT_EQ(skin + L"Resource.h", NewHeader());
        EXPECT_EQ(skin, NewSkin());
        EXPECT_EQ(skin, NewLayout());
    }
    {
        SCOPED_TRACE("without the backslash: the header beside the folder, once the cache is cleared");
        const std::wstring value = skin.substr(0, skin.size() - 1);
        ASSERT_TRUE(WriteUtf16(interOp, L"SkinFolder=" + value + L"\n"));
        InterOpReader reader(interOp);
        EXPECT_EQ(skin + L"Resource.h", NewHeader()) << "the cached file still exists";
        // Passing null empties the cache. Without this the header found earlier would go on being
        // returned, because its file is still there.
        SetNewResourceHeaderPath(nullptr);
        EXPECT_EQ(failed, NewHeader()) << "no Resource.h beside the folder";
        SetNewResourceHeaderPath(nullptr);
        ASSERT_TRUE(WriteUtf16(scratch / L"Resource.h", L"// ids"));
        EXPECT_EQ(scratch / L"Resource.h", NewHeader());
    }
    SetNewResourceHeaderPath(nullptr);
    {
        SCOPED_TRACE("the InterOp place has none: beside the program, then one level above");
        // This folder is never created, so the value leads to no header and the search has to go
        // on to the places near the program.
        ASSERT_TRUE(WriteUtf16(interOp, L"SkinFolder=" + scratch.Path() + L"elsewhere\\\n"));
        InterOpReader reader(interOp);
        ASSERT_TRUE(::CreateDirectoryW(above.c_str(), nullptr));
        ASSERT_TRUE(WriteUtf16(above + L"Resource.h", L"// ids"));
        ASSERT_TRUE(::CreateDirectoryW(beside.c_str(), nullptr));
        EXPECT_EQ(above + L"Resource.h", NewHeader()) << "a folder without the file does not count";
        ASSERT_TRUE(WriteUtf16(beside + L"Resource.h", L"// ids"));
        // The upper header still exists and is cached; only clearing the cache lets the one beside
        // the program win.
        SetNewResourceHeaderPath(nullptr);
        EXPECT_EQ(beside + L"Resource.h", NewHeader());
        // Both headers go, so neither the cached path nor a fallback can answer. The folders stay,
        // and the next block relies on the one beside the program.
        ASSERT_TRUE(::DeleteFileW((beside + L"Resource.h").c_str()));
        ASSERT_TRUE(::DeleteFileW((above + L"Resource.h").c_str()));
        EXPECT_EQ(failed, NewHeader()) << "the cached file went, and so did the others";
    }
    {
        SCOPED_TRACE("the setters overwrite a cache; a value too long to keep whole empties it");
        SetNewSkinFolder(skin.c_str());
        EXPECT_EQ(skin, NewSkin());
        EXPECT_EQ(beside, Skin()) << "the other functions keep caches of their own";
        // 260 characters leave no room for the terminator in a MAX_PATH buffer. The cache ends up
        // empty instead of holding a shortened path, and with no InterOp reader set the folder
        // beside the program is found.
        SetNewSkinFolder(std::wstring(MAX_PATH, L'x').c_str());
        EXPECT_EQ(beside, NewSkin()) << "resolved anew";
        SetNewResourceHeaderPath((skin + L"Resource.h").c_str());
        EXPECT_EQ(skin + L"Resource.h", NewHeader());
    }
}

// Copies this program to <scratch>\top\bin\ and runs the tests of filter there; its exit code
// is the result.
DWORD RunCopy(const ScratchFolder& scratch, const wchar_t* filter) {
    const std::wstring bin = scratch.Path() + L"top\\bin\\";
    // CreateDirectoryW makes one level at a time and fails on an existing folder, so the scratch
    // folder must be fresh for each run. The codes from 100 to 104 tell a failed start, a timeout
    // or an unread exit code from failed tests in the copy.
    if (!::CreateDirectoryW((scratch.Path() + L"top").c_str(), nullptr) || !::CreateDirectoryW(bin.c_str(), nullptr))
        return 100;
    const std::wstring copy = bin + L"skinbase_tests.exe";
    if (!::CopyFileW(ProgramPath().c_str(), copy.c_str(), FALSE)) return 101;
    // The quotes keep a path with spaces in one piece. The string is not const because
    // CreateProcessW may write to the command line it is given.
    std::wstring command = L"\"" + copy + L"\" --gtest_filter=" + filter;
    ::SetEnvironmentVariableW(kChildVariable, L"1");
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    // A null environment block means that the copy inherits this process's variables, so the role
    // variable is set just before the call and removed right after it, even when the start fails.
    const BOOL started = ::CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, bin.c_str(), &si, &pi);
    ::SetEnvironmentVariableW(kChildVariable, nullptr);
    if (!started) return 102;
    // Both handles are closed on every return below, the timeout included.
    rf::UniqueHandle process(pi.hProcess);
    rf::UniqueHandle thread(pi.hThread);
    // A copy that hangs is ended after 60 seconds, so that it cannot block the whole run.
    if (::WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0) {
        ::TerminateProcess(pi.hProcess, 103);
        return 103;
    }
    // Stays 104 if the exit code cannot be read, so that failure is not taken for a pass.
    DWORD code = 104;
    ::GetExitCodeProcess(pi.hProcess, &code);
    return code;
}

TEST(SkinFolder, InterOpThenBesideThenAboveTheProgramWithCaches) {
    if (IsChild()) {
        WalkTheFallbacks();
        return;
    }
    ScratchFolder scratch;
    // The filter has to match the full test name, so SkinFolder.* does not also pick up the
    // NewSkinFolder test and its caches.
    EXPECT_EQ(0u, RunCopy(scratch, L"SkinFolder.*")) << "the copy's failures are printed above";
}

TEST(NewSkinFolder, InterOpPlacesTheHeaderThenBesideThenAboveTheProgram) {
    if (IsChild()) {
        WalkTheNewStyleFallbacks();
        return;
    }
    ScratchFolder scratch;
    EXPECT_EQ(0u, RunCopy(scratch, L"NewSkinFolder.*")) << "the copy's failures are printed above";
}

}  // namespace
