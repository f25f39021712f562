// CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>: a hash table with POSITION iteration. Keys compare with
// ==, so string keys are case-sensitive. GetNextAssoc moves the position on before it returns,
// so the key just returned may be removed during the walk.
#pragma once

#include "AfxString.h"
#include "Exception.h"

#include <vector>

// The bucket of a key. Numbers and pointers hash by value; strings by their characters. Give a
// key type of your own an overload.
template <class ARG_KEY>
inline UINT AFXAPI HashKey(ARG_KEY key) {
    const unsigned long long v = (unsigned long long)(key);
    return static_cast<UINT>((v >> 4) ^ (v >> 32));
}

UINT AFXAPI AfxHashString(LPCWSTR key) noexcept;
template <> inline UINT AFXAPI HashKey<LPCWSTR>(LPCWSTR key) { return AfxHashString(key); }
template <> inline UINT AFXAPI HashKey<const CString&>(const CString& key) { return AfxHashString(key); }

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
    struct CAssoc {
        CAssoc* pNext;
        UINT nHashValue;
        KEY key;
        VALUE value;
    };

public:
    // Associations are allocated one by one; the block size is accepted for MFC's signature.
    explicit CMap(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
    ~CMap() override { RemoveAll(); }

    INT_PTR GetCount() const noexcept { return m_nCount; }
    INT_PTR GetSize() const noexcept { return m_nCount; }
    BOOL IsEmpty() const noexcept { return m_nCount == 0; }
    UINT GetHashTableSize() const noexcept { return m_nHashTableSize; }

    // Sets the bucket count (a prime a little above the expected count is best); existing
    // associations are redistributed.
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE) {
        if (hashSize == 0) AfxThrowInvalidArgException();
        std::vector<CAssoc*> old;
        old.swap(m_buckets);
        m_nHashTableSize = hashSize;
        if (bAllocNow || !old.empty()) m_buckets.assign(hashSize, nullptr);
        for (CAssoc* head : old) {
            while (head) {
                CAssoc* next = head->pNext;
                CAssoc*& slot = m_buckets[head->nHashValue % m_nHashTableSize];
                head->pNext = slot;
                slot = head;
                head = next;
            }
        }
    }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
        const CAssoc* assoc = Find(key, HashKey<ARG_KEY>(key));
        if (!assoc) return FALSE;
        rValue = assoc->value;
        return TRUE;
    }
    // The value of key, added value-initialised (NULL, 0, empty) when missing.
    VALUE& operator[](ARG_KEY key) {
        const UINT hash = HashKey<ARG_KEY>(key);
        if (CAssoc* assoc = Find(key, hash)) return assoc->value;
        if (m_buckets.empty()) m_buckets.assign(m_nHashTableSize, nullptr);
        CAssoc*& slot = m_buckets[hash % m_nHashTableSize];
        slot = new CAssoc{slot, hash, KEY(key), VALUE()};
        ++m_nCount;
        return slot->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) {
        VALUE value(newValue);   // before the insert: newValue may refer into this map
        (*this)[key] = std::move(value);
    }
    BOOL RemoveKey(ARG_KEY key) {
        if (m_buckets.empty()) return FALSE;
        const UINT hash = HashKey<ARG_KEY>(key);
        for (CAssoc** link = &m_buckets[hash % m_nHashTableSize]; *link; link = &(*link)->pNext) {
            CAssoc* assoc = *link;
            if (assoc->nHashValue == hash && assoc->key == key) {
                *link = assoc->pNext;
                delete assoc;
                --m_nCount;
                return TRUE;
            }
        }
        return FALSE;
    }
    void RemoveAll() noexcept {
        for (CAssoc*& head : m_buckets) {
            while (head) {
                CAssoc* next = head->pNext;
                delete head;
                head = next;
            }
        }
        m_buckets.clear();
        m_nCount = 0;
    }

    // NULL when the map is empty.
    POSITION GetStartPosition() const noexcept { return Pos(FirstFrom(0)); }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
        if (!rNextPosition) AfxThrowInvalidArgException();
        const CAssoc* assoc = reinterpret_cast<const CAssoc*>(rNextPosition);
        const CAssoc* next = assoc->pNext ? assoc->pNext : FirstFrom(assoc->nHashValue % m_nHashTableSize + 1);
        rKey = assoc->key;
        rValue = assoc->value;
        rNextPosition = Pos(next);
    }

private:
    static POSITION Pos(const CAssoc* assoc) noexcept {
        return reinterpret_cast<POSITION>(const_cast<CAssoc*>(assoc));
    }
    const CAssoc* FirstFrom(size_t bucket) const noexcept {
        for (; bucket < m_buckets.size(); ++bucket) {
            if (m_buckets[bucket]) return m_buckets[bucket];
        }
        return nullptr;
    }
    CAssoc* Find(ARG_KEY key, UINT hash) const {
        if (m_buckets.empty()) return nullptr;
        for (CAssoc* assoc = m_buckets[hash % m_nHashTableSize]; assoc; assoc = assoc->pNext) {
            if (assoc->nHashValue == hash && assoc->key == key) return assoc;
        }
        return nullptr;
    }

    std::vector<CAssoc*> m_buckets;
    UINT m_nHashTableSize = 17;
    INT_PTR m_nCount = 0;
};
