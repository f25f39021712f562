/*
 * Checks CLangStringTable against real XML files in a scratch folder. The fixture writes
 * common.xml and Reelforge.xml before each test; a test then builds a table on that folder and
 * compares the texts it hands back, often after rewriting or deleting a file under the same table.
 * The table is expected to reread a file when its size or last-write time differs, so a rewrite
 * that might keep the size is followed by a shift of the time.
 */
#include "core/LangStringTable.h"

#include "tests/support/LangFiles.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace {

using rf::test::ScratchFolder;
using rf::test::ShiftLastWrite;
using rf::test::WriteXml;

// Works as a pair with kReelforge: the empty and the commented-out entry have their text there, so
// an answer from the second file shows that this one was passed over. IDS_BOTH differs between the
// two, which tells the source of an answer.
const char kCommon[] =
    "<content>"
    "<IDS_BOTH>from common</IDS_BOTH>"
    "<IDS_EMPTY_IN_COMMON></IDS_EMPTY_IN_COMMON>"
    "<!-- IDS_COMMENTED -->"
    "<IDS_Mixed_Case>mixed</IDS_Mixed_Case>"
    "<IDS_NESTED>one <b>two</b> three</IDS_NESTED>"
    "<IDS_TWICE>first</IDS_TWICE>"
    "<IDS_TWICE>second</IDS_TWICE>"
    "</content>";
const char kReelforge[] =
    "<content>"
    "<IDS_BOTH>from Reelforge</IDS_BOTH>"
    "<IDS_ONLY_HERE>only Reelforge</IDS_ONLY_HERE>"
    "<IDS_EMPTY_IN_COMMON>filled here</IDS_EMPTY_IN_COMMON>"
    "<IDS_COMMENTED>commented out in common</IDS_COMMENTED>"
    "<IDS_BURN_FAIL>Burning failed.</IDS_BURN_FAIL>"
    "</content>";

class LangStringTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteXml(dir / L"common.xml", kCommon));
        ASSERT_TRUE(WriteXml(dir / L"Reelforge.xml", kReelforge));
    }
    ScratchFolder dir;
};

TEST_F(LangStringTableTest, SearchesCommonThenReelforgeThenGivesTheName) {
    struct Case { const char* what; const wchar_t* id; const wchar_t* want; };
    const Case cases[] = {
        {"in both files: common wins", L"IDS_BOTH", L"from common"},
        {"only in Reelforge.xml", L"IDS_ONLY_HERE", L"only Reelforge"},
        {"lower-case id", L"ids_burn_fail", L"Burning failed."},
        {"upper-case id for a mixed-case element", L"IDS_MIXED_CASE", L"mixed"},
        {"empty element falls through", L"IDS_EMPTY_IN_COMMON", L"filled here"},
        {"a comment is no element", L"IDS_COMMENTED", L"commented out in common"},
        {"text of everything inside", L"IDS_NESTED", L"one two three"},
        {"first element of a name wins", L"IDS_TWICE", L"first"},
        {"in neither file", L"IDS_NOWHERE", L"IDS_NOWHERE"},
        {"empty id", L"", L""},
    };
    CLangStringTable table(dir.Path().c_str(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_STREQ(c.want, table.GetString(c.id));
    }
    // This compares the pointers, not the texts, so the answer for a missing name lives just as
    // long as the caller's own string.
    const wchar_t* id = L"IDS_NOWHERE";
    EXPECT_EQ(id, table.GetString(id)) << "a missing name comes back as the caller's own pointer";
}

TEST_F(LangStringTableTest, PathWithoutFinalBackslashNamesSomethingInTheFolder) {
    // What follows the last backslash is cut off, so "ENU" without one still means the scratch
    // folder. The joined string dies with this statement; the lookup below must not depend on its
    // pointer.
    CLangStringTable table((dir.Path() + L"ENU").c_str(), 0);
    EXPECT_STREQ(L"from common", table.GetString(L"IDS_BOTH"));

    CLangStringTable inner((dir.Path() + L"ENU\\").c_str(), 0);
    EXPECT_STREQ(L"IDS_BOTH", inner.GetString(L"IDS_BOTH")) << "ENU does not exist";

    CLangStringTable none(nullptr, 0);
    EXPECT_STREQ(L"IDS_BOTH", none.GetString(L"IDS_BOTH"));
}

TEST_F(LangStringTableTest, SeesAFileAsItIsOnDiskAtEachLookup) {
    CLangStringTable table(dir.Path().c_str(), 0);
    EXPECT_STREQ(L"from common", table.GetString(L"IDS_BOTH"));

    // A longer text: the size changes.
    ASSERT_TRUE(WriteXml(dir / L"common.xml", "<content><IDS_BOTH>edited common text</IDS_BOTH></content>"));
    EXPECT_STREQ(L"edited common text", table.GetString(L"IDS_BOTH"));

    // The same size: only the last-write time tells the edit apart.
    ASSERT_TRUE(WriteXml(dir / L"common.xml", "<content><IDS_BOTH>EDITED COMMON TEXT</IDS_BOTH></content>"));
    // Both texts have 18 characters, and two writes in quick succession may get the same time, so
    // without the shift the edit could go unseen.
    ASSERT_TRUE(ShiftLastWrite(dir / L"common.xml", 5));
    EXPECT_STREQ(L"EDITED COMMON TEXT", table.GetString(L"IDS_BOTH"));

    // The table must drop what it parsed from common.xml once the file is gone; holding on to it
    // would still give the common text.
    ASSERT_TRUE(::DeleteFileW((dir / L"common.xml").c_str()));
    EXPECT_STREQ(L"from Reelforge", table.GetString(L"IDS_BOTH"));

    ASSERT_TRUE(WriteXml(dir / L"common.xml", kCommon));
    EXPECT_STREQ(L"from common", table.GetString(L"IDS_BOTH"));
}

TEST_F(LangStringTableTest, KeepsAFileWhoseSizeAndTimeAreUnchanged) {
    CLangStringTable table(dir.Path().c_str(), 0);
    EXPECT_STREQ(L"from common", table.GetString(L"IDS_BOTH"));
    FILETIME written;
    ASSERT_TRUE(rf::test::GetLastWrite(dir / L"common.xml", &written));

    // "from common" and "FROM COMMON" both have 11 characters, so the file keeps its size. With
    // the time noted above put back after the write, nothing the table looks at has changed.
    std::string sameSize = kCommon;
    sameSize.replace(sameSize.find("from common"), 11, "FROM COMMON");
    ASSERT_TRUE(WriteXml(dir / L"common.xml", sameSize));
    ASSERT_TRUE(rf::test::SetLastWrite(dir / L"common.xml", written));
    EXPECT_STREQ(L"from common", table.GetString(L"IDS_BOTH")) << "parsed again";
    // A fresh table holds nothing yet and reads the new text, which proves that the file on disk
    // really did change.
    EXPECT_STREQ(L"FROM COMMON", CLangStringTable(dir.Path().c_str(), 0).GetString(L"IDS_BOTH"));
}

TEST_F(LangStringTableTest, BrokenFilesReadAsFilesWithoutTheText) {
    struct Case { const char* what; std::string common; };
    const Case cases[] = {
        {"malformed", "<content><IDS_BOTH>from common</IDS_BOTH>"},
        {"other document element", "<texts><IDS_BOTH>from common</IDS_BOTH></texts>"},
        {"document type refused", "<!DOCTYPE content [<!ENTITY e \"from common\">]><content><IDS_BOTH>&e;</IDS_BOTH></content>"},
        {"external entity not fetched",
         "<!DOCTYPE content [<!ENTITY e SYSTEM \"secret.txt\">]><content><IDS_BOTH>&e;</IDS_BOTH></content>"},
        {"empty file", ""},
    };
    // The file holds the very text that IDS_BOTH would show if the external entity were fetched,
    // so a parser that follows it gives "from common" and fails the case.
    ASSERT_TRUE(rf::test::WriteBytes(dir / L"secret.txt", "from common", 11));
    CLangStringTable table(dir.Path().c_str(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.common.empty())
            ASSERT_TRUE(rf::test::WriteBytes(dir / L"common.xml", "", 0));
        else
            ASSERT_TRUE(WriteXml(dir / L"common.xml", c.common));
        ASSERT_TRUE(ShiftLastWrite(dir / L"common.xml", 10));  // a new version, whatever its size
        EXPECT_STREQ(L"from Reelforge", table.GetString(L"IDS_BOTH"));
        // This id stands neither in the broken files nor in Reelforge.xml, so the lookup runs
        // through both and gives back the id.
        EXPECT_STREQ(L"IDS_MIXED_CASE", table.GetString(L"IDS_MIXED_CASE"));
    }
}

TEST_F(LangStringTableTest, CopyStringCutsAndReportsOnlyAnEmptyText) {
    CLangStringTable table(dir.Path().c_str(), 0);
    wchar_t buffer[8];
    wmemset(buffer, L'#', 8);
    // The size counts the terminator: 5 leaves room for "from" and the null at index 4, so the
    // mark at index 5 must survive. Cutting the text still counts as success.
    EXPECT_EQ(S_OK, table.CopyString(L"IDS_BOTH", buffer, 5));
    EXPECT_STREQ(L"from", buffer);
    EXPECT_EQ(L'#', buffer[5]) << "wrote past the buffer";

    // A missing name is copied as text too, and is no error. "IDS_GONE" has 8 characters and needs
    // 9 places, so its last letter is lost.
    EXPECT_EQ(S_OK, table.CopyString(L"IDS_GONE", buffer, 8));
    EXPECT_STREQ(L"IDS_GON", buffer);

    wcscpy(buffer, L"xx");
    EXPECT_EQ(E_FAIL, table.CopyString(L"", buffer, 8));
    EXPECT_STREQ(L"", buffer);
}

TEST_F(LangStringTableTest, ErrorStringPrefersDescriptionThenNameThenKey) {
    // The tag names vary in case on purpose, since entries, names and descriptions are all matched
    // without regard to it.
    ASSERT_TRUE(WriteXml(dir / L"QVAECBSError.xml",
                         "<root>"
                         "<e80004005><Name>General failure</Name><DESCRIPTION>The burn failed.</DESCRIPTION></e80004005>"
                         "<eC0030011><name>Playback failed</name></eC0030011>"
                         "<eEB020081><description>The drive is busy.</description><description>second</description></eEB020081>"
                         "<eA0010005><name>ignored</name><description></description></eA0010005>"
                         "<eA0010006><comment>neither</comment></eA0010006>"
                         "</root>"));
    struct Case { const char* what; const wchar_t* key; const wchar_t* want; };
    const Case cases[] = {
        {"description over name", L"e80004005", L"The burn failed."},
        {"key without case", L"E80004005", L"The burn failed."},
        {"name only", L"eC0030011", L"Playback failed"},
        {"the first description wins", L"eEB020081", L"The drive is busy."},
        {"an empty description is the text", L"eA0010005", L""},
        {"entry without name or description", L"eA0010006", L"eA0010006"},
        {"no entry", L"e8000FFFF", L"e8000FFFF"},
    };
    CLangStringTable table(dir.Path().c_str(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_STREQ(c.want, table.GetErrorString(c.key));
    }

    wchar_t buffer[32];
    EXPECT_EQ(S_OK, table.CopyErrorString(L"e80004005", buffer, 9));
    EXPECT_STREQ(L"The burn", buffer);
    // An empty description is reported as a failure, yet the buffer gets the key, unlike
    // CopyString, which leaves it empty for an empty text.
    EXPECT_EQ(E_FAIL, table.CopyErrorString(L"eA0010005", buffer, 32));
    EXPECT_STREQ(L"eA0010005", buffer);

    ASSERT_TRUE(WriteXml(dir / L"QVAECBSError.xml", "<errors><e80004005><name>x</name></e80004005></errors>"));
    ASSERT_TRUE(ShiftLastWrite(dir / L"QVAECBSError.xml", 10));
    EXPECT_STREQ(L"e80004005", table.GetErrorString(L"e80004005")) << "file without root";
    ASSERT_TRUE(::DeleteFileW((dir / L"QVAECBSError.xml").c_str()));
    EXPECT_STREQ(L"e80004005", table.GetErrorString(L"e80004005")) << "missing file";
}

}  // namespace
