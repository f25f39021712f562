/*
 * Changes the TV system, adds files to the engine's list and answers questions about titles, burn
 * limits and disc mode. Most methods query the engine for the interface they need and hold it only
 * for the call, while IsMemoryCardMode reads the module's own state. SetTvSystem touches the most
 * shared state: engine first, then m_pDiscSettings, the stored default, audio, profile and saved
 * project. A missing interface does not mean the same everywhere: IsCurrentTitle reports an error,
 * but CheckTitleVideoFormats lets the caller go on.
 */
#include "project/Cinebay.h"

#include "project/EngineLists.h"
#include "core/LangStringTable.h"
#include "core/SafeFormat.h"
#include "project/TitleLimits.h"
#include "platform/base/Result.h"
#include "project/CodeSets.h"
#include "project/DataManager.h"
#include "project/ProjectEvents.h"

#include <string>

namespace {


}  // namespace

// Moves engine and settings to another TV system and then fits the audio type and profile to it.
// An unchanged system, or a missing engine, owner or settings, gives S_OK with nothing done, so
// S_OK alone does not prove a change.
HRESULT Cinebay::SetTvSystem(int tvSystem) {
    DiscSettings* ds = m_pDiscSettings.get();
    if (!m_pEngine || !m_pOwner || !ds || static_cast<DWORD>(tvSystem) == ds->tvSystem)
        return S_OK;
    m_pOwner->CommitProjectSetting();
    // The host learns of a refused change; nothing of ours follows a TV system the engine lacks.
    RF_RETURN_IF_FAILED(m_pEngine->SetTvSystem(ToEngineTvSystem(tvSystem)));
    // "None" is the engine's alone: the module's word and the stored default stay NTSC or PAL.
    if (tvSystem == TV_NTSC || tvSystem == TV_PAL) {
        ds->tvSystem = tvSystem;
        const int stored = FindStoredIndex(kTvSystemList, tvSystem, TV_NTSC);
        m_regDiskFormat.Set(&stored);
    }

    VideoFormat format;
    // Clearing the record first means that fields the engine leaves alone go back as zeros and not
    // as stack contents.
    rf::ZeroRecord(&format);
    m_pEngine->GetVideoFormat(&format);
    // The rule uses the word in the settings, not the argument, so after "None" the audio still
    // follows the NTSC or PAL kept there. On a DVD going to NTSC without MPEG audio allowed, audio
    // code 2 becomes 1.
    const int audioType =
        ApplyDiscAudioRule(NormalizeDiscType(static_cast<int>(ds->discType)), static_cast<int>(ds->tvSystem),
                           static_cast<int>(ds->codecVariant), m_regSupportNTSCMpgAudo.Get(), static_cast<int>(ds->audioType));
    if (audioType != static_cast<int>(ds->audioType)) {
        ds->audioType = audioType;
        if (audioType != AUDIO_AC3_51)
            format.dwAudioType = ToEngineAudioCode(audioType);
    }
    m_pEngine->SetVideoFormat(&format);
    // The profile comes after the TV system and audio type are settled, and the save comes last so
    // that it includes what the profile changed.
    ApplyProfile(true);
    SaveProjectSetting();
    return S_OK;
}

HRESULT Cinebay::AddHostFile(LPCWSTR path) {
    if (!m_pEngine || !path)
        return E_FAIL;
    const BOOL appended = AppendEngineFileList(m_pEngine.get(), path);
    // The engine and the template library are told even when the append failed; only the return
    // value shows the failure.
    m_pEngine->FileListChanged();
    m_pEvents->SendModuleMessage(kMsgReloadTemplateLibrary, 0, 0, nullptr);
    return appended ? S_OK : E_FAIL;
}

// Compares the current title's dwAspect with the argument. S_FALSE means there are no titles,
// E_UNEXPECTED covers both a mismatch and a missing selection, and a match returns the success
// code of GetTitleInfo.
HRESULT Cinebay::IsCurrentTitle(int aspect) {
    rf::ComPtr<IOXUTitleList> titles;
    rf::ComPtr<IOXUTitleSelection> selection;
    if (FAILED(QueryEngine(&titles)) || !titles || FAILED(QueryEngine(&selection)) || !selection)
        return E_UNEXPECTED;
    if (titles->GetTitleCount() <= 0)
        return S_FALSE;
    const LONG current = selection->GetCurrentTitle();
    if (current < 0)
        return E_UNEXPECTED;
    TitleInfo info;
    rf::ZeroRecord(&info);
    const HRESULT hr = titles->GetTitleInfo(current, &info);
    if (FAILED(hr))
        return hr;
    return static_cast<int>(info.dwAspect) == aspect ? hr : E_UNEXPECTED;
}

// Returns 0 when burning may go on, 1 for too many titles and 3 for colliding menu pages. The
// title count is tested first, so a disc with both problems reports 1. The message is optional and
// is written only for a non-zero answer.
int Cinebay::CheckBurnLimits(wchar_t* message, int length) {
    if (!m_pEngine)
        return 0;
    const bool wantsText = message && length > 0;
    const int limit = GetDiscItemLimit(m_pEngine.get());
    LONG count = 0;
    rf::ComPtr<IOXUTitleList> titles;
    if (SUCCEEDED(QueryEngine(&titles)) && titles)
        count = titles->GetTitleCount();
    // The limit itself is allowed: with a limit of 30, 30 titles pass and 31 do not. Without a
    // title list the count stays 0 and this test passes.
    if (count > limit) {
        // The text comes from a language file: it is filled, never used as a format.
        if (wantsText) {
            const std::wstring text = FormatIdsNumberOrAppend(LangText(L"IDS_BURN_EXCEED_TITLE_COUNT"), limit);
            rf::CopyBounded(message, static_cast<size_t>(length), text.c_str());
        }
        return 1;
    }

    rf::ComPtr<IOXUMenuAuthoring> menus;
    const LONG collision = SUCCEEDED(QueryEngine(&menus)) && menus ? menus->HasPageCollision() : 0;
    if (!collision)
        return 0;
    if (wantsText)
        rf::CopyBounded(message, static_cast<size_t>(length), LangText(L"IDS_BURN_MENU_PAGE_COLLISION"));
    return 3;
}

// One title is enough to answer FALSE: its format state is not zero and its resolution is not SIF.
// An empty list gives TRUE.
BOOL Cinebay::CheckTitleVideoFormats() {
    // Without a title list there are no titles to hold the next step back.
    rf::ComPtr<IOXUTitleList> titles;
    if (FAILED(QueryEngine(&titles)) || !titles)
        return TRUE;
    const LONG count = titles->GetTitleCount();
    for (LONG i = 0; i < count; ++i) {
        VideoFormat format;
        rf::ZeroRecord(&format);
        titles->GetTitleVideoFormat(i, &format);
        if (format.nFormatState != 0 && format.dwResolution != RES_SIF)
            return FALSE;
    }
    return TRUE;
}

// Both the capacity and the disc type must match, since AVCHD can also go on other media; missing
// settings give FALSE.
BOOL Cinebay::IsMemoryCardMode() const {
    const DiscSettings* ds = m_pDiscSettings.get();
    return ds && m_capacityCode == CAP_SD_CARD && ds->discType == static_cast<DWORD>(DISC_AVCHD);
}
