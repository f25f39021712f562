/*
 * Builds the subtitle folder's path from the temporary directory; the folder is not created here.
 */
#include "project/SubtitleFolder.h"

#include "core/Paths.h"

CString GetSubtitleFolder() {
    CString temp;
    GetTempDir(&temp);
    if (temp.IsEmpty())
        return CString();
    const CString folder = temp + L"DW_SUBTITLE.TMP\\";
    return folder.GetLength() < MAX_PATH ? folder : CString();
}
