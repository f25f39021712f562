// Holding a file or folder open for the life of an object.
#include "core/FileHandle.h"

#include "platform/base/Unique.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rf::test::ScratchFolder;

// Checks that a CFileHandle keeps its file or folder open from construction to the end of its
// scope. Each test tries a conflicting operation while the object lives, then removes the item
// once the scope has closed the handle.
bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsDir(const std::wstring& path) {
    const DWORD a = ::GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so the directory bit means something only after
    // that value is ruled out.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

TEST(CFileHandle, KeepsAFolderFromBeingRemovedWhileHeld) {
    ScratchFolder dir;
    const std::wstring folder = dir / L"held";
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    {
        // Opening a folder needs FILE_FLAG_BACKUP_SEMANTICS. Delete sharing is not granted, so the
        // removal fails.
        CFileHandle held(folder.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
        EXPECT_FALSE(::RemoveDirectoryW(folder.c_str()));
        EXPECT_TRUE(IsDir(folder));
    }
    EXPECT_TRUE(::RemoveDirectoryW(folder.c_str())) << "the destructor closed the handle";
}

TEST(CFileHandle, HoldsAFileOpenForReadingOnly) {
    ScratchFolder dir;
    const std::wstring file = dir / L"clip.mpg";
    {
        CFileHandle held(file.c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL);
        EXPECT_TRUE(Exists(file)) << "OPEN_ALWAYS makes the file";
        // The writer itself shares reading and writing, so the refusal comes from the held
        // handle's read-only sharing.
        rf::UniqueHandle writer(::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
        EXPECT_FALSE(writer) << "another writer got in";
    }
    EXPECT_TRUE(::DeleteFileW(file.c_str()));
    CFileHandle none(nullptr, GENERIC_READ, 0, OPEN_EXISTING, 0);  // holds nothing, closes nothing
}

}  // namespace
