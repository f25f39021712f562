// CGLayerBaseWnd: a layered pop-up built from its layout that fades in whenever it is shown:
// from fully transparent to opacity 200 of 255 in steps of 20, one step every 100 ms, with the
// colour key drawn fully transparent throughout. Its commands also go to the parent window.
#pragma once

#include "skin/NewBaseWnd.h"

class CGLayerBaseWnd : public CGNewBaseWnd {
    DECLARE_DYNAMIC(CGLayerBaseWnd)
public:
    static constexpr UINT_PTR kFadeTimerId = 1;
    static constexpr UINT kFadeStepMs = 100;
    static constexpr BYTE kFadeStep = 20;
    static constexpr BYTE kFadeEnd = 200;

    // WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN with WS_EX_LAYERED; alpha 0 until shown.
    CGLayerBaseWnd(CSkinplan* pParentLayout, LPCWSTR lpszLayoutName, CWnd* pParent, UINT nID, const RECT* pLayoutRect,
                   BOOL bCreateCtrls, UINT nClassStyle, COLORREF crColorKey);
    ~CGLayerBaseWnd() override;

    // Also fade in again after every move.
    void EnableFadeOnMove(BOOL bEnable) { m_bFadeOnMove = bEnable; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // Back to transparent; the fade timer starts unless it runs already.
    void StartFadeIn();
    void ApplyAlpha();

    UINT_PTR m_nFadeTimer;
    BYTE m_alpha;
    COLORREF m_crColorKey;
    BOOL m_bFadeOnMove;
};
