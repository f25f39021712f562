// VideoShareClient: the video-sharing service's sign-in (ClientLogin over HTTPS), its list of
// video categories, the signed-in user's upload address and the fields of one upload
// (VideoUploadPoster sends them). Nothing in the module starts it yet.
//
// The service is configuration, never built in: under the community key (GetQuillshareRegistryKey,
// the user's, else the machine's) "VideoShareSignInHost" (ClientLogin, HTTPS on port 443),
// "VideoShareDataHost" (the category document on port 80, and the service's schema namespace),
// "VideoShareUploadHost" (the upload, HTTPS on port 443), and "VideoShareDeveloperKey", the
// application's developer key, protected for the user (StringRegEx). A call whose values are
// missing answers 0 and sends nothing. Password, auth token and developer key go only to their
// own service and never into a trace. docs/community-clients.md.
#pragma once

#include "community/UploadRequest.h"

#include <afx.h>
#include <windows.h>

#include <map>

extern const WCHAR kVideoShareSignInHostValue[];
extern const WCHAR kVideoShareDataHostValue[];
extern const WCHAR kVideoShareUploadHostValue[];
extern const WCHAR kVideoShareDeveloperKeyValue[];
// "ytapi-veltrane-framewright": the client id the upload names in its query.
extern const char kVideoShareClientId[];

// The service's schema namespace, "http://" DATAHOST "/schemas/2007"; empty without a data host.
CStringA VideoShareSchemaNamespace();

class VideoShareClient {
public:
    // A reply larger than this is not the service's: the call fails.
    static constexpr size_t kMaxReplyBytes = 1u << 20;
    // Replies are read in pieces of this many bytes.
    static constexpr DWORD kReadPiece = 260;
    // A longer token is not taken: it goes into every upload's header.
    static constexpr int kMaxTokenChars = 4096;

    VideoShareClient();
    ~VideoShareClient();
    VideoShareClient(const VideoShareClient&) = delete;
    VideoShareClient& operator=(const VideoShareClient&) = delete;

    // ClientLogin with the user's e-mail address and password (narrow, percent-encoded into the
    // form). 1 when the reply carried an auth token: the client is signed in and the upload
    // address names the user; else 0 and signed out (an earlier upload address stays).
    int SignIn(const CStringA& user, const CStringA& password);
    bool IsSignedIn() const { return !m_authToken.IsEmpty(); }
    // The category document: 1 when it came with a Content-Length and its "app:categories" was
    // found; the assignable categories not yet known are added, and its scheme replaces ours.
    int LoadCategories();
    // The nine upload fields from the caller's texts (UTF-8) and the privacy ("private", any
    // case, is "true"); then copied into the prepared fields. 0, fields untouched, when not
    // signed in or without a developer key.
    int SetUploadFields(const CString& title, const CString& description, const CString& tags,
                        const CString& category, const CString& privacy);
    // Fills request for one upload of videoPath: the upload address's host and path, the
    // prepared fields as its header map, the video as its one file part. False, request
    // untouched, before a sign-in and SetUploadFields.
    bool FillUploadRequest(UploadRequest* request, LPCWSTR videoPath, LPCWSTR contentType) const;

    const CStringA& GetApplicationName() const { return m_applicationName; }
    const CStringA& GetClientId() const { return m_clientId; }
    // "https://" UPLOADHOST "/feeds/users/" user (percent-encoded) "/uploads"; empty before.
    const CStringA& GetUploadAddress() const { return m_uploadAddress; }
    // The last sign-in or category reply (NUL bytes dropped). It holds the token: never traced.
    const CStringA& GetLastReply() const { return m_lastReply; }
    // The document's scheme once read, else "http://" DATAHOST "/schemas/2007/categories.cat".
    CStringA GetCategoryScheme() const;
    const std::map<CStringA, CStringA>& GetCategories() const { return m_categories; }
    const std::map<CStringA, CStringA>& GetUploadFields() const { return m_uploadFields; }
    const std::map<CStringA, CStringA>& GetPreparedFields() const { return m_preparedFields; }

private:
    CStringA m_authToken;
    CStringA m_applicationName;
    CStringA m_uploadAddress;
    CStringA m_lastReply;
    CStringA m_categoryScheme;   // empty until a document names one
    CStringA m_clientId;
    std::map<CStringA, CStringA> m_uploadFields;
    std::map<CStringA, CStringA> m_preparedFields;
    std::map<CStringA, CStringA> m_categories;
};
