// The project objects against the simulated engine: engine access, host events, construction
// and teardown calls, the work folder, the temporary folders and the start-up stage.
#include "tests/support/ProjectFixture.h"

#include "core/CallerInfo.h"
#include "core/InterOpFile.h"
#include "tests/support/DirectoryLink.h"

#include <shlobj.h>

#include <ctime>

namespace rf::test {
namespace {

// Takes a reference and gives it straight back; the count that Release returns is the one from
// before the call, so measuring changes nothing.
ULONG RefCount(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

using CinebayTest = ProjectTest;

// Follows the engine's reference count through a successful query and a refused one, then checks
// the typed overload that fills a ComPtr.
TEST_F(CinebayTest, QueryEngineHandsOutTheHeldEngineWithAReference) {
    Cinebay* bay = Open();
    const ULONG before = RefCount(Engine());
    // A marker that is not null, so the test can tell an out pointer that was written from one
    // left alone.
    void* out = reinterpret_cast<void*>(0x1);
    ASSERT_EQ(S_OK, bay->QueryEngine(IID_IOXUEngine, &out));
    EXPECT_EQ(static_cast<void*>(Engine()), out);
    EXPECT_EQ(before + 1, RefCount(Engine()));
    // Gives back the reference the query added; the comparison with the earlier count below
    // depends on it.
    static_cast<IOXUEngine*>(out)->Release();

    EXPECT_EQ(E_POINTER, bay->QueryEngine(IID_IOXUEngine, nullptr));
    EXPECT_EQ(before, RefCount(Engine())) << "a null out pointer took a reference";

    ComPtr<IOXUTitleList> titles;
    EXPECT_EQ(S_OK, bay->QueryEngine(&titles));
    EXPECT_TRUE(titles);

    // The pointer still holds the list from the first query here. The refused query must leave it
    // empty, so that a caller cannot go on using an old interface after a failure.
    m_sim->Hide(IID_IOXUTitleList);
    EXPECT_EQ(E_NOINTERFACE, bay->QueryEngine(&titles));
    EXPECT_FALSE(titles);
}

// Opens a project with no engine and checks that queries fail while settings and the host value
// still work. The call log must be empty both before and after Close, because teardown may not
// reach for an engine either.
TEST_F(CinebayTest, WithoutAnEngineEveryRequestIsRefused) {
    Cinebay* bay = Open(false);
    ComPtr<IOXUEngine> engine;
    EXPECT_EQ(E_POINTER, bay->QueryEngine(&engine));
    ComPtr<IOXUProjectStore> store;
    EXPECT_EQ(E_POINTER, bay->QueryEngine(&store));
    EXPECT_EQ(DISC_DVD, static_cast<int>(Settings().discType));
    EXPECT_EQ(ASPECT_4_3, static_cast<int>(Settings().aspect)) << "no engine: the aspect stays 4:3";
    EXPECT_EQ(S_OK, bay->SetHostValue(42));
    EXPECT_TRUE(m_sim->Log().Calls().empty());
    Close();
    EXPECT_TRUE(m_sim->Log().Calls().empty());
    // A missing value becomes -1 and fails the comparison, instead of passing as some real
    // setting.
    EXPECT_EQ(1, Stored(L"DiskType").value_or(-1)) << "teardown still writes the settings";
}

// A null out pointer is answered with E_INVALIDARG, unlike QueryEngine, which answers E_POINTER. A
// refused request must also overwrite the caller's pointer with null, which the marker value makes
// visible.
TEST_F(CinebayTest, BurningEngineIsRefusedUntilOneIsHeld) {
    Cinebay* bay = Open();
    EXPECT_EQ(E_INVALIDARG, bay->GetBurningEngine(nullptr));
    IOXUBurningEngine* burner = reinterpret_cast<IOXUBurningEngine*>(0x1);
    EXPECT_EQ(E_NOINTERFACE, bay->GetBurningEngine(&burner));
    EXPECT_EQ(nullptr, burner);
}

// One callback call as it arrived, with the context kept so that the test can compare it too.
struct HostEvent {
    void* context;
    UINT code;
    ULONG_PTR a;
    ULONG_PTR b;
};

// The context is the vector that collects the events, so this works without a global; a callback
// given any other context would have nowhere to write.
void CALLBACK RecordHostEvent(void* context, UINT code, ULONG_PTR a, ULONG_PTR b) {
    static_cast<std::vector<HostEvent>*>(context)->push_back({context, code, a, b});
}

// Sends events before, during and after a callback is registered. Only the three sent while it is
// registered may arrive, in the order they were sent.
TEST_F(CinebayTest, HostEventsGoToTheCallbackWithItsContext) {
    Cinebay* bay = Open();
    std::vector<HostEvent> events;
    bay->NotifyModified();   // no callback yet: dropped
    EXPECT_EQ(S_OK, bay->SetHostCallback(RecordHostEvent, &events));
    bay->NotifyHost(kHostEventTitleCount, 3, 0);
    // The first argument must be widened with its sign: in a 64-bit build -1 has to arrive as all
    // ones in 64 bits, not as 0xFFFFFFFF.
    bay->NotifyHost(kHostEventCurrentTitleChanged, -1, 1);
    bay->NotifyModified();
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ(&events, events[0].context);
    EXPECT_EQ(4u, events[0].code);
    EXPECT_EQ(3u, events[0].a);
    EXPECT_EQ(static_cast<ULONG_PTR>(-1), events[1].a) << "a is sign-extended";
    EXPECT_EQ(1u, events[1].b);
    EXPECT_EQ(7u, events[2].code);
    EXPECT_EQ(0u, events[2].a);
    EXPECT_EQ(0u, events[2].b);

    bay->SetHostCallback(nullptr, nullptr);
    bay->NotifyModified();
    EXPECT_EQ(3u, events.size()) << "a null callback silences the events";

    EXPECT_EQ(0u, bay->GetHostValue());
    // A negative value sets the high bits, so storing it in fewer bits than a pointer has would
    // show in a 64-bit build.
    bay->SetHostValue(static_cast<ULONG_PTR>(-2));
    EXPECT_EQ(static_cast<ULONG_PTR>(-2), bay->GetHostValue());
}

// Reduces the log to call names in the order the calls were made, so that positions in the result
// can be compared to prove an order.
std::vector<std::wstring> CallNames(const sim::CSimCallLog& log) {
    std::vector<std::wstring> names;
    for (const sim::SimCall& call : log.Calls()) names.push_back(call.Name());
    return names;
}

TEST_F(CinebayTest, ConstructionHandsTheEngineTheCallerAndActivatesIt) {
    // Must come before Open, since the caller's name and version are handed to the engine during
    // construction.
    SetCallerProductInfo(L"Framewright", L"9.0");
    Cinebay* bay = Open();
    EXPECT_EQ(L"Framewright", m_sim->Project().callerProduct);
    EXPECT_EQ(L"9.0", m_sim->Project().callerVersion);
    EXPECT_TRUE(m_sim->Project().active);
    EXPECT_EQ(0u, m_sim->Log().Count(L"IOXUEngine::SetWorkFolder")) << "the engine's folder exists";
    EXPECT_EQ(m_engineWork.Path(), std::wstring(g_regWorkDir.GetString()));
    EXPECT_EQ(5, bay->GetMenuPreviewQuality());
    EXPECT_EQ(-1.0f, bay->GetRecordingSpeed());
    EXPECT_TRUE(m_sim->Log().Placeholders().empty());
    // The product information outlives the project, so it is cleared again to keep it out of later
    // tests.
    SetCallerProductInfo(L"", L"");
}

// With nothing stored the setting comes up switched on and is saved as 1. A stored 0 must be
// respected and survive a further close, so the default never overrides a choice.
TEST_F(CinebayTest, BufferUnderRunIsReadOrSwitchedOnAndSaved) {
    EXPECT_TRUE(Open()->GetBufferUnderRun());
    Close();
    EXPECT_EQ(1, Stored(L"EnableBufferUnderRun").value_or(-1));

    // Written after the first project has closed, because closing saves the setting and would
    // overwrite a value stored earlier.
    Store(L"EnableBufferUnderRun", 0);
    EXPECT_FALSE(Open()->GetBufferUnderRun());
    Close();
    EXPECT_EQ(0, Stored(L"EnableBufferUnderRun").value_or(-1));
}

// Checks the calls made at teardown and their order: the store is flushed before the aspect source
// is touched, and an active source is stopped before it is reset and its target cleared.
TEST_F(CinebayTest, TeardownFlushesAndStopsTheAspectSource) {
    Open();
    m_sim->AspectSource().active = 1;
    // Drops the calls made during construction, so the names collected below belong to teardown
    // alone.
    m_sim->Log().Clear();
    Close();
    const std::vector<std::wstring> names = CallNames(m_sim->Log());
    EXPECT_EQ(L"IOXUProjectStore::Flush(0)", m_sim->Log().LastText(L"IOXUProjectStore::Flush"));
    EXPECT_EQ(1, m_sim->Project().flushes);
    EXPECT_EQ(1, m_sim->AspectSource().stops);
    EXPECT_EQ(1, m_sim->AspectSource().resets);
    EXPECT_EQ(0, m_sim->AspectSource().target);
    // Gives the position of the first call with that name. A name that is not in the log gives the
    // size of the list, past every real position, so a missing call on the left side of a
    // comparison fails; the stop and reset counters above cover those two calls separately.
    const auto at = [&](const wchar_t* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    EXPECT_LT(at(L"IOXUProjectStore::Flush"), at(L"IOXUAspectSource::IsActive"));
    EXPECT_LT(at(L"IOXUAspectSource::Stop"), at(L"IOXUAspectSource::Reset"));
    EXPECT_LT(at(L"IOXUAspectSource::Reset"), at(L"IOXUAspectSource::SetTarget"));

    // The counters run on across projects. With the source idle, stops stays at 1 while resets
    // goes to 2, so the reset does not depend on the source being active.
    Open();
    m_sim->AspectSource().active = 0;
    Close();
    EXPECT_EQ(1, m_sim->AspectSource().stops) << "an idle source is not stopped";
    EXPECT_EQ(2, m_sim->AspectSource().resets);
}

// Both folders are made hidden on opening, but they end differently: the subtitle folder goes with
// its contents, and the music folder stays with its files.
TEST_F(CinebayTest, TempFoldersAreHeldAndOnlyTheSubtitleFolderIsRemoved) {
    Open();
    ASSERT_TRUE(IsFolder(MusicFolder()));
    ASSERT_TRUE(IsFolder(SubtitleFolder()));
    EXPECT_TRUE(IsHidden(MusicFolder()));
    EXPECT_TRUE(IsHidden(SubtitleFolder()));
    ASSERT_TRUE(WriteUtf16(SubtitleFolder() + L"SubTitleFile_0.xml", L"<subtitles/>"));
    // Windows removes only empty directories, so a nested folder with a file in it makes the
    // removal work through the whole tree.
    ASSERT_TRUE(::CreateDirectoryW((SubtitleFolder() + L"inner").c_str(), nullptr));
    ASSERT_TRUE(WriteUtf16(SubtitleFolder() + L"inner\\a.txt", L"a"));
    ASSERT_TRUE(WriteUtf16(MusicFolder() + L"menu.wav", L"RIFF"));
    Close();
    EXPECT_FALSE(IsFolder(SubtitleFolder())) << "the subtitle folder outlived its project";
    EXPECT_TRUE(IsFolder(MusicFolder()));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((MusicFolder() + L"menu.wav").c_str()));

    Open();
    EXPECT_TRUE(IsFolder(SubtitleFolder())) << "a second project makes the subtitle folder again";
    EXPECT_TRUE(IsHidden(SubtitleFolder()));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((MusicFolder() + L"menu.wav").c_str()));
}

// Under Wine a host link reports no reparse tag and stays where it is, and so does the folder
// around it; on Windows the junction itself goes. Either way nothing behind it is touched.
TEST_F(CinebayTest, RemovingTheSubtitleFolderNeverReachesThroughALink) {
    // Stands for a place outside the project; its file must survive the removal of a subtitle
    // folder that holds a link to it.
    ScratchFolder outside;
    ASSERT_TRUE(WriteUtf16(outside / L"precious.txt", L"keep"));
    Open();
    ASSERT_TRUE(IsFolder(SubtitleFolder()));
    ASSERT_TRUE(WriteUtf16(SubtitleFolder() + L"SubTitleFile_0.xml", L"<subtitles/>"));
    // DeleteFile refuses a read-only file, so the removal has to clear the attribute first.
    ASSERT_TRUE(::SetFileAttributesW((SubtitleFolder() + L"SubTitleFile_0.xml").c_str(), FILE_ATTRIBUTE_READONLY));
    // The scratch path ends in a backslash, which is cut off to give the link a plain folder name
    // as its target.
    DirectoryLink link(SubtitleFolder() + L"link", outside.Path().substr(0, outside.Path().size() - 1));
    ASSERT_TRUE(link.Made()) << "cannot make a directory link here";
    Close();
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((outside / L"precious.txt").c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((SubtitleFolder() + L"SubTitleFile_0.xml").c_str()))
        << "a read-only copy outlived its project";
}

// Here the subtitle folder itself is the link, in place before the project opens. A removal that
// followed it would empty the folder outside.
TEST_F(CinebayTest, ASubtitleFolderThatIsALinkIsLeftAlone) {
    ScratchFolder outside;
    ASSERT_TRUE(WriteUtf16(outside / L"precious.txt", L"keep"));
    // The link needs the folder's own name, so a folder left there has to go first.
    RemoveTree(SubtitleFolder());
    DirectoryLink link(SubtitleFolder().substr(0, SubtitleFolder().size() - 1),
                       outside.Path().substr(0, outside.Path().size() - 1));
    ASSERT_TRUE(link.Made()) << "cannot make a directory link here";
    Open();
    Close();
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((outside / L"precious.txt").c_str()));
    EXPECT_TRUE(IsFolder(outside.Path()));
}

// Returns the user's profile folder with one closing backslash, ready for a name to be added.
std::wstring ProfileFolder() {
    wchar_t profile[MAX_PATH] = L"";
    ::SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, profile);
    std::wstring folder = profile;
    // An empty path stays empty; a lone backslash would mean the root of the current drive.
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    return folder;
}

// Returns what follows the last backslash, so a key ending in "\Name" gives "Name". Without a
// backslash, rfind returns npos, adding one wraps to zero, and the whole text comes back.
std::wstring CallerOf(const std::wstring& moduleKey) {
    return moduleKey.substr(moduleKey.rfind(L'\\') + 1);
}

TEST_F(CinebayTest, AMissingEngineFolderGivesWayToTheProfileFolder) {
    // Names a folder that was never made inside one that exists, so the engine's answer is well
    // formed but cannot be used.
    m_sim->Project().workFolder = m_engineWork.Path() + L"gone\\";
    // The replacement folder ends in the same caller name as the registry key, which keeps the
    // work files of different callers apart.
    const std::wstring want = ProfileFolder() + L"Veltrane\\" + CallerOf(m_key.Path()) + L"\\";
    Open();
    EXPECT_TRUE(IsFolder(want));
    EXPECT_EQ(L"IOXUEngine::SetWorkFolder(\"" + want + L"\")", m_sim->Log().LastText(L"IOXUEngine::SetWorkFolder"));
    EXPECT_EQ(want, std::wstring(g_regWorkDir.GetString()));
    Close();
    EXPECT_EQ(want, m_sim->Project().workFolder);
    ::RemoveDirectoryW(want.c_str());
    ::RemoveDirectoryW((ProfileFolder() + L"Veltrane").c_str());   // only when nothing else is in it
    EXPECT_TRUE(m_events.boxes.empty());
}

// Makes the fallback fail too. The user gets one error box, neither the engine nor the saved
// setting receives the unusable path, and construction still finishes.
TEST_F(CinebayTest, AWorkFolderThatCannotBeMadeIsReported) {
    m_sim->Project().workFolder.clear();
    const std::wstring parent = ProfileFolder() + L"Veltrane\\";
    ::CreateDirectoryW(parent.c_str(), nullptr);
    // A file with the name of the wanted folder keeps Windows from creating that folder.
    const std::wstring blocker = parent + CallerOf(m_key.Path());
    ASSERT_TRUE(WriteUtf16(blocker, L"a file where the folder would go"));
    // A known earlier value, so the test can show that the failure left the setting as it was.
    g_regWorkDir.Set(L"before");
    Open();
    ::DeleteFileW(blocker.c_str());
    ::RemoveDirectoryW(parent.c_str());
    // The blocking file and its parent are removed before this check, because a failed ASSERT
    // leaves the test at once and would skip the clean-up.
    ASSERT_EQ(1u, m_events.boxes.size());
    EXPECT_EQ(L"IDS_INVALID_DVDFOLDER", m_events.boxes[0].text);
    EXPECT_EQ(L"IDS_MSG_CAPTION_ERROR", m_events.boxes[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_OK), m_events.boxes[0].type);
    EXPECT_EQ(0u, m_sim->Log().Count(L"IOXUEngine::SetWorkFolder"));
    EXPECT_EQ(std::wstring(L"before"), g_regWorkDir.GetString());
    EXPECT_TRUE(m_sim->Project().active) << "construction went on";
}

// A hostile "Caller" reaches neither another folder nor another key: it counts as none.
struct HostileCallerCase {
    const char* what;
    const wchar_t* caller;
};

const HostileCallerCase kHostileCallers[] = {
    {"parent folders", L"..\\..\\..\\Windows"},
    {"an absolute path", L"C:\\Windows\\System32"},
    {"a slash", L"x/../../y"},
    {"too long", L"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
};

class HostileCallerTest : public ProjectTest {
protected:
    void TearDown() override {
        // Comes before the values are deleted, since a project closed afterwards would write its
        // settings back into the shared key.
        m_manager.reset();
        // The reader is a local of the test body. A failed ASSERT could leave the pointer set
        // after the reader is gone, so it is cleared here as well.
        g_pInterOpFile = nullptr;
        // The caller counted as none: the shared key got the settings; take them out again.
        const wchar_t* names[] = {L"AudioType", L"VideoType", L"DiskDimType", L"DiscCapacity", L"DiskType",
                                  L"VideoQuality", L"BDVideoQuality", L"AVCHDVideoQuality", L"QVVSMode",
                                  L"DiskFormat", L"EnableBufferUnderRun", L"WorkDir"};
        for (const wchar_t* name : names)
            ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"SOFTWARE\\Veltrane\\Common\\Plotdeck", name);
    }
    ScratchFolder m_interop;
};

// Runs every caller text through a real settings file. Each must give the shared registry key and
// the plain vendor folder, with no part of the caller's text in either path.
TEST_F(HostileCallerTest, CountsAsNoCallerForTheWorkFolderAndTheKey) {
    const std::wstring want = ProfileFolder() + L"Veltrane\\";
    // Remembers whether the folder was there before the test, so that the clean-up only tries to
    // remove one that the test itself brought about.
    const bool existed = IsFolder(want);
    for (const HostileCallerCase& c : kHostileCallers) {
        SCOPED_TRACE(c.what);
        const std::wstring file = m_interop / L"interop.ini";
        // The text begins with a byte order mark, which identifies the file as UTF-16.
        ASSERT_TRUE(WriteUtf16(file, std::wstring(L"\xFEFF[InterOp]\nCaller=") + c.caller + L"\n"));
        CInterOpFile reader(file.c_str());
        g_pInterOpFile = &reader;
        EXPECT_STREQ(L"SOFTWARE\\Veltrane\\Common\\Plotdeck\\", GetRegistryBasePath());
        CreateOptionValues();
        // The previous round left the engine with a folder that exists, which would be accepted as
        // it is. Clearing it makes each round go through the fallback again.
        m_sim->Project().workFolder.clear();
        // Without this, a round that set no folder could pass on the matching call of the round
        // before.
        m_sim->Log().Clear();
        Open();
        EXPECT_EQ(L"IOXUEngine::SetWorkFolder(\"" + want + L"\")", m_sim->Log().LastText(L"IOXUEngine::SetWorkFolder"));
        EXPECT_EQ(want, std::wstring(g_regWorkDir.GetString()));
        Close();
        // The reader ends with this pass of the loop, so the global pointer must not outlast it.
        g_pInterOpFile = nullptr;
    }
    if (!existed) ::RemoveDirectoryW(want.c_str());
}

// Compares the reported fractions exactly, in number, order and value. Adding, dropping or moving
// a report during construction means changing this list as well.
TEST_F(CinebayTest, ConstructionReportsItsStartUpStage) {
    Open();
    // 0.1 after the work folder, 0.15 after the disc settings, then one report per group of
    // profile keys; the stage itself is the main panel's to begin and end.
    EXPECT_EQ((std::vector<double>{0.1, 0.15, 0.2, 0.24, 0.3, 0.38, 0.44, 0.53, 0.6, 0.67, 0.75, 0.9}),
              m_events.Fractions(kCinebayStage));
    // The total equals the twelve fractions above, which leaves no room for a begin or end event
    // or for a report from another stage.
    EXPECT_EQ(12u, m_events.stages.size()) << "reports only";
}

}  // namespace
}  // namespace rf::test
