/*
 * Thin steps over MSXML nodes and documents, with creation and loading passed on to rf::xml.
 * Interfaces and strings obtained along the way sit in ComPtr or UniqueBstr locals, so early
 * returns release them too. Callers typically create a document, load it, then search or edit its
 * nodes. The editing helpers reach the parent or attribute map through the node itself, so they
 * keep no state between calls.
 */
#include "core/XmlHelpers.h"

#include "core/TextUtils.h"

#include "platform/base/Com.h"
#include "platform/base/Result.h"
#include "platform/base/Unique.h"
#include "platform/base/Xml.h"

#include <cstring>

CXMLHelper::~CXMLHelper() = default;

HRESULT CreateXmlDocument(IXMLDOMDocument** out) { return rf::xml::CreateDocument(out); }

HRESULT LoadXmlFile(IXMLDOMDocument* doc, BSTR path) {
    if (!doc) return E_POINTER;
    return rf::xml::LoadFile(doc, path);
}

bool LoadXmlFromBuffer(IXMLDOMDocument* doc, const BYTE* data, int length) {
    // The length test comes before the cast: -1 would turn into a huge size_t.
    if (!doc || !data || length < 1) return false;
    // Compared with S_OK because S_FALSE also passes SUCCEEDED.
    return rf::xml::LoadBytes(doc, data, static_cast<size_t>(length)) == S_OK;
}

VARIANT* MakeBstrVariant(VARIANT* out, LPCWSTR text) {
    if (!out) return out;
    ::VariantInit(out);
    // VariantInit frees nothing, so out must not still own a value. Null text is stored as an
    // empty string here, while AllocBstr returns null for it.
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
    // A node without a parent ends here with a success code, and nothing is inserted.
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
    // Walks the direct children, not deeper levels. For <a><!--x--><b/></a> and "b", the comment
    // is passed over and the second child matches. After the last sibling next is null, which ends
    // the loop.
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
