// The template service's replies, which come over the network: the queryPIP reply read by the
// query worker (templates, their images brought into the cache) and the getCategory reply read
// into the category map. Each input is the body the service stand-in (tests/support) answers,
// behind WinINet's preconfigured proxy, exactly as the client asks for it.
#include "tests/fuzz/Fuzz.h"

#include "community/QuillshareQuery.h"
#include "core/CallerInfo.h"
#include "core/FolderTree.h"
#include "core/Paths.h"
#include "host/community/HostServicesStandIn.h"
#include "tests/support/ServiceStandIn.h"

#include <memory>
#include <string>

namespace rf::fuzz {
namespace {

const wchar_t kHost[] = L"templates.test";
// A query that has not ended by then is a finding (the client's worker hangs or never tells).
constexpr ULONGLONG kQueryCapMs = 8000;

// Lives from SetUp to TearDown. The host's global pointers refer to its account and address
// members, so it must outlast every client.
struct Shared {
    std::unique_ptr<rf::test::ServiceStandIn> service;
    rf::host::StandInAccountService account;
    rf::host::StandInAddressService address;
    HWND owner = nullptr;
    CWnd ownerWnd;
    // Set by OwnerProc and cleared by RunQuery before each query. A window procedure runs in the
    // thread that created the window, so the flag needs no lock as long as that same thread pumps.
    bool done = false;
    // Stays empty when the application data folder cannot be found; the deletions in SetUp and
    // TearDown are then skipped.
    CString cache;
};
Shared* g_shared = nullptr;

// Turns the client's closing message into a flag that the loop in RunQuery can test. Everything
// else gets default handling, which creating and destroying the window depend on.
LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_QUERY_DONE && g_shared) {
        g_shared->done = true;
        return 0;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// Only names that SetUp registers get a 200 answer: "a" leads to /files/a.png, whose body is the
// text "png:a".
std::string Thumb(const std::string& name) { return "http://templates.test/files/" + name + ".png"; }

void SetUp(const Session&) {
    g_shared = new Shared;
    g_shared->service = std::make_unique<rf::test::ServiceStandIn>();
    if (!g_shared->service->Started()) throw Violation("no service stand-in: " + g_shared->service->Error());
    // Must be the same host name the answers are registered under, or the client's requests would
    // not match them.
    g_shared->address.SetServerName(kHostServerRequests, kHost);
    g_shared->account.SetToken(L"TK");
    g_pHostAccountService = &g_shared->account;
    g_pHostAddressService = &g_shared->address;
    // The images the seeds name; anything else is answered 404, whose body is kept as well.
    for (const char* name : {"a", "b", "c", "d", "e", "f", "p1", "p2", "p3"})
        g_shared->service->SetAnswer(kHost, L"/files/" + std::wstring(name, name + strlen(name)) + L".png",
                                     std::string("png:") + name, 200, "image/png");
    WNDCLASSW wc = {};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"RfFuzzQueryOwner";
    ::RegisterClassW(&wc);
    // A message-only window is never shown and gets no broadcasts, but messages posted or sent to
    // it still arrive.
    g_shared->owner = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                                        nullptr);
    // The client takes a CWnd, so the raw window is wrapped here; TearDown has to unwrap it again.
    g_shared->ownerWnd.Attach(g_shared->owner);
    WCHAR appData[MAX_PATH] = {};
    if (GetUserAppDataFolder(appData)) g_shared->cache = CString(appData) + L"Veltrane\\Quillshare Download\\";
    if (!g_shared->cache.IsEmpty()) DeleteDirectoryTree(g_shared->cache);
}

void TearDown(const Session&) {
    if (!g_shared) return;
    // Cleared first, because both pointers lead into the object deleted below.
    g_pHostAccountService = nullptr;
    g_pHostAddressService = nullptr;
    if (!g_shared->cache.IsEmpty()) DeleteDirectoryTree(g_shared->cache);
    // A CWnd destroys the window it still holds when it is itself destroyed. Detaching first
    // leaves DestroyWindow below as the one place where that happens.
    g_shared->ownerWnd.Detach();
    if (g_shared->owner) ::DestroyWindow(g_shared->owner);
    delete g_shared;
    g_shared = nullptr;
}

// --- queryPIP -------------------------------------------------------------------------------

std::string Pip(const std::string& id, const std::string& thumb, const std::string& rest = "") {
    // The id also serves as title, key and part of the page and package addresses, while the
    // thumbnail is named separately, so a troublesome id can still come with an image that is
    // served. Nothing is escaped: the arguments must already be valid inside XML.
    return "<pip id=\"" + id + "\"><title>" + id + "</title><pipURL>http://templates.test/page/" + id +
           "</pipURL><piptype>MT</piptype><fileURL size=\"2048\">http://templates.test/pkg/" + id +
           ".qsm</fileURL><thumbnail>" + Thumb(thumb) + "</thumbnail><templatekey>K" + id + "</templatekey>" + rest +
           "<statistics><downloadcount>7</downloadcount><ratingscore>3.5</ratingscore></statistics></pip>";
}

std::vector<Bytes> QuerySeeds(const Session&) {
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    std::vector<Bytes> seeds;
    // What the service sends: more templates than are taken, with previews.
    std::string full = head + "<PIPS>";
    // Six templates, one more than the five RunQuery accepts, so the client has to stop early.
    const char* const ids[] = {"a", "b", "c", "d", "e", "f"};
    for (const char* id : ids) full += Pip(id, id);
    // find returns the first closing tag, so only template "a" gets the three previews.
    full.insert(full.find("</pip>"), "<previewimages><image ID=\"1\">" + Thumb("p1") + "</image><image ID=\"2\">" +
                                         Thumb("p2") + "</image><image ID=\"3\">" + Thumb("p3") +
                                         "</image></previewimages>");
    seeds.push_back(ToBytes(full + "</PIPS>"));
    // The shapes of trouble: ids that are no plain names, addresses of other hosts and ports,
    // positions out of order and out of range, more than 24 images, numbers out of range.
    std::string hostile = head + "<!-- x --><pips>" + Pip("..\\..\\x", "a") + Pip("C:\\y", "b") + Pip("CON", "c") +
                          Pip("a/b", "d") +
                          "<PIP id=\"g\"><thumbnail>http://elsewhere.test/files/a.png</thumbnail></PIP>"
                          "<pip id=\"h\"><thumbnail>http://templates.test:8080/files/a.png</thumbnail></pip>"
                          "<pip id=\"i\"><fileURL size=\"99999999999999\">x</fileURL><thumbnail>" +
                          Thumb("e") + "</thumbnail><previewimages><image ID=\"3\">" + Thumb("p3") +
                          "</image><image ID=\"-5\">" + Thumb("p1") + "</image><image ID=\"2147483647\">" +
                          Thumb("p2") + "</image><image ID=\"25\">" + Thumb("p2") + "</image></previewimages>"
                          "<statistics><downloadcount>-99999999999</downloadcount><ratingscore>1e400</ratingscore>"
                          "</statistics></pip></pips>";
    seeds.push_back(ToBytes(hostile));
    std::string many = head + "<PIPS><pip id=\"m\"><thumbnail>" + Thumb("f") + "</thumbnail><previewimages>";
    // These images carry no ID, so their position can come only from their order, and 30 of them
    // exceed the 24 mentioned above.
    for (int i = 0; i < 30; ++i) many += "<image>" + Thumb(i % 2 ? "p1" : "p2") + "</image>";
    seeds.push_back(ToBytes(many + "</previewimages></pip></PIPS>"));
    // Replies with little to take: an empty list, text that is no XML, and a UTF-16 template that
    // has an id but no thumbnail.
    seeds.push_back(ToBytes("<PIPS/>"));
    seeds.push_back(ToBytes("not found"));
    seeds.push_back(Utf16Bytes(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><PIPS><pip id=\"u\"/></PIPS>", true));
    return seeds;
}

void RunQuery(const Session&, const Bytes& input) {
    Shared& shared = *g_shared;
    // The answer has to be in place before StartQuery, since the worker may send its request at
    // once.
    shared.service->SetAnswer(kHost, L"/servlet/queryPIP", std::string(input.begin(), input.end()));
    shared.done = false;
    {
        CQuillshareQuery client(&shared.ownerWnd, 2, 0);
        // Asked of the client: the host key's version, which names a folder level, is not ours.
        const CString cache = client.GetCacheFolder();
        // Emptied before each query, so that a thumbnail found afterwards was fetched for this
        // input and not left by an earlier one.
        if (!cache.IsEmpty()) DeleteDirectoryTree(cache);
        client.StartQuery(1);
        const ULONGLONG end = ::GetTickCount64() + kQueryCapMs;
        // Both conditions are needed: the message may arrive while the worker is still finishing,
        // and the clips are read only once it has stopped. The wait below lasts at most 5 ms,
        // because the worker's stopping need not bring a message that would wake it.
        while (!(shared.done && !client.IsQueryRunning())) {
            MSG msg;
            // Without this pump OwnerProc would not receive WM_QUERY_DONE, and every query would
            // run into the time limit.
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
            // Tested again after the pump, so a query whose end was delivered just now is not
            // reported as late by the next line.
            if (shared.done && !client.IsQueryRunning()) break;
            if (::GetTickCount64() >= end) throw Violation("the query did not end with WM_QUERY_DONE");
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        }
        // What the owner reads: every clip has its thumbnail inside the cache.
        if (client.GetClips().GetCount() > CQuillshareQuery::kMaxClips) throw Violation("more than five templates");
        for (POSITION at = client.GetClips().GetHeadPosition(); at;) {
            const QuillshareInfoClip& clip = client.GetClips().GetNext(at);
            // The empty cache path is ruled out explicitly: Left(0) gives an empty text, which
            // equals an empty folder name, so any path would count as inside. Case is ignored, as
            // Windows paths do.
            if (!IsExistingFile(clip.m_strLocalThumbnail) ||
                cache.IsEmpty() || clip.m_strLocalThumbnail.Left(cache.GetLength()).CompareNoCase(cache) != 0)
                throw Violation("a template without its thumbnail in the cache");
            if (clip.m_nPreviewCount < 0 || clip.m_nPreviewCount > QuillshareInfoClip::kMaxPreviews)
                throw Violation("a preview count out of range");
        }
    }
}

// --- getCategory ----------------------------------------------------------------------------

std::vector<Bytes> CategorySeeds(const Session&) {
    std::vector<Bytes> seeds;
    seeds.push_back(ToBytes("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<categories>"
                            "<category categoryid=\"0\">General</category><category categoryid=\"1\">Wedding</category>"
                            "<category categoryid=\"2\">Party</category><category categoryid=\"3\">Travel</category>"
                            "</categories>"));
    // Byte 0xEA is a letter in ISO-8859-1 but is not valid UTF-8 before "t", so the declared
    // encoding matters. The rest tries a missing id, an empty id, id 7 used twice and a second
    // list after the root element.
    seeds.push_back(ToBytes("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!-- c --><Categories>"
                            "<CATEGORY categoryid=\"7\">F\xEAte</CATEGORY><category>no id</category>"
                            "<category categoryid=\"\">empty</category><category categoryid=\"7\">again</category>"
                            "</Categories><categories><category categoryid=\"9\">second list</category></categories>"));
    seeds.push_back(Utf16Bytes(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><categories><category categoryid=\"-1\">"
                               L"\u00e9t\u00e9</category></categories>",
                               true));
    seeds.push_back(ToBytes("<!DOCTYPE categories [<!ENTITY e \"x\">]><categories><category categoryid=\"1\">&e;"
                            "</category></categories>"));
    // An empty body: the lookups in RunCategories still follow.
    seeds.push_back(ToBytes(""));
    return seeds;
}

void RunCategories(const Session&, const Bytes& input) {
    Shared& shared = *g_shared;
    shared.service->SetAnswer(kHost, L"/servlet/getCategory", std::string(input.begin(), input.end()));
    CQuillshareQuery client(&shared.ownerWnd, 2, 0);
    // The lookups come straight after this call, with no wait for a message or a worker.
    client.QueryCategories();
    // As the room asks: id 0 first, then every id below the count.
    CString name;
    client.LookupCategory(0, name);
    const int count = client.GetCategoryCount();
    if (count < 0) throw Violation("a negative category count");
    // The cap bounds the time one input can take when a reply leads to a huge count. The names are
    // not checked; each lookup just has to return.
    for (int id = 0; id < count && id < 100000; ++id) client.LookupCategory(id, name);
}

const Registration kQueryTarget({"templatequery",
                                 "the template service's queryPIP reply (TemplateQueryThread: templates, their images "
                                 "into the cache)",
                                 256 * 1024, 150, SetUp, QuerySeeds, RunQuery, TearDown});
const Registration kCategoryTarget({"templatecategory",
                                    "the template service's getCategory reply (CQuillshareQuery::QueryCategories)",
                                    256 * 1024, 200, SetUp, CategorySeeds, RunCategories, TearDown});

}  // namespace
}  // namespace rf::fuzz
