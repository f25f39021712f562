// What packing a template for upload uses beside the sheet (CUploadWizardSheet::PrepareTemplate,
// docs/upload-wizard.md): the stamping of the template's XML description in the working copy, the
// package extension of a template kind, and the packing worker's walk over the working copy.
#pragma once

#include <afx.h>

namespace rf {
class ZipWriter;
}

// The template's description file, chosen in this order.
inline constexpr wchar_t kTitleTemplateFile[] = L"TitleTemplate.xml";
inline constexpr wchar_t kTemplateIndexFile[] = L"index.xml";

// What the stamping writes. The session token is not among it: the package goes to every
// downloader, so TOKENID is stamped empty (the token travels only as the upload's form field).
struct TemplateStamp {
    int templateKind = 1;
    BOOL signedIn = FALSE;   // a token was had: TOKENID is added (empty) where the file has none
    CString pipType;
    CString templateKey;
    CString productName;
    CString version;
};

// Stamps the description file at path: "TitleTemplate.xml" (titleTemplate TRUE, element
// "TEMPLATE_MGR/TEMPLATE_LIST/TEMPLATE") or "index.xml" (element "TEMPLATELIST"). TRUE when the
// file was stamped and saved; a file that cannot be loaded or lacks the element is left as it is.
// Initialises COM for the calling thread for the duration.
BOOL StampTemplateDescription(LPCWSTR path, BOOL titleTemplate, const TemplateStamp& stamp);

// ".qsp" picture-in-picture (0) and particle (3), ".qst" title (1), ".qsm" disc menu (2), ".zip"
// any other kind.
LPCWSTR GetPackageExtension(int templateKind);

// Adds every file and folder below folder to archive, recursively, a folder's entry before the
// entries inside it, each named by its path relative to baseFolder: "./" first, '/' between the
// parts, a folder's name ending with '/'. A folder that is a link is not entered (a link back up
// the tree would never end); a file that cannot be read is left out. Runs on the packing worker.
void AddFilesInFolderToZip(rf::ZipWriter* archive, CString folder, CString baseFolder);
