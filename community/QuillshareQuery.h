// CQuillshareQuery: the template service's client. It queries templates of one kind and category
// on a worker thread (queryPIP: at most five templates, each with its thumbnail and preview
// images brought into a per-user cache, then WM_QUERY_DONE to the owner), reads the service's
// categories on the calling thread (getCategory) and brings single files of the service into the
// cache (DownloadServiceFile). Everything goes over plain HTTP on port 80 to the host the host's
// address service names (kind 0), through WinINet's preconfigured proxy; the sign-in token goes
// to that host only. Replies are outside input: every path built from them stays in the cache.
// docs/template-service.md has the rules and the choices.
#pragma once

#include <afx.h>
#include <afxmt.h>
#include <afxtempl.h>
#include <afxwin.h>
#include <oaidl.h>

#include "community/QuillshareInfoClip.h"
#include "platform/base/Unique.h"

#include <atomic>
#include <memory>

// Sent (never posted) to the owner, wParam 0 and lParam 0, once a query has ended: after a reply,
// a failure, or at once without a network. A query started while another runs replaces it: the
// owner hears only of the latest. 1124 is also the mixer's WM_MIXER_MUTECHANGED, on other windows.
inline constexpr UINT WM_QUERY_DONE = WM_USER + 100;

class CQuillshareQuery {
public:
    // At most this many templates per query.
    static constexpr int kMaxClips = 5;

    // Builds the members only; owner and request kind stay unset.
    CQuillshareQuery();
    // owner receives WM_QUERY_DONE; kind 0 "EE", 1 "TT", 2 "MT", 3 "PFX" (another kind makes
    // no requests); the last argument is not used.
    CQuillshareQuery(CWnd* owner, int kind, int unused);
    // Waits for a running worker, dispatching what it sends meanwhile; the owner hears nothing
    // more. Callable from inside the owner's WM_QUERY_DONE.
    ~CQuillshareQuery();
    CQuillshareQuery(const CQuillshareQuery&) = delete;
    CQuillshareQuery& operator=(const CQuillshareQuery&) = delete;

    // Kind code, request base, aspect code "16_9" and the cache folder (made on disk); empties
    // the downloaded path and the categories; category id 0. The clips stay.
    void SetRequestKind(int kind, int unused);

    // Empties the clips and queries that category on the client's one worker thread; returns at
    // once. A running query is given up for this one.
    void StartQuery(int categoryId);

    // getCategory on the calling thread (it blocks for the exchange); the reply's categories are
    // added to the map. An empty reply or a failure changes nothing.
    void QueryCategories();
    // TRUE and the name when the map holds the id's decimal text; name untouched otherwise.
    BOOL LookupCategory(int categoryId, CString& name) const;
    int GetCategoryCount() const { return static_cast<int>(m_categories.GetCount()); }

    // Whether the worker still runs a query (or is about to end after its last one).
    BOOL IsQueryRunning();

    // The last query's templates in reply order, each with its thumbnail in the cache. The owner
    // reads them from WM_QUERY_DONE on, until it starts the next query.
    const CList<QuillshareInfoClip, const QuillshareInfoClip&>& GetClips() const { return m_clips; }

    // The cache folder (ends in a backslash; empty when the user has no application-data folder)
    // and the two levels below it.
    const CString& GetCacheFolder() const { return m_strCacheFolder; }
    const CString& GetKindCode() const { return m_strKindCode; }
    const CString& GetAspectCode() const { return m_strAspectCode; }
    int GetCategoryId() const { return m_nCategoryId; }
    // Progress of the running download, 0 to 100.
    UINT GetDownloadPercent() const { return m_nDownloadPercent.load(); }

private:
    friend UINT __cdecl TemplateQueryThread(LPVOID param);
    friend void DownloadServiceFile(CQuillshareQuery* client, LPCWSTR url, LPCWSTR folder, CString& outPath,
                                    LONGLONG expectedSize, LPCWSTR fileName);

    // What one query needs, copied for the worker so that nothing of it changes under it.
    struct Request {
        CString base;
        int categoryId = 0;
        CString kindCode;
        CString aspectCode;
        CString cacheFolder;
        CString language;
    };
    using ClipList = CList<QuillshareInfoClip, const QuillshareInfoClip&>;

    void RunWorker();
    // True once the request the worker runs is no longer the latest (or the client goes).
    bool IsSuperseded(unsigned generation);
    // On the owner's thread, from the worker through the delivery window.
    void Deliver(unsigned generation, const ClipList& clips);
    static LRESULT CALLBACK DeliveryWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    bool MakeDeliveryWindow();

    ClipList m_clips;
    std::unique_ptr<CWinThread> m_pQueryThread;
    HWND m_hOwner;
    CString m_strRequestBase;
    CString m_strCacheFolder;
    std::atomic<UINT> m_nDownloadPercent;
    CString m_strDownloadedPath;
    int m_nCategoryId;
    CString m_strKindCode;
    CString m_strAspectCode;
    CMap<CString, const CString&, CString, const CString&> m_categories;

    // The hand-over between the owner's thread and the worker, under m_lock.
    CCriticalSection m_lock;
    Request m_pending;
    unsigned m_generation = 0;
    bool m_running = false;
    bool m_closing = false;
    // A message-only window on the owner's thread: the worker's results are taken there, so the
    // decision whether they are still wanted is made on the thread that starts queries.
    rf::UniqueWindow m_deliveryWindow;
    bool* m_pDeliveryGone = nullptr;   // set while the owner handles WM_QUERY_DONE
};

// The worker of one client: runs its queries until none is pending, then ends (exit code 0).
UINT __cdecl TemplateQueryThread(LPVOID param);

// Brings one file of the service into the client's cache (cache folder, kind code, aspect code,
// folder, name; an empty file name is taken from the address) unless it is there already, and
// sets outPath to its local path. The file is written under a temporary name and takes its own
// only once the reply is complete. An address that is not the service's, a folder or name that is
// not one plain name, or a file that cannot be written leave outPath empty and fetch nothing; a
// failed or broken transfer leaves no file and outPath empty, and throws CInternetException*.
// expectedSize (0 for none) only drives the download percent.
void DownloadServiceFile(CQuillshareQuery* client, LPCWSTR url, LPCWSTR folder, CString& outPath,
                         LONGLONG expectedSize, LPCWSTR fileName);

// Host and object path (without its leading slashes and backslashes) of an address of the
// service: "http" on port 80 at the server the address service names for requests, no user name
// or password; FALSE, both untouched, for any other address.
BOOL SplitServiceUrl(CQuillshareQuery* client, CString& host, CString& objectPath, LPCWSTR url);
// The text after the last "/" (the whole address without one).
CString FileNameFromUrl(CQuillshareQuery* client, LPCWSTR url);
// VT_I4 "%d", VT_R8 "%f", VT_BSTR the text, and the same through VT_BYREF; "" for anything else.
CString VariantToText(const VARIANT& value);
