/*
 * Checks the runtime type information and the pointer-thrown exceptions of the MFC classes. A
 * small hierarchy of CObject classes feeds the type tests, which ask objects for their kind, cast
 * them and create them by class. The exception tests throw through the Afx helpers, catch a
 * CException pointer, inspect it and then release it with Delete.
 */
#include "AfxTestSupport.h"

#include <afxcoll.h>

namespace {

class CShape : public CObject {
    DECLARE_DYNAMIC(CShape)
};
// DYNCREATE adds creation by class to the type information, so it needs a default constructor. The
// default of 3 sides lets a test tell a plain polygon from a square.
class CPolygon : public CShape {
    DECLARE_DYNCREATE(CPolygon)
public:
    int m_sides = 3;
};
class CSquare : public CPolygon {
    DECLARE_DYNCREATE(CSquare)
public:
    CSquare() { m_sides = 4; }
};
// Shares only CObject with the shapes, which makes it the negative case for kind checks and casts.
class COther : public CObject {
    DECLARE_DYNAMIC(COther)
};

IMPLEMENT_DYNAMIC(CShape, CObject)
IMPLEMENT_DYNCREATE(CPolygon, CShape)
IMPLEMENT_DYNCREATE(CSquare, CPolygon)
IMPLEMENT_DYNAMIC(COther, CObject)

TEST(RuntimeClass, IsKindOfWalksEveryLevel) {
    CSquare square;
    // The checks go through a base reference, so the answers must come from the object's virtual
    // class information and not from the static type.
    const CObject& obj = square;
    struct Case { const char* what; const CRuntimeClass* cls; BOOL want; };
    const Case cases[] = {
        {"own class", RUNTIME_CLASS(CSquare), TRUE},
        {"parent", RUNTIME_CLASS(CPolygon), TRUE},
        {"grandparent", RUNTIME_CLASS(CShape), TRUE},
        {"root", RUNTIME_CLASS(CObject), TRUE},
        {"sibling branch", RUNTIME_CLASS(COther), FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.want, obj.IsKindOf(c.cls));
    }
    CPolygon polygon;
    EXPECT_FALSE(polygon.IsKindOf(RUNTIME_CLASS(CSquare))) << "a base is not its derived class";
    EXPECT_STREQ("CSquare", obj.GetRuntimeClass()->m_lpszClassName);
    EXPECT_EQ(static_cast<int>(sizeof(CSquare)), obj.GetRuntimeClass()->m_nObjectSize);
    // The base link is the chain that IsKindOf follows: CSquare, CPolygon, CShape, CObject.
    EXPECT_EQ(RUNTIME_CLASS(CPolygon), RUNTIME_CLASS(CSquare)->m_pBaseClass);
    // The checked cast gives the same pointer when the object is of the wanted kind, and null when
    // it is not.
    EXPECT_EQ(&square, DYNAMIC_DOWNCAST(CPolygon, &square));
    EXPECT_EQ(nullptr, DYNAMIC_DOWNCAST(COther, &square));
    COther other;
    EXPECT_FALSE(other.IsKindOf(RUNTIME_CLASS(CShape)));

    CStringArray strings;
    EXPECT_TRUE(strings.IsKindOf(RUNTIME_CLASS(CStringArray)));
    EXPECT_FALSE(strings.IsKindOf(RUNTIME_CLASS(CObArray)));
}

TEST(RuntimeClass, CreateObjectBuildsOnlyDynCreateClasses) {
    // CreateObject allocates on the heap and the caller owns the result, hence the delete below.
    CObject* made = RUNTIME_CLASS(CSquare)->CreateObject();
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CSquare)));
    EXPECT_EQ(4, static_cast<CSquare*>(made)->m_sides) << "the constructor ran";
    delete made;
    // CShape is declared DYNAMIC only, so its class record has no way to build an object and the
    // result is null.
    EXPECT_EQ(nullptr, RUNTIME_CLASS(CShape)->CreateObject());
}

TEST(Exceptions, ThrownAsPointersWithMessages) {
    try {
        AfxThrowFileException(CFileException::fileNotFound, ERROR_FILE_NOT_FOUND, L"C:\\missing.txt");
    } catch (CException* e) {
        ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(CFileException)));
        CFileException* fe = static_cast<CFileException*>(e);
        EXPECT_EQ(CFileException::fileNotFound, fe->m_cause);
        EXPECT_EQ(ERROR_FILE_NOT_FOUND, fe->m_lOsError);
        EXPECT_EQ(L"C:\\missing.txt", W(fe->m_strFileName));
        WCHAR text[256];
        // Starts nonzero so that the 0 checked below proves the call wrote the help context.
        UINT help = 99;
        EXPECT_TRUE(e->GetErrorMessage(text, 256, &help));
        EXPECT_EQ(0u, help);
        // The path has 14 characters and the colon and space make 16. Only this prefix is
        // compared, because the system text after it depends on the language.
        EXPECT_EQ(0, wcsncmp(text, L"C:\\missing.txt: ", 16)) << text;
        WCHAR small[6];
        // The filler shows where writing stops. With a size of 5 the call may store 4 characters
        // and a terminator, so index 5 must still hold '#'.
        wmemset(small, L'#', 6);
        e->GetErrorMessage(small, 5);
        EXPECT_EQ(4u, wcslen(small)) << "cut to fit and terminated";
        EXPECT_EQ(L'#', small[5]);
        // Exceptions thrown as pointers are released through Delete, which decides whether the
        // object is really freed.
        e->Delete();
    }

    // Out of memory reuses one static object: Delete must leave it alone.
    for (int i = 0; i < 2; ++i) {
        try {
            AfxThrowMemoryException();
        } catch (CException* e) {
            EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CMemoryException)));
            e->Delete();
        }
    }
    EXPECT_TRUE(ThrowsAfx(RUNTIME_CLASS(CResourceException), [] { AfxThrowResourceException(); }));

    struct Case { LONG error; int cause; };
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
        {ERROR_PATH_NOT_FOUND, CFileException::badPath},
        {ERROR_ACCESS_DENIED, CFileException::accessDenied},
        {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
        {ERROR_DISK_FULL, CFileException::diskFull},
        {ERROR_HANDLE_EOF, CFileException::endOfFile},
        {ERROR_NOT_ENOUGH_MEMORY, CFileException::genericException},
    };
    // Maps system error codes to causes; out of memory has no cause of its own in this table and
    // ends as genericException.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(c.cause, CFileException::OsErrorToException(c.error));
    }
}

}  // namespace
