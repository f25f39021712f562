// A removable drive's storage descriptor, which its device (and its driver) writes: read by the
// memory-card reader list through the drive-system table, here answered by scripted drives.
#include "tests/fuzz/Fuzz.h"

#include "burn/DriveLists.h"
#include "tests/support/FakeDriveSystem.h"

#include <string>

namespace rf::fuzz {
namespace {

rf::test::FakeDrive Reader(wchar_t letter) {
    rf::test::FakeDrive d;
    d.letter = letter;
    d.label = L"CARD";
    return d;
}

// What a reader answers, cut short, and with offsets pointing past or at the end.
std::vector<Bytes> Seeds(const Session&) {
    std::vector<Bytes> seeds;
    const std::vector<BYTE> whole = rf::test::FakeDriveSystem::Descriptor(Reader(L'F'));
    seeds.emplace_back(whole.begin(), whole.end());
    seeds.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() - 3));
    seeds.emplace_back(whole.begin(), whole.begin() + 8);
    std::vector<BYTE> outside = whole;
    auto* header = reinterpret_cast<STORAGE_DEVICE_DESCRIPTOR*>(outside.data());
    header->VendorIdOffset = 0xFFFFFFFF;
    header->ProductIdOffset = static_cast<DWORD>(outside.size());
    header->ProductRevisionOffset = static_cast<DWORD>(outside.size() - 1);
    header->Size = 0xFFFFFFFF;
    seeds.emplace_back(outside.begin(), outside.end());
    std::vector<BYTE> unterminated = whole;
    for (size_t i = sizeof(STORAGE_DEVICE_DESCRIPTOR); i < unterminated.size(); ++i) unterminated[i] = 'A';
    seeds.emplace_back(unterminated.begin(), unterminated.end());
    return seeds;
}

// The input is what the first reader's query writes (cut to the 551-byte buffer); a well-formed
// reader follows it, so a bad descriptor must not spoil the rest of the list.
void Run(const Session&, const Bytes& input) {
    rf::test::FakeDriveSystem drives;
    rf::test::FakeDrive odd = Reader(L'F');
    odd.tamper = [&input](std::vector<BYTE>& bytes) { bytes.assign(input.begin(), input.end()); };
    drives.Add(odd);
    drives.Add(Reader(L'G'));
    const CString root = FillCardReaderList(nullptr, nullptr);
    if (drives.OpenHandles() != 0) throw Violation("a volume handle was left open");
    const bool usb = input.size() >= offsetof(STORAGE_DEVICE_DESCRIPTOR, BusType) + sizeof(STORAGE_BUS_TYPE) &&
                     reinterpret_cast<const STORAGE_DEVICE_DESCRIPTOR*>(input.data())->BusType == BusTypeUsb;
    if (root != (usb ? L"F:\\" : L"G:\\")) throw Violation("the first USB reader is not the one chosen");
}

const Registration kTarget({"cardreader", "FillCardReaderList, GetDescriptorString", 1024, 300, nullptr, &Seeds, &Run,
                            nullptr});

}  // namespace
}  // namespace rf::fuzz
