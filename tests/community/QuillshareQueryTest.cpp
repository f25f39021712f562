// The template service's client against the service stand-in (tests/support/ServiceStandIn.h):
// WinINet's preconfigured proxy points at the test server, which plays "templates.test".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "community/QuillshareQuery.h"
#include "core/CallerInfo.h"
#include "core/FolderTree.h"
#include "core/Paths.h"
#include "core/SystemInfo.h"
#include "host/community/HostServicesStandIn.h"
#include "tests/support/LangshiftSession.h"
#include "tests/support/Scratch.h"
#include "tests/support/ServiceStandIn.h"
#include "tests/support/TestWindow.h"
#include "tests/community/TemplateServiceFixture.h"

#include <afxinet.h>

#include "platform/base/Unique.h"

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

using rf::test::ServiceStandIn;

const wchar_t kHost[] = L"templates.test";
const char kHostA[] = "templates.test";
// Upper bound for one wait, in milliseconds. It has to stay well above the longest delay a test
// gives the server, 3000 ms, or a slow reply would look like a hang.
constexpr DWORD kCapMs = 20000;

// Keeps the low byte of each UTF-16 unit, so the result is exact for ASCII text alone. That is
// enough for the ids and URLs compared or printed here.
std::string Narrow(const CString& text) {
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i) out += static_cast<char>(text[i]);
    return out;
}

// Reads in blocks of 4096 bytes until ReadFile fails or returns nothing. A file that cannot be
// opened gives an empty string, just like an empty file, so comparing with non-empty text also
// proves that the file exists. Sharing is for reading alone: a file that somebody still holds open
// for writing reads as empty.
std::string FileText(const CString& path) {
    rf::UniqueHandle file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    while (file && ::ReadFile(file.get(), buffer, sizeof(buffer), &read, nullptr) && read != 0)
        text.append(buffer, read);
    return text;
}

// The wait must pump. A message sent from another thread is delivered only while the receiving
// thread looks at its messages, so a plain sleep here would hold up both the notice and its
// sender.
bool WaitFor(const std::function<bool()>& done, DWORD capMs = kCapMs) { return rf::test::WaitPumping(done, capMs); }

// The owner of a client: a message-only window that counts WM_QUERY_DONE and how many came
// through its thread's queue (a sent message never does).
class Owner {
public:
    // Sets up the window, its MFC wrapper and the queue hook on the calling thread. The thread
    // that makes an Owner must therefore also be the one that waits for its notices.
    Owner() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = WndProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"RfQueryOwner";
        ::RegisterClassW(&wc);
        // The class stays registered for the life of the process, so a later Owner's registration
        // fails and this call finds the class from the first one. Passing this as the last
        // argument is how WndProc learns which Owner the window belongs to.
        m_hwnd = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, this);
        // The client wants a CWnd*. Attach wraps the existing handle without subclassing it, so
        // messages still arrive in WndProc below.
        m_wnd.Attach(m_hwnd);
        // The count is static because a hook procedure receives no object pointer. It restarts
        // here, which means that two Owners alive at once would share it.
        s_queued = 0;
        m_hook = ::SetWindowsHookExW(WH_GETMESSAGE, QueueHook, nullptr, ::GetCurrentThreadId());
    }
    // Detach comes before DestroyWindow so that m_wnd no longer holds the handle when its own
    // destructor runs. Tests declare the Owner before the client, so the client goes first and
    // cannot notify a destroyed window.
    ~Owner() {
        ::UnhookWindowsHookEx(m_hook);
        m_wnd.Detach();
        ::DestroyWindow(m_hwnd);
    }
    CWnd* Wnd() { return &m_wnd; }

    struct Done {
        WPARAM wParam;
        LPARAM lParam;
    };
    // Grows by one entry per notice. RunQuery waits for it to be non-empty, so a test that reuses
    // an Owner has to clear it first if the wait is to mean a new notice.
    std::vector<Done> done;
    // Runs on the owner's thread while the notice is still being handled. It can therefore see the
    // client exactly as it is at that moment, start another query or delete the client.
    std::function<void()> onDone;
    static int s_queued;

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // WM_NCCREATE carries the pointer given to CreateWindowExW. Until it has been stored, the
        // user data is zero, which is why the code below checks self before using it.
        if (message == WM_NCCREATE) {
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                                reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        }
        auto* self = reinterpret_cast<Owner*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && message == WM_QUERY_DONE) {
            // The entry is stored before the callback runs, so inside onDone the size already
            // includes the present notice. The test that starts a query from the callback counts
            // on this.
            self->done.push_back({wParam, lParam});
            if (self->onDone) self->onDone();
            return 0;
        }
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    static LRESULT CALLBACK QueueHook(int code, WPARAM wParam, LPARAM lParam) {
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        // The hook also runs when a message is merely peeked at and left in the queue. Counting
        // removals alone keeps one posted message from being counted twice.
        if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == WM_QUERY_DONE) ++s_queued;
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    HWND m_hwnd = nullptr;
    CWnd m_wnd;
    HHOOK m_hook = nullptr;
};
int Owner::s_queued = 0;

// One template of a queryPIP reply.
struct Pip {
    std::string id;
    std::string thumbnail;   // empty: the default address of the id
    std::string extra;       // more children
};

std::string ThumbUrl(const std::string& name) { return std::string("http://") + kHostA + "/files/" + name + ".png"; }

// Builds the service's reply, one line per template in the order given. An id of pip1 gives the
// title "T pip1" and, with no thumbnail of its own, the address of /files/pip1.png. The extra text
// lands after the thumbnail, still inside the template's element.
std::string Reply(const std::vector<Pip>& pips) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PIPS>\r\n";
    for (const Pip& pip : pips) {
        xml += "  <pip id=\"" + pip.id + "\"><title>T " + pip.id + "</title><thumbnail>" +
               (pip.thumbnail.empty() ? ThumbUrl(pip.id) : pip.thumbnail) + "</thumbnail>" + pip.extra + "</pip>\r\n";
    }
    return xml + "</PIPS>\r\n";
}

// The tests share one pattern: tell the server what to answer, run a client, then compare the
// clips, the files under m_cache and the requests the server saw.
class QuillshareQueryTest : public rf::test::TemplateServiceFixture<> {
protected:
    // Answers every thumbnail of pips with a few bytes of its own.
    void AnswerThumbnails(const std::vector<Pip>& pips) {
        for (const Pip& pip : pips)
            ASSERT_TRUE(Service().SetAnswer(kHost, L"/files/" + std::wstring(pip.id.begin(), pip.id.end()) + L".png",
                                            "png:" + pip.id, 200, "image/png"));
    }

    // Runs one query to its end: the owner's first WM_QUERY_DONE and the worker gone.
    void RunQuery(CQuillshareQuery& client, Owner& owner, int category) {
        client.StartQuery(category);
        ASSERT_TRUE(WaitFor([&] { return !owner.done.empty() && !client.IsQueryRunning(); }));
    }

    // Keeps the order of the client's list, so a comparison also checks that templates stay in the
    // order of the reply.
    static std::vector<std::string> Ids(const CQuillshareQuery& client) {
        std::vector<std::string> ids;
        for (POSITION at = client.GetClips().GetHeadPosition(); at;) {
            const QuillshareInfoClip& clip = client.GetClips().GetNext(at);
            ids.push_back(Narrow(clip.m_szId));
        }
        return ids;
    }

};

TEST_F(QuillshareQueryTest, TheQueryGoesToTheServiceHostOnPort80AsOneLine) {
    struct Case {
        int kind;
        const wchar_t* language;   // null: no language-transfer library
        const char* line;
    };
    // The kind picks the PIPtype value: 2 gives MT, 0 gives EE and 3 gives PFX. The locid
    // parameter appears at the end of the line when a language library is loaded and is left out
    // otherwise.
    const Case cases[] = {
        {2, nullptr, "GET /servlet/queryPIP?PIPtype=MT&aspectRatio=16:9&cateId=3&token=TK"},
        {2, L"ENU", "GET /servlet/queryPIP?PIPtype=MT&aspectRatio=16:9&cateId=3&token=TK&locid=ENU"},
        {0, nullptr, "GET /servlet/queryPIP?PIPtype=EE&aspectRatio=16:9&cateId=3&token=TK"},
        {3, nullptr, "GET /servlet/queryPIP?PIPtype=PFX&aspectRatio=16:9&cateId=3&token=TK"},
    };
    for (const Case& c : cases) {
        // Each round must see its own single request, so the log of the round before is dropped
        // first.
        ASSERT_TRUE(Service().Reset());
        // Held by pointer because some rounds have no language. It is declared before the client,
        // so the library stays loaded until the client has been destroyed.
        std::unique_ptr<rf::test::LangshiftSession> language;
        if (c.language) {
            language = std::make_unique<rf::test::LangshiftSession>(c.language);
            ASSERT_HRESULT_SUCCEEDED(language->loaded());
        }
        Owner owner;
        CQuillshareQuery client(owner.Wnd(), c.kind, 0);
        RunQuery(client, owner, 3);
        const auto requests = Service().Requests();
        ASSERT_EQ(1u, requests.size()) << c.line;
        EXPECT_EQ(c.line, requests[0].Line());
        EXPECT_EQ(kHostA, requests[0].host);
        EXPECT_EQ(80, requests[0].port);
        EXPECT_EQ(1u, owner.done.size());
        EXPECT_TRUE(client.GetClips().IsEmpty()) << "a 404 reply holds no templates";
    }
}

TEST_F(QuillshareQueryTest, EightTemplatesGiveTheFirstFiveAndOneSentNotice) {
    std::vector<Pip> pips;
    for (int i = 1; i <= 8; ++i) pips.push_back({"pip" + std::to_string(i), "", ""});
    // Gives the first template two previews, so the order of fetching shows whether a template's
    // previews come before the next template's thumbnail.
    pips[0].extra = "<previewimages><image>" + ThumbUrl("p1a") + "</image><image>" + ThumbUrl("p1b") +
                    "</image></previewimages>";
    AnswerThumbnails(pips);
    // The preview images are served through the same helper, with their file names given as ids.
    AnswerThumbnails({{"p1a", "", ""}, {"p1b", "", ""}});
    ASSERT_TRUE(Service().SetAnswer(kHost, L"/servlet/queryPIP", Reply(pips)));

    Owner owner;
    CQuillshareQuery client(owner.Wnd(), 2, 0);
    size_t clipsWhenTold = 0;
    // Takes the count inside the notice. A count taken after RunQuery could not tell a list that
    // was ready in time from one filled afterwards.
    owner.onDone = [&] { clipsWhenTold = static_cast<size_t>(client.GetClips().GetCount()); };
    RunQuery(client, owner, 0);

    ASSERT_EQ(1u, owner.done.size());
    EXPECT_EQ(0u, owner.done[0].wParam);
    EXPECT_EQ(0, owner.done[0].lParam);
    EXPECT_EQ(0, Owner::s_queued) << "sent, never posted";
    EXPECT_EQ(5u, clipsWhenTold) << "the list is ready when the owner hears of it";
    EXPECT_THAT(Ids(client), ::testing::ElementsAre("pip1", "pip2", "pip3", "pip4", "pip5"));

    const QuillshareInfoClip& first = client.GetClips().GetHead();
    // Cached files lie under the type, the aspect ratio and the template's id. The ratio 16:9
    // becomes 16_9, since a colon cannot stand in a Windows folder name.
    const CString folder = m_cache + L"MT\\16_9\\pip1\\";
    EXPECT_STREQ(folder + L"Thumb.png", first.m_strLocalThumbnail);
    EXPECT_EQ("png:pip1", FileText(first.m_strLocalThumbnail));
    EXPECT_EQ(2, first.m_nPreviewCount);
    // File numbers start at 1 while the array starts at 0, so Thumb_002.png belongs to
    // m_strLocalPreviews[1].
    EXPECT_EQ("png:p1b", FileText(folder + L"Thumb_002.png"));
    EXPECT_STREQ(folder + L"Thumb_002.png", first.m_strLocalPreviews[1]);
    EXPECT_TRUE(IsExistingFile(m_cache + L"MT\\16_9\\queryPIP_cache.xml"));

    // Collects the image requests in the order of their arrival. The prefix test leaves out the
    // query itself. The exact match below also proves that nothing was fetched for pip6, pip7 and
    // pip8, although the server has answers for them.
    std::vector<std::string> images;
    for (const auto& request : Service().Requests())
        if (request.Path().rfind("/files/", 0) == 0) images.push_back(request.Path());
    EXPECT_THAT(images, ::testing::ElementsAre("/files/pip1.png", "/files/p1a.png", "/files/p1b.png",
                                               "/files/pip2.png", "/files/pip3.png", "/files/pip4.png",
                                               "/files/pip5.png"));
}

TEST_F(QuillshareQueryTest, TheReplysItemsFillTheClip) {
    // Names of elements in any case, comments anywhere, previews placed by their "ID" (any case).
    const std::string reply =
        "<?xml version=\"1.0\"?><!-- first --><pips><PIP id=\"a1\"><!-- c --><Title>Party</Title>"
        "<pipURL>http://templates.test/page/a1</pipURL><piptype>MT</piptype><templatekey>K-1</templatekey>"
        "<fileURL size=\"123456\">http://templates.test/pkg/a1.qsm</fileURL><thumbnail>" + ThumbUrl("a1") +
        "</thumbnail><previewimages><image ID=\"3\">u3</image><image id=\"1\">u1</image><image>u2</image>"
        "<image Id=\"0\">u0</image></previewimages><statistics><downloadcount>42</downloadcount>"
        "<ratingscore>4.5</ratingscore></statistics></PIP>"
        "<pip id=\"b2\"><fileURL>http://templates.test/pkg/b2.qsm</fileURL><thumbnail>" + ThumbUrl("b2") +
        "</thumbnail><title>No size</title></pip></pips>";
    AnswerThumbnails({{"a1", "", ""}, {"b2", "", ""}});
    ASSERT_TRUE(Service().SetAnswer(kHost, L"/servlet/queryPIP", reply));
    Owner owner;
    CQuillshareQuery client(owner.Wnd(), 2, 0);
    RunQuery(client, owner, 1);
    ASSERT_EQ(2, client.GetClips().GetCount());
    // The expected previews follow from the order of the images. ID 3 puts u3 at index 2 and ID 1
    // puts u1 at index 0. The image without an ID goes to index 1, right after u1. ID 0 means
    // index 0 as well, so u0 replaces u1. Four images were read, hence a count of 4, though they
    // fill just three positions.
    const QuillshareInfoClip& a = client.GetClips().GetHead();
    EXPECT_STREQ(L"Party", a.m_strTitle);
    EXPECT_STREQ(L"http://templates.test/page/a1", a.m_strPipUrl);
    EXPECT_STREQ(L"MT", a.m_strPipType);
    EXPECT_STREQ(L"K-1", a.m_strTemplateKey);
    EXPECT_STREQ(L"http://templates.test/pkg/a1.qsm", a.m_strFileUrl);
    EXPECT_EQ(123456, a.m_llSize);
    EXPECT_EQ(42, a.m_nDownloadCount);
    EXPECT_FLOAT_EQ(4.5f, a.m_fRatingScore);
    EXPECT_EQ(4, a.m_nPreviewCount);
    EXPECT_STREQ(L"u0", a.m_strPreviewUrls[0]) << "ID 0 means the first position";
    EXPECT_STREQ(L"u2", a.m_strPreviewUrls[1]) << "an image without an ID follows the one before";
    EXPECT_STREQ(L"u3", a.m_strPreviewUrls[2]);
    EXPECT_TRUE(a.m_strLocalPreviews[0].IsEmpty()) << "not an address of the service: nothing fetched";
    // In this template the title stands after the thumbnail, so a reader that stopped at the
    // thumbnail would leave it empty. The missing size attribute must give 0 and not the 123456 of
    // the template before.
    const QuillshareInfoClip& b = client.GetClips().GetTail();
    EXPECT_EQ(0, b.m_llSize) << "no size attribute";
    EXPECT_STREQ(L"No size", b.m_strTitle) << "read to its end";
}

TEST_F(QuillshareQueryTest, ABlockedFolderDropsItsTemplateAndAnErrorPageIsStillAThumbnail) {
    std::vector<Pip> pips;
    for (int i = 1; i <= 8; ++i) pips.push_back({"pip" + std::to_string(i), "", ""});
    AnswerThumbnails(pips);
    // Replaces the answer set just above for pip3. The body "gone" lets the file check tell this
    // error reply from a regular thumbnail.
    ASSERT_TRUE(Service().SetAnswer(kHost, L"/files/pip3.png", "gone", 404, "text/plain"));
    ASSERT_TRUE(Service().SetAnswer(kHost, L"/servlet/queryPIP", Reply(pips)));
    // The ratio folder has to exist before a plain file can be put at the place of the pip2
    // folder. With that name taken by a file, the client cannot create the folder it needs.
    ASSERT_TRUE(EnsureFolderExists(m_cache + L"MT\\16_9\\"));
    ASSERT_TRUE(rf::test::WriteBytes(std::wstring((m_cache + L"MT\\16_9\\pip2").GetString()), "file", 4));

    Owner owner;
    CQuillshareQuery client(owner.Wnd(), 2, 0);
    RunQuery(client, owner, 0);
    // A dropped template does not use up one of the five places: pip6 moves up in place of pip2,
    // and the list ends there.
    EXPECT_THAT(Ids(client), ::testing::ElementsAre("pip1", "pip3", "pip4", "pip5", "pip6"));
    POSITION at = client.GetClips().GetHeadPosition();
    // Steps over pip1, so that the next GetNext returns pip3.
    client.GetClips().GetNext(at);
    EXPECT_EQ("gone", FileText(client.GetClips().GetNext(at).m_strLocalThumbnail)) << "the status is not looked at";
    EXPECT_TRUE(Service().RequestsFor("/files/pip2.png").empty()) << "nothing fetched for a file it cannot keep";
}

TEST_F(QuillshareQueryTest, CategoriesAreReadAndAnEmptyReplyChangesNothing) {
    ASSERT_TRUE(Service().SetAnswer(kHost, L"/servlet/getCategory",
                                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Categories><!-- all -->"
                                    "<category categoryid=\"0\">General</category><CATEGORY>No id</CATEGORY>"
                                    "<category categoryid=\"\">Empty id</category>"
                                    "<category categoryid=\"2\">Party</category></Categories>"));
    Owner owner;
    CQuillshareQuery client(owner.Wnd(), 2, 0);
    // Works without a worker or a notice: the categories can be read as soon as the call returns.
    client.QueryCategories();
    // Four elements are sent and two count. Those with a missing or empty id are skipped and not
    // taken for id 0, which is a real category here and must keep the name General.
    EXPECT_EQ(2, client.GetCategoryCount());
    CString name = L"untouched";
    EXPECT_TRUE(client.LookupCategory(0, name));
    EXPECT_STREQ(L"General", name);
    EXPECT_TRUE(client.LookupCategory(2, name));
    EXPECT_STREQ(L"Party", name);
    // Set again so that the failed lookup can be seen to leave the caller's text alone.
    name = L"untouched";
    EXPECT_FALSE(client.LookupCategory(1, name));
    EXPECT_STREQ(L"untouched", name);
    // The category reply is saved in the type's folder, one level above the ratio folder that
    // holds the query's reply.
    const CString saved = m_cache + L"MT\\getCategory.xml";
    EXPECT_TRUE(IsExistingFile(saved));
    const auto requests = Service().Requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("POST /servlet/getCategory", requests[0].Line());

    // With the first file gone, a file found after the second call could only come from the empty
    // reply.
    ASSERT_TRUE(::DeleteFileW(saved));
    ASSERT_TRUE(Service().SetAnswer(kHost, L"/servlet/getCategory", ""));
    client.QueryCategories();
    EXPECT_EQ(2, client.GetCategoryCount());
    EXPECT_FALSE(IsExistingFile(saved));
    // Two requests show that the second call did ask the service, so the kept categories are its
    // response to an empty reply and not a call that was skipped.
    EXPECT_EQ(2u, Service().Requests().size());
}

TEST_F(QuillshareQueryTest, NothingFromTheReplyLeavesTheCacheAndABrokenTransferKeepsNothing) {
    // The ids try a path that climbs out of the folder, an absolute path and a reserved device
    // name. Next come thumbnails on another host and on another port. The last two are a transfer
    // that breaks off and a good template after it.
    const std::vector<Pip> pips = {
        {"ok1", "", ""},
        {"..\\..\\x", ThumbUrl("x"), ""},
        {"C:\\y", ThumbUrl("y"), ""},
        {"CON", ThumbUrl("con"), ""},
        {"ok2", "", ""},
        {"ok3", "http://elsewhere.test/files/ok3.png", ""},
        {"ok4", "http://templates.test:8080/files/ok4.png", ""},
        {"cut", "", ""},
        {"ok5", "", ""},
    };
    // The server would gladly answer for x, y and con. If they are missing from the log, the
    // client has refused them and did not just meet a 404. ok5 has an answer too, so its absence
    // from the list comes from the broken transfer before it.
    AnswerThumbnails({{"ok1", "", ""}, {"x", "", ""}, {"y", "", ""}, {"con", "", ""}, {"ok2", "", ""},
                      {"ok5", "", ""}});
    // The reply has a body of 5000 bytes but is cut after 1000, so the client holds part of a file
    // when the transfer fails.
    ServiceStandIn::Answer cut;
    cut.body = std::string(5000, 'c');
    cut.type = "image/png";
    cut.cutAfter = 1000;
    ASSERT_TRUE(Service().SetAnswer(kHost, L"/files/cut.png", cut));
    ASSERT_TRUE(Service().SetAnswer(kHost, L"/servlet/queryPIP", Reply(pips)));

    Owner owner;
    CQuillshareQuery client(owner.Wnd(), 2, 0);
    RunQuery(client, owner, 0);
    EXPECT_THAT(Ids(client), ::testing::ElementsAre("ok1", "ok2")) << "the broken transfer ends the exchange";
    // From the folder MT\16_9, the id ..\..\x leads two levels up, to x directly in the cache
    // folder. The next check covers the place one level lower.
    EXPECT_FALSE(PathExists(m_cache + L"x"));
    EXPECT_FALSE(PathExists(m_cache + L"MT\\x"));
    EXPECT_FALSE(PathExists(L"C:\\y"));
    EXPECT_TRUE(IsFolderEmpty(m_cache + L"MT\\16_9\\cut")) << "no file, no temporary file";
    // Looks at the whole log: a request to another host would fail here even if its template had
    // been dropped from the list afterwards.
    for (const auto& request : Service().Requests()) {
        EXPECT_EQ(kHostA, request.host) << request.Line();
        EXPECT_NE("/files/x.png", request.Path());
        EXPECT_NE("/files/y.png", request.Path());
        EXPECT_NE("/files/con.png", request.Path());
    }

    // The same transfer through DownloadServiceFile: the exception reaches the caller.
    CQuillshareQuery packages(owner.Wnd(), 0, 0);
    // Filled beforehand so that the check after the exception proves the text was emptied.
    CString out = L"before";
    bool thrown = false;
    try {
        DownloadServiceFile(&packages, L"http://templates.test/files/cut.png", L"DownloadTemp", out, 5000, L"");
    } catch (CInternetException* e) {
        thrown = true;
        // MFC throws this exception by pointer, and a plain C++ catch does not free it, so the
        // handler has to call Delete.
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_TRUE(IsFolderEmpty(m_cache + L"EE\\16_9\\DownloadTemp"));
}

TEST_F(QuillshareQueryTest, DownloadServiceFileFetchesOnceAndOnlyFromTheService) {
    ASSERT_TRUE(Service().SetAnswer(kHost, L"/pkg/a.qsm", std::string(3000, 'q'), 200, "application/zip"));
    Owner owner;
    CQuillshareQuery client(owner.Wnd(), 0, 0);
    CString out;
    DownloadServiceFile(&client, L"http://templates.test/pkg/a.qsm", L"DownloadTemp", out, 0, L"");
    // The local name joins the folder argument and the last part of the URL's path, here a.qsm.
    const CString local = m_cache + L"EE\\16_9\\DownloadTemp\\a.qsm";
    EXPECT_STREQ(local, out);
    EXPECT_EQ(std::string(3000, 'q'), FileText(local));
    EXPECT_EQ(100u, client.GetDownloadPercent());
    // Emptied so that the path checked next must come from the second call.
    out.Empty();
    DownloadServiceFile(&client, L"http://templates.test/pkg/a.qsm", L"DownloadTemp", out, 0, L"");
    EXPECT_STREQ(local, out) << "taken from the cache";
    EXPECT_EQ(1u, Service().RequestsFor("/pkg/a.qsm").size());

    // Each entry breaks one condition: the scheme, the host, the port, a user name in the address,
    // a missing scheme, a last part that is no usable file name, or no text at all.
    const wchar_t* const refused[] = {
        L"https://templates.test/pkg/b.qsm", L"http://other.test/pkg/b.qsm", L"http://templates.test:81/pkg/b.qsm",
        L"http://user:pw@templates.test/pkg/b.qsm", L"ftp://templates.test/pkg/b.qsm", L"templates.test/pkg/b.qsm",
        L"http://templates.test/pkg/..", L"http://templates.test/pkg/b:c.qsm", L"",
    };
    for (const wchar_t* url : refused) {
        // A refusal is told by the empty text and not by an exception, so out starts with a value
        // that has to disappear.
        out = L"before";
        DownloadServiceFile(&client, url, L"DownloadTemp", out, 0, L"");
        EXPECT_TRUE(out.IsEmpty()) << Narrow(url);
    }
    out = L"before";
    // The address is good and its file is already in the cache, so the folder name alone must
    // cause the refusal.
    DownloadServiceFile(&client, L"http://templates.test/pkg/a.qsm", L"..", out, 0, L"");
    EXPECT_TRUE(out.IsEmpty()) << "the folder is one plain name";
    EXPECT_EQ(1u, Service().Requests().size()) << "nothing refused was fetched";
}

TEST_F(QuillshareQueryTest, WithoutAnythingToAskTheOwnerStillHearsTheEnd) {
    struct Case {
        const char* name;
        bool online;
        const wchar_t* server;
        int kind;
    };
    const Case cases[] = {
        {"offline", false, kHost, 2},
        {"empty server name", true, L"", 2},
        {"unknown kind", true, kHost, 7},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Service().Reset());
        // A template is on offer in each round. An empty list then means that the client did not
        // ask, not that the service had nothing.
        ASSERT_TRUE(Service().SetAnswer(kHost, L"/servlet/queryPIP", Reply({{"pip1", "", ""}})));
        AnswerThumbnails({{"pip1", "", ""}});
        m_address.SetServerName(kHostServerRequests, c.server);
        // Clears the log of account calls, so the GetToken count below belongs to this round.
        m_account.Clear();
        // Copies the real environment and replaces a single function, so the rest behaves as usual
        // while the network seems to be down.
        SystemEnv offline = RealSystemEnv();
        offline.networkAlive = [] { return FALSE; };
        if (!c.online) SetSystemEnv(&offline);
        // Puts the real environment back even when an assertion leaves the test early. It is
        // declared after offline and before the client, so the client and its worker end first,
        // then the environment is restored, and offline goes last.
        auto realEnv = rf::MakeScopeExit([] { SetSystemEnv(nullptr); });
        Owner owner;
        CQuillshareQuery client(owner.Wnd(), c.kind, 0);
        RunQuery(client, owner, 1);
        EXPECT_EQ(1u, owner.done.size()) << c.name;
        EXPECT_TRUE(client.GetClips().IsEmpty()) << c.name;
        EXPECT_TRUE(Service().Requests().empty()) << c.name;
        EXPECT_EQ(0u, m_account.Count(L"GetToken")) << c.name << ": no token without the service host";
    }
}

TEST_F(QuillshareQueryTest, ANewQueryReplacesTheRunningOneAndTheOwnerHearsOnce) {
    // The delayed answer is tied to the full address of category 1, while the one for the bare
    // path serves the other categories. The first query thus hangs for 3 seconds and its successor
    // gets a reply at once.
    ServiceStandIn::Answer slow;
    slow.body = Reply({{"old", "", ""}});
    slow.delayMs = 3000;
    ASSERT_TRUE(Service().SetAnswer(kHost, L"/servlet/queryPIP?PIPtype=MT&aspectRatio=16:9&cateId=1&token=TK", slow));
    ASSERT_TRUE(Service().SetAnswer(kHost, L"/servlet/queryPIP", Reply({{"new", "", ""}})));
    AnswerThumbnails({{"old", "", ""}, {"new", "", ""}});
    Owner owner;
    CQuillshareQuery client(owner.Wnd(), 2, 0);
    client.StartQuery(1);
    // Waits until the first request has reached the server. Without this, the second StartQuery
    // might replace a query that had not yet asked anything, and the test would miss the case it
    // is about.
    ASSERT_TRUE(WaitFor([&] { return !Service().RequestsFor("/servlet/queryPIP").empty(); }));
    client.StartQuery(2);
    ASSERT_TRUE(WaitFor([&] { return !owner.done.empty() && !client.IsQueryRunning(); }));
    EXPECT_EQ(1u, owner.done.size());
    EXPECT_THAT(Ids(client), ::testing::ElementsAre("new"));
    EXPECT_EQ(2, client.GetCategoryId());
    EXPECT_TRUE(Service().RequestsFor("/files/old.png").empty()) << "the replaced query fetches nothing more";

    // A query started from inside the notice runs too, and is heard of once more.
    owner.onDone = [&] {
        // The first notice came from the query for category 2 above, so size 2 is the end of the
        // one started below. The third notice finds size 3 and starts nothing, which keeps the
        // chain from going on without end.
        if (owner.done.size() == 2) client.StartQuery(3);
    };
    // The list of notices already holds one entry, so this call in effect waits just for the
    // worker. The wait after it makes sure that the third notice has come.
    RunQuery(client, owner, 2);
    ASSERT_TRUE(WaitFor([&] { return owner.done.size() == 3 && !client.IsQueryRunning(); }));
    EXPECT_EQ(3, client.GetCategoryId());
}

TEST_F(QuillshareQueryTest, DeletingTheClientWaitsForItsWorker) {
    ServiceStandIn::Answer slow;
    slow.body = Reply({{"pip1", "", ""}});
    // Long enough that the client leaves its block while the reply is still outstanding.
    slow.delayMs = 800;
    ASSERT_TRUE(Service().SetAnswer(kHost, L"/servlet/queryPIP", slow));
    AnswerThumbnails({{"pip1", "", ""}});
    Owner owner;
    {
        CQuillshareQuery client(owner.Wnd(), 2, 0);
        client.StartQuery(1);
    }
    // Checked after the block, when the destructor has returned. If the worker lived on, it could
    // still use the deleted client, send its notice or ask for the thumbnail.
    EXPECT_TRUE(owner.done.empty()) << "a client that goes tells its owner nothing more";
    EXPECT_TRUE(Service().RequestsFor("/files/pip1.png").empty());

    // Deleted by the owner from inside the notice.
    ASSERT_TRUE(Service().SetAnswer(kHost, L"/servlet/queryPIP", Reply({{"pip1", "", ""}})));
    auto client = std::make_unique<CQuillshareQuery>(owner.Wnd(), 2, 0);
    // The destructor runs here while the notice is still being handled, so it must be able to
    // finish before this handler has returned to the sender.
    owner.onDone = [&] { client.reset(); };
    client->StartQuery(1);
    ASSERT_TRUE(WaitFor([&] { return !client; }));
    EXPECT_EQ(1u, owner.done.size());
}

// --- by position: services that are bare tables ------------------------------------------

// A service object that is nothing but a table of `Slots` entries. Each entry logs its position
// and the object it was called on; position 0 of the address table and 14 of the account table
// write their text (no terminator when the text fills the buffer).
class RawServices {
public:
    // One logged call. The slot is the position in the table, which is what the client has to get
    // right, as these objects have no method names to go by.
    struct Call {
        int table;   // 0 account, 1 address
        int slot;
        bool objectFirst;
    };

    RawServices() {
        m_account.table = AccountTable().data();
        m_account.owner = this;
        m_account.which = 0;
        m_address.table = AddressTable().data();
        m_address.owner = this;
        m_address.which = 1;
    }
    // The cast works because Object starts with a pointer to a table of functions, the layout in
    // which the caller expects a service with virtual methods.
    HostAccountService* Account() { return reinterpret_cast<HostAccountService*>(&m_account); }
    HostAddressService* Address() { return reinterpret_cast<HostAddressService*>(&m_address); }
    // Returns a copy made under the lock, so a test can go through it while further calls are
    // logged.
    std::vector<Call> Calls() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    // Read by the table entries without the lock. Tests change these three fields between queries,
    // when no worker is running.
    std::wstring server = kHost;
    std::wstring token = L"TK";
    bool fillToken = false;   // the token fills all 4,096 characters, no terminator

private:
    // The table pointer has to stay the first member, as callers find the functions through it.
    // The two members after it lead an entry back to its log and tell which service was called.
    struct Object {
        void* const* table;
        RawServices* owner;
        int which;
    };

    // The position is a template argument, so each slot has a function of its own and can log
    // where it stands. The parameters are the same for all slots, whatever the service's method
    // takes; just the first one after the object is used, as the text buffer.
    template <int N>
    static int Entry(void* self, void* first, void* second, void* third) {
        (void)second;
        (void)third;
        auto* object = static_cast<Object*>(self);
        RawServices* owner = object->owner;
        {
            // Entries can run on the client's worker as well as on the test's thread, so the log
            // needs the lock. It is released before the text is written.
            std::lock_guard<std::mutex> lock(owner->m_mutex);
            owner->m_calls.push_back(
                {object->which, N, self == &owner->m_account || self == &owner->m_address});
        }
        auto* out = static_cast<wchar_t*>(first);
        if (object->which == 1 && N == 0) wcscpy(out, owner->server.c_str());
        if (object->which == 0 && N == 14) {
            // Writes kHostTextChars letters and no terminator, so a client that treats the buffer
            // as a finished string would read past its end.
            if (owner->fillToken) wmemset(out, L'A', kHostTextChars);
            else wcscpy(out, owner->token.c_str());
        }
        return 0;
    }
    template <size_t... I>
    static std::array<void*, sizeof...(I)> Table(std::index_sequence<I...>) {
        // Expands the sequence 0, 1, 2 and so on into the addresses of Entry<0>, Entry<1>,
        // Entry<2>, which makes element i the function that logs position i.
        return {reinterpret_cast<void*>(&Entry<static_cast<int>(I)>)...};
    }
    static const std::array<void*, kHostAccountSlots>& AccountTable() {
        // Built on first use and kept until the program ends, so the table pointer stored in an
        // Object stays valid after the constructor has returned.
        static const auto table = Table(std::make_index_sequence<kHostAccountSlots>());
        return table;
    }
    static const std::array<void*, kHostAddressSlots>& AddressTable() {
        static const auto table = Table(std::make_index_sequence<kHostAddressSlots>());
        return table;
    }

    Object m_account;
    Object m_address;
    std::mutex m_mutex;
    std::vector<Call> m_calls;
};

TEST_F(QuillshareQueryTest, BareTablesAreCalledOnlyAtTheirPositionsWithTheObjectFirst) {
    ASSERT_TRUE(Service().SetAnswer(kHost, L"/servlet/queryPIP", Reply({{"pip1", "", ""}})));
    AnswerThumbnails({{"pip1", "", ""}});
    // Declared before the client, so the tables and the log outlive a worker that may still call
    // them.
    RawServices raw;
    g_pHostAccountService = raw.Account();
    g_pHostAddressService = raw.Address();
    Owner owner;
    CQuillshareQuery client(owner.Wnd(), 2, 0);
    RunQuery(client, owner, 4);
    client.QueryCategories();
    EXPECT_THAT(Ids(client), ::testing::ElementsAre("pip1"));
    std::vector<std::pair<int, int>> positions;
    // The pairs keep the order of the calls. The exact match below therefore fails on an extra
    // call and on a token asked for before the server name, as well as on a wrong position.
    for (const auto& call : raw.Calls()) {
        EXPECT_TRUE(call.objectFirst);
        positions.emplace_back(call.table, call.slot);
    }
    // The server name and the token for the query, the server name for the categories: no
    // reference counting, nothing else.
    EXPECT_THAT(positions, ::testing::ElementsAre(std::make_pair(1, 0), std::make_pair(0, 14), std::make_pair(1, 0)));

    // A token that fills the whole buffer is cut at its last character; the request takes it
    // whole, however long the object path grows.
    ASSERT_TRUE(Service().Reset());
    raw.fillToken = true;
    // Without this, the old notice would satisfy RunQuery's first condition, and the same holds
    // for the round without a server name.
    owner.done.clear();
    RunQuery(client, owner, 4);
    const auto requests = Service().RequestsFor("/servlet/queryPIP");
    ASSERT_EQ(1u, requests.size());
    // The buffer holds 4,096 characters and its last one gives way to the terminator, which leaves
    // 4,095 letters for the request.
    const std::string longToken(kHostTextChars - 1, 'A');
    EXPECT_EQ("GET /servlet/queryPIP?PIPtype=MT&aspectRatio=16:9&cateId=4&token=" + longToken, requests[0].Line());

    // No server name: no request, and the owner still hears the end.
    ASSERT_TRUE(Service().Reset());
    // The address service still answers, but with an empty string, so the client has to stop on
    // the text itself and not on a missing service.
    raw.server.clear();
    owner.done.clear();
    RunQuery(client, owner, 4);
    EXPECT_EQ(1u, owner.done.size());
    EXPECT_TRUE(client.GetClips().IsEmpty());
    EXPECT_TRUE(Service().Requests().empty());
}

// --- the helpers --------------------------------------------------------------------------

TEST_F(QuillshareQueryTest, SplitServiceUrlTakesOnlyTheServicesOwnAddresses) {
    struct Case {
        const wchar_t* url;
        const wchar_t* object;   // null: refused
    };
    // Letter case in the host does not matter and an explicit :80 is accepted, yet :080 is refused
    // although it is the same number. Leading slashes and the part after # are dropped, while the
    // query stays. An address without a path is valid and gives an empty object, which differs
    // from a refusal.
    const Case cases[] = {
        {L"http://templates.test/servlet/x.png", L"servlet/x.png"},
        {L"http://TEMPLATES.test:80/a/b?c=1&d=2", L"a/b?c=1&d=2"},
        {L"http://templates.test///a/b#frag", L"a/b"},
        {L"http://templates.test", L""},
        {L"https://templates.test/a", nullptr},
        {L"http://templates.test:8080/a", nullptr},
        {L"http://templates.test:080/a", nullptr},
        {L"http://u:p@templates.test/a", nullptr},
        {L"http://templates.test.evil/a", nullptr},
        {L"http://evil/templates.test/a", nullptr},
        {L"file://templates.test/a", nullptr},
        {L"templates.test/a", nullptr},
        {L"", nullptr},
    };
    Owner owner;
    CQuillshareQuery client(owner.Wnd(), 2, 0);
    for (const Case& c : cases) {
        // Both outputs start with known text, because a refused address must leave them as they
        // were.
        CString host = L"h";
        CString object = L"o";
        const BOOL split = SplitServiceUrl(&client, host, object, c.url);
        EXPECT_EQ(c.object != nullptr, split != FALSE) << Narrow(c.url);
        if (c.object) {
            // Lowered before comparing, since the host may come back in the letters of the
            // address, as in the second row.
            EXPECT_STREQ(L"templates.test", host.MakeLower()) << Narrow(c.url);
            EXPECT_STREQ(c.object, object) << Narrow(c.url);
        } else {
            EXPECT_STREQ(L"h", host);
            EXPECT_STREQ(L"o", object);
        }
    }
    // The name is whatever follows the last slash: the whole text when there is none, and nothing
    // when the address ends with one. The text need not be an address of the service.
    EXPECT_STREQ(L"b.qsm", FileNameFromUrl(&client, L"http://templates.test/a/b.qsm"));
    EXPECT_STREQ(L"plain", FileNameFromUrl(&client, L"plain"));
    EXPECT_STREQ(L"", FileNameFromUrl(&client, L"http://templates.test/a/"));
}

TEST(VariantToTextTest, EachTypeHasItsText) {
    VARIANT value;
    ::VariantInit(&value);
    EXPECT_STREQ(L"", VariantToText(value));
    value.vt = VT_I4;
    value.lVal = 5;
    EXPECT_STREQ(L"5", VariantToText(value));
    // A floating-point value is written with six decimals, so 1.5 gives 1.500000.
    value.vt = VT_R8;
    value.dblVal = 1.5;
    EXPECT_STREQ(L"1.500000", VariantToText(value));
    LONG referenced = -7;
    // With VT_BYREF the variant holds a pointer, and the text must come from the number it points
    // to.
    value.vt = VT_BYREF | VT_I4;
    value.plVal = &referenced;
    EXPECT_STREQ(L"-7", VariantToText(value));
    // The variant merely borrows this string, directly and then through a pointer. It is freed
    // once by the test, so the conversion must not free it.
    BSTR text = ::SysAllocString(L"id-9");
    value.vt = VT_BSTR;
    value.bstrVal = text;
    EXPECT_STREQ(L"id-9", VariantToText(value));
    value.vt = VT_BYREF | VT_BSTR;
    value.pbstrVal = &text;
    EXPECT_STREQ(L"id-9", VariantToText(value));
    ::SysFreeString(text);
    // A type without a text form gives an empty string and not an error.
    value.vt = VT_BOOL;
    value.boolVal = VARIANT_TRUE;
    EXPECT_STREQ(L"", VariantToText(value));
}

TEST(QuillshareInfoClipTest, AssignmentCopiesOnlyThePreviewsInUse) {
    QuillshareInfoClip source;
    wcscpy(source.m_szId, L"id1");
    source.m_strTitle = L"T";
    // With a count of 2, indexes 0 and 1 are in use. The text put at index 2 lies beyond the count
    // and must not reach the target.
    source.m_nPreviewCount = 2;
    source.m_strPreviewUrls[0] = L"u0";
    source.m_strPreviewUrls[1] = L"u1";
    source.m_strPreviewUrls[2] = L"not in use";
    source.m_strLocalPreviews[1] = L"l1";
    source.m_llSize = 9;
    QuillshareInfoClip target;
    // An old preview in the target, beyond the source's count. The assignment has to clear it;
    // copying two entries and leaving the rest would let it show up under the new id.
    target.m_strPreviewUrls[5] = L"old";
    target = source;
    EXPECT_STREQ(L"id1", target.m_szId);
    EXPECT_STREQ(L"T", target.m_strTitle);
    EXPECT_STREQ(L"u1", target.m_strPreviewUrls[1]);
    EXPECT_STREQ(L"l1", target.m_strLocalPreviews[1]);
    EXPECT_TRUE(target.m_strPreviewUrls[2].IsEmpty());
    EXPECT_TRUE(target.m_strPreviewUrls[5].IsEmpty());
    EXPECT_EQ(9, target.m_llSize);
}

}  // namespace
