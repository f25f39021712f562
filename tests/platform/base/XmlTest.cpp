/*
 * Checks the XML loaders for files, byte buffers and UTF-16 text with good input, document types,
 * malformed input and size caps. A table case starts from a document that already has content,
 * runs one loader and reads the root's text back, so a refusal must also clear what was there
 * before. Input that can't be used gives S_FALSE, and a null document or out pointer gives
 * E_POINTER. The final test covers the call that creates and loads a document in one step.
 */
#include "platform/base/Xml.h"

#include "platform/base/Com.h"
#include "platform/base/Unique.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rf::test::ScratchFolder;

// As an array, its size includes the terminator, so callers pass sizeof minus 1 as the byte count.
const char kNormal[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<content><A>1</A></content>";
// An internal entity: a parser that takes the document type expands it.
const char kInternalEntity[] =
    "<?xml version=\"1.0\"?>\r\n<!DOCTYPE content [<!ENTITY e \"expanded\">]>\r\n<content><A>&e;</A></content>";
// A bare document type without any declaration is refused as well.
const char kBareDoctype[] = "<!DOCTYPE content>\r\n<content><A>1</A></content>";

std::wstring RootText(IXMLDOMDocument* doc) {
    rf::ComPtr<IXMLDOMElement> root;
    // A document without a root answers S_FALSE with a null pointer, which is a success code, so a
    // FAILED test wouldn't catch it.
    if (doc->get_documentElement(root.put()) != S_OK || !root) return L"<none>";
    rf::UniqueBstr text;
    if (FAILED(root->get_text(text.put())) || !text) return L"<no text>";
    // The text is copied into the returned string before the BSTR's owner frees it.
    return text.get();
}

rf::ComPtr<IXMLDOMDocument> NewDocument() {
    rf::ComPtr<IXMLDOMDocument> doc;
    // The ASSERT macros return without a value and so can't be used in a function that returns
    // one; hence EXPECT here.
    EXPECT_EQ(S_OK, rf::xml::CreateDocument(doc.put()));
    return doc;
}

// A document holding something, to see that a refused load leaves nothing behind.
rf::ComPtr<IXMLDOMDocument> LoadedDocument() {
    rf::ComPtr<IXMLDOMDocument> doc = NewDocument();
    const char keep[] = "<keep>old</keep>";
    EXPECT_EQ(S_OK, rf::xml::LoadBytes(doc.get(), keep, sizeof(keep) - 1));
    return doc;
}

TEST(XmlLoading, LoadsANormalFileAndRefusesDoctypesAndOversizeFiles) {
    ScratchFolder dir;
    struct Case {
        const char* what;
        const wchar_t* name;     // null: the file is not written
        std::string bytes;
        ULONGLONG maxBytes;
        HRESULT want;
        const wchar_t* text;     // the document element's text afterwards
    };
    const std::string normal = kNormal;
    // The cap is inclusive. Eight added spaces bring the file to exactly this size and it loads;
    // nine make it one byte too long and it's refused, although the content is just as
    // well-formed.
    const ULONGLONG cap = normal.size() + 8;   // trailing white space is still well-formed
    const Case cases[] = {
        {"a normal file", L"normal.xml", normal, rf::xml::kDefaultMaxBytes, S_OK, L"1"},
        {"a name with '#' and '%' (read as a file, not a URL)", L"a#b%20c.xml", normal, rf::xml::kDefaultMaxBytes,
         S_OK, L"1"},
        {"exactly at the cap", L"cap.xml", normal + std::string(8, ' '), cap, S_OK, L"1"},
        {"one byte over the cap", L"over.xml", normal + std::string(9, ' '), cap, S_FALSE, L"<none>"},
        {"an internal entity", L"entity.xml", kInternalEntity, rf::xml::kDefaultMaxBytes, S_FALSE, L"<none>"},
        {"a bare document type", L"bare.xml", kBareDoctype, rf::xml::kDefaultMaxBytes, S_FALSE, L"<none>"},
        {"malformed", L"bad.xml", "<content><A>1</A>", rf::xml::kDefaultMaxBytes, S_FALSE, L"<none>"},
        {"empty", L"empty.xml", "", rf::xml::kDefaultMaxBytes, S_FALSE, L"<none>"},
        {"missing", nullptr, "", rf::xml::kDefaultMaxBytes, S_FALSE, L"<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null name skips the write below, so the loader gets a path with no file behind it.
        const std::wstring path = dir / (c.name ? c.name : L"missing.xml");
        if (c.name) {
            ASSERT_TRUE(rf::test::WriteBytes(path, c.bytes.data(), c.bytes.size()));
        }
        // A new document for each row keeps one result from hiding another. If a refused load kept
        // the earlier content, the root's text would be "old" and not the marker for no root.
        rf::ComPtr<IXMLDOMDocument> doc = LoadedDocument();
        EXPECT_EQ(c.want, rf::xml::LoadFile(doc.get(), path.c_str(), c.maxBytes));
        EXPECT_EQ(std::wstring(c.text), RootText(doc.get()));
    }

    rf::ComPtr<IXMLDOMDocument> doc = LoadedDocument();
    EXPECT_EQ(S_FALSE, rf::xml::LoadFile(doc.get(), dir.Path().c_str())) << "a folder";
    EXPECT_EQ(L"<none>", RootText(doc.get()));
}

TEST(XmlLoading, ADoctypeNeverReachesTheCallerFromMemoryEither) {
    struct Case { const char* what; std::string bytes; ULONGLONG maxBytes; HRESULT want; const wchar_t* text; };
    // The document is sizeof(kNormal) - 1 bytes long, so a cap of sizeof(kNormal) - 2 is one byte
    // short and the next row's cap fits exactly.
    const Case cases[] = {
        {"a normal document", kNormal, rf::xml::kDefaultMaxBytes, S_OK, L"1"},
        {"an internal entity", kInternalEntity, rf::xml::kDefaultMaxBytes, S_FALSE, L"<none>"},
        {"a bare document type", kBareDoctype, rf::xml::kDefaultMaxBytes, S_FALSE, L"<none>"},
        {"over the cap", kNormal, sizeof(kNormal) - 2, S_FALSE, L"<none>"},
        {"at the cap", kNormal, sizeof(kNormal) - 1, S_OK, L"1"},
        {"nothing", "", rf::xml::kDefaultMaxBytes, S_FALSE, L"<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rf::ComPtr<IXMLDOMDocument> doc = LoadedDocument();
        EXPECT_EQ(c.want, rf::xml::LoadBytes(doc.get(), c.bytes.data(), c.bytes.size(), c.maxBytes));
        EXPECT_EQ(std::wstring(c.text), RootText(doc.get()));
    }
}

// The text is already UTF-16, so an encoding named in its declaration must not be applied to it.
// Otherwise the non-ASCII characters of the first row would come back changed.
TEST(XmlLoading, TextInUtf16LoadsWhateverItDeclaresAndRefusesADoctype) {
    struct Case { const char* what; std::wstring text; ULONGLONG maxBytes; HRESULT want; const wchar_t* root; };
    // The length is passed in characters but the cap counts bytes. The eight-character document
    // takes 16 bytes, so a cap of 15 refuses it and 16 lets it in.
    const Case cases[] = {
        {"declared UTF-8, non-ASCII text", L"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\u00e9\u4e2d</a>",
         rf::xml::kDefaultMaxBytes, S_OK, L"\u00e9\u4e2d"},
        {"declared another encoding", L"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>x</a>",
         rf::xml::kDefaultMaxBytes, S_OK, L"x"},
        {"an internal entity", L"<!DOCTYPE a [<!ENTITY e \"expanded\">]><a>&e;</a>", rf::xml::kDefaultMaxBytes,
         S_FALSE, L"<none>"},
        {"not XML", L"not xml", rf::xml::kDefaultMaxBytes, S_FALSE, L"<none>"},
        {"over the cap", L"<a>1</a>", 15, S_FALSE, L"<none>"},
        {"at the cap", L"<a>1</a>", 16, S_OK, L"1"},
        {"nothing", L"", rf::xml::kDefaultMaxBytes, S_FALSE, L"<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rf::ComPtr<IXMLDOMDocument> doc = LoadedDocument();
        EXPECT_EQ(c.want, rf::xml::LoadText(doc.get(), c.text.data(), c.text.size(), c.maxBytes));
        EXPECT_EQ(std::wstring(c.root), RootText(doc.get()));
    }
}

TEST(XmlLoading, LoadDocumentHandsOutOnlyALoadedDocument) {
    ScratchFolder dir;
    const std::wstring good = dir / L"good.xml", entity = dir / L"entity.xml";
    ASSERT_TRUE(rf::test::WriteBytes(good, kNormal, sizeof(kNormal) - 1));
    ASSERT_TRUE(rf::test::WriteBytes(entity, kInternalEntity, sizeof(kInternalEntity) - 1));

    // Starts empty because LoadDocument makes the document itself, unlike the other loaders, which
    // fill one they're given.
    rf::ComPtr<IXMLDOMDocument> doc;
    ASSERT_EQ(S_OK, rf::xml::LoadDocument(good.c_str(), rf::xml::kDefaultMaxBytes, doc.put()));
    EXPECT_EQ(L"1", RootText(doc.get()));
    // Starts as true, so the check passes only if get_async really wrote false. MSXML documents
    // load asynchronously unless told otherwise.
    VARIANT_BOOL async = VARIANT_TRUE;
    ASSERT_EQ(S_OK, doc->get_async(&async));
    EXPECT_EQ(VARIANT_FALSE, async) << "the document is complete when the call returns";

    // This marker address is compared and not dereferenced. It sits in a raw pointer because a
    // ComPtr would try to release it.
    IXMLDOMDocument* none = reinterpret_cast<IXMLDOMDocument*>(0x99);
    EXPECT_EQ(S_FALSE, rf::xml::LoadDocument(entity.c_str(), rf::xml::kDefaultMaxBytes, &none));
    EXPECT_EQ(reinterpret_cast<IXMLDOMDocument*>(0x99), none);
    EXPECT_EQ(E_POINTER, rf::xml::LoadDocument(good.c_str(), rf::xml::kDefaultMaxBytes, nullptr));
    EXPECT_EQ(E_POINTER, rf::xml::LoadFile(nullptr, good.c_str()));
    EXPECT_EQ(E_POINTER, rf::xml::CreateDocument(nullptr));
}

}  // namespace
