// What one multipart upload sends (UploadRequest with its form fields and file parts) and what
// came back (UploadResponse). The owner fills the request before the upload thread starts and
// leaves it alone until the thread has ended.
#pragma once

#include <afx.h>

#include <map>
#include <vector>

struct UploadFilePart {
    CString fieldName;
    CString path;          // the local file; only its own name goes on the wire
    CString contentType;
};

// Name and value go on the wire as stored; the caller picks their encoding.
struct UploadFormField {
    CStringA name;
    CStringA value;
};

// result is what MultipartPoster::Post returned; httpStatus the reply's status code.
struct UploadResponse {
    HRESULT result = S_OK;
    DWORD httpStatus = 0;
};

class UploadRequest {
public:
    // The starting rate of the time-left figures (bytes per 500-ms tick).
    static constexpr DWORD kDefaultRate = 5600;

    void AddField(LPCSTR name, LPCSTR value);
    void AddFile(LPCWSTR fieldName, LPCWSTR path, LPCWSTR contentType);
    std::vector<UploadFormField> GetFields() const { return m_fields; }
    std::vector<UploadFilePart> GetFiles() const { return m_files; }
    void ClearFields() { m_fields.clear(); }
    void ClearFiles() { m_files.clear(); }

    DWORD GetRate() const { return m_rate; }
    void SetRate(DWORD rate) { m_rate = rate; }

    // Extra named values for the video-sharing poster (VideoUploadPoster's header map);
    // MultipartPoster ignores them.
    void SetHeader(LPCSTR name, LPCSTR value);
    std::map<CStringA, CStringA> GetHeaders() const { return m_headers; }

    // "http://" host path.
    CString GetUrl() const;

    CString m_host;    // server name, without scheme or port
    CString m_path;    // starts with "/", no query

private:
    std::vector<UploadFilePart> m_files;
    std::vector<UploadFormField> m_fields;
    std::map<CStringA, CStringA> m_headers;
    DWORD m_rate = kDefaultRate;
};

// Sets the request's host and path from a full address and answers true. Only plain "http" on
// port 80 without user information, query or fragment is taken (the poster always connects on
// port 80); anything else answers false and leaves the request as it was.
bool CrackUploadUrl(UploadRequest* request, LPCWSTR url);
// The same for "https" on port 443 (the video-sharing upload).
bool CrackSecureUploadUrl(UploadRequest* request, LPCWSTR url);
