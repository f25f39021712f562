// Loading XML that comes from outside (layouts, language files, description files, replies) with
// MSXML 6, the same hardened way everywhere: no document type (so no entity of any kind), nothing
// external resolved, no validation, synchronous loading, and a size cap.
// COM must be initialised on the calling thread.
#pragma once

#include <windows.h>
#include <msxml2.h>

#include <cstddef>

namespace rf::xml {

// Our own XML files are a few kilobytes; this leaves room for full translations.
constexpr ULONGLONG kDefaultMaxBytes = 16u << 20;

// A new "Msxml2.DOMDocument.6.0" set up for outside input (Harden).
HRESULT CreateDocument(IXMLDOMDocument** out);

// Synchronous loading, no validation, no external resolution, DTDs prohibited. Each setting a
// parser does not know is skipped (Wine's ignores ProhibitDTD, which the loaders make up for).
// Fails only when synchronous loading cannot be set.
HRESULT Harden(IXMLDOMDocument* doc);

// Loads the file at path into doc: at most maxBytes are read from the disk file, then parsed
// through a stream, never by URL (MSXML reads a path as one, where '#' and '%' mean something).
// S_OK: loaded and parsed. S_FALSE: missing or unreadable, a folder or device, empty, above
// maxBytes, not well-formed, or with a document type declaration; the document then holds
// nothing. A failure code when doc cannot be used (E_POINTER for none, E_OUTOFMEMORY).
HRESULT LoadFile(IXMLDOMDocument* doc, const wchar_t* path, ULONGLONG maxBytes = kDefaultMaxBytes);

// The same for a document held in memory (MSXML detects the encoding).
HRESULT LoadBytes(IXMLDOMDocument* doc, const void* data, size_t size, ULONGLONG maxBytes = kDefaultMaxBytes);

// The same for text already in UTF-16 (loadXML: any encoding the text declares is not applied).
// length counts characters; the cap counts the text's bytes.
HRESULT LoadText(IXMLDOMDocument* doc, const wchar_t* text, size_t length, ULONGLONG maxBytes = kDefaultMaxBytes);

// Sets the document's "SelectionNamespaces" (e.g. "xmlns:a='urn:a' xmlns:b='urn:b'"), so that
// selectSingleNode and selectNodes find prefixed names by their namespaces.
HRESULT SetSelectionNamespaces(IXMLDOMDocument* doc, const wchar_t* namespaces);

// CreateDocument, then LoadFile; *out is set only for S_OK.
HRESULT LoadDocument(const wchar_t* path, ULONGLONG maxBytes, IXMLDOMDocument** out);

}  // namespace rf::xml
