/*
 * Supplies one shared receiver that does nothing, so code without a main panel can report through
 * an ordinary reference.
 */
#include "project/ProjectEvents.h"

namespace {

class NoProjectEvents final : public ProjectEvents {
public:
    void BeginStage(LPCWSTR) override {}
    void ReportStage(LPCWSTR, double) override {}
    void EndStage(LPCWSTR) override {}
    // The result stays unwritten, so callers must initialise it themselves.
    void SendModuleMessage(UINT, WPARAM, LPARAM, LRESULT*) override {}
    void PostModuleMessage(UINT, WPARAM, LPARAM) override {}
    int ShowMessage(LPCWSTR, LPCWSTR, UINT) override { return IDOK; }
};

}  // namespace

ProjectEvents& ProjectEvents::None() {
    static NoProjectEvents none;
    return none;
}
