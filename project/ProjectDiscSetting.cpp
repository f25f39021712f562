/*
 * Converts between the module's live disc settings and the fixed-layout record kept in the
 * engine's project store. Stored bytes are copied into a zeroed record, and a record in the older
 * layout is moved field by field into the current one. Cinebay then either fills a record from its
 * DiscSettings or applies one to them, honouring the present words. Two independent helpers judge
 * a project path by its extension and fold content kind names into fewer ones.
 */
#include "project/ProjectDiscSetting.h"

#include "platform/base/Result.h"
#include "project/Cinebay.h"
#include "project/CodeSets.h"

#include <cstring>
#include <cwchar>

namespace {

// Equals the offset of wszOpaque92, so clearing this many bytes ends just after dwAudioChannels.
constexpr size_t kFixedWordBytes = 92;   // FillProjectSetting's part of the record

// Copies a text field of srcChars characters into one of dstChars: up to the source's terminator
// or its field's end, never past the target's field, always terminated.
template <size_t DstChars, size_t SrcChars>
void CopyTextField(WCHAR (&dst)[DstChars], const WCHAR (&src)[SrcChars]) {
    // wcsnlen keeps the read inside src even when a stored field fills its array without a
    // terminator.
    rf::CopyBoundedN(dst, DstChars, src, wcsnlen(src, SrcChars));
}

int Word(DWORD word) {
    return static_cast<int>(word);
}

struct KindRename {
    const wchar_t* from;
    const wchar_t* to;
};
// No target name appears as a source, so a single lookup gives the final name.
const KindRename kKindRenames[] = {
    {L"VIDEO_PREVIEW", L"VIDEO_CONTENT"}, {L"VIDEO_CAPTURE", L"VIDEO_CONTENT"},
    {L"EDIT_PREVIEW", L"EDIT_CONTENT"},   {L"EDIT_CAPTURE", L"EDIT_CONTENT"},
    {L"VIDEO_DONE", L"VIDEO_BURN"},       {L"VIDEO_FAIL", L"VIDEO_BURN"},
    {L"EDIT_DONE", L"EDIT_BURN"},         {L"EDIT_FAIL", L"EDIT_BURN"},
};

}  // namespace

// TRUE for null or an "ini" extension in any case. Windows drops trailing dots and spaces from
// file names, so they are skipped first: "a.INI. " has end 5 and dot 2, leaving "INI". A bare
// "ini" has no dot and gives FALSE.
BOOL IsRefusedProjectPath(LPCWSTR path) {
    if (!path)
        return TRUE;
    size_t end = wcslen(path);
    while (end > 0 && (path[end - 1] == L'.' || path[end - 1] == L' '))
        --end;
    size_t dot = end;
    while (dot > 0 && path[dot - 1] != L'.' && path[dot - 1] != L'\\' && path[dot - 1] != L'/')
        --dot;
    if (dot == 0 || path[dot - 1] != L'.')
        return FALSE;
    return end - dot == 3 && _wcsnicmp(path + dot, L"ini", 3) == 0;
}

HRESULT ReadStoredDiscSetting(IOXUProjectStore* store, ProjectDiscSetting* out, bool* hasRecord) {
    if (hasRecord)
        *hasRecord = false;
    if (!store || !out)
        return E_POINTER;
    rf::ZeroRecord(out);
    void* stored = nullptr;
    LONG size = kProjectDiscSettingSize;
    const HRESULT hr = store->ReadDiscSetting(-1, &stored, &size);
    // The store can succeed without supplying a record, so hr alone does not tell; hasRecord stays
    // false and out stays zeroed.
    if (FAILED(hr) || !stored || size <= 0)
        return hr;
    // A shorter record leaves the rest zero; more than the record is never read.
    const size_t bytes = size < kProjectDiscSettingSize ? static_cast<size_t>(size) : sizeof(ProjectDiscSetting);
    std::memcpy(static_cast<void*>(out), stored, bytes);
    if (hasRecord)
        *hasRecord = true;
    return hr;
}

void MergeOldDiscSetting(const ProjectDiscSettingV1& old, ProjectDiscSetting* current) {
    if (!current)
        return;
    rf::ZeroRecord(current);
    static_assert(sizeof(old.dwWord) == 80, "the shared words");
    // The first 20 words have the same offsets in both layouts; everything after them moves up 12
    // bytes, for example the content kind from 648 to 660.
    std::memcpy(static_cast<void*>(current), old.dwWord, sizeof(old.dwWord));
    current->dwVirtualSpeaker = 0;
    current->dwSpeakerRoom = 0;
    // With two channels, ApplyProjectSetting keeps AC3 audio as AUDIO_AC3; only 6 turns it into
    // AUDIO_AC3_51.
    current->dwAudioChannels = 2;
    CopyTextField(current->wszOpaque92, old.wszOpaque80);
    std::memcpy(current->dwOpaque100, old.dwOpaque88, sizeof(current->dwOpaque100));
    CopyTextField(current->wszOpaque120, old.wszOpaque108);
    std::memcpy(current->dwOpaque640, old.dwOpaque628, sizeof(current->dwOpaque640));
    CopyTextField(current->wszContentKind, old.wszContentKind);
}

// Never returns null. An unlisted kind comes back as the caller's own pointer, so the result may
// live only as long as that text.
LPCWSTR NormalizeContentKindText(LPCWSTR kind) {
    if (!kind)
        return L"";
    for (const KindRename& rename : kKindRenames)
        if (_wcsicmp(kind, rename.from) == 0)
            return rename.to;
    return kind;
}

HRESULT Cinebay::FillProjectSetting(ProjectDiscSetting* record) {
    const DiscSettings* ds = m_pDiscSettings.get();
    if (!ds || !record)
        return E_POINTER;
    // Text and opaque fields from byte 92 on keep what the caller put there, so the record must
    // already be initialised.
    std::memset(static_cast<void*>(record), 0, kFixedWordBytes);
    const int discType = Word(ds->discType);
    const int audioType = Word(ds->audioType);
    record->dwDiscType = NormalizeDiscType(discType);
    record->dwTvSystem = ToEngineTvSystem(Word(ds->tvSystem));
    record->nCountry = ds->country;
    record->dwVideoQuality = NormalizeVideoQualityCode(Word(ds->videoQuality));
    record->dwAudioType = ToEngineAudioCode(audioType);
    record->dwAudioChannels = GetAudioChannelCount(audioType);
    record->dwVideoCodec = GetVideoCodecForDiscType(discType, Word(ds->codecVariant));
    record->dwDiscDimension = NormalizeDiscDimension(Word(ds->discDimension));
    record->dwAspect = NormalizeFlag(Word(ds->aspect));
    record->dwAltAspect = NormalizeFlag(Word(ds->altAspect));
    record->dwVirtualSpeaker = ds->virtualSpeaker;
    record->dwSpeakerRoom = ds->speakerRoom;
    record->dwDiscTypePresent = 1;
    record->dwTvSystemPresent = 1;
    record->dwCountryPresent = 1;
    record->dwVideoQualityPresent = 1;
    record->dwAudioTypePresent = 1;
    record->dwVideoCodecPresent = 1;
    record->dwDiscDimensionPresent = 1;
    record->dwWord64 = 0;
    record->dwWord68 = 1;
    return S_OK;
}

// A setting whose present word is not 1 keeps its current value. The aspect and speaker fields
// have no such word and are overwritten on every call.
HRESULT Cinebay::ApplyProjectSetting(const ProjectDiscSetting* record) {
    DiscSettings* ds = m_pDiscSettings.get();
    if (!ds || !record)
        return E_POINTER;
    if (record->dwDiscTypePresent == 1) {
        const int code = Word(record->dwDiscType);
        ds->discType = FromEngineDiscType(code);
        if (m_pEngine)
            m_pEngine->SetDiscType(NormalizeDiscType(Word(ds->discType)));
        ds->word24 = 0;
        // The variant follows the record's own disc code: DISC_AVCHD gives 1 whatever the codec,
        // DISC_BDMV gives 1 only with CODEC_H264, and a type outside these branches gives 0.
        if (code == DISC_AVCHD)
            ds->codecVariant = 1;
        else if (code == DISC_BDAV || code == DISC_BDMV || code == DISC_AVCREC)
            ds->codecVariant = record->dwVideoCodec == CODEC_H264 ? 1 : 0;
        else
            ds->codecVariant = 0;
    }
    if (record->dwCountryPresent == 1)
        ds->country = record->nCountry;
    if (record->dwVideoQualityPresent == 1)
        ds->videoQuality = NormalizeVideoQualityCode(Word(record->dwVideoQuality));
    if (record->dwAudioTypePresent == 1) {
        ds->audioType = FromEngineAudioCode(Word(record->dwAudioType));
        if (ds->audioType == AUDIO_AC3 && record->dwAudioChannels == 6)
            ds->audioType = AUDIO_AC3_51;
    }
    if (record->dwDiscDimensionPresent == 1) {
        ds->discDimension = NormalizeDiscDimension(Word(record->dwDiscDimension));
        // Must follow the disc type block, because the capacity depends on both the type and the
        // dimension.
        m_capacityCode = DimensionToCapacity(Word(ds->discType), Word(ds->discDimension));
    }
    ds->aspect = NormalizeFlag(Word(record->dwAspect));
    ds->altAspect = NormalizeFlag(Word(record->dwAltAspect));
    // Tests the audio type settled above, so 5.1 sound switches the virtual speaker off even if
    // the record asks for it.
    ds->virtualSpeaker = ds->audioType == AUDIO_AC3_51 ? 0 : record->dwVirtualSpeaker;
    ds->speakerRoom = record->dwSpeakerRoom;
    return S_OK;
}
