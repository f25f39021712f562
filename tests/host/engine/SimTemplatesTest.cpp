// The template library read from a folder of descriptions, and applying templates to the menus.
#include "host/engine/SimEngine.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rf::ComPtr;
using rf::sim::CSimEngine;

// strlen leaves out the terminating null, so the file holds just the text.
bool WriteText(const std::wstring& path, const char* text) { return rf::test::WriteBytes(path, text, strlen(text)); }

class SimTemplates : public testing::Test {
protected:
    void SetUp() override {
        const std::wstring lib = folder.Path() + L"Library\\";
        // CreateDirectoryW makes only the last folder of a path, so parents come before children;
        // the empty first entry makes Library itself. Stray never gets a description.
        for (const wchar_t* f : {L"", L"Basic", L"Basic\\Blue", L"Basic\\Red", L"Custom Menus", L"Custom Menus\\Mine",
                                 L"Custom Menus\\Stray"})
            ASSERT_TRUE(::CreateDirectoryW((lib + f).c_str(), nullptr));
        ASSERT_TRUE(WriteText(lib + L"Basic\\category.ini", "[Category]\r\nName=Basic\r\nTopic=Basic Menus\r\n"));
        // The media keys are page and slot: 1.6 ends up in page[1].wszText[6]. File3 and File4
        // point outside the template folder on purpose, for the file record test.
        ASSERT_TRUE(WriteText(lib + L"Basic\\Blue\\template.ini",
                              "[Template]\r\nName=Blue Sky\r\nButtons=6\r\nAllowedButtons=1,2,4,6\r\nMotionSeconds=10\r\n"
                              "[Files]\r\nThumbnail=thumb.png\r\nTitlesPreview=titles.png\r\nCaption=Blue\r\n"
                              "File3=..\\..\\escape.png\r\nFile4=C:\\abs.png\r\n"
                              "[Media]\r\n0.1=root.mpg\r\n1.6=sub\\clip.mpg\r\n"));
        // Of the files Blue names, only the thumbnail is written; the other paths are still
        // expected in the records, so they are not tied to a file being there.
        ASSERT_TRUE(WriteText(lib + L"Basic\\Blue\\thumb.png", "png"));
        // Red has no Name and no AllowedButtons, which leaves Buttons=4 as its only limit.
        ASSERT_TRUE(WriteText(lib + L"Basic\\Red\\template.ini", "[Template]\r\nButtons=4\r\n"));
        // User=1 is what sets Mine apart when templates are deleted.
        ASSERT_TRUE(WriteText(lib + L"Custom Menus\\Mine\\template.ini", "[Template]\r\nName=Mine\r\nUser=1\r\nButtons=2\r\n"));
        library = lib;
        ASSERT_EQ(S_OK, sim->Templates().Load(lib));
    }

    rf::test::ScratchFolder folder;
    std::wstring library;
    ComPtr<CSimEngine> sim = CSimEngine::Create();
    ComPtr<IOXUTemplateLibrary> templates = sim->Get<IOXUTemplateLibrary>();
    ComPtr<IOXUMenuAuthoring> menus = sim->Get<IOXUMenuAuthoring>();
};

TEST_F(SimTemplates, CategoriesAndTemplatesComeFromTheFolders) {
    ASSERT_EQ(2, templates->GetCategoryCount());
    wchar_t text[MAX_PATH];
    // The last argument picks the name: 0 gives Name from category.ini, 1 gives Topic.
    templates->GetCategoryName(0, text, MAX_PATH, 0);
    EXPECT_STREQ(L"Basic", text);
    templates->GetCategoryName(0, text, MAX_PATH, 1);
    EXPECT_STREQ(L"Basic Menus", text);
    templates->GetCategoryName(1, text, MAX_PATH, 1);
    EXPECT_STREQ(L"Custom Menus", text) << "without a category file both names are the folder's";
    templates->GetCategoryKey(1, text);
    EXPECT_STREQ(L"Custom Menus", text);
    EXPECT_EQ(2, templates->GetTemplateCount(0));
    EXPECT_EQ(1, templates->GetTemplateCount(1)) << "a folder without a description is no template";
    EXPECT_EQ(3, templates->GetTemplateCount(-1));
    // A category past the end gives -1, which keeps it apart from an existing category with 0
    // templates; -1 as the argument means all categories.
    EXPECT_EQ(-1, templates->GetTemplateCount(2));
    LONG user = -1;
    // Blue is 0, Red 1 and Mine 2 in the list of all templates, so index 2 crosses from Basic into
    // Custom Menus.
    ASSERT_EQ(S_OK, templates->GetTemplateFlag(-1, 2, &user)) << "the all-templates list runs on into the next category";
    EXPECT_EQ(1, user);
    templates->GetTemplatePath(0, 1, text);
    EXPECT_EQ(library + L"Basic\\Red\\template.ini", text);
}

TEST_F(SimTemplates, ButtonCountsAreCheckedAgainstTheDescription) {
    struct Case {
        LONG category, index;
        LONGLONG buttons;
        LONG allowed;
    };
    // Blue refuses 3 although it is below 6, because only 1, 2, 4 and 6 are listed. Red has no
    // list and takes 1 and 4 but not 5. The last case names a third template that Basic does not
    // have, which gives 0 and not an error.
    const Case cases[] = {{0, 0, 6, 1}, {0, 0, 4, 1}, {0, 0, 3, 0}, {0, 0, 7, 0}, {0, 1, 1, 1}, {0, 1, 4, 1},
                          {0, 1, 5, 0}, {-1, 2, 2, 1}, {0, 2, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.category << "/" << c.index << " with " << c.buttons);
        EXPECT_EQ(c.allowed, templates->CheckTemplate(c.category, c.index, c.buttons));
    }
    EXPECT_EQ(6, templates->GetDefaultButtons(0, 0));
    EXPECT_EQ(4, templates->GetDefaultButtons(0, 1));
}

TEST_F(SimTemplates, FileRecordsHoldAbsolutePathsInsideTheTemplateOnly) {
    MenuTemplateFiles files;
    ASSERT_EQ(S_OK, templates->GetTemplateFiles(0, 0, &files));
    const std::wstring blue = library + L"Basic\\Blue\\";
    EXPECT_EQ(blue + L"thumb.png", files.wszText[MenuTemplateFiles::kThumbnail]);
    EXPECT_EQ(blue + L"titles.png", files.wszText[MenuTemplateFiles::kTitlesPreview]);
    EXPECT_STREQ(L"Blue", files.wszText[MenuTemplateFiles::kCaption]);
    // Two steps up from Basic\Blue, File3 would land in Library itself, so the slot stays empty.
    EXPECT_STREQ(L"", files.wszText[3]) << "a path leaving the template folder is dropped";
    EXPECT_STREQ(L"", files.wszText[4]) << "so is an absolute one";
    MenuTemplateMedia media;
    ASSERT_EQ(S_OK, templates->GetTemplateMedia(0, 0, &media));
    EXPECT_EQ(blue + L"root.mpg", media.page[0].wszText[1]);
    EXPECT_EQ(blue + L"sub\\clip.mpg", media.page[1].wszText[6]);
    EXPECT_EQ(1u, media.page[2].dwPreviewWord);
    MenuPageTemplateInfo info;
    ASSERT_EQ(S_OK, templates->GetTemplateInfo(&info, 0, 0, 0, 0));
    EXPECT_EQ(blue, info.wszFolder);
    // MotionSeconds=10 is given in seconds and comes back in the engine's time units.
    EXPECT_EQ(10 * rf::sim::kSecond, info.llMotionDuration);
}

TEST_F(SimTemplates, SelectingATemplateRedoesThePagesAndLeavesAJob) {
    RECT none = {};
    menus->SetupView(nullptr, &none, 1, 1);
    // Nine titles do not fill their last page: at six buttons to a page they need two, holding six
    // and three.
    for (int i = 0; i < 9; ++i) sim->Project().AddTitle(L"T", 0, rf::sim::kSecond);
    MenuPageTemplateInfo info;
    ASSERT_EQ(S_OK, templates->GetPageTemplateInfo(&info, 0));
    EXPECT_EQ(0, info.llCategory);
    EXPECT_EQ(0, info.llTemplate) << "a fresh page has no template";
    EXPECT_EQ(3, menus->GetPageCount(kOxuTitlesMenu));

    // 5 is not among Blue's allowed counts, so the call fails before anything is changed.
    EXPECT_EQ(E_INVALIDARG, templates->SelectTemplate(0, 0, 5, 3));
    EXPECT_EQ(0, menus->HasPendingJob()) << "a refused template leaves no job";
    ASSERT_EQ(S_OK, templates->SelectTemplate(0, 0, 6, 3));
    EXPECT_EQ(2, menus->GetPageCount(kOxuTitlesMenu)) << "six buttons to a page";
    ASSERT_EQ(S_OK, menus->GetPageTemplateInfo(&info, kOxuTitlesMenu, 1));
    // The folder is what proves the template here: llTemplate is 0 for Blue and also for a page
    // without a template.
    EXPECT_EQ(library + L"Basic\\Blue\\", info.wszFolder);
    EXPECT_EQ(6, info.llButtonsPerPage);

    // Mode 0 works on the current page, so the second titles page has to be made current before
    // Red is selected.
    ASSERT_EQ(S_OK, menus->SetCurrentPage(kOxuTitlesMenu, 1));
    ASSERT_EQ(S_OK, templates->SelectTemplate(0, 1, 4, 0));
    ASSERT_EQ(S_OK, templates->GetPageTemplateInfo(&info, 0));
    EXPECT_EQ(1, info.llTemplate) << "mode 0: the current page";
    ASSERT_EQ(S_OK, menus->GetPageTemplateInfo(&info, kOxuRootMenu, 0));
    EXPECT_EQ(0, info.llTemplate) << "mode 0 leaves the other pages";

    // Two selections have been made by now, yet one start clears them both: the next start finds
    // nothing and returns S_FALSE.
    EXPECT_EQ(1, menus->HasPendingJob());
    ASSERT_EQ(S_OK, menus->StartPendingJob());
    EXPECT_EQ(0, menus->HasPendingJob());
    // The loop does not wait between polls, and the cap of 10 ends it even if the job never
    // reports that it is done.
    std::vector<LONG> polls;
    while (!menus->IsJobDone() && polls.size() < 10) polls.push_back(menus->GetJobPercent());
    EXPECT_EQ((std::vector<LONG>{50, 100}), polls);
    EXPECT_EQ(S_FALSE, menus->StartPendingJob()) << "nothing left to start";
}

TEST_F(SimTemplates, OnlyUserTemplatesAreDeletedFromDisk) {
    // Index 0 is Blue, which has no User entry; the refusal has to leave its files in place, as
    // the copy below is made from them.
    EXPECT_EQ(E_ACCESSDENIED, templates->DeleteTemplate(-1, 0));
    const std::wstring copy = folder.Path() + L"Copy";
    // The Copy folder is not created beforehand, so saving has to make it as well as fill it.
    ASSERT_EQ(S_OK, templates->SaveTemplateToFolder(-1, 0, copy.c_str()));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((copy + L"\\thumb.png").c_str()));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((copy + L"\\template.ini").c_str()));

    // Deletion comes after the other calls because it changes the list of all templates that -1
    // indexes into.
    ASSERT_EQ(S_OK, templates->DeleteTemplate(-1, 2));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((library + L"Custom Menus\\Mine").c_str()));
    // The category outlives its last template: the count is 0, not the -1 of an unknown category.
    EXPECT_EQ(0, templates->GetTemplateCount(1));
    ASSERT_EQ(S_OK, templates->RefreshCategory(-1));
    // Blue and Red are left after the refresh, so Mine does not come back from disk.
    EXPECT_EQ(2, templates->GetTemplateCount(-1));
}

}  // namespace

namespace {

// The library the build puts beside the demo host, read as the demo's engine reads it.
TEST(SimShippedTemplates, TheDemoLibraryLoadsWithItsThumbnails) {
    rf::sim::CSimTemplateLibrary library;
    ASSERT_EQ(S_OK, library.Load(RF_DEMO_TEMPLATES));
    EXPECT_EQ(2, library.CategoryCount());
    // An assertion, not an expectation: the loop dereferences Template(-1, i) without a null check
    // and relies on there being exactly three.
    ASSERT_EQ(3, library.TemplateCount(-1));
    for (LONG i = 0; i < 3; ++i) {
        const rf::sim::SimTemplate* t = library.Template(-1, i);
        // Narrows the wide key one character at a time for the trace, which is enough for plain
        // ASCII names.
        SCOPED_TRACE(std::string(t->key.begin(), t->key.end()));
        // The disk is asked because a path in the record does not prove that the file was put
        // there.
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(t->files.wszText[MenuTemplateFiles::kThumbnail]));
        EXPECT_TRUE(t->AllowsButtons(4));
    }

    ComPtr<IUnknown> engine;
    // A null result pointer must be refused with an error code and not written through.
    EXPECT_EQ(E_POINTER, CreateSimulatedEngine(nullptr));
    ASSERT_EQ(S_OK, CreateSimulatedEngine(engine.put()));
    ComPtr<IOXUEngine> itf;
    // The engine is handed out as a bare IUnknown, so a host gets at it by asking for IOXUEngine.
    EXPECT_EQ(S_OK, engine->QueryInterface(IID_IOXUEngine, itf.put_void()));
}

}  // namespace
