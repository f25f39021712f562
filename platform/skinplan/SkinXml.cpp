/*
 * Turns a layout file into a tree of XmlElement by loading it as an MSXML document and walking
 * that depth first. The whole walk shares one element budget. A failed read of a name, an
 * attribute or a sibling ends it, and the caller's root is assigned only after the walk has
 * succeeded.
 */
#include "platform/skinplan/SkinXml.h"

#include "platform/skinplan/SkinImage.h"

#include "platform/base/Com.h"
#include "platform/base/Unique.h"
#include "platform/base/Xml.h"

#include <windows.h>
#include <msxml2.h>

namespace rf::skin {
namespace {

// A layout is a few kilobytes; anything this large is not one of ours.
constexpr ULONGLONG kMaxLayoutBytes = 4u << 20;
// Elements below the depth limit are not counted. One element too many rejects the file instead of
// cutting the tree short.
constexpr size_t kMaxElements = 8192;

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
        // Compared with S_OK because MSXML answers S_FALSE, a success code, when there is no such
        // item.
        if (map->get_item(i, attribute.put()) != S_OK || !attribute) return false;
        rf::UniqueBstr name, value;
        if (FAILED(attribute->get_nodeName(name.put())) || FAILED(attribute->get_text(value.put()))) return false;
        out->attributes.emplace_back(Text(name), Text(value));
    }
    return true;
}

// depthLeft includes this element: with maxDepth 3 the root gets 3, its children 2 and their
// children 1, whose own child elements are left out without an error.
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
            // The reference to back() stays valid during the call, which grows only the new
            // child's own vectors.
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
    ReportSkinFile(SkinFile::Layout, path);
    ComPtr<IXMLDOMDocument> document;
    if (rf::xml::LoadDocument(path, kMaxLayoutBytes, document.put()) != S_OK) return false;
    ComPtr<IXMLDOMElement> element;
    if (document->get_documentElement(element.put()) != S_OK || !element) return false;
    XmlElement result;
    size_t budget = kMaxElements;
    if (!ReadElement(element.get(), maxDepth, &budget, &result)) return false;
    *root = std::move(result);
    return true;
}

}  // namespace rf::skin
