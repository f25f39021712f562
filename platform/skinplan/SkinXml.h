// Reads a layout file with MSXML 6 into a small element tree.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace rf::skin {

struct XmlElement {
    std::wstring name;
    std::vector<std::pair<std::wstring, std::wstring>> attributes;   // in document order
    std::vector<XmlElement> children;                                 // elements only
};

// The document element with its attributes and the elements below it, at most maxDepth levels
// deep (the root is level 1). False for a missing, oversized, unreadable or malformed file, and
// for one with a document type (rf::xml::LoadFile).
// COM must be initialised on the calling thread.
bool ReadXmlFile(const wchar_t* path, int maxDepth, XmlElement* root);

}  // namespace rf::skin
