/*
 * Defines the module-wide option objects and moves their values between the registry, memory and
 * an archive. One row table is expanded twice: at load it builds each object on the default key,
 * and CreateOptionValues later assigns each a fresh object on the module key. LoadOptions starts
 * with that step, so whatever the objects held before is dropped. ResetOptions and ReadOptions
 * then change the same shared objects through Set, and SaveOptions writes a chosen part of them
 * explicitly. The archive functions follow a second table whose row order is the record's layout.
 */
#include "core/OptionValues.h"

#include "core/InterOpFile.h"
#include "core/Paths.h"
#include "platform/base/Result.h"

#include <cwchar>

namespace {

// Where the options point from module load until the first Create.
constexpr wchar_t kDefaultKey[] = L"SOFTWARE\\Veltrane\\Common\\Plotdeck\\Default\\";

// The general form drops the machine-retry flag because the number and yes/no classes are built
// from four arguments. It still takes the flag, so one macro row fits every class.
template <class Reg>
Reg MakeOption(HKEY root, LPCWSTR key, LPCWSTR name, BOOL autoSave, BOOL /*machineRetry*/) {
    return Reg(root, key, name, autoSave);
}

// Text options need the fifth argument. Without this specialisation the flag in their rows would
// be lost without any error.
template <>
StringReg MakeOption<StringReg>(HKEY root, LPCWSTR key, LPCWSTR name, BOOL autoSave, BOOL machineRetry) {
    return StringReg(root, key, name, autoSave, machineRetry);
}

}  // namespace

// Every option in build order: class, object, root, value name, auto-save once re-pointed, and for
// StringReg whether a failed read looks under HKEY_LOCAL_MACHINE.
#define RF_OPTION_ROWS(X)                                                                          \
    X(BoolReg, g_regResetSetting, HKEY_CURRENT_USER, L"ResetSetting", TRUE, FALSE)                 \
    X(BoolReg, g_regOptFileNameAsTitle, HKEY_CURRENT_USER, L"OptFileNameAsTitle", TRUE, FALSE)     \
    X(BoolReg, g_regOptEjectAfterBurn, HKEY_CURRENT_USER, L"OptEjectAfterBurn", TRUE, FALSE)       \
    X(BoolReg, g_regEjectAfterEraseMachine, HKEY_LOCAL_MACHINE, L"EjectAfterErase", FALSE, FALSE)  \
    X(BoolReg, g_regEjectAfterErase, HKEY_CURRENT_USER, L"EjectAfterErase", TRUE, FALSE)           \
    X(BoolReg, g_regTVSafeZoneMachine, HKEY_LOCAL_MACHINE, L"TVSafeZone", FALSE, FALSE)            \
    X(BoolReg, g_regTVSafeZone, HKEY_CURRENT_USER, L"TVSafeZone", TRUE, FALSE)                     \
    X(BoolReg, g_regBlockReduceChecked, HKEY_CURRENT_USER, L"BlockReduceChecked", TRUE, FALSE)     \
    X(BoolReg, g_regThumbIndexMachine, HKEY_LOCAL_MACHINE, L"ThumbIndex", FALSE, FALSE)            \
    X(BoolReg, g_regThumbIndex, HKEY_CURRENT_USER, L"ThumbIndex", TRUE, FALSE)                     \
    X(BoolReg, g_regOptCaptureAutoCut, HKEY_CURRENT_USER, L"OptCaptureAutoCut", TRUE, FALSE)       \
    X(BoolReg, g_regOptPromptNoDrive, HKEY_CURRENT_USER, L"OptPromptNoDrive", TRUE, FALSE)         \
    X(BoolReg, g_regOptEnableDVDSubtitle, HKEY_CURRENT_USER, L"OptEnableDVDSubtitle", FALSE, FALSE) \
    X(StringReg, g_regCaptureFileName, HKEY_CURRENT_USER, L"CaptureFileName", TRUE, TRUE)          \
    X(IntReg, g_regOptPlaybackBehavior, HKEY_CURRENT_USER, L"OptPlaybackBehavior", FALSE, FALSE)   \
    X(StringReg, g_regWorkDir, HKEY_CURRENT_USER, L"WorkDir", TRUE, FALSE)                         \
    X(StringReg, g_regTempDir, HKEY_CURRENT_USER, L"TempDir", TRUE, TRUE)                          \
    X(StringReg, g_regWorkDirMachine, HKEY_LOCAL_MACHINE, L"WorkDir", FALSE, TRUE)                 \
    X(StringReg, g_regPhotoTempDir, HKEY_CURRENT_USER, L"PhotoTempDir", TRUE, TRUE)                \
    X(StringReg, g_regMenuFavoriteFile, HKEY_CURRENT_USER, L"MenuFavoriteFile", TRUE, TRUE)        \
    X(StringReg, g_regDiscTempDir, HKEY_CURRENT_USER, L"DiscTempDir", TRUE, TRUE)                  \
    X(BoolReg, g_regIncludeSlideImage, HKEY_CURRENT_USER, L"IncludeSlideImage", TRUE, FALSE)       \
    X(IntReg, g_regAutoChapMin, HKEY_CURRENT_USER, L"AutoChapMin", TRUE, FALSE)                    \
    X(IntReg, g_regAutoChapSec, HKEY_CURRENT_USER, L"AutoChapSec", TRUE, FALSE)                    \
    X(BoolReg, g_regAutoChapter, HKEY_CURRENT_USER, L"AutoChapter", TRUE, FALSE)                   \
    X(BoolReg, g_regMpegAtBestMachine, HKEY_LOCAL_MACHINE, L"MpegAtBest", FALSE, FALSE)            \
    X(BoolReg, g_regMpegAtBest, HKEY_CURRENT_USER, L"MpegAtBest", TRUE, FALSE)                     \
    X(IntReg, g_regSkinResolution, HKEY_CURRENT_USER, L"SkinResolution", FALSE, FALSE)             \
    X(BoolReg, g_regIncludeMenu, HKEY_CURRENT_USER, L"IncludeMenu", FALSE, FALSE)                  \
    X(BoolReg, g_regMotionThumb, HKEY_CURRENT_USER, L"MotionThumb", FALSE, FALSE)                  \
    X(IntReg, g_regMotionThumbSec, HKEY_CURRENT_USER, L"MotionThumbSec", TRUE, FALSE)              \
    X(BoolReg, g_regAutoMenuTimeout, HKEY_CURRENT_USER, L"AutoMenuTimeout", TRUE, FALSE)           \
    X(DwordReg, g_regEnablePCIAudio, HKEY_CURRENT_USER, L"EnablePCIAudio", TRUE, FALSE)            \
    X(StringReg, g_regCurrentUILanguage, HKEY_CURRENT_USER, L"CurrentUILanguage", FALSE, TRUE)     \
    X(BoolReg, g_regEnableBufferUnderRun, HKEY_CURRENT_USER, L"EnableBufferUnderRun", FALSE, FALSE) \
    X(StringReg, g_regDiscVolume, HKEY_CURRENT_USER, L"DiscVolume", FALSE, TRUE)                   \
    X(StringReg, g_regBurnToFolderPath, HKEY_CURRENT_USER, L"BurnToFolderPath", FALSE, TRUE)       \
    X(BoolReg, g_regEnableHWTranscode, HKEY_CURRENT_USER, L"EnableHWTranscode", FALSE, FALSE)      \
    X(DwordReg, g_regBurnTargetOpt, HKEY_CURRENT_USER, L"BurnTargetOpt", FALSE, FALSE)             \
    X(BoolReg, g_regxvColor, HKEY_CURRENT_USER, L"xvColor", FALSE, FALSE)                          \
    X(BoolReg, g_regEnableTwoPassOutput, HKEY_CURRENT_USER, L"EnableTwoPassOutput", FALSE, FALSE)

// At load: the default key, auto-save off; the machine-retry flag is already the final one (on
// for every StringReg but the user "WorkDir"). Nothing is read or written.
#define RF_DEFINE_OPTION(cls, object, root, name, autoSave, machineRetry) \
    cls object = MakeOption<cls>(root, kDefaultKey, name, FALSE, machineRetry);
// The objects are constructed in row order. The row's auto-save flag is replaced by FALSE here, so
// a value set before the first Create cannot land under the default key.
RF_OPTION_ROWS(RF_DEFINE_OPTION)
#undef RF_DEFINE_OPTION

void CreateOptionValues() {
// Each assignment replaces the whole object: root, key, flags and value. A new row in the table is
// therefore defined and re-pointed without further code, but it still needs its extern
// declaration, and its own lines in LoadOptions, ResetOptions and SaveOptions where it should take
// part in them.
#define RF_REPOINT_OPTION(cls, object, root, name, autoSave, machineRetry) \
    object = MakeOption<cls>(root, GetRegistryBasePath(), name, autoSave, machineRetry);
    RF_OPTION_ROWS(RF_REPOINT_OPTION)
#undef RF_REPOINT_OPTION
}

namespace {

// Set takes the address of the value, so T must have the type the option stores; FALSE and 0 both
// arrive as int, which is also BOOL. The fallback is applied only when Load fails, so a stored 0
// is kept.
template <class Reg, class T>
void LoadOrSet(Reg& option, T fallback) {
    if (!option.Load())
        option.Set(&fallback);
}

// Text is passed to Set as the pointer itself. For a string literal this overload is preferred to
// the template, which would hand over the address of the pointer instead.
void LoadOrSet(StringReg& option, LPCWSTR fallback) {
    if (!option.Load())
        option.Set(fallback);
}

}  // namespace

// Must run before the options are used, and may run again on a later Create. The rows from
// g_regEnablePCIAudio down, and g_regDiscTempDir, are re-pointed but not read here; they stay at 0
// or empty until something else loads or sets them.
void LoadOptions() {
    CreateOptionValues();

    // Each machine row comes right before its user row, whose default it gives.
    LoadOrSet(g_regResetSetting, FALSE);
    LoadOrSet(g_regOptFileNameAsTitle, TRUE);
    LoadOrSet(g_regOptEjectAfterBurn, FALSE);
    LoadOrSet(g_regEjectAfterEraseMachine, TRUE);
    // The fallback is the machine value just settled above. With nothing stored for the user, a
    // machine value of 0 makes this 0; with nothing stored for either, the machine row's own
    // default makes it TRUE. Swapping the two lines would hand over the unread 0.
    LoadOrSet(g_regEjectAfterErase, g_regEjectAfterEraseMachine.Get());
    LoadOrSet(g_regTVSafeZoneMachine, FALSE);
    LoadOrSet(g_regTVSafeZone, g_regTVSafeZoneMachine.Get());
    LoadOrSet(g_regBlockReduceChecked, FALSE);
    LoadOrSet(g_regThumbIndexMachine, FALSE);
    LoadOrSet(g_regThumbIndex, g_regThumbIndexMachine.Get());
    LoadOrSet(g_regOptCaptureAutoCut, TRUE);
    LoadOrSet(g_regOptPromptNoDrive, FALSE);
    LoadOrSet(g_regOptEnableDVDSubtitle, FALSE);
    LoadOrSet(g_regCaptureFileName, L"");
    // This row has no auto-save, so its default stays in memory until SaveOptions. The same holds
    // for the skin resolution, the menu switch and the motion thumbnail switch below.
    LoadOrSet(g_regOptPlaybackBehavior, 0);

    // Has to be loaded before the user folder is checked, because the object may be copied whole
    // below. A user value that is stored but empty also fails the folder test and takes the
    // machine's folder, while a missing one becomes empty.
    LoadOrSet(g_regWorkDirMachine, L"");
    // A user work folder that is gone gives way to the machine's until the next Create: the option
    // then lives under HKEY_LOCAL_MACHINE without auto-save, so nothing is written for the user.
    if (!g_regWorkDir.Load())
        g_regWorkDir.Set(L"");
    else if (!IsExistingFolder(g_regWorkDir.GetString()))
        g_regWorkDir = g_regWorkDirMachine;
    // Load comes first so that the folder test sees a value that was really read. Unlike the work
    // folder, a temp folder that is gone is replaced by an empty text, and with auto-save on that
    // text is written back.
    if (!g_regTempDir.Load() || !IsExistingFolder(g_regTempDir.GetString()))
        g_regTempDir.Set(L"");
    LoadOrSet(g_regPhotoTempDir, L"");
    LoadOrSet(g_regMenuFavoriteFile, L"");

    LoadOrSet(g_regIncludeSlideImage, FALSE);
    LoadOrSet(g_regAutoChapMin, 0);
    LoadOrSet(g_regAutoChapSec, 2);
    LoadOrSet(g_regAutoChapter, FALSE);
    // Read first because the user option may become a copy of this object. From then until the
    // next CreateOptionValues it carries the machine row's root and its auto-save setting, not
    // only its value.
    LoadOrSet(g_regMpegAtBestMachine, FALSE);
    // Found neither for the user nor for the machine: the machine row is taken over whole.
    if (!g_regMpegAtBest.Load())
        g_regMpegAtBest = g_regMpegAtBestMachine;
    LoadOrSet(g_regSkinResolution, 0);
    LoadOrSet(g_regIncludeMenu, TRUE);
    LoadOrSet(g_regMotionThumb, TRUE);
    LoadOrSet(g_regMotionThumbSec, 10);
    LoadOrSet(g_regAutoMenuTimeout, FALSE);
}

namespace {

// Gives a literal an address for Set. T is deduced from the argument, so a literal of another type
// than the option's needs an explicit one, as DWORD{1} does for g_regBurnTargetOpt.
template <class Reg, class T>
void SetTo(Reg& option, T value) {
    option.Set(&value);
}

}  // namespace

// Works on options that LoadOptions has already filled, since it reads "ResetSetting" and the
// machine rows from memory. It leaves alone the block-reduce switch, the photo and disc temp
// folders, the burn-to-folder path, the PCI audio, hardware transcode, xvColor and two-pass
// options, and the machine rows themselves.
void ResetOptions(BOOL onlyWhenRequested) {
    if (onlyWhenRequested && !g_regResetSetting.Get())
        return;
    // Clears the request itself, so a later call with onlyWhenRequested finds nothing to do.
    SetTo(g_regResetSetting, FALSE);
    SetTo(g_regOptFileNameAsTitle, TRUE);
    SetTo(g_regOptEjectAfterBurn, FALSE);
    if (onlyWhenRequested) {
        // A requested reset uses fixed values, while a direct one goes back to the machine's. With
        // a machine "EjectAfterErase" of 0, the requested reset gives TRUE and the direct one
        // gives 0.
        SetTo(g_regEjectAfterErase, TRUE);
        SetTo(g_regTVSafeZone, FALSE);
        SetTo(g_regThumbIndex, FALSE);
    } else {
        SetTo(g_regEjectAfterErase, g_regEjectAfterEraseMachine.Get());
        SetTo(g_regTVSafeZone, g_regTVSafeZoneMachine.Get());
        SetTo(g_regThumbIndex, g_regThumbIndexMachine.Get());
    }
    SetTo(g_regOptCaptureAutoCut, TRUE);
    SetTo(g_regOptPromptNoDrive, FALSE);
    SetTo(g_regOptEnableDVDSubtitle, FALSE);
    g_regCaptureFileName.Set(L"");
    SetTo(g_regOptPlaybackBehavior, 0);
    // An assignment, not a Set: the option takes over the machine row's root and flags along with
    // its folder, as LoadOptions does when the user's folder is gone.
    g_regWorkDir = g_regWorkDirMachine;
    g_regTempDir.Set(L"");
    g_regMenuFavoriteFile.Set(L"");
    SetTo(g_regIncludeSlideImage, FALSE);
    SetTo(g_regAutoChapMin, 0);
    SetTo(g_regAutoChapSec, 2);
    SetTo(g_regAutoChapter, FALSE);
    if (onlyWhenRequested)
        SetTo(g_regMpegAtBest, FALSE);
    else
        g_regMpegAtBest = g_regMpegAtBestMachine;
    SetTo(g_regSkinResolution, 0);
    SetTo(g_regIncludeMenu, TRUE);
    SetTo(g_regMotionThumb, TRUE);
    SetTo(g_regMotionThumbSec, 10);
    SetTo(g_regAutoMenuTimeout, FALSE);
    g_regCurrentUILanguage.Set(L"");
    SetTo(g_regEnableBufferUnderRun, TRUE);
    g_regDiscVolume.Set(L"");
    SetTo(g_regBurnTargetOpt, DWORD{1});
}

// Rows without auto-save, such as g_regIncludeMenu, depend on this call to keep a change. The
// results before the last are dropped, so a failed Save does not stop the ones after it. The
// machine rows are left out.
BOOL SaveOptions() {
    g_regResetSetting.Save();
    g_regOptFileNameAsTitle.Save();
    g_regOptEjectAfterBurn.Save();
    g_regEjectAfterErase.Save();
    g_regTVSafeZone.Save();
    g_regBlockReduceChecked.Save();
    g_regThumbIndex.Save();
    g_regOptCaptureAutoCut.Save();
    g_regOptPromptNoDrive.Save();
    g_regCaptureFileName.Save();
    g_regOptPlaybackBehavior.Save();
    g_regWorkDir.Save();
    g_regTempDir.Save();
    g_regMenuFavoriteFile.Save();
    g_regIncludeSlideImage.Save();
    g_regAutoChapMin.Save();
    g_regAutoChapSec.Save();
    g_regAutoChapter.Save();
    g_regMpegAtBest.Save();
    g_regSkinResolution.Save();
    g_regIncludeMenu.Save();
    g_regMotionThumb.Save();
    g_regMotionThumbSec.Save();
    return g_regAutoMenuTimeout.Save();
}

namespace {

// The archived record, in its order; each row names exactly one option.
struct ArchiveField {
    // The loops test flag, then number, and take text without a test of its own. A row with three
    // null pointers would therefore end in a null dereference, and a row with two set would use
    // only the first.
    BoolReg* flag;
    IntReg* number;
    StringReg* text;
};

// The record holds no names or tags, so the position of a row is its only identity: inserting,
// removing or moving one shifts every later value in existing files. The 25 numbers take 100 bytes
// and the 4 texts 2080, together 2180.
const ArchiveField kArchiveFields[] = {
    {&g_regResetSetting, nullptr, nullptr},
    {&g_regOptFileNameAsTitle, nullptr, nullptr},
    {&g_regOptEjectAfterBurn, nullptr, nullptr},
    {&g_regEjectAfterEraseMachine, nullptr, nullptr},
    {&g_regEjectAfterErase, nullptr, nullptr},
    {&g_regTVSafeZoneMachine, nullptr, nullptr},
    {&g_regTVSafeZone, nullptr, nullptr},
    {&g_regBlockReduceChecked, nullptr, nullptr},
    {&g_regThumbIndexMachine, nullptr, nullptr},
    {&g_regThumbIndex, nullptr, nullptr},
    {&g_regOptCaptureAutoCut, nullptr, nullptr},
    {&g_regOptPromptNoDrive, nullptr, nullptr},
    {&g_regOptEnableDVDSubtitle, nullptr, nullptr},
    {nullptr, nullptr, &g_regCaptureFileName},
    {nullptr, &g_regOptPlaybackBehavior, nullptr},
    {nullptr, nullptr, &g_regWorkDir},
    {nullptr, nullptr, &g_regTempDir},
    {nullptr, nullptr, &g_regMenuFavoriteFile},
    {&g_regIncludeSlideImage, nullptr, nullptr},
    {nullptr, &g_regAutoChapMin, nullptr},
    {nullptr, &g_regAutoChapSec, nullptr},
    {&g_regAutoChapter, nullptr, nullptr},
    {&g_regMpegAtBestMachine, nullptr, nullptr},
    {&g_regMpegAtBest, nullptr, nullptr},
    {nullptr, &g_regSkinResolution, nullptr},
    {&g_regIncludeMenu, nullptr, nullptr},
    {&g_regMotionThumb, nullptr, nullptr},
    {nullptr, &g_regMotionThumbSec, nullptr},
    {&g_regAutoMenuTimeout, nullptr, nullptr},
};
constexpr size_t kArchiveFieldCount = sizeof(kArchiveFields) / sizeof(kArchiveFields[0]);
// Part of the record's layout, as 260 units of 2 bytes make the 520 bytes of a text field. Another
// value would make existing records unreadable.
constexpr UINT kArchiveTextUnits = 260;

// Holds one value between reading and applying. The table row decides which member is filled; the
// other stays zero.
struct ArchivedValue {
    int number;
    WCHAR text[kArchiveTextUnits];
};

// Damage is raised as an MFC exception, so it reaches the same handler as a short file or a read
// error. An archive without a file gives a null name.
[[noreturn]] void ThrowDamaged(CArchive& ar) {
    AfxThrowArchiveException(CArchiveException::badSchema, ar.GetFile() ? ar.GetFile()->GetFilePath().GetString() : NULL);
}

}  // namespace

// Walks the table once in order. A failure part way leaves the bytes already written where they
// are, so a FALSE result means the output must not be used as a record.
BOOL WriteOptions(CArchive& ar) {
    try {
        for (const ArchiveField& field : kArchiveFields) {
            if (field.flag) {
                // Reduces any non-zero value to 1, since ReadOptions refuses everything but 0 and
                // 1. A flag held as 5 is stored as 1.
                ar << (field.flag->Get() ? TRUE : FALSE);
            } else if (field.number) {
                ar << field.number->Get();
            } else {
                // Cleared for each row, because all 520 bytes are written: the units behind the
                // terminator must be zeros, not leftovers from the stack.
                WCHAR text[kArchiveTextUnits] = {};
                rf::CopyBounded(text, kArchiveTextUnits, field.text->GetString());
                ar.Write(text, sizeof(text));
            }
        }
        // Sends out what the archive still buffers while the handler is active, so that a full
        // disk is reported here as FALSE and not later when the archive is closed.
        ar.Flush();
        return TRUE;
    } catch (CException* e) {
        // MFC exceptions caught by pointer belong to the handler and must be released with Delete.
        e->Delete();
        return FALSE;
    }
}

// Works in two passes over the table, first into a local array and then into the options. It stops
// after the last row, so anything that follows the record in the archive is left unread.
BOOL ReadOptions(CArchive& ar) {
    // The whole record is read and checked before anything is applied: a short or damaged file
    // must not leave the options half replaced.
    ArchivedValue values[kArchiveFieldCount] = {};
    try {
        for (size_t i = 0; i < kArchiveFieldCount; ++i) {
            const ArchiveField& field = kArchiveFields[i];
            ArchivedValue& value = values[i];
            if (!field.text) {
                ar >> value.number;
                // Only yes/no rows have a range to check. Plain numbers are accepted as they come,
                // negative ones included.
                if (field.flag && value.number != FALSE && value.number != TRUE) ThrowDamaged(ar);
                continue;
            }
            // Read reports the end of the file by a smaller count, not by throwing, so the count
            // has to be compared to catch a cut record.
            if (ar.Read(value.text, sizeof(value.text)) != sizeof(value.text))
                AfxThrowArchiveException(CArchiveException::endOfFile, ar.GetFile()->GetFilePath());
            // The search is bounded by the field because the text may have no terminator at all;
            // Set would then read on past the array.
            if (wmemchr(value.text, L'\0', kArchiveTextUnits) == nullptr) ThrowDamaged(ar);
        }
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    // Reached only with a complete, checked record. For rows with auto-save each Set also stores
    // the value in the registry; the machine rows, built without it, change in memory only.
    for (size_t i = 0; i < kArchiveFieldCount; ++i) {
        const ArchiveField& field = kArchiveFields[i];
        if (field.flag) {
            const BOOL flag = values[i].number;
            field.flag->Set(&flag);
        } else if (field.number) {
            field.number->Set(&values[i].number);
        } else {
            field.text->Set(values[i].text);
        }
    }
    return TRUE;
}
