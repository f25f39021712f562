// Stand-in for the host's language-transfer library (LangshiftX64.dll). It answers from the three
// description files it is given (docs/langshift.md):
//   MUIResource.xml   <MUIResource default="ENU"><Language code="ENU" langid="0x0409"
//                     resource="Resource\FWrtENU.dll"/>...</MUIResource>
//   MUIReference.xml  <MUIReference><Path name="Help" value="Help\%LANG%\Framewright.chm"/>...
//   MUIStartMenu.xml  <MUIStartMenu><Shortcut name="Framewright" target="Framewright.exe"/>...
// Relative resource and path values are taken below the folder of their description file;
// "%LANG%" in a path stands for the current language code.
#include "core/LangshiftLibrary.h"

#include "platform/base/Com.h"
#include "platform/base/Paths.h"
#include "platform/base/Result.h"
#include "platform/base/Xml.h"

#include <msxml2.h>
#include <shlwapi.h>

#include <new>
#include <string>
#include <vector>

namespace {

struct Language {
    std::wstring code;
    LANGID langId = 0;
    std::wstring resource;  // full path
};

struct Entry {
    std::wstring name;
    std::wstring value;
};

// Description files are a few hundred bytes.
constexpr ULONGLONG kMaxDescriptionBytes = 1u << 20;

std::wstring FolderOf(LPCWSTR file) {
    if (!file) return std::wstring();
    std::wstring s = file;
    const size_t slash = s.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : s.substr(0, slash + 1);
}

// A relative value below folder; an absolute one as it stands. A relative value that climbs out
// of the folder is refused (empty).
std::wstring Resolve(const std::wstring& folder, const std::wstring& value) {
    if (value.empty() || !::PathIsRelativeW(value.c_str())) return value;
    std::wstring full;
    return rf::JoinInside(folder, value, &full) ? full : std::wstring();
}

std::wstring Attribute(IXMLDOMNode* node, LPCWSTR name) {
    rf::ComPtr<IXMLDOMElement> element;
    if (FAILED(node->QueryInterface(IID_IXMLDOMElement, element.put_void()))) return std::wstring();
    rf::UniqueBstr bname(::SysAllocString(name));
    rf::UniqueVariant value;
    if (element->getAttribute(bname.get(), value.put()) != S_OK || value.value().vt != VT_BSTR) return std::wstring();
    return value.value().bstrVal ? value.value().bstrVal : L"";
}

// The document element of file when it is named root; its children named child, each given to
// visit.
template <class Visit>
bool ReadDescription(LPCWSTR file, LPCWSTR root, LPCWSTR child, Visit visit, std::wstring* rootDefault = nullptr) {
    rf::ComPtr<IXMLDOMDocument> doc;
    if (rf::xml::LoadDocument(file, kMaxDescriptionBytes, doc.put()) != S_OK) return false;
    rf::ComPtr<IXMLDOMElement> top;
    if (doc->get_documentElement(top.put()) != S_OK || !top) return false;
    rf::UniqueBstr topName;
    if (FAILED(top->get_nodeName(topName.put())) || !topName || wcscmp(topName.get(), root) != 0) return false;
    if (rootDefault) *rootDefault = Attribute(top.get(), L"default");

    rf::ComPtr<IXMLDOMNodeList> children;
    if (FAILED(top->get_childNodes(children.put()))) return false;
    long count = 0;
    children->get_length(&count);
    for (long i = 0; i < count; ++i) {
        rf::ComPtr<IXMLDOMNode> node;
        if (children->get_item(i, node.put()) != S_OK) continue;
        rf::UniqueBstr name;
        if (SUCCEEDED(node->get_nodeName(name.put())) && name && wcscmp(name.get(), child) == 0) visit(node.get());
    }
    return true;
}

HRESULT CopyOut(LPWSTR out, const std::wstring& text) {
    if (!out) return E_POINTER;
    return rf::CopyBounded(out, MAX_PATH, text.c_str()) ? STRSAFE_E_INSUFFICIENT_BUFFER : S_OK;
}

bool SameCode(const std::wstring& a, LPCWSTR b) { return _wcsicmp(a.c_str(), b) == 0; }

class CLangshift final : public ILangshift {
public:
    bool Load(LPCWSTR resourceFile, LPCWSTR referenceFile, LPCWSTR startMenuFile) {
        const std::wstring resourceFolder = FolderOf(resourceFile);
        std::wstring defaultCode;
        if (!ReadDescription(resourceFile, L"MUIResource", L"Language", [&](IXMLDOMNode* node) {
                Language language;
                language.code = Attribute(node, L"code");
                language.langId = static_cast<LANGID>(wcstoul(Attribute(node, L"langid").c_str(), nullptr, 0));
                language.resource = Resolve(resourceFolder, Attribute(node, L"resource"));
                if (!language.code.empty()) m_languages.push_back(language);
            }, &defaultCode))
            return false;
        if (m_languages.empty()) return false;
        m_defaultIndex = 0;
        for (size_t i = 0; i < m_languages.size(); ++i)
            if (SameCode(m_languages[i].code, defaultCode.c_str())) m_defaultIndex = i;

        m_referenceFolder = FolderOf(referenceFile);
        if (!ReadDescription(referenceFile, L"MUIReference", L"Path", [&](IXMLDOMNode* node) {
                Entry entry{Attribute(node, L"name"), Attribute(node, L"value")};
                if (!entry.name.empty()) m_paths.push_back(entry);
            }))
            return false;
        return ReadDescription(startMenuFile, L"MUIStartMenu", L"Shortcut", [&](IXMLDOMNode* node) {
            m_shortcuts.push_back({Attribute(node, L"name"), Attribute(node, L"target")});
        });
    }

    void Reserved0() override {}
    int GetShortcutCount() override { return static_cast<int>(m_shortcuts.size()); }
    void Reserved2() override {}
    HRESULT GetShortcut(int index, LPWSTR name, LPWSTR target) override {
        if (index < 0 || index >= GetShortcutCount()) return E_INVALIDARG;
        RF_RETURN_IF_FAILED(CopyOut(name, m_shortcuts[static_cast<size_t>(index)].name));
        return CopyOut(target, m_shortcuts[static_cast<size_t>(index)].value);
    }
    HRESULT SetCurrentLanguage(LPCWSTR code) override {
        if (!code) return E_POINTER;
        for (size_t i = 0; i < m_languages.size(); ++i) {
            if (SameCode(m_languages[i].code, code)) {
                m_current = i;
                return S_OK;
            }
        }
        return E_INVALIDARG;
    }
    HRESULT GetResourceDllPath(LPWSTR path) override { return CopyOut(path, m_languages[m_current].resource); }
    HRESULT GetCurrentLanguage(LPWSTR code) override { return CopyOut(code, m_languages[m_current].code); }
    int GetNamedPathCount() override { return static_cast<int>(m_paths.size()); }
    HRESULT GetNamedPath(int index, LPWSTR name, LPWSTR path) override {
        if (index < 0 || index >= GetNamedPathCount()) return E_INVALIDARG;
        const Entry& entry = m_paths[static_cast<size_t>(index)];
        // The code is put in before the value is resolved, so a code cannot lead it out either.
        std::wstring value = entry.value;
        for (size_t at = 0; (at = value.find(L"%LANG%", at)) != std::wstring::npos; at += m_languages[m_current].code.size())
            value.replace(at, 6, m_languages[m_current].code);
        RF_RETURN_IF_FAILED(CopyOut(name, entry.name));
        return CopyOut(path, Resolve(m_referenceFolder, value));
    }
    HRESULT ApplySystemDefaultLanguage() override {
        m_current = SystemDefaultIndex();
        return S_OK;
    }

    // The language whose id is the user's interface language, else the description's default.
    size_t SystemDefaultIndex() const {
        const LANGID ui = ::GetUserDefaultUILanguage();
        for (size_t i = 0; i < m_languages.size(); ++i)
            if (m_languages[i].langId != 0 && m_languages[i].langId == ui) return i;
        return m_defaultIndex;
    }
    void Start(BOOL followSystemDefault) { m_current = followSystemDefault ? SystemDefaultIndex() : m_defaultIndex; }

private:
    std::vector<Language> m_languages;
    std::wstring m_referenceFolder;
    std::vector<Entry> m_paths;   // values as written, resolved when asked for
    std::vector<Entry> m_shortcuts;
    size_t m_defaultIndex = 0;
    size_t m_current = 0;
};

}  // namespace

extern "C" __declspec(dllexport) ILangshift* WINAPI GetLangshift(LPCWSTR resourceFile, LPCWSTR referenceFile,
                                                                 LPCWSTR startMenuFile, BOOL followSystemDefault,
                                                                 int version) {
    if (version != kLangshiftVersion) return nullptr;
    rf::ScopedCoInit com;  // MSXML needs COM on this thread; balanced only when it succeeded
    CLangshift* object = new (std::nothrow) CLangshift();
    if (!object) return nullptr;
    if (!object->Load(resourceFile, referenceFile, startMenuFile)) {
        delete object;
        return nullptr;
    }
    object->Start(followSystemDefault);
    return object;
}

extern "C" __declspec(dllexport) void WINAPI ReleaseLangshift(ILangshift* object) {
    delete static_cast<CLangshift*>(object);
}
