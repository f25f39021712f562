/*
 * Gives the controls of the burn dialogs a shared font and colours. A caller makes the font once
 * with CreateBurnDialogFont and passes it to the style function of each control; a null or empty
 * font leaves the control's own font in place, while the colours are still set.
 */
#include "burn/BurnStyle.h"

#include "core/UIFont.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GComboBox.h"
#include "platform/gadgetry/GStatic.h"
#include "platform/skinplan/SkinTags.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kDisabledText = 0x817874;
constexpr COLORREF kListText = 0x000000;

TEXT_COLOR ButtonColours() {
    TEXT_COLOR colours;
    for (COLORREF& state : colours.crState) state = kWhite;
    colours.crDisabled = kDisabledText;
    return colours;
}

}  // namespace

void CreateBurnDialogFont(CFont* font) {
    if (!font) return;
    // In tenths of a point, as CreatePointFont takes it: 90 is 9 points.
    UINT size = 90;
    WCHAR face[kUIFontFaceChars] = L"Segoe UI";
    GetUIFontSetting(&size, face);  // without the InterOp reader the prefilled values stay
    font->CreatePointFont(static_cast<int>(size), face);
}

void StyleBurnButton(CGButton* button, CFont* font) {
    if (!button) return;
    if (font && font->GetSafeHandle()) button->SetFont(font);
    button->SetTextColor(ButtonColours());
}

void StyleBurnStatic(CGStatic* label, CFont* font) {
    if (!label) return;
    if (font && font->GetSafeHandle()) label->SetFont(font, TRUE);
    label->SetTextColor(kWhite, kWhite, kWhite, kDisabledText);
}

void StyleBurnCombo(CGComboBox* combo, CFont* font) {
    if (!combo) return;
    // StyleBurnButton skips a null, so the result needs no test here.
    StyleBurnButton(combo->GetComboButton(), font);
    if (CGComboListBox* list = combo->GetComboListBox()) {
        if (font && font->GetSafeHandle()) list->SetFont(font);
        list->SetTextColor(kListText);
    }
}
