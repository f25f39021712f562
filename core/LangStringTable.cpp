#include "core/LangStringTable.h"

#include "core/XmlHelpers.h"
#include "platform/base/Com.h"
#include "platform/base/Result.h"

#include <unordered_map>

CLangStringTable* g_pLangStringTable = nullptr;

CString LangText(LPCWSTR id) {
    return g_pLangStringTable ? CString(g_pLangStringTable->GetString(id)) : CString(id);
}

namespace {

// What identifies one version of a file on disk.
struct FileStamp {
    ULONGLONG size = 0;
    FILETIME lastWrite = {};
};

bool ReadStamp(const std::wstring& path, FileStamp* stamp) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    stamp->size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    stamp->lastWrite = data.ftLastWriteTime;
    return true;
}

bool SameStamp(const FileStamp& a, const FileStamp& b) {
    return a.size == b.size && a.lastWrite.dwLowDateTime == b.lastWrite.dwLowDateTime &&
           a.lastWrite.dwHighDateTime == b.lastWrite.dwHighDateTime;
}

// Names match without regard to case: both sides are upper-cased the same way.
std::wstring FoldCase(LPCWSTR text, size_t length) {
    std::wstring folded(text, length);
    if (!folded.empty()) ::CharUpperBuffW(&folded[0], static_cast<DWORD>(folded.size()));
    return folded;
}

std::wstring FoldCase(LPCWSTR text) {
    return FoldCase(text, wcslen(text));
}

std::wstring TakeBstr(rf::UniqueBstr& value) {
    return value ? std::wstring(value.get(), ::SysStringLen(value.get())) : std::wstring();
}

std::wstring NodeText(IXMLDOMNode* node) {
    rf::UniqueBstr text;
    if (FAILED(node->get_text(text.put()))) return std::wstring();
    return TakeBstr(text);
}

std::wstring FoldedNodeName(IXMLDOMNode* node) {
    rf::UniqueBstr name;
    if (FAILED(node->get_nodeName(name.put())) || !name) return std::wstring();
    return FoldCase(name.get(), ::SysStringLen(name.get()));
}

// Calls visit(element) for each element child of parent in document order until visit returns
// false.
template <class Visit>
void ForEachChildElement(IXMLDOMNode* parent, Visit visit) {
    rf::ComPtr<IXMLDOMNode> child;
    if (FAILED(parent->get_firstChild(child.put()))) return;
    while (child) {
        DOMNodeType type = NODE_INVALID;
        if (SUCCEEDED(child->get_nodeType(&type)) && type == NODE_ELEMENT && !visit(child.get())) return;
        rf::ComPtr<IXMLDOMNode> next;
        if (FAILED(child->get_nextSibling(next.put()))) return;
        child = std::move(next);
    }
}

// Loads path and hands its document element to read when it is named root. False only when no
// document could be made, which counts as a missing file and is tried again next time; a file
// that does not parse, or has another document element, reads as a file without entries.
template <class Read>
bool ParseXmlFile(const std::wstring& path, LPCWSTR root, Read read) {
    rf::ScopedCoInit com;
    rf::ComPtr<IXMLDOMDocument> doc;
    if (FAILED(CreateXmlDocument(doc.put()))) return false;
    rf::UniqueBstr bstrPath(::SysAllocString(path.c_str()));
    rf::UniqueBstr query(::SysAllocString(root));
    if (!bstrPath || !query) return false;
    // A document type is refused there, so no declared entity gets in.
    if (LoadXmlFile(doc.get(), bstrPath.get()) != S_OK) return true;
    rf::ComPtr<IXMLDOMNode> element;
    if (doc->selectSingleNode(query.get(), element.put()) == S_OK && element) read(element.get());
    return true;
}

struct ErrorEntry {
    bool hasName = false;
    bool hasDescription = false;
    std::wstring name;
    std::wstring description;
};

using TextTable = std::unordered_map<std::wstring, std::wstring>;
using ErrorTable = std::unordered_map<std::wstring, ErrorEntry>;

// Every child of "content" is one text; the first of a name in document order wins, even
// when it is empty (the lookup then goes on to the next file).
bool ParseTextFile(const std::wstring& path, TextTable* table) {
    return ParseXmlFile(path, L"content", [table](IXMLDOMNode* content) {
        ForEachChildElement(content, [table](IXMLDOMNode* child) {
            std::wstring name = FoldedNodeName(child);
            if (table->find(name) == table->end()) table->emplace(std::move(name), NodeText(child));
            return true;
        });
    });
}

// Every child of "root" is one error named by its key, holding "name" and "description".
bool ParseErrorFile(const std::wstring& path, ErrorTable* table) {
    return ParseXmlFile(path, L"root", [table](IXMLDOMNode* root) {
        ForEachChildElement(root, [table](IXMLDOMNode* error) {
            std::wstring key = FoldedNodeName(error);
            if (table->find(key) != table->end()) return true;
            ErrorEntry entry;
            ForEachChildElement(error, [&entry](IXMLDOMNode* part) {
                const std::wstring partName = FoldedNodeName(part);
                if (partName == L"NAME") {
                    entry.hasName = true;
                    entry.name = NodeText(part);
                } else if (partName == L"DESCRIPTION") {
                    entry.hasDescription = true;
                    entry.description = NodeText(part);
                    return false;
                }
                return true;
            });
            table->emplace(std::move(key), std::move(entry));
            return true;
        });
    });
}

// One language file and what was read from it, kept while its stamp is unchanged.
template <class Table>
struct CachedFile {
    std::wstring path;
    bool loaded = false;
    FileStamp stamp;
    Table table;

    // The table of the file as it is on disk now; null when the file is missing.
    template <class Parse>
    const Table* Current(Parse parse) {
        FileStamp now;
        if (path.empty() || !ReadStamp(path, &now)) {
            loaded = false;
            table.clear();
            return nullptr;
        }
        if (loaded && SameStamp(now, stamp)) return &table;
        // The stamp is taken before parsing: a write during the parse shows as a new stamp at
        // the next lookup and is read then.
        table.clear();
        stamp = now;
        loaded = parse(path, &table);
        if (!loaded) table.clear();
        return loaded ? &table : nullptr;
    }
};

// The copy step of CopyString and CopyErrorString: an empty text (from an empty name, or an error
// entry with an empty description) copies the name instead and fails.
HRESULT CopyFound(LPCWSTR text, LPCWSTR name, LPWSTR buffer, int max) {
    const bool empty = !*text;
    rf::CopyBounded(buffer, static_cast<size_t>(max), empty ? name : text);
    return empty ? E_FAIL : S_OK;
}

}  // namespace

struct CLangStringTable::Files {
    CachedFile<TextTable> texts[2];  // common.xml, then Reelforge.xml
    CachedFile<ErrorTable> errors;
};

CLangStringTable::CLangStringTable(LPCWSTR path, int option) : m_option(option), m_files(new Files) {
    rf::CopyBounded(m_path, MAX_PATH, path ? path : L"");
    // The folder is the path less everything from its last backslash. A table made without a
    // path has no folder and so no files (never the drive root).
    std::wstring folder = m_path;
    const size_t slash = folder.rfind(L'\\');
    if (slash != std::wstring::npos) folder.resize(slash);
    if (folder.empty()) return;
    m_files->texts[0].path = folder + L"\\common.xml";
    m_files->texts[1].path = folder + L"\\Reelforge.xml";
    m_files->errors.path = folder + L"\\QVAECBSError.xml";
}

CLangStringTable::~CLangStringTable() = default;

LPCWSTR CLangStringTable::GetString(LPCWSTR id) {
    m_textCache.clear();
    if (!id) return L"";
    const std::wstring folded = FoldCase(id);
    for (CachedFile<TextTable>& file : m_files->texts) {
        const TextTable* table = file.Current(ParseTextFile);
        if (!table) continue;
        const auto found = table->find(folded);
        if (found != table->end() && !found->second.empty()) {
            m_textCache = found->second;
            break;
        }
    }
    return m_textCache.empty() ? id : m_textCache.c_str();
}

HRESULT CLangStringTable::CopyString(LPCWSTR id, LPWSTR buffer, int max) {
    if (!buffer || max <= 0) return E_INVALIDARG;
    return CopyFound(GetString(id), id, buffer, max);
}

LPCWSTR CLangStringTable::GetErrorString(LPCWSTR key) {
    if (!key) return L"";
    const ErrorTable* table = m_files->errors.Current(ParseErrorFile);
    if (!table) return key;
    const auto found = table->find(FoldCase(key));
    if (found == table->end()) return key;
    // An entry's description wins even when empty: the error texts then fall back to the
    // facility's general text.
    const ErrorEntry& entry = found->second;
    if (entry.hasDescription) m_errorCache = entry.description;
    else if (entry.hasName) m_errorCache = entry.name;
    else return key;
    return m_errorCache.c_str();
}

HRESULT CLangStringTable::CopyErrorString(LPCWSTR key, LPWSTR buffer, int max) {
    if (!buffer || max <= 0) return E_INVALIDARG;
    return CopyFound(GetErrorString(key), key, buffer, max);
}
