// MultipartPoster against the service stand-in, reached through WinINet's preconfigured proxy:
// the bytes on the wire, the progress and chunk rules (on a scripted clock), cancel and failures.
#include "tests/community/UploadFixture.h"

#include <wincrypt.h>

#include <cstdlib>
#include <regex>

namespace {

using namespace upload_test;
using Upload = rf::test::HttpTestServer::Upload;

constexpr DWORD K = 1024;
constexpr DWORD M = 1024 * 1024;

// Each part brings its own final line end, so parts can be joined without separators and the next
// delimiter starts on a fresh line.
std::string FieldPart(const std::string& boundary, const std::string& name, const std::string& value) {
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
}

// Stops after the blank line. The caller adds the file's bytes and the line end that closes the
// part.
std::string FileHead(const std::string& boundary, const std::string& name, const std::string& fileName,
                     const std::string& type) {
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"; filename=\"" + fileName +
           "\"\r\nContent-Type: " + type + "\r\n\r\n";
}

// With a 39-character boundary this is 2 + 39 + 2 + 2 = 45 bytes, the length the empty request
// must declare.
std::string Closing(const std::string& boundary) { return "--" + boundary + "--\r\n"; }

// The line ends on both sides make this a match of a whole header line: "Content-Length: 4" is not
// found in "Content-Length: 45". The request line can't match, as nothing precedes it.
bool HasHeader(const Upload& upload, const std::string& line) {
    return upload.head.find("\r\n" + line + "\r\n") != std::string::npos;
}

// SHA-256 over the pieces in order, lower-case hex, as the stand-in reports it.
std::string Sha256(const std::vector<const std::string*>& pieces) {
    HCRYPTPROV provider = 0;
    HCRYPTHASH hash = 0;
    std::string hex;
    // CRYPT_VERIFYCONTEXT asks for a provider without a stored key container, which is enough for
    // hashing. If either call fails, the result stays empty and the comparison with the reported
    // digest fails.
    if (::CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT) &&
        ::CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash)) {
        // Hashing piece by piece gives the same digest as hashing the joined text, without
        // building another copy of a body of some 48 MiB.
        for (const std::string* piece : pieces)
            ::CryptHashData(hash, reinterpret_cast<const BYTE*>(piece->data()), static_cast<DWORD>(piece->size()), 0);
        BYTE digest[32];
        DWORD size = sizeof(digest);
        if (::CryptGetHashParam(hash, HP_HASHVAL, digest, &size, 0)) {
            char text[3];
            for (DWORD i = 0; i < size; ++i) {
                snprintf(text, sizeof(text), "%02x", digest[i]);
                hex += text;
            }
        }
    }
    // The hash belongs to the provider, so it goes first.
    if (hash) ::CryptDestroyHash(hash);
    if (provider) ::CryptReleaseContext(provider, 0);
    return hex;
}

std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    // The i / 251 term shifts each stretch of 251 bytes, so byte 256 is 1 where byte 0 is 0. The
    // pattern repeats only after 251 * 256 = 64,256 bytes, and no power-of-two chunk size is a
    // multiple of that, so a chunk sent twice or out of place changes the body.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

TEST_F(UploadTest, TheBoundaryIsTwentySevenHyphensAndThreeRandValuesInOrder) {
    srand(76);
    // Declarators are initialized from left to right, which fixes the order of the three calls; as
    // arguments of one call their order would be open. The mask keeps each value within four hex
    // digits.
    const int a = rand() & 0xFFFF, b = rand() & 0xFFFF, c = rand() & 0xFFFF;
    char expected[64];
    snprintf(expected, sizeof(expected), "---------------------------%04X%04X%04X", a, b, c);
    // The same seed replays the same three values for MakeBoundary. No other rand() call may come
    // between this line and the next.
    srand(76);
    EXPECT_EQ(expected, Narrow(MakeBoundary().GetString()));
}

TEST_F(UploadTest, AnEmptyRequestSendsOnlyTheClosingLineWithItsLengthDeclared) {
    const std::wstring path = Route(200, "done");
    UploadRequest request = Request(path);
    UploadResponse response;
    RecordingSink sink;
    MultipartPoster poster(&sink);
    ASSERT_EQ(S_OK, poster.Post(&request, &response));
    EXPECT_EQ(200u, response.httpStatus);
    EXPECT_EQ(L"done", std::wstring(poster.GetReplyText()));

    const Upload upload = Logged(path);
    const std::string boundary = BoundaryOf(upload);
    EXPECT_TRUE(std::regex_match(boundary, std::regex("-{27}[0-9A-F]{12}"))) << boundary;
    EXPECT_EQ(Closing(boundary), upload.body);
    EXPECT_EQ(45u, upload.body.size());
    EXPECT_FALSE(upload.endedShort);
    // Through the proxy, to the service's name on port 80.
    EXPECT_TRUE(std::regex_search(upload.head, std::regex("^POST http://upload\\.test(:80)?" + Narrow(path) +
                                                          " HTTP/1\\.1\r\n")))
        << upload.head;
    EXPECT_TRUE(HasHeader(upload, "Content-Length: 45")) << upload.head;
    EXPECT_TRUE(HasHeader(upload, "Content-Type: multipart/form-data; boundary=" + boundary)) << upload.head;
    EXPECT_TRUE(HasHeader(upload, "User-Agent: RevAvurIzev/0.0.4")) << upload.head;
    EXPECT_TRUE(HasHeader(upload, "Host: upload.test")) << upload.head;

    // WinINet's notifications reach the sink in their order, with their counts (Wine gives the
    // proxy's connection an empty address text).
    std::vector<std::string> kinds;
    // Repeats of one kind are folded into one, so the check covers the order of the phases and not
    // how many notices each phase gives.
    for (const std::string& event : sink.Events()) {
        const std::string kind = event.substr(0, event.find(' '));
        if (kinds.empty() || kinds.back() != kind) kinds.push_back(kind);
    }
    EXPECT_EQ((std::vector<std::string>{"connecting", "connected", "sending", "sent", "sending", "sent", "receiving",
                                        "received"}),
              kinds);
    // The last "sent" notice carries the body's 45 bytes; the earlier sending and sent pair came
    // before it.
    EXPECT_EQ("sent 45", sink.EventsStarting("sent ").back());
}

TEST_F(UploadTest, FieldsThenFilesGoOnTheWireInOrderUnderTheFilesOwnNames) {
    ScriptedClock clock;
    const std::wstring path = Route(200, "<ok/>");
    ASSERT_TRUE(::CreateDirectoryW((m_scratch / L"dir").c_str(), nullptr));
    const std::wstring menu = m_scratch / L"dir\\a.qsm";
    const std::wstring empty = m_scratch / L"dir\\empty.png";
    // The length is given because the bytes include a NUL, which would otherwise end the text. A
    // line end followed by two hyphens looks like the start of a delimiter and must still pass
    // through unchanged. The literal is split so that \xFF doesn't take in the "C".
    const std::string menuBytes("AB\0\r\n--\xFF" "CD", 9);
    ASSERT_TRUE(WriteFileText(menu, menuBytes));
    ASSERT_TRUE(WriteFileText(empty, ""));
    UploadRequest request = Request(path);
    request.AddField("token", "TK-3f9a-secret");
    request.AddField("title", "My menu");
    request.AddFile(L"file", menu.c_str(), L"application/octet-stream");
    request.AddFile(L"thumb", empty.c_str(), L"image/png");

    TraceCapture traces;
    UploadResponse response;
    RecordingSink sink;
    MultipartPoster poster(&sink);
    ASSERT_EQ(S_OK, poster.Post(&request, &response));
    EXPECT_EQ(L"<ok/>", std::wstring(poster.GetReplyText()));

    const Upload upload = Logged(path);
    const std::string b = BoundaryOf(upload);
    // The fields come first, then the files, each in the order added. The empty file still gets a
    // complete part: its head, no bytes and the closing line end.
    const std::string expected = FieldPart(b, "token", "TK-3f9a-secret") + FieldPart(b, "title", "My menu") +
                                 FileHead(b, "file", "a.qsm", "application/octet-stream") + menuBytes + "\r\n" +
                                 FileHead(b, "thumb", "empty.png", "image/png") + "\r\n" + Closing(b);
    EXPECT_EQ(expected, upload.body);
    EXPECT_EQ(expected.size(), upload.declared);
    EXPECT_FALSE(upload.endedShort);
    DWORD total = 0;
    const std::wstring wideBoundary(b.begin(), b.end());
    // The length is worked out again from the boundary seen on the wire, so it must equal the body
    // that was sent. The second result counts file bytes alone: 9 + 0.
    EXPECT_EQ(expected.size(), poster.GetContentLength(wideBoundary.c_str(), &total));
    EXPECT_EQ(9u, total);

    // The 9-byte file gets only the progress before its first byte and the one at its end. The
    // zero-rate test, whose clock moves ten ticks at each look, sees one more after the chunk. The
    // empty file also gets both calls, with 0/0 each time.
    EXPECT_EQ((std::vector<std::string>{"begin " + Narrow(menu), "progress " + Narrow(menu) + " 0/9",
                                        "progress " + Narrow(menu) + " 9/9", "complete " + Narrow(menu) + " 00000000",
                                        "begin " + Narrow(empty), "progress " + Narrow(empty) + " 0/0",
                                        "progress " + Narrow(empty) + " 0/0",
                                        "complete " + Narrow(empty) + " 00000000"}),
              [&] {
                  std::vector<std::string> files;
                  for (const std::string& e : sink.Events()) {
                      // compare returns 0 on a match, hence the negation. Connection notices are
                      // left out, as they come in between the file callbacks.
                      if (!e.compare(0, 6, "begin ") || !e.compare(0, 9, "progress ") || !e.compare(0, 9, "complete "))
                          files.push_back(e);
                  }
                  return files;
              }());
    // Totals count the files only; time left is bytes over the starting rate of 5600.
    const std::vector<Progress> thumb = sink.ProgressOf(empty);
    ASSERT_EQ(2u, thumb.size());
    EXPECT_EQ(9u, thumb[0].totalSent);
    EXPECT_EQ(9u, thumb[0].totalSize);
    // All 9 file bytes have gone by the time the empty file starts, so this is (9 - 9) / 5600 = 0.
    EXPECT_EQ(0u, thumb[0].totalTimeLeft);
    EXPECT_EQ(5600u, thumb[0].rate);

    // The token, like every form value, stays out of the traces.
    const std::vector<std::wstring> lines = traces.Lines();
    // Without this check the loop below would pass on an empty capture and prove nothing.
    EXPECT_FALSE(lines.empty());
    for (const std::wstring& line : lines) {
        EXPECT_EQ(std::wstring::npos, line.find(L"TK-3f9a-secret")) << Narrow(line);
        EXPECT_EQ(std::wstring::npos, line.find(L"My menu")) << Narrow(line);
    }
}

struct CancelCase {
    int cancelAt;           // the question that answers true
    // The sink is asked before each chunk, so a cancel at question n lets n - 1 chunks through:
    // none at 1, and 32 + 64 = 96 KiB at 3.
    DWORD fileBytesSent;    // chunks of 32 and 64 KiB went before it
};

class UploadCancelTest : public UploadTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(UploadCancelTest, ACancelEndsThePostBetweenChunksWithoutItsEndAndClosesEveryHandle) {
    ScriptedClock clock;
    const std::wstring path = Route();
    const std::wstring file = m_scratch / L"a.qsm";
    // At 200 KiB the file is larger than the 96 KiB sent in the longer case, so the cancel always
    // falls while bytes are still waiting.
    const std::string bytes = Pattern(200 * K);
    ASSERT_TRUE(WriteFileText(file, bytes));
    UploadRequest request = Request(path);
    request.AddField("token", "TK");
    request.AddFile(L"file", file.c_str(), L"application/octet-stream");
    UploadResponse response;
    // A marker value: if it is still there after the post, a cancelled post has left the caller's
    // response alone.
    response.httpStatus = 777;
    RecordingSink sink;
    sink.cancelAt = GetParam().cancelAt;

    const std::vector<HINTERNET> before = ProbeHandleSlots();
    MultipartPoster poster(&sink);
    EXPECT_EQ(MultipartPoster::kCancelled, poster.Post(&request, &response));
    // The poster is still alive here, so Post itself must have closed the handles; leaving that to
    // the destructor would fail this comparison.
    EXPECT_EQ(before, ProbeHandleSlots());
    EXPECT_EQ(777u, response.httpStatus);
    // A file that was begun gets its "complete" even when cancelled, with the failure code, so
    // that a sink can pair the two calls.
    EXPECT_EQ((std::vector<std::string>{"complete " + Narrow(file) + " 80040301"}), sink.EventsStarting("complete"));

    // The connection ended before the declared length: no closing line, no end of the request.
    const Upload upload = Logged(path);
    const std::string b = BoundaryOf(upload);
    EXPECT_TRUE(upload.endedShort);
    // The fields and the file's head are already on the wire at the first question, which is why
    // they appear even when no file byte was sent.
    EXPECT_EQ(FieldPart(b, "token", "TK") + FileHead(b, "file", "a.qsm", "application/octet-stream") +
                  bytes.substr(0, GetParam().fileBytesSent),
              upload.body);
    EXPECT_EQ(upload.body.size(), upload.received);
}

INSTANTIATE_TEST_SUITE_P(Cancels, UploadCancelTest,
                         ::testing::Values(CancelCase{1, 0}, CancelCase{3, 32 * K + 64 * K}));

struct ZeroRateCase {
    DWORD startRate;
    // For the 2-byte file a rate of 5600 gives 2 / 5600 = 0 in whole numbers. A rate of 0 can't be
    // divided by and gives the unknown value instead.
    DWORD firstTimeLeft;    // before any byte went
    DWORD storedRate;       // the estimate afterwards
};

class UploadZeroRateTest : public UploadTest, public ::testing::WithParamInterface<ZeroRateCase> {};

// Ten 500-ms ticks pass at every look at the clock while a 2-byte file goes: the measured rate
// is 0 bytes per tick.
TEST_P(UploadZeroRateTest, NoRateGivesAnUnknownTimeLeftAndNeverAZeroEstimate) {
    ScriptedClock clock;
    // At least ten ticks pass while 2 bytes go, so the whole-number rate is 2 / 10 = 0 or less
    // than one byte per tick in any case.
    ScriptedClock::s_step = 10 * MultipartPoster::kTickMs;
    const std::wstring path = Route();
    ASSERT_TRUE(::CreateDirectoryW((m_scratch / L"dir").c_str(), nullptr));
    const std::wstring file = m_scratch / L"dir\\a.qsm";
    ASSERT_TRUE(WriteFileText(file, "qs"));
    UploadRequest request = Request(path);
    request.SetRate(GetParam().startRate);
    request.AddFile(L"file", file.c_str(), L"application/octet-stream");
    UploadResponse response;
    RecordingSink sink;
    MultipartPoster poster(&sink);
    ASSERT_EQ(S_OK, poster.Post(&request, &response));

    const std::vector<Progress> progress = sink.ProgressOf(file);
    // One progress before any byte, one after the only chunk and one at the end of the file.
    ASSERT_EQ(3u, progress.size());
    EXPECT_EQ(GetParam().firstTimeLeft, progress[0].fileTimeLeft);
    EXPECT_EQ(GetParam().firstTimeLeft, progress[0].totalTimeLeft);
    for (size_t i = 1; i < progress.size(); ++i) {
        EXPECT_EQ(2u, progress[i].fileSent);
        EXPECT_EQ(0u, progress[i].rate);
        // Nothing is left to send by now, yet the time left is still unknown: a zero rate decides
        // before the remaining bytes do.
        EXPECT_EQ(MultipartPoster::kUnknownTimeLeft, progress[i].fileTimeLeft);
        EXPECT_EQ(MultipartPoster::kUnknownTimeLeft, progress[i].totalTimeLeft);
    }
    // A measured 0 is not stored. A starting rate of 5600 stays as it was, and a starting rate of
    // 0 becomes 1, so the next estimate has something to divide by.
    EXPECT_EQ(GetParam().storedRate, request.GetRate());
    // Only the file's own name goes to the service, never the folders above it.
    const Upload upload = Logged(path);
    EXPECT_NE(std::string::npos, upload.body.find("; filename=\"a.qsm\"\r\n"));
    EXPECT_EQ(std::string::npos, upload.body.find("dir\\"));
}

INSTANTIATE_TEST_SUITE_P(Rates, UploadZeroRateTest,
                         ::testing::Values(ZeroRateCase{5600, 0, 5600},
                                           ZeroRateCase{0, MultipartPoster::kUnknownTimeLeft, 1}));

// Write times below 500 ms double the chunk up to 16 MiB, above 1,250 ms halve it down to
// 32 KiB, in between keep it; the next file starts from the rate the last one ended with.
TEST_F(UploadTest, TheChunkFollowsTheWriteTimeBetween32KiBAnd16MiB) {
    // Even the fast write passes a tick, as 460 + 50 = 510 ms is more than 500, so every chunk
    // gets its own progress call. The write time alone picks the next size: 460 doubles, 800 keeps
    // and 1300 halves.
    constexpr DWORD fast = 460, medium = 800, slow = 1300;   // each with the 50-ms pause a new tick
    const std::vector<DWORD> writes = {slow, fast, fast, medium, slow, slow, fast, fast, fast, fast,
                                       fast, fast, fast, fast,   fast, fast, fast, fast};
    // Entry n is the chunk whose write takes writes[n], and its time shows in entry n + 1. The
    // first slow write can't go below 32 KiB, two fast ones give 64 and 128, the medium one keeps
    // 128, and two slow ones go back to 32. The run of fast writes then doubles up to 16 MiB,
    // where the next chunk stays. The final 1000 is just what is left of the file.
    const std::vector<DWORD> chunks = {32 * K, 32 * K,  64 * K,  128 * K, 128 * K, 64 * K, 32 * K, 64 * K, 128 * K,
                                       256 * K, 512 * K, 1 * M,  2 * M,   4 * M,   8 * M,  16 * M, 16 * M, 1000};
    DWORD size = 0;
    for (DWORD chunk : chunks) size += chunk;

    ScriptedClock clock;
    const std::wstring path = Route(200, "done", 0);
    const std::wstring big = m_scratch / L"big.qsm";
    const std::wstring small = m_scratch / L"small.png";
    const std::string bigBytes = Pattern(size);
    ASSERT_TRUE(WriteFileText(big, bigBytes));
    ASSERT_TRUE(WriteFileText(small, "0123456789"));
    UploadRequest request = Request(path);
    request.AddFile(L"file", big.c_str(), L"application/octet-stream");
    request.AddFile(L"thumb", small.c_str(), L"image/png");
    UploadResponse response;
    RecordingSink sink;
    size_t write = 0;
    // The question comes before each chunk, so this sets the time of the write that follows it.
    // Once the list is used up, as for the small file, writes take no scripted time. The lambda
    // holds references, so the counter and the list must outlive Post.
    sink.onAsk = [&] { clock.ArmWrite(write < writes.size() ? writes[write++] : 0); };
    MultipartPoster poster(&sink);
    ASSERT_EQ(S_OK, poster.Post(&request, &response));

    const std::vector<Progress> progress = sink.ProgressOf(big);
    // One entry per chunk, plus the opening progress and the closing one.
    ASSERT_EQ(chunks.size() + 2, progress.size());
    std::vector<DWORD> sent;
    // Each chunk is the difference between neighbouring counts. The closing entry is skipped
    // because it repeats the full size and would add a chunk of 0.
    for (size_t i = 1; i + 1 < progress.size(); ++i) sent.push_back(progress[i].fileSent - progress[i - 1].fileSent);
    EXPECT_EQ(chunks, sent);
    const Progress& last = progress.back();
    EXPECT_EQ(size, last.fileSent);
    // The rate is the file's bytes per elapsed tick; time left the rest over it.
    const Progress& mid = progress[5];
    // Stops the test here on a zero rate, since the next lines divide by it. Entry 5 follows the
    // fifth chunk, with 32 + 32 + 64 + 128 + 128 = 384 KiB sent.
    ASSERT_GT(mid.rate, 0u);
    EXPECT_EQ((size - mid.fileSent) / mid.rate, mid.fileTimeLeft);
    // The 10 is the size of the small file, which counts in the total although it has not been
    // started.
    EXPECT_EQ((size + 10 - mid.totalSent) / mid.rate, mid.totalTimeLeft);

    const std::vector<Progress> next = sink.ProgressOf(small);
    ASSERT_FALSE(next.empty());
    // The small file's first progress comes before any of its bytes, so its rate can only be the
    // one carried over.
    EXPECT_EQ(last.rate, next.front().rate);

    const Upload upload = Logged(path);
    EXPECT_FALSE(upload.endedShort);
    EXPECT_EQ(upload.declared, upload.received);
    const std::string b = BoundaryOf(upload);
    const std::string head = FileHead(b, "file", "big.qsm", "application/octet-stream");
    const std::string rest = "\r\n" + FileHead(b, "thumb", "small.png", "image/png") + "0123456789\r\n" + Closing(b);
    // The large body is checked by its digest, with the pieces given in wire order.
    EXPECT_EQ(Sha256({&head, &bigBytes, &rest}), upload.sha256);
}

TEST_F(UploadTest, AReplyIsKeptUpToOneMebibyte) {
    // The reply runs 300 KiB past the limit. It is cut to the limit and the post still succeeds.
    const std::wstring path = Route(200, std::string(MultipartPoster::kMaxReplyBytes + 300 * K, 'r'));
    UploadRequest request = Request(path);
    UploadResponse response;
    // The sink is optional: a null one must not stop the post.
    MultipartPoster poster(nullptr);
    ASSERT_EQ(S_OK, poster.Post(&request, &response));
    EXPECT_EQ(std::wstring(MultipartPoster::kMaxReplyBytes, L'r'), std::wstring(poster.GetReplyText()));
}

struct FailureCase {
    // Used both as the test's name and to choose its setup below, so a new case needs a matching
    // branch; without one it would post an empty request.
    const char* name;
    HRESULT expected;
    bool sendsHead;   // the stand-in sees the request begin (and end short)
};

class UploadFailureTest : public UploadTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(UploadFailureTest, AFailureEndsThePostWithItsError) {
    const FailureCase& c = GetParam();
    ScriptedClock clock;
    const std::wstring path = Route();
    UploadRequest request = Request(path);
    RecordingSink sink;
    const std::wstring first = m_scratch / L"first.qsm";
    const std::wstring second = m_scratch / L"second.png";
    ASSERT_TRUE(WriteFileText(first, "first"));
    ASSERT_TRUE(WriteFileText(second, "second"));
    const std::string name = c.name;
    if (name == "missing file") {
        request.AddFile(L"file", (m_scratch / L"gone.qsm").c_str(), L"application/octet-stream");
    } else if (name == "quotation mark in a name") {
        // The name is written between quotation marks in the part's head, so a quotation mark
        // inside it would end the name early.
        request.AddField("to\"ken", "TK");
    } else if (name == "line end in a content type") {
        // A line end here would start another header line inside the part, so the value is refused
        // before anything is sent.
        request.AddFile(L"file", first.c_str(), L"text/plain\r\nX-Forged: 1");
    } else if (name == "body of 4 GiB") {
        const std::wstring huge = m_scratch / L"huge.qsm";
        HANDLE h = ::CreateFileW(huge.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        LARGE_INTEGER end;
        // This is 16 bytes short of 4 GiB, and the 45-byte closing line alone takes the body over
        // what a 32-bit length can hold. Moving the file's end gives it that size without writing
        // the data.
        end.QuadPart = 0xFFFFFFF0LL;   // fits alone; the framing takes it past 32 bits
        const bool sized = ::SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(h);
        ::CloseHandle(h);
        ASSERT_TRUE(sized);
        request.AddFile(L"file", huge.c_str(), L"application/octet-stream");
    } else if (name == "file changed after it was measured") {
        request.AddFile(L"file", first.c_str(), L"application/octet-stream");
        request.AddFile(L"thumb", second.c_str(), L"image/png");
        // The first question comes while the first file is being sent, when the body's length has
        // already been declared with 6 bytes for the second file. Its new text has 14, which would
        // no longer fit that length.
        sink.onAsk = [&] { WriteFileText(second, "second, longer"); };
    }
    UploadResponse response;
    response.httpStatus = 777;
    {
        MultipartPoster poster(&sink);
        EXPECT_EQ(c.expected, poster.Post(&request, &response));
    }
    EXPECT_EQ(777u, response.httpStatus);
    const std::vector<std::string> events = sink.Events();
    Upload upload;
    // Names, types and the total size are checked before the request begins, so those cases leave
    // no upload behind. Trouble with opening a file or with its changed size shows only afterwards
    // and cuts the request short.
    if (c.sendsHead) {
        upload = Logged(path);
        EXPECT_TRUE(upload.endedShort);
    } else {
        EXPECT_FALSE(Server().GetUpload(path, 0, 1000, &upload)) << upload.head;
    }
    if (name == "missing file") {
        // A file that can't be opened is never begun, so it gets no "complete" either.
        EXPECT_TRUE(sink.EventsStarting("begin").empty());
        EXPECT_TRUE(sink.EventsStarting("complete").empty());
    }
    if (name == "file changed after it was measured") {
        // The first file went whole; the second is refused before any of its callbacks.
        EXPECT_EQ((std::vector<std::string>{"begin " + Narrow(first)}), sink.EventsStarting("begin"));
        EXPECT_EQ((std::vector<std::string>{"complete " + Narrow(first) + " 00000000"}),
                  sink.EventsStarting("complete"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, UploadFailureTest,
    ::testing::Values(FailureCase{"missing file", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), true},
                      FailureCase{"quotation mark in a name", E_INVALIDARG, false},
                      FailureCase{"line end in a content type", E_INVALIDARG, false},
                      FailureCase{"body of 4 GiB", HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE), false},
                      FailureCase{"file changed after it was measured", HRESULT_FROM_WIN32(ERROR_INVALID_DATA), true}),
    [](const ::testing::TestParamInfo<FailureCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter's name, and each
        // name must be unique; "missing file" becomes "missing_file". The cast is needed because
        // isalnum is undefined for negative char values.
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

}  // namespace
