// The disc-settings page on the screen, built from the shipped layouts, texts and skin over the
// simulated engine: the format grid, the option lists each disc type gives, the enabling, the
// virtual speaker, the busy rule and the page inside its authoring panel.
#include "tests/panels/main/DiscSettingPageFixture.h"

#include "core/InterOpFile.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GScrollBar.h"
#include "platform/gadgetry/GStatic.h"
#include "skin/ScrollBaseWnd.h"

#include <gtest/gtest.h>

#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace rf::test {
namespace {

// The page is built but not shown, so what is checked here is the state the constructor leaves:
// registered under its name, hidden, and with its format buttons and option combos disabled. The
// first refresh, which comes with showing, is what enables them.
TEST_F(DiscSettingPanelTest, ThePageIsBuiltHiddenRegisteredAndDisabledWithItsTexts) {
    CDiscSettingPanel& page = MakePage();
    EXPECT_EQ(page.GetSafeHwnd(), g_pPanelManager->GetPanelWnd(kDiscSettingPanelName));
    EXPECT_FALSE(page.IsWindowVisible());
    EXPECT_FALSE(page.IsShown());
    EXPECT_TRUE(page.IsStarted());
    // The view lies below the authoring panel's tabs; the scroll window fills it down to the
    // content's 630 pixels, without its bar.
    EXPECT_EQ(RectText({0, 36, 519, 800}), RectText(PlaceInParent(&page)));
    ASSERT_NE(nullptr, page.GetScrollWnd());
    // The page is 800 - 36 = 764 pixels high, more than the 630 of the content, so the scroll
    // window stops at 630 and needs no bar. The relayout test below takes the opposite case, a
    // page of 464 pixels.
    EXPECT_EQ(RectText({0, 0, 519, 630}), RectText(PlaceInParent(page.GetScrollWnd())));
    // The style bit is read instead of IsWindowVisible because the page itself is hidden:
    // IsWindowVisible would be false for a child whatever its own state, and the check would prove
    // nothing.
    EXPECT_FALSE(page.GetScrollWnd()->GetScrollBar()->GetStyle() & WS_VISIBLE);

    for (UINT id : {IDC_BUTTON_DISC_VCD, IDC_BUTTON_DISC_DVD, IDC_BUTTON_DISC_BD, IDC_BUTTON_DISC_AVCHD,
                    IDC_BUTTON_DISC_AVCREC, IDC_BUTTON_DISC_DIVX}) {
        // Radio gives null both for a missing control and for one of another class, so this also
        // checks the class the layout gave the button. The assertion must stay ahead of the lines
        // that use the pointer.
        ASSERT_NE(nullptr, Radio(id)) << id;
        EXPECT_FALSE(Radio(id)->IsWindowEnabled()) << id;
        EXPECT_NE(nullptr, Radio(id)->GetTooltipWindow()) << id;
    }
    for (UINT id : {IDC_COMBOBOX_VCD_CAPACITY, IDC_COMBOBOX_DVD_CAPACITY, IDC_COMBOBOX_BD_CAPACITY,
                    IDC_COMBOBOX_AVCHD_CAPACITY, IDC_COMBOBOX_AVCREC_CAPACITY, IDC_COMBOBOX_DIVX_CAPACITY}) {
        ASSERT_NE(nullptr, Combo(id)) << id;
        EXPECT_FALSE(Shown(Combo(id))) << id;
    }
    for (UINT id : {IDC_COMBOBOX_VIDEORECORDING, IDC_COMBOBOX_ASPECTRATIO, IDC_COMBOBOX_VIDEOENCODE,
                    IDC_COMBOBOX_VIDEOQUALITY, IDC_COMBOBOX_AUDIOENCODE, IDC_COMBOBOX_OUTPUTCHANNEL}) {
        ASSERT_NE(nullptr, Combo(id)) << id;
        EXPECT_FALSE(Combo(id)->IsWindowEnabled()) << id;
        EXPECT_EQ(0xFFFFFFu, Combo(id)->GetComboButton()->GetTextColor().crState[1]) << id;
        // A COLORREF holds its bytes as blue, green, red: 0x817874 is red 0x74, green 0x78 and
        // blue 0x81, a grey. The list text below is 0, black, while the button text is white.
        EXPECT_EQ(0x817874u, Combo(id)->GetComboButton()->GetTextColor().crDisabled) << id;
        EXPECT_EQ(0u, Combo(id)->GetComboListBox()->GetTextColor()) << id;
    }
    struct Text {
        UINT id;
        const wchar_t* text;
    } texts[] = {
        {IDS_DISC_FORMAT, L"Disc format"},
        {IDS_SS_FORMATSETTING, L"Audio and video settings"},
        {IDS_SS_AUDIOSETTING, L"Audio encoder and output channels"},
        {IDS_QVVSSETTINGDLGSTATIC_QVVS, L"Virtual speaker"},
        {IDS_QVVSSETTINGDLGSTATIC_THEATER, L"Theater"},
    };
    for (const Text& t : texts) {
        CWnd* label = Ctrl(t.id);
        ASSERT_NE(nullptr, DYNAMIC_DOWNCAST(CGStatic, label)) << t.id;
        CString caption;
        label->GetWindowText(caption);
        EXPECT_STREQ(t.text, caption);
    }
    // The rooms wait for the virtual speaker.
    for (UINT id : {IDC_QVVSSETTINGDLGRADIO_LIVINGROOM, IDC_QVVSSETTINGDLGRADIO_STADIUM, IDC_QVVSSETTINGDLGSTATIC_IMAGE})
        EXPECT_FALSE(Shown(Ctrl(id))) << id;
    // The page is destroyed here, while the panel manager still exists, so that the registry can
    // be asked afterwards. TearDown would be too late, as it destroys the manager as well.
    m_page.reset();
    EXPECT_EQ(nullptr, g_pPanelManager->GetPanelWnd(kDiscSettingPanelName)) << "the page leaves the registry";
}

// The grid is in place as soon as the page is built; no show or refresh is needed. Columns start
// at 20, 130 and 240, a button of 100 pixels and a gap of 10. The second row starts at 101: 30 +
// 40 for the button, 4 + 24 for the combo below it, and 3 pixels of space.
TEST_F(DiscSettingPanelTest, TheFormatButtonsFillThreeColumnsEachComboAsWideAsItsButton) {
    MakePage();
    struct Cell {
        UINT button;
        UINT combo;
        RECT buttonRect;
    } cells[] = {
        {IDC_BUTTON_DISC_VCD, IDC_COMBOBOX_VCD_CAPACITY, {20, 30, 120, 70}},
        {IDC_BUTTON_DISC_DVD, IDC_COMBOBOX_DVD_CAPACITY, {130, 30, 230, 70}},
        {IDC_BUTTON_DISC_BD, IDC_COMBOBOX_BD_CAPACITY, {240, 30, 340, 70}},
        {IDC_BUTTON_DISC_AVCHD, IDC_COMBOBOX_AVCHD_CAPACITY, {20, 101, 120, 141}},
        {IDC_BUTTON_DISC_AVCREC, IDC_COMBOBOX_AVCREC_CAPACITY, {130, 101, 230, 141}},
        {IDC_BUTTON_DISC_DIVX, IDC_COMBOBOX_DIVX_CAPACITY, {240, 101, 340, 141}},
    };
    for (const Cell& cell : cells) {
        SCOPED_TRACE(cell.button);
        const CRect button = PlaceInParent(Ctrl(cell.button));
        EXPECT_EQ(RectText(cell.buttonRect), RectText(button));
        // 4 pixels below its button, 24 high, as the VCD combo in the layout.
        const RECT combo = {button.left, button.bottom + 4, button.right, button.bottom + 28};
        // For the VCD pair the button ends at 70, so the combo runs from 74 to 98 and takes its
        // left and right edges from the button.
        EXPECT_EQ(RectText(combo), RectText(PlaceInParent(Ctrl(cell.combo))));
    }
}

TEST_F(DiscSettingPanelTest, TheCapacityComboOfTheFormatListsItsSizesAndSelectsTheProjectsCapacity) {
    // The two vectors run in parallel: codes[i] is the capacity code behind the text entries[i].
    // For AVCHD the third entry, the SD card, is code 14, so a code can't be taken for a row
    // number.
    struct Case {
        int discType;
        UINT combo;
        std::vector<std::wstring> entries;
        std::vector<int> codes;
    } cases[] = {
        {DISC_DVD, IDC_COMBOBOX_DVD_CAPACITY, {L"1.4 GB", L"4.7 GB", L"8.5 GB"}, {1, 2, 3}},
        {DISC_AVCHD, IDC_COMBOBOX_AVCHD_CAPACITY, {L"DVD- 4.7 GB", L"DVD- 8.5 GB", L"SD card"}, {2, 3, 14}},
        {DISC_BDMV, IDC_COMBOBOX_BD_CAPACITY, {L"25 GB", L"50 GB", L"100 GB", L"128 GB"}, {6, 7, 8, 9}},
        {DISC_SVCD, IDC_COMBOBOX_VCD_CAPACITY, {L"CD-R/RW"}, {0}},
        {DISC_DIVX, IDC_COMBOBOX_DIVX_CAPACITY, {L"CD-R/RW"}, {0}},
        {DISC_AVCREC, IDC_COMBOBOX_AVCREC_CAPACITY, {L"4.7 GB", L"8.5 GB"}, {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.discType);
        // A new page for each case, since a page keeps the capacity list it has once filled when
        // the recording format changes, as the next test shows. MakePage destroys the page of the
        // case before.
        CDiscSettingPanel& page = MakePage();
        EngineProject(c.discType);
        // Set before Show, because showing is what makes the page read the project. The last code
        // is taken so that, in a list of several entries, a selection left at row 0 fails: for DVD
        // code 3 must select row 2.
        m_manager->GetCinebay()->SetCapacityCode(c.codes.back());
        Show();
        CGComboBox* combo = Combo(c.combo);
        ASSERT_EQ(combo, page.GetCurrentCapacityCombo());
        EXPECT_TRUE(combo->IsWindowVisible());
        EXPECT_EQ(c.entries, Entries(combo));
        EXPECT_EQ(static_cast<int>(c.codes.size()) - 1, combo->GetCurSel());
        // A list with one entry leaves nothing to choose, so its combo is disabled. Comparing with
        // FALSE turns the BOOL into a bool that can be matched with the size test.
        EXPECT_EQ(c.codes.size() > 1, combo->IsWindowEnabled() != FALSE);
        for (size_t i = 0; i < c.codes.size(); ++i) EXPECT_EQ(static_cast<int>(i), page.FindCapacityIndex(c.codes[i], TRUE));
        // A code the list lacks selects the first entry.
        m_manager->GetCinebay()->SetCapacityCode(CAP_HDDVD_DUAL);
        page.RefreshDiscSettings();
        EXPECT_EQ(0, combo->GetCurSel());
        // The second argument decides what a code outside the list gives: TRUE asks for an exact
        // match and yields -1, FALSE falls back to row 0. The selection made by the refresh above
        // corresponds to the second form.
        EXPECT_EQ(-1, page.FindCapacityIndex(CAP_HDDVD_DUAL, TRUE));
        EXPECT_EQ(0, page.FindCapacityIndex(CAP_HDDVD_DUAL, FALSE));
        // Only the current combo shows.
        for (UINT other = IDC_COMBOBOX_VCD_CAPACITY; other <= IDC_COMBOBOX_DIVX_CAPACITY; ++other) {
            // The loop counts through control ids, so it relies on the capacity combos having
            // consecutive ids, with VCD the lowest and DIVX the highest. A combo added outside
            // that range would go unchecked.
            if (other != c.combo) {
                EXPECT_FALSE(Combo(other)->IsWindowVisible()) << other;
            }
        }
    }
}

TEST_F(DiscSettingPanelTest, TheDvdSizesStayWhenTheRecordingFormatTurnsToVrButAVrProjectListsOnlyOne) {
    CDiscSettingPanel& page = MakePage();
    // This has to follow MakePage, which opens the project if none is open and so provides
    // m_manager. The 4.7 GB code is row 1 of the DVD list, and that selection must survive the
    // change of recording format below.
    m_manager->GetCinebay()->SetCapacityCode(CAP_4_7GB);
    EngineProject(DISC_DVD);
    Show();
    // Just the engine's disc type changes and the same page is refreshed. The list filled for
    // DISC_DVD keeps its three sizes, though a page that starts with a VR project would list one.
    EngineProject(DISC_DVD_PLUS_VR);
    page.RefreshDiscSettings();
    EXPECT_EQ((std::vector<std::wstring>{L"1.4 GB", L"4.7 GB", L"8.5 GB"}), Entries(Combo(IDC_COMBOBOX_DVD_CAPACITY)));
    EXPECT_EQ(1, Combo(IDC_COMBOBOX_DVD_CAPACITY)->GetCurSel());

    // MakePage destroys the earlier page before it builds this one, so the reference named page is
    // dangling from here on and must not be used again.
    CDiscSettingPanel& fresh = MakePage();
    EngineProject(DISC_DVD_MINUS_VR);
    Show();
    EXPECT_EQ((std::vector<std::wstring>{L"4.7 GB"}), Entries(Combo(IDC_COMBOBOX_DVD_CAPACITY)));
    EXPECT_FALSE(Combo(IDC_COMBOBOX_DVD_CAPACITY)->IsWindowEnabled());
    // The VR formats: DVD+VR is code 5, DVD-VR code 6, at positions 1 and 2.
    EXPECT_EQ((std::vector<std::wstring>{L"DVD-Video", L"DVD+VR", L"DVD-VR"}), Entries(Combo(IDC_COMBOBOX_VIDEORECORDING)));
    EXPECT_EQ(L"DVD-VR", Selected(Combo(IDC_COMBOBOX_VIDEORECORDING)));
    EXPECT_EQ(DISC_DVD_MINUS_VR, fresh.GetSelectedDiscType());
    // The test moves the combo without a refresh and leaves the engine's disc type at DVD-VR. The
    // DVD+VR answer therefore shows that GetSelectedDiscType goes by the selected entry and not by
    // the project's value.
    Combo(IDC_COMBOBOX_VIDEORECORDING)->SetCurSel(1);
    EXPECT_EQ(DISC_DVD_PLUS_VR, fresh.GetSelectedDiscType());
}

TEST_F(DiscSettingPanelTest, EachDiscTypeChecksItsButtonAndFillsItsRecordingAspectAndEncoderLists) {
    // Two rows are special. DISC_MINIDVD shares the VCD button, group and lists. DISC_HDDVD has no
    // button at all: its group is kNoFormatGroup, its recording list holds one placeholder text
    // and its encoder list is empty.
    struct Case {
        int discType;
        UINT button;   // 0: none checked
        int group;
        std::vector<std::wstring> recording;
        std::vector<std::wstring> aspect;
        std::vector<std::wstring> encoder;
    } cases[] = {
        {DISC_VCD, IDC_BUTTON_DISC_VCD, FORMAT_CD, {L"VCD", L"SVCD"}, {L"4:3"}, {L"MPEG-1"}},
        {DISC_MINIDVD, IDC_BUTTON_DISC_VCD, FORMAT_CD, {L"VCD", L"SVCD"}, {L"4:3"}, {L"MPEG-1"}},
        {DISC_DVD, IDC_BUTTON_DISC_DVD, FORMAT_DVD, {L"DVD-Video", L"DVD+VR", L"DVD-VR"}, {L"4:3", L"16:9"},
         {L"MPEG-2"}},
        {DISC_DIVX, IDC_BUTTON_DISC_DIVX, FORMAT_DIVX, {L"DivX disc"}, {L"4:3"}, {L"DivX"}},
        {DISC_BDAV, IDC_BUTTON_DISC_BD, FORMAT_BD, {L"BDAV", L"BDMV (Blu-ray video)"}, {L"16:9"},
         {L"MPEG-2", L"H.264"}},
        {DISC_AVCREC, IDC_BUTTON_DISC_AVCREC, FORMAT_AVCREC, {L"AVCREC"}, {L"16:9"}, {L"H.264"}},
        {DISC_HDDVD, 0, CDiscSettingPanel::kNoFormatGroup, {L"Not available"}, {L"4:3"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.discType);
        CDiscSettingPanel& page = MakePage();
        EngineProject(c.discType);
        Show();
        EXPECT_EQ(c.group, page.GetFormatGroup());
        // The group the page holds and the group read from its selection must agree after a
        // refresh, also when there is none and both give kNoFormatGroup.
        EXPECT_EQ(c.group, page.GetSelectedFormatGroup());
        for (UINT id = IDC_BUTTON_DISC_VCD; id <= IDC_BUTTON_DISC_DIVX; ++id) {
            // With c.button at 0 no id in the loop matches, so for HD DVD each button must be
            // unchecked and, by the next line, disabled. For the other types the whole row is
            // enabled and one button is checked.
            EXPECT_EQ(id == c.button, Radio(id)->GetCheck() != 0) << id;
            EXPECT_EQ(c.button != 0, Radio(id)->IsWindowEnabled() != FALSE) << id;
        }
        EXPECT_EQ(c.recording, Entries(Combo(IDC_COMBOBOX_VIDEORECORDING)));
        EXPECT_EQ(c.recording.size() > 1, Combo(IDC_COMBOBOX_VIDEORECORDING)->IsWindowEnabled() != FALSE);
        EXPECT_EQ(c.aspect, Entries(Combo(IDC_COMBOBOX_ASPECTRATIO)));
        EXPECT_EQ(c.encoder, Entries(Combo(IDC_COMBOBOX_VIDEOENCODE)));
        // Read from the outside in: without a button the selected type is DISC_NONE; a mini DVD
        // comes back as DISC_VCD, because that is what its checked button and first recording
        // entry stand for; any other type comes back unchanged, so DISC_BDAV gives DISC_BDAV.
        EXPECT_EQ(c.button ? c.discType == DISC_MINIDVD ? DISC_VCD : c.discType : DISC_NONE, page.GetSelectedDiscType());
    }
}

TEST_F(DiscSettingPanelTest, ABdavProjectMayCarryH264AndKeepsIt) {
    CDiscSettingPanel& page = MakePage();
    // The setting and the engine's codec are changed as a pair, 1 with H.264 here and 0 with
    // MPEG-2 below. Keep them in step when adding a case.
    Settings().codecVariant = 1;
    EngineProject(DISC_BDAV, VQ_HD, AUDIOTYPE_LPCM, 2, CODEC_H264);
    Show();
    EXPECT_EQ(L"H.264", Selected(Combo(IDC_COMBOBOX_VIDEOENCODE)));
    EXPECT_TRUE(Combo(IDC_COMBOBOX_VIDEOENCODE)->IsWindowEnabled());
    EXPECT_EQ(CODEC_H264, page.GetSelectedVideoEncoder());
    // With H.264 a BDAV disc's first audio is LPCM; with MPEG-2 it is MPEG audio.
    EXPECT_EQ((std::vector<std::wstring>{L"LPCM", L"Dolby Digital (AC-3)"}), Entries(Combo(IDC_COMBOBOX_AUDIOENCODE)));
    Settings().codecVariant = 0;
    EngineProject(DISC_BDAV, VQ_HD, AUDIOTYPE_MPEG, 2, CODEC_MPEG2);
    // The page is already shown, so a new engine state reaches it through this explicit refresh.
    // The audio list is then built again for the other encoder: its first entry turns from LPCM
    // into MPEG-1 and the second stays.
    page.RefreshDiscSettings();
    EXPECT_EQ(L"MPEG-2", Selected(Combo(IDC_COMBOBOX_VIDEOENCODE)));
    EXPECT_EQ((std::vector<std::wstring>{L"MPEG-1", L"Dolby Digital (AC-3)"}), Entries(Combo(IDC_COMBOBOX_AUDIOENCODE)));
    EXPECT_EQ(AUDIOTYPE_MPEG, page.GetSelectedAudioType());
}

TEST_F(DiscSettingPanelTest, TheQualityListFollowsTheDiscTypeTheEncoderAndTheAspect) {
    // The selected row and the page's quality code are checked apart because they can differ. DVD
    // 16:9 doesn't list SP, so row 0 is selected and the code becomes VQ_HQ. A VCD project with
    // VQ_LP also gets row 0, yet the page keeps VQ_LP. VQ_EP is row 4 for AVCHD but row 0 in the
    // shorter MPEG-2 list of BDMV.
    struct Case {
        const char* what;
        int discType;
        int codec;
        int aspect;
        int tvSystem;
        int quality;
        std::vector<std::wstring> entries;
        int selected;
        int pageQuality;   // the page's quality code afterwards
    } cases[] = {
        {"AVCHD", DISC_AVCHD, CODEC_H264, 1, 0, VQ_EP,
         {L"SD (NTSC)", L"HD 1440", L"HD 1920", L"HD 720p", L"HD 1080p"}, 4, VQ_EP},
        {"BDMV with H.264", DISC_BDMV, CODEC_H264, 1, 1, VQ_HD_HI_BITRATE,
         {L"SD (PAL)", L"HD 1440", L"HD 1920", L"HD 720p", L"HD 1080p", L"HD 1440, high bit rate",
          L"HD 1920, high bit rate"},
         6, VQ_HD_HI_BITRATE},
        {"BDMV with MPEG-2", DISC_BDMV, CODEC_MPEG2, 1, 0, VQ_EP, {L"SD (NTSC)", L"HD 1440", L"HD 1920"}, 0, VQ_EP},
        {"DVD 4:3", DISC_DVD, CODEC_MPEG2, 0, 0, VQ_AUTO,
         {L"High quality (HQ)", L"Standard play (SP)", L"Long play (LP)", L"Fit to disc"}, 3, VQ_AUTO},
        {"DVD 16:9 at SP", DISC_DVD, CODEC_MPEG2, 1, 0, VQ_SP, {L"High quality (HQ)", L"Fit to disc"}, 0, VQ_HQ},
        {"DVD+VR", DISC_DVD_PLUS_VR, CODEC_MPEG2, 0, 0, VQ_AUTO,
         {L"High quality (HQ)", L"Standard play (SP)", L"Fit to disc"}, 2, VQ_AUTO},
        {"VCD", DISC_VCD, CODEC_MPEG1, 0, 0, VQ_LP, {L"High quality (HQ)"}, 0, VQ_LP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDiscSettingPanel& page = MakePage();
        // Aspect and TV system come from the settings, disc type, quality and codec from the
        // engine's project; both must be in place before Show. An aspect of 0 is 4:3 and 1 is
        // 16:9; a TV system of 0 is NTSC and 1 is PAL, which also picks the name of the SD entry.
        Settings().aspect = c.aspect;
        Settings().tvSystem = c.tvSystem;
        EngineProject(c.discType, c.quality, AUDIOTYPE_AC3, 2, c.codec);
        Show();
        CGComboBox* quality = Combo(IDC_COMBOBOX_VIDEOQUALITY);
        EXPECT_EQ(c.entries, Entries(quality));
        EXPECT_EQ(c.selected, quality->GetCurSel());
        EXPECT_EQ(c.entries.size() > 1, quality->IsWindowEnabled() != FALSE);
        EXPECT_EQ(c.pageQuality, page.GetQualityCode());
    }
}

TEST_F(DiscSettingPanelTest, TheAudioListOffersMpegAudioWhereTheDiscAndTvSystemAllowIt) {
    // An audio type the list doesn't offer falls to the first entry: MPEG audio on a plain NTSC
    // DVD selects LPCM, and AC-3 on a VCD selects MPEG-1. The channel list follows the audio
    // selected and not the one requested, so that VCD case with 6 channels ends with the single
    // stereo entry.
    struct Case {
        const char* what;
        int discType;
        int tvSystem;
        bool ntscMpegAudio;
        int audio;
        int channels;
        std::vector<std::wstring> entries;
        std::wstring selected;
        std::vector<std::wstring> channelEntries;
        int channelSelected;
    } cases[] = {
        {"NTSC DVD", DISC_DVD, 0, false, AUDIOTYPE_MPEG, 2, {L"LPCM", L"Dolby Digital (AC-3)"}, L"LPCM",
         {L"2 channels"}, 0},
        {"NTSC DVD with SupportNTSCMpgAudo", DISC_DVD, 0, true, AUDIOTYPE_MPEG, 2,
         {L"LPCM", L"MPEG-1", L"Dolby Digital (AC-3)"}, L"MPEG-1", {L"2 channels"}, 0},
        {"PAL DVD", DISC_DVD, 1, false, AUDIOTYPE_LPCM, 2, {L"LPCM", L"MPEG-1", L"Dolby Digital (AC-3)"}, L"LPCM",
         {L"2 channels"}, 0},
        {"AC-3 5.1", DISC_DVD, 1, false, AUDIOTYPE_AC3, 6, {L"LPCM", L"MPEG-1", L"Dolby Digital (AC-3)"},
         L"Dolby Digital (AC-3)", {L"2 channels", L"5.1 channels"}, 1},
        {"AC-3 stereo", DISC_AVCHD, 0, false, AUDIOTYPE_AC3, 2, {L"LPCM", L"Dolby Digital (AC-3)"},
         L"Dolby Digital (AC-3)", {L"2 channels", L"5.1 channels"}, 0},
        {"VCD", DISC_VCD, 0, false, AUDIOTYPE_AC3, 6, {L"MPEG-1"}, L"MPEG-1", {L"2 channels"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The project is closed first so that MakePage opens it again after the registry value has
        // been written, and each case runs with its own value.
        Close();
        // Zero is written explicitly for the cases without the option. Otherwise the 1 stored by
        // the second case would still be there for the PAL, AC-3 and VCD cases.
        Store(L"SupportNTSCMpgAudo", c.ntscMpegAudio ? 1 : 0, HKEY_LOCAL_MACHINE);
        CDiscSettingPanel& page = MakePage();
        Settings().tvSystem = c.tvSystem;
        EngineProject(c.discType, 0, c.audio, c.channels);
        Show();
        CGComboBox* audio = Combo(IDC_COMBOBOX_AUDIOENCODE);
        CGComboBox* channels = Combo(IDC_COMBOBOX_OUTPUTCHANNEL);
        EXPECT_EQ(c.entries, Entries(audio));
        EXPECT_EQ(c.selected, Selected(audio));
        EXPECT_EQ(c.entries.size() > 1, audio->IsWindowEnabled() != FALSE);
        EXPECT_EQ(c.channelEntries, Entries(channels));
        EXPECT_EQ(c.channelSelected, channels->GetCurSel());
        EXPECT_EQ(c.channelEntries.size() > 1, channels->IsWindowEnabled() != FALSE);
        // The combo holds a row and the page returns a channel count: row 1 is 5.1, that is 6
        // channels, and row 0 is 2.
        EXPECT_EQ(c.channelSelected == 1 ? 6 : 2, page.GetSelectedChannelCount());
        // The page was built on an object taken from the project's manager, so it goes before the
        // next pass closes that project.
        m_page.reset();
    }
}

TEST_F(DiscSettingPanelTest, ARefreshReadsTheEngineOnlyWhileShownAndThenTellsTheBurnPage) {
    CDiscSettingPanel& page = MakePage();
    // This stands for the burn page and counts the refresh messages it gets. Its Refreshes is a
    // different count from the fixture's, which counts GetDiscType calls in the engine's log.
    FakePage burn(kDiscBurnPanelName);
    EngineProject(DISC_BDMV, VQ_HD, AUDIOTYPE_AC3, 6, CODEC_H264);
    // The counts below are absolute, so calls logged while the page was being built have to be
    // cleared first.
    m_sim->Log().Clear();
    page.RefreshDiscSettings();
    PumpMessages();
    EXPECT_EQ(0u, Refreshes());
    EXPECT_EQ(0, burn.Refreshes()) << "a hidden page posts nothing";
    Show();
    // The notice to the burn page is posted, so it arrives when messages are pumped. The engine is
    // read during the show itself.
    PumpMessages();
    EXPECT_EQ(1u, Refreshes());
    EXPECT_EQ(1, burn.Refreshes());
    EXPECT_EQ(DISC_BDMV, page.GetDiscType());
    EXPECT_EQ(CODEC_H264, page.GetVideoCodec());
    EXPECT_EQ(AUDIOTYPE_AC3, page.GetAudioCode());
    EXPECT_EQ(VQ_HD, page.GetQualityCode());
    EXPECT_EQ(6, page.GetChannelCount());
    // 4624 refreshes without the lock; after 6026 the page is not shown and does nothing.
    page.SendMessage(kMsgRefreshDiscSettings, 0, 0);
    // SendMessage returns after the handler has run, so the count can be checked without pumping.
    // It goes from 1 to 2 here, stays at 2 while the page is hidden, and reaches 3 with the
    // module-shown message.
    EXPECT_EQ(2u, Refreshes());
    page.SendMessage(kMsgModuleHidden, 0, 0);
    page.SendMessage(kMsgRefreshDiscSettings, 0, 0);
    EXPECT_EQ(2u, Refreshes());
    page.SendMessage(kMsgModuleShown, 0, 0);
    EXPECT_EQ(3u, Refreshes());
}

TEST_F(DiscSettingPanelTest, AShowWhileAnotherPageHoldsTheLockWaitsForItAndRefreshesOnceUnderThePagesLock) {
    // The page can learn that it is shown in two ways, by the window message or by the module
    // message. Both must wait for the lock in the same way, so the whole sequence runs once for
    // each.
    for (UINT message : {static_cast<UINT>(WM_SHOWWINDOW), static_cast<UINT>(kMsgModuleShown)}) {
        SCOPED_TRACE(message);
        CDiscSettingPanel& page = MakePage();
        FakePage import(kImportPanelName);
        std::vector<int> statesDuringRefresh;
        // The observer runs inside the engine call, the one moment at which the page's lock state
        // during a refresh can be seen; afterwards the lock is already released. It captures the
        // local vector by reference, so it must be removed before the pass ends.
        m_sim->Log().SetObserver([&](const sim::SimCall& call) {
            if (call.Name() != L"IOXUEngine::GetDiscType") return;
            int state = -1;
            g_pPanelManager->QueryPanelState(kDiscSettingPanelName, &state);
            statesDuringRefresh.push_back(state);
        });
        // The log isn't cleared between the two passes, so refreshes are counted from this
        // baseline: before + 1 is the one allowed, and anything above it is a repeat.
        const size_t before = Refreshes();
        ASSERT_EQ(CMainPanel::CPanelManager::kLockDone, g_pPanelManager->LockPanel(kImportPanelName));
        if (message == WM_SHOWWINDOW) page.ShowWindow(SW_SHOW);
        else page.SendMessage(kMsgModuleShown, 0, 0);
        page.SendMessage(message, TRUE, 0);   // a second one while it waits
        // A pump that runs while the lock is held comes back: nothing posts itself again.
        PumpMessages();
        // A false result means the condition did not come true within the limit: no refresh took
        // place while the import page held the lock.
        EXPECT_FALSE(PumpUntil([&] { return Refreshes() > before; }, 300));
        EXPECT_FALSE(page.IsShown());

        g_pPanelManager->UnlockPanel(kImportPanelName);
        EXPECT_TRUE(PumpUntil([&] { return Refreshes() > before; }));
        EXPECT_FALSE(PumpUntil([&] { return Refreshes() > before + 1; }, 300)) << "one refresh";
        EXPECT_TRUE(page.IsShown());
        // Comparing the whole vector checks two things at once: there was exactly one GetDiscType
        // call, and the page held its own lock while it was made.
        EXPECT_EQ((std::vector<int>{kPanelLocked}), statesDuringRefresh);
        int state = -1;
        EXPECT_EQ(CMainPanel::CPanelManager::kLockActive, g_pPanelManager->QueryPanelState(kDiscSettingPanelName, &state));
        EXPECT_EQ(kPanelReleased, state) << "the page gave the lock back";
        // Removed before statesDuringRefresh goes out of scope, as a later engine call would
        // otherwise write to a vector that no longer exists.
        m_sim->Log().SetObserver(nullptr);
        m_page.reset();
    }
}

TEST_F(DiscSettingPanelTest, EnablingLeavesTheVirtualSpeakerOffForAc3SurroundAndDisablingReachesTheRooms) {
    CDiscSettingPanel& page = MakePage();
    Settings().virtualSpeaker = 1;
    Settings().speakerRoom = 2;
    EngineProject(DISC_DVD, 0, AUDIOTYPE_AC3, 2);
    Show();
    CWnd* check = Ctrl(IDC_AUTHOR_SETTING_CHECK_QVVS);
    CWnd* label = Ctrl(IDS_QVVSSETTINGDLGSTATIC_QVVS);
    CGRadioButton* stadium = Radio(IDC_QVVSSETTINGDLGRADIO_STADIUM);
    // The room controls are hidden unless the virtual speaker is on. This makes sure the test
    // works on a room that is showing before it disables the page.
    ASSERT_TRUE(stadium->IsWindowVisible());
    page.SendMessage(kMsgDisablePage, 0, 0);
    for (CWnd* control : {check, label, static_cast<CWnd*>(stadium), Ctrl(IDC_BUTTON_DISC_DVD),
                          Ctrl(IDC_COMBOBOX_DVD_CAPACITY), Ctrl(IDC_COMBOBOX_AUDIOENCODE), Ctrl(IDS_DISC_FORMAT)})
        EXPECT_FALSE(control->IsWindowEnabled()) << control->GetDlgCtrlID();

    struct Case {
        DWORD audioType;
        bool speaker;
    } cases[] = {{AUDIO_AC3_51, false}, {AUDIO_AC3, true}};
    // The order of the cases matters. No disable message comes between them, so the first leaves
    // the check box and its label disabled, and the second has to enable them from that state.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.audioType);
        // The setting is changed without a refresh, so the enable handler has to take the current
        // audio type into account by itself. With AC-3 5.1 it leaves out the speaker's check box
        // and label, while the rooms are enabled in both cases.
        Settings().audioType = c.audioType;
        page.SendMessage(kMsgEnablePage, 0, 0);
        EXPECT_EQ(c.speaker, check->IsWindowEnabled() != FALSE);
        EXPECT_EQ(c.speaker, label->IsWindowEnabled() != FALSE);
        for (CWnd* control : {static_cast<CWnd*>(stadium), Ctrl(IDC_BUTTON_DISC_DVD), Ctrl(IDC_COMBOBOX_DVD_CAPACITY),
                              Ctrl(IDC_COMBOBOX_AUDIOENCODE), Ctrl(IDS_DISC_FORMAT)})
            EXPECT_TRUE(control->IsWindowEnabled()) << control->GetDlgCtrlID();
        // A combo of one entry stays disabled.
        EXPECT_FALSE(Ctrl(IDC_COMBOBOX_VIDEOENCODE)->IsWindowEnabled());
    }
}

TEST_F(DiscSettingPanelTest, TheVirtualSpeakerShowsItsRoomAt80PercentAndAc3SurroundSwitchesItOff) {
    CDiscSettingPanel& page = MakePage();
    Settings().virtualSpeaker = 1;
    Settings().speakerRoom = 1;
    EngineProject(DISC_DVD, 0, AUDIOTYPE_LPCM, 2);
    Show();
    auto* check = DYNAMIC_DOWNCAST(CGButton, Ctrl(IDC_AUTHOR_SETTING_CHECK_QVVS));
    EXPECT_TRUE(page.IsVirtualSpeakerOn());
    EXPECT_TRUE(check->GetCheck());
    EXPECT_EQ(1, page.GetSelectedRoom());
    for (UINT id : {IDC_QVVSSETTINGDLGRADIO_LIVINGROOM, IDC_QVVSSETTINGDLGRADIO_THEATER,
                    IDC_QVVSSETTINGDLGRADIO_STADIUM, IDC_QVVSSETTINGDLGSTATIC_IMAGE, IDS_QVVSSETTINGDLGSTATIC_STADIUM})
        EXPECT_TRUE(Ctrl(id)->IsWindowVisible()) << id;
    // The picture: 0.8 of the 300 x 170 static, drawn on white.
    BITMAP scaled = {};
    // GetObject fills in the size of the bitmap the page made: 300 x 0.8 = 240 wide and 170 x 0.8
    // = 136 high.
    ASSERT_TRUE(::GetObjectW(page.GetScaledRoomBitmap(), sizeof(scaled), &scaled));
    EXPECT_EQ(240, scaled.bmWidth);
    EXPECT_EQ(136, scaled.bmHeight);

    // Another room: the radios show it alone and the picture is drawn again.
    const HBITMAP first = page.GetScaledRoomBitmap();
    Settings().speakerRoom = 0;
    page.RefreshDiscSettings();
    EXPECT_EQ(0, page.GetSelectedRoom());
    EXPECT_FALSE(Radio(IDC_QVVSSETTINGDLGRADIO_THEATER)->GetCheck());
    // Handles are compared, not pixels: a different handle shows that the page made a new bitmap
    // for the new room instead of keeping the old one. The old handle serves for this comparison
    // and nothing else.
    EXPECT_NE(first, page.GetScaledRoomBitmap());

    // The test leaves the virtualSpeaker setting at 1, so the page has to put the speaker off
    // because of the audio type. Unlike the enable message in the test before, a refresh also
    // clears the check box and hides the rooms.
    Settings().audioType = AUDIO_AC3_51;
    page.RefreshDiscSettings();
    EXPECT_FALSE(page.IsVirtualSpeakerOn());
    EXPECT_FALSE(check->GetCheck());
    EXPECT_FALSE(check->IsWindowEnabled());
    EXPECT_FALSE(Ctrl(IDS_QVVSSETTINGDLGSTATIC_QVVS)->IsWindowEnabled());
    for (UINT id : {IDC_QVVSSETTINGDLGRADIO_LIVINGROOM, IDC_QVVSSETTINGDLGSTATIC_IMAGE, IDS_QVVSSETTINGDLGSTATIC_THEATER})
        EXPECT_FALSE(Ctrl(id)->IsWindowVisible()) << id;
}

TEST_F(DiscSettingPanelTest, ANewLayoutRectangleMovesThePageAndTheScrollWindowWithOrWithoutARectangle) {
    CDiscSettingPanel& page = MakePage();
    CGScrollBaseWnd* scroll = page.GetScrollWnd();
    ASSERT_NE(nullptr, scroll);
    // The scroll window is pushed out of place first. Without this, a relayout message that did
    // nothing would pass the check below.
    scroll->MoveWindow(5, 5, 50, 50, TRUE);
    page.SendMessage(kMsgRelayout, 0, 0);
    EXPECT_EQ(RectText({0, 0, 519, 630}), RectText(PlaceInParent(scroll)));

    // Lower than the content: the scroll window takes the page and shows its bar.
    const RECT smaller = {0, 0, 520, 500};
    // The message carries a pointer to a local rectangle, which is valid because SendMessage
    // returns after the page has handled it; a posted message could outlive it. The page keeps its
    // top at 36 and is then 500 - 36 = 464 high, less than the 630 of the content, so the bar
    // appears.
    page.SendMessage(kMsgRelayout, reinterpret_cast<WPARAM>(&smaller), 0);
    EXPECT_EQ(RectText({0, 36, 519, 500}), RectText(PlaceInParent(&page)));
    EXPECT_EQ(RectText({0, 0, 519, 464}), RectText(PlaceInParent(scroll)));
    EXPECT_TRUE(scroll->GetScrollBar()->GetStyle() & WS_VISIBLE);
    // The grid stays where the page put it.
    EXPECT_EQ(RectText({240, 101, 340, 141}), RectText(PlaceInParent(Ctrl(IDC_BUTTON_DISC_DIVX))));
}

TEST_F(DiscSettingPanelTest, TheAuthoringPanelMakesThePageScreenTallAndItsTabShowsItFilled) {
    Open();
    // The panel takes its pages' layouts from the InterOp "SkinFolder": the module key's file
    // with that value added.
    ASSERT_TRUE(m_shipped->NameIn(m_key));
    // Cleared before the authoring panel is built, so that the GetVideoFormat count below covers
    // the making of the panel and its pages alone.
    m_sim->Log().Clear();
    const std::wstring skin = m_shipped->folder;
    const RECT view = {0, 0, 1024, 768};
    m_author = std::make_unique<CAuthorPanel>(&m_shipped->style, (skin + L"author_panel.xml").c_str(), skin.c_str(),
                                              (skin + L"Resource.h").c_str(), CWnd::FromHandle(m_host->hwnd()),
                                              kAuthorPanelId, &view, m_manager->GetCinebay());
    // The engine's project is set before SwitchPage, because the first switch creates the pages
    // and they read the project at that point.
    EngineProject(DISC_DVD);
    m_author->SwitchPage(CAuthorPanel::kImportPage);
    auto* page = DYNAMIC_DOWNCAST(CDiscSettingPanel, m_author->GetPage(CAuthorPanel::kDiscSettingPage));
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(page->GetSafeHwnd(), g_pPanelManager->GetPanelWnd(kDiscSettingPanelName));
    EXPECT_EQ(static_cast<int>(kDiscSettingPageId), page->GetDlgCtrlID());
    // The page reaches down to the longer side of the screen instead of the 768 of the view. On a
    // screen of 1920 x 1080 its bottom would be at 1920.
    const int tall = std::max(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(RectText({0, 36, 519, tall}), RectText(PlaceInParent(page)));
    EXPECT_EQ(1u, m_sim->Log().Count(L"IOXUEngine::GetVideoFormat")) << "InitFromProject";
    // Then the sync: the page's disc type and format group are the project's before any show.
    EXPECT_EQ(static_cast<int>(Settings().discType), page->GetDiscType());
    EXPECT_EQ(DiscTypeToFormatGroup(page->GetDiscType()), page->GetFormatGroup());

    // The tab shows the page while the authoring panel holds the lock; the page fills itself
    // once the lock is free.
    auto* tab = DYNAMIC_DOWNCAST(CGRadioButton, m_author->GetDlgItem(IDC_BUTTON_DISCSETTING));
    ASSERT_NE(nullptr, tab);
    tab->SendMessage(BM_CLICK, 0, 0);
    EXPECT_EQ(CAuthorPanel::kDiscSettingPage, m_author->GetCurrentPage());
    EXPECT_TRUE(page->IsWindowVisible());
    // The click has switched the page by the time it returns, but the filling waits for the lock
    // and needs messages to be pumped. Both conditions are awaited, since the checks below need
    // the lists that the refresh fills.
    EXPECT_TRUE(PumpUntil([&] { return page->IsShown() && Refreshes() > 0; }));
    auto* dvd = DYNAMIC_DOWNCAST(CGRadioButton, page->FindDiscSettingCtrl(IDC_BUTTON_DISC_DVD));
    EXPECT_TRUE(dvd->GetCheck());
    EXPECT_TRUE(dvd->IsWindowEnabled());
    EXPECT_EQ(3u, Entries(DYNAMIC_DOWNCAST(CGComboBox, page->FindDiscSettingCtrl(IDC_COMBOBOX_DVD_CAPACITY))).size());
}

// Not part of the suite: the page as it shows, for a person to look at.
//   discsetting_tests.exe --gtest_also_run_disabled_tests --gtest_filter=*Screenshot*
// writes discsetting.png into RF_SCREENSHOT_DIR, or %TEMP%.
TEST_F(DiscSettingPanelTest, DISABLED_SaveScreenshotOfThePage) {
    CDiscSettingPanel& page = MakePage();
    Settings().virtualSpeaker = 1;
    Settings().speakerRoom = 1;
    Settings().tvSystem = 1;
    m_manager->GetCinebay()->SetCapacityCode(CAP_50GB);
    EngineProject(DISC_BDMV, VQ_HD, AUDIOTYPE_AC3, 6, CODEC_H264);
    Show();
    page.UpdateWindow();
    // The condition is never true, so this simply pumps messages until the limit of 500 and gives
    // pending painting time to finish before the window is copied.
    PumpUntil([] { return false; }, 500);
    CRect rect;
    ::GetClientRect(m_host->hwnd(), &rect);
    rf::WindowDC screen(m_host->hwnd());
    rf::UniqueMemDC memory(::CreateCompatibleDC(screen.get()));
    // The bitmap is made to match the window's device context, not the memory one: a new memory
    // context holds a monochrome bitmap, and a match to that would lose the colours. The width of
    // 540 covers the page's 520 and a small margin.
    rf::UniqueBitmap shot(::CreateCompatibleBitmap(screen.get(), 540, rect.Height()));
    {
        // The inner scope ends the selection before the bitmap goes to GDI+, which must not be
        // given a bitmap that is still selected into a device context.
        rf::SelectedObject into(memory.get(), shot.get());
        ::BitBlt(memory.get(), 0, 0, 540, rect.Height(), screen.get(), 0, 0, SRCCOPY);
    }
    CLSID png;
    ASSERT_TRUE(FindImageEncoder(L"image/png", &png));
    wchar_t path[MAX_PATH];
    // A result of 0 means that the variable isn't set or is empty, and the temporary folder is
    // used instead.
    if (!::GetEnvironmentVariableW(L"RF_SCREENSHOT_DIR", path, MAX_PATH)) ::GetTempPathW(MAX_PATH, path);
    ::PathAppendW(path, L"discsetting.png");
    Gdiplus::Bitmap image(shot.get(), nullptr);
    ASSERT_EQ(Gdiplus::Ok, image.Save(path, &png, nullptr));
    printf("screenshot: %ls\n", path);
}

}  // namespace
}  // namespace rf::test
