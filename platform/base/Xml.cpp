#include "platform/base/Xml.h"

#include "platform/base/Com.h"
#include "platform/base/Result.h"
#include "platform/base/Unique.h"

#include <shlwapi.h>

#include <new>
#include <vector>

namespace rf::xml {
namespace {

// MinGW's msxml2.h has no MSXML 6 class; this is CLSID_DOMDocument60.
const CLSID kClsidDomDocument60 = {0x88D96A05, 0xF192, 0x11D4, {0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5}};
// IXMLDOMDocument2, which msxml2.h declares and none of MinGW's libraries defines.
const IID kIidXmlDomDocument2 = {0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

void SetBoolProperty(IXMLDOMDocument2* doc, const wchar_t* name, bool value) {
    rf::UniqueBstr property(::SysAllocString(name));
    if (!property) return;
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    doc->setProperty(property.get(), v);
}

// Leaves the document without any node, as a failed load does.
void Empty(IXMLDOMDocument* doc) {
    rf::ComPtr<IXMLDOMNode> child;
    while (SUCCEEDED(doc->get_firstChild(child.put())) && child) {
        rf::ComPtr<IXMLDOMNode> removed;
        if (FAILED(doc->removeChild(child.get(), removed.put()))) return;
    }
}

// MSXML 6 refuses a document type itself; Wine's parser takes one and expands what it declares.
// Refusing it here keeps both the same.
HRESULT RefuseDocumentType(IXMLDOMDocument* doc) {
    rf::ComPtr<IXMLDOMDocumentType> doctype;
    if (SUCCEEDED(doc->get_doctype(doctype.put())) && doctype) {
        Empty(doc);
        return S_FALSE;
    }
    return S_OK;
}

HRESULT LoadStream(IXMLDOMDocument* doc, IStream* stream) {
    VARIANT source;
    ::VariantInit(&source);
    source.vt = VT_UNKNOWN;
    source.punkVal = stream;   // borrowed for the call
    VARIANT_BOOL loaded = VARIANT_FALSE;
    // Wine answers a parse error from a stream with E_FAIL where Windows gives S_FALSE, and keeps
    // the old content: only running out of memory is told apart.
    const HRESULT hr = doc->load(source, &loaded);
    if (hr == E_OUTOFMEMORY) return hr;
    if (hr != S_OK || loaded != VARIANT_TRUE) {
        Empty(doc);
        return S_FALSE;
    }
    return RefuseDocumentType(doc);
}

}  // namespace

HRESULT Harden(IXMLDOMDocument* doc) {
    if (!doc) return E_POINTER;
    RF_RETURN_IF_FAILED(doc->put_async(VARIANT_FALSE));
    doc->put_validateOnParse(VARIANT_FALSE);
    doc->put_resolveExternals(VARIANT_FALSE);
    rf::ComPtr<IXMLDOMDocument2> doc2;
    if (SUCCEEDED(doc->QueryInterface(kIidXmlDomDocument2, doc2.put_void()))) {
        SetBoolProperty(doc2.get(), L"ProhibitDTD", true);
        SetBoolProperty(doc2.get(), L"AllowDocumentFunction", false);
        SetBoolProperty(doc2.get(), L"AllowXsltScript", false);
    }
    return S_OK;
}

HRESULT CreateDocument(IXMLDOMDocument** out) {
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
    RF_RETURN_IF_FAILED(Harden(doc.get()));
    *out = doc.detach();
    return S_OK;
}

HRESULT LoadFile(IXMLDOMDocument* doc, const wchar_t* path, ULONGLONG maxBytes) {
    RF_RETURN_IF_FAILED(Harden(doc));
    // Read here with the cap, then parsed from memory: the size checked is the size parsed, even
    // for a file that grows meanwhile, and nothing but a file on a disk is read.
    std::vector<BYTE> bytes;
    try {
        rf::UniqueHandle file;
        LARGE_INTEGER size = {};
        if (path && *path)
            file.reset(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        if (file && ::GetFileType(file.get()) == FILE_TYPE_DISK && ::GetFileSizeEx(file.get(), &size) &&
            size.QuadPart > 0 && static_cast<ULONGLONG>(size.QuadPart) <= maxBytes && size.QuadPart <= MAXDWORD) {
            bytes.resize(static_cast<size_t>(size.QuadPart));
            DWORD read = 0;
            if (!::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) read = 0;
            bytes.resize(read);
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (bytes.empty()) {
        Empty(doc);
        return S_FALSE;
    }
    return LoadBytes(doc, bytes.data(), bytes.size(), maxBytes);
}

HRESULT LoadBytes(IXMLDOMDocument* doc, const void* data, size_t size, ULONGLONG maxBytes) {
    RF_RETURN_IF_FAILED(Harden(doc));
    if (!data || size == 0 || size > maxBytes || size > MAXDWORD) {
        Empty(doc);
        return S_FALSE;
    }
    rf::ComPtr<IStream> stream;
    stream.attach(::SHCreateMemStream(static_cast<const BYTE*>(data), static_cast<UINT>(size)));
    RF_RETURN_IF_NULL_ALLOC(stream.get());
    return LoadStream(doc, stream.get());
}

HRESULT LoadText(IXMLDOMDocument* doc, const wchar_t* text, size_t length, ULONGLONG maxBytes) {
    RF_RETURN_IF_FAILED(Harden(doc));
    if (!text || length == 0 || length > maxBytes / sizeof(wchar_t) || length > 0x7FFFFFFE) {
        Empty(doc);
        return S_FALSE;
    }
    rf::UniqueBstr bstr(::SysAllocStringLen(text, static_cast<UINT>(length)));
    RF_RETURN_IF_NULL_ALLOC(bstr.get());
    VARIANT_BOOL loaded = VARIANT_FALSE;
    const HRESULT hr = doc->loadXML(bstr.get(), &loaded);
    if (hr == E_OUTOFMEMORY) return hr;
    if (hr != S_OK || loaded != VARIANT_TRUE) {
        Empty(doc);
        return S_FALSE;
    }
    return RefuseDocumentType(doc);
}

HRESULT LoadDocument(const wchar_t* path, ULONGLONG maxBytes, IXMLDOMDocument** out) {
    if (!out) return E_POINTER;
    rf::ComPtr<IXMLDOMDocument> doc;
    RF_RETURN_IF_FAILED(CreateDocument(doc.put()));
    const HRESULT hr = LoadFile(doc.get(), path, maxBytes);
    if (hr == S_OK) *out = doc.detach();
    return hr;
}

HRESULT SetSelectionNamespaces(IXMLDOMDocument* doc, const wchar_t* namespaces) {
    if (!doc || !namespaces) return E_POINTER;
    rf::ComPtr<IXMLDOMDocument2> doc2;
    RF_RETURN_IF_FAILED(doc->QueryInterface(kIidXmlDomDocument2, doc2.put_void()));
    rf::UniqueBstr property(::SysAllocString(L"SelectionNamespaces"));
    rf::UniqueBstr value(::SysAllocString(namespaces));
    if (!property || !value) return E_OUTOFMEMORY;
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = value.get();
    return doc2->setProperty(property.get(), v);
}

}  // namespace rf::xml
