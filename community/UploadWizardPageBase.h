// CUploadWizardPageBase: what the upload wizard's sheet asks of each of its five pages. The
// sheet calls the four operations as the user moves (CUploadWizardSheet, docs/upload-wizard.md):
// OnEnterPage whenever a page becomes current; OnStartPage right after it when the page was
// reached forward (Next, or the wizard's start), never by Previous; OnValidate(FALSE) before Next
// leaves the page (FALSE keeps it), OnValidate(TRUE) before Previous (the answer is not used);
// OnLeavePage when the page is left (for Cancel, FALSE keeps the wizard open).
#pragma once

#include <windows.h>

class CUploadWizardPageBase {
public:
    virtual ~CUploadWizardPageBase() = default;

    virtual void OnStartPage() {}
    virtual BOOL OnValidate(BOOL back) {
        (void)back;
        return TRUE;
    }
    virtual BOOL OnLeavePage() { return TRUE; }
    virtual void OnEnterPage() {}
};
