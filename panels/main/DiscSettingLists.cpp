// The disc-settings page's option lists: what each combo offers for the project's disc type, the
// code behind each entry, the entry the project's values select, the read-backs of a selection,
// and the refresh that fills them all from the engine.
#include "panels/main/DiscSettingPanel.h"

#include "panels/main/PanelManager.h"

#include "core/LangStringTable.h"
#include "core/ModuleMessages.h"
#include "platform/gadgetry/GComboBox.h"
#include "platform/gadgetry/GRadioButton.h"
#include "project/Cinebay.h"
#include "project/CodeSets.h"

#include <initializer_list>
#include <utility>

namespace {

// The encoder list's code of DivX video, beside VideoCodecCode's.
constexpr int kCodecDivx = 4;

// Without a language table the id itself becomes the text, so an entry still shows something. The
// result is a CString of its own, so a caller can keep it without depending on the table's string.
CString Text(LPCWSTR id) { return g_pLangStringTable ? CString(g_pLangStringTable->GetString(id)) : CString(id); }

// Empties combo and list, then adds the entries with their codes.
void Fill(CGComboBox* combo, std::vector<int>* list, std::initializer_list<std::pair<LPCWSTR, int>> entries) {
    // The list is emptied even when the combo is missing, so no codes of an earlier disc type stay
    // behind. A null list is for combos that are read back by position instead, such as the
    // recording format and the aspect.
    if (list) list->clear();
    if (!combo) return;
    combo->ResetContent();
    for (const auto& entry : entries) {
        // The pairs hold bare pointers. Callers often pass temporaries from Text, which live only
        // until the Fill call ends, so no entry.first may be kept past it. Text and code are added
        // in the same step: position n of the combo must match position n of the list, or the
        // read-backs return another entry's code.
        combo->AddString(entry.first);
        if (list) list->push_back(entry.second);
    }
}

// The position of code in list, -1 when it lacks it.
int PositionOf(const std::vector<int>& list, int code) {
    // The first match wins. In {CAP_1_4GB, CAP_4_7GB, CAP_8_5GB} the code CAP_4_7GB gives 1, and
    // CAP_25GB gives -1.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == code) return static_cast<int>(i);
    return -1;
}

// The list's code at the combo's selection, 0 without a selection or a combo.
int SelectedCode(const CGComboBox* combo, const std::vector<int>& list) {
    // A combo without a selection reports a negative index, and a list can be shorter than its
    // combo; both fail the range test below and give 0 instead of reading outside the list.
    if (!combo) return 0;
    const int selected = combo->GetCurSel();
    return selected >= 0 && selected < static_cast<int>(list.size()) ? list[selected] : 0;
}

// Called after Fill, because the entry must exist before it can be selected. The enable flag is
// set here too, so each list method decides for its disc type whether there is anything to choose.
void Select(CGComboBox* combo, int position, BOOL enable) {
    if (!combo) return;
    combo->SetCurSel(position);
    combo->EnableWindow(enable);
}

// The format group of each disc type, the button that shows it checked.
int FormatGroupOfDiscType(int discType) {
    // Several disc types share one button: VCD, SVCD and mini DVD all check the CD button, and the
    // recording format combo then tells VCD from SVCD. An unlisted type gives kNoFormatGroup,
    // which leaves every button unchecked and the page's controls disabled.
    switch (discType) {
    case DISC_VCD: case DISC_SVCD: case DISC_MINIDVD: return FORMAT_CD;
    case DISC_DVD: case DISC_DVD_PLUS_VR: case DISC_DVD_MINUS_VR: return FORMAT_DVD;
    case DISC_DIVX: return FORMAT_DIVX;
    case DISC_BDAV: case DISC_BDMV: return FORMAT_BD;
    case DISC_AVCHD: return FORMAT_AVCHD;
    case DISC_AVCREC: return FORMAT_AVCREC;
    default: return CDiscSettingPanel::kNoFormatGroup;
    }
}

}  // namespace

// The buttons, in the order GetSelectedFormatGroup asks them, with their groups.
namespace {
// Pairs an index into m_formatButtons with the FORMAT_ code that its button stands for. Both
// directions use it: from the checked button to the group, and from the group to the button to
// check.
struct SlotGroup {
    int slot;
    int group;
};
// The slots are plain numbers here, so they must stay in step with the kSlot constants and with
// the order of the layout table that fills m_formatButtons. DivX takes the last slot, so slot
// order cannot stand in for the group code.
constexpr SlotGroup kSlotGroups[] = {{0, FORMAT_CD}, {1, FORMAT_DVD}, {2, FORMAT_BD},
                                     {3, FORMAT_AVCHD}, {4, FORMAT_AVCREC}, {5, FORMAT_DIVX}};
}  // namespace

// HD DVD borrows the DVD combo, having no slot of its own. Any other unlisted group has no combo,
// so callers must expect null.
CGComboBox* CDiscSettingPanel::CapacityComboOf(int group) const {
    switch (group) {
    case FORMAT_CD: return m_capacityCombos[kSlotVcd];
    case FORMAT_DIVX: return m_capacityCombos[kSlotDivx];
    case FORMAT_DVD: case FORMAT_HDDVD: return m_capacityCombos[kSlotDvd];
    case FORMAT_BD: return m_capacityCombos[kSlotBd];
    case FORMAT_AVCHD: return m_capacityCombos[kSlotAvchd];
    case FORMAT_AVCREC: return m_capacityCombos[kSlotAvcrec];
    default: return nullptr;
    }
}

// A slot whose control was not found holds null, so a null combo would match it without the test
// in the loop. The slot found here also picks the code list in m_capacityLists.
int CDiscSettingPanel::SlotOf(const CGComboBox* combo) const {
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (combo && m_capacityCombos[slot] == combo) return slot;
    return -1;
}

// The order matters: the group is stored first because FillCapacityCombo reads it, and the
// capacity combo is filled before the enabling step, which looks at m_pCurrentCapacity and its
// entry count.
void CDiscSettingPanel::SelectFormatButton() {
    m_nFormatGroup = FormatGroupOfDiscType(m_nDiscType);
    CheckFormatButton(m_nFormatGroup);
    FillCapacityCombo(FALSE);
    EnableDiscSettingControls(m_nFormatGroup != kNoFormatGroup);
}

// Reads the buttons themselves and not m_nFormatGroup, so it can differ from that member after a
// click until the next refresh. Missing buttons are skipped, and the first checked one in table
// order wins.
int CDiscSettingPanel::GetSelectedFormatGroup() const {
    for (const SlotGroup& s : kSlotGroups)
        if (m_formatButtons[s.slot] && m_formatButtons[s.slot]->GetCheck()) return s.group;
    return kNoFormatGroup;
}

// Checking one radio button leaves its group alone: the others are unchecked here.
void CDiscSettingPanel::CheckFormatButton(int group) {
    // A group that is not in the table, such as kNoFormatGroup, matches no row and so clears all
    // the buttons.
    for (const SlotGroup& s : kSlotGroups)
        if (m_formatButtons[s.slot]) m_formatButtons[s.slot]->SetCheck(s.group == group ? TRUE : FALSE);
}

// Without bForce the entries are rebuilt only when the group's combo differs from the current one.
// With bForce the same combo is filled again, which counts for DVD, where the entries depend on
// the disc type and not just on the group. The selection is set from the project on each call,
// rebuilt or not.
void CDiscSettingPanel::FillCapacityCombo(BOOL bForce) {
    const Labels& l = m_labels;
    const int group = m_nFormatGroup;
    CGComboBox* combo = CapacityComboOf(group);
    if (group == FORMAT_HDDVD) {
        // HD DVD has no button of its own: the DVD combo shows, with the entries it has.
        if (m_pCurrentCapacity && m_pCurrentCapacity != combo) m_pCurrentCapacity->ShowWindow(SW_HIDE);
        if (combo) combo->ShowWindow(SW_SHOW);
        // The DVD slot's list goes with this combo, so FindCapacityIndex looks up HD DVD codes
        // among the DVD entries.
        m_pCurrentCapacity = combo;
    } else if (group >= FORMAT_CD && group < FORMAT_HDDVD && (combo != m_pCurrentCapacity || bForce)) {
        // The old combo is hidden before the new one shows, so one capacity combo is visible at a
        // time. EnablePage and DisablePage count on that when they stop at the first visible one.
        if (m_pCurrentCapacity) m_pCurrentCapacity->ShowWindow(SW_HIDE);
        const int slot = SlotOf(combo);
        std::vector<int>* list = slot >= 0 ? &m_capacityLists[slot] : nullptr;
        switch (group) {
        case FORMAT_CD:
        case FORMAT_DIVX:
            Fill(combo, list, {{l.cdWritable, CAP_CD}});
            break;
        case FORMAT_DVD:
            // The VR types offer 4.7 GB alone, while plain DVD adds 1.4 and 8.5 GB. The single
            // entry also keeps the combo disabled, since EnableDiscSettingControls asks for more
            // than one.
            if (m_nDiscType == DISC_DVD_PLUS_VR || m_nDiscType == DISC_DVD_MINUS_VR)
                Fill(combo, list, {{l.gb47, CAP_4_7GB}});
            else
                Fill(combo, list, {{l.gb14, CAP_1_4GB}, {l.gb47, CAP_4_7GB}, {l.gb85, CAP_8_5GB}});
            break;
        case FORMAT_BD:
            Fill(combo, list, {{l.gb25, CAP_25GB}, {l.gb50, CAP_50GB}, {l.gb100, CAP_100GB}, {l.gb128, CAP_128GB}});
            break;
        case FORMAT_AVCHD:
            Fill(combo, list, {{l.dvd47, CAP_4_7GB}, {l.dvd85, CAP_8_5GB}, {l.sdCard, CAP_SD_CARD}});
            break;
        case FORMAT_AVCREC:
            Fill(combo, list, {{l.gb47, CAP_4_7GB}, {l.gb85, CAP_8_5GB}});
            break;
        default:
            break;
        }
        if (combo) combo->ShowWindow(SW_SHOW);
        m_pCurrentCapacity = combo;
    }
    // With no format the current combo stays as it is.
    if (m_pCurrentCapacity && m_pCinebay)
        m_pCurrentCapacity->SetCurSel(FindCapacityIndex(m_pCinebay->GetCapacityCode(), FALSE));
}

// Looks in the list of the combo now shown, so FillCapacityCombo must have made it current first.
// With the BD list, CAP_100GB gives 2. A code that is not listed, such as CAP_1_4GB, gives -1 when
// missingAsMinusOne is set and otherwise 0, the first entry.
int CDiscSettingPanel::FindCapacityIndex(int code, BOOL missingAsMinusOne) const {
    const int slot = SlotOf(m_pCurrentCapacity);
    const int position = slot >= 0 ? PositionOf(m_capacityLists[slot], code) : -1;
    if (position >= 0) return position;
    return missingAsMinusOne ? -1 : 0;
}

// The entries carry code 0 and no list, because GetSelectedDiscType turns the position back into a
// disc type. A change to the order or number of entries here must be made there as well.
void CDiscSettingPanel::FillRecordingFormatCombo() {
    CGComboBox* combo = m_pRecordingCombo;
    if (!combo) return;
    int selection = 0;
    switch (m_nFormatGroup) {
    case FORMAT_CD:
        Fill(combo, nullptr, {{Text(L"IDS_VCD"), 0}, {Text(L"IDS_SVCD"), 0}});
        selection = m_nDiscType == DISC_SVCD ? 1 : 0;
        break;
    case FORMAT_DIVX:
        Fill(combo, nullptr, {{Text(L"IDS_DIVX_DISC"), 0}});
        break;
    case FORMAT_DVD:
        // DVD+VR (5) is "IDS_DVDPVR" and DVD-VR (6) "IDS_DVDMVR", as on the burn page and in the
        // profile names.
        Fill(combo, nullptr, {{Text(L"IDS_DVD"), 0}, {Text(L"IDS_DVDPVR"), 0}, {Text(L"IDS_DVDMVR"), 0}});
        selection = m_nDiscType == DISC_DVD_PLUS_VR ? 1 : m_nDiscType == DISC_DVD_MINUS_VR ? 2 : 0;
        break;
    case FORMAT_BD:
        Fill(combo, nullptr, {{Text(L"IDS_BDAV"), 0}, {Text(L"IDS_BDMV"), 0}});
        selection = m_nDiscType == DISC_BDMV ? 1 : 0;
        break;
    case FORMAT_AVCHD:
        Fill(combo, nullptr, {{Text(L"IDS_AVCHD"), 0}});
        break;
    case FORMAT_AVCREC:
        Fill(combo, nullptr, {{Text(L"IDS_AVCREC"), 0}});
        break;
    default:
        Fill(combo, nullptr, {{Text(L"IDS_NA"), 0}});
        // Returns without selecting anything. The entry is a placeholder, and GetSelectedDiscType
        // gives DISC_NONE for this group whatever the position.
        combo->EnableWindow(FALSE);
        return;
    }
    Select(combo, selection, combo->GetCount() > 1);
}

// The same position means different types by group: 1 is SVCD for CD, DVD+VR for DVD and BDMV for
// BD. The group is m_nFormatGroup as last refreshed, not the button now checked, because that is
// the group the combo was filled for.
int CDiscSettingPanel::GetSelectedDiscType() const {
    if (!m_pRecordingCombo) return DISC_NONE;
    const int position = m_pRecordingCombo->GetCurSel();
    switch (m_nFormatGroup) {
    case FORMAT_CD:
        if (position == 0) return DISC_VCD;
        if (position == 1) return DISC_SVCD;
        break;
    case FORMAT_DIVX:
        if (position == 0) return DISC_DIVX;
        break;
    case FORMAT_DVD:
        if (position == 0) return DISC_DVD;
        if (position == 1) return DISC_DVD_PLUS_VR;
        if (position == 2) return DISC_DVD_MINUS_VR;
        break;
    case FORMAT_BD:
        if (position == 0) return DISC_BDAV;
        if (position == 1) return DISC_BDMV;
        break;
    case FORMAT_AVCHD:
        if (position == 0) return DISC_AVCHD;
        break;
    case FORMAT_AVCREC:
        if (position == 0) return DISC_AVCREC;
        break;
    default:
        break;
    }
    return DISC_NONE;
}

// Only the three DVD types let the user choose. The Blu-ray and AVC types are fixed at 16:9 and
// the rest at 4:3, shown as one disabled entry. Without project settings a DVD starts at 4:3.
void CDiscSettingPanel::FillAspectCombo() {
    CGComboBox* combo = m_pAspectCombo;
    if (!combo) return;
    const Labels& l = m_labels;
    switch (m_nDiscType) {
    case DISC_DVD:
    case DISC_DVD_PLUS_VR:
    case DISC_DVD_MINUS_VR: {
        const DiscSettings* ds = m_pCinebay ? m_pCinebay->GetDiscSettings() : nullptr;
        Fill(combo, nullptr, {{l.aspectNormal, ASPECT_4_3}, {l.aspectWide, ASPECT_16_9}});
        Select(combo, ds && ds->aspect == ASPECT_16_9 ? 1 : 0, TRUE);
        break;
    }
    case DISC_BDAV:
    case DISC_BDMV:
    case DISC_AVCHD:
    case DISC_AVCREC:
        Fill(combo, nullptr, {{l.aspectWide, ASPECT_16_9}});
        Select(combo, 0, FALSE);
        break;
    default:
        Fill(combo, nullptr, {{l.aspectNormal, ASPECT_4_3}});
        Select(combo, 0, FALSE);
        break;
    }
}

// The fixed types answer from the disc type alone, so the result holds even when the combo is
// missing. For DVD, position 1 must stay the wide entry, as FillAspectCombo adds it.
int CDiscSettingPanel::GetSelectedAspect() const {
    switch (m_nDiscType) {
    case DISC_DVD:
    case DISC_DVD_PLUS_VR:
    case DISC_DVD_MINUS_VR:
        return m_pAspectCombo && m_pAspectCombo->GetCurSel() == 1 ? ASPECT_16_9 : ASPECT_4_3;
    case DISC_BDAV:
    case DISC_BDMV:
    case DISC_AVCHD:
    case DISC_AVCREC:
        return ASPECT_16_9;
    default:
        return ASPECT_4_3;
    }
}

// Must run before FillVideoQualityCombo, which reads the selection made here to decide which
// high-definition entries a BDMV disc gets.
void CDiscSettingPanel::FillVideoEncoderCombo() {
    CGComboBox* combo = m_pEncoderCombo;
    if (!combo) {
        m_encoderList.clear();
        return;
    }
    const Labels& l = m_labels;
    switch (m_nDiscType) {
    case DISC_VCD:
    case DISC_MINIDVD:
        Fill(combo, &m_encoderList, {{l.mpeg1, CODEC_MPEG1}});
        Select(combo, 0, FALSE);
        break;
    case DISC_DVD:
    case DISC_SVCD:
    case DISC_DVD_PLUS_VR:
    case DISC_DVD_MINUS_VR:
        Fill(combo, &m_encoderList, {{l.mpeg2, CODEC_MPEG2}});
        Select(combo, 0, FALSE);
        break;
    case DISC_DIVX:
        Fill(combo, &m_encoderList, {{l.divx, kCodecDivx}});
        Select(combo, 0, FALSE);
        break;
    case DISC_BDAV:
    case DISC_BDMV:
        // BDAV carries H.264 as BDMV does: the choice is offered and kept.
        Fill(combo, &m_encoderList, {{l.mpeg2, CODEC_MPEG2}, {l.h264, CODEC_H264}});
        Select(combo, m_nVideoCodec == CODEC_H264 ? 1 : 0, TRUE);
        break;
    case DISC_AVCHD:
    case DISC_AVCREC:
        Fill(combo, &m_encoderList, {{l.h264, CODEC_H264}});
        Select(combo, 0, FALSE);
        break;
    default:
        Fill(combo, &m_encoderList, {});
        combo->EnableWindow(FALSE);
        break;
    }
}

int CDiscSettingPanel::GetSelectedVideoEncoder() const { return SelectedCode(m_pEncoderCombo, m_encoderList); }

// Rebuilds the quality entries, whose choice depends on disc type, aspect, TV system and, for
// BDMV, the selected encoder. A code that is not offered falls back to the first entry. E_FAIL
// means that there was no project or no combo, and the list is then left as it was.
HRESULT CDiscSettingPanel::FillVideoQualityCombo() {
    if (!m_pCinebay || !m_pQualityCombo) return E_FAIL;
    CGComboBox* combo = m_pQualityCombo;
    const Labels& l = m_labels;
    const DiscSettings* ds = m_pCinebay->GetDiscSettings();
    const int q = m_nQualityCode;
    switch (m_nDiscType) {
    case DISC_VCD:
    case DISC_SVCD:
    case DISC_MINIDVD:
        Fill(combo, &m_qualityList, {{l.hq, VQ_HQ}});
        Select(combo, 0, FALSE);
        break;
    case DISC_DVD:
    case DISC_DVD_MINUS_VR:
        // At 16:9 these two types offer HQ and automatic only; missing settings count as not 16:9.
        // DVD+VR has its own case below and ignores the aspect.
        if (!(ds && ds->aspect == ASPECT_16_9)) {
            Fill(combo, &m_qualityList, {{l.hq, VQ_HQ}, {l.sp, VQ_SP}, {l.lp, VQ_LP}, {l.autoQuality, VQ_AUTO}});
            Select(combo, q == VQ_SP ? 1 : q == VQ_LP ? 2 : q == VQ_AUTO ? 3 : 0, TRUE);
        } else {
            Fill(combo, &m_qualityList, {{l.hq, VQ_HQ}, {l.autoQuality, VQ_AUTO}});
            if (q == VQ_AUTO) {
                Select(combo, 1, TRUE);
            } else {
                Select(combo, 0, TRUE);
                // The stored code follows the fallback here: a project at VQ_SP that is now 16:9
                // shows HQ, and m_nQualityCode becomes VQ_HQ too. The other cases leave the stored
                // code alone even when the first entry stands in for it.
                m_nQualityCode = VQ_HQ;
            }
        }
        break;
    case DISC_DVD_PLUS_VR:
        Fill(combo, &m_qualityList, {{l.hq, VQ_HQ}, {l.sp, VQ_SP}, {l.autoQuality, VQ_AUTO}});
        Select(combo, q == VQ_SP ? 1 : q == VQ_AUTO ? 2 : 0, TRUE);
        break;
    case DISC_DIVX:
        Fill(combo, &m_qualityList, {{l.hq, VQ_HQ}, {l.sp, VQ_SP}, {l.lp, VQ_LP}});
        Select(combo, q == VQ_SP ? 1 : q == VQ_LP ? 2 : 0, TRUE);
        break;
    case DISC_BDAV:
    case DISC_BDMV:
    case DISC_AVCHD:
    case DISC_AVCREC: {
        const CString sd = Text(ds && ds->tvSystem ? L"IDS_SD_PAL" : L"IDS_SD_NTSC");
        const bool progressive =
            m_nDiscType == DISC_AVCHD || (m_nDiscType == DISC_BDMV && GetSelectedVideoEncoder() == CODEC_H264);
        const bool highBitRate = m_nDiscType == DISC_BDMV && GetSelectedVideoEncoder() == CODEC_H264;
        Fill(combo, &m_qualityList, {{sd, VQ_HQ}, {l.hd1440, VQ_HD_1440}, {l.hd, VQ_HD}});
        if (progressive) {
            combo->AddString(l.hd720p);
            // VQ_LP, VQ_EP and, further down, VQ_SP are used again with another meaning: VQ_LP is
            // the LP entry on a DVD but 720p here. A quality code can be read only together with
            // its disc type. Each AddString needs its push_back, or later positions shift.
            m_qualityList.push_back(VQ_LP);
            combo->AddString(l.hd1080p);
            m_qualityList.push_back(VQ_EP);
        }
        if (highBitRate) {
            combo->AddString(l.hd1440High);
            m_qualityList.push_back(VQ_SP);
            combo->AddString(l.hdHigh);
            m_qualityList.push_back(VQ_HD_HI_BITRATE);
        }
        // A BDMV disc with H.264 has seven entries, so VQ_HD_HI_BITRATE is at position 6. AVCHD
        // ends at position 4 with 1080p, so the same code is not found there and the
        // standard-definition entry is selected.
        const int position = PositionOf(m_qualityList, q);
        Select(combo, position >= 0 ? position : 0, TRUE);
        break;
    }
    default:
        // No disc type: the combo stays empty and keeps its state.
        Fill(combo, &m_qualityList, {});
        break;
    }
    return S_OK;
}

int CDiscSettingPanel::GetSelectedVideoQuality() const { return SelectedCode(m_pQualityCombo, m_qualityList); }

void CDiscSettingPanel::FillAudioCombos() {
    const Labels& l = m_labels;
    const DiscSettings* ds = m_pCinebay ? m_pCinebay->GetDiscSettings() : nullptr;
    const CString unit = Text(L"IDS_UNIT_CHANNELS");
    CString stereo, surround;
    stereo.Format(L"2 %s", static_cast<LPCWSTR>(unit));
    surround.Format(L"5.1 %s", static_cast<LPCWSTR>(unit));
    // Stereo only: the combo is rebuilt unless it already holds its one entry.
    auto stereoOnly = [&]() {
        if (!m_pChannelCombo) return;
        // The other lambda adds two entries, so a count of 1 can only mean the stereo entry.
        if (m_pChannelCombo->GetCount() != 1) Fill(m_pChannelCombo, nullptr, {{stereo, 2}});
        Select(m_pChannelCombo, 0, FALSE);
    };
    auto stereoOrSurround = [&]() {
        if (!m_pChannelCombo) return;
        Fill(m_pChannelCombo, nullptr, {{stereo, 2}, {surround, 6}});
        // Six channels is the 5.1 entry at position 1. GetSelectedChannelCount reads that position
        // back, as the channel combo keeps no code list.
        Select(m_pChannelCombo, m_nChannelCount == 6 ? 1 : 0, TRUE);
    };
    switch (m_nDiscType) {
    case DISC_VCD:
    case DISC_SVCD:
    case DISC_MINIDVD:
    case DISC_DIVX:
        if (m_pAudioCombo) {
            Fill(m_pAudioCombo, &m_audioList, {{l.mpegAudio, AUDIOTYPE_MPEG}});
            Select(m_pAudioCombo, 0, FALSE);
        } else {
            m_audioList.clear();
        }
        stereoOnly();
        break;
    case DISC_DVD:
    case DISC_DVD_PLUS_VR:
    case DISC_DVD_MINUS_VR:
    case DISC_BDMV:
    case DISC_AVCHD:
    case DISC_AVCREC:
    case DISC_BDAV: {
        std::vector<std::pair<CString, int>> entries;
        if (m_nDiscType == DISC_BDAV) {
            // BDAV: LPCM with H.264, MPEG audio with MPEG-2.
            if (ds && ds->codecVariant == 1) entries.emplace_back(l.lpcm, AUDIOTYPE_LPCM);
            else entries.emplace_back(l.mpegAudio, AUDIOTYPE_MPEG);
        } else {
            entries.emplace_back(l.lpcm, AUDIOTYPE_LPCM);
            // Both flags are false without project settings, so a plain DVD then gets no MPEG
            // audio entry. The VR types list it in any case.
            const bool pal = ds && ds->tvSystem != 0;
            const bool ntsc = ds && ds->tvSystem == 0;
            const bool mpeg = (m_nDiscType == DISC_DVD &&
                               (pal || (ntsc && m_pCinebay && m_pCinebay->IsNtscMpegAudioSupported()))) ||
                              m_nDiscType == DISC_DVD_PLUS_VR || m_nDiscType == DISC_DVD_MINUS_VR;
            if (mpeg) entries.emplace_back(l.mpegAudio, AUDIOTYPE_MPEG);
        }
        entries.emplace_back(l.ac3, AUDIOTYPE_AC3);
        m_audioList.clear();
        if (m_pAudioCombo) {
            m_pAudioCombo->ResetContent();
            for (const auto& entry : entries) {
                m_pAudioCombo->AddString(entry.first);
                m_audioList.push_back(entry.second);
            }
        }
        // A PAL DVD lists LPCM, MPEG and AC-3, so MPEG is at 1 and AC-3 at 2. AVCHD lists LPCM and
        // AC-3, so a stored MPEG code is not found and the first entry, LPCM, is selected. Only
        // AC-3 opens the 5.1 choice.
        int position = 0;
        if (m_nAudioCode == AUDIOTYPE_AC3) {
            position = PositionOf(m_audioList, AUDIOTYPE_AC3);
            stereoOrSurround();
        } else {
            // BDAV's first entry stands for any other code; MPEG audio elsewhere only where listed.
            if (m_nAudioCode == AUDIOTYPE_MPEG && m_nDiscType != DISC_BDAV) position = PositionOf(m_audioList, AUDIOTYPE_MPEG);
            stereoOnly();
        }
        if (m_pAudioCombo) Select(m_pAudioCombo, position >= 0 ? position : 0, m_pAudioCombo->GetCount() >= 2);
        break;
    }
    default:
        // No disc type: both combos keep their entries.
        if (m_pAudioCombo) m_pAudioCombo->EnableWindow(FALSE);
        if (m_pChannelCombo) m_pChannelCombo->EnableWindow(FALSE);
        break;
    }
}

int CDiscSettingPanel::GetSelectedAudioType() const { return SelectedCode(m_pAudioCombo, m_audioList); }

int CDiscSettingPanel::GetSelectedChannelCount() const {
    return m_pChannelCombo && m_pChannelCombo->GetCurSel() == 1 ? 6 : 2;
}

// Does nothing while the page is hidden or has no engine; the next show message brings a refresh
// that reads everything again. The engine's values are copied into the members first, because the
// fill methods work from those.
void CDiscSettingPanel::RefreshDiscSettings() {
    if (!m_pEngine || !m_bShown) return;
    m_nDiscType = m_pEngine->GetDiscType();
    m_pEngine->GetVideoFormat(&m_videoFormat);
    m_nVideoCodec = static_cast<int>(m_videoFormat.dwVideoCodec);
    m_nAudioCode = static_cast<int>(m_videoFormat.dwAudioType);
    m_nQualityCode = static_cast<int>(m_videoFormat.dwVideoQuality);
    m_nChannelCount = static_cast<int>(m_videoFormat.dwAudioChannels);
    // Comes before the other fills because it sets m_nFormatGroup. It also enables combos by their
    // old entry counts, which the fills after it correct for the new disc type.
    SelectFormatButton();
    FillRecordingFormatCombo();
    FillVideoEncoderCombo();
    FillAudioCombos();
    FillVideoQualityCombo();
    FillAspectCombo();
    RefreshVirtualSpeaker();
    // Goes out last, when the members and combos of this page already hold the new values.
    if (g_pPanelManager) g_pPanelManager->RoutePostMessage(kMsgRefreshBurnPanel, 0, 0, nullptr);
}
