// The automatic quality on its own: the space of each disc size, the level the fitted rate
// chooses, and the encoder range around the fitted video rate. No engine, no registry.
#include "project/AutoQuality.h"

#include "project/CodeSets.h"

#include <gtest/gtest.h>

namespace {

// A quality level: rates in bit/s, audio in kbit/s; word 15 marks the cell it came from.
struct Level {
    int quality;
    // A zero maximum or minimum stands for no bound. The range tests expect a zero bound to stay
    // zero, neither capping the fitted rate nor being pulled to twice or half of it.
    DWORD video, audioKbps, maximum, minimum;
    DWORD mark;
};

// The DVD levels HQ, SP and LP with AC-3 at 192 kbit/s.
const Level kDvdLevels[] = {
    {VQ_HQ, 8000000, 192, 9000000, 3000000, 100},
    {VQ_SP, 5000000, 192, 8000000, 2000000, 101},
    {VQ_LP, 3000000, 192, 6000000, 1000000, 102},
    {VQ_EP, 2000000, 192, 4000000, 500000, 103},
};
// The Blu-ray levels SD, 1440 and HD with LPCM.
const Level kBluRayLevels[] = {
    {VQ_HQ, 8000000, 1536, 9000000, 0, 200},
    {VQ_HD_1440, 18000000, 1536, 24000000, 0, 205},
    {VQ_HD, 24000000, 1536, 30000000, 10000000, 206},
};

// Holds the profile table that ChooseAutoQuality reads. GoogleTest builds a new fixture for each
// test, so levels filled in by one test never reach another; within a test, a second Fill
// overwrites the same cells.
class AutoQualityTest : public testing::Test {
protected:
    // Writes each level into codec variant 0 of the given disc type and audio type. It returns
    // void because the fatal ASSERT needs that; a null cell fails the test and ends this call, not
    // the calling test body.
    void Fill(int discType, int audio, const Level* levels, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            // Both a single-layer and a dual-layer size must find the level, so every layer gets
            // the same numbers. Without this, the dual-layer cases would read a cell that was
            // never filled.
            for (int layer = 0; layer < ProfileTable::kLayers; ++layer) {
                ProfileEntry* cell = m_table.Cell(discType, levels[i].quality, 0, audio, layer);
                ASSERT_NE(nullptr, cell);
                cell->dwVideoBitRate = levels[i].video;
                cell->dwAudioBitRate = levels[i].audioKbps;
                cell->dwMaxVideoBitRate = levels[i].maximum;
                cell->dwMinVideoBitRate = levels[i].minimum;
                cell->dwWord15 = levels[i].mark;
            }
        }
    }
    // Takes the array by reference so that the compiler supplies the count, then hands over to the
    // four-argument Fill. A table can grow or shrink without a count to keep in step.
    template <size_t N> void Fill(int discType, int audio, const Level (&levels)[N]) {
        Fill(discType, audio, levels, N);
    }
    // Builds a request for a single-layer 12 cm disc with menus. It leaves menuBytes, codecVariant
    // and aspect unset; a test that depends on one of them assigns it on the returned copy.
    static AutoQualityInput Input(int discType, int audio, LONGLONG seconds) {
        AutoQualityInput in;
        in.discType = discType;
        in.discDimension = DIM_12CM_SINGLE;
        in.audioType = audio;
        in.playSeconds = seconds;
        in.withMenus = true;
        return in;
    }

    ProfileTable m_table;
};

// Reads the disc space back through the chosen video rate. With no audio to subtract and no range
// to clamp to, the video rate equals the whole fitted total, so a change in a size or reserve
// shows up directly in wantRate.
TEST_F(AutoQualityTest, EachDiscSizeGivesItsSpaceAndReserve) {
    // Levels that show the fitted total as it is: a DVD's HQ rate out of reach and an SP level
    // with no audio and no range; Blu-ray's HD level likewise.
    const Level probe[] = {{VQ_HQ, 0xFFFFFFFF, 0, 0, 0, 1}, {VQ_SP, 0, 0, 0, 0, 2}, {VQ_HD, 0, 0, 0, 0, 3}};
    // Both disc types get the same probe because the case table mixes them; DVD cases must land on
    // SP and Blu-ray cases on HD.
    Fill(DISC_DVD, AUDIO_LPCM, probe);
    Fill(DISC_BDAV, AUDIO_LPCM, probe);
    struct Case {
        const char* what;
        int discType, dimension;
        bool withMenus;
        LONGLONG menuBytes, seconds;
        DWORD wantRate;
    };
    // The rows are meant to be compared in pairs. On a single-layer DVD over 7200 seconds,
    // dropping the reserve from 150 to 100 MB lifts the rate from 4,515,306 to 4,565,249, a gain
    // of 49,943 bit/s. Menus of 300 MB take six times that off, 299,655, leaving 4,215,651. One
    // byte short of 301 MB gives the same result, as the part megabyte is dropped. The last three
    // rows pin the result to zero or to the 32-bit top where plain arithmetic would wrap.
    const Case kCases[] = {
        {"dual layer, 8500 less 230", DISC_DVD, DIM_12CM_DUAL, true, 0, 7200, 8231024},
        {"dual layer without menus, 180", DISC_DVD, DIM_12CM_DUAL, false, 0, 7200, 8280967},
        {"single layer, 4700 less 150", DISC_DVD, DIM_12CM_SINGLE, true, 0, 7200, 4515306},
        {"single layer without menus, 100", DISC_DVD, DIM_12CM_SINGLE, false, 0, 7200, 4565249},
        {"Blu-ray single layer, 24220 less 300", DISC_BDAV, DIM_12CM_SINGLE, true, 0, 7200, 23050090},
        {"Blu-ray without menus, 200", DISC_BDAV, DIM_12CM_SINGLE, false, 0, 7200, 23146572},
        {"Blu-ray on the dual-layer row keeps its overheads", DISC_BDAV, DIM_12CM_DUAL, true, 0, 7200, 7950915},
        {"small medium, 1400 less 50", DISC_DVD, DIM_SMALL, true, 0, 3600, 2667435},
        {"small medium without menus, still 50", DISC_DVD, DIM_SMALL, false, 0, 3600, 2667435},
        {"2600 MB, less 150", DISC_DVD, DIM_2600MB, true, 0, 3600, 4864903},
        {"2600 MB without menus, still 150", DISC_DVD, DIM_2600MB, false, 0, 3600, 4864903},
        {"100 GB counts as a DVD", DISC_DVD, DIM_100GB, true, 0, 3600, 9060070},
        {"an unknown size without menus keeps 150", DISC_DVD, 99, false, 0, 3600, 9060070},
        {"300 MB of menus come off", DISC_DVD, DIM_12CM_SINGLE, true, 300000000, 7200, 4215651},
        {"only whole megabytes of menus count", DISC_DVD, DIM_12CM_SINGLE, true, 300999999, 7200, 4215651},
        {"far too long ends at zero, not wrapped", DISC_BDAV, DIM_12CM_SINGLE, true, 0, 10000000, 0},
        {"a second of play reaches the 32-bit top", DISC_BDAV, DIM_12CM_SINGLE, true, 0, 1, 0xFFFFFFFF},
        {"menus of minus an exabyte cannot wrap the space", DISC_BDAV, DIM_12CM_SINGLE, true,
         -(LONGLONG{1} << 62), 7200, 0xFFFFFFFF},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        AutoQualityInput in = Input(c.discType, AUDIO_LPCM, c.seconds);
        in.discDimension = c.dimension;
        in.withMenus = c.withMenus;
        in.menuBytes = c.menuBytes;
        const AutoQualityChoice choice = ChooseAutoQuality(in, m_table);
        // The level is checked as well as the rate, since a rate of zero or a saturated one could
        // also come from a wrong cell.
        EXPECT_EQ(static_cast<int>(c.discType == DISC_BDAV ? VQ_HD : VQ_SP), choice.quality);
        EXPECT_EQ(c.wantRate, choice.entry.dwVideoBitRate);
    }
}

// Covers both halves of the choice: which level is taken for a fitted total, and which rate the
// entry then carries. The mark shows that the entry really came from the cell of the reported
// quality.
TEST_F(AutoQualityTest, TheFittedRateChoosesTheLevel) {
    Fill(DISC_DVD, AUDIO_AC3, kDvdLevels);
    // The recordable DVD types get the same levels as DVD, so a different result for the same play
    // time can only come from the disc type.
    Fill(DISC_DVD_MINUS_VR, AUDIO_AC3, kDvdLevels);
    Fill(DISC_DVD_PLUS_VR, AUDIO_AC3, kDvdLevels);
    Fill(DISC_BDAV, AUDIO_AC3, kBluRayLevels);
    Fill(DISC_BDMV, AUDIO_AC3, kBluRayLevels);
    struct Case {
        const char* what;
        int discType;
        LONGLONG seconds, menuBytes;
        int wantQuality;
        DWORD wantMark, wantVideo, wantMax, wantMin;
    };
    // The fitted totals are those of a single-layer disc with its menu reserve; the AC-3 share of
    // 192 kbit/s, taken as 192,000 bit/s, comes off to leave the video rate. This gives 4,323,306
    // for lp and 5,838,227 for sp.
    const DWORD lp = 4515306 - 192000;   // two hours on a single-layer DVD
    const DWORD sp = 6030227 - 192000;   // an hour and a half
    // Two hours give lp, 4,323,306, under SP's 5,000,000, so DVD takes LP; its minimum of
    // 1,000,000 rises to half the rate, 2,161,653, and its maximum of 6,000,000 is under twice the
    // rate and stays. In the menu row 4700 less 4550 MB leaves 150 MB, exactly the reserve, which
    // counts as nothing to fit. The BDAV row without play time starts from SD's 8,000,000 plus
    // 1,536,000; less HD's audio that is 8,000,000, so HD's minimum lifts it to 10,000,000 and the
    // maximum drops to 20,000,000.
    const Case kCases[] = {
        {"nothing to play: HQ at its rate", DISC_DVD, 0, 0, VQ_HQ, 100, 8000000, 9000000, 4000000},
        {"a negative play time: HQ", DISC_DVD, -5, 0, VQ_HQ, 100, 8000000, 9000000, 4000000},
        {"menus leave no more than the reserve: HQ", DISC_DVD, 7200, 4550000000, VQ_HQ, 100, 8000000, 9000000,
         4000000},
        {"a short film takes HQ at its rate", DISC_DVD, 600, 0, VQ_HQ, 100, 8000000, 9000000, 4000000},
        {"between SP and HQ: SP at the fitted rate", DISC_DVD, 5400, 0, VQ_SP, 101, sp, 8000000, sp / 2},
        {"below SP: LP at the fitted rate", DISC_DVD, 7200, 0, VQ_LP, 102, lp, 6000000, lp / 2},
        {"far too long: LP at its own rate, never EP", DISC_DVD, 10000000, 0, VQ_LP, 102, 3000000, 6000000,
         1500000},
        {"DVD-VR as DVD", DISC_DVD_MINUS_VR, 7200, 0, VQ_LP, 102, lp, 6000000, lp / 2},
        {"DVD+VR stops at SP, raised to its rate", DISC_DVD_PLUS_VR, 7200, 0, VQ_SP, 101, 5000000, 8000000,
         2500000},
        {"DVD+VR between SP and HQ", DISC_DVD_PLUS_VR, 5400, 0, VQ_SP, 101, sp, 8000000, sp / 2},
        {"DVD+VR with a short film", DISC_DVD_PLUS_VR, 600, 0, VQ_HQ, 100, 8000000, 9000000, 4000000},
        {"BDAV takes HD at the fitted rate", DISC_BDAV, 7200, 0, VQ_HD, 206, 23050090 - 1536000, 30000000,
         (23050090 - 1536000) / 2},
        // The SD level's total given to the HD level falls below its least rate.
        {"BDAV with nothing to play", DISC_BDAV, 0, 0, VQ_HD, 206, 10000000, 20000000, 10000000},
        {"BDMV takes HD too", DISC_BDMV, 7200, 0, VQ_HD, 206, 10000000, 20000000, 10000000},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        AutoQualityInput in = Input(c.discType, AUDIO_AC3, c.seconds);
        in.menuBytes = c.menuBytes;
        const AutoQualityChoice choice = ChooseAutoQuality(in, m_table);
        EXPECT_EQ(c.wantQuality, choice.quality);
        // Marks are unique within each level table, so this catches an entry copied from a
        // neighbouring level even when its rates have been adjusted.
        EXPECT_EQ(c.wantMark, choice.entry.dwWord15);
        EXPECT_EQ(c.wantVideo, choice.entry.dwVideoBitRate);
        EXPECT_EQ(c.wantMax, choice.entry.dwMaxVideoBitRate);
        EXPECT_EQ(c.wantMin, choice.entry.dwMinVideoBitRate);
    }
}

// Uses BDAV because it takes HD whatever the fitted rate is, so the level stays fixed while only
// the range of its cell varies. The subtraction of audio, the clamp to the range and the narrowing
// of the range are then seen on their own.
TEST_F(AutoQualityTest, TheVideoRateStaysInTheEntrysRangeAndTheRangeFollowsIt) {
    // BDAV keeps the fitted rate whatever it is: 23,050,090 bit/s in two hours, LPCM taking
    // 1.536 Mbit/s of it; a play time far too long for the disc leaves less than that.
    const DWORD fitted = 23050090 - 1536000;
    struct Case {
        const char* what;
        LONGLONG seconds;
        DWORD maximum, minimum;
        DWORD wantVideo, wantMax, wantMin;
    };
    // The fitted video rate is 21,514,090. A maximum of 50,000,000 comes down to twice that,
    // 43,028,180, and a minimum of 1,000,000 goes up to half, 10,757,045. With a maximum of
    // 20,000,000 the rate is cut first and the maximum is then under twice the new rate, so it
    // stays. For a rate of zero the same doubling brings even a maximum of 30,000,000 down to
    // zero. One second of play gives the saturated total less audio, 4,293,431,295.
    const Case kCases[] = {
        {"below the audio share, no range: zero, not wrapped", 10000000, 0, 0, 0, 0, 0},
        {"below the audio share: the least rate", 10000000, 0, 2000000, 2000000, 0, 2000000},
        {"below the audio share with a maximum", 10000000, 30000000, 0, 0, 0, 0},
        {"capped at the maximum", 7200, 20000000, 0, 20000000, 20000000, 0},
        {"the maximum drops to twice the rate", 7200, 50000000, 0, fitted, 2 * fitted, 0},
        {"the minimum rises to half the rate", 7200, 0, 1000000, fitted, 0, fitted / 2},
        {"a minimum above half the rate stays", 7200, 0, 15000000, fitted, 0, 15000000},
        {"the 32-bit top less the audio", 1, 0, 0, 0xFFFFFFFF - 1536000, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const Level levels[] = {{VQ_HQ, 8000000, 1536, 9000000, 0, 200},
                                {VQ_HD, 24000000, 1536, c.maximum, c.minimum, 206}};
        // Refills the same two cells for each case, so no range from the previous case remains.
        Fill(DISC_BDAV, AUDIO_LPCM, levels);
        const AutoQualityChoice choice = ChooseAutoQuality(Input(DISC_BDAV, AUDIO_LPCM, c.seconds), m_table);
        EXPECT_EQ(c.wantVideo, choice.entry.dwVideoBitRate);
        EXPECT_EQ(c.wantMax, choice.entry.dwMaxVideoBitRate);
        EXPECT_EQ(c.wantMin, choice.entry.dwMinVideoBitRate);
    }
}

// Checks which of the column's cells is read for a codec variant and disc size, and that its other
// words pass through unchanged while the aspect is replaced.
TEST_F(AutoQualityTest, TheEntryIsTheProjectsCellWithTheProjectsAspect) {
    // The same level in every cell of the column but for a word that tells the cells apart.
    for (int variant = 0; variant < ProfileTable::kVariants; ++variant) {
        for (int layer = 0; layer < ProfileTable::kLayers; ++layer) {
            ProfileEntry* cell = m_table.Cell(DISC_DVD, VQ_HQ, variant, AUDIO_MPEG, layer);
            ASSERT_NE(nullptr, cell);
            cell->dwVideoBitRate = 8000000;
            cell->dwAudioBitRate = 224;
            cell->dwResolution = RES_HALF_WIDTH;
            cell->dwEncoderSetting = 5;
            cell->dwAudioChannels = 2;
            cell->dwVideoCodec = CODEC_MPEG2;
            // A value apart from the aspects the cases ask for, so an entry that kept the cell's
            // own aspect would fail.
            cell->dwAspect = 7;
            // Encodes the position: variant 1 on layer 0 becomes 10, variant 1 on layer 1 becomes
            // 11. The mark found in the result names the cell that was read.
            cell->dwWord15 = static_cast<DWORD>(10 * variant + layer);
        }
    }
    struct Case {
        const char* what;
        int dimension, variant;
        DWORD aspect, wantMark;
    };
    const Case kCases[] = {
        {"single layer", DIM_12CM_SINGLE, 0, ASPECT_4_3, 0},
        {"only the dual-layer size reads the second layer", DIM_12CM_DUAL, 0, ASPECT_16_9, 1},
        {"a small medium reads the first layer", DIM_SMALL, 1, ASPECT_16_9, 10},
        {"the second codec variant", DIM_12CM_DUAL, 1, ASPECT_4_3, 11},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Ten minutes fit at HQ's rate even on the small medium, so each case chooses HQ, the one
        // level this test fills.
        AutoQualityInput in = Input(DISC_DVD, AUDIO_MPEG, 600);
        in.discDimension = c.dimension;
        in.codecVariant = c.variant;
        in.aspect = c.aspect;
        const AutoQualityChoice choice = ChooseAutoQuality(in, m_table);
        EXPECT_EQ(static_cast<int>(VQ_HQ), choice.quality);
        EXPECT_EQ(c.wantMark, choice.entry.dwWord15);
        EXPECT_EQ(c.aspect, choice.entry.dwAspect) << "the project's aspect, not the cell's";
        EXPECT_EQ(static_cast<DWORD>(RES_HALF_WIDTH), choice.entry.dwResolution);
        EXPECT_EQ(5u, choice.entry.dwEncoderSetting);
        EXPECT_EQ(224u, choice.entry.dwAudioBitRate);
        EXPECT_EQ(static_cast<DWORD>(CODEC_MPEG2), choice.entry.dwVideoCodec);
    }
}

}  // namespace
