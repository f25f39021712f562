#include "community/QuillshareQuery.h"

#include <afxinet.h>

#include <wininet.h>

#include "community/ServiceHelpers.h"
#include "core/CallerInfo.h"
#include "core/FolderTree.h"
#include "core/Langshift.h"
#include "core/Paths.h"
#include "core/SettingsKey.h"
#include "core/SystemInfo.h"
#include "core/WorkerThread.h"
#include "platform/base/Com.h"
#include "platform/base/Result.h"
#include "platform/base/Xml.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr INTERNET_PORT kServicePort = 80;
constexpr DWORD_PTR kContext = 1;
// A reply of five templates or of the category list is a few kilobytes; a package a few
// megabytes. Anything far beyond is not the service talking.
constexpr size_t kMaxReplyBytes = 8u << 20;
constexpr ULONGLONG kMaxDownloadBytes = 1ull << 30;
// What one read asks for at most, whatever WinINet says it holds.
constexpr ULONGLONG kMaxChunk = 1u << 20;
// A folder or file name taken from a reply; with the cache's own levels it stays within MAX_PATH
// for the usual application-data folders (a longer path simply cannot be written).
constexpr size_t kMaxNameChars = 100;
// Addresses in replies are short; a longer text is not looked at.
constexpr size_t kMaxUrlChars = 4096;

constexpr UINT kDeliverMessage = WM_APP + 1;
const wchar_t kDeliveryClass[] = L"RfQuillshareDelivery";

struct RequestKindEntry {
    const wchar_t* code;
    const wchar_t* base;
};
const RequestKindEntry kRequestKinds[] = {
    {L"EE", L"servlet/queryPIP?PIPtype=EE"},
    {L"TT", L"servlet/queryPIP?PIPtype=TT"},
    {L"MT", L"servlet/queryPIP?PIPtype=MT"},
    {L"PFX", L"servlet/queryPIP?PIPtype=PFX"},
};

// Where one download goes and whose addresses it takes: a copy, so the worker reads nothing of
// the client that the owner's thread may change.
struct CacheTarget {
    CString cacheFolder;
    CString kindCode;
    CString aspectCode;
    CString serviceHost;
    std::atomic<UINT>* percent;
};

HMODULE ThisModule() {
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

CString Decimal(long long value) {
    CString text;
    text.Format(L"%I64d", value);
    return text;
}

// A query value as the service reads it back: UTF-8, everything but the unreserved characters
// percent-encoded, so no token or language text can add or end a key.
CString QueryValue(const CString& text) {
    static const char kHex[] = "0123456789ABCDEF";
    CString out;
    const int length = text.GetLength();
    if (length == 0) return out;
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return out;
    std::string utf8(static_cast<size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, length, &utf8[0], bytes, nullptr, nullptr);
    for (unsigned char ch : utf8) {
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' ||
            ch == '.' || ch == '_' || ch == '~') {
            out += static_cast<wchar_t>(ch);
        } else {
            out += L'%';
            out += static_cast<wchar_t>(kHex[ch >> 4]);
            out += static_cast<wchar_t>(kHex[ch & 15]);
        }
    }
    return out;
}

// The user-interface language, when the language-transfer library gives one.
CString CurrentLanguage() {
    WCHAR code[MAX_PATH] = {};
    if (FAILED(GetCurrentLanguage(code))) return CString();
    code[MAX_PATH - 1] = L'\0';
    return code;
}

// A decimal integer as the reply writes it, saturated to 32 bits; 0 for no number.
int ParseInt(const CString& text) {
    const long long value = _wcstoi64(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

float ParseScore(const CString& text) {
    const double value = wcstod(text, nullptr);
    if (std::isnan(value)) return static_cast<float>(value);
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(value);
}

// Element names of the replies are compared without regard to case.
bool SameName(const CString& name, LPCWSTR expected) {
    return name.CompareNoCase(expected) == 0;
}

// The value of the first content-length header, when the reply declares one.
bool DeclaredLength(const CHttpFile& file, ULONGLONG* length) {
    CString text;
    if (!file.QueryInfo(HTTP_QUERY_CONTENT_LENGTH, text)) return false;
    text.Trim();
    if (text.IsEmpty() || text.GetLength() > 19) return false;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] < L'0' || text[i] > L'9') return false;
    *length = _wcstoui64(text, nullptr, 10);
    return true;
}

// One HTTP exchange as every request of the client makes it: a session with the preconfigured
// proxy settings, a connection to host on port 80, the request sent without headers or body,
// the reply handed to sink chunk by chunk in the sizes the connection has ready. The status code
// is not looked at. A reply shorter than its declared length, or longer than cap, is a broken
// transfer. Failures throw CInternetException*.
void Exchange(const CString& host, LPCWSTR verb, const CString& object, ULONGLONG cap,
              const std::function<void(const char*, size_t)>& sink) {
    CInternetSession session(nullptr, kContext, PRE_CONFIG_INTERNET_ACCESS, nullptr, nullptr, 0);
    std::unique_ptr<CHttpConnection> connection(session.GetHttpConnection(host, kServicePort, nullptr, nullptr));
    std::unique_ptr<CHttpFile> file(
        connection->OpenRequest(verb, object, nullptr, kContext, nullptr, nullptr, INTERNET_FLAG_EXISTING_CONNECT));
    file->SendRequest();
    ULONGLONG total = 0;
    std::vector<char> buffer;
    for (ULONGLONG available = file->GetLength(); available != 0; available = file->GetLength()) {
        const size_t want = static_cast<size_t>(available < kMaxChunk ? available : kMaxChunk);
        buffer.assign(want + 1, '\0');
        const UINT read = file->Read(buffer.data(), static_cast<UINT>(want));
        if (read == 0) break;
        total += read;
        if (total > cap) AfxThrowInternetException(kContext, ERROR_INTERNET_CONNECTION_ABORTED);
        sink(buffer.data(), read);
    }
    ULONGLONG declared = 0;
    if (DeclaredLength(*file, &declared) && total != declared)
        AfxThrowInternetException(kContext, ERROR_INTERNET_CONNECTION_ABORTED);
    file->Close();
    connection->Close();
    session.Close();
}

std::string FetchText(const CString& host, LPCWSTR verb, const CString& object) {
    std::string text;
    Exchange(host, verb, object, kMaxReplyBytes, [&](const char* data, size_t size) { text.append(data, size); });
    return text;
}

// host and object path of url when it is an "http" address on port 80 at serviceHost, without
// user information; the object path loses its leading backslashes, then its leading slashes (the
// request adds one), and any fragment.
bool SplitUrl(const CString& serviceHost, LPCWSTR url, CString* host, CString* object) {
    if (!url || serviceHost.IsEmpty()) return false;
    const size_t length = wcsnlen(url, kMaxUrlChars + 1);
    if (length == 0 || length > kMaxUrlChars) return false;
    URL_COMPONENTSW parts;
    if (!CrackUrlInPlace(url, static_cast<DWORD>(length), &parts)) return false;
    const auto part = [](LPCWSTR text, DWORD length) {
        return text ? CString(text, static_cast<int>(length)) : CString();
    };
    const CString scheme = part(parts.lpszScheme, parts.dwSchemeLength);
    const CString name = part(parts.lpszHostName, parts.dwHostNameLength);
    if (parts.nScheme != INTERNET_SCHEME_HTTP || scheme.CompareNoCase(L"http") != 0 || parts.nPort != kServicePort ||
        parts.dwUserNameLength != 0 || parts.dwPasswordLength != 0 || name.CompareNoCase(serviceHost) != 0)
        return false;
    // The explicit form of the port must be the plain one too ("http://host:080/" is not).
    const CString whole(url, static_cast<int>(length));
    const int authorityStart = scheme.GetLength() + 3;
    int authorityEnd = authorityStart;
    while (authorityEnd < whole.GetLength() && !wcschr(L"/?#", whole[authorityEnd])) ++authorityEnd;
    const CString authority = whole.Mid(authorityStart, authorityEnd - authorityStart);
    if (authority.CompareNoCase(serviceHost) != 0 && authority.CompareNoCase(serviceHost + L":80") != 0) return false;
    CString path = part(parts.lpszUrlPath, parts.dwUrlPathLength);
    CString extra = part(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    const int fragment = extra.Find(L'#');
    if (fragment >= 0) extra = extra.Left(fragment);
    path += extra;
    path.TrimLeft(L'\\');
    path.TrimLeft(L'/');
    *host = name;
    *object = path;
    return true;
}

CString NameFromUrl(LPCWSTR url) {
    const CString text(url ? url : L"");
    const int slash = text.ReverseFind(L'/');
    return slash < 0 ? text : text.Mid(slash + 1);
}

// The body of DownloadServiceFile on a copy of the client's cache facts.
void DownloadInto(const CacheTarget& target, LPCWSTR url, LPCWSTR folder, CString& outPath, LONGLONG expectedSize,
                  LPCWSTR fileName) {
    outPath.Empty();
    CString host;
    CString object;
    if (!SplitUrl(target.serviceHost, url, &host, &object)) return;
    const CString name = fileName && *fileName ? CString(fileName) : NameFromUrl(url);
    if (target.cacheFolder.IsEmpty() || !IsSafePathComponent(folder, kMaxNameChars) ||
        !IsSafePathComponent(name, kMaxNameChars))
        return;
    CString directory = target.cacheFolder;
    if (!target.kindCode.IsEmpty()) directory += target.kindCode + L"\\";
    if (!target.aspectCode.IsEmpty()) directory += target.aspectCode + L"\\";
    directory += CString(folder) + L"\\";
    if (!EnsureFolderExists(directory) || !IsExistingFolder(directory)) return;
    const CString local = directory + name;
    if (IsExistingFile(local)) {
        outPath = local;
        target.percent->store(100);
        return;
    }

    target.percent->store(0);
    WCHAR temporary[MAX_PATH] = {};
    if (!::GetTempFileNameW(directory, L"rfq", 0, temporary)) return;
    bool keep = false;
    auto removeTemporary = rf::MakeScopeExit([&] {
        if (!keep) ::DeleteFileW(temporary);
    });
    rf::UniqueHandle file(
        ::CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return;
    ULONGLONG total = 0;
    bool written = true;
    Exchange(host, L"GET", object, kMaxDownloadBytes, [&](const char* data, size_t size) {
        DWORD done = 0;
        if (written && (!::WriteFile(file.get(), data, static_cast<DWORD>(size), &done, nullptr) || done != size))
            written = false;
        total += size;
        if (expectedSize > 0) {
            const ULONGLONG percent = total * 100 / static_cast<ULONGLONG>(expectedSize);
            target.percent->store(percent > 100 ? 100u : static_cast<UINT>(percent));
        }
    });
    file.reset();
    if (!written || !::MoveFileExW(temporary, local, MOVEFILE_REPLACE_EXISTING)) return;
    keep = true;
    outPath = local;
    target.percent->store(100);
}

// The element's text, "" when it has none.
CString NodeText(IXMLDOMNode* node) {
    rf::UniqueBstr text;
    BSTR raw = nullptr;
    if (FAILED(node->get_text(&raw))) return CString();
    text.reset(raw);
    return raw ? CString(raw, static_cast<int>(::SysStringLen(raw))) : CString();
}

bool IsElement(IXMLDOMNode* node) {
    DOMNodeType type = NODE_INVALID;
    return SUCCEEDED(node->get_nodeType(&type)) && type == NODE_ELEMENT;
}

CString NodeName(IXMLDOMNode* node) {
    BSTR raw = nullptr;
    if (FAILED(node->get_nodeName(&raw)) || !raw) return CString();
    rf::UniqueBstr name(raw);
    return CString(raw, static_cast<int>(::SysStringLen(raw)));
}

// Calls visit for every child element of parent, in order, while it answers true. Comments and
// the other node kinds are skipped.
void ForEachChildElement(IXMLDOMNode* parent, const std::function<bool(IXMLDOMNode*, const CString&)>& visit) {
    rf::ComPtr<IXMLDOMNode> child;
    if (FAILED(parent->get_firstChild(child.put()))) return;
    while (child) {
        if (IsElement(child.get()) && !visit(child.get(), NodeName(child.get()))) return;
        rf::ComPtr<IXMLDOMNode> next;
        if (FAILED(child->get_nextSibling(next.put()))) return;
        child = std::move(next);
    }
}

// The attribute of that exact name, as VariantToText gives it; false without one.
bool AttributeText(IXMLDOMNode* node, LPCWSTR name, CString* text) {
    rf::ComPtr<IXMLDOMElement> element;
    if (FAILED(node->QueryInterface(IID_IXMLDOMElement, element.put_void())) || !element) return false;
    rf::UniqueBstr attribute(::SysAllocString(name));
    if (!attribute) return false;
    rf::UniqueVariant value;
    if (element->getAttribute(attribute.get(), value.put()) != S_OK) return false;
    *text = VariantToText(value.value());
    return true;
}

// The value of the first attribute whose name equals name without regard to case.
bool AttributeTextNoCase(IXMLDOMNode* node, LPCWSTR name, CString* text) {
    rf::ComPtr<IXMLDOMNamedNodeMap> attributes;
    if (FAILED(node->get_attributes(attributes.put())) || !attributes) return false;
    long count = 0;
    if (FAILED(attributes->get_length(&count))) return false;
    for (long i = 0; i < count; ++i) {
        rf::ComPtr<IXMLDOMNode> attribute;
        if (FAILED(attributes->get_item(i, attribute.put())) || !attribute) continue;
        if (NodeName(attribute.get()).CompareNoCase(name) != 0) continue;
        rf::UniqueVariant value;
        if (FAILED(attribute->get_nodeValue(value.put()))) return false;
        *text = VariantToText(value.value());
        return true;
    }
    return false;
}

void ReadPreviewImages(IXMLDOMNode* images, QuillshareInfoClip* clip) {
    int count = 0;
    ForEachChildElement(images, [&](IXMLDOMNode*, const CString& name) {
        if (SameName(name, L"image")) ++count;
        return true;
    });
    // Positions past the last one are not kept, so neither are the images meant for them.
    clip->m_nPreviewCount = count < QuillshareInfoClip::kMaxPreviews ? count : QuillshareInfoClip::kMaxPreviews;
    long long position = 0;
    ForEachChildElement(images, [&](IXMLDOMNode* child, const CString& name) {
        CString id;
        if (AttributeTextNoCase(child, L"ID", &id)) {
            const long long value = ParseInt(id);
            position = value - 1 < 0 ? 0 : value - 1;
        }
        if (SameName(name, L"image")) {
            if (position < QuillshareInfoClip::kMaxPreviews) clip->m_strPreviewUrls[position] = NodeText(child);
            ++position;
        }
        return true;
    });
}

void ReadStatistics(IXMLDOMNode* statistics, QuillshareInfoClip* clip) {
    ForEachChildElement(statistics, [&](IXMLDOMNode* child, const CString& name) {
        if (SameName(name, L"downloadcount")) clip->m_nDownloadCount = ParseInt(NodeText(child));
        else if (SameName(name, L"ratingscore")) clip->m_fRatingScore = ParseScore(NodeText(child));
        return true;
    });
}

void ReadPip(IXMLDOMNode* pip, QuillshareInfoClip* clip) {
    CString id;
    AttributeText(pip, L"id", &id);
    const int kept = id.GetLength() < QuillshareInfoClip::kIdChars ? id.GetLength() : QuillshareInfoClip::kIdChars;
    rf::CopyBoundedN(clip->m_szId, QuillshareInfoClip::kIdBufferChars, id, static_cast<size_t>(kept));
    ForEachChildElement(pip, [&](IXMLDOMNode* child, const CString& name) {
        if (SameName(name, L"title")) {
            clip->m_strTitle = NodeText(child);
        } else if (SameName(name, L"pipURL")) {
            clip->m_strPipUrl = NodeText(child);
        } else if (SameName(name, L"piptype")) {
            clip->m_strPipType = NodeText(child);
        } else if (SameName(name, L"fileURL")) {
            clip->m_strFileUrl = NodeText(child);
            CString size;
            if (AttributeText(child, L"size", &size)) clip->m_llSize = ParseInt(size);
        } else if (SameName(name, L"thumbnail")) {
            clip->m_strThumbnailUrl = NodeText(child);
        } else if (SameName(name, L"templatekey")) {
            clip->m_strTemplateKey = NodeText(child);
        } else if (SameName(name, L"previewimages")) {
            ReadPreviewImages(child, clip);
        } else if (SameName(name, L"statistics")) {
            ReadStatistics(child, clip);
        }
        return true;
    });
}

// The thumbnail first: a clip without one is dropped, so its previews would be fetched for
// nothing.
void FetchImages(const CacheTarget& target, QuillshareInfoClip* clip, const std::function<bool()>& stop) {
    DownloadInto(target, clip->m_strThumbnailUrl, clip->m_szId, clip->m_strLocalThumbnail, clip->m_llSize,
                 L"Thumb.png");
    if (!IsExistingFile(clip->m_strLocalThumbnail)) return;
    for (int i = 0; i < clip->m_nPreviewCount && !stop(); ++i) {
        CString name;
        name.Format(L"Thumb_%03d.png", i + 1);
        DownloadInto(target, clip->m_strPreviewUrls[i], clip->m_szId, clip->m_strLocalPreviews[i], 0, name);
    }
}

bool SaveDocument(IXMLDOMDocument* doc, const CString& folder, LPCWSTR name) {
    if (folder.IsEmpty() || !EnsureFolderExists(folder)) return false;
    rf::UniqueVariant path;
    path.get()->vt = VT_BSTR;
    path.get()->bstrVal = ::SysAllocString(folder + name);
    return path.value().bstrVal && SUCCEEDED(doc->save(path.value()));
}

}  // namespace

// --- CQuillshareQuery ---------------------------------------------------------------------

CQuillshareQuery::CQuillshareQuery()
    : m_clips(10), m_hOwner(nullptr), m_nDownloadPercent(0), m_nCategoryId(0), m_categories(10) {}

CQuillshareQuery::CQuillshareQuery(CWnd* owner, int kind, int unused) : CQuillshareQuery() {
    m_hOwner = owner ? owner->GetSafeHwnd() : nullptr;
    SetRequestKind(kind, unused);
}

CQuillshareQuery::~CQuillshareQuery() {
    {
        CSingleLock lock(&m_lock, TRUE);
        m_closing = true;
    }
    if (m_pDeliveryGone) {
        // Deleted by the owner from inside its WM_QUERY_DONE: the delivery below us on the stack
        // must not touch this object again, and the worker waiting for it is let go.
        *m_pDeliveryGone = true;
        ::ReplyMessage(0);
    }
    if (m_pQueryThread) {
        CWinThread* const thread = m_pQueryThread.release();
        // Its last hand-over may still come: dispatched (and dropped) while we wait.
        WaitForThreadEnd(thread, nullptr, TRUE, TRUE);
    }
}

void CQuillshareQuery::SetRequestKind(int kind, int unused) {
    (void)unused;
    const bool known = kind >= 0 && kind < static_cast<int>(ARRAYSIZE(kRequestKinds));
    m_strKindCode = known ? kRequestKinds[kind].code : L"";
    m_strRequestBase = known ? CString(kRequestKinds[kind].base) + L"&aspectRatio=16:9&cateId=" : CString();
    m_strAspectCode = L"16_9";
    m_strDownloadedPath.Empty();
    // Without an application-data folder there is no cache: nothing is written anywhere else.
    WCHAR appData[MAX_PATH] = {};
    if (GetUserAppDataFolder(appData)) {
        m_strCacheFolder.Format(L"%s%s", appData, GetQuillshareDownloadFolder());
        EnsureFolderExists(m_strCacheFolder);
    } else {
        m_strCacheFolder.Empty();
    }
    m_nCategoryId = 0;
    m_categories.RemoveAll();
}

void CQuillshareQuery::StartQuery(int categoryId) {
    m_nCategoryId = categoryId;
    m_clips.RemoveAll();
    if (!m_deliveryWindow && !MakeDeliveryWindow()) return;

    Request request;
    request.base = m_strRequestBase;
    request.categoryId = categoryId;
    request.kindCode = m_strKindCode;
    request.aspectCode = m_strAspectCode;
    request.cacheFolder = m_strCacheFolder;
    // Read here: the language-transfer library belongs to this thread.
    request.language = CurrentLanguage();
    {
        CSingleLock lock(&m_lock, TRUE);
        m_pending = request;
        ++m_generation;
        if (m_running) return;   // the worker takes the new request when its current one ends
        m_running = true;
    }
    if (m_pQueryThread) {
        // The last worker has nothing left to do but to end.
        ::WaitForSingleObject(m_pQueryThread->m_hThread, INFINITE);
        m_pQueryThread.reset();
    }
    CWinThread* thread = BeginWorkerThread(TemplateQueryThread, this, CREATE_SUSPENDED, THREAD_PRIORITY_NORMAL);
    if (!thread) {
        CSingleLock lock(&m_lock, TRUE);
        m_running = false;
        return;
    }
    m_pQueryThread.reset(thread);
}

BOOL CQuillshareQuery::IsQueryRunning() {
    CSingleLock lock(&m_lock, TRUE);
    return m_running ? TRUE : FALSE;
}

bool CQuillshareQuery::IsSuperseded(unsigned generation) {
    CSingleLock lock(&m_lock, TRUE);
    return m_closing || generation != m_generation;
}

void CQuillshareQuery::RunWorker() {
    rf::ScopedCoInit com;
    for (;;) {
        Request request;
        unsigned generation = 0;
        {
            CSingleLock lock(&m_lock, TRUE);
            request = m_pending;
            generation = m_generation;
        }
        ClipList clips(10);
        const auto stop = [&] { return IsSuperseded(generation); };
        // No network, no request kind or no cache: no request, and the owner still hears the end.
        const CString server = CheckNetworkAlive() && !request.base.IsEmpty() && !request.cacheFolder.IsEmpty()
                                   ? GetHostServerName(kHostServerRequests)
                                   : CString();
        if (!server.IsEmpty()) {
            try {
                CString object = request.base + Decimal(request.categoryId) + L"&token=" + QueryValue(GetHostToken());
                if (!request.language.IsEmpty()) object += L"&locid=" + QueryValue(request.language);
                const std::string body = FetchText(server, L"GET", object);

                const int chars = body.empty() ? 0
                                               : ::MultiByteToWideChar(CP_UTF8, 0, body.data(),
                                                                       static_cast<int>(body.size()), nullptr, 0);
                std::wstring text(static_cast<size_t>(chars > 0 ? chars : 0), L'\0');
                if (chars > 0)
                    ::MultiByteToWideChar(CP_UTF8, 0, body.data(), static_cast<int>(body.size()), &text[0], chars);
                rf::ComPtr<IXMLDOMDocument> doc;
                if (SUCCEEDED(rf::xml::CreateDocument(doc.put()))) {
                    rf::xml::LoadText(doc.get(), text.data(), text.size());
                    SaveDocument(doc.get(), request.cacheFolder + request.kindCode + L"\\" + request.aspectCode + L"\\",
                                 L"queryPIP_cache.xml");
                    const CacheTarget target = {request.cacheFolder, request.kindCode, request.aspectCode, server,
                                                &m_nDownloadPercent};
                    ForEachChildElement(doc.get(), [&](IXMLDOMNode* list, const CString& name) {
                        if (!SameName(name, L"PIPS")) return true;
                        ForEachChildElement(list, [&](IXMLDOMNode* pip, const CString& pipName) {
                            if (stop()) return false;
                            if (!SameName(pipName, L"pip")) return true;
                            QuillshareInfoClip clip;
                            ReadPip(pip, &clip);
                            // An id that is not one plain name gets no folder: the clip is skipped.
                            if (!IsSafePathComponent(clip.m_szId, kMaxNameChars)) return true;
                            FetchImages(target, &clip, stop);
                            if (IsExistingFile(clip.m_strLocalThumbnail)) clips.AddTail(clip);
                            return clips.GetCount() < kMaxClips;
                        });
                        return !stop() && clips.GetCount() < kMaxClips;
                    });
                }
            } catch (CInternetException* e) {
                // The exchange ends here; what was read before stays.
                e->Delete();
            }
        }

        if (!IsSuperseded(generation) && m_deliveryWindow)
            ::SendMessageW(m_deliveryWindow.get(), kDeliverMessage, generation, reinterpret_cast<LPARAM>(&clips));
        CSingleLock lock(&m_lock, TRUE);
        if (m_closing || generation == m_generation) {
            m_running = false;
            return;
        }
        // A newer request came meanwhile: run it.
    }
}

void CQuillshareQuery::Deliver(unsigned generation, const ClipList& clips) {
    {
        CSingleLock lock(&m_lock, TRUE);
        if (m_closing || generation != m_generation) return;
    }
    m_clips.RemoveAll();
    for (POSITION position = clips.GetHeadPosition(); position;) m_clips.AddTail(clips.GetNext(position));
    if (!m_hOwner) return;
    bool gone = false;
    m_pDeliveryGone = &gone;
    ::SendMessageW(m_hOwner, WM_QUERY_DONE, 0, 0);
    if (gone) return;   // the owner deleted us
    m_pDeliveryGone = nullptr;
}

LRESULT CALLBACK CQuillshareQuery::DeliveryWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kDeliverMessage) {
        auto* client = reinterpret_cast<CQuillshareQuery*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (client && lParam)
            client->Deliver(static_cast<unsigned>(wParam), *reinterpret_cast<const ClipList*>(lParam));
        return 0;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

bool CQuillshareQuery::MakeDeliveryWindow() {
    const HMODULE module = ThisModule();
    WNDCLASSEXW wc = {sizeof(wc)};
    if (!::GetClassInfoExW(module, kDeliveryClass, &wc)) {
        wc = {sizeof(wc)};
        wc.lpfnWndProc = DeliveryWndProc;
        wc.hInstance = module;
        wc.lpszClassName = kDeliveryClass;
        if (!::RegisterClassExW(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    }
    m_deliveryWindow.reset(
        ::CreateWindowExW(0, kDeliveryClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, module, nullptr));
    if (!m_deliveryWindow) return false;
    ::SetWindowLongPtrW(m_deliveryWindow.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
}

void CQuillshareQuery::QueryCategories() {
    const CString server = GetHostServerName(kHostServerRequests);
    if (server.IsEmpty()) return;
    CString object = L"servlet/getCategory";
    const CString language = CurrentLanguage();
    if (!language.IsEmpty()) object += L"?Locid=" + QueryValue(language);
    std::string body;
    try {
        body = FetchText(server, L"POST", object);
    } catch (CInternetException* e) {
        e->Delete();
        return;
    }
    if (body.empty()) return;

    rf::ScopedCoInit com;
    rf::ComPtr<IXMLDOMDocument> doc;
    if (FAILED(rf::xml::CreateDocument(doc.put()))) return;
    rf::xml::LoadBytes(doc.get(), body.data(), body.size());
    if (!m_strCacheFolder.IsEmpty())
        SaveDocument(doc.get(), m_strCacheFolder + (m_strKindCode.IsEmpty() ? CString() : m_strKindCode + L"\\"),
                     L"getCategory.xml");
    ForEachChildElement(doc.get(), [&](IXMLDOMNode* list, const CString& name) {
        if (!SameName(name, L"categories")) return true;
        ForEachChildElement(list, [&](IXMLDOMNode* category, const CString& categoryName) {
            if (!SameName(categoryName, L"category")) return true;
            CString key;
            if (AttributeText(category, L"categoryid", &key) && !key.IsEmpty())
                m_categories.SetAt(key, NodeText(category));
            return true;
        });
        return false;   // the first list only
    });
}

BOOL CQuillshareQuery::LookupCategory(int categoryId, CString& name) const {
    CString key;
    key.Format(L"%d", categoryId);
    CString value;
    if (!m_categories.Lookup(key, value)) return FALSE;
    name = value;
    return TRUE;
}

// --- the free operations ------------------------------------------------------------------

UINT __cdecl TemplateQueryThread(LPVOID param) {
    auto* client = static_cast<CQuillshareQuery*>(param);
    if (!client) return 0;
    try {
        client->RunWorker();
    } catch (CException* e) {
        // Nothing may leave a thread; the owner's wait still ends with the thread.
        e->Delete();
        CSingleLock lock(&client->m_lock, TRUE);
        client->m_running = false;
    } catch (...) {
        CSingleLock lock(&client->m_lock, TRUE);
        client->m_running = false;
    }
    return 0;
}

void DownloadServiceFile(CQuillshareQuery* client, LPCWSTR url, LPCWSTR folder, CString& outPath,
                         LONGLONG expectedSize, LPCWSTR fileName) {
    outPath.Empty();
    if (!client) return;
    const CacheTarget target = {client->m_strCacheFolder, client->m_strKindCode, client->m_strAspectCode,
                                GetHostServerName(kHostServerRequests), &client->m_nDownloadPercent};
    DownloadInto(target, url, folder, outPath, expectedSize, fileName);
}

BOOL SplitServiceUrl(CQuillshareQuery* client, CString& host, CString& objectPath, LPCWSTR url) {
    (void)client;
    CString splitHost;
    CString splitObject;
    if (!SplitUrl(GetHostServerName(kHostServerRequests), url, &splitHost, &splitObject)) return FALSE;
    host = splitHost;
    objectPath = splitObject;
    return TRUE;
}

CString FileNameFromUrl(CQuillshareQuery* client, LPCWSTR url) {
    (void)client;
    return NameFromUrl(url);
}

CString VariantToText(const VARIANT& value) {
    CString text;
    switch (value.vt) {
    case VT_I4:
        text.Format(L"%d", static_cast<int>(value.lVal));
        break;
    case VT_R8:
        text.Format(L"%f", value.dblVal);
        break;
    case VT_BSTR:
        if (value.bstrVal) text = CString(value.bstrVal, static_cast<int>(::SysStringLen(value.bstrVal)));
        break;
    case VT_BYREF | VT_I4:
        if (value.plVal) text.Format(L"%d", static_cast<int>(*value.plVal));
        break;
    case VT_BYREF | VT_BSTR:
        if (value.pbstrVal && *value.pbstrVal)
            text = CString(*value.pbstrVal, static_cast<int>(::SysStringLen(*value.pbstrVal)));
        break;
    default:
        break;
    }
    return text;
}
