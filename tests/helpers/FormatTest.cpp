/*
 * Tests small text helpers: debug trace lines, byte sizes with units, image extensions, the
 * product version, the processor feature text and the sign of a number. Trace lines are caught
 * through g_monitor, which plays the reader's side of the system's debug output protocol. Two
 * helpers keep their first result, so the language table and the fake processor have to be in
 * place before anything else in the process calls FormatByteSize or GetCpuFeatureText.
 */
#include "module/DebugTrace.h"
#include "module/LangStringTable.h"
#include "module/Processor.h"
#include "module/SystemUtils.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Catches OutputDebugString text the way a debug monitor does (DBWIN_BUFFER). The mutex must
// exist before the process's first trace line, so it is made at load.
class DebugMonitor {
public:
    DebugMonitor() {
        m_mutex = ::CreateMutexW(nullptr, FALSE, L"DBWinMutex");
        m_bufferReady = ::CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_BUFFER_READY");
        m_dataReady = ::CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_DATA_READY");
        m_mapping = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, L"DBWIN_BUFFER");
        m_view = m_mapping ? static_cast<char*>(::MapViewOfFile(m_mapping, FILE_MAP_READ, 0, 0, 4096)) : nullptr;
    }
    bool ok() const { return m_mutex && m_bufferReady && m_dataReady && m_view; }

    // Runs emit on a second thread (the writer waits for this one) and returns the text it wrote.
    template <class F>
    bool Capture(F emit, std::string* text) {
        ::SetEvent(m_bufferReady);
        // The thread gets a pointer to this frame's emit, not a copy, which is why Capture waits
        // for the thread before it returns.
        HANDLE writer = ::CreateThread(nullptr, 0, &Run<F>, &emit, 0, nullptr);
        const bool got = ::WaitForSingleObject(m_dataReady, 5000) == WAIT_OBJECT_0;
        // The buffer starts with the writer's process id as a DWORD, so the text begins at byte 4
        // and can fill at most 4092 bytes. It is narrow even for DebugTraceW, because
        // OutputDebugStringW converts to the ANSI code page.
        if (got) text->assign(m_view + sizeof(DWORD), strnlen(m_view + sizeof(DWORD), 4096 - sizeof(DWORD)));
        ::SetEvent(m_bufferReady);
        ::WaitForSingleObject(writer, 5000);
        ::CloseHandle(writer);
        return got;
    }

private:
    template <class F>
    static DWORD WINAPI Run(void* emit) {
        (*static_cast<F*>(emit))();
        return 0;
    }
    HANDLE m_mutex, m_bufferReady, m_dataReady, m_mapping;
    char* m_view;
};
DebugMonitor g_monitor;

TEST(DebugTrace, FormatsAndCutsLongLinesTo1023Characters) {
    ASSERT_TRUE(g_monitor.ok());
    std::string text;
    ASSERT_TRUE(g_monitor.Capture([] { DebugTraceW(L"[KVN] %s %d", L"import", 42); }, &text));
    EXPECT_EQ("[KVN] import 42", text);

    // 1500 characters would fit the 4092 bytes of the monitor's buffer, so the cut to 1023 must
    // come from DebugTraceW itself; the final exclamation mark is lost with the rest.
    const std::wstring longText(1500, L'w');
    ASSERT_TRUE(g_monitor.Capture([&] { DebugTraceW(L"%s!", longText.c_str()); }, &text));
    EXPECT_EQ(std::string(1023, 'w'), text);

    ASSERT_TRUE(g_monitor.Capture([] { DebugTraceA("%s=%u", "narrow", 7u); }, &text));
    EXPECT_EQ("narrow=7", text);
    const std::string longNarrow(1100, 'n');
    ASSERT_TRUE(g_monitor.Capture([&] { DebugTraceA("%s", longNarrow.c_str()); }, &text));
    EXPECT_EQ(std::string(1023, 'n'), text);
}

struct ByteCase {
    ULONGLONG bytes;
    double value;
    const wchar_t* unit;
};

// The unit changes at powers of 1024 but the value is divided by powers of 1000. 1048575 is one
// below 1048576, so it stays KB and gives 1048575 / 1000 = 1048.575, while 1048576 becomes MB with
// 1.048576.
TEST(FormatByteSize, ChoosesTheUnitByBinaryThresholdsAndDividesDecimally) {
    rf::test::ScratchFolder language;
    ASSERT_TRUE(rf::test::WriteUtf16(language / L"common.xml",
                                     L"\xFEFF<?xml version=\"1.0\" encoding=\"utf-16\"?><content>"
                                     L"<IDS_UNIT_BYTE>Bytes</IDS_UNIT_BYTE><IDS_UNIT_KB>KB</IDS_UNIT_KB>"
                                     L"<IDS_UNIT_MB>MB</IDS_UNIT_MB><IDS_UNIT_GB>Gigabytes</IDS_UNIT_GB></content>"));
    CLangStringTable table(language.Path().c_str(), 0);
    g_pLangStringTable = &table;
    // Declared after table, so it is destroyed first and the global pointer is cleared before the
    // table goes away, also when an ASSERT leaves the test early.
    struct Unset { ~Unset() { g_pLangStringTable = nullptr; } } unset;

    const ByteCase cases[] = {
        {0, 0, L"Bytes"},
        {1023, 1023, L"Bytes"},
        {1024, 1.024, L"KB"},
        {1048575, 1048.575, L"KB"},
        {1048576, 1.048576, L"MB"},
        {1073741823, 1073.741823, L"MB"},
        {1073741824, 1.073741824, L"Gigabytes"},
        {5000000000000ull, 5000, L"Gigabytes"},
    };
    for (const ByteCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        double value = -1;
        WCHAR unit[16];
        // The call is told of 15 of the 16 characters, so the last # shows whether it wrote past
        // the size given.
        wmemset(unit, L'#', 16);
        ASSERT_TRUE(FormatByteSize(c.bytes, &value, unit, 15));
        EXPECT_DOUBLE_EQ(c.value, value);
        EXPECT_STREQ(c.unit, unit);
        EXPECT_EQ(L'#', unit[15]);
    }

    // The texts were taken once: a table that goes away does not change them.
    g_pLangStringTable = nullptr;
    double value = 0;
    WCHAR unit[4];
    wmemset(unit, L'#', 4);
    ASSERT_TRUE(FormatByteSize(2ull << 30, &value, unit, 4));
    EXPECT_STREQ(L"Gig", unit) << "cut to the caller's buffer";
    EXPECT_DOUBLE_EQ(2.147483648, value);

    EXPECT_FALSE(FormatByteSize(1, &value, nullptr, 16));
    wmemset(unit, L'#', 4);
    EXPECT_FALSE(FormatByteSize(1, &value, unit, 0));
    EXPECT_EQ(L'#', unit[0]);
}

struct ExtensionCase {
    const wchar_t* path;
    BOOL image;
};

TEST(IsImageFileExtension, LooksTheExtensionUpInThePatternList) {
    // The expected answers fit a search for the extension inside a longer list: jp and p count as
    // images, and so does a path with no extension. Case does not matter, and only the last
    // extension of the file name counts, so dir.png as a folder name has no effect.
    const ExtensionCase cases[] = {
        {L"C:\\Photos\\photo.PNG", TRUE},  {L"clip.mpg", FALSE},          {L"C:\\Photos\\noext", TRUE},
        {L"a.bmp", TRUE},                  {L"a.jpeg", TRUE},             {L"a.JPE", TRUE},
        {L"a.gif", TRUE},                  {L"a.tiff", TRUE},             {L"a.jp", TRUE},
        {L"a.p", TRUE},                    {L"a.wmv", FALSE},             {L"C:\\dir.png\\movie.avi", FALSE},
        {L"archive.png.zip", FALSE},       {L"a.pngx", FALSE},
    };
    for (const ExtensionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path);
        EXPECT_EQ(c.image, IsImageFileExtension(c.path));
    }
    EXPECT_FALSE(IsImageFileExtension(nullptr));
}

TEST(ProductVersion, ReadsTheFirstListedLanguage) {
    CString version(L"sentinel");
    EXPECT_TRUE(GetProductVersion(&version, nullptr)) << "the test program carries the module's resources";
    EXPECT_STREQ(L"9.0", version.GetString());

    rf::test::ScratchFolder folder;
    ASSERT_TRUE(rf::test::WriteBytes(folder / L"plain.bin", "MZ", 2));
    // version still holds 9.0 here, so the empty string afterwards shows that a failed read clears
    // it.
    EXPECT_FALSE(GetProductVersion(&version, (folder / L"plain.bin").c_str()));
    EXPECT_TRUE(version.IsEmpty());
}

// An Intel processor with MMX, SSE and SSE2, two logical processors per package and hyper-threading
// seen on every processor; the rest of the machine is real.
void HyperThreadedIntel(unsigned leaf, unsigned regs[4]) {
    // The registers come in the order EAX, EBX, ECX, EDX, while the vendor text runs through EBX,
    // EDX, ECX.
    regs[0] = regs[1] = regs[2] = regs[3] = 0;
    if (leaf == 0) {
        regs[0] = 1;
        memcpy(&regs[1], "Genu", 4);
        memcpy(&regs[3], "ineI", 4);
        memcpy(&regs[2], "ntel", 4);
    } else if (leaf == 1) {
        regs[0] = 15u << 8;
        // EBX carries the logical processor count, 2, in bits 16 to 23 and the initial APIC id, 1,
        // in bits 24 to 31.
        regs[1] = (2u << 16) | (1u << 24);
        regs[3] = (1u << 23) | (1u << 25) | (1u << 26) | (1u << 28);
    }
}

TEST(GetCpuFeatureText, ListsTheExtensionsThenMmxAndHyperThreading) {
    ProcessorEnv env = RealProcessorEnv();
    env.cpuid = HyperThreadedIntel;
    SetProcessorEnv(&env);
    CString text;
    const BOOL got = GetCpuFeatureText(&text);
    // env is a local, so the hook is taken out before the checks and before env ends.
    SetProcessorEnv(nullptr);
    EXPECT_TRUE(got);
    EXPECT_STREQ(L"SSE,SSE2,MMX, HyperThreading Enabled", text.GetString());

    CString again;
    EXPECT_TRUE(GetCpuFeatureText(&again));
    EXPECT_STREQ(text.GetString(), again.GetString()) << "built once, not from the real processor";
    EXPECT_FALSE(GetCpuFeatureText(nullptr));
}

TEST(GetSign, GivesTheSign) {
    EXPECT_EQ(1, GetSign(0.5));
    EXPECT_EQ(-1, GetSign(-1e-300));
    EXPECT_EQ(0, GetSign(0.0));
    EXPECT_EQ(0, GetSign(-0.0));
}

}  // namespace
