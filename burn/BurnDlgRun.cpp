// The burn dialog's Burn command: the choices into the registry and the engine, the checks, the
// engine's burn job on the UI thread under a progress dialog, the result, the eject, the
// shut-down, and the burn-again state. The job blocks in Run and calls back on this thread; the
// callback dispatches the queued messages, so the progress dialog keeps its timer, its Cancel
// with the question and its power handling meanwhile.
#include "burn/BurnDlg.h"

#include "burn/AutoShutDownCountDlg.h"
#include "burn/BurnMessageBox.h"
#include "burn/MachineShutdown.h"
#include "burn/Progress1PassDlg.h"
#include "burn/Progress2PassDlg.h"
#include "core/ErrorText.h"
#include "core/FolderTree.h"
#include "core/LangStringTable.h"
#include "core/MessagePump.h"
#include "core/OptionValues.h"
#include "core/SystemInfo.h"
#include "platform/gadgetry/FadeWnd.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GEdit.h"
#include "project/Cinebay.h"
#include "project/CodeSets.h"
#include "res/resource.h"

namespace {

// "BurnTargetOpt": bit value 1 the disc output, 4 the folder output.
constexpr DWORD kTargetDisc = 1;
constexpr DWORD kTargetFolder = 4;
// The menu flag word's thumbnail-index bit.
constexpr ULONGLONG kThumbIndexFlag = 4;
// The engine's hardware encoders, in the order of preference.
constexpr LONG kEncoderPreference[] = {8, 2, 1, 4};
// Progress types of the burn job's callback.
constexpr int kAuthoringPass = 3;
constexpr int kBurningPass = 4;
constexpr int kNextDisc = 6;
constexpr int kProgressDone = 1000;   // tenths of a percent
// Before Windows Vista a run lays a dimmer over the application.
constexpr int kVistaClass = 10;
constexpr COLORREF kDimmerColor = 0x7F7F7F;
constexpr UINT kErrorTextChars = 1024;
constexpr wchar_t kAvchdFolder[] = L"\\AVCHD";

// Null gives an empty string, which CleanUpAbortedRun takes as nothing to delete. All trailing
// backslashes go, so kAvchdFolder can be appended without doubling the separator: "D:\Out\\"
// becomes "D:\Out", and the root "E:\" becomes "E:".
CString WithoutTrailingBackslash(LPCWSTR path) {
    CString text = path ? path : L"";
    while (text.GetLength() > 0 && text[text.GetLength() - 1] == L'\\') text = text.Left(text.GetLength() - 1);
    return text;
}

// The inside of OnBurn, for the command's whole length.
class RunningScope {
public:
    // Holds a reference to the caller's flag, so the destructor clears it on every way out of
    // OnBurn, including the early return after a failed target check.
    explicit RunningScope(BOOL& flag) : m_flag(flag) { m_flag = TRUE; }
    ~RunningScope() { m_flag = FALSE; }
    // A copy's destructor would clear the flag while the run is still going on.
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    BOOL& m_flag;
};

}  // namespace

// Both outputs share one DWORD: disc and folder together store 1 | 4 = 5, neither stores 0.
void CBurnDlg::SaveTargetOptions() {
    const DWORD value = (m_bDiscOutput ? kTargetDisc : 0) | (m_bFolderOutput ? kTargetFolder : 0);
    g_regBurnTargetOpt.Set(&value);
    g_regBurnTargetOpt.Save();
}

void CBurnDlg::OnBurn() {
    // The job's pump and the checks' waits dispatch posted messages: a click that arrives
    // through them must not start a run inside this one.
    if (m_bRunning) return;
    RunningScope running(m_bRunning);

    // Copies the controls into the members first, because the steps below work from the members
    // and not from the controls.
    UpdateData(TRUE);
    ReadOutputChecks();
    const LONG discType = m_pEngine ? m_pEngine->GetDiscType() : static_cast<LONG>(DISC_NONE);
    const BOOL memoryCard = m_pProject && m_pProject->IsMemoryCardMode();
    m_bOverburn = FALSE;

    rf::ComPtr<IOXUMenuAuthoring> menus;
    if (m_pProject && SUCCEEDED(m_pProject->QueryEngine(&menus)) && menus) {
        ULONGLONG flags = menus->GetMenuFlags();
        // VCD and SVCD get the index bit whatever the registry says; other disc types follow the
        // registry option. Only this bit changes: flags 5 with the option off become 1.
        if (discType == DISC_VCD || discType == DISC_SVCD) {
            flags |= kThumbIndexFlag;
        } else {
            const bool wanted = g_regThumbIndex.Get() != FALSE;
            if (wanted != ((flags & kThumbIndexFlag) != 0)) flags = wanted ? flags | kThumbIndexFlag : flags & ~kThumbIndexFlag;
        }
        menus->SetMenuFlags(flags);
        menus->Apply();
        // The pointer lives at function level, so without this the menu interface would stay held
        // through the whole burn.
        menus.reset();
    }

    // The choices are stored before the target check, so a run refused by the check still keeps
    // them.
    SaveTargetOptions();
    StoreChoices(memoryCard);
    PrepareEngine(discType);

    // Nothing is on screen or disabled yet at this point, so a refused run can simply return; the
    // scope object clears m_bRunning.
    if (!(memoryCard ? CheckMemoryCardTarget() : CheckTargetFolder())) return;

    // Must be cleared before the callback is installed. OnJobProgress asks the progress dialog
    // about Cancel only while this is FALSE, and ReportFailure reads it to tell an abort from an
    // error.
    m_bAbort = FALSE;
    // Has to be settled before ShowProgressDialog, which picks the dialog class by it;
    // OnJobProgress later uses it to pick the bar to move.
    m_bTwoPass = ChooseTwoPass(discType, memoryCard);
    rf::ComPtr<IOXUDiscManager> manager;
    if (m_pProject && SUCCEEDED(m_pProject->QueryEngine(&manager)) && manager) manager->SetVolumeLabel(m_strVolumeLabel);

    ShowProgressDialog();
    if (m_pBurnJob) m_pBurnJob->SetProgressCallback(&CBurnDlg::BurnProgressCallback, this);
    // Null when the progress window could not be created; the job then runs without one.
    if (CBurnProgressDlg* progress = ProgressDialog()) {
        progress->StartTimer();
        progress->SetBurnTarget(m_bDiscOutput);
    }
    // The callback's message pump would otherwise deliver clicks and keys to this dialog during
    // the burn. EnterBurnAgainState enables it again.
    EnableWindow(FALSE);

    if (m_pEngine) m_pEngine->SetActive(FALSE);
    // Blocks until the job ends. Without a job the result is E_POINTER, which takes the same
    // failure path as a burn that went wrong.
    const HRESULT result = m_pBurnJob ? m_pBurnJob->Run() : E_POINTER;
    if (m_pEngine) m_pEngine->SetActive(TRUE);

    // Read while the progress dialog still exists: the branch below destroys it, and the check
    // would then read as FALSE.
    BOOL shutDown = GetProgressShutdownCheck();
    if (SUCCEEDED(result) && shutDown) {
        if (m_pProgress2Pass) m_pProgress2Pass->SetBurnPercent(100);
        else if (m_pProgress1Pass) m_pProgress1Pass->SetPercent(100.0f);
        DestroyProgressDialogs();
    }
    if (FAILED(result)) {
        HRESULT hr = result;
        if (m_pBurnJob) {
            // The job's own last error replaces Run's result in the message; without a job,
            // E_POINTER is what gets reported.
            hr = m_pBurnJob->GetLastError();
            m_pBurnJob->Abort();  // its answer changes nothing here
        }
        // A failed or aborted run does not shut the machine down, even with the box ticked, so the
        // user gets to see the message.
        shutDown = FALSE;
        if (CBurnProgressDlg* progress = ProgressDialog()) progress->EnableWindow(FALSE);
        ReportFailure(hr);
    }
    // The context is a raw pointer to this dialog, so it is taken back from the job once the run
    // is over.
    if (m_pBurnJob) m_pBurnJob->SetProgressCallback(nullptr, nullptr);

    if (shutDown) {
        // No success message and no eject: the machine goes down, or the user stopped it.
        CAutoShutDownCountDlg countdown(this, GetParentLayout(), m_strSkinFolder, m_strResourceHeader);
        // Any answer but IDOK leaves the machine on, and the command goes on to the burn-again
        // state.
        if (countdown.DoModal() == IDOK) ShutDownMachine(this);
    } else {
        SetProgressDone();
        if (SUCCEEDED(result)) {
            ShowBurnLangMessage(this, L"IDS_BURN_SUCCESS", MB_ICONINFORMATION);
            // The folder now holds finished output. With the mark left set, CleanUpAbortedRun
            // could delete it when a later run is aborted.
            m_bCreatedFolder = FALSE;
        }
        // Reached after a failure or an abort as well as after a success; EjectDisc itself does
        // nothing for a run without disc output.
        EjectDisc();
    }
    EnterBurnAgainState();
}

void CBurnDlg::StoreChoices(BOOL memoryCard) {
    if (m_bFolderOutput && !memoryCard) {
        // With no folder given, the default goes into the member and the edit field while the
        // registry gets an empty path. m_strStoredFolder takes the default too, so the next burn
        // with the same text compares equal and does not write the default out as the user's own
        // choice.
        if (m_strFolder.IsEmpty()) {
            SetDefaultFolder();
            g_regBurnToFolderPath.Set(L"");
            g_regBurnToFolderPath.Save();
            m_strStoredFolder = m_strFolder;
            if (m_pFolderEdit) m_pFolderEdit->SetWindowText(m_strFolder);
        } else if (m_strFolder.CompareNoCase(m_strStoredFolder) != 0) {
            // The comparison ignores case, so going from "D:\Out" to "d:\out" writes nothing.
            g_regBurnToFolderPath.Set(m_strFolder);
            g_regBurnToFolderPath.Save();
            m_strStoredFolder = m_strFolder;
        }
    }
    g_regDiscVolume.Set(m_strVolumeLabel);
    g_regDiscVolume.Save();
    // A disabled or missing check box says nothing about what the user wants, so the stored option
    // stays as it was; the same goes for the xvColor box below.
    if (m_pHwTranscodeCheck && m_pHwTranscodeCheck->IsWindowEnabled()) {
        const BOOL on = m_pHwTranscodeCheck->GetCheck() ? TRUE : FALSE;
        g_regEnableHWTranscode.Set(&on);
        g_regEnableHWTranscode.Save();
    }
    if (m_pXvColorCheck && m_pXvColorCheck->IsWindowEnabled()) {
        const BOOL on = m_pXvColorCheck->GetCheck() ? TRUE : FALSE;
        g_regxvColor.Set(&on);
        g_regxvColor.Save();
    }
}

// Brings the engine and the job record in line with the dialog before the checks and the run. Each
// part is skipped on its own when its project, engine or value is missing.
void CBurnDlg::PrepareEngine(LONG discType) {
    if (m_pProject) {
        // BDMV and AVCHD discs are always 16:9.
        if (!m_pProject->IsWideAspect() && (discType == DISC_BDMV || discType == DISC_AVCHD))
            m_pProject->SetProjectAspectRatio(ASPECT_16_9, true);
        else
            m_pProject->SetProjectAspectRatio(m_pProject->GetAspectRatio(), true);
    }

    VideoFormat format;
    // The format is read, adjusted by its resolution code and written back as a whole. Codes other
    // than 0, 5 and 7 go back as they were read, and a failed read writes nothing.
    if (m_pEngine && SUCCEEDED(m_pEngine->GetVideoFormat(&format))) {
        switch (format.dwResolution) {
        case 0:
            format.nFormatState = -1;
            format.fltFrameRate = 0.0f;
            break;
        case 5: case 7:
            format.nFormatState = 0;
            format.fltFrameRate = 23.976f;
            break;
        default:
            break;
        }
        m_pEngine->SetVideoFormat(&format);
    }

    // A count outside 1..kMaxCopies leaves the number already in the job record.
    if (m_nCopies >= 1 && m_nCopies <= kMaxCopies) {
        const DWORD copies = static_cast<DWORD>(m_nCopies);
        ChangeJobRecord([copies](BurnSettings& s) { s.dwCopies = copies; });
    }

    if (!m_pEngine) return;
    if (m_pHwTranscodeCheck && m_pHwTranscodeCheck->GetCheck()) {
        // The answer is a bit mask, and the first preferred encoder present in it wins: a mask of
        // 6 holds 2 and 4 and selects 2. If none of the listed bits is set, no selection call is
        // made and the engine keeps what it had.
        const LONG encoders = m_pEngine->GetHardwareEncoders(1);
        for (LONG encoder : kEncoderPreference) {
            if (!(encoders & encoder)) continue;
            m_pEngine->SelectHardwareEncoder(encoder, 1);
            break;
        }
    } else {
        m_pEngine->SelectHardwareEncoder(0, 1);  // software encoding
    }
    // A missing check box counts as off.
    m_pEngine->EnableXvColor(m_pXvColorCheck && m_pXvColorCheck->GetCheck() ? TRUE : FALSE);
}

BOOL CBurnDlg::ChooseTwoPass(LONG discType, BOOL memoryCard) {
    // Absent counts as off; a failed read does not keep what an earlier read held.
    const BOOL option = g_regEnableTwoPassOutput.Load() && g_regEnableTwoPassOutput.Get();
    if (option && !memoryCard && m_bDiscOutput) SetJobFlags(BurnSettings::kTwoPass);
    // The answer is broader than the job flag set above: with the option on, a folder-only run
    // also returns TRUE although its flag was not touched. Otherwise three copies to disc, or disc
    // plus folder, return TRUE, and one copy to disc alone depends on the flag in the job's
    // settings.
    if (discType == DISC_VCD || discType == DISC_SVCD || option) return TRUE;
    if (m_bDiscOutput && m_nCopies > 1) return TRUE;
    if (m_bDiscOutput && m_bFolderOutput) return TRUE;
    BurnSettings settings;
    if (!m_pBurnJob || FAILED(m_pBurnJob->GetSettings(&settings))) return FALSE;
    return (settings.dwFlags & BurnSettings::kTwoPass) ? TRUE : FALSE;
}

// The two-pass dialog is looked at first. Callers must expect null, since a failed Create leaves
// neither dialog.
CBurnProgressDlg* CBurnDlg::ProgressDialog() const {
    if (m_pProgress2Pass) return m_pProgress2Pass.get();
    return m_pProgress1Pass.get();
}

void CBurnDlg::ShowProgressDialog() {
    CBurnProgressDlg* dialog = m_bTwoPass ? static_cast<CBurnProgressDlg*>(m_pProgress2Pass.get())
                                          : static_cast<CBurnProgressDlg*>(m_pProgress1Pass.get());
    // A dialog of the wanted kind that is still there is brought to the front instead of making a
    // second one.
    if (dialog) {
        dialog->SetFocus();
        return;
    }
    CFadeWnd* dimmer = nullptr;
    if (GetOSVersionClass() < kVistaClass) {
        // This class owns the dimmer, while the progress dialog gets only the raw pointer. The
        // dimmer must therefore outlive that dialog, which is the order EnterBurnAgainState keeps.
        m_pRunDimmer = std::make_unique<CFadeWnd>(GetAppMainWnd(), kDimmerColor, 0);
        dimmer = m_pRunDimmer.get();
    }
    if (m_bTwoPass) {
        m_pProgress2Pass = std::make_unique<CProgress2PassDlg>(this, GetParentLayout(), m_strSkinFolder,
                                                               m_strResourceHeader, dimmer, m_pProject);
        m_pProgress2Pass->SetCinebay(m_pProject);
        dialog = m_pProgress2Pass.get();
    } else {
        m_pProgress1Pass = std::make_unique<CProgress1PassDlg>(this, GetParentLayout(), m_strSkinFolder,
                                                               m_strResourceHeader, dimmer, m_pProject);
        m_pProgress1Pass->SetCinebay(m_pProject);
        dialog = m_pProgress1Pass.get();
    }
    if (dimmer) dimmer->SetShowWnd(dialog);
    if (!dialog->Create(IDD_BURN_PROGRESS, this)) {
        // The job still runs, without bars or Cancel.
        m_pProgress2Pass.reset();
        m_pProgress1Pass.reset();
        return;
    }
    // Puts this dialog directly behind the progress dialog in the window order, without moving,
    // sizing or activating it.
    SetWindowPos(dialog, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    dialog->ShowWindow(SW_SHOW);
    dialog->SetFocus();
    dialog->UpdateData(TRUE);
    // Lets the new window paint and settle before the job takes over the thread.
    PumpQueuedMessages();
}

void CBurnDlg::SetProgressDone() {
    if (m_pProgress2Pass) {
        m_pProgress2Pass->SetBurnPercent(100);
        // The timer stops and the dialog is disabled, but it stays on screen behind the result
        // message until EnterBurnAgainState destroys it.
        m_pProgress2Pass->StopTimer();
        m_pProgress2Pass->EnableWindow(FALSE);
    } else if (m_pProgress1Pass) {
        m_pProgress1Pass->SetPercent(100.0f);
        m_pProgress1Pass->StopTimer();
        m_pProgress1Pass->EnableWindow(FALSE);
    }
}

// With no progress dialog there is no box the user could have ticked, so the answer is FALSE.
BOOL CBurnDlg::GetProgressShutdownCheck() const {
    if (m_pProgress2Pass) return m_pProgress2Pass->m_bShutdownWhenDone;
    if (m_pProgress1Pass) return m_pProgress1Pass->m_bShutdownWhenDone;
    return FALSE;
}

void CBurnDlg::DestroyProgressDialogs() {
    // The window is destroyed while its C++ object is still whole, and the handle test covers a
    // dialog whose window is already gone. A second call finds null pointers and does nothing,
    // which matters because a run that ends in a shut-down comes here twice.
    if (m_pProgress2Pass && m_pProgress2Pass->GetSafeHwnd()) m_pProgress2Pass->DestroyWindow();
    m_pProgress2Pass.reset();
    if (m_pProgress1Pass && m_pProgress1Pass->GetSafeHwnd()) m_pProgress1Pass->DestroyWindow();
    m_pProgress1Pass.reset();
}

void CBurnDlg::ReportFailure(HRESULT hr) {
    CString text;
    // An abort gets its own text without an error code, and it alone cleans up the output; a real
    // failure leaves the files where they are.
    if (m_bAbort) {
        text = LangText(L"IDS_BURN_ABORT");
        CleanUpAbortedRun();
    } else {
        WCHAR error[kErrorTextChars] = L"";
        GetErrorText(hr, error, kErrorTextChars, FALSE);
        // Ends the text inside the buffer even if the lookup filled it to the last character.
        error[kErrorTextChars - 1] = L'\0';
        CString code;
        // The code is printed in hexadecimal: E_POINTER appears as "Error code: e80004003".
        code.Format(L"Error code: e%X", static_cast<unsigned>(hr));
        text.Format(L"%s\n\n%s\n\n%s", LangText(L"IDS_BURN_FAIL").GetString(), code.GetString(), error);
    }
    Say(text, MB_ICONWARNING);
}

void CBurnDlg::CleanUpAbortedRun() {
    // Only what the checks made or found empty is this run's: a folder they never verified, or
    // one the user kept files in, stays as it is.
    CString folder;
    if (m_bCreatedFolder) {
        folder = WithoutTrailingBackslash(m_strFolder);
        m_bCreatedFolder = FALSE;
    } else if (m_bOwnsTarget && m_pProject && m_pProject->IsMemoryCardMode()) {
        // On a memory card only the AVCHD folder goes: a target of "E:\" gives "E:\AVCHD", and the
        // rest of the card stays.
        folder = WithoutTrailingBackslash(m_szTargetFolder) + kAvchdFolder;
    } else if (m_bOwnsTarget && m_bFolderOutput) {
        folder = WithoutTrailingBackslash(m_szTargetFolder);
    }
    // Both marks are clear from here on, so a further call has nothing to delete.
    m_bOwnsTarget = FALSE;
    if (folder.IsEmpty()) return;
    // The folder itself stays with DeleteDirectoryTree; it goes once it is empty.
    if (DeleteDirectoryTree(folder)) ::RemoveDirectoryW(folder);
}

void CBurnDlg::EjectDisc() {
    // A run to a folder alone leaves the tray as it is. Without a selected drive the method does
    // nothing and reports nothing.
    if (!m_bDiscOutput || !m_pProject) return;
    rf::ComPtr<IOXUDiscManager> manager;
    rf::ComPtr<IOXUDrive> drive;
    if (SUCCEEDED(m_pProject->QueryEngine(&manager)) && manager && SUCCEEDED(manager->GetSelectedDrive(drive.put())) &&
        drive)
        drive->EjectTray(1);
}

void CBurnDlg::EnterBurnAgainState() {
    const CString again = LangText(L"IDS_BUTTON_BURN_AGAIN");
    if (m_pBurnButton) {
        m_pBurnButton->SetWindowText(again);
        m_pBurnButton->SetTooltip(again);
    }
    const CString close = LangText(L"IDS_CLOSE");
    if (m_pCancelButton) {
        m_pCancelButton->SetWindowText(close);
        m_pCancelButton->SetTooltip(close);
    }
    // Destroys the progress dialogs before the dimmer below, whose pointer they were given.
    DestroyProgressDialogs();
    EnableWindow(TRUE);
    if (m_pRunDimmer) {
        if (m_pRunDimmer->GetSafeHwnd()) m_pRunDimmer->DestroyWindow();
        m_pRunDimmer.reset();
    }
}

int CALLBACK CBurnDlg::BurnProgressCallback(void* context, int type, int /*a*/, int /*b*/, int value) {
    // The context is the pointer OnBurn registered together with this function. A null one answers
    // 0, the same answer as after an abort.
    CBurnDlg* dialog = static_cast<CBurnDlg*>(context);
    return dialog ? dialog->OnJobProgress(type, value) : 0;
}

int CBurnDlg::OnJobProgress(int type, int value) {
    if (!m_bAbort) {
        if (m_bTwoPass) m_bAbort = m_pProgress2Pass ? m_pProgress2Pass->IsAbortConfirmed() : FALSE;
        else m_bAbort = m_pProgress1Pass ? m_pProgress1Pass->IsAbortConfirmed() : FALSE;
        // Sent once per run: m_bAbort stays set, so later calls skip this block. The message
        // ReportFailure shows after Run fails depends on the same flag.
        if (m_bAbort && m_pBurnJob) {
            m_pBurnJob->Abort();
            return 0;
        }
    }

    if (type == kAuthoringPass || type == kBurningPass) {
        if (m_bTwoPass) {
            // Whole percents only; 100 is the run's end, not the job's last report. A figure
            // outside the job's range moves nothing.
            int percent = -1;
            // A value of 450 gives 45, 455 moves nothing and 1000 gives 99, since OnBurn sets 100
            // itself after Run returns.
            if (value == 0) percent = 0;
            else if (value == kProgressDone) percent = 99;
            else if (value > 0 && value < kProgressDone && value % 10 == 0) percent = value / 10;
            if (percent >= 0 && m_pProgress2Pass) {
                if (type == kAuthoringPass) m_pProgress2Pass->SetAuthorPercent(percent);
                else m_pProgress2Pass->SetBurnPercent(percent);
            }
        } else if (m_pProgress1Pass) {
            // The single bar takes fractions, so 455 shows as 45.5; the full 1000 is held at 99
            // here too.
            float percent = static_cast<float>(value) / 10.0f;
            if (value == 0) percent = 0.0f;
            else if (value == kProgressDone) percent = 99.0f;
            m_pProgress1Pass->SetPercent(percent);
        }
    } else if (type == kNextDisc && m_nCopies >= 2) {
        // Between copies the finished disc is ejected and PrepareDisc gets the next one ready. Its
        // outcome is the job's answer: 1 to go on, 0 when no further disc is ready.
        rf::ComPtr<IOXUDrive> drive;
        if (m_pBurningEngine && SUCCEEDED(m_pBurningEngine->GetDriveByLetter(m_chDrive, drive.put())) && drive)
            drive->EjectTray(1);
        // Releases the drive before PrepareDisc starts its own work.
        drive.reset();
        // Keeps the user from pressing Cancel in the progress dialog while PrepareDisc is at work;
        // the second loop enables it again whatever the outcome.
        for (CBurnProgressDlg* progress : {static_cast<CBurnProgressDlg*>(m_pProgress2Pass.get()),
                                           static_cast<CBurnProgressDlg*>(m_pProgress1Pass.get())})
            if (progress && progress->GetSafeHwnd()) progress->EnableWindow(FALSE);
        const BOOL next = PrepareDisc(TRUE);
        for (CBurnProgressDlg* progress : {static_cast<CBurnProgressDlg*>(m_pProgress2Pass.get()),
                                           static_cast<CBurnProgressDlg*>(m_pProgress1Pass.get())})
            if (progress && progress->GetSafeHwnd()) progress->EnableWindow(TRUE);
        return next ? 1 : 0;
    }

    // A Cancel click is dispatched here and seen by IsAbortConfirmed on the job's next call.
    // Without this pump the progress window would freeze for the length of the burn.
    PumpQueuedMessages();
    return 1;
}
