// Remembers which destination file was made from which source file, so a later job can reuse
// the destination while neither file has changed. Kept in the hidden profile file
// "FileCache.txt" that the sibling disc-authoring product shares, under the machine-wide
// application-data folder. Nothing locks the file: the profile functions serialise single
// reads and writes only. Every user of the machine may write the file, so what it says is
// bounded: at most 4096 entries ("Total") and 64 records per entry ("%dx"), a larger count
// reading as unreadable; the entries end at the first one without a name, an entry's records
// at the first without keys. Lookup, Add and Compact each read the file once (one section read
// per section) and write it back whole (one section write each). A file over 4 MiB or with more
// than 65,536 lines is no cache of ours: Lookup finds nothing in it, Add and Compact fail and
// leave it as it is.
#pragma once

#include <afx.h>

#include <windows.h>

// What the cache keeps about one file.
struct CachedFileInfo {
    WCHAR name[MAX_PATH];  // file name with extension, or the full path (see CFileCache)
    DWORD sizeHigh;
    DWORD sizeLow;
    FILETIME lastWrite;

    // Same name (without regard to case), size and last-write time.
    bool SameAs(const CachedFileInfo& other) const;
};

class CFileCache {
public:
    enum Side { Source, Destination };

    // Makes the folder and the file with its header when the file does not exist yet.
    CFileCache();
    virtual ~CFileCache();

    // out[length] receives the destination recorded for source, or stays empty when nothing
    // recorded matches both files as they are now. E_FAIL only when out cannot hold a text.
    HRESULT Lookup(LPCWSTR source, LPWSTR out, UINT length);
    // Records that destination was made from source, then compacts the file. A record of the
    // same destination is replaced, not added again; with 64 records the entry's oldest goes,
    // with 4096 entries the oldest entry. E_FAIL when either file does not exist, else the
    // result of the last step.
    HRESULT Add(LPCWSTR source, LPCWSTR destination);

    // The cached destination for source, or empty.
    static CString GetCachedFile(CString source);
    static HRESULT AddCachedFile(CString source, CString destination);

    // Single values of the format, one profile call each (reads drop the profile functions'
    // copy first); each reports S_OK or E_FAIL. A value that is missing, empty or not a number
    // counts as unreadable. FindEntry reads the names once, as Lookup does.
    HRESULT ReadValue(LPCWSTR section, LPCWSTR key, LPWSTR out, DWORD cch) const;
    HRESULT WriteValue(LPCWSTR section, LPCWSTR key, LPCWSTR value) const;
    HRESULT ReadNumber(LPCWSTR section, LPCWSTR key, DWORD* value) const;
    HRESULT WriteNumber(LPCWSTR section, LPCWSTR key, DWORD value) const;
    UINT ReadTotal() const;  // 0 when missing or unreadable
    HRESULT WriteTotal(UINT total) const;
    HRESULT FindEntry(LPCWSTR name, UINT* index) const;
    HRESULT AddEntry(LPCWSTR name, UINT* index) const;
    HRESULT ReadRecordCount(UINT entry, UINT* count) const;
    HRESULT IncrementRecordCount(UINT entry, UINT* newCount) const;
    HRESULT ReadRecord(UINT entry, UINT record, Side side, CachedFileInfo* info) const;
    HRESULT WriteRecord(UINT entry, UINT record, Side side, const CachedFileInfo& info) const;
    // The file's size and last-write time; name is its full path in lower case when fullPath
    // is set, else its file name with extension as passed.
    static HRESULT ReadFileInfo(LPCWSTR path, bool fullPath, CachedFileInfo* info);
    // Drops records whose destination is gone or changed, then entries left without records;
    // the file as it was is copied to "FileCache.txt_" first.
    HRESULT Compact() const;

private:
    struct Snapshot;

    // Reads the file once: one section read each, after the profile functions' copy is dropped.
    HRESULT Load(Snapshot* snapshot, bool wantRecords) const;
    void Prune(Snapshot* snapshot) const;
    HRESULT Store(const Snapshot& snapshot) const;
    HRESULT Backup() const;

    CString m_path;
};
