#include "core/MediaProbe.h"

#include "core/MediaInfo.h"
#include "core/MessagePump.h"
#include "platform/base/Unique.h"

#include <shlwapi.h>

namespace {

constexpr LONGLONG kMinMusicDuration = 20000000;

bool IsMusicFormat(LONG format) {
    switch (format) {
    case 2: case 5: case 6: case 8: case 9: case 13: case 14: return true;
    default: return false;
    }
}

// GetCompressedFileSize reports INVALID_FILE_SIZE also as the low part of a real size; only the
// last error tells a failure.
bool HasReadableSize(LPCWSTR path) {
    ::SetLastError(NO_ERROR);
    DWORD high = 0;
    return ::GetCompressedFileSizeW(path, &high) != INVALID_FILE_SIZE || ::GetLastError() == NO_ERROR;
}

HRESULT Unsuitable() {
    PumpMessage(WM_PAINT);
    return E_FAIL;
}

}  // namespace

HRESULT CheckAudioFile(LPCWSTR path, LONGLONG* duration) {
    // A failed question must count as unsuitable, never decide by what the caller's variable held.
    LONGLONG length = 0;
    if (duration) *duration = 0;
    if (!path || !::PathFileExistsW(path) || !HasReadableSize(path)) return Unsuitable();

    rf::ComPtr<IMediaPlayObject> media;
    LONG kind = 255;
    LONG format = 0;
    bool opened = false;
    if (SUCCEEDED(::CoCreateInstance(CLSID_MediaInfo, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IMediaPlayObject),
                                     media.put_void()))) {
        rf::ComPtr<IMediaModeInfo> mode;
        if (SUCCEEDED(media.As(&mode))) {
            DWORD value = 0;
            mode->GetModeInfo(kMediaModeSources, &value);
        }
        opened = SUCCEEDED(media->Open(path, 0, 0, 0));
        if (opened) {
            // Each question only while the one before was answered.
            if (SUCCEEDED(media->GetInfo(kMediaInfoKind, &kind)) &&
                SUCCEEDED(media->GetInfo(kMediaInfoDuration, &length)))
                media->GetInfo(kMediaInfoAudioFormat, &format);
            media->Close();
        }
    }
    if (duration) *duration = length;
    if (kind != kMediaKindAudio) return Unsuitable();
    if (!IsMusicFormat(format)) return E_FAIL;
    return opened && length >= kMinMusicDuration ? S_OK : Unsuitable();
}
