// The fit shares the disc's space out over the play time: the nominal space of the disc size less
// the menus and a reserve, as a total bit rate, less what the stream's structure and the file
// system take, with a margin for the encoder. The quality follows from where that rate falls
// among the profile's levels.
#include "project/AutoQuality.h"

#include "project/CodeSets.h"

#include <cstdint>

namespace {

constexpr int kAnyDiscType = -1;
constexpr int kAnyDimension = -1;

// One disc size, in decimal megabytes as discs are labelled.
struct DiscSpace {
    int dimension;               // DiscDimension, or kAnyDimension
    int discType;                // the one disc type the row serves, or kAnyDiscType
    LONGLONG capacityMB;         // what the fit may fill, menus included
    LONGLONG reserveMB;          // left free when the disc has menus
    LONGLONG reserveNoMenuMB;    // left free without them
};

// The first row that serves the disc is its size; the last serves every disc.
const DiscSpace kDiscSpaces[] = {
    {DIM_12CM_DUAL, kAnyDiscType, 8500, 230, 180},     // dual-layer DVD
    {DIM_12CM_SINGLE, DISC_BDAV, 24220, 300, 200},     // single-layer Blu-ray
    {DIM_12CM_SINGLE, kAnyDiscType, 4700, 150, 100},   // single-layer DVD
    {DIM_SMALL, kAnyDiscType, 1400, 50, 50},           // 8-cm DVD or a memory card
    {DIM_2600MB, kAnyDiscType, 2600, 150, 150},
    {kAnyDimension, kAnyDiscType, 4700, 150, 150},     // any other size counts as a DVD
};

const DiscSpace& FindDiscSpace(int dimension, int discType) {
    for (const DiscSpace& row : kDiscSpaces) {
        if ((row.dimension == kAnyDimension || row.dimension == dimension) &&
            (row.discType == kAnyDiscType || row.discType == discType))
            return row;
    }
    return kDiscSpaces[sizeof(kDiscSpaces) / sizeof(kDiscSpaces[0]) - 1];
}

constexpr double kBitsPerMB = 8000000.0;
constexpr LONGLONG kBytesPerMB = 1000000;

// Bit/s the stream's own structure takes whatever is encoded: a DVD's navigation pack every half
// second (2 x 2048 bytes), BDAV's tables and clock references (21 source packets of 192 bytes).
constexpr double kDvdNavigationRate = 32768.0;
constexpr double kBdavTableRate = 32256.0;

// The shares of the stream left for video and audio. The single-precision figures are widened
// as they are: the fitted rates stay the ones every earlier project was given.
constexpr double kDvdPackShare = static_cast<double>(0.979f);   // pack and PES headers of each 2048-byte pack
constexpr double kBdavMuxShare = 670.0 / 679.0;                 // BDAV's multiplex
constexpr double kBdavPacketShare = 184.0 / 192.0;              // payload of a 192-byte source packet
constexpr double kFileSystemShare = static_cast<double>(0.9927f);

// Left unused so the encoder's variable rate cannot overrun the disc.
constexpr float kEncoderMargin = 0.925f;

// A rate this high is past the 32-bit top even after the margin; holding x here keeps its
// conversion to an integer defined for any space and play time.
constexpr double kRateCeiling = 8589934592.0;   // 2^33

// Video and audio together, bit/s; a profile that would pass 32 bits is held at the top.
DWORD TotalRate(const ProfileEntry& entry) {
    const std::uint64_t total = std::uint64_t{entry.dwAudioBitRate} * 1000u + entry.dwVideoBitRate;
    return total > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(total);
}

// The total rate that fills the disc's free space over the play time; unfitted when there is
// no play time or no free space.
DWORD FitTotalRate(const AutoQualityInput& in, DWORD unfitted) {
    if (in.playSeconds <= 0)
        return unfitted;
    const DiscSpace& space = FindDiscSpace(in.discDimension, in.discType);
    const LONGLONG capacity = space.capacityMB - in.menuBytes / kBytesPerMB;
    const LONGLONG reserve = in.withMenus ? space.reserveMB : space.reserveNoMenuMB;
    if (capacity <= reserve)
        return unfitted;

    double x = static_cast<double>(capacity - reserve) * kBitsPerMB / static_cast<double>(in.playSeconds);
    if (in.discType == DISC_BDAV)
        x = (x - kBdavTableRate) * kBdavMuxShare * kBdavPacketShare * kFileSystemShare;
    else
        x = (x - kDvdNavigationRate) * kDvdPackShare * kFileSystemShare;
    // A play time too long for the disc leaves nothing below zero to wrap into a huge rate.
    if (x < 0)
        x = 0;
    if (x > kRateCeiling)
        x = kRateCeiling;
    const float scaled = static_cast<float>(static_cast<LONGLONG>(x)) * kEncoderMargin;
    return scaled >= 4294967295.0f ? 0xFFFFFFFFu : static_cast<DWORD>(scaled);
}

}  // namespace

AutoQualityChoice ChooseAutoQuality(const AutoQualityInput& input, const ProfileTable& table) {
    const int discType = input.discType;
    const int layer = input.discDimension == DIM_12CM_DUAL ? 1 : 0;
    auto level = [&](int quality) -> const ProfileEntry& {
        return table.Get(discType, quality, input.codecVariant, input.audioType, layer);
    };

    const DWORD hqRate = TotalRate(level(VQ_HQ));
    DWORD target = FitTotalRate(input, hqRate);
    int quality = VQ_HQ;
    if (discType == DISC_BDAV || discType == DISC_BDMV) {
        // Blu-ray takes the HD level at whatever rate fits. BDMV has no SP or LP rates to
        // compare either.
        quality = VQ_HD;
    } else if (target >= hqRate) {
        target = hqRate;
    } else if (discType == DISC_DVD_PLUS_VR) {
        // DVD+VR goes no lower than SP.
        quality = VQ_SP;
        const DWORD spRate = TotalRate(level(VQ_SP));
        if (target < spRate)
            target = spRate;
    } else if (target >= TotalRate(level(VQ_SP))) {
        quality = VQ_SP;
    } else {
        // LP is the lowest level fitted; EP is never chosen.
        quality = VQ_LP;
        const DWORD lpRate = TotalRate(level(VQ_LP));
        if (target < lpRate)
            target = lpRate;
    }

    const ProfileEntry& chosen = level(quality);
    // The video rate stays between the entry's minimum and maximum: below the audio's share it
    // would otherwise wrap to some 4 Gbit/s.
    const LONGLONG wanted = static_cast<LONGLONG>(target) - static_cast<LONGLONG>(chosen.dwAudioBitRate) * 1000;
    DWORD maximum = chosen.dwMaxVideoBitRate;
    DWORD minimum = chosen.dwMinVideoBitRate;
    DWORD video = wanted < static_cast<LONGLONG>(minimum) ? minimum : static_cast<DWORD>(wanted);
    if (maximum > 0 && video > maximum)
        video = maximum;
    // The encoder's range follows the fitted rate: at most twice it, at least half of it.
    if (maximum > 0 && std::uint64_t{video} * 2 < maximum)
        maximum = video * 2;
    if (minimum > 0 && video / 2 > minimum)
        minimum = video / 2;

    AutoQualityChoice choice = {quality, chosen};
    choice.entry.dwVideoBitRate = video;
    choice.entry.dwMaxVideoBitRate = maximum;
    choice.entry.dwMinVideoBitRate = minimum;
    choice.entry.dwAspect = input.aspect;
    return choice;
}
