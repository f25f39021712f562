// CToolTipCtrl: a tooltip window for the tools of other windows.
// - A tool is a whole window (nIDTool 0: the tool's id is the window handle) or a rectangle of a
//   window with an id of its own. DelTool and UpdateTipText name it the same way.
// - Its records are sized for comctl32 5.8, which version 6 accepts too, so the tools are added
//   whether or not version 6 is active for the module.
// - Mouse messages reach the tooltip through RelayEvent (from PreTranslateMessage) unless a tool
//   was added with TTF_SUBCLASS.
#pragma once

#include "Wnd.h"

#include <commctrl.h>

class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    CToolTipCtrl() noexcept = default;

    // A pop-up tooltip owned by pParentWnd (WS_POPUP and WS_EX_TOOLWINDOW are always set);
    // dwStyle adds TTS_ styles such as TTS_ALWAYSTIP and TTS_NOPREFIX.
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);

    // The text comes from the string table (resource handle first, then the module).
    BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = NULL, UINT_PTR nIDTool = 0);
    // LPSTR_TEXTCALLBACK asks the tool's window for the text (TTN_GETDISPINFO) when it is shown.
    // lpRectTool is used for tools with an id (client coordinates of pWnd).
    BOOL AddTool(CWnd* pWnd, LPCWSTR lpszText = LPSTR_TEXTCALLBACKW, LPCRECT lpRectTool = NULL, UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(LPCWSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    int GetToolCount() const;

    void Activate(BOOL bActivate);
    // Hands a mouse message of a tool's window to the tooltip (it ignores other messages).
    void RelayEvent(LPMSG lpMsg);
    // The previous width; -1 lets the text take one line of any width.
    int SetMaxTipWidth(int iWidth);
    // The initial delay; the others follow from it.
    void SetDelayTime(UINT nDelay);
    // TTDT_INITIAL, TTDT_AUTOPOP, TTDT_RESHOW or TTDT_AUTOMATIC (all three from one initial
    // delay); a negative time restores the default.
    void SetDelayTime(DWORD dwDuration, int iTime);
    int GetDelayTime(DWORD dwDuration) const;

private:
    void FillToolInfo(TTTOOLINFOW& ti, CWnd* pWnd, UINT_PTR nIDTool) const;
};
