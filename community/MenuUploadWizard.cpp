/*
 * Adapts the upload wizard sheet to the interface the menu page works with, forwarding the
 * template settings and the modal run to it.
 */
#include "community/MenuUploadWizard.h"

#include "community/UploadWizardSheet.h"

namespace {

class CSheetUploadWizard final : public CMenuUploadWizard {
public:
    explicit CSheetUploadWizard(const MenuUploadWizardArgs& args)
        : m_sheet(args.dialogId, args.parent, args.parentLayout, args.skinFolder, args.resourceHeader, args.cinebay) {}

    void SetTemplateType(int type) override { m_sheet.SetTemplateType(type); }
    void SetTemplateFolder(const CString& folder) override { m_sheet.SetTemplateFolder(folder); }
    INT_PTR DoModal() override { return m_sheet.DoModal(); }

private:
    // Held by value, so the sheet lives exactly as long as the wizard object handed out.
    CUploadWizardSheet m_sheet;
};

}  // namespace

std::unique_ptr<CMenuUploadWizard> CreateMenuUploadWizard(const MenuUploadWizardArgs& args) {
    return std::make_unique<CSheetUploadWizard>(args);
}
