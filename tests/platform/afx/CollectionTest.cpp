/*
 * Checks the afx lists, maps and arrays: editing, lookup, iteration and the errors for bad
 * positions or indices. Walks share one pattern: a POSITION starts at one end, each GetNext,
 * GetPrev or GetNextAssoc returns an element and advances it, and null ends the loop. Many checks
 * build on the contents left by the lines before them, so the order of statements within a test
 * matters.
 */
#include "AfxTestSupport.h"

#include <afxcoll.h>

#include <map>
#include <vector>

namespace {

// Flattens a list into comma-separated text, so order and contents are compared in one check.
template <class List>
std::wstring Joined(const List& list) {
    std::wstring s;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        if (!s.empty()) s += L',';
        s += list.GetNext(pos);
    }
    return s;
}

TEST(CListIteration, RemovingTheVisitedElementWhileWalking) {
    CStringList list(10);
    for (LPCWSTR s : {L"keep1", L"drop1", L"drop2", L"keep2", L"drop3"}) list.AddTail(s);

    for (POSITION pos = list.GetHeadPosition(); pos;) {
        // GetNext moves pos to the following element, so the current position is saved first.
        // Removing at then leaves pos valid; removing pos would drop the wrong element.
        const POSITION at = pos;
        const CString& item = list.GetNext(pos);
        // The item is examined before the removal, because it can refer to the element being
        // freed.
        if (item.Left(4) == L"drop") list.RemoveAt(at);
    }
    EXPECT_EQ(L"keep1,keep2", Joined(list));
    EXPECT_EQ(2, list.GetCount());
    EXPECT_EQ(L"keep2", W(list.GetTail()));

    // Backwards with GetPrev as well.
    std::wstring reversed;
    for (POSITION pos = list.GetTailPosition(); pos;) reversed += list.GetPrev(pos);
    EXPECT_EQ(L"keep2keep1", reversed);
}

TEST(CListEditing, HeadTailInsertFindAndIndex) {
    CObList owners;
    CPtrList list;
    int a = 1, b = 2, c = 3, d = 4;
    const POSITION pb = list.AddTail(&b);
    list.AddHead(&a);
    list.InsertAfter(pb, &d);
    // The list grows as b, then a b, then a b d, and this fills the gap to give a b c d.
    const POSITION pc = list.InsertBefore(list.Find(&d), &c);
    EXPECT_EQ(&c, list.GetAt(pc));
    std::vector<int> order;
    for (POSITION pos = list.GetHeadPosition(); pos;) order.push_back(*static_cast<int*>(list.GetNext(pos)));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), order);

    // Indices start at zero, so 2 is c, while 4 is one past the end of the four elements.
    EXPECT_EQ(pc, list.FindIndex(2));
    EXPECT_EQ(nullptr, list.FindIndex(4));
    EXPECT_EQ(nullptr, list.FindIndex(-1));
    EXPECT_EQ(nullptr, list.Find(&a, list.GetHeadPosition())) << "Find starts after the position";
    // The list is now d a b c d; the two removals below take off both copies of d and leave a b c.
    EXPECT_EQ(list.GetHeadPosition(), list.InsertBefore(nullptr, &d)) << "NULL inserts at the head";
    EXPECT_EQ(&d, list.RemoveHead());
    EXPECT_EQ(&d, list.RemoveTail());
    EXPECT_EQ(&c, list.GetTail());
    list.SetAt(list.GetHeadPosition(), &d);
    EXPECT_EQ(&d, list.GetHead());
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(nullptr, list.GetHeadPosition());
    // Taking from an empty list throws instead of returning null, which a pointer list could not
    // tell from a stored null.
    EXPECT_TRUE(ThrowsAfx(RUNTIME_CLASS(CInvalidArgException), [&] { list.GetHead(); }));
    EXPECT_TRUE(ThrowsAfx(RUNTIME_CLASS(CInvalidArgException), [&] { list.RemoveTail(); }));
    EXPECT_TRUE(owners.IsEmpty());

    CStringList strings;
    strings.AddTail(L"x");
    strings.AddTail(CString(L"y"));
    EXPECT_NE(nullptr, strings.Find(L"y"));
    EXPECT_EQ(nullptr, strings.Find(L"Y")) << "string lists compare case-sensitively";
}

TEST(CMapStringToPtrTable, InsertLookupRemoveIterate) {
    CMapStringToPtr map(10);
    map.InitHashTable(17);
    int values[5] = {};
    // Two keys differ just in case and one is empty, yet all five must count as separate entries.
    const LPCWSTR keys[5] = {L"MAIN_PANEL", L"MENU_PANEL", L"main_panel", L"BURN", L""};
    for (int i = 0; i < 5; ++i) map.SetAt(keys[i], &values[i]);
    EXPECT_EQ(5, map.GetCount());

    struct Lookup { const char* what; LPCWSTR key; void* want; BOOL found; };
    const Lookup lookups[] = {
        {"exact key", L"MENU_PANEL", &values[1], TRUE},
        {"keys are case-sensitive", L"main_panel", &values[2], TRUE},
        {"empty key", L"", &values[4], TRUE},
        {"missing", L"Burn", reinterpret_cast<void*>(0x1234), FALSE},
    };
    for (const Lookup& l : lookups) {
        SCOPED_TRACE(l.what);
        void* got = reinterpret_cast<void*>(0x1234);   // untouched when missing
        EXPECT_EQ(l.found, map.Lookup(l.key, got));
        EXPECT_EQ(l.want, got);
    }

    // The count stays at 5, and BURN now shares &values[0] with MAIN_PANEL, as the final
    // comparison expects.
    map.SetAt(L"BURN", &values[0]);   // replaces
    EXPECT_EQ(5, map.GetCount());
    EXPECT_TRUE(map.RemoveKey(L"main_panel"));
    EXPECT_FALSE(map.RemoveKey(L"main_panel"));
    EXPECT_EQ(4, map.GetCount());

    std::map<std::wstring, void*> seen;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        CString key;
        void* value = nullptr;
        map.GetNextAssoc(pos, key, value);
        seen[W(key)] = value;
        // GetNextAssoc has already advanced pos and filled the local key, so neither depends on
        // the entry being removed.
        map.RemoveKey(key);   // removing the association just returned is allowed
    }
    const std::map<std::wstring, void*> want = {
        {L"MAIN_PANEL", &values[0]}, {L"MENU_PANEL", &values[1]}, {L"BURN", &values[0]}, {L"", &values[4]}};
    EXPECT_EQ(want, seen);
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(nullptr, map.GetStartPosition());
}

TEST(CMapTemplates, DefaultValuesRehashAndNumericKeys) {
    CMapStringToString names;
    EXPECT_TRUE(names[L"new"].IsEmpty()) << "operator[] adds an empty value";
    names[L"id7"] = L"Seven";
    // The argument can refer to an entry inside the map while SetAt adds another, so the value
    // must survive the insertion.
    names.SetAt(L"copy", names[L"id7"]);   // value taken from the map itself
    CString value;
    EXPECT_TRUE(names.Lookup(L"copy", value));
    EXPECT_EQ(L"Seven", W(value));

    CMap<int, int, CString, LPCWSTR> byId;
    // Keys run 0, 7, ... 693 and text lengths cycle through 0 to 4; key 21, for example, holds
    // three x characters.
    for (int i = 0; i < 100; ++i) byId.SetAt(i * 7, CString(L'x', i % 5));
    byId.InitHashTable(101);   // redistributes what is there
    EXPECT_EQ(101u, byId.GetHashTableSize());
    EXPECT_EQ(100, byId.GetCount());
    for (int i = 0; i < 100; ++i) {
        CString got;
        ASSERT_TRUE(byId.Lookup(i * 7, got)) << i;
        EXPECT_EQ(i % 5, got.GetLength());
    }
    int walked = 0;
    // The walk order of a hash map is not fixed, so the number of steps is checked and not the
    // sequence.
    for (POSITION pos = byId.GetStartPosition(); pos; ++walked) {
        int key;
        CString s;
        byId.GetNextAssoc(pos, key, s);
    }
    EXPECT_EQ(100, walked);

    CMapPtrToPtr ptrs;
    void* got = nullptr;
    // The stored value is the address of got itself, so after the lookup got points to itself.
    ptrs[&walked] = &got;
    EXPECT_TRUE(ptrs.Lookup(&walked, got));
    EXPECT_EQ(&got, got);
    EXPECT_EQ(nullptr, ptrs[&value]) << "pointer values start NULL";
}

TEST(CArrayEditing, GrowInsertRemoveAndRangeChecks) {
    CStringArray items;
    EXPECT_EQ(0, items.Add(L"b"));
    items.InsertAt(0, L"a");
    // Growing may move the storage that items[0] refers to, so Add must not lose the value; the
    // array becomes a, b, a.
    items.Add(items[0]);   // an element of the array itself
    EXPECT_EQ(3, items.GetSize());
    EXPECT_EQ(L"a", W(items[2]));
    // Size 3 with an insert at 5 makes indices 3 and 4 empty and puts far at 5, for a size of 6.
    items.InsertAt(5, L"far");   // past the end grows with empty strings
    EXPECT_EQ(6, items.GetCount());
    EXPECT_TRUE(items[3].IsEmpty());
    EXPECT_EQ(L"far", W(items.GetAt(5)));
    // Removes the two empty strings, so far slides from 5 down to 3.
    items.RemoveAt(3, 2);
    EXPECT_EQ(L"far", W(items.ElementAt(3)));
    items.SetAt(1, L"B");
    // Index 4 equals the current size, so the array grows by one.
    items.SetAtGrow(4, L"grown");
    EXPECT_EQ(5, items.GetSize());
    EXPECT_EQ(4, items.GetUpperBound());
    EXPECT_EQ(L"B", W(items.GetData()[1]));

    EXPECT_TRUE(ThrowsAfx(RUNTIME_CLASS(CInvalidArgException), [&] { items.GetAt(5); }));
    EXPECT_TRUE(ThrowsAfx(RUNTIME_CLASS(CInvalidArgException), [&] { items.SetAt(-1, L"x"); }));
    // Index 4 is valid, but a count of 2 would reach index 5, so the whole range is refused.
    EXPECT_TRUE(ThrowsAfx(RUNTIME_CLASS(CInvalidArgException), [&] { items.RemoveAt(4, 2); }));
    items.RemoveAll();
    EXPECT_TRUE(items.IsEmpty());
    EXPECT_EQ(nullptr, items.GetData());

    CDWordArray numbers;
    numbers.SetSize(3, 10);
    EXPECT_EQ(0u, numbers[0] + numbers[1] + numbers[2]) << "new elements are zero";
    CUIntArray more;
    more.Add(7);
    CObArray objects;
    objects.Add(nullptr);
    CPtrArray pointers;
    pointers.SetSize(2);
    EXPECT_EQ(nullptr, pointers[1]);
    CArray<int, int> copy;
    copy.Add(1);
    // The source is also the target: the element count must be taken before growth, giving 2
    // elements here.
    copy.Append(copy);
    EXPECT_EQ(2, copy.GetSize());
}

}  // namespace
