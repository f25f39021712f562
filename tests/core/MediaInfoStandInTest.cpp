// What the other callers of the media-information component rely on: the protection query, the
// registry root, the option query, and playback into a window with its end notice.
#include "core/MediaInfo.h"

#include "platform/base/Unique.h"
#include "tests/support/Scratch.h"
#include "tests/support/StandIns.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rf::test::TestWindow;
using rf::test::ScratchFolder;
using rf::test::WriteBytes;

class MediaStandInTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(rf::test::RegisterMediaInfoForUser()); }
    void SetUp() override {
        ASSERT_HRESULT_SUCCEEDED(::CoCreateInstance(CLSID_MediaInfo, nullptr, CLSCTX_INPROC_SERVER,
                                                    __uuidof(IMediaPlayObject), m_media.put_void()));
    }
    // The description lies beside the media file under the full name plus a suffix: a.mpg is
    // described by a.mpg.mediainfo. The checks are EXPECT because ASSERT needs a function that
    // returns void.
    std::wstring Describe(const wchar_t* name, const std::string& description) {
        const std::wstring path = m_dir / name;
        EXPECT_TRUE(WriteBytes(path, "media", 5));
        EXPECT_TRUE(WriteBytes(path + L".mediainfo", description.data(), description.size()));
        return path;
    }

    ScratchFolder m_dir;
    rf::ComPtr<IMediaPlayObject> m_media;
};

TEST_F(MediaStandInTest, AnswersNothingBeforeOpenAndLeavesValuesOnFailure) {
    // 42 here and 99 below are sentinels.
    LONG value = 42;
    EXPECT_EQ(E_UNEXPECTED, m_media->GetInfo(kMediaInfoKind, &value));
    EXPECT_EQ(S_FALSE, m_media->Close());
    const std::wstring path = Describe(L"a.mpg", "kind=1\nvideo=4\n");
    ASSERT_EQ(S_OK, m_media->Open(path.c_str(), 0, 0, 0));
    EXPECT_EQ(S_OK, m_media->GetInfo(kMediaInfoVideoFormat, &value));
    EXPECT_EQ(4, value);
    LONGLONG duration = 99;
    // The description has no duration line, so the question is valid but has no answer: E_FAIL.
    // The number 5 below is refused as a question: E_INVALIDARG.
    EXPECT_EQ(E_FAIL, m_media->GetInfo(kMediaInfoDuration, &duration));
    EXPECT_EQ(99, duration);
    EXPECT_EQ(E_INVALIDARG, m_media->GetInfo(5, &value));
    EXPECT_EQ(S_OK, m_media->Close());
}

TEST_F(MediaStandInTest, ReportsProtectedRecordings) {
    rf::ComPtr<IMediaProbeProtection> protection;
    ASSERT_HRESULT_SUCCEEDED(m_media.As(&protection));
    EXPECT_EQ(0, protection->IsProtected());
    ASSERT_EQ(S_OK, m_media->Open(Describe(L"rec.wtv", "kind=1\nvideo=2\nprotected=1\n").c_str(), 0, 0, 0));
    EXPECT_NE(0, protection->IsProtected());
    // No Close comes between the two files, so this Open has to replace the earlier protected
    // answer.
    ASSERT_EQ(S_OK, m_media->Open(Describe(L"free.wtv", "kind=1\nvideo=2\n").c_str(), 0, 0, 0));
    EXPECT_EQ(0, protection->IsProtected());
}

TEST_F(MediaStandInTest, KeepsTheRegistryRootItWasGiven) {
    rf::ComPtr<IMediaInfoRegistry> registry;
    ASSERT_HRESULT_SUCCEEDED(m_media.As(&registry));
    HKEY root = HKEY_CLASSES_ROOT;
    wchar_t key[64] = L"#";
    // With no root set the call succeeds with S_FALSE and still clears the handle.
    // HKEY_CLASSES_ROOT was put there so that the clearing shows.
    EXPECT_EQ(S_FALSE, registry->GetRegistryRoot(&root, key, 64));
    EXPECT_EQ(nullptr, root);
    const wchar_t host[] = L"Software\\Veltrane\\Framewright\\9.0";
    const HKEY machine = HKEY_LOCAL_MACHINE;
    // The length counts characters without the terminator, yet the text read back must be
    // terminated for the comparison below.
    EXPECT_EQ(S_OK, registry->SetRegistryRoot(&machine, host, static_cast<LONG>(wcslen(host)), 1));
    EXPECT_EQ(S_OK, registry->GetRegistryRoot(&root, key, 64));
    EXPECT_EQ(HKEY_LOCAL_MACHINE, root);
    EXPECT_STREQ(host, key);
}

TEST_F(MediaStandInTest, OptionQueryAnswersItsSources) {
    rf::ComPtr<IMediaModeInfo> mode;
    ASSERT_HRESULT_SUCCEEDED(m_media.As(&mode));
    DWORD value = 0;
    EXPECT_EQ(S_OK, mode->GetModeInfo(kMediaModeSources, &value));
    EXPECT_EQ(3u, value);
    value = 7;
    EXPECT_EQ(E_INVALIDARG, mode->GetModeInfo(1, &value));
    EXPECT_EQ(7u, value);
}

TEST_F(MediaStandInTest, PlaybackEndsWithTheNoticeWhenAskedFor) {
    TestWindow window;
    // Both rounds use the same object, with the notice first, so a flag that stuck from the first
    // round would show in the second.
    for (BOOL notify : {TRUE, FALSE}) {
        SCOPED_TRACE(notify ? "notice asked for" : "no notice");
        // A message left from the round before would otherwise be counted in this one.
        rf::test::PumpMessages();
        window.ClearLog();
        ASSERT_EQ(S_OK, m_media->Open(Describe(L"prv.mpg", "kind=1\nvideo=2\nduration=1000000\n").c_str(), 0, 0, 0));
        const RECT rect = {0, 0, 40, 30};
        ASSERT_EQ(S_OK, m_media->SetVideoWindow(window.hwnd(), &rect));
        EXPECT_EQ(S_OK, m_media->SetVideoVisible(TRUE));
        EXPECT_EQ(S_OK, m_media->SetPlaybackFlag(notify));
        ASSERT_EQ(S_OK, m_media->Play(1.0f));
        // 100 ms of media; half a second is plenty for the notice and shows its absence.
        const bool noticed = rf::test::PumpUntil([&] { return window.Count(WM_MEDIAPREVIEW_EVENT) > 0; }, 500);
        EXPECT_EQ(notify != FALSE, noticed);
        EXPECT_EQ(notify ? 1 : 0, window.Count(WM_MEDIAPREVIEW_EVENT));
        EXPECT_EQ(S_OK, m_media->Close());
        // The window is a local and is destroyed before the fixture's media object, so the object
        // has to let go of the handle here.
        EXPECT_EQ(S_OK, m_media->SetVideoVisible(FALSE));
        EXPECT_EQ(S_OK, m_media->SetVideoWindow(nullptr, nullptr));
    }
}

TEST_F(MediaStandInTest, PlayNeedsAnOpenFileAndAWindow) {
    // The missing file is reported first, as E_UNEXPECTED. Once a file is open, the missing window
    // gives E_INVALIDARG.
    EXPECT_EQ(E_UNEXPECTED, m_media->Play(1.0f));
    ASSERT_EQ(S_OK, m_media->Open(Describe(L"x.mpg", "kind=1\n").c_str(), 0, 0, 0));
    EXPECT_EQ(E_INVALIDARG, m_media->Play(1.0f));
}

}  // namespace
