#include "platform/skinplan/SkinXml.h"

#include "platform/base/Com.h"
#include "platform/base/Unique.h"

#include <windows.h>
#include <msxml2.h>
#include <shlwapi.h>

namespace rf::skin {
namespace {

// A layout is a few kilobytes; anything this large is not one of ours.
constexpr ULONGLONG kMaxLayoutBytes = 4u << 20;
constexpr size_t kMaxElements = 8192;

// IXMLDOMDocument2, which MinGW's headers declare without defining.
const IID kIidXmlDocument2 = {0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

std::wstring Text(const rf::UniqueBstr& text) {
    return text ? std::wstring(text.get(), ::SysStringLen(text.get())) : std::wstring();
}

bool ReadAttributes(IXMLDOMNode* node, XmlElement* out) {
    ComPtr<IXMLDOMNamedNodeMap> map;
    if (FAILED(node->get_attributes(map.put())) || !map) return true;
    long count = 0;
    if (FAILED(map->get_length(&count))) return false;
    for (long i = 0; i < count; ++i) {
        ComPtr<IXMLDOMNode> attribute;
        if (map->get_item(i, attribute.put()) != S_OK || !attribute) return false;
        rf::UniqueBstr name, value;
        if (FAILED(attribute->get_nodeName(name.put())) || FAILED(attribute->get_text(value.put()))) return false;
        out->attributes.emplace_back(Text(name), Text(value));
    }
    return true;
}

bool ReadElement(IXMLDOMNode* node, int depthLeft, size_t* budget, XmlElement* out) {
    if (*budget == 0) return false;
    --*budget;
    rf::UniqueBstr name;
    if (FAILED(node->get_nodeName(name.put()))) return false;
    out->name = Text(name);
    if (!ReadAttributes(node, out)) return false;
    if (depthLeft <= 1) return true;

    ComPtr<IXMLDOMNode> child;
    if (FAILED(node->get_firstChild(child.put()))) return false;
    while (child) {
        DOMNodeType type = NODE_INVALID;
        if (SUCCEEDED(child->get_nodeType(&type)) && type == NODE_ELEMENT) {
            out->children.emplace_back();
            if (!ReadElement(child.get(), depthLeft - 1, budget, &out->children.back())) return false;
        }
        ComPtr<IXMLDOMNode> next;
        if (FAILED(child->get_nextSibling(next.put()))) return false;
        child = std::move(next);
    }
    return true;
}

}  // namespace

bool ReadXmlFile(const wchar_t* path, int maxDepth, XmlElement* root) {
    if (!path || !*path || !root || maxDepth < 1) return false;
    WIN32_FILE_ATTRIBUTE_DATA facts = {};
    if (!::GetFileAttributesExW(path, GetFileExInfoStandard, &facts) ||
        (facts.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    const ULONGLONG size = (static_cast<ULONGLONG>(facts.nFileSizeHigh) << 32) | facts.nFileSizeLow;
    if (size == 0 || size > kMaxLayoutBytes) return false;

    CLSID clsid = {};
    if (FAILED(::CLSIDFromProgID(L"Msxml2.DOMDocument.6.0", &clsid))) return false;
    ComPtr<IXMLDOMDocument> document;
    if (FAILED(::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument, document.put_void())))
        return false;
    document->put_async(VARIANT_FALSE);
    document->put_validateOnParse(VARIANT_FALSE);
    document->put_resolveExternals(VARIANT_FALSE);
    // Layouts have no DTD; refusing one rules out entity expansion. MSXML 6 refuses by default;
    // Wine's ignores the property, so the document type is checked again after loading.
    ComPtr<IXMLDOMDocument2> document2;
    if (SUCCEEDED(document->QueryInterface(kIidXmlDocument2, document2.put_void()))) {
        VARIANT prohibit;
        ::VariantInit(&prohibit);
        prohibit.vt = VT_BOOL;
        prohibit.boolVal = VARIANT_TRUE;
        rf::UniqueBstr property(::SysAllocString(L"ProhibitDTD"));
        if (property) document2->setProperty(property.get(), prohibit);
    }

    // A stream, not the path: MSXML reads a path as a URL, where '#' and '%' mean something.
    ComPtr<IStream> stream;
    if (FAILED(::SHCreateStreamOnFileEx(path, STGM_READ | STGM_SHARE_DENY_WRITE, FILE_ATTRIBUTE_NORMAL, FALSE,
                                        nullptr, stream.put())))
        return false;
    VARIANT source;
    ::VariantInit(&source);
    source.vt = VT_UNKNOWN;
    source.punkVal = stream.get();
    VARIANT_BOOL loaded = VARIANT_FALSE;
    if (document->load(source, &loaded) != S_OK || loaded != VARIANT_TRUE) return false;
    ComPtr<IXMLDOMDocumentType> doctype;
    if (SUCCEEDED(document->get_doctype(doctype.put())) && doctype) return false;

    ComPtr<IXMLDOMElement> element;
    if (document->get_documentElement(element.put()) != S_OK || !element) return false;
    XmlElement result;
    size_t budget = kMaxElements;
    if (!ReadElement(element.get(), maxDepth, &budget, &result)) return false;
    *root = std::move(result);
    return true;
}

}  // namespace rf::skin
