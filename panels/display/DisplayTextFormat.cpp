// CDisplayPanel: the text-format bar. It shows the face, size, bold, italic and alignment of the
// text object selected in the live preview (through the font control) and writes every change
// straight into the engine's object; the align-all popup lines up the page's objects.
#include "panels/display/DisplayPanel.h"

#include "core/LangStringTable.h"
#include "core/SafeFormat.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GComboBox.h"
#include "platform/gadgetry/GRadioButton.h"
#include "project/Cinebay.h"
#include "res/resource.h"
#include "skin/GMenu.h"

#include <cmath>
#include <cstring>
#include <cwchar>
#include <functional>
#include <set>

namespace {

// Characters without the terminator; index 31 is therefore the last place in the face name, and
// copies allow for kFaceChars + 1.
constexpr int kFaceChars = 31;
constexpr size_t kSizeTextChars = 64;
// Used when the size box is empty.
constexpr float kDefaultSize = 12.0f;
constexpr int kAlignAllSubMenu = 2;

struct AlignAllCommand {
    UINT command;
    UINT position;
    LPCWSTR text;
    LONG mode;
};
// The positions jump from 2 to 4, so the entry at 3 keeps its content. The modes do not follow the
// row order either: the second row, position 1, has mode 3.
constexpr AlignAllCommand kAlignAllCommands[] = {
    {32796, 0, L"IDS_ALIGNALL_ALIGNLEFT", 1},   {32797, 1, L"IDS_ALIGNALL_ALIGNRIGHT", 3},
    {32798, 2, L"IDS_ALIGNALL_HORCENTER", 2},   {32799, 4, L"IDS_ALIGNALL_ALIGNTOP", 4},
    {32800, 5, L"IDS_ALIGNALL_ALIGNBOTTOM", 6}, {32801, 6, L"IDS_ALIGNALL_VERCENTER", 5},
};

// Any state other than 0 and 3 counts, including one not known here, so in doubt the format bar
// stays as it is. No player means not playing.
bool IsPlayingOrPaused(IOXUTitlePlayback* playback) {
    if (!playback) return false;
    const LONG state = playback->GetState();
    return state != 0 && state != 3;
}

}  // namespace

// OnBoldCheck, OnItalicCheck and OnAlignRadio call through these pointers and hand over m_fontSet
// as the context, so the font control must live as long as they are in use.
void CDisplayPanel::AttachCallbacks() {
    m_pfnBoldChanged = &CFontSetCtrl::OnBoldChanged;
    m_pfnItalicChanged = &CFontSetCtrl::OnItalicChanged;
    m_pfnAlignChanged = &CFontSetCtrl::OnAlignChanged;
    m_pFormatContext = &m_fontSet;
}

// The first half of every edit: the whole record is read, the caller changes one field, and
// WriteSelectedObject puts the record back, so the other fields keep their values. False means
// nothing is selected or a read failed, and the callers then write nothing.
bool CDisplayPanel::ReadSelectedObject(DiscNaviItem* item, LONGLONG* menu, LONGLONG* page) {
    if (!m_pMenuAuthoring) return false;
    *menu = -1;
    *page = 0;
    if (FAILED(m_pMenuAuthoring->GetCurrentPage(menu, page))) return false;
    *item = DiscNaviItem();
    if (!m_bPageObjectSelected && !m_bObjectSelected) return false;
    // With both flags the object's record is read last, over the page's.
    if (m_bPageObjectSelected && FAILED(m_pMenuAuthoring->GetPageObjectInfo(*menu, *page, item))) return false;
    if (m_bObjectSelected && FAILED(m_pMenuAuthoring->GetObjectInfo(static_cast<LONG>(m_llObjectKeyA),
                                                                     static_cast<LONG>(m_llObjectKeyB), item)))
        return false;
    return true;
}

// Call this only after ReadSelectedObject has succeeded, since m_pMenuAuthoring is not tested
// again. With formatWrite the modified mark is left to OnBoldCheck, OnItalicCheck and
// OnAlignRadio; otherwise it is set here.
void CDisplayPanel::WriteSelectedObject(const DiscNaviItem& item, LONGLONG menu, LONGLONG page, bool formatWrite) {
    // Brackets the writes together with the call with 1 at the end; a return added in between
    // would leave the pair open.
    m_pMenuAuthoring->SuspendUpdates(0);
    if (m_bObjectSelected)
        m_pMenuAuthoring->SetObjectInfo(static_cast<LONG>(m_llObjectKeyA), static_cast<LONG>(m_llObjectKeyB), &item, 0);
    if (m_bPageObjectSelected) m_pMenuAuthoring->SetPageObjectInfo(menu, page, &item, 0);
    // The bar wrote bold, italic or alignment itself: the reload that follows is not needed.
    if (formatWrite) m_bSkipNextFormatRefresh = TRUE;
    else if (m_pCinebay) m_pCinebay->NotifyModified();
    m_pMenuAuthoring->SuspendUpdates(1);
}

void CDisplayPanel::RefreshTextFormatBar() {
    if (!m_pMenuAuthoring || IsPlayingOrPaused(m_pTitlePlayback.get())) return;
    if (m_bSkipNextFormatRefresh) {
        // The flag is good for one refresh; the next one reads the object again.
        m_bSkipNextFormatRefresh = FALSE;
        return;
    }
    DiscNaviItem item;
    LONGLONG menu = -1, page = 0;
    if (!ReadSelectedObject(&item, &menu, &page)) return;

    TextStyleRecord style;
    std::memcpy(&style.textFormat, &item.textFormat, sizeof(TextFormat));
    // The copied bytes may lack a terminator, and the name is used as a string below.
    style.textFormat.wszFaceName[kFaceChars] = L'\0';
    // The sign is dropped and the size rounded to whole points: -11.6 becomes 11.6, then 12.1, and
    // is cut to 12.
    style.textFormat.fltSize = std::trunc(std::fabs(item.textFormat.fltSize) + 0.5f);
    std::memcpy(&style.paragraph, &item.paragraph, sizeof(ParagraphFormat));
    std::memcpy(style.item724, item.engine724, sizeof(style.item724));
    std::memcpy(style.item748, item.engine748, sizeof(style.item748));
    std::memcpy(style.item776, item.engine776, sizeof(style.item776));

    // The face goes first because the size list is filled for that face; the formats are set once
    // both are in place.
    m_fontSet.SelectFaceName(style.textFormat.wszFaceName);
    {
        // The inner block releases the device context as soon as the list is filled.
        CClientDC dc(this);
        m_fontSet.FillSizeList(&dc, style.textFormat.wszFaceName);
    }
    m_fontSet.SetTextFormat(&style.textFormat);
    m_fontSet.SetParagraphFormat(&style.paragraph);

    float size = 0.0f;
    // The size is read back from the font control, so the box shows what the control holds.
    m_fontSet.GetFontSize(&size);
    if (m_pSizeCombo) m_pSizeCombo->SetWindowText(FormatString(L"%d", static_cast<int>(size)));
    if (m_pBold) m_pBold->SetCheck(m_fontSet.m_nBold ? 1 : 0);
    if (m_pItalic) m_pItalic->SetCheck(m_fontSet.m_nItalic ? 1 : 0);

    CGRadioButton* checked = nullptr;
    switch (style.paragraph.nAlignment) {
    case TA_LEFT: checked = m_pAlignLeft; break;
    case TA_RIGHT: checked = m_pAlignRight; break;
    case TA_CENTER: checked = m_pAlignCenter; break;
    default: break;
    }
    // An alignment outside the three cases leaves the radio buttons untouched.
    if (checked)
        for (CGRadioButton* radio : {m_pAlignLeft, m_pAlignCenter, m_pAlignRight})
            if (radio) radio->SetCheck(radio == checked ? 1 : 0);
    // Remembered so that OnAlignRadio can tell a real change from a click on the button already
    // checked.
    m_nAlignIndex = GetAlignRadio();
}

// Left, centre and right give 0, 1 and 2, and none gives -1. The order matters, because
// OnAlignRadio passes the index on to the font control's callback.
int CDisplayPanel::GetAlignRadio() const {
    const CGRadioButton* const radios[] = {m_pAlignLeft, m_pAlignCenter, m_pAlignRight};
    for (int i = 0; i < 3; ++i)
        if (radios[i] && radios[i]->GetCheck()) return i;
    return -1;
}

void CDisplayPanel::OnFontFaceChanged() {
    if (!m_pMenuAuthoring) return;
    CString face;
    m_fontSet.GetFaceName(face);
    if (face.IsEmpty()) return;
    BYTE charSet = DEFAULT_CHARSET;
    m_fontSet.GetCharSet(&charSet);
    DiscNaviItem item;
    LONGLONG menu = -1, page = 0;
    if (!ReadSelectedObject(&item, &menu, &page)) return;
    // Wiped in full, so no tail of a longer old name stays behind a shorter new one.
    std::memset(item.textFormat.wszFaceName, 0, sizeof(item.textFormat.wszFaceName));
    ::lstrcpynW(item.textFormat.wszFaceName, face, kFaceChars + 1);
    item.textFormat.bCharSet = charSet;
    WriteSelectedObject(item, menu, page, false);
}

void CDisplayPanel::OnFontSizeChanged() {
    if (!m_pSizeCombo) return;
    CString text;
    // The edit part holds what the user typed; the combo's own text is the fallback.
    if (CGEdit* edit = m_pSizeCombo->GetComboEdit()) edit->GetWindowText(text);
    else m_pSizeCombo->GetWindowText(text);
    float size = kDefaultSize;
    // FindString matches prefixes and wraps round: each hit is compared whole, and the search
    // stops at the end of the list or at an index it has seen.
    int match = CB_ERR;
    std::set<int> seen;
    // With 8, 20 and 24 in the list and "2" typed, the hits are 20, 24 and then 20 again, which
    // ends the search without a match, and the typed 2 is used.
    for (int after = -1;;) {
        const int hit = m_pSizeCombo->FindString(after, text);
        if (hit == CB_ERR || !seen.insert(hit).second) break;
        CString item;
        m_pSizeCombo->GetLBText(hit, item);
        if (std::wcsncmp(item, text, kSizeTextChars) == 0) {
            match = hit;
            break;
        }
        after = hit;
    }
    if (match != CB_ERR) {
        // Item data is whole points for every face, raster faces included.
        size = static_cast<float>(static_cast<unsigned>(m_pSizeCombo->GetItemData(match)));
    } else {
        // A typed size need not be in the list: 10.5 is taken as 10.5.
        if (!text.IsEmpty()) size = static_cast<float>(std::wcstod(text, nullptr));
        m_pSizeCombo->SetCurSel(-1);
    }
    DiscNaviItem item;
    LONGLONG menu = -1, page = 0;
    if (!ReadSelectedObject(&item, &menu, &page)) return;
    item.textFormat.fltSize = size;
    // Passing false marks the project modified and lets the next refresh reload the bar.
    WriteSelectedObject(item, menu, page, false);
}

void CDisplayPanel::ApplyBold() { ApplyFormatChange([this](DiscNaviItem& item) { item.textFormat.nBold = m_fontSet.m_nBold; }); }

void CDisplayPanel::ApplyItalic() {
    ApplyFormatChange([this](DiscNaviItem& item) { item.textFormat.nItalic = m_fontSet.m_nItalic; });
}

void CDisplayPanel::ApplyAlignment() {
    ApplyFormatChange([this](DiscNaviItem& item) { item.paragraph.nAlignment = m_fontSet.GetTextAlign(); });
}

// Shared path of bold, italic and alignment: the callback changes one field of the record just
// read. Passing true keeps the next refresh from reloading the bar with what it has just written.
void CDisplayPanel::ApplyFormatChange(const std::function<void(DiscNaviItem&)>& change) {
    DiscNaviItem item;
    LONGLONG menu = -1, page = 0;
    if (!ReadSelectedObject(&item, &menu, &page)) return;
    change(item);
    WriteSelectedObject(item, menu, page, true);
}

void CDisplayPanel::OnBoldCheck() {
    if (!m_pBold || !m_pBold->GetSafeHwnd() || !m_pfnBoldChanged) return;
    // The project is marked modified only when the callback returns nonzero.
    if (m_pfnBoldChanged(static_cast<UINT>(m_pBold->GetCheck()), m_pFormatContext) && m_pCinebay)
        m_pCinebay->NotifyModified();
}

void CDisplayPanel::OnItalicCheck() {
    if (!m_pItalic || !m_pItalic->GetSafeHwnd() || !m_pfnItalicChanged) return;
    if (m_pfnItalicChanged(static_cast<UINT>(m_pItalic->GetCheck()), m_pFormatContext) && m_pCinebay)
        m_pCinebay->NotifyModified();
}

void CDisplayPanel::OnAlignRadio(UINT) {
    const int index = GetAlignRadio();
    // A click that leaves the choice as it was writes nothing and does not mark the project
    // modified.
    if (index == m_nAlignIndex) return;
    m_nAlignIndex = index;
    if (m_pfnAlignChanged && m_pfnAlignChanged(static_cast<UINT>(index), m_pFormatContext) && m_pCinebay)
        m_pCinebay->NotifyModified();
}

void CDisplayPanel::OnAlignAll() {
    CGMenu menu;
    if (!menu.LoadMenu(IDR_MENU_ALIGNALL)) return;
    const HMENU commands = ::GetSubMenu(menu.m_hMenu, kAlignAllSubMenu);
    if (!commands) return;
    // The texts are put in by position before MakeOwnerDraw converts the menu, and each entry also
    // gets the command id that OnAlignAllCommand looks up.
    for (const AlignAllCommand& c : kAlignAllCommands)
        ::ModifyMenuW(commands, c.position, MF_BYPOSITION | MF_STRING, c.command, LangText(c.text));
    menu.MakeOwnerDraw(0);
    // After the conversion the sub-menu's object is its owner-drawing wrapper.
    CMenu* popup = CMenu::FromHandle(commands);
    CRect button;
    if (m_pAlignAll && m_pAlignAll->GetSafeHwnd()) m_pAlignAll->GetWindowRect(&button);
    // Opens at the button's lower left corner, with this panel as the owner that receives the
    // chosen command.
    popup->TrackPopupMenu(0, button.left, button.bottom, this);
}

void CDisplayPanel::OnAlignAllCommand(UINT nID) {
    if (!m_pMenuAuthoring) return;
    // The same table that filled the popup turns the command back into the engine's mode, so a new
    // row serves both. An id not in it does nothing.
    for (const AlignAllCommand& c : kAlignAllCommands)
        if (c.command == nID) {
            m_pMenuAuthoring->AlignAll(c.mode);
            if (m_pCinebay) m_pCinebay->NotifyModified();
            return;
        }
}
