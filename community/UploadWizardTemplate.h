// CUploadWizardTemplate: the wizard's details page (index 1, dialog 5803,
// "upload_step2_wizardbase_dlg.xml"), where the template's name, tags, comment, category and type
// are entered. The name comes from the template's description and cannot be edited; Next is
// enabled while name, tags and comment all hold text. The categories come from the member
// server's getCategory reply (UploadCategory, below).
#pragma once

#include "community/UploadWizardPage.h"

#include <string>
#include <vector>

class CGComboBox;
class CGEdit;

class CUploadWizardTemplate : public CUploadWizardPage {
    DECLARE_DYNAMIC(CUploadWizardTemplate)
public:
    static constexpr UINT kTemplateId = 5803;
    CUploadWizardTemplate(CUploadWizardSheet* pSheet, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder,
                          LPCWSTR lpszResourceHeader);
    ~CUploadWizardTemplate() override;

    // The categories (every time Next brings the page up), Next by the three edits, the type row
    // for picture-in-picture templates only.
    void OnStartPage() override;
    // Previous enabled; the entries into the record. Always TRUE: Next is the page's only rule.
    BOOL OnValidate(BOOL back) override;

    // The type code of the template's description ("TitleTemplate.xml" PIPTYPE, kinds 0, 1 and 3;
    // else "index.xml"), its ALIAS into the record's title; 0 when none.
    int ReadTemplateInfo();
    // The member server's category list into the category list (emptied first, the selected
    // category kept by its number, else the first); a failed request leaves the list as it was.
    void LoadCategories();

    CGEdit* GetNameEdit() const { return m_pNameEdit; }
    CGEdit* GetTagsEdit() const { return m_pTagsEdit; }
    CGEdit* GetCommentEdit() const { return m_pCommentEdit; }
    CGComboBox* GetTypeList() const { return m_pTypeList; }
    CGComboBox* GetCategoryList() const { return m_pCategoryList; }

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnFieldChanged();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    BOOL SetupControls();
    void UpdateNextButton();

    CFont* m_pUIFont;  // the module's shared UI font, not owned
    CGEdit* m_pNameEdit;
    CGEdit* m_pTagsEdit;
    CGEdit* m_pCommentEdit;
    CGComboBox* m_pTypeList;
    CGComboBox* m_pCategoryList;
    CFont m_pageFont;
    CFont m_boldFont;
};

// One entry of the service's category list: its name and number.
struct UploadCategory {
    CString name;
    int id = 0;
};

// The most of a category reply that is read; the rest is left unread.
constexpr size_t kMaxCategoryReplyBytes = 1024 * 1024;

// The categories of a getCategory reply: the first element "categories/category" and its
// following sibling elements, each with a "categoryid" attribute (any case) giving its number
// (decimal, saturated to 32 bits) and its text the name. An element without the attribute adds
// nothing. Not a category document: none.
std::vector<UploadCategory> ReadUploadCategories(const std::string& reply);

// POSTs "/servlet/getCategory?Locid=<language>" (language encoded as a query value) with an empty
// body to server on port 80 (WinINet, preconfigured access) and reads the reply until a read
// gives 0 bytes (at most kMaxCategoryReplyBytes). False, with reply untouched, when there was no
// exchange.
bool FetchUploadCategoryReply(const CString& server, const CString& language, std::string& reply);
