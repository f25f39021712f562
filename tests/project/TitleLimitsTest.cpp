// The title limit of each disc type and the project checks, against the simulated engine.
#include "project/TitleLimits.h"

#include "host/engine/SimEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rf::ComPtr;
using rf::sim::CSimEngine;

TEST(GetDiscItemLimit, FollowsTheEnginesDiscType) {
    // The index is the engine's disc type: type 1 allows 99 titles, type 5 allows 48 and type 10
    // allows 999. The loop's 13 must match the number of entries.
    const int kLimits[] = {98, 99, 98, 99, 99, 48, 99, 70, 200, 99, 999, 999, 200};
    ComPtr<CSimEngine> sim = CSimEngine::Create();
    ComPtr<IOXUTitleList> titles = sim->Get<IOXUTitleList>();
    for (int type = 0; type < 13; ++type) {
        SCOPED_TRACE("disc type " + std::to_string(type));
        sim->Project().discType = type;
        EXPECT_EQ(kLimits[type], GetDiscItemLimit(titles.get())) << "asked through another engine interface";
    }
    // 13 is the first value past the table and -1 lies before it; both must give 99 without
    // reading outside the table.
    for (LONG unknown : {13L, -1L, 1000L}) {
        sim->Project().discType = unknown;
        EXPECT_EQ(99, GetDiscItemLimit(sim->Unknown())) << "unknown type " << unknown;
    }
}

TEST(GetDiscItemLimit, IsZeroWithoutTheMainEngineInterface) {
    ComPtr<CSimEngine> sim = CSimEngine::Create();
    ComPtr<IOXUTitleList> titles = sim->Get<IOXUTitleList>();
    EXPECT_EQ(0, GetDiscItemLimit(nullptr));
    // The titles pointer stays valid, but the main interface can no longer be reached through it.
    // The limit becomes 0, which even an empty project reaches.
    sim->Hide(IID_IOXUEngine);
    EXPECT_EQ(0, GetDiscItemLimit(titles.get()));
    EXPECT_TRUE(IsTitleLimitReached(titles.get())) << "an engine that does not answer counts as full";
    EXPECT_TRUE(IsTitleLimitReached(nullptr));
}

class TitleLimitTest : public ::testing::Test {
protected:
    void AddTitles(int count) {
        // Names start again at t0 on each call, so two calls give duplicates; only the number of
        // titles matters here.
        for (int i = 0; i < count; ++i) m_sim->Project().AddTitle(L"t" + std::to_wstring(i), 0, 10);
    }
    void SetFirstPlay(const std::wstring& path) {
        // A new entry replaces any earlier one and must exist before its path can be set.
        m_sim->Project().firstPlay = rf::sim::SimFirstPlay();
        m_sim->Project().firstPlay->path = path;
    }

    ComPtr<CSimEngine> m_sim = CSimEngine::Create();
    ComPtr<IOXUTitleList> m_titles = m_sim->Get<IOXUTitleList>();
};

TEST_F(TitleLimitTest, AFirstPlayVideoTakesOneTitlesPlace) {
    // 98 titles leave one place. The first-play video fills it (98 + 1 = 99), and so does a 99th
    // title once the video's path is empty.
    m_sim->Project().discType = 1;  // DVD: 99 titles
    AddTitles(98);
    EXPECT_FALSE(IsTitleLimitReached(m_titles.get()));
    SetFirstPlay(L"C:\\intro.mpg");
    EXPECT_TRUE(IsTitleLimitReached(m_titles.get()));
    SetFirstPlay(L"");
    EXPECT_FALSE(IsTitleLimitReached(m_titles.get())) << "an empty first-play path is no video";
    AddTitles(1);
    EXPECT_TRUE(IsTitleLimitReached(m_titles.get()));
}

TEST_F(TitleLimitTest, SubtitleFileOfAnyItemCounts) {
    AddTitles(3);
    EXPECT_FALSE(HasSubtitleFile(m_titles.get()));
    // The last of three titles is chosen, so a search that stops at the first one would fail.
    m_sim->Project().titles[2].subtitle.path = L"C:\\subs.srt";
    EXPECT_TRUE(HasSubtitleFile(m_titles.get()));
    m_sim->Hide(IID_IOXUMediaList);
    EXPECT_FALSE(HasSubtitleFile(m_sim->Unknown()));
    EXPECT_FALSE(HasSubtitleFile(nullptr));
}

}  // namespace
