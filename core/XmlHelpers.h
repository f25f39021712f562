// Small steps over the MSXML DOM that several readers repeat. Callers initialise COM on their
// thread; every interface a helper obtains is released before it returns, and a BSTR or VARIANT
// handed back belongs to the caller.
#pragma once

#include <windows.h>
#include <msxml2.h>

// Kept for its place in the class list; the helpers below are free functions.
class CXMLHelper {
public:
    virtual ~CXMLHelper();
};

// A new MSXML 6 DOM document ("Msxml2.DOMDocument.6.0") set up for outside input, since every
// document the module reads comes from there (rf::xml::CreateDocument).
HRESULT CreateXmlDocument(IXMLDOMDocument** out);

// Loads path synchronously through rf::xml::LoadFile: S_OK when loaded and parsed, S_FALSE when
// missing, malformed, above rf::xml::kDefaultMaxBytes or declaring a document type, a failure
// code otherwise.
HRESULT LoadXmlFile(IXMLDOMDocument* doc, BSTR path);

// Loads a whole document held in memory (MSXML detects the encoding); true only when it loaded
// and parsed without a document type (rf::xml::LoadBytes). An empty block gives false without
// touching the document.
bool LoadXmlFromBuffer(IXMLDOMDocument* doc, const BYTE* data, int length);

// out becomes a VT_BSTR holding a copy of text; the caller clears it (VariantClear).
VARIANT* MakeBstrVariant(VARIANT* out, LPCWSTR text);

// Sets (or replaces) the attribute name of element to value; value's BSTR stays the caller's.
HRESULT SetXmlAttribute(IXMLDOMDocument* doc, IXMLDOMNode* element, LPCWSTR name, VARIANT value);

// text in the ANSI code page as a new array (delete[] by the caller); null when it cannot be
// converted.
char* WideToAnsiString(LPCWSTR text);
BSTR AllocBstr(LPCWSTR text);
HRESULT AppendXmlChild(IXMLDOMNode* child, IXMLDOMNode* parent);
// Puts newNode before refNode in refNode's parent; S_OK once the parent was asked to insert.
HRESULT InsertXmlNodeBefore(IXMLDOMNode* newNode, IXMLDOMNode* refNode);
// Detaches node from its parent, if it has one; always S_OK.
HRESULT RemoveXmlNode(IXMLDOMNode* node);
// TRUE when a child other than a comment has exactly this node name (case-sensitive).
BOOL HasXmlChildNamed(IXMLDOMNode* parent, LPCWSTR name);
