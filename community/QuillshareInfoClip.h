// QuillshareInfoClip: one downloadable template as the template service's queryPIP reply
// describes it, with the local paths of its cached thumbnail and preview images.
#pragma once

#include <afx.h>

class QuillshareInfoClip {
public:
    // Characters of the id kept from the reply (the buffer holds a few more and the terminator).
    static constexpr int kIdChars = 4096;
    static constexpr int kIdBufferChars = 4100;
    // Preview positions; images past the last one are not kept.
    static constexpr int kMaxPreviews = 24;

    QuillshareInfoClip();
    QuillshareInfoClip(const QuillshareInfoClip& source);
    // Copies the id, the seven texts and the four numbers, then the first preview-count entries
    // of both preview arrays (the target's others are emptied).
    QuillshareInfoClip& operator=(const QuillshareInfoClip& source);

    WCHAR m_szId[kIdBufferChars];   // names the clip's cache folder
    CString m_strPipUrl;
    CString m_strFileUrl;           // the template package
    CString m_strThumbnailUrl;
    CString m_strLocalThumbnail;    // "Thumb.png" in the cache, once downloaded
    CString m_strTitle;
    CString m_strPipType;
    CString m_strTemplateKey;
    CString m_strPreviewUrls[kMaxPreviews];
    CString m_strLocalPreviews[kMaxPreviews];   // "Thumb_%03d.png", numbered from 1
    LONGLONG m_llSize;              // package bytes
    int m_nPreviewCount;            // positions in use, at most kMaxPreviews
    int m_nDownloadCount;
    float m_fRatingScore;
};
