// The module's settings from outside: the quality profiles the host installs in the registry, read
// into the profile table and turned into video formats; the settings record the engine's project
// store hands back, in the current and the old layout, from the store and from a file; and the
// option values' record file (ReadOptions over an archive).
#include "tests/fuzz/Fuzz.h"

#include <afx.h>

#include "core/InterOpFile.h"
#include "core/OptionValues.h"
#include "host/engine/SimEngine.h"
#include "host/engine/SimProject.h"
#include "project/Cinebay.h"
#include "project/CodeSets.h"
#include "project/DataManager.h"
#include "project/ProjectDiscSetting.h"
#include "project/QualityProfiles.h"

#include <cstring>
#include <memory>
#include <string>

namespace rf::fuzz {
namespace {

// The model keeps its values under the module key the InterOp "Caller" names: a key of this run,
// so nothing of the fuzzed values stays behind for the module's default key.
class PrivateModuleKey {
public:
    explicit PrivateModuleKey(const Session& session)
        : m_caller(L"ReelforgeFuzz" + std::to_wstring(::GetCurrentProcessId())),
          m_path(std::wstring(kProfileFallbackRoot) + m_caller) {
        Remove();
        const std::wstring file = session.scratch + L"module-interop.ini";
        WriteFileBytes(file, Utf16Bytes(L"[InterOp]\nCaller=" + m_caller + L"\n", true));
        m_reader = std::make_unique<CInterOpFile>(file.c_str());
        g_pInterOpFile = m_reader.get();
    }
    ~PrivateModuleKey() {
        g_pInterOpFile = nullptr;
        Remove();
    }
    PrivateModuleKey(const PrivateModuleKey&) = delete;
    PrivateModuleKey& operator=(const PrivateModuleKey&) = delete;

    // The key of a profile at its fallback place, below the module key.
    std::wstring FallbackProfile(const wchar_t* name) const { return m_path + L"\\" + name; }
    void RemoveFallbackProfiles() const {
        for (const ProfileKey& key : kProfileKeys)
            ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, FallbackProfile(key.name).c_str());
    }

private:
    void Remove() const {
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            ::RegDeleteTreeW(root, m_path.c_str());
            ::RegDeleteKeyW(root, m_path.c_str());
        }
    }

    std::wstring m_caller;
    std::wstring m_path;
    std::unique_ptr<CInterOpFile> m_reader;
};
std::unique_ptr<PrivateModuleKey> g_moduleKey;

// --- quality profiles -----------------------------------------------------------------------

std::wstring ProfileTree() {
    std::wstring tree = kProfileKeyRoot;
    tree.pop_back();   // no trailing backslash
    return tree;
}

void RemoveProfiles() {
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, ProfileTree().c_str());
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, ProfileTree().c_str());
    if (g_moduleKey) g_moduleKey->RemoveFallbackProfiles();
}

// The option values Cinebay reads follow the module key once re-pointed.
void SetUpProfiles(const Session& session) {
    g_moduleKey = std::make_unique<PrivateModuleKey>(session);
    CreateOptionValues();
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// data/profile.reg as seeds: one input per key, its values as records behind the key's index.
std::vector<Bytes> ProfileSeeds(const Session& session) {
    const Bytes file = ReadFileBytes(session.root + L"data\\profile.reg");
    std::string text(file.begin(), file.end());
    std::vector<Bytes> seeds;
    Bytes* current = nullptr;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        // Continued lines of a hex value end with a backslash.
        while (!line.empty() && line.back() == '\\' && at < text.size()) {
            line.pop_back();
            end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            std::string next = text.substr(at, end - at);
            at = end + 1;
            while (!next.empty() && (next.back() == '\r' || next.back() == ' ')) next.pop_back();
            line += next;
        }
        if (line.size() > 2 && line[0] == '[') {
            const size_t slash = line.rfind('\\');
            const std::string name = line.substr(slash + 1, line.size() - slash - 2);
            const int index = FindProfileKey(std::wstring(name.begin(), name.end()).c_str());
            current = nullptr;
            if (index >= 0) {
                seeds.push_back(Bytes{static_cast<uint8_t>(index)});
                current = &seeds.back();
            }
        } else if (current && line.find("=hex:") != std::string::npos) {
            Bytes value;
            const std::string hex = line.substr(line.find("=hex:") + 5);
            for (size_t i = 0; i + 1 < hex.size(); ++i) {
                const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
                if (hi >= 0 && lo >= 0) {
                    value.push_back(static_cast<uint8_t>(hi * 16 + lo));
                    ++i;
                }
            }
            PackRegRecord(current, REG_BINARY, value.data(), value.size());
        }
    }
    return seeds;
}

// First byte: the key (its index in kProfileKeys) and, with bit 7, the fallback place; then the
// key's values as records.
void RunProfiles(const Session&, const Bytes& input) {
    RemoveProfiles();
    if (input.empty()) return;
    const ProfileKey& key = kProfileKeys[(input[0] & 0x7F) % kProfileKeyCount];
    const std::wstring path = (input[0] & 0x80) ? g_moduleKey->FallbackProfile(key.name)
                                                : std::wstring(kProfileKeyRoot) + key.name;
    WriteRegRecords(HKEY_LOCAL_MACHINE, path, UnpackRegRecords(input, 1, 64));

    Cinebay bay(nullptr, nullptr, nullptr);
    DiscSettings* ds = bay.GetDiscSettings();
    if (!ds) return;
    for (int audio = AUDIO_LPCM; audio <= AUDIO_AC3_51; ++audio) {
        for (int variant = 0; variant < 2; ++variant) {
            ds->audioType = audio;
            ds->codecVariant = variant;
            ds->discDimension = variant ? DIM_12CM_DUAL : 0;
            for (int type = 0; type < ProfileTable::kDiscTypes; ++type) {
                for (int quality = 0; quality < ProfileTable::kQualities; ++quality) {
                    ds->discType = type;
                    VideoFormat format;
                    bay.GetProfileVideoFormat(&format, type, quality);
                }
            }
        }
    }
    bay.LoadStartupProfile();
}

void TearDownProfiles(const Session&) {
    RemoveProfiles();
    g_moduleKey.reset();
}

// --- the settings record --------------------------------------------------------------------

struct Project {
    rf::ComPtr<sim::CSimEngine> sim = sim::CSimEngine::Create();
    rf::ComPtr<IOXUEngine> engine = sim->Get<IOXUEngine>();
    std::unique_ptr<DataManager> manager;
};
std::unique_ptr<Project> g_project;

std::wstring ProjectFile(const Session& session) { return session.scratch + L"project.sim"; }

void SetUpRecords(const Session& session) {
    g_moduleKey = std::make_unique<PrivateModuleKey>(session);
    CreateOptionValues();
    g_project = std::make_unique<Project>();
    ::CreateDirectoryW((session.scratch + L"work").c_str(), nullptr);
    g_project->sim->Project().workFolder = session.scratch + L"work\\";
    g_project->manager = std::make_unique<DataManager>(g_project->engine.get());
}

void TearDownRecords(const Session&) {
    g_project.reset();
    g_moduleKey.reset();
}

Bytes RecordBytes(const void* record, size_t size, uint8_t mode) {
    Bytes out(size + 1);
    out[0] = mode;
    if (size) std::memcpy(out.data() + 1, record, size);
    return out;
}

// The records the module itself writes for a few disc settings, in both layouts and both roads.
std::vector<Bytes> RecordSeeds(const Session&) {
    std::vector<Bytes> seeds;
    DataManager& manager = *g_project->manager;
    Cinebay* bay = manager.GetCinebay();
    const int types[] = {DISC_DVD, DISC_BDMV, DISC_AVCHD, DISC_VCD};
    for (int type : types) {
        bay->GetDiscSettings()->discType = type;
        manager.WriteProjectSetting();
        const std::vector<BYTE>& stored = g_project->sim->Project().discSetting;
        for (uint8_t mode = 0; mode < 2; ++mode) seeds.push_back(RecordBytes(stored.data(), stored.size(), mode));
    }
    ProjectDiscSettingV1 old;
    old.dwWord[0] = DISC_DVD;
    old.dwWord[1] = 1;
    wcscpy(old.wszContentKind, L"VIDEO_PREVIEW");
    seeds.push_back(RecordBytes(&old, sizeof(old), 2));
    return seeds;
}

// First byte: the road. 0: the store holds the record and the module commits it; 1: a project
// file holds it and the module opens the file; 2: the file holds an old-layout record, which the
// module merges at the next commit. The rest is the record, of any length.
void RunRecords(const Session& session, const Bytes& input) {
    if (input.empty()) return;
    sim::CSimProject& project = g_project->sim->Project();
    DataManager& manager = *g_project->manager;
    const std::vector<BYTE> record(input.begin() + 1, input.end());
    project.discSetting.clear();
    project.oldDiscSetting.reset();
    switch (input[0] % 3) {
    case 0:
        project.discSetting = record;
        manager.CommitProjectSetting();
        break;
    case 1:
        project.discSetting = record;
        g_project->sim->SaveProject(ProjectFile(session));
        project.discSetting.clear();
        manager.OpenProjectFile(ProjectFile(session).c_str());
        break;
    default: {
        ProjectDiscSettingV1 old;
        std::memcpy(static_cast<void*>(&old), record.data(), std::min(record.size(), sizeof(old)));
        project.oldDiscSetting = old;
        g_project->sim->SaveProject(ProjectFile(session));
        project.oldDiscSetting.reset();
        manager.OpenProjectFile(ProjectFile(session).c_str());
        manager.CommitProjectSetting();
        break;
    }
    }
    manager.WriteProjectSetting();
    ProjectDiscSetting direct;
    bool hasRecord = false;
    project.discSetting = record;
    ReadStoredDiscSetting(g_project->sim->Get<IOXUProjectStore>().get(), &direct, &hasRecord);
    NormalizeContentKindText(direct.wszContentKind[MAX_PATH - 1] ? L"" : direct.wszContentKind);
}

// --- the option values' record file ------------------------------------------------------------

std::wstring OptionsFile(const Session& session) { return session.scratch + L"options.dat"; }

void SetUpOptions(const Session& session) {
    g_moduleKey = std::make_unique<PrivateModuleKey>(session);
    LoadOptions();
}

void TearDownOptions(const Session&) { g_moduleKey.reset(); }

// The record of the options as they stand, written through the module's own writer.
Bytes CurrentOptionsRecord(const Session& session) {
    const std::wstring path = OptionsFile(session);
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        if (!WriteOptions(ar)) throw Violation("WriteOptions failed on the options as they stand");
        ar.Close();
    }
    return ReadFileBytes(path);
}

std::vector<Bytes> OptionsSeeds(const Session& session) {
    const Bytes record = CurrentOptionsRecord(session);
    Bytes cut(record.begin(), record.begin() + record.size() / 2);
    Bytes longer = record;
    longer.insert(longer.end(), 64, 0x41);
    return {record, cut, longer, Bytes()};
}

// A record the reader refuses changes no option: the record written afterwards is the one before.
void RunOptions(const Session& session, const Bytes& input) {
    const Bytes before = CurrentOptionsRecord(session);
    WriteFileBytes(OptionsFile(session), input);
    BOOL read = FALSE;
    {
        CFile file(OptionsFile(session).c_str(), CFile::modeRead | CFile::shareDenyWrite);
        CArchive ar(&file, CArchive::load);
        read = ReadOptions(ar);
    }
    if (!read && CurrentOptionsRecord(session) != before) throw Violation("a refused record changed the options");
    if (read) ResetOptions(FALSE);   // the next input starts from the defaults again
}

const Registration kOptions({"options", "the option values' record file (ReadOptions through CArchive)", 8 * 1024, 300,
                             SetUpOptions, OptionsSeeds, RunOptions, TearDownOptions});
const Registration kProfiles({"profiles", "the quality profiles in the registry (ArrayReg, the profile table, formats)",
                              16 * 1024, 150, SetUpProfiles, ProfileSeeds, RunProfiles, TearDownProfiles});
const Registration kRecords({"discsetting", "the project's settings record from the engine's store and files",
                             16 * 1024, 300, SetUpRecords, RecordSeeds, RunRecords, TearDownRecords});

}  // namespace
}  // namespace rf::fuzz
