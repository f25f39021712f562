// CGComboBox: a skinned drop-down combo box. Its parts are windows of their own that pages
// style directly: the face (a CGButton drawn from the layout's four-frame strip, showing the
// text), an optional check box in front of it (a CGButton of eight frames), an optional edit
// over the face's text (read-only until a page makes it writable) and the drop-down list
// (CGComboListBox). It tells its parent as a Windows combo box does: CBN_SELCHANGE when the
// user picks an item (or presses Enter in its edit), CBN_EDITCHANGE when the edit's text
// changes, and GCBN_CHECKCLICKED when its check box is clicked (the page ticks it).
#pragma once

#include "platform/base/Unique.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GComboListBox.h"
#include "platform/gadgetry/GControl.h"
#include "platform/gadgetry/GEdit.h"

// WM_COMMAND code of a click on a combo's check box.
constexpr UINT GCBN_CHECKCLICKED = 1025;

class CGComboBox : public CGControl {
    DECLARE_DYNAMIC(CGComboBox)
public:
    CGComboBox();
    ~CGComboBox() override;

    // The combo with its parts. face and check: strips (check null: no check box); owns*: the
    // combo deletes them, also when it cannot be made. editable: an edit over the face's text.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, HBITMAP face, BOOL ownsFace,
                HBITMAP check, BOOL ownsCheck, BOOL editable);
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, rf::MaybeOwnedBitmap face,
                rf::MaybeOwnedBitmap check, BOOL editable);

    CGButton* GetComboButton() { return &m_face; }
    CGComboListBox* GetComboListBox() { return &m_list; }
    // Null when the combo has no edit.
    CGEdit* GetComboEdit() { return m_edit.m_hWnd ? &m_edit : nullptr; }

    int AddString(LPCWSTR text) { return m_list.AddString(text); }
    int InsertString(int index, LPCWSTR text) { return m_list.InsertString(index, text); }
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const { return m_list.GetCount(); }
    int GetCurSel() const { return m_selected; }
    // -1 clears the selection; CB_ERR for an index out of range (nothing changes).
    int SetCurSel(int index);
    DWORD_PTR GetItemData(int index) const { return m_list.GetItemData(index); }
    int SetItemData(int index, DWORD_PTR data) { return m_list.SetItemData(index, data); }
    int FindString(int after, LPCWSTR text) const { return m_list.FindString(after, text); }
    int FindStringExact(int after, LPCWSTR text) const { return m_list.FindStringExact(after, text); }
    int GetLBText(int index, CString& text) const { return m_list.GetText(index, text); }
    // Copies the text with its terminator; the buffer must hold GetLBTextLen + 1 characters.
    int GetLBText(int index, LPWSTR buffer) const;
    int GetLBTextLen(int index) const { return m_list.GetTextLen(index); }
    void ShowDropDown(BOOL show = TRUE);
    BOOL GetDroppedState() const { return m_list.IsOpen(); }

    // The check box's state (0 without one).
    int GetCheck() const { return m_check.m_hWnd ? m_check.GetCheck() : 0; }
    void SetCheck(int nCheck);
    // The combo and its parts together.
    BOOL EnableWindow(BOOL bEnable = TRUE);
    // On the combo; onParts: on its face, edit and check box too.
    BOOL SetTooltip(LPCWSTR text, BOOL activate = TRUE, BOOL onParts = TRUE);

    // The list picked an item.
    void OnListPick(int index);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSkinFontChanged(BOOL bRedraw) override;
    void OnBackgroundChanged() override;
    void Draw(HDC dc) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void LayoutParts();
    void ShowText(LPCWSTR text);

    CGButton m_face;
    CGButton m_check;
    CGEdit m_edit;
    CGComboListBox m_list;
    int m_selected = CB_ERR;
    BOOL m_showingText = FALSE;   // the combo itself changes the edit's text
};
