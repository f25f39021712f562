/*
 * Shows up to three caption and value pairs on a dialog template. The constructor copies the
 * texts, so the caller's strings may go before the dialog opens, and OnInitDialog fills or hides
 * each pair's controls.
 */
#include "skin/FilePropertyDlg.h"

#include "res/resource.h"

IMPLEMENT_DYNAMIC(CFilePropertyDlg, CDialog)

namespace {

// NULL becomes an empty text, which later hides the pair.
CString Text(LPCWSTR text) { return text ? CString(text) : CString(); }

}  // namespace

CFilePropertyDlg::CFilePropertyDlg(LPCWSTR lpszCaption1, LPCWSTR lpszValue1, LPCWSTR lpszCaption2,
                                   LPCWSTR lpszValue2, LPCWSTR lpszCaption3, LPCWSTR lpszValue3, CWnd* pParentWnd,
                                   UINT nIDTemplate)
    : CDialog(nIDTemplate, pParentWnd),
      m_strCaption1(Text(lpszCaption1)),
      m_strValue1(Text(lpszValue1)),
      m_strCaption2(Text(lpszCaption2)),
      m_strValue2(Text(lpszValue2)),
      m_strCaption3(Text(lpszCaption3)),
      m_strValue3(Text(lpszValue3)) {}

BOOL CFilePropertyDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const struct {
        // References to the members, not copies; the table lives only as long as this call.
        const CString& caption;
        const CString& value;
        int captionId;
        int valueId;
    } pairs[] = {
        {m_strCaption1, m_strValue1, IDC_STATIC_PROPERTY_CAPTION1, IDC_EDIT_PROPERTY_VALUE1},
        {m_strCaption2, m_strValue2, IDC_STATIC_PROPERTY_CAPTION2, IDC_EDIT_PROPERTY_VALUE2},
        {m_strCaption3, m_strValue3, IDC_STATIC_PROPERTY_CAPTION3, IDC_EDIT_PROPERTY_VALUE3},
    };
    for (const auto& pair : pairs) {
        CWnd* caption = GetDlgItem(pair.captionId);
        CWnd* value = GetDlgItem(pair.valueId);
        // Caption "Title" with an empty value hides both controls; the other pairs keep their
        // places and don't move up.
        const bool shown = !pair.caption.IsEmpty() && !pair.value.IsEmpty();
        for (CWnd* control : {caption, value}) {
            if (control && !shown) control->ShowWindow(SW_HIDE);
        }
        if (!shown) continue;
        if (caption) caption->SetWindowText(pair.caption);
        if (value) value->SetWindowText(pair.value);
    }
    return TRUE;
}
