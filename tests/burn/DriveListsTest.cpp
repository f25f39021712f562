// The drive lists and the disc status: the simulated engine's recorders, scripted memory-card
// readers behind the drive-system table, and the disc in a recorder with its write speeds.
#include "burn/DriveLists.h"

#include "burn/DriveSystem.h"
#include "tests/burn/BurnTestSupport.h"
#include "tests/support/FakeDriveSystem.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using rf::ComPtr;
using rf::sim::CSimEngine;
using rf::test::Entries;
using rf::test::FakeDrive;
using rf::test::ItemData;
using rf::test::Str;

// Runs the list-filling and disc-status functions against a simulated burning engine and scripted
// drives, then compares the returned text, the combo's entries, item data and selection, and the
// out-values. One fixture holds a card reader and two recorders behind the engine, and the
// disc-status fixture derives from it to change the disc in the first recorder. The card-reader
// fixture needs no engine: its scripted drives each fit or miss a condition for being listed.
// Outputs usually start with stale values, so a result left unwritten shows up.
class DriveListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order fixes the engine indexes: reader C is 0, recorder D is 1 and recorder E is 2.
        // A recorder's combo position is therefore one less than its engine index.
        sim->Drives() = {rf::test::Reader('C'), rf::test::Recorder('D', "DVDRW A", "1.00"),
                         rf::test::Recorder('E', "DVDRW B", "2.00")};
        ASSERT_EQ(S_OK, sim->Get<IOXUDiscManager>()->GetBurningEngine(burning.put()));
        ASSERT_TRUE(combo.Create(WS_VISIBLE, CRect(0, 0, 240, 24), CWnd::FromHandle(host), 100,
                                 static_cast<HBITMAP>(nullptr), FALSE, static_cast<HBITMAP>(nullptr), FALSE, FALSE));
    }

    rf::test::RememberedRecorderScope remembered;
    // Members are destroyed in reverse order, so the combo goes before its parent window, and the
    // engine interface is released before the simulator's own pointer.
    rf::test::TestWindow host{320, 200, false};
    CGComboBox combo;
    ComPtr<CSimEngine> sim = CSimEngine::Create();
    ComPtr<IOXUBurningEngine> burning;
};

TEST_F(DriveListTest, ListsTheRecordersAndPicksTheRememberedOneByItsUntrimmedStrings) {
    const struct {
        const char* what;
        // The vendor is padded with spaces to 8 characters and the product to 16. The match is
        // made on the padded strings, while the list shows them trimmed, so "ACME" alone does not
        // find E and the choice falls back to D.
        DriveIdentity stored;
        std::wstring result;
        int selected;
        // This is the engine index and not the combo position: E sits at position 1 but reports 2.
        UINT index;
    } cases[] = {
        {"E remembered", {L"ACME    ", L"DVDRW B         ", L"2.00"}, L"E: ACME DVDRW B 2.00", 1, 2},
        {"trimmed strings are another recorder", {L"ACME", L"DVDRW B", L"2.00"}, L"D: ACME DVDRW A 1.00", 0, 1},
        {"none remembered", {}, L"D: ACME DVDRW A 1.00", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RememberRecorder(c.stored);
        // The stale entry must be gone after the fill, which shows that the list is emptied first
        // and not appended to.
        combo.AddString(L"stale");
        CString result = L"stale";
        UINT index = 99;
        EXPECT_EQ(c.result, Str(FillRecorderList(&result, &combo, burning.get(), &index)));
        EXPECT_EQ(c.result, Str(result));
        EXPECT_EQ(c.index, index);
        EXPECT_EQ((std::vector<std::wstring>{L"D: ACME DVDRW A 1.00", L"E: ACME DVDRW B 2.00"}), Entries(combo))
            << "the reader is no recorder and takes no position";
        EXPECT_EQ((std::vector<DWORD_PTR>{1, 2}), ItemData(combo)) << "engine indexes";
        EXPECT_EQ(c.selected, combo.GetCurSel());
        index = 99;
        EXPECT_EQ(c.result, Str(FillRecorderList(nullptr, nullptr, burning.get(), &index))) << "without a combo";
        EXPECT_EQ(c.index, index);
    }
    EXPECT_EQ(sim->Log().Count(L"IOXUBurningEngine::GetDriveCount"), sim->Log().Count(L"IOXUBurningEngine::UpdateDrives"))
        << "the drives are brought up to date before every count";

    UINT index = 99;
    // Without an engine the index is still written, as 0 in place of 99, so a caller must judge
    // success by the empty text: 0 is also a valid engine index.
    EXPECT_EQ(L"", Str(FillRecorderList(nullptr, &combo, nullptr, &index)));
    EXPECT_EQ(0u, index);
    EXPECT_EQ(0, combo.GetCount()) << "emptied without an engine";
    sim->Drives() = {rf::test::Reader('C')};
    EXPECT_EQ(L"", Str(FillRecorderList(nullptr, &combo, burning.get(), &index)));
    EXPECT_EQ(-1, combo.GetCurSel()) << "nothing to select";
}

TEST_F(DriveListTest, ARefillKeepsTheUsersPickWhileTheListStillHasIt) {
    FillRecorderList(nullptr, &combo, burning.get(), nullptr);
    // Stands for the user choosing E, which differs from the D that the fill selected.
    combo.SetCurSel(1);
    UINT index = 99;
    EXPECT_EQ(L"D: ACME DVDRW A 1.00", Str(RefillRecorderList(nullptr, &combo, burning.get(), &index)))
        << "the result is the list's, not the kept pick";
    // The index belongs to the returned D, although E stays selected at position 1 with item data
    // 2. A caller that wants the user's recorder has to read it from the combo.
    EXPECT_EQ(1u, index);
    EXPECT_EQ(1, combo.GetCurSel());

    sim->Drives().pop_back();  // E is gone
    RefillRecorderList(nullptr, &combo, burning.get(), &index);
    EXPECT_EQ(0, combo.GetCurSel()) << "position 1 no longer exists: the first recorder";
}

class CardReaderTest : public ::testing::Test {
protected:
    // The letter goes into the product string, so each drive has its own identity and a test can
    // remember one of them, such as "Reader G".
    static FakeDrive Usb(wchar_t letter, const wchar_t* label) {
        FakeDrive d;
        d.letter = letter;
        d.label = label;
        d.product = std::string("Reader ") + static_cast<char>(letter);
        return d;
    }

    rf::test::RememberedRecorderScope remembered;
    rf::test::FakeDriveSystem drives;
    rf::test::TestWindow host{320, 200, false};
    CGComboBox combo;

    void SetUp() override {
        ASSERT_TRUE(combo.Create(WS_VISIBLE, CRect(0, 0, 240, 24), CWnd::FromHandle(host), 100,
                                 static_cast<HBITMAP>(nullptr), FALSE, static_cast<HBITMAP>(nullptr), FALSE, FALSE));
        drives.Add(Usb(L'A', L"FLOPPY"));
        drives.Add(Usb(L'B', L"FLOPPY"));
        FakeDrive fixed = Usb(L'C', L"SYSTEM");
        fixed.type = DRIVE_FIXED;
        drives.Add(fixed);
        drives.Add(Usb(L'E', L"PHOTOS"));
        drives.Add(Usb(L'F', L""));
        FakeDrive unreadable = Usb(L'G', L"HIDDEN");
        // The label "HIDDEN" is set but cannot be read, so it must not appear in the list.
        unreadable.labelReadable = false;
        drives.Add(unreadable);
        FakeDrive sd = Usb(L'H', L"SDCARD");
        sd.bus = BusTypeSd;
        drives.Add(sd);
        FakeDrive silent = Usb(L'I', L"SILENT");
        silent.answersDescriptor = false;
        drives.Add(silent);
        FakeDrive locked = Usb(L'J', L"LOCKED");
        locked.opens = false;
        drives.Add(locked);
    }
};

TEST_F(CardReaderTest, ListsRemovableUsbDrivesOnlyWithTheirLabels) {
    CString result = L"stale";
    EXPECT_EQ(L"PHOTOS (E:)", Str(FillCardReaderList(&result, &combo))) << "the first reader";
    EXPECT_EQ(L"PHOTOS (E:)", Str(result));
    EXPECT_EQ((std::vector<std::wstring>{L"PHOTOS (E:)", L"IDS_REMOVABLE_DRIVE_UNDEFINED_LABELNAME (F:)",
                                         L"Unknown Label Name (G:)"}),
              Entries(combo))
        << "an empty label takes the language text; an unreadable one the fixed text, after E had a label";
    // The item data counts letters from A, so E gives 4, F gives 5 and G gives 6, whatever the
    // position in the combo.
    EXPECT_EQ((std::vector<DWORD_PTR>{4, 5, 6}), ItemData(combo)) << "letter indexes, 0 = A";
    EXPECT_EQ(0, combo.GetCurSel());
    EXPECT_EQ((std::vector<wchar_t>{L'E', L'F', L'G', L'H', L'I', L'J'}), drives.opened)
        << "A:, B: and the fixed C: are never opened";
    EXPECT_EQ(0u, drives.OpenHandles()) << "every opened volume is closed again, listed or not";
    EXPECT_EQ(0, drives.strayCloses);

    // The form of the result depends on the combo: with one it is the entry's text, without one it
    // is the root path.
    EXPECT_EQ(L"E:\\", Str(FillCardReaderList(nullptr, nullptr))) << "without a combo: the root";
    EXPECT_EQ(0u, drives.OpenHandles());
}

TEST_F(CardReaderTest, PicksTheRememberedReaderAndGivesNothingWithoutOne) {
    // All three strings take part in the identity. The product names G, which is third in the list
    // after E and F, hence position 2 below.
    RememberRecorder({L"ACME", L"Reader G", L"1.0"});
    EXPECT_EQ(L"Unknown Label Name (G:)", Str(FillCardReaderList(nullptr, &combo)));
    EXPECT_EQ(2, combo.GetCurSel());
    EXPECT_EQ(L"G:\\", Str(FillCardReaderList(nullptr, nullptr)));

    // What remains is one drive per reason for refusal, so the list comes out empty although
    // drives exist.
    std::vector<FakeDrive> none;
    for (const FakeDrive& d : drives.drives)
        if (d.letter == L'A' || d.letter == L'C' || d.letter == L'H') none.push_back(d);
    drives.drives = none;
    combo.AddString(L"stale");
    EXPECT_EQ(L"", Str(FillCardReaderList(nullptr, &combo))) << "a floppy, a fixed disk and an SD-bus drive";
    EXPECT_EQ(0, combo.GetCount());
    EXPECT_EQ(-1, combo.GetCurSel());
    EXPECT_EQ(L"", Str(FillCardReaderList(nullptr, nullptr)));
    drives.drives.clear();
    EXPECT_EQ(L"", Str(FillCardReaderList(nullptr, &combo))) << "no drives at all";
}

TEST_F(CardReaderTest, DescriptorStringsAreTakenOnlyInsideWhatTheDeviceWrote) {
    std::vector<BYTE> bytes = rf::test::FakeDriveSystem::Descriptor(Usb(L'E', L""));
    // The descriptor is a view into the byte vector and stays valid only while the vector lives
    // and is not resized.
    auto* descriptor = reinterpret_cast<STORAGE_DEVICE_DESCRIPTOR*>(bytes.data());
    const DWORD size = static_cast<DWORD>(bytes.size());
    const DWORD vendor = descriptor->VendorIdOffset;
    const struct {
        const char* what;
        // The number of bytes the device reports as written, which can be less than the buffer
        // holds. With vendor + 3 only "ACM" is covered, and the result is empty, not cut short;
        // vendor + 5 covers "ACME" and its terminator.
        DWORD returned;
        DWORD offset;
        std::wstring text;
    } cases[] = {
        {"in place", size, vendor, L"ACME"},
        {"offset 0: no string", size, 0, L""},
        {"offset at the end", size, size, L""},
        {"offset past the end", size, size + 40, L""},
        {"past what the device wrote", vendor, vendor, L""},
        {"not terminated within it", vendor + 3, vendor, L""},
        {"terminated on the last byte written", vendor + 5, vendor, L"ACME"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.text, Str(GetDescriptorString(descriptor, c.returned, c.offset)));
    }

    // A reader whose descriptor points outside itself is still a reader, with empty strings.
    drives.drives = {Usb(L'E', L"PHOTOS")};
    FakeDrive odd = Usb(L'K', L"ODD");
    odd.tamper = [](std::vector<BYTE>& b) {
        auto* d = reinterpret_cast<STORAGE_DEVICE_DESCRIPTOR*>(b.data());
        // An offset this close to the DWORD limit would wrap if a length were added before
        // comparing: 0xFFFFFF00 + 0x100 is 0. The product offset below is the plainer case, just
        // past the end.
        d->VendorIdOffset = 0xFFFFFF00;
        d->ProductIdOffset = static_cast<DWORD>(b.size()) + 1000;
    };
    drives.Add(odd);
    // The revision was not tampered with, so this identity matches K only if its vendor and
    // product both came back empty. Otherwise E at position 0 would be selected.
    RememberRecorder({L"", L"", L"1.0"});
    EXPECT_EQ(L"ODD (K:)", Str(FillCardReaderList(nullptr, &combo))) << "its vendor and product read as empty";
    EXPECT_EQ(1, combo.GetCurSel());
}

class DiscStatusTest : public DriveListTest {
protected:
    // Index 1 is recorder D, the same index the tests pass to the status functions. The reference
    // reaches the live drive, so a change takes effect at the next call.
    rf::sim::SimDrive& Drive() { return sim->Drives()[1]; }
};

TEST_F(DiscStatusTest, SaysWhatIsInTheRecorder) {
    const struct {
        const char* what;
        std::function<void(rf::sim::SimDrive&)> set;
        const wchar_t* text;
        // A recorder that is not ready reports TRUE here as well, so this flag alone does not say
        // that a blank disc is present.
        BOOL blank;
        BOOL erasable;
    } cases[] = {
        {"tray open: no attach", [](rf::sim::SimDrive& d) { d.trayOpen = true; }, L"IDS_DRIVE_NOT_READY", TRUE, FALSE},
        {"no disc: no open", [](rf::sim::SimDrive& d) { d.medium.present = false; }, L"IDS_DRIVE_NOT_READY", TRUE,
         FALSE},
        {"blank", [](rf::sim::SimDrive&) {}, L"IDS_STATIC_STATUS_BLANK", TRUE, FALSE},
        {"written rewritable",
         [](rf::sim::SimDrive& d) {
             d.medium.blank = false;
             d.medium.erasable = true;
         },
         L"IDS_STATIC_STATUS_ERASABLE", FALSE, TRUE},
        {"written once", [](rf::sim::SimDrive& d) { d.medium.blank = false; }, L"IDS_STATIC_STATUS_NOT_ERASABLE",
         FALSE, FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh recorder, since the setters change only the fields they
        // need and would otherwise carry over.
        Drive() = rf::test::Recorder('D', "DVDRW A", "1.00");
        c.set(Drive());
        sim->Log().Clear();
        CString text = L"stale";
        // 7 is neither TRUE nor FALSE, so it shows whether the call wrote the flags at all.
        BOOL blank = 7, erasable = 7;
        GetEraseDiscStatusText(burning.get(), 1, &text, &blank, &erasable);
        EXPECT_EQ(c.text, Str(text));
        EXPECT_EQ(c.blank, blank);
        EXPECT_EQ(c.erasable, erasable);
        const rf::sim::CSimCallLog& log = sim->Log();
        // The clean-up mirrors how far the call got: an open tray stops it before the attach, so
        // nothing is detached; a missing disc stops it at the open, so it detaches without ending
        // an access.
        EXPECT_EQ(log.Count(L"IOXUDiscAccess::DetachDrive"), Drive().trayOpen ? 0u : 1u) << "detached once attached";
        EXPECT_EQ(log.Count(L"IOXUDiscAccess::EndAccess"), Drive().medium.present && !Drive().trayOpen ? 1u : 0u)
            << "the access ends only after an Open";
        EXPECT_EQ(0u, log.Placeholders().size());
    }

    CString text = L"untouched";
    BOOL blank = 7, erasable = 7;
    // Without an engine the call fails before it touches any output, unlike a recorder that is not
    // ready, which does fill them in.
    EXPECT_EQ(E_FAIL, GetDiscStatusText(nullptr, 1, &text, nullptr, &blank, &erasable, nullptr, nullptr, nullptr));
    EXPECT_EQ(E_FAIL, GetEraseDiscStatusText(nullptr, 1, &text, &blank, &erasable));
    EXPECT_EQ(L"untouched", Str(text));
    EXPECT_EQ(7, blank);
    EXPECT_EQ(7, erasable);
}

TEST_F(DiscStatusTest, ListsTheWriteSpeedsAndSelectsTheWantedOne) {
    Drive().medium.speeds = {4.0f, 8.05f, 16.0f};
    const struct {
        const char* what;
        float wanted;
        int selected;
        // The wanted speed is the caller's value and is not replaced by the match: 8.0 stays 8.0
        // although 8.05 was selected. It is reset to -1.0 only when nothing fits, as with 5.0,
        // whose nearest neighbour 4.0 is a full 1.0 away.
        float after;
    } cases[] = {
        {"8.0 is within 0.1 of 8.05", 8.0f, 1, 8.0f},
        {"none chosen: the first", -1.0f, 0, -1.0f},
        {"not offered: the first, and none chosen", 5.0f, 0, -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts with an array of one so that the call has to replace it; the old one is freed by
        // the unique_ptr.
        std::unique_ptr<float[]> speeds(new float[1]{99.0f});
        int count = 0;
        float wanted = c.wanted;
        CString text;
        GetDiscStatusText(burning.get(), 1, &text, &combo, nullptr, nullptr, &speeds, &count, &wanted);
        EXPECT_EQ(L"IDS_STATIC_STATUS_BLANK", Str(text));
        // The entries are rounded to one decimal for display, so 8.05 reads "8.1". The exact value
        // has to come from the array, by way of the item data.
        EXPECT_EQ((std::vector<std::wstring>{L"4.0", L"8.1", L"16.0"}), Entries(combo));
        EXPECT_EQ((std::vector<DWORD_PTR>{0, 1, 2}), ItemData(combo)) << "speed indexes";
        EXPECT_EQ(c.selected, combo.GetCurSel());
        EXPECT_EQ(c.after, wanted);
        ASSERT_EQ(3, count);
        ASSERT_TRUE(speeds);
        EXPECT_EQ(8.05f, speeds[1]);
    }

    // A speed the engine cannot give is left out; its neighbours keep their indexes.
    sim->Log().Script(L"IOXUDiscAccess::GetWriteSpeed", E_FAIL, 1);
    std::unique_ptr<float[]> speeds;
    int count = 0;
    float wanted = 16.0f;
    GetDiscStatusText(burning.get(), 1, nullptr, &combo, nullptr, nullptr, &speeds, &count, &wanted);
    EXPECT_EQ((std::vector<std::wstring>{L"8.1", L"16.0"}), Entries(combo));
    EXPECT_EQ((std::vector<DWORD_PTR>{1, 2}), ItemData(combo));
    EXPECT_EQ(1, combo.GetCurSel());

    // A recorder that is not ready lists no speeds, not the last recorder's.
    Drive().trayOpen = true;
    // The combo, array and count still hold the previous call's speeds here, so this checks that
    // all three are cleared.
    GetDiscStatusText(burning.get(), 1, nullptr, &combo, nullptr, nullptr, &speeds, &count, &wanted);
    EXPECT_EQ(0, combo.GetCount());
    EXPECT_FALSE(speeds);
    EXPECT_EQ(0, count);
}

}  // namespace
