/*
 * Checks two helpers against a simulated engine: one hands the engine its own file list with a
 * path added at the end, the other takes a flag word from the record of the current menu page.
 * Each test sets up the project state, calls the helper through an engine interface and compares
 * the result with the state or the call log. Failures are produced by scripting the result of a
 * named engine call.
 */
#include "project/EngineLists.h"

#include "host/engine/SimEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rf::sim::CSimEngine;

TEST(AppendEngineFileList, HandsOverTheOldEntriesAndThePathLast) {
    auto sim = CSimEngine::Create();
    sim->Project().files = {L"C:\\a.mpg", L"C:\\b.mpg", L"C:\\c.mpg"};
    EXPECT_TRUE(AppendEngineFileList(sim->Get<IOXUEngine>().get(), L"D:\\new.mpg"));
    const std::vector<std::wstring> want = {L"C:\\a.mpg", L"C:\\b.mpg", L"C:\\c.mpg", L"D:\\new.mpg"};
    EXPECT_EQ(want, sim->Project().files);
    EXPECT_EQ(L"IOXUEngine::SetFileList(4, ptr)", sim->Log().LastText(L"IOXUEngine::SetFileList"));
}

TEST(AppendEngineFileList, ListsLongerThanTheOldTableFitTheirTable) {
    auto sim = CSimEngine::Create();
    // The 255 entries and the added path make 256, the engine's limit, so this call still
    // succeeds.
    for (int i = 0; i < 255; ++i) sim->Project().files.push_back(L"C:\\clip" + std::to_wstring(i) + L".mpg");
    EXPECT_TRUE(AppendEngineFileList(sim->Get<IOXUEngine>().get(), L"D:\\last.mpg"));
    ASSERT_EQ(256u, sim->Project().files.size());
    EXPECT_EQ(L"D:\\last.mpg", sim->Project().files.back());

    // The engine holds at most 256 entries; the 257th is refused, and nothing was written past
    // the table on the way.
    EXPECT_FALSE(AppendEngineFileList(sim->Get<IOXUEngine>().get(), L"D:\\over.mpg"));
    EXPECT_EQ(256u, sim->Project().files.size());
}

TEST(AppendEngineFileList, FailsWithoutEngineOrUsableCount) {
    EXPECT_FALSE(AppendEngineFileList(nullptr, L"D:\\x.mpg"));
    auto sim = CSimEngine::Create();
    sim->Project().files = {L"C:\\keep.mpg"};
    // The new list replaces the old one as a whole. With a count of -1 the old entries are
    // unknown, so going on would lose keep.mpg.
    sim->Log().Script(L"IOXUEngine::GetFileCount", -1);
    EXPECT_FALSE(AppendEngineFileList(sim->Get<IOXUEngine>().get(), L"D:\\x.mpg"));
    EXPECT_EQ(0u, sim->Log().Count(L"IOXUEngine::SetFileList")) << "an unknown list must not be replaced";
    sim->Log().Script(L"IOXUEngine::SetFileList", E_FAIL);
    EXPECT_FALSE(AppendEngineFileList(sim->Get<IOXUEngine>().get(), L"D:\\x.mpg"));
}

TEST(GetCurrentItemRecordFlag, ReadsTheCurrentPagesFlagWord) {
    EXPECT_EQ(0, GetCurrentItemRecordFlag(nullptr));
    auto sim = CSimEngine::Create();
    sim->Project().rootMenu.resize(1);  // a disc with its root menu, shown
    auto menu = sim->Get<IOXUMenuAuthoring>();
    EXPECT_EQ(1, GetCurrentItemRecordFlag(menu.get()));
    EXPECT_EQ(L"IOXUMenuAuthoring::GetPageInfo(-1, 0, ptr, 0)", sim->Log().LastText(L"IOXUMenuAuthoring::GetPageInfo"));

    // Neither failure is passed on as an error: the caller gets 0, the same answer as for a null
    // interface.
    sim->Log().Script(L"IOXUMenuAuthoring::GetCurrentPage", E_FAIL);
    EXPECT_EQ(0, GetCurrentItemRecordFlag(menu.get()));
    sim->Log().Script(L"IOXUMenuAuthoring::GetPageInfo", E_FAIL);
    EXPECT_EQ(0, GetCurrentItemRecordFlag(menu.get())) << "a record the engine did not fill stays zero";
}

}  // namespace
