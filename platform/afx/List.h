// CList<TYPE, ARG_TYPE>: a doubly linked list walked with POSITION cursors. A POSITION stays
// valid until its own element is removed, so the usual "take the position, step with GetNext,
// remove the taken one" loop removes while iterating. Empty-list and NULL-position accesses
// throw CInvalidArgException.
#pragma once

#include "Exception.h"

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    // Nodes are allocated one by one; the block size is accepted for MFC's signature only.
    explicit CList(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const noexcept { return m_nCount; }
    INT_PTR GetSize() const noexcept { return m_nCount; }
    BOOL IsEmpty() const noexcept { return m_nCount == 0; }

    TYPE& GetHead() { return Checked(m_pHead)->data; }
    const TYPE& GetHead() const { return Checked(m_pHead)->data; }
    TYPE& GetTail() { return Checked(m_pTail)->data; }
    const TYPE& GetTail() const { return Checked(m_pTail)->data; }

    TYPE RemoveHead() {
        CNode* node = Checked(m_pHead);
        TYPE value(node->data);
        Unlink(node);
        return value;
    }
    TYPE RemoveTail() {
        CNode* node = Checked(m_pTail);
        TYPE value(node->data);
        Unlink(node);
        return value;
    }

    POSITION AddHead(ARG_TYPE newElement) { return Pos(Link(newElement, nullptr, m_pHead)); }
    POSITION AddTail(ARG_TYPE newElement) { return Pos(Link(newElement, m_pTail, nullptr)); }
    void AddHead(CList* pNewList) {
        if (!pNewList) AfxThrowInvalidArgException();
        for (CNode* n = pNewList->m_pTail; n; n = n->pPrev) AddHead(n->data);
    }
    void AddTail(CList* pNewList) {
        if (!pNewList) AfxThrowInvalidArgException();
        for (CNode* n = pNewList->m_pHead; n; n = n->pNext) AddTail(n->data);
    }
    void RemoveAll() noexcept {
        while (m_pHead) {
            CNode* next = m_pHead->pNext;
            delete m_pHead;
            m_pHead = next;
        }
        m_pTail = nullptr;
        m_nCount = 0;
    }

    POSITION GetHeadPosition() const noexcept { return Pos(m_pHead); }
    POSITION GetTailPosition() const noexcept { return Pos(m_pTail); }
    // The element at rPosition; rPosition moves to the next (NULL after the tail).
    TYPE& GetNext(POSITION& rPosition) {
        CNode* node = Node(rPosition);
        rPosition = Pos(node->pNext);
        return node->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const {
        CNode* node = Node(rPosition);
        rPosition = Pos(node->pNext);
        return node->data;
    }
    TYPE& GetPrev(POSITION& rPosition) {
        CNode* node = Node(rPosition);
        rPosition = Pos(node->pPrev);
        return node->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const {
        CNode* node = Node(rPosition);
        rPosition = Pos(node->pPrev);
        return node->data;
    }
    TYPE& GetAt(POSITION position) { return Node(position)->data; }
    const TYPE& GetAt(POSITION position) const { return Node(position)->data; }
    void SetAt(POSITION position, ARG_TYPE newElement) { Node(position)->data = TYPE(newElement); }
    void RemoveAt(POSITION position) { Unlink(Node(position)); }

    // NULL inserts at the head (InsertBefore) or the tail (InsertAfter).
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
        if (!position) return AddHead(newElement);
        CNode* at = Node(position);
        return Pos(Link(newElement, at->pPrev, at));
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
        if (!position) return AddTail(newElement);
        CNode* at = Node(position);
        return Pos(Link(newElement, at, at->pNext));
    }

    // The first element equal to searchValue after startAfter (from the head when NULL).
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = NULL) const {
        CNode* n = startAfter ? Node(startAfter)->pNext : m_pHead;
        for (; n; n = n->pNext) {
            if (n->data == searchValue) return Pos(n);
        }
        return NULL;
    }
    // The position of the zero-based index, NULL when out of range.
    POSITION FindIndex(INT_PTR nIndex) const noexcept {
        if (nIndex < 0 || nIndex >= m_nCount) return NULL;
        CNode* n = m_pHead;
        while (nIndex-- > 0) n = n->pNext;
        return Pos(n);
    }

private:
    static POSITION Pos(CNode* node) noexcept { return reinterpret_cast<POSITION>(node); }
    static CNode* Node(POSITION position) {
        if (!position) AfxThrowInvalidArgException();
        return reinterpret_cast<CNode*>(position);
    }
    static CNode* Checked(CNode* node) {
        if (!node) AfxThrowInvalidArgException();
        return node;
    }
    CNode* Link(ARG_TYPE value, CNode* prev, CNode* next) {
        CNode* node = new CNode{next, prev, TYPE(value)};
        (prev ? prev->pNext : m_pHead) = node;
        (next ? next->pPrev : m_pTail) = node;
        ++m_nCount;
        return node;
    }
    void Unlink(CNode* node) noexcept {
        (node->pPrev ? node->pPrev->pNext : m_pHead) = node->pNext;
        (node->pNext ? node->pNext->pPrev : m_pTail) = node->pPrev;
        delete node;
        --m_nCount;
    }

    CNode* m_pHead = nullptr;
    CNode* m_pTail = nullptr;
    INT_PTR m_nCount = 0;
};
