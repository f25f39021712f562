// The engine records at the byte level and the interface identities.
#include "project/EngineInterfaces.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {

// One row of the layout check: actual is what the compiler computed, expected is the fixed number
// of bytes.
struct OffsetCase {
    const char* what;
    size_t actual;
    size_t expected;
};

// Many rows support each other. VideoFormat ends with a 4-byte state at 204, which gives 208. In
// DiscNaviSetting the 840-byte item at 528 ends at 1368, where the stream starts.
// MenuTemplateFiles holds 520-byte texts from byte 4, so text 9 is at 4 + 9 * 520 = 4684 and
// twelve of them end at 6244. MenuTemplateMedia has 5204-byte pages from byte 4, so entry 2 is at
// 10412 and three end at 15616. ProjectDiscSetting is 12 bytes longer than its V1, all of them
// ahead of the content kind (660 against 648).
const OffsetCase kLayout[] = {
    {"sizeof VideoFormat", sizeof(VideoFormat), 208},
    {"VideoFormat video bit rate", offsetof(VideoFormat, dwVideoBitRate), 16},
    {"VideoFormat width", offsetof(VideoFormat, dwWidth), 28},
    {"VideoFormat frame rate", offsetof(VideoFormat, fltFrameRate), 36},
    {"VideoFormat audio bit rate", offsetof(VideoFormat, dwAudioBitRate), 136},
    {"VideoFormat quality", offsetof(VideoFormat, dwVideoQuality), 168},
    {"VideoFormat resolution", offsetof(VideoFormat, dwResolution), 172},
    {"VideoFormat aspect", offsetof(VideoFormat, dwAspect), 184},
    {"VideoFormat title flag", offsetof(VideoFormat, dwTitleFlag), 196},
    {"VideoFormat speaker", offsetof(VideoFormat, dwVirtualSpeaker), 200},
    {"VideoFormat state", offsetof(VideoFormat, nFormatState), 204},
    {"sizeof TitleInfo", sizeof(TitleInfo), 592},
    {"TitleInfo kind", offsetof(TitleInfo, dwKind), 520},
    {"TitleInfo duration", offsetof(TitleInfo, llDuration), 536},
    {"TitleInfo aspect", offsetof(TitleInfo, dwAspect), 576},
    {"TitleInfo wide", offsetof(TitleInfo, dwWide), 580},
    {"TitleInfo title flag", offsetof(TitleInfo, nTitleFlag), 588},
    {"sizeof BurnSettings", sizeof(BurnSettings), 1596},
    {"BurnSettings copies", offsetof(BurnSettings, dwCopies), 20},
    {"BurnSettings folder", offsetof(BurnSettings, wszFolder), 24},
    {"BurnSettings third path", offsetof(BurnSettings, wszPath1064), 1064},
    {"BurnSettings flags", offsetof(BurnSettings, dwFlags), 1592},
    {"sizeof DiscNaviSetting", sizeof(DiscNaviSetting), 1372},
    {"DiscNaviSetting text", offsetof(DiscNaviSetting, wszText), 8},
    {"DiscNaviSetting item", offsetof(DiscNaviSetting, item), 528},
    {"DiscNaviSetting stream", offsetof(DiscNaviSetting, nSubtitleStream), 1368},
    {"sizeof DiscNaviItem", sizeof(DiscNaviItem), 840},
    {"DiscNaviItem text", offsetof(DiscNaviItem, wszText), 116},
    {"DiscNaviItem text format", offsetof(DiscNaviItem, textFormat), 636},
    {"DiscNaviItem charset", offsetof(DiscNaviItem, textFormat) + offsetof(TextFormat, bCharSet), 700},
    {"DiscNaviItem size", offsetof(DiscNaviItem, textFormat) + offsetof(TextFormat, fltSize), 704},
    {"DiscNaviItem alignment", offsetof(DiscNaviItem, paragraph), 816},
    {"sizeof TextFormat", sizeof(TextFormat), 88},
    {"sizeof ParagraphFormat", sizeof(ParagraphFormat), 24},
    {"sizeof TextStyleRecord", sizeof(TextStyleRecord), 204},
    {"sizeof MenuPageInfo", sizeof(MenuPageInfo), 72},
    {"MenuPageInfo page flag", offsetof(MenuPageInfo, dwPageFlag), 24},
    {"MenuPageInfo items", offsetof(MenuPageInfo, llItemCount), 40},
    {"MenuPageInfo first item", offsetof(MenuPageInfo, llFirstItem), 48},
    {"sizeof MenuPageTemplateInfo", sizeof(MenuPageTemplateInfo), 1216},
    {"MenuPageTemplateInfo motion", offsetof(MenuPageTemplateInfo, llMotionDuration), 32},
    {"MenuPageTemplateInfo buttons", offsetof(MenuPageTemplateInfo, llButtonsPerPage), 64},
    {"MenuPageTemplateInfo folder", offsetof(MenuPageTemplateInfo, wszFolder), 136},
    {"MenuPageTemplateInfo no designer", offsetof(MenuPageTemplateInfo, dwNoDesigner), 1200},
    {"sizeof MenuTemplateFiles", sizeof(MenuTemplateFiles), 6244},
    {"MenuTemplateFiles text 9", offsetof(MenuTemplateFiles, wszText) + 9 * 520, 4684},
    {"sizeof MenuTemplateMedia", sizeof(MenuTemplateMedia), 15616},
    {"MenuTemplateMedia entry 2", offsetof(MenuTemplateMedia, page) + 2 * sizeof(MenuTemplateMediaPage), 10412},
    {"sizeof MenuMusicInfo", sizeof(MenuMusicInfo), 1640},
    {"MenuMusicInfo level", offsetof(MenuMusicInfo, dblLevel), 552},
    {"MenuMusicInfo duration", offsetof(MenuMusicInfo, llDuration), 568},
    {"sizeof ProjectDiscSetting", sizeof(ProjectDiscSetting), 1180},
    {"ProjectDiscSetting channels", offsetof(ProjectDiscSetting, dwAudioChannels), 88},
    {"ProjectDiscSetting content kind", offsetof(ProjectDiscSetting, wszContentKind), 660},
    {"sizeof ProjectDiscSettingV1", sizeof(ProjectDiscSettingV1), 1168},
    {"ProjectDiscSettingV1 content kind", offsetof(ProjectDiscSettingV1, wszContentKind), 648},
    {"sizeof ProjectStoreEntry", sizeof(ProjectStoreEntry), 544},
    {"ProjectStoreEntry value", offsetof(ProjectStoreEntry, llValue), 536},
    {"sizeof OXUButtonEntry", sizeof(OXUButtonEntry), 24},
    {"sizeof OXUDriveInquiry", sizeof(OXUDriveInquiry), 31},
    {"missing-clip path", offsetof(OXUMissingClipRecord, wszPath), 12},
    {"audio request path", offsetof(OXUAudioInfoRequest, wszPath), 4},
};

// EXPECT rather than ASSERT, so one run reports all the rows that moved; a field inserted early in
// a record can shift several.
TEST(EngineRecords, SizesAndOffsetsAreTheEngines) {
    for (const OffsetCase& c : kLayout) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, c.actual);
    }
}

// A value the constructor must leave at one offset; every byte not listed must be zero.
struct Expect {
    size_t offset;
    int width;  // 1, 4 or 8 bytes, or -N for an UTF-16 text of N characters
    // Compared after sign extension, so a 4-byte field with all bits set is written as -1. Not
    // used when width is negative.
    long long value;
    // Used only with a negative width; its terminator is compared too.
    const wchar_t* text;
};

struct InitCase {
    const char* what;
    size_t size;
    // Builds the record in the memory passed in; the caller supplies the size and alignment, and
    // no destructor is run.
    std::function<void(void*)> construct;
    std::vector<Expect> values;
};

// Placement new puts the object on top of the caller's bytes, so whatever the constructor does not
// write keeps its old garbage and can be noticed. The empty parentheses matter: a type without a
// constructor of its own is zeroed by them, while a plain T could leave its members as they were.
template <class T> std::function<void(void*)> Construct() {
    return [](void* p) { new (p) T(); };
}

// An empty list means that the whole record must be zero. The offsets are literals, so a change of
// layout has to be carried over here as well as in kLayout. In MenuTemplateMedia the pages are
// 5204 bytes long from byte 4, and the last 4 bytes of each hold 1: at 5204, 10408 and 15612, the
// last of which ends the 15616-byte record. The start-up row expects, among others, the copies at
// 20 to be 1 and the flags at 1592 to be 4.
const InitCase kInits[] = {
    {"VideoFormat", sizeof(VideoFormat), Construct<VideoFormat>(), {{204, 4, -1, nullptr}}},
    {"TitleInfo", sizeof(TitleInfo), Construct<TitleInfo>(),
     {{520, 4, 5, nullptr}, {572, 4, 64, nullptr}, {584, 4, -1, nullptr}, {588, 4, -1, nullptr}}},
    {"BurnSettings", sizeof(BurnSettings), Construct<BurnSettings>(), {}},
    {"BurnSettings start-up", sizeof(BurnSettings),
     [](void* p) { new (p) BurnSettings(BurnSettings::StartupDefaults()); },
     {{8, 4, 1, nullptr}, {16, 4, -1, nullptr}, {20, 4, 1, nullptr}, {1592, 4, 4, nullptr}}},
    {"DiscNaviSetting", sizeof(DiscNaviSetting), Construct<DiscNaviSetting>(), {{4, 4, -1, nullptr}}},
    {"DiscNaviItem", sizeof(DiscNaviItem), Construct<DiscNaviItem>(), {}},
    {"TextStyleRecord", sizeof(TextStyleRecord), Construct<TextStyleRecord>(),
     {{0, -8, 0, L"Segoe UI"}, {64, 1, 1, nullptr}}},
    {"MenuPageTemplateInfo", sizeof(MenuPageTemplateInfo), Construct<MenuPageTemplateInfo>(), {}},
    {"MenuTemplateFiles", sizeof(MenuTemplateFiles), Construct<MenuTemplateFiles>(), {}},
    {"MenuTemplateMedia", sizeof(MenuTemplateMedia), Construct<MenuTemplateMedia>(),
     {{4 + 5200, 4, 1, nullptr}, {4 + 5204 + 5200, 4, 1, nullptr}, {4 + 2 * 5204 + 5200, 4, 1, nullptr}}},
    {"MenuMusicInfo", sizeof(MenuMusicInfo), Construct<MenuMusicInfo>(), {}},
    {"ProjectStoreEntry", sizeof(ProjectStoreEntry), Construct<ProjectStoreEntry>(),
     {{0, 8, -1, nullptr}, {536, 8, -1, nullptr}}},
};

// Reads a field of 1, 4 or 8 bytes and widens it with its sign: FF FF FF FF at width 4 gives -1.
// memcpy is used so that p needs no particular alignment. A width other than 1 and 4 is read as 8,
// so text rows must not come here.
long long ReadSigned(const unsigned char* p, int width) {
    if (width == 1) return static_cast<signed char>(p[0]);
    if (width == 4) {
        int32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    int64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Fills the buffer with 0xCD, constructs the record over it, ticks off the bytes that a row of
// kInits explains and demands zero for the remainder. Padding is included, so a record that only
// initialises its members one by one would fail wherever it has gaps.
TEST(EngineRecords, ConstructorsZeroFillAndSetTheirValues) {
    for (const InitCase& c : kInits) {
        SCOPED_TRACE(c.what);
        // Eight-byte alignment suits the records' 64-bit fields. The largest record,
        // MenuTemplateMedia, takes 15616 + 16 = 15632 of the 16384 bytes.
        alignas(8) unsigned char buffer[16384];
        // Stops before the memset and the constructor could run over the end of the buffer.
        ASSERT_LE(c.size + 16, sizeof(buffer));
        std::memset(buffer, 0xCD, c.size + 16);  // garbage before construction, a canary after
        c.construct(buffer);
        std::vector<bool> listed(c.size, false);
        for (const Expect& e : c.values) {
            SCOPED_TRACE(testing::Message() << "offset " << e.offset);
            if (e.width < 0) {
                const size_t chars = static_cast<size_t>(-e.width);
                // One character more than the width, for the terminator: Segoe UI has 8
                // characters, so 9 * 2 = 18 bytes are compared and then ticked off.
                EXPECT_EQ(0, std::memcmp(buffer + e.offset, e.text, (chars + 1) * sizeof(wchar_t)));
                for (size_t i = 0; i < (chars + 1) * sizeof(wchar_t); ++i) listed[e.offset + i] = true;
            } else {
                EXPECT_EQ(e.value, ReadSigned(buffer + e.offset, e.width));
                for (int i = 0; i < e.width; ++i) listed[e.offset + static_cast<size_t>(i)] = true;
            }
        }
        for (size_t i = 0; i < c.size; ++i) {
            if (!listed[i]) {
                // ASSERT ends the test at the first bad byte; EXPECT would print a failure for
                // each garbage byte of a large record.
                ASSERT_EQ(0, buffer[i]) << "byte " << i << " was not zeroed";
            }
        }
        EXPECT_EQ(0xCD, buffer[c.size]) << "wrote past the record";
    }
}

TEST(EngineRecords, NamedConstantsAreTheEnginesCodes) {
    EXPECT_EQ(8u, BurnSettings::kTwoPass);
    EXPECT_EQ(16u, BurnSettings::kMemoryCard);
    EXPECT_EQ(-1, DiscNaviSetting::kActionNone);
    EXPECT_EQ(5, DiscNaviSetting::kActionSubtitleChoice);
    // The literals do not fit a signed 32-bit HRESULT and are therefore unsigned; the cast gives
    // them the type of the constants. With the top bit set, both count as failures for FAILED().
    EXPECT_EQ(static_cast<HRESULT>(0xEB020081), OXU_E_DRIVE_BUSY);
    EXPECT_EQ(static_cast<HRESULT>(0xC0040007), OXU_E_FRAME_NOT_RENDERED);
}

struct IidCase {
    const char* what;
    const IID& iid;
    // The GUID that the compiler has attached to the interface type; it has to equal iid.
    const IID& uuidof;
    const wchar_t* text;
};

// The three OXUCOMP rows give the same constant twice, so IsEqualGUID holds for them by itself and
// the text is what checks them.
const IidCase kIids[] = {
    {"IOXUEngine", IID_IOXUEngine, __uuidof(IOXUEngine), L"{1A25BBA9-464E-42A8-B78D-56C48E6E8A7C}"},
    {"IOXUProjectStore", IID_IOXUProjectStore, __uuidof(IOXUProjectStore), L"{70BABEBB-9209-4F3D-8DAB-3BCF96B2A6F8}"},
    {"IOXUTitleList", IID_IOXUTitleList, __uuidof(IOXUTitleList), L"{843C647A-2030-4492-8EC6-8F63CD230C0E}"},
    {"IOXUMediaList", IID_IOXUMediaList, __uuidof(IOXUMediaList), L"{D6B6BA96-6DCA-45F7-AFE7-C93569D7597F}"},
    {"IOXUMenuAuthoring", IID_IOXUMenuAuthoring, __uuidof(IOXUMenuAuthoring), L"{6AAD21A0-7CCB-48F6-9B29-E044D879140B}"},
    {"IOXUTemplateLibrary", IID_IOXUTemplateLibrary, __uuidof(IOXUTemplateLibrary), L"{A44D7BD4-8A04-4328-8454-FF7B8DB6D06B}"},
    {"IOXUChapterList", IID_IOXUChapterList, __uuidof(IOXUChapterList), L"{411EDCE7-8CB1-4C70-B6C2-3DB49A8656D1}"},
    {"IOXUTimeline", IID_IOXUTimeline, __uuidof(IOXUTimeline), L"{AE389440-F2CD-4674-9B5D-00F568CE1658}"},
    {"IOXUTitlePlayback", IID_IOXUTitlePlayback, __uuidof(IOXUTitlePlayback), L"{13BF6DCF-BDD7-48C6-B914-36C0A0352A22}"},
    {"IOXUTitleSelection", IID_IOXUTitleSelection, __uuidof(IOXUTitleSelection), L"{956E0836-0659-48E2-9400-DC19E6B71831}"},
    {"IOXUAspectSource", IID_IOXUAspectSource, __uuidof(IOXUAspectSource), L"{5915A532-1790-497E-B9B3-382A6E501663}"},
    {"IOXUClipPlayback", IID_IOXUClipPlayback, __uuidof(IOXUClipPlayback), L"{3E4CF348-BCDE-4118-8E92-71069F4D53C8}"},
    {"IOXUDiscManager", IID_IOXUDiscManager, __uuidof(IOXUDiscManager), L"{3E8905D7-D142-425D-8C73-81D4E6415DBA}"},
    {"IOXUBurnJob", IID_IOXUBurnJob, __uuidof(IOXUBurnJob), L"{E4F807AE-371E-461D-8B6A-429FCA30A6F5}"},
    {"IOXUBurningEngine", IID_IOXUBurningEngine, __uuidof(IOXUBurningEngine), L"{1E5EAFC4-85EA-48A2-8D45-EC4B9F86AE9F}"},
    {"IOXUDrive", IID_IOXUDrive, __uuidof(IOXUDrive), L"{B2F1CEEB-DAFA-4102-AF0B-A412D7AE0CAB}"},
    {"IOXUDiscAccess", IID_IOXUDiscAccess, __uuidof(IOXUDiscAccess), L"{16F98865-15DF-4586-B503-7E2A1D465054}"},
    {"IOXUFormatWriter", IID_IOXUFormatWriter, __uuidof(IOXUFormatWriter), L"{A9A0CAF4-BFD5-46D1-957A-2929AA5FC126}"},
    {"IOXUFormatCapacity", IID_IOXUFormatCapacity, __uuidof(IOXUFormatCapacity), L"{318DF127-8973-4525-9F2A-2B85A84CC77D}"},
    {"OXUCOMP_DiscAccess", OXUCOMP_DiscAccess, OXUCOMP_DiscAccess, L"{F920FB0C-55BD-4063-9C9D-2A9E4A01562C}"},
    {"OXUCOMP_BdmvWriter", OXUCOMP_BdmvWriter, OXUCOMP_BdmvWriter, L"{FCD883FE-4A04-4FBA-B79B-7024CFD72601}"},
    {"OXUCOMP_BdavWriter", OXUCOMP_BdavWriter, OXUCOMP_BdavWriter, L"{EC24DAF4-9863-4AD6-B36E-33E039FA1C17}"},
};

TEST(EngineInterfaces, IdentitiesMatchTheirTextAndUuidof) {
    for (const IidCase& c : kIids) {
        SCOPED_TRACE(c.what);
        // A GUID in braces takes 38 characters plus the terminator, so 40 is enough;
        // StringFromGUID2 returns 0 when the buffer is too small.
        wchar_t text[40] = {};
        ASSERT_NE(0, ::StringFromGUID2(c.iid, text, 40));
        // The comparison is case-sensitive and StringFromGUID2 writes upper-case digits, so the
        // table has to use upper case.
        EXPECT_STREQ(c.text, text);
        EXPECT_TRUE(IsEqualGUID(c.iid, c.uuidof));
    }
}

}  // namespace
