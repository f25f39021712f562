// CAuthorPanel: the authoring panel inside the main panel. It holds the disc-settings, import
// and menu pages and shows one at a time, chosen with three skinned radio buttons above them;
// it switches them under the panel manager's lock, relays new layout rectangles, owns the
// menu-structure tree model and passes the host's dropped files to the handler the import page
// registers.
#pragma once

#include "skin/FormWnd.h"

#include <memory>

class CGRadioButton;
class CMenuTreeModel;
class Cinebay;
struct ViewTag;

// Window ids of the pages.
enum : UINT {
    kDiscSettingPageId = 16736,
    kImportTitlePageId = 16737,
    kMenuPageId = 16739,
};

// The handler of the host's dropped files: (the authoring panel, a pointer to a copy of the drop
// handle, its context); its answer is not used.
typedef int (*AuthorNotifyCallback)(CWnd* panel, WPARAM* wParam, void* context);

class CAuthorPanel : public CFormWnd {
    DECLARE_DYNAMIC(CAuthorPanel)
public:
    // Page numbers.
    enum : int {
        kDiscSettingPage = 0,
        kImportPage = 1,
        kMenuPage = 2,
    };

    // The first seven build the CFormWnd (no window name); cinebay goes to every page and to the
    // tree model.
    CAuthorPanel(CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader,
                 CWnd* pParent, UINT nID, const RECT* pViewRect, Cinebay* cinebay);
    ~CAuthorPanel() override;

    void UnloadPanels() override;
    // Calls the registered handler, when there is one, with this panel, a pointer to a copy of
    // wParam and its context; always 1.
    virtual LRESULT FireNotifyCallback(WPARAM wParam, LPARAM lParam);

    // The first switch, made by the main panel while loading: creates the pages the layout names.
    void SwitchPage(int page);
    // Hides the current page and shows the given one, creating it when needed.
    void ShowPage(int page);
    // Checks the page's button, disables the page buttons and shows the page (the import page's
    // drop handler; it enables the buttons again when it is done).
    void SelectPage(int page);
    void EnablePageButtons(BOOL bEnable);
    void SetNotifyCallback(AuthorNotifyCallback callback, void* context);

    // The share of the start-up stage the pages report their creation in; the main panel sets it
    // around the first switch, the pages read it.
    void SetPageProgressRange(double start, double end) {
        m_dPageProgressStart = start;
        m_dPageProgressEnd = end;
    }
    double GetPageProgressStart() const { return m_dPageProgressStart; }
    double GetPageProgressEnd() const { return m_dPageProgressEnd; }

    int GetCurrentPage() const { return m_nCurrentPage; }
    // Set by the first switch, cleared by UnloadPanels.
    BOOL ArePagesLoaded() const { return m_nPanelsLoaded == 1; }
    BOOL ArePageButtonsEnabled() const { return m_bPageButtonsEnabled; }
    // Null where the layout has no such button or the page does not exist.
    CGRadioButton* GetPageButton(int page) const;
    CWnd* GetPage(int page) const;
    CMenuTreeModel* GetMenuTreeModel() const { return m_pTreeModel.get(); }
    Cinebay* GetCinebay() const { return m_pCinebay; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnImportTitleTab();
    afx_msg void OnMenuTab();
    afx_msg void OnDiscSettingTab();
    // 6036: selects the tree row of an engine position; answers the row, -1 when none.
    afx_msg LRESULT OnMenuTreeSelectPosition(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void CreateTabButtons();
    void CreatePage();
    // The one place a page is constructed (under the module's state); null while its class is
    // not there.
    std::unique_ptr<CWnd> MakePage(int page, const CString& layoutPath, const CRect& rect);
    void ShowCurrentPage(BOOL bShow);
    void DestroyPages();
    void RefreshMenuTree(CWnd* page);
    // The model, newly built, to each visible menu-structure view (6032, 6033).
    void HandModelToViews();
    void HandModelToMenuPage();
    void OnPageTab(int page);
    // Checks the page's button and unchecks the others of the three.
    void CheckPageButton(int page);
    std::unique_ptr<CWnd>& PageSlot(int page);
    static LPCWSTR PageName(int page);
    int FindMenuTreeRow(int menu, int index);
    void Relayout(const RECT* rect);

    CGRadioButton* m_pImportTitleButton;
    CGRadioButton* m_pMenuButton;
    CGRadioButton* m_pDiscSettingButton;
    // The pages hold their own classes once those exist; until then they stay empty.
    std::unique_ptr<CWnd> m_pImportTitlePage;
    std::unique_ptr<CWnd> m_pMenuPage;
    std::unique_ptr<CWnd> m_pDiscSettingPage;
    std::unique_ptr<CMenuTreeModel> m_pTreeModel;
    double m_dPageProgressStart;
    double m_dPageProgressEnd;
    int m_nCurrentPage;
    BOOL m_bPageButtonsEnabled;
    AuthorNotifyCallback m_pfnNotify;
    void* m_pNotifyContext;
    ViewTag* m_pLayoutView;
    Cinebay* m_pCinebay;
};
