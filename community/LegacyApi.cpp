/*
 * Builds the two strings a signed API call needs: the MD5 signature over its parameters, and the
 * request path with its query. LegacyApiSignature joins the secret with names and values and hands
 * the text to LegacyApiMd5Hex. LegacyApiRequestPath looks the method up in kPatterns and writes
 * the keys in the table's order. The two don't call each other: the path takes "sig" from the
 * parameters it is given, like any other key.
 */
#include "community/LegacyApi.h"

#include "community/URLEncode.h"
#include "platform/base/Unique.h"

#include <windows.h>
#include <wincrypt.h>

#include <cstdio>

namespace {

struct CryptContext {
    using type = HCRYPTPROV;
    static type invalid() { return 0; }
    static void close(type h) { ::CryptReleaseContext(h, 0); }
};
struct CryptHash {
    using type = HCRYPTHASH;
    static type invalid() { return 0; }
    static void close(type h) { ::CryptDestroyHash(h); }
};

// One request: its method and the query's keys in order, each followed by whether its value is
// percent-encoded.
struct QueryKey {
    const char* key;
    bool encode;
};
struct RequestPattern {
    const char* method;
    const char* prefix;   // up to and including "method=<name>"
    QueryKey keys[8];
    // Must equal the number of keys listed: the path loop runs to it, and unfilled slots hold a
    // null key.
    int count;
};

const RequestPattern kPatterns[] = {
    {"youtube.auth.get_pre_token", "/api2_rest?method=youtube.auth.get_pre_token",
     {{"dev_id", false}, {"sig", false}}, 2},
    {"youtube.auth.get_auth_token", "/api2_rest?method=youtube.auth.get_auth_token",
     {{"dev_id", false}, {"pre_token", false}, {"sig", false}}, 3},
    {"youtube.videos.get_categories", "/api2_rest?method=youtube.videos.get_categories", {{"dev_id", false}}, 1},
    {"youtube.videos.start_upload", "/api2_rest?method=youtube.videos.start_upload",
     {{"dev_id", false}, {"auth_token", false}, {"video_title", true}, {"video_description", true},
      {"video_tags", true}, {"video_category", false}, {"privacy", false}, {"sig", false}},
     8},
    // A query only: the upload's own address comes before it.
    {"youtube.videos.finish_upload", "?method=youtube.videos.finish_upload",
     {{"dev_id", false}, {"auth_token", false}, {"video_title", false}, {"video_description", false},
      {"video_tags", false}, {"video_category", false}, {"privacy", false}, {"sig", false}},
     8},
};

}  // namespace

// Names and values are joined without separators, so dev_id = 7 adds "dev_id7". Every entry is
// hashed, including a "sig" already in params. The by-value copy keeps the added "method" entry
// away from the caller.
CStringA LegacyApiSignature(const CStringA& secret, const CStringA& method, LegacyApiParams params) {
    params["method"] = method;
    CStringA text = secret;
    for (const auto& entry : params) {
        text += entry.first;
        text += entry.second;
    }
    return LegacyApiMd5Hex(text);
}

// Returns 32 lowercase hex digits, or a short English message in their place when a step fails.
CStringA LegacyApiMd5Hex(const CStringA& text) {
    rf::Unique<CryptContext> context;
    if (!::CryptAcquireContextW(context.put(), nullptr, nullptr, PROV_RSA_FULL,
                                CRYPT_VERIFYCONTEXT | CRYPT_MACHINE_KEYSET))
        return "Error acquiring context";
    // Declared after the context so that it is destroyed first, while its provider is still open.
    rf::Unique<CryptHash> hash;
    if (!::CryptCreateHash(context.get(), CALG_MD5, 0, 0, hash.put())) return "Error creating hash";
    if (!::CryptHashData(hash.get(), reinterpret_cast<const BYTE*>(text.GetString()),
                         static_cast<DWORD>(text.GetLength()), 0))
        return "Error hashing data";
    BYTE digest[16] = {};
    DWORD size = sizeof(digest);
    if (!::CryptGetHashParam(hash.get(), HP_HASHVAL, digest, &size, 0) || size != sizeof(digest))
        return "Error getting hash param";
    char hex[2 * sizeof(digest) + 1] = {};
    // Each round writes two digits and a terminator that the next round overwrites; byte 0x0a
    // becomes "0a". The last terminator lands in hex[32].
    for (size_t i = 0; i < sizeof(digest); ++i) snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return hex;
}

// The method name must match a table entry exactly; an unknown one gives an empty string.
CStringA LegacyApiRequestPath(const CStringA& method, LegacyApiParams params) {
    for (const RequestPattern& pattern : kPatterns) {
        if (method != pattern.method) continue;
        CURLEncode encoder;
        CStringA path = pattern.prefix;
        for (int i = 0; i < pattern.count; ++i) {
            const QueryKey& key = pattern.keys[i];
            // A key missing from params is inserted with an empty value, so it still appears in
            // the query as "&key=".
            const CStringA& value = params[key.key];
            path += "&";
            path += key.key;
            path += "=";
            path += key.encode ? encoder.Encode(value) : value;
        }
        return path;
    }
    return CStringA();
}
