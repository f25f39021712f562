// A project object under test: a private module key (its own InterOp "Caller"), the option values
// pointed at it, a simulated engine whose work folder exists, the host's work folder in a scratch
// folder, and the model's reports (stages, module messages, message boxes) recorded.
#pragma once

#include "host/engine/SimEngine.h"
#include "core/OptionValues.h"
#include "core/SettingsKey.h"
#include "project/Cinebay.h"
#include "project/CodeSets.h"
#include "project/DataManager.h"
#include "tests/support/ModuleKey.h"
#include "tests/support/RecordingProjectEvents.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rf::test {

inline bool IsFolder(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

inline bool IsHidden(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN);
}

inline std::wstring TempFolder() {
    wchar_t temp[MAX_PATH] = L"";
    ::GetTempPathW(MAX_PATH, temp);
    return temp;
}

class ProjectTest : public ::testing::Test {
protected:
    ProjectTest() {
        CreateOptionValues();
        m_sim->Project().workFolder = m_engineWork.Path();
        StringReg hostWork(HKEY_CURRENT_USER, GetHostRegistryKey(), L"WorkDir", FALSE, FALSE);
        hostWork.Set(m_hostWork.Path().c_str());
        EXPECT_TRUE(hostWork.Save());
    }
    ~ProjectTest() override {
        m_manager.reset();
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, GetHostRegistryKey(), L"WorkDir");
        RemoveTree(TempFolder() + L"DW_SUBTITLE.TMP\\");
    }

    IOXUEngine* Engine() { return m_engine.get(); }
    // Builds the project objects, with the test's engine or none.
    Cinebay* Open(bool withEngine = true) {
        m_manager = std::make_unique<DataManager>(withEngine ? Engine() : nullptr, &m_events);
        return m_manager->GetCinebay();
    }
    void Close() { m_manager.reset(); }
    DiscSettings& Settings() { return *m_manager->GetCinebay()->GetDiscSettings(); }

    // Values under the module key, as the project object stores them (4-byte REG_BINARY).
    std::optional<int> Stored(LPCWSTR name, HKEY root = HKEY_CURRENT_USER) const {
        IntReg value(root, m_key.Path().c_str(), name, FALSE);
        if (!value.Load()) return std::nullopt;
        return value.Get();
    }
    void Store(LPCWSTR name, int stored, HKEY root = HKEY_CURRENT_USER) const {
        IntReg value(root, m_key.Path().c_str(), name, FALSE);
        value.Set(&stored);
        EXPECT_TRUE(value.Save());
    }

    std::wstring MusicFolder() const { return m_hostWork.Path() + L"FWTMUSIC.TMP\\"; }
    static std::wstring SubtitleFolder() { return TempFolder() + L"DW_SUBTITLE.TMP\\"; }

    RecordingProjectEvents m_events;   // before the manager, which reports to it until it goes
    ModuleKey m_key;
    ScratchFolder m_engineWork;
    ScratchFolder m_hostWork;
    ComPtr<sim::CSimEngine> m_sim = sim::CSimEngine::Create();
    ComPtr<IOXUEngine> m_engine = m_sim->Get<IOXUEngine>();
    std::unique_ptr<DataManager> m_manager;
};

}  // namespace rf::test
