#include "core/XmlHelpers.h"

#include "core/TextUtils.h"

#include "platform/base/Com.h"
#include "platform/base/Result.h"
#include "platform/base/Unique.h"

#include <cstring>

namespace {

// MinGW's msxml2.h has no MSXML 6 class; this is CLSID_DOMDocument60.
const CLSID kClsidDomDocument60 = {0x88D96A05, 0xF192, 0x11D4, {0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5}};
// Declared by msxml2.h but defined in none of MinGW's libraries.
const IID kIidXmlDomDocument2 = {0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

}  // namespace

CXMLHelper::~CXMLHelper() = default;

HRESULT CreateXmlDocument(IXMLDOMDocument** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    rf::ComPtr<IXMLDOMDocument> doc;
    HRESULT hr = ::CoCreateInstance(kClsidDomDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                    doc.put_void());
    if (FAILED(hr)) {
        // Registered under its ProgID on systems where the class id is not.
        CLSID clsid;
        RF_RETURN_IF_FAILED(::CLSIDFromProgID(L"Msxml2.DOMDocument.6.0", &clsid));
        RF_RETURN_IF_FAILED(::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                               doc.put_void()));
    }
    // MSXML 6 refuses DTDs by default; saying so keeps a parser with other defaults (Wine's)
    // from fetching or expanding anything a file declares.
    doc->put_resolveExternals(VARIANT_FALSE);
    rf::ComPtr<IXMLDOMDocument2> doc2;
    if (SUCCEEDED(doc->QueryInterface(kIidXmlDomDocument2, doc2.put_void()))) {
        VARIANT prohibit;
        ::VariantInit(&prohibit);
        prohibit.vt = VT_BOOL;
        prohibit.boolVal = VARIANT_TRUE;
        rf::UniqueBstr name(::SysAllocString(L"ProhibitDTD"));
        if (name) doc2->setProperty(name.get(), prohibit);
    }
    *out = doc.detach();
    return S_OK;
}

HRESULT LoadXmlFile(IXMLDOMDocument* doc, BSTR path) {
    if (!doc) return E_POINTER;
    RF_RETURN_IF_FAILED(doc->put_async(VARIANT_FALSE));
    rf::UniqueVariant source;
    // A copy, so a plain wide string passed as BSTR is read correctly too.
    source.get()->vt = VT_BSTR;
    source.get()->bstrVal = ::SysAllocString(path ? path : L"");
    RF_RETURN_IF_NULL_ALLOC(source.get()->bstrVal);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    return doc->load(source.value(), &loaded);
}

bool LoadXmlFromBuffer(IXMLDOMDocument* doc, const BYTE* data, int length) {
    if (!doc || !data || length < 1) return false;
    SAFEARRAY* array = ::SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(length));
    if (!array) return false;
    void* bytes = nullptr;
    if (FAILED(::SafeArrayAccessData(array, &bytes))) {
        ::SafeArrayDestroy(array);
        return false;
    }
    memcpy(bytes, data, static_cast<size_t>(length));
    ::SafeArrayUnaccessData(array);

    doc->put_validateOnParse(VARIANT_FALSE);
    VARIANT source;
    ::VariantInit(&source);
    source.vt = VT_ARRAY | VT_UI1;
    source.parray = array;
    VARIANT_BOOL loaded = VARIANT_FALSE;
    doc->load(source, &loaded);  // only the success flag tells whether the bytes parsed
    ::SafeArrayDestroy(array);
    return loaded == VARIANT_TRUE;
}

VARIANT* MakeBstrVariant(VARIANT* out, LPCWSTR text) {
    if (!out) return out;
    ::VariantInit(out);
    out->vt = VT_BSTR;
    out->bstrVal = ::SysAllocString(text ? text : L"");
    return out;
}

HRESULT SetXmlAttribute(IXMLDOMDocument* doc, IXMLDOMNode* element, LPCWSTR name, VARIANT value) {
    if (!doc || !element) return E_POINTER;
    rf::ComPtr<IXMLDOMNamedNodeMap> attributes;
    RF_RETURN_IF_FAILED(element->get_attributes(attributes.put()));
    if (!attributes) return E_FAIL;  // not an element: nothing carries attributes
    rf::UniqueBstr attrName(::SysAllocString(name ? name : L""));
    RF_RETURN_IF_NULL_ALLOC(attrName.get());
    rf::ComPtr<IXMLDOMAttribute> attribute;
    RF_RETURN_IF_FAILED(doc->createAttribute(attrName.get(), attribute.put()));
    RF_RETURN_IF_FAILED(attribute->put_nodeValue(value));
    rf::ComPtr<IXMLDOMNode> replaced;
    attributes->setNamedItem(attribute.get(), replaced.put());
    return S_OK;
}

char* WideToAnsiString(LPCWSTR text) {
    char* out = nullptr;
    return WideToAnsi(text, &out) ? out : nullptr;
}

BSTR AllocBstr(LPCWSTR text) {
    return ::SysAllocString(text);
}

HRESULT AppendXmlChild(IXMLDOMNode* child, IXMLDOMNode* parent) {
    if (!child || !parent) return E_POINTER;
    rf::ComPtr<IXMLDOMNode> added;
    return parent->appendChild(child, added.put());
}

HRESULT InsertXmlNodeBefore(IXMLDOMNode* newNode, IXMLDOMNode* refNode) {
    if (!refNode) return E_FAIL;
    rf::ComPtr<IXMLDOMNode> parent;
    const HRESULT hr = refNode->get_parentNode(parent.put());
    if (FAILED(hr) || !parent) return hr;
    VARIANT where;
    ::VariantInit(&where);
    where.vt = VT_DISPATCH;
    where.pdispVal = refNode;  // borrowed for the call, not owned by the VARIANT
    rf::ComPtr<IXMLDOMNode> inserted;
    parent->insertBefore(newNode, where, inserted.put());
    return S_OK;
}

HRESULT RemoveXmlNode(IXMLDOMNode* node) {
    if (!node) return S_OK;
    rf::ComPtr<IXMLDOMNode> parent;
    if (SUCCEEDED(node->get_parentNode(parent.put())) && parent) {
        rf::ComPtr<IXMLDOMNode> removed;
        parent->removeChild(node, removed.put());
    }
    return S_OK;
}

BOOL HasXmlChildNamed(IXMLDOMNode* parent, LPCWSTR name) {
    if (!parent || !name) return FALSE;
    rf::ComPtr<IXMLDOMNode> child;
    if (FAILED(parent->get_firstChild(child.put()))) return FALSE;
    while (child) {
        DOMNodeType type = NODE_INVALID;
        child->get_nodeType(&type);
        if (type != NODE_COMMENT) {
            rf::UniqueBstr nodeName;
            if (SUCCEEDED(child->get_nodeName(nodeName.put())) && nodeName && wcscmp(nodeName.get(), name) == 0)
                return TRUE;
        }
        rf::ComPtr<IXMLDOMNode> next;
        if (FAILED(child->get_nextSibling(next.put()))) break;
        child = std::move(next);
    }
    return FALSE;
}
