/*
 * Checks the XML helpers against real MSXML documents. A test loads a short text, picks nodes by
 * query, calls a helper, and compares the node written back as text, so that one comparison covers
 * names, order and attributes. The small functions at the top do the loading, picking and writing;
 * a query without a match gives an empty pointer, which the tests check before they use the node.
 */
#include "core/XmlHelpers.h"

#include "platform/base/Com.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using rf::test::ScratchFolder;

rf::ComPtr<IXMLDOMDocument> NewDocument() {
    rf::ComPtr<IXMLDOMDocument> doc;
    // An EXPECT, because an ASSERT can only stand in a function that returns void. After a failure
    // the pointer is still returned, possibly empty.
    EXPECT_EQ(S_OK, CreateXmlDocument(doc.put()));
    return doc;
}

bool LoadText(IXMLDOMDocument* doc, const char* xml) {
    // The length leaves out the terminator, so the parser sees only the text itself.
    return LoadXmlFromBuffer(doc, reinterpret_cast<const BYTE*>(xml), static_cast<int>(strlen(xml)));
}

std::wstring Xml(IXMLDOMNode* node) {
    rf::UniqueBstr xml;
    // A failed call and a null string both give a text that no expected value equals, so the
    // comparison in the test fails visibly.
    if (FAILED(node->get_xml(xml.put())) || !xml) return L"<none>";
    // Without the layout MSXML may add between elements.
    std::wstring text;
    // Line breaks and tabs are dropped everywhere, inside element text too, while spaces stay.
    // Expected strings must therefore hold none of the dropped characters.
    for (const wchar_t* p = xml.get(); *p; ++p)
        if (*p != L'\r' && *p != L'\n' && *p != L'\t') text += *p;
    return text;
}

rf::ComPtr<IXMLDOMNode> Select(IXMLDOMDocument* doc, const wchar_t* query) {
    rf::UniqueBstr q(::SysAllocString(query));
    rf::ComPtr<IXMLDOMNode> node;
    // The result code is not looked at: a query that fails and one that finds nothing both leave
    // node empty.
    doc->selectSingleNode(q.get(), node.put());
    return node;
}

TEST(XmlHelpers, LoadXmlFileReportsMissingMalformedAndLoaded) {
    ScratchFolder dir;
    const std::string good = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<content><A>1</A></content>";
    const std::string bad = "<content><A>1</A>";
    ASSERT_TRUE(rf::test::WriteBytes(dir / L"good.xml", good.data(), good.size()));
    ASSERT_TRUE(rf::test::WriteBytes(dir / L"bad.xml", bad.data(), bad.size()));

    // S_FALSE is a success code, so SUCCEEDED would accept a missing or malformed file. Callers
    // have to compare with S_OK.
    struct Case { const char* what; std::wstring path; HRESULT want; };
    const Case cases[] = {
        {"missing file", dir / L"none.xml", S_FALSE},
        {"malformed file", dir / L"bad.xml", S_FALSE},
        {"well-formed file", dir / L"good.xml", S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new document for each case, so nothing loaded earlier can answer the query.
        rf::ComPtr<IXMLDOMDocument> doc = NewDocument();
        rf::UniqueBstr path(::SysAllocString(c.path.c_str()));
        EXPECT_EQ(c.want, LoadXmlFile(doc.get(), path.get()));
        if (c.want == S_OK) {
            rf::ComPtr<IXMLDOMNode> a = Select(doc.get(), L"content/A");
            ASSERT_TRUE(a) << "document not complete when the load returned";
            EXPECT_EQ(L"<A>1</A>", Xml(a.get()));
        }
    }
}

TEST(XmlHelpers, LoadXmlFromBufferNeedsAWholeDocument) {
    struct Case { const char* what; std::string bytes; bool want; };
    // The bytes C3 A9 are one character in UTF-8, U+00E9. Read in a single-byte code page they
    // would come out as two, and the text comparison below would fail.
    const Case cases[] = {
        {"UTF-8 without byte-order mark", "<?xml version=\"1.0\" encoding=\"utf-8\"?><r>\xC3\xA9</r>", true},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF<r>\xC3\xA9</r>", true},
        {"truncated", "<r><a>\xC3\xA9</a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rf::ComPtr<IXMLDOMDocument> doc = NewDocument();
        EXPECT_EQ(c.want, LoadXmlFromBuffer(doc.get(), reinterpret_cast<const BYTE*>(c.bytes.data()),
                                            static_cast<int>(c.bytes.size())));
        if (c.want) {
            rf::ComPtr<IXMLDOMNode> r = Select(doc.get(), L"r");
            ASSERT_TRUE(r);
            rf::UniqueBstr text;
            r->get_text(text.put());
            EXPECT_STREQ(L"\x00E9", text.get());
        }
    }

    // An empty block leaves a loaded document as it was.
    rf::ComPtr<IXMLDOMDocument> doc = NewDocument();
    ASSERT_TRUE(LoadText(doc.get(), "<keep/>"));
    // The pointer is valid and only the length is zero, so it is the length that makes the load
    // refuse.
    const BYTE none[1] = {0};
    EXPECT_FALSE(LoadXmlFromBuffer(doc.get(), none, 0));
    EXPECT_TRUE(Select(doc.get(), L"keep"));
}

TEST(XmlHelpers, SetXmlAttributeAddsAndReplaces) {
    rf::ComPtr<IXMLDOMDocument> doc = NewDocument();
    ASSERT_TRUE(LoadText(doc.get(), "<template version=\"1\"/>"));
    rf::ComPtr<IXMLDOMNode> element = Select(doc.get(), L"template");
    ASSERT_TRUE(element);

    // Starts uninitialised; MakeBstrVariant fills it and hands back a pointer to a variant, hence
    // the star in the calls. Each string is freed with VariantClear before the variable is filled
    // again.
    VARIANT value;
    EXPECT_EQ(S_OK, SetXmlAttribute(doc.get(), element.get(), L"version", *MakeBstrVariant(&value, L"2")));
    ::VariantClear(&value);
    EXPECT_EQ(S_OK, SetXmlAttribute(doc.get(), element.get(), L"author", *MakeBstrVariant(&value, L"me")));
    // SetXmlAttribute leaves the caller's variant as it was, so the string is still the caller's
    // to free.
    EXPECT_EQ(VT_BSTR, value.vt);
    ::VariantClear(&value);
    // The replaced attribute appears once and keeps its place; the new one follows it.
    EXPECT_EQ(L"<template version=\"2\" author=\"me\"/>", Xml(element.get()));
}

TEST(XmlHelpers, NodeOperationsKeepTheTreeInOrder) {
    rf::ComPtr<IXMLDOMDocument> doc = NewDocument();
    // The comment's text is the lower-case form of the element's name, so a search that ignored
    // case or looked at comments would give a wrong answer below.
    ASSERT_TRUE(LoadText(doc.get(), "<r><b/><!--item--><Item/></r>"));
    rf::ComPtr<IXMLDOMNode> root = Select(doc.get(), L"r");
    rf::ComPtr<IXMLDOMNode> b = Select(doc.get(), L"r/b");
    ASSERT_TRUE(root && b);

    EXPECT_TRUE(HasXmlChildNamed(root.get(), L"Item"));
    EXPECT_FALSE(HasXmlChildNamed(root.get(), L"item")) << "names compare with case";
    EXPECT_FALSE(HasXmlChildNamed(root.get(), L"#comment")) << "comments are skipped";

    auto newElement = [&](const wchar_t* name) {
        rf::UniqueBstr n(::SysAllocString(name));
        rf::ComPtr<IXMLDOMElement> e;
        doc->createElement(n.get(), e.put());
        rf::ComPtr<IXMLDOMNode> node;
        // The node holds its own reference, so it stays valid when e releases the element on
        // return.
        e->QueryInterface(IID_IXMLDOMNode, node.put_void());
        return node;
    };
    rf::ComPtr<IXMLDOMNode> a = newElement(L"a");
    rf::ComPtr<IXMLDOMNode> z = newElement(L"z");
    // The node to place comes first and the reference node or parent second. The children go from
    // b, comment, Item to a, b, comment, Item, then gain z at the end, then lose b. The pointer b
    // keeps the removed node alive.
    EXPECT_EQ(S_OK, InsertXmlNodeBefore(a.get(), b.get()));
    EXPECT_EQ(S_OK, AppendXmlChild(z.get(), root.get()));
    EXPECT_EQ(S_OK, RemoveXmlNode(b.get()));
    EXPECT_EQ(L"<r><a/><!--item--><Item/><z/></r>", Xml(root.get()));

    EXPECT_EQ(E_FAIL, InsertXmlNodeBefore(a.get(), nullptr));
    // A node without a parent: nothing to insert into, nothing to remove from.
    rf::ComPtr<IXMLDOMNode> loose = newElement(L"loose");
    // Nothing to do is told apart from an error: a null reference node gives E_FAIL, one without a
    // parent gives S_FALSE.
    EXPECT_EQ(S_FALSE, InsertXmlNodeBefore(a.get(), loose.get()));
    EXPECT_EQ(S_OK, RemoveXmlNode(loose.get()));
}

TEST(XmlHelpers, StringConversions) {
    char* ansi = WideToAnsiString(L"Menu 1");
    ASSERT_NE(nullptr, ansi);
    EXPECT_STREQ("Menu 1", ansi);
    // The caller owns the array and must free it with the array form of delete.
    delete[] ansi;
    EXPECT_EQ(nullptr, WideToAnsiString(nullptr));

    rf::UniqueBstr b(AllocBstr(L"abc"));
    // SysStringLen reads the length stored in front of a BSTR, so this also shows that the result
    // is not a plain wide string.
    EXPECT_EQ(3u, ::SysStringLen(b.get()));
}

}  // namespace
