// UploadTemplateRecord: everything the template upload sends, one field per form field. The
// pages fill it step by step (sign-in: token and templateKey; details: title, tags, description,
// category, PIPtype; packing: package path, preview image, picture list, productName); the
// uploading page reads it all. Texts are CStrings: a token or a path of any length is kept whole.
#pragma once

#include <afx.h>

#include <vector>

struct UploadTemplateRecord {
    CString token;                     // "token": the signed-in user's session token
    CString title;                     // "title"
    CString tags;                      // "tags"
    CString description;               // "description"
    CString category = L"1";           // "category": the category number in decimal
    CString packagePath;               // "PIPfile": the ZIP package
    CString previewImage;              // "PIPimg": the working copy's "Thumb.png"
    std::vector<CString> pictureList;  // "PIPimg_%d"
    CString pipType = L"0";            // "PIPtype"
    CString templateType = L"title";   // "templatetype"
    CString templateKey;               // "templateKey": the account name
    CString versionInfo = L"9.0";      // "versionInfo": the running program's product version
    CString productName;               // "productName": the caller product's name
};
