// The older video-sharing interface's request signature and request paths.
#include <gtest/gtest.h>

#include "community/LegacyApi.h"

#include <string>

namespace {

// The inputs include the empty text and one of 80 characters, which is longer than a single
// 64-byte MD5 block and so needs a second round of the digest.
TEST(LegacyApiMd5Hex, GivesRfc1321Digests) {
    struct Case {
        const char* text;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(c.digest, LegacyApiMd5Hex(c.text).GetString());
    }
}

TEST(LegacyApiSignature, SignsSecretThenKeysAndValuesInKeyOrder) {
    // The map holds only "dev_id". The method comes in as its own argument and takes its sorted
    // place in the signed text without being added to this map, which is why the size must still
    // be 1 afterwards.
    LegacyApiParams params = {{"dev_id", "d"}};
    // "dev_id" sorts before "method": "s" + "dev_id" "d" + "method" "youtube.auth.get_pre_token".
    EXPECT_STREQ("f315dfec18ea756be053e9c91e483707",
                 LegacyApiSignature("s", "youtube.auth.get_pre_token", params).GetString());
    EXPECT_EQ(1u, params.size()) << "the caller's map changed";

    // A "sig" already in the map is signed too; the method given wins over one in the map.
    params["sig"] = "old";
    // Key order makes the signed text "s", "dev_id" "d", "method" with the argument's value, then
    // "sig" "old". The "other" stored here is replaced for signing only and stays in the caller's
    // map.
    params["method"] = "other";
    EXPECT_STREQ(LegacyApiMd5Hex("sdev_iddmethodyoutube.auth.get_pre_tokensigold").GetString(),
                 LegacyApiSignature("s", "youtube.auth.get_pre_token", params).GetString());
    EXPECT_STREQ("other", params["method"].GetString());

    // Byte order, not alphabetical: upper case before lower, and a high byte last.
    const LegacyApiParams order = {{"b", "2"}, {"B", "1"}, {"\xE9", "3"}};
    // "method" sorts between "b" and the byte 0xE9, so keys compare as unsigned bytes; as a signed
    // char 0xE9 would be negative and come first. The literal is split so that the hex escape
    // doesn't take in the "3".
    EXPECT_STREQ(LegacyApiMd5Hex("kB1b2methodm\xE9" "3").GetString(), LegacyApiSignature("k", "m", order).GetString());
}

// An empty want means that the method gets no path at all.
struct PathCase {
    const char* what;
    const char* method;
    const char* want;
};

TEST(LegacyApiRequestPath, WritesEachMethodsQueryAndEncodesOnlyTheUploadTexts) {
    // One map with every key serves all cases, so each expected path also shows which keys a
    // method leaves out.
    const LegacyApiParams params = {
        {"dev_id", "D"},           {"sig", "S"},       {"pre_token", "P"},      {"auth_token", "A"},
        {"video_title", "a b&c"},  {"video_description", "d=1"},                {"video_tags", "x,y"},
        {"video_category", "C"},   {"privacy", "public"},
    };
    const PathCase cases[] = {
        {"pre token", "youtube.auth.get_pre_token", "/api2_rest?method=youtube.auth.get_pre_token&dev_id=D&sig=S"},
        {"auth token", "youtube.auth.get_auth_token",
         "/api2_rest?method=youtube.auth.get_auth_token&dev_id=D&pre_token=P&sig=S"},
        {"categories carry no signature", "youtube.videos.get_categories",
         "/api2_rest?method=youtube.videos.get_categories&dev_id=D"},
        {"start upload encodes title, description and tags", "youtube.videos.start_upload",
         "/api2_rest?method=youtube.videos.start_upload&dev_id=D&auth_token=A&video_title=a%20b%26c"
         "&video_description=d%3D1&video_tags=x%2Cy&video_category=C&privacy=public&sig=S"},
        {"finish upload is a query, unencoded", "youtube.videos.finish_upload",
         "?method=youtube.videos.finish_upload&dev_id=D&auth_token=A&video_title=a b&c&video_description=d=1"
         "&video_tags=x,y&video_category=C&privacy=public&sig=S"},
        {"another case", "YouTube.auth.get_pre_token", ""},
        {"unknown method", "youtube.videos.delete", ""},
        {"no method", "", ""},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_STREQ(c.want, LegacyApiRequestPath(c.method, params).GetString());
    }
    EXPECT_STREQ("/api2_rest?method=youtube.auth.get_auth_token&dev_id=&pre_token=&sig=",
                 LegacyApiRequestPath("youtube.auth.get_auth_token", {}).GetString())
        << "missing keys give empty values";
}

TEST(LegacyApiRequestPath, SignedRequestInCallingOrder) {
    LegacyApiParams params = {{"dev_id", "dev"}};
    // From C++17 on the right side of an assignment is evaluated first, so the signature is made
    // while "sig" is not yet in the map. An entry inserted earlier, even an empty one, would add
    // "sig" to the signed text.
    params["sig"] = LegacyApiSignature("secret", "youtube.auth.get_pre_token", params);
    EXPECT_STREQ(("/api2_rest?method=youtube.auth.get_pre_token&dev_id=dev&sig=" +
                  std::string(LegacyApiMd5Hex("secretdev_iddevmethodyoutube.auth.get_pre_token").GetString()))
                     .c_str(),
                 LegacyApiRequestPath("youtube.auth.get_pre_token", params).GetString());
}

}  // namespace
