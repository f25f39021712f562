// UploadThread: one post on a thread of its own, every outcome reported last; and the service
// address taken apart by CrackUploadUrl.
#include "tests/community/UploadFixture.h"

#include "community/UploadThread.h"
#include "tests/support/WinInetProxy.h"

namespace {

using namespace upload_test;

TEST_F(UploadTest, TheThreadStoresTheResultAndReportsAnErrorPageAsACompletedPost) {
    const std::wstring path = Route(500, "oops");
    const std::wstring file = m_scratch / L"a.qsm";
    ASSERT_TRUE(WriteFileText(file, "menu"));
    UploadRequest request = Request(path);
    request.AddFile(L"file", file.c_str(), L"application/octet-stream");
    UploadResponse response;
    // E_FAIL is planted so that the S_OK expected below can only have been written by the thread.
    response.result = E_FAIL;
    RecordingSink sink;
    UploadThread thread(&request, &response, &sink);
    DWORD askedOn = 0, idThen = 0;
    // The callback writes these locals on the upload thread. They are read only after Wait has
    // returned, so they need no lock.
    sink.onAsk = [&] {
        askedOn = ::GetCurrentThreadId();
        idThen = thread.GetThreadId();
    };
    ASSERT_TRUE(thread.Start());
    // A reply with status 500 is still a completed post: the exit code is 0 and the status goes to
    // httpStatus alone.
    EXPECT_EQ(0u, thread.Wait());

    EXPECT_EQ(S_OK, response.result);
    EXPECT_EQ(500u, response.httpStatus);
    EXPECT_EQ(L"oops", std::wstring(thread.GetReplyText()));
    // The sink is called on the upload thread, whose id was stored before it ran.
    EXPECT_NE(::GetCurrentThreadId(), askedOn);
    EXPECT_EQ(askedOn, idThen);
    const std::vector<std::string> events = sink.Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ("finished 00000000", events.back());
    EXPECT_EQ(1u, sink.EventsStarting("finished").size());
}

TEST_F(UploadTest, TheThreadReportsAFailedConnectionWithItsErrorAndLeavesTheStatus) {
    rf::test::RefusingPort refusing;
    ASSERT_NE(0, refusing.Port());
    rf::test::WinInetProxy nowhere(refusing.Port());
    UploadRequest request = Request(L"/servlet/uploadTemplate");
    UploadResponse response;
    // 777 is a marker that must survive: a post that never connected has no status to store.
    response.httpStatus = 777;
    RecordingSink sink;
    UploadThread thread(&request, &response, &sink);
    ASSERT_TRUE(thread.Start());
    // The same HRESULT is expected in three places: as the thread's exit code, in response.result
    // and in the last event.
    const HRESULT expected = HRESULT_FROM_WIN32(ERROR_INTERNET_CANNOT_CONNECT);
    EXPECT_EQ(static_cast<DWORD>(expected), thread.Wait());
    EXPECT_EQ(expected, response.result);
    EXPECT_EQ(777u, response.httpStatus);
    EXPECT_TRUE(thread.GetReplyText().IsEmpty());
    ASSERT_FALSE(sink.Events().empty());
    EXPECT_EQ("finished " + Hex(expected), sink.Events().back());
}

// Refused rows leave host and path out, which makes them null. The loop picks L"old" and L"/old"
// for those rows and so never builds a string from null.
struct UrlCase {
    const wchar_t* url;
    bool taken;
    const wchar_t* host;
    const wchar_t* path;
};

TEST(CrackUploadUrl, TakesOnlyPlainHttpOnPort80) {
    const UrlCase cases[] = {
        {L"http://h/p", true, L"h", L"/p"},
        {L"http://h:80/p", true, L"h", L"/p"},
        {L"http://upload.test/servlet/uploadTemplate", true, L"upload.test", L"/servlet/uploadTemplate"},
        {L"http://h", true, L"h", L"/"},
        {L"https://h/p", false},
        {L"HTTP://h/p", false},
        {L"ftp://h/p", false},
        {L"http://h:8080/p", false},
        {L"http://h:443/p", false},
        {L"http://u:p@h/p", false},
        {L"http://u@h/p", false},
        {L"http://h/p?x=1", false},
        {L"http://h/p#f", false},
        {L"http:///p", false},
        {L"not an address", false},
        {L"", false},
    };
    for (const UrlCase& c : cases) {
        UploadRequest request;
        request.m_host = L"old";
        request.m_path = L"/old";
        EXPECT_EQ(c.taken, CrackUploadUrl(&request, c.url)) << Narrow(c.url);
        EXPECT_EQ(c.taken ? c.host : L"old", std::wstring(request.m_host)) << Narrow(c.url);
        EXPECT_EQ(c.taken ? c.path : L"/old", std::wstring(request.m_path)) << Narrow(c.url);
    }
    // 300 characters exceed WinINet's limit for a host name (INTERNET_MAX_HOST_NAME_LENGTH, 256).
    // Such a host must be refused, not cut.
    std::wstring longHost(300, L'h');
    UploadRequest request;
    EXPECT_FALSE(CrackUploadUrl(&request, (L"http://" + longHost + L"/p").c_str()));
    EXPECT_FALSE(CrackUploadUrl(&request, nullptr));
}

}  // namespace
