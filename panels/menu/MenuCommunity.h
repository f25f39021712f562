// What the menu page holds of the template community: the room (CQSPanel) that shares the lower
// pane with the library, and the upload wizard (CUploadWizardSheet). The page reaches both only
// through the narrow interfaces below, made by the two factories of g_menuCommunity; a factory
// that is null (the community's classes are not there) makes nothing, and the page then builds no
// room host and opens no wizard. Tests put doubles in.
#pragma once

#include <afxwin.h>

#include <memory>

class CSkinplan;
class Cinebay;

// The community room inside its host window, as the page uses it: its four operations and its
// window (enabled and disabled with the page). Deleting it destroys the room's window.
class CMenuRoom {
public:
    virtual ~CMenuRoom() = default;
    // The room's window; null when it has none.
    virtual CWnd* GetWindow() = 0;
    // A new rectangle in the host window, and a relayout.
    virtual void SetLayoutRect(const RECT& rect) = 0;
    // The host's sign-in state and account text; the room refreshes its embedded pages.
    virtual void SetPageKind(int signedIn, const CString& accountText) = 0;
    // The room was shown again in the lower pane.
    virtual void OnVisibleChange() = 0;
};

// What the room is built from (CQSPanel's constructor).
struct MenuRoomArgs {
    CSkinplan* parentLayout;
    LPCWSTR layoutPath;     // "quillshare_panel.xml" in the skin folder
    LPCWSTR skinFolder;
    LPCWSTR resourceHeader;
    CWnd* host;             // the page's room host window
    UINT id;                // 16210
    UINT listId;            // 16211
    RECT rect;              // "RECT_QUILSHARE_PANEL"
    Cinebay* cinebay;
};

// The upload wizard of one template folder.
class CMenuUploadWizard {
public:
    virtual ~CMenuUploadWizard() = default;
    // 2: a menu template.
    virtual void SetTemplateType(int type) = 0;
    virtual void SetTemplateFolder(const CString& folder) = 0;
    // The modal run.
    virtual INT_PTR DoModal() = 0;
};

struct MenuUploadWizardArgs {
    UINT dialogId;          // 5374
    CWnd* parent;           // the page
    CSkinplan* parentLayout;
    LPCWSTR skinFolder;
    LPCWSTR resourceHeader;
    Cinebay* cinebay;
};

struct MenuCommunity {
    // The room, or null when it cannot be made.
    std::unique_ptr<CMenuRoom> (*CreateRoom)(const MenuRoomArgs& args);
    std::unique_ptr<CMenuUploadWizard> (*CreateUploadWizard)(const MenuUploadWizardArgs& args);
};

// Both factories null until the community's own classes plug theirs in.
extern MenuCommunity g_menuCommunity;

// The host account service's signed-in state and account text for the room: signed out (0) and
// an empty text when the host handed no service over.
void ReadHostAccount(int* signedIn, CString* accountText);
