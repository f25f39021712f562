/*
 * Gathers what a disc build will use and produce, and shows it as text in a modal dialog: work
 * folder space, recorder, speed, disc capacity, profile, size, duration and counts. OnInitDialog
 * does the filling in a fixed order, because later steps read what earlier ones left in members:
 * the control pointers, the memory card root, the drive letter, and the burning engine with its
 * disc access. Memory card mode uses no recorder and takes the capacity from the card's volume.
 * Otherwise the recorder is attached twice, briefly: once to read its letter and speed, and again
 * to measure the disc.
 */
#include "burn/DlgAuthorSummary.h"

#include "burn/BurnMessageBox.h"
#include "burn/BurnStyle.h"
#include "burn/DriveLists.h"
#include "core/LangStringTable.h"
#include "core/Paths.h"
#include "core/TimeCode.h"
#include "data/Skinpack/Resource.h"
#include "platform/gadgetry/FadeWnd.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GStatic.h"
#include "project/Cinebay.h"
#include "project/CodeSets.h"
#include "project/DiscSettings.h"
#include "project/EngineLists.h"
#include "project/EngineRecords.h"
#include "res/resource.h"

#include <climits>
#include <cmath>

IMPLEMENT_DYNAMIC(CDlgAuthorSummary, CGBaseDlg)

BEGIN_MESSAGE_MAP(CDlgAuthorSummary, CGBaseDlg)
    ON_BN_CLICKED(CDlgAuthorSummary::kOkId, OnOkButton)
END_MESSAGE_MAP()

namespace {

constexpr LONG kDriveNotReady = 1;          // IOXUDrive::GetState: no medium to read
constexpr ULONG kMediaNeedsWriter = 0x40000;  // measured by a format writer only
// Put into the second argument of GetWriteSpeedCount before the call; the value that comes back is
// not read.
constexpr LONG kSpeedCountPrefill = 1350;

// Each label shows the language text of its name; the module's string of the label's number
// holds the English text for a language without it.
struct Row {
    int label;
    LPCWSTR name;
    // A header row gets the larger font, the others the normal one.
    bool header;
};
// The fixed labels only; the value beside each one is set by the Fill methods. A label that the
// dialog lacks, or that is not a CGStatic, is passed over, so a row here does not oblige a skin to
// have it.
const Row kRows[] = {
    {IDC_CREATEDISC_SUM_STT_SYS_INFO, L"IDC_CREATEDISC_SUM_STT_SYS_INFO", true},
    {IDC_CREATEDISC_SUM_STT_WORK_DIR, L"IDC_CREATEDISC_SUM_STT_WORK_DIR", false},
    {IDC_CREATEDISC_SUM_STT_FREE_SPACE, L"IDC_CREATEDISC_SUM_STT_FREE_SPACE", false},
    {IDC_CREATEDISC_SUM_STT_USED_SPACE, L"IDC_CREATEDISC_SUM_STT_USED_SPACE", false},
    {IDC_CREATEDISC_SUM_STT_DRIVE, L"IDC_CREATEDISC_SUM_STT_DRIVE", false},
    {IDC_CREATEDISC_SUM_STT_SPEED, L"IDC_CREATEDISC_SUM_STT_SPEED", false},
    {IDC_CREATEDISC_SUM_STT_CAPACITY, L"IDC_CREATEDISC_SUM_STT_CAPACITY", false},
    {IDC_CREATEDISC_SUM_STT_PRODUCT_INFO, L"IDC_CREATEDISC_SUM_STT_PRODUCT_INFO", true},
    {IDC_CREATEDISC_SUM_STT_PROFILE, L"IDC_CREATEDISC_SUM_STT_PROFILE", false},
    {IDC_CREATEDISC_SUM_STT_BITRATE, L"IDC_CREATEDISC_SUM_STT_BITRATE", false},
    {IDC_CREATEDISC_SUM_STT_RESOLUTION, L"IDC_CREATEDISC_SUM_STT_RESOLUTION", false},
    {IDC_CREATEDISC_SUM_STT_SIZE, L"IDC_CREATEDISC_SUM_STT_SIZE", false},
    {IDC_CREATEDISC_SUM_STT_DURATION, L"IDC_CREATEDISC_SUM_STT_DURATION", false},
    {IDC_CREATEDISC_SUM_STT_NUM_CHAPTER, L"IDC_CREATEDISC_SUM_STT_NUM_CHAPTER", false},
    {IDC_CREATEDISC_SUM_STT_NUM_PAGE, L"IDC_CREATEDISC_SUM_STT_NUM_PAGE", false},
};

// The language text of name, else the module's string id (the name itself when neither has one).
CString TextOrString(LPCWSTR name, UINT id) {
    // A result equal to the name itself is taken as "no text in this language", and so is an empty
    // one; both lead to the string resource.
    CString text = LangText(name);
    if (text.Compare(name) != 0 && !text.IsEmpty()) return text;
    CString english;
    return english.LoadString(id) && !english.IsEmpty() ? english : text;
}

// The 64-bit argument must stay paired with %I64d, and the unit goes in through GetString because
// a variadic format needs a plain pointer.
CString MegabytesText(LONGLONG megabytes) {
    CString text;
    text.Format(L"%I64d %s", megabytes, LangText(L"IDS_UNIT_MB").GetString());
    return text;
}

// Null and the empty string mean different things to BuildSummaryProfileText: null is an unknown
// type, which drops the quality as well, while DivX's empty string drops only the kind text and
// keeps the quality.
LPCWSTR DiscKindName(LONG discType) {
    switch (discType) {
    case DISC_VCD: return L"IDS_VCD";
    case DISC_DVD: return L"IDS_DVD";
    case DISC_SVCD: return L"IDS_SVCD";
    case DISC_MINIDVD: return L"IDS_MINIDVD";
    case DISC_DVD_PLUS_VR: return L"IDS_DVDPVR";
    case DISC_DVD_MINUS_VR: return L"IDS_DVDMVR";
    case DISC_DIVX: return L"";
    case DISC_BDAV: return L"IDS_BDAV";
    case DISC_HDDVD: return L"IDS_HDDVD";
    case DISC_BDMV: return L"IDS_BDMV";
    case DISC_AVCHD: return L"IDS_AVCHD";
    case DISC_AVCREC: return L"IDS_AVCREC";
    default: return nullptr;
    }
}

// Quality 0 is the one code that depends on the disc: the four types tested here name it as
// standard definition for the TV system (1 is PAL, anything else NTSC), the rest as HQ. Null means
// an unknown code, which Append ignores.
LPCWSTR QualityName(LONG discType, DWORD quality, DWORD tvSystem) {
    switch (quality) {
    case 0:
        if (discType == DISC_BDAV || discType == DISC_HDDVD || discType == DISC_AVCHD || discType == DISC_AVCREC)
            return tvSystem == 1 ? L"IDS_SD_PAL" : L"IDS_SD_NTSC";
        return L"IDS_HQ";
    case 1: return L"IDS_SP";
    case 2: return L"IDS_LP";
    case 3: return L"IDS_EP";
    case 4: return L"IDS_AUTO";
    case 5: return L"IDS_HD_1440";
    case 6: return L"IDS_HD";
    default: return nullptr;
    }
}

// Code 2 is the only one that depends on the disc type: MP3 for DivX, MPEG for the rest. The type
// compared is the one in the project's settings, not the engine's type that the kind and quality
// texts use.
LPCWSTR AudioName(DWORD audio, DWORD projectDiscType) {
    switch (audio) {
    case 0: return L"IDS_LPCM";
    case 1: return L"IDS_AC3";
    case 2: return projectDiscType == static_cast<DWORD>(DISC_DIVX) ? L"IDS_MP3" : L"IDS_MPEG";
    case 3: return L"IDS_DDSC51";
    default: return nullptr;
    }
}

// Accepts the null and empty names that the lookups above return, so callers need no test before
// appending.
void Append(CString& text, LPCWSTR name) {
    if (name && *name) text += LangText(name);
}

}  // namespace

// Divides by 1024 and truncates at each step. Up to and including 1024 KB the text stays in KB, so
// 1,048,576 bytes read "1024 KB"; 5,000,000,000 bytes give 4,882,812 KB and then "4768 MB".
CString FormatSummarySize(ULONGLONG bytes) {
    const ULONGLONG kilobytes = bytes / 1024;
    CString text;
    if (kilobytes <= 1024) {
        text.Format(L"%lu %s", static_cast<unsigned long>(kilobytes), LangText(L"IDS_UNIT_KB").GetString());
        return text;
    }
    // Gigabytes come in only when the megabyte count no longer fits the 32-bit %lu argument, so
    // ordinary volumes of several hundred GB are still shown in MB.
    const ULONGLONG megabytes = kilobytes / 1024;
    if (megabytes <= ULONG_MAX)
        text.Format(L"%lu %s", static_cast<unsigned long>(megabytes), LangText(L"IDS_UNIT_MB").GetString());
    else
        text.Format(L"%lu %s", static_cast<unsigned long>(megabytes / 1024), LangText(L"IDS_UNIT_GB").GetString());
    return text;
}

// Joins kind, quality, audio, codec and TV system with commas. A DVD with quality 0, audio 1 and
// TV system 0 gives the texts of IDS_DVD, IDS_HQ, IDS_AC3 and IDS_NTSC. An unknown audio code is
// left out together with its comma.
CString BuildSummaryProfileText(LONG engineDiscType, const DiscSettings& settings) {
    CString text;
    const LPCWSTR kind = DiscKindName(engineDiscType);
    if (kind) {
        Append(text, kind);
        // DivX has no kind text: its quality comes first.
        if (engineDiscType != DISC_DIVX) text += L", ";
        Append(text, QualityName(engineDiscType, settings.videoQuality, settings.tvSystem));
    }
    if (const LPCWSTR audio = AudioName(settings.audioType, settings.discType)) {
        text += L", ";
        Append(text, audio);
    }
    // The codec is named just for the types from DISC_BDAV to DISC_AVCREC. This is a numeric range
    // test, so it relies on the order of the disc type values.
    if (engineDiscType >= DISC_BDAV && engineDiscType <= DISC_AVCREC) {
        text += L", ";
        Append(text, settings.codecVariant == 0 ? L"IDS_TYPE_MPEG2" : settings.codecVariant == 1 ? L"IDS_TYPE_MPEG4" : nullptr);
    }
    text += L", ";
    Append(text, settings.tvSystem == 0 ? L"IDS_NTSC" : settings.tvSystem == 1 ? L"IDS_PAL" : nullptr);
    return text;
}

// Turns free sectors into the megabytes shown. 512 sectors of 2048 bytes make one binary megabyte;
// media types 1, 2 and 4 keep that figure, the others are converted to decimal megabytes. For
// example 2,295,104 sectors give 4482 binary and, rounded, 4700 decimal. Zero or a negative count
// gives 0.
int SummaryCapacityMB(ULONG mediaType, LONGLONG freeSectors) {
    if (freeSectors <= 0) return 0;
    const LONGLONG binary = freeSectors / 512;
    if (mediaType == 1 || mediaType == 2 || mediaType == 4) return static_cast<int>(binary);
    return static_cast<int>(std::lround(static_cast<double>(binary) * 1.048576));
}

// Called while the base class arguments are being built, so it must work from its argument alone
// and not touch members. A null folder is treated as an empty one.
CString CDlgAuthorSummary::BuildLayoutPath(LPCWSTR lpszSkinFolder) {
    return AddBackslash(lpszSkinFolder ? lpszSkinFolder : L"") + L"skin_AuthorSummaryDlg.xml";
}

CDlgAuthorSummary::CDlgAuthorSummary(IOXUEngine* engine, CWnd* pParent, CSkinplan* pParentLayout,
                                     LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader, CFadeWnd* dimmer,
                                     Cinebay* project)
    : CGBaseDlg(pParent, IDD_AUTHOR_SUMMARY, pParentLayout, BuildLayoutPath(lpszSkinFolder),
                AddBackslash(lpszSkinFolder ? lpszSkinFolder : L""), lpszResourceHeader, NULL),
      m_pDimmer(dimmer),
      m_pProject(project),
      m_pEngine(engine) {}

// Lets go of the disc access before the burning engine it was obtained from. The dimmer pointer is
// just cleared; the window is not destroyed here.
CDlgAuthorSummary::~CDlgAuthorSummary() {
    m_pDiscAccess.reset();
    m_pBurningEngine.reset();
    m_pDimmer = nullptr;
}

void CDlgAuthorSummary::DoDataExchange(CDataExchange* pDX) { CGBaseDlg::DoDataExchange(pDX); }

void CDlgAuthorSummary::OnOkButton() { EndDialog(IDOK); }

BOOL CDlgAuthorSummary::OnInitDialog() {
    CGBaseDlg::OnInitDialog();
    // Posted rather than sent, so the dimmer handles it when messages are next pumped and the
    // filling below does not wait for it.
    if (m_pDimmer && m_pDimmer->GetSafeHwnd()) m_pDimmer->PostMessage(WM_FADE_SHOW, 0, 0);
    SetUpControls();
    FillWorkFolder();
    // Must come before FillSizeInfo, which needs the card root or the drive letter and disc access
    // found here.
    FillDriveInfo();
    // FALSE means the profile could not be read, and FillSizeInfo then puts "N/A" in the size,
    // duration and count fields.
    const BOOL profile = FillProfileInfo();
    FillSizeInfo(!profile);
    return TRUE;
}

void CDlgAuthorSummary::SetUpControls() {
    // Gives null for a control that is absent or of another class, which is why the pointers are
    // tested before they are used.
    auto value = [this](int id) { return DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(id)); };
    m_pWorkDir = value(IDC_CREATEDISC_SUM_WORK_DIR);
    m_pFreeSpace = value(IDC_CREATEDISC_SUM_FREE_SPACE);
    m_pUsedSpace = value(IDC_CREATEDISC_SUM_USED_SPACE);
    m_pDrive = value(IDC_CREATEDISC_SUM_DRIVE);
    m_pSpeed = value(IDC_CREATEDISC_SUM_SPEED);
    m_pCapacity = value(IDC_CREATEDISC_SUM_CAPACITY);
    m_pProfile = value(IDC_CREATEDISC_SUM_PROFILE);
    m_pBitrate = value(IDC_CREATEDISC_SUM_BITRATE);
    m_pResolution = value(IDC_CREATEDISC_SUM_RESOLUTION);
    m_pSize = value(IDC_CREATEDISC_SUM_SIZE);
    m_pDuration = value(IDC_CREATEDISC_SUM_DURATION);
    m_pChapters = value(IDC_CREATEDISC_SUM_NUM_CHAPTER);
    m_pPages = value(IDC_CREATEDISC_SUM_NUM_PAGE);
    m_pOk = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(kOkId));

    // The controls copy what they take from the fonts; they go when this returns.
    CFont normal, large;
    CreateBurnDialogFont(&normal);
    LOGFONTW description = {};
    if (normal.GetSafeHandle() && normal.GetLogFont(&description)) {
        description.lfHeight -= 2;  // a negative character height: 2 pixels taller
        large.CreateFontIndirect(&description);
    }
    for (CGStatic* v : {m_pWorkDir, m_pFreeSpace, m_pUsedSpace, m_pDrive, m_pSpeed, m_pCapacity, m_pProfile,
                        m_pBitrate, m_pResolution, m_pSize, m_pDuration, m_pChapters, m_pPages})
        StyleBurnStatic(v, &normal);
    for (const Row& row : kRows) {
        CGStatic* label = value(row.label);
        if (!label) continue;
        StyleBurnStatic(label, row.header ? &large : &normal);
        label->SetWindowText(TextOrString(row.name, static_cast<UINT>(row.label)));
    }
    StyleBurnButton(m_pOk, &large);
    if (m_pOk) m_pOk->SetWindowText(LangText(L"IDS_OK"));
    // The profile and the work folder can outgrow their controls, so they end in an ellipsis; the
    // full text goes into their tooltips when they are filled.
    if (m_pProfile) m_pProfile->EnableEndEllipsis(TRUE);
    if (m_pWorkDir) m_pWorkDir->EnableEndEllipsis(TRUE);
    SetWindowText(TextOrString(L"IDC_CREATEDISC_DLG_SUMMARY", IDS_SUMMARY_CAPTION));
}

// Does nothing for a null control, so the Fill methods can set values without testing each
// pointer.
void CDlgAuthorSummary::SetValue(CGStatic* value, LPCWSTR text) {
    if (value) value->SetWindowText(text);
}

void CDlgAuthorSummary::FillWorkFolder() {
    CString work;
    GetWorkDir(&work);
    SetValue(m_pWorkDir, work);
    if (m_pWorkDir) m_pWorkDir->SetTooltip(work);
    ULONGLONG available = 0, total = 0, free = 0;
    if (GetDriveFreeSpace(work, &available, &total, &free)) {
        // The sizes are unsigned: without the test, a free figure above the total would wrap round
        // to a huge used size.
        SetValue(m_pUsedSpace, FormatSummarySize(total >= free ? total - free : 0));
        // The free field takes the available figure while the used field is worked out from free,
        // so the two shown need not add up to the total.
        SetValue(m_pFreeSpace, FormatSummarySize(available));
    } else {
        SetValue(m_pUsedSpace, MegabytesText(0));
        SetValue(m_pFreeSpace, MegabytesText(0));
    }
}

// Picks the source of the drive line: the card root in memory card mode, else the remembered
// recorder, else the first one the engine offers. Drive and speed are cleared first, so they stay
// blank when none of these can be shown.
void CDlgAuthorSummary::FillDriveInfo() {
    SetValue(m_pDrive, L"");
    SetValue(m_pSpeed, L"");
    if (m_pProject && m_pProject->IsMemoryCardMode()) {
        // Kept in a member because FillSizeInfo measures this same volume later; an empty root
        // leaves the capacity blank.
        m_strCardRoot = FillCardReaderList(nullptr, nullptr);
        SetValue(m_pDrive, m_strCardRoot);
        return;
    }
    if (!InitBurningEngine()) return;
    if (FindRememberedRecorder()) return;
    rf::ComPtr<IOXUDrive> drive;
    if (GetFirstRecorder(m_pBurningEngine.get(), &drive) != S_OK || !drive) return;
    if (FAILED(m_pDiscAccess->AttachDrive(drive.get()))) return;
    ShowAttachedDrive(drive.get());
    m_pDiscAccess->DetachDrive();
}

// Leaves either both the burning engine and its disc access held, or, when getting one of them
// fails, neither; FillSizeInfo relies on this pair to decide whether a disc can be measured. Only
// a failing engine shows a message, a failing disc access is silent.
BOOL CDlgAuthorSummary::InitBurningEngine() {
    if (!m_pProject) return FALSE;
    m_pBurningEngine.reset();
    m_pDiscAccess.reset();
    if (FAILED(m_pProject->GetBurningEngine(m_pBurningEngine.put())) || !m_pBurningEngine) {
        m_pBurningEngine.reset();
        ShowBurnLangMessage(this, L"IDS_BURNING_ENG_INIT_ERR", MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (FAILED(GetDiscAccess(m_pBurningEngine.get(), &m_pDiscAccess)) || !m_pDiscAccess) {
        m_pDiscAccess.reset();
        m_pBurningEngine.reset();
        return FALSE;
    }
    return TRUE;
}

// Looks for the recorder whose inquiry data equals the remembered identity. Drives that cannot be
// fetched or identified are skipped. TRUE means the recorder was found, not that it was shown.
BOOL CDlgAuthorSummary::FindRememberedRecorder() {
    m_pBurningEngine->UpdateDrives(0);
    LONG count = 0;
    if (FAILED(m_pBurningEngine->GetDriveCount(&count))) return FALSE;
    // Caps the search at the engine's drive limit, whatever count it reports.
    if (count > kMaxEngineDrives) count = kMaxEngineDrives;
    const DriveIdentity remembered = GetRememberedRecorder();
    for (LONG index = 0; index < count; ++index) {
        rf::ComPtr<IOXUDrive> drive;
        if (FAILED(m_pBurningEngine->GetDrive(index, drive.put())) || !drive) continue;
        DriveIdentity identity;
        if (FAILED(ReadDriveInquiry(drive.get(), &identity)) || !(identity == remembered)) continue;
        if (SUCCEEDED(m_pDiscAccess->AttachDrive(drive.get()))) {
            ShowAttachedDrive(drive.get());
            m_pDiscAccess->DetachDrive();
        }
        // Returned even if attaching failed: FillDriveInfo then leaves the fields blank instead of
        // showing a different recorder.
        return TRUE;
    }
    return FALSE;
}

// Expects the drive to be attached to the disc access already, since ShowSpeed may ask it for the
// write speeds. The letter is kept for ReadDiscCapacity, which fetches the drive again by it.
void CDlgAuthorSummary::ShowAttachedDrive(IOXUDrive* drive) {
    CHAR letter = ' ';
    // A space stands for "no letter"; a failed call, a zero or a control character all end up as
    // one.
    if (FAILED(drive->GetDriveLetter(&letter)) || letter <= ' ') letter = ' ';
    m_cDriveLetter = letter;
    CString text;
    text.Format(L"%c:", static_cast<wchar_t>(static_cast<unsigned char>(letter)));
    SetValue(m_pDrive, text);
    ShowSpeed();
}

void CDlgAuthorSummary::ShowSpeed() {
    // A speed of -1 means none was chosen for the project, and a missing project is treated alike.
    // Other values are shown as they are, so 8 reads "8.0".
    float speed = m_pProject ? m_pProject->GetRecordingSpeed() : -1.0f;
    if (speed == -1.0f) {
        // The recorder's first speed; 0.0 when it reports none.
        speed = 0.0f;
        UINT count = 0;
        LONG second = kSpeedCountPrefill;
        float first = 0.0f;
        if (SUCCEEDED(m_pDiscAccess->GetWriteSpeedCount(&count, &second)) && count > 0 &&
            SUCCEEDED(m_pDiscAccess->GetWriteSpeed(0, &first)))
            speed = first;
    }
    CString text;
    text.Format(L"%.1f", static_cast<double>(speed));
    SetValue(m_pSpeed, text);
}

BOOL CDlgAuthorSummary::FillProfileInfo() {
    DiscSettings* settings = m_pProject ? m_pProject->GetDiscSettings() : nullptr;
    if (!m_pEngine || !settings || !m_pProfile) return FALSE;
    SetValue(m_pProfile, L"");
    const LONG disc = m_pEngine->GetDiscType();
    const LONG tv = m_pEngine->GetTvSystem();
    VideoFormat format;
    // The result of GetVideoFormat is not tested; thanks to the zeroed record, a call that fills
    // nothing shows zeros rather than stray memory.
    rf::ZeroRecord(&format);
    m_pEngine->GetVideoFormat(&format);

    CString text;
    // The two rates are held in different units: video is divided by 1000, audio is printed as it
    // is. A video rate of 8,000,000 with an audio rate of 224 gives "8000K / 224K".
    text.Format(L"%dK / %dK", static_cast<int>(format.dwVideoBitRate / 1000), static_cast<int>(format.dwAudioBitRate));
    SetValue(m_pBitrate, text);
    // VCD and SVCD show the fixed frame size for the TV system and ignore the engine's format; the
    // other types show its width and height.
    if (disc == DISC_VCD) text = tv != 0 ? L"352x288" : L"352x240";
    else if (disc == DISC_SVCD) text = tv != 0 ? L"480x576" : L"480x480";
    else text.Format(L"%dx%d", static_cast<int>(format.dwWidth), static_cast<int>(format.dwHeight));
    SetValue(m_pResolution, text);

    const CString profile = BuildSummaryProfileText(disc, *settings);
    SetValue(m_pProfile, profile);
    m_pProfile->SetTooltip(profile);
    return TRUE;
}

HRESULT CDlgAuthorSummary::AttachDriveWithRetry(IOXUDrive* drive) {
    return AttachDriveRetryingBusy(m_pDiscAccess.get(), drive);
}

// Needs the engine, burning engine and disc access, which FillSizeInfo has tested. FALSE means the
// drive was not found or could not be attached, and the capacity text is left alone. Once attached
// the result is TRUE, with 0 megabytes when there is no readable disc or measuring fails. Each
// successful Open is matched by EndAccess, and each way out after attaching detaches the drive.
BOOL CDlgAuthorSummary::ReadDiscCapacity(int* megabytes) {
    rf::ComPtr<IOXUDrive> drive;
    if (FAILED(m_pBurningEngine->GetDriveByLetter(m_cDriveLetter, drive.put())) || !drive) return FALSE;
    if (FAILED(AttachDriveWithRetry(drive.get()))) {
        m_pDiscAccess->DetachDrive();
        return FALSE;
    }
    *megabytes = 0;
    LONG state = 0;
    if (FAILED(m_pDiscAccess->Open())) {
        m_pDiscAccess->DetachDrive();
        return TRUE;
    }
    if (SUCCEEDED(drive->GetState(&state)) && state == kDriveNotReady) {
        m_pDiscAccess->EndAccess();
        m_pDiscAccess->DetachDrive();
        return TRUE;
    }
    ULONG media = 0, second = 0;
    LONGLONG sectors = 0;
    // open tells whether an access is still to be ended, relocked whether a lock set here is still
    // to be undone; the shared ending below depends on both.
    bool open = true, relocked = false;
    HRESULT hr = m_pDiscAccess->GetMediaType(&media, &second);
    if (SUCCEEDED(hr) && media == kMediaNeedsWriter) {
        // The writer takes the drive for itself: no access of ours and no lock while it measures.
        m_pDiscAccess->EndAccess();
        m_pDiscAccess->DetachDrive();
        open = false;
        const LONG disc = m_pEngine->GetDiscType();
        if (disc == DISC_BDMV || disc == DISC_BDAV) {
            drive->Lock(0, 0);
            hr = MeasureWithFormatWriter(m_pBurningEngine.get(), disc == DISC_BDMV ? OXUCOMP_BdmvWriter : OXUCOMP_BdavWriter,
                                         drive.get(), &sectors);
            // Tried whether or not the measuring succeeded, and its own result is kept apart from
            // hr so that it cannot hide a measuring error.
            relocked = SUCCEEDED(drive->Lock(1, 0));
        } else {
            hr = HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);
        }
        // Takes the drive back after the writer. The first failure in this chain stops the rest,
        // and the capacity then stays 0 even if the sectors were measured.
        if (SUCCEEDED(hr)) hr = AttachDriveWithRetry(drive.get());
        if (SUCCEEDED(hr)) hr = m_pDiscAccess->Open();
        open = SUCCEEDED(hr);
    } else if (SUCCEEDED(hr)) {
        hr = m_pDiscAccess->GetFreeSectors(&sectors);
    }
    // Media measured by the writer still carry the 0x40000 type, so they get the decimal figure:
    // 12,219,392 sectors are 23,866 binary and 25,025 decimal megabytes.
    if (SUCCEEDED(hr)) *megabytes = SummaryCapacityMB(media, sectors);
    if (open) m_pDiscAccess->EndAccess();
    m_pDiscAccess->DetachDrive();
    // The lock put back for the writer's sake is the summary's own: the recorder is left as found.
    if (relocked) drive->Lock(0, 0);
    return TRUE;
}

// Does nothing without settings or an engine. The capacity is independent of notAvailable, which
// replaces just the four project values, and does so last so that it overrides what was filled in.
void CDlgAuthorSummary::FillSizeInfo(BOOL notAvailable) {
    DiscSettings* settings = m_pProject ? m_pProject->GetDiscSettings() : nullptr;
    if (!settings || !m_pEngine) return;
    for (CGStatic* v : {m_pSize, m_pDuration, m_pChapters, m_pPages}) SetValue(v, L"");

    if (m_pProject->IsMemoryCardMode()) {
        const CString& root = m_strCardRoot;
        if (root.IsEmpty()) {
            SetValue(m_pCapacity, L"");
        } else {
            ULARGE_INTEGER available = {}, total = {}, free = {};
            // The output values cannot be relied on after a failure, so the total is set to 0 and
            // the field reads "0 KB".
            if (!::GetDiskFreeSpaceExW(root, &available, &total, &free)) total.QuadPart = 0;
            SetValue(m_pCapacity, FormatSummarySize(total.QuadPart));
        }
    } else if (m_pDiscAccess && m_pBurningEngine) {
        int megabytes = 0;
        if (ReadDiscCapacity(&megabytes)) SetValue(m_pCapacity, MegabytesText(megabytes));
    }

    // Decimal megabytes, truncated: 4,699,999,999 bytes show as 4699.
    SetValue(m_pSize, MegabytesText(m_pEngine->GetRequiredSize() / 1000000));
    SetValue(m_pDuration, FormatTimeCodeForTvSystem(m_pEngine->GetProjectDuration(), settings->tvSystem == 1));
    FillCounts();

    if (notAvailable)
        for (CGStatic* v : {m_pSize, m_pDuration, m_pChapters, m_pPages}) SetValue(v, L"N/A");
}

// Needs all three lists from the engine; if one is missing, both counts stay blank as FillSizeInfo
// left them.
void CDlgAuthorSummary::FillCounts() {
    rf::ComPtr<IOXUTitleList> titles;
    rf::ComPtr<IOXUChapterList> chapters;
    rf::ComPtr<IOXUMenuAuthoring> menus;
    if (FAILED(m_pEngine->QueryInterface(IID_IOXUTitleList, titles.put_void())) || !titles ||
        FAILED(m_pEngine->QueryInterface(IID_IOXUChapterList, chapters.put_void())) || !chapters ||
        FAILED(m_pEngine->QueryInterface(IID_IOXUMenuAuthoring, menus.put_void())) || !menus)
        return;
    // Negative results count as nothing, so one bad title cannot lower the totals.
    auto counted = [](LONG n) { return n > 0 ? static_cast<LONGLONG>(n) : 0LL; };
    const LONG titleCount = titles->GetTitleCount();
    LONGLONG pages = menus->GetPageCount(-1);
    if (titleCount > 0 && GetCurrentItemRecordFlag(menus.get()) == 1) pages += menus->GetPageCount(-2);
    // The minimum of one page applies before the titles' own pages are added. With no pages for -1
    // or -2, and two titles of one page each with 5 and 3 chapters, the result is 3 pages and 8
    // chapters.
    if (pages < 1) pages = 1;
    LONGLONG chapterCount = 0;
    for (LONG i = 0; i < titleCount; ++i) {
        chapterCount += counted(chapters->GetChapterCount(i));
        pages += counted(menus->GetPageCount(i));
    }
    CString text;
    text.Format(L"%I64d", chapterCount);
    SetValue(m_pChapters, text);
    text.Format(L"%I64d", pages);
    SetValue(m_pPages, text);
}
