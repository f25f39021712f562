// CUploadWizardSheet: the modal upload wizard that publishes one of the user's templates to the
// template service (docs/upload-wizard.md). The menu page makes it for one template folder, sets
// the kind, runs it and destroys it. It refuses a template holding media files before any page
// is shown, leads through five pages (sign-in, details, copyright, uploading, result) with
// Previous, Next, Cancel and Home, keeps the one record the upload sends, and removes at the end
// what this run's packing made (and nothing else).
#pragma once

#include "community/UploadTemplateRecord.h"
#include "skin/GBaseDlg.h"

#include <memory>
#include <vector>

class CGButton;
class CSkinplan;
class CUploadWizardPage;
class Cinebay;
class CUploadWizardSheet;

// Makes the page of that index (0 to 4) for the sheet; null: that page is left out.
using UploadWizardPageMaker = std::unique_ptr<CUploadWizardPage> (*)(int index, CUploadWizardSheet* sheet,
                                                                     CSkinplan* parentLayout, LPCWSTR skinFolder,
                                                                     LPCWSTR resourceHeader);
// The five pages in wizard order: CUploadWizardLogin, CUploadWizardTemplate,
// CUploadWizardCopyright, CUploadWizardUploading, CUploadWizardFinished.
std::unique_ptr<CUploadWizardPage> MakeUploadWizardPage(int index, CUploadWizardSheet* sheet, CSkinplan* parentLayout,
                                                        LPCWSTR skinFolder, LPCWSTR resourceHeader);

class CUploadWizardSheet : public CGBaseDlg {
    DECLARE_DYNAMIC(CUploadWizardSheet)
public:
    static constexpr UINT kDialogId = 5374;
    static constexpr UINT kStandAloneDialogId = 5108;
    static constexpr int kPageCount = 5;
    // The fade thread's steps, posted to the sheet (OnFadeStep).
    static constexpr UINT kMsgFadeStep = WM_APP + 0x107;
    // Template kinds (SetTemplateType).
    enum TemplateKind : int { kPictureInPicture = 0, kTitle = 1, kDiscMenu = 2, kParticle = 3 };

    // nIDTemplate is not used: the sheet is always resource 5374.
    CUploadWizardSheet(UINT nIDTemplate, CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder,
                       LPCWSTR lpszResourceHeader, Cinebay* pCinebay);
    ~CUploadWizardSheet() override;

    void SetTemplateType(int kind);
    int GetTemplateType() const { return m_nTemplateType; }
    void SetTemplateFolder(const CString& folder) { m_strTemplateFolder = folder; }
    const CString& GetTemplateFolder() const { return m_strTemplateFolder; }

    // Exactly what pressing Next does.
    void GoNext() { OnNext(); }
    // The uploading page's aspect question.
    BOOL IsWideAspect() const { return TRUE; }
    // TRUE when a file anywhere below folder is a video to the media-information component.
    // Description and cache files (.xml .cpt .clt .tmp .thl .msk .db, and files without an
    // extension) are not asked about.
    static BOOL TemplateHasMediaFiles(const CString& folder);
    // The product version of a file's version resource (null: the running program's).
    static BOOL GetModuleVersion(CString& out, LPCWSTR file = nullptr);

    // The layout of the sheet or a page: file in the panels' skin folder.
    static CString GetLayoutPath(LPCWSTR layoutFile);

    // What the pages use of the sheet.
    UploadTemplateRecord& GetRecord() { return *m_pRecord; }
    const CString& GetServerName() const { return m_strServerName; }
    const CString& GetUploadPath() const { return m_strUploadPath; }
    Cinebay* GetCinebay() const { return m_pCinebay; }
    CGButton* GetPreviousButton() const { return m_pPreviousButton; }
    CGButton* GetNextButton() const { return m_pNextButton; }
    CGButton* GetCancelButton() const { return m_pCancelButton; }
    CGButton* GetHomeButton() const { return m_pHomeButton; }
    int GetCurrentPage() const { return m_nCurrentPage; }
    int GetPageCountMade() const { return static_cast<int>(m_pages.size()); }
    CUploadWizardPage* GetPage(int index) const;
    // The uploaded template's address as the service gave it; empty when the upload failed.
    const CString& GetTemplateAddress() const { return m_strTemplateAddress; }
    void SetTemplateAddress(const CString& address) { m_strTemplateAddress = address; }

    // What packing made. The packing folder is a fresh folder of this run's own (under the
    // user's temporary folder) that holds the working copy and the package; the destructor
    // removes the package and the working copy only while they lie inside it, then the folder.
    // A sheet without one removes nothing.
    BOOL CreatePackingFolder();
    const CString& GetPackingFolder() const { return m_strPackingFolder; }
    const CString& GetWorkingCopy() const { return m_strWorkingCopy; }
    void SetWorkingCopy(const CString& folder) { m_strWorkingCopy = folder; }

    // Packing (community/UploadWizardPacking.cpp). The whole step, called when the copyright
    // page is left forward: the template folder copied into the packing folder as
    // "<name>_DOWNLOAD\" (the working copy), its description stamped, its images fitted and its
    // top-level PNGs listed, then packed as "<name>_DOWNLOAD<extension of the kind>" beside the
    // copy. The record gets the product name, the pictures, the package path and the preview
    // image. The template folder itself is only read.
    void PrepareTemplate();
    // Writes the package of folder: its path without the trailing backslash and with the kind's
    // extension goes to packagePath. S_OK when written; E_INVALIDARG when folder is no existing
    // folder (nothing written); E_FAIL when the archive cannot be created or written. The
    // folder is packed on a worker while this thread dispatches its messages.
    HRESULT PackInplaceEditFolder(CString folder, CString& packagePath);
    // Fits the images at the top of folder to 1920 x 1080 and lists its PNG files in the record.
    void CollectPngFiles(CString folder);

    // Who makes the pages: MakeUploadWizardPage unless replaced. The sheet's rules hold for any
    // page, so the frame's tests run them over pages that answer as told. Null puts the real
    // maker back.
    static void SetPageMaker(UploadWizardPageMaker maker);

    // Operations nothing in the module calls.
    // A sheet of dialog id 5108 without parent, layout or project, run modally.
    static INT_PTR RunStandAlone();
    // Stores the index without showing or hiding pages.
    void SetCurrentPage(int index) { m_nCurrentPage = index; }
    void SetPackagePath(const CString& path) { m_pRecord->packagePath = path; }
    void SetPreviewImage(const CString& path) { m_pRecord->previewImage = path; }
    // Fades the sheet's layered style in or out in ten steps of 100 ms, then drops the style;
    // param: the sheet. The steps are posted to the sheet, whose thread applies them.
    static UINT __cdecl FadeThreadProc(LPVOID param);
    // Copies the sheet's picture into a memory bitmap and onto the screen's top-left corner.
    void SnapshotWindow();

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The sheet has no OK button: Enter is Next (PreTranslateMessage). Escape is Cancel.
    void OnOK() override {}
    void OnCancel() override { OnCancelButton(); }

    afx_msg void OnNext();
    afx_msg void OnPrevious();
    afx_msg void OnCancelButton();
    afx_msg void OnHome();
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg LRESULT OnMinimisedMessage(WPARAM wParam, LPARAM lParam);
    // One step of the fade: wParam the alpha; lParam 1 at the end, which drops the layered style.
    afx_msg LRESULT OnFadeStep(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void SetupButtons();
    void CreatePages();
    CUploadWizardPage* CurrentPage() const;
    void ShowPage(int index, int nCmdShow);
    void RemovePackingOutput();

    CString m_strServerName;
    CString m_strUploadPath;
    std::unique_ptr<UploadTemplateRecord> m_pRecord;
    Cinebay* m_pCinebay;
    CSkinplan* m_pParentLayoutOfPages;
    std::vector<std::unique_ptr<CUploadWizardPage>> m_pages;
    int m_nCurrentPage;
    int m_nTemplateType;
    CGButton* m_pPreviousButton;
    CGButton* m_pNextButton;
    CGButton* m_pCancelButton;
    CGButton* m_pHomeButton;
    CString m_strTemplateFolder;
    CString m_strWorkingCopy;
    CString m_strPackingFolder;
    CString m_strTemplateAddress;
    BOOL m_bFadeIn;
};
