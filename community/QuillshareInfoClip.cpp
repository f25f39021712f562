/*
 * Sets up and copies one template record. Construction zeroes the numbers and terminates the id,
 * and copy construction builds on that before handing over to assignment, so the rule for which
 * preview entries travel stands in one place.
 */
#include "community/QuillshareInfoClip.h"

#include "platform/base/Result.h"

QuillshareInfoClip::QuillshareInfoClip()
    : m_llSize(0), m_nPreviewCount(0), m_nDownloadCount(0), m_fRatingScore(0.0f) {
    m_szId[0] = L'\0';
}

// Delegating first gives the numbers and the id defined values before assignment writes over them.
QuillshareInfoClip::QuillshareInfoClip(const QuillshareInfoClip& source) : QuillshareInfoClip() { *this = source; }

QuillshareInfoClip& QuillshareInfoClip::operator=(const QuillshareInfoClip& source) {
    if (this == &source) return *this;
    rf::CopyBounded(m_szId, kIdBufferChars, source.m_szId);
    m_strPipUrl = source.m_strPipUrl;
    m_strFileUrl = source.m_strFileUrl;
    m_strThumbnailUrl = source.m_strThumbnailUrl;
    m_strLocalThumbnail = source.m_strLocalThumbnail;
    m_strTitle = source.m_strTitle;
    m_strPipType = source.m_strPipType;
    m_strTemplateKey = source.m_strTemplateKey;
    m_llSize = source.m_llSize;
    m_nPreviewCount = source.m_nPreviewCount;
    m_nDownloadCount = source.m_nDownloadCount;
    m_fRatingScore = source.m_fRatingScore;
    // Only the positions in use travel; a count out of range copies what fits.
    const int count = source.m_nPreviewCount < 0 ? 0
                      : source.m_nPreviewCount > kMaxPreviews ? kMaxPreviews
                                                               : source.m_nPreviewCount;
    // Runs over all positions so that nothing stays from the target's earlier contents: with a
    // count of 3, entries 0 to 2 are copied and 3 to 23 emptied.
    for (int i = 0; i < kMaxPreviews; ++i) {
        m_strPreviewUrls[i] = i < count ? source.m_strPreviewUrls[i] : CString();
        m_strLocalPreviews[i] = i < count ? source.m_strLocalPreviews[i] : CString();
    }
    return *this;
}
