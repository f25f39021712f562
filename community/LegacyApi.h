// The request builders of the video-sharing service's older REST interface: the signature of a
// request (MD5 over the shared secret and the sorted parameters) and its path and query. Sending
// the requests is not done here; nothing in the module calls these yet.
#pragma once

#include <afx.h>

#include <map>

// Parameters by key, in byte-wise key order (CStringA compares as unsigned bytes): "method",
// "dev_id", "sig", "pre_token", "auth_token", "video_title", "video_description", "video_tags",
// "video_category", "privacy".
using LegacyApiParams = std::map<CStringA, CStringA>;

// The "sig" value: MD5 (lower-case hex) of the secret followed by every key and value of the
// parameters with "method" set to method, in key order, nothing between them. The caller's map
// is not changed; a "sig" already in it is signed too. A CryptoAPI failure gives its error text
// in place of the digest.
CStringA LegacyApiSignature(const CStringA& secret, const CStringA& method, LegacyApiParams params);

// MD5 of the text's bytes as 32 lower-case hexadecimal digits, through CryptoAPI; on failure one
// of "Error acquiring context", "Error creating hash", "Error hashing data", "Error getting hash
// param".
CStringA LegacyApiMd5Hex(const CStringA& text);

// Path and query of a request of one of the five methods (exact, case-sensitive name), each value
// taken from the map (missing: empty). start_upload percent-encodes the title, description and
// tags; every other value goes in as stored. finish_upload gives a query only, without the
// "/api2_rest" path. Another method gives an empty text.
CStringA LegacyApiRequestPath(const CStringA& method, LegacyApiParams params);
