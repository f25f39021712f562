// CArray<TYPE, ARG_TYPE>: a growable array of values. An index outside the array throws
// CInvalidArgException (where MFC only asserts), so a wrong index never touches stray memory.
#pragma once

#include "Exception.h"

#include <type_traits>
#include <utility>
#include <vector>

// Keeps its elements in a std::vector and adds signed indexes that are checked before use.
// Whatever grows, inserts or removes can move elements, so references from GetAt or operator[] and
// the pointer from GetData must be fetched again afterwards. Methods that take an element copy it
// before changing the vector, because the argument may refer into this array.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
    // std::vector<bool> packs bits and hands out proxy objects, so TYPE& could not bind to an
    // element.
    static_assert(!std::is_same_v<TYPE, bool>, "use BOOL elements: element references must stay real");

public:
    CArray() = default;

    INT_PTR GetSize() const noexcept { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetCount() const noexcept { return GetSize(); }
    BOOL IsEmpty() const noexcept { return m_items.empty(); }
    INT_PTR GetUpperBound() const noexcept { return GetSize() - 1; }

    // New elements are value-initialised (zero for numbers and pointers); growBy is a hint only.
    void SetSize(INT_PTR newSize, INT_PTR growBy = -1) {
        if (newSize < 0) AfxThrowInvalidArgException();
        // With capacity 80, newSize 100 and growBy 50 reserve room for 150, so the next 50
        // elements can be added without reallocation.
        if (growBy > 0 && static_cast<size_t>(newSize) > m_items.capacity())
            m_items.reserve(static_cast<size_t>(newSize + growBy));
        m_items.resize(static_cast<size_t>(newSize));
    }
    void FreeExtra() { m_items.shrink_to_fit(); }
    void RemoveAll() noexcept { m_items.clear(); }

    const TYPE& GetAt(INT_PTR index) const { return m_items[Checked(index)]; }
    TYPE& GetAt(INT_PTR index) { return m_items[Checked(index)]; }
    void SetAt(INT_PTR index, ARG_TYPE newElement) { m_items[Checked(index)] = TYPE(newElement); }
    const TYPE& ElementAt(INT_PTR index) const { return m_items[Checked(index)]; }
    TYPE& ElementAt(INT_PTR index) { return m_items[Checked(index)]; }
    const TYPE& operator[](INT_PTR index) const { return m_items[Checked(index)]; }
    TYPE& operator[](INT_PTR index) { return m_items[Checked(index)]; }

    // NULL while empty.
    const TYPE* GetData() const noexcept { return m_items.empty() ? nullptr : m_items.data(); }
    TYPE* GetData() noexcept { return m_items.empty() ? nullptr : m_items.data(); }

    void SetAtGrow(INT_PTR index, ARG_TYPE newElement) {
        if (index < 0) AfxThrowInvalidArgException();
        TYPE value(newElement);   // before growing: newElement may refer into this array
        // Index 5 in an array of 2 makes the size 6; elements 2 to 4 stay value-initialised.
        if (index >= GetSize()) SetSize(index + 1);
        m_items[static_cast<size_t>(index)] = std::move(value);
    }
    INT_PTR Add(ARG_TYPE newElement) {
        TYPE value(newElement);
        m_items.push_back(std::move(value));
        return GetSize() - 1;
    }
    INT_PTR Append(const CArray& src) {
        const INT_PTR first = GetSize();
        if (&src == this) {
            // A vector may not insert a range of its own elements, hence the copy.
            const std::vector<TYPE> copy(src.m_items);
            m_items.insert(m_items.end(), copy.begin(), copy.end());
        } else {
            m_items.insert(m_items.end(), src.m_items.begin(), src.m_items.end());
        }
        return first;
    }
    void Copy(const CArray& src) {
        if (&src != this) m_items = src.m_items;
    }

    // An index past the end first grows the array to it.
    void InsertAt(INT_PTR index, ARG_TYPE newElement, INT_PTR count = 1) {
        if (index < 0 || count < 0) AfxThrowInvalidArgException();
        if (count == 0) return;
        TYPE value(newElement);
        // An index equal to the size inserts at the end. Index 5 in an array of 2 first grows it
        // to 5, then puts the new elements from 5 on.
        if (index > GetSize()) SetSize(index);
        m_items.insert(m_items.begin() + index, static_cast<size_t>(count), value);
    }
    void InsertAt(INT_PTR startIndex, CArray* newArray) {
        if (!newArray || startIndex < 0) AfxThrowInvalidArgException();
        // Taken before SetSize, since newArray may be this array.
        const std::vector<TYPE> copy(newArray->m_items);
        if (startIndex > GetSize()) SetSize(startIndex);
        m_items.insert(m_items.begin() + startIndex, copy.begin(), copy.end());
    }
    void RemoveAt(INT_PTR index, INT_PTR count = 1) {
        // Comparing with the remainder avoids overflow in index + count. With 5 elements, index 3
        // allows a count up to 2; index 6 leaves -1 and is refused even for count 0.
        if (index < 0 || count < 0 || count > GetSize() - index) AfxThrowInvalidArgException();
        m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
    }

private:
    size_t Checked(INT_PTR index) const {
        if (index < 0 || index >= GetSize()) AfxThrowInvalidArgException();
        return static_cast<size_t>(index);
    }

    std::vector<TYPE> m_items;
};
