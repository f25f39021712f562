/*
 * Finds the handler for a message or command by walking message maps from the most derived class
 * up to the base. FindMessageEntry only returns an entry for window messages; OnCmdMsg matches
 * commands and notifications and calls the handler itself. Both rely on each map ending with an
 * AfxSig_end entry.
 */
#include "CmdTarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
    // The null base function ends the walk up the maps.
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
            // Depends on the order of AfxSig: window message signatures come before AfxSig_cmd_v,
            // commands and notifications from it on.
            if (e->nMessage == nMessage && e->nSig < AfxSig_cmd_v) return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // A reflected WM_NOTIFY has 0xBC00 + 0x4E = 0xBC4E in the high word, which is also the entry's
    // nMessage.
    const UINT kind = HIWORD(static_cast<UINT>(nCode));
    const UINT message = kind == 0 ? WM_COMMAND : kind;
    const WORD code = LOWORD(static_cast<UINT>(nCode));
    const bool reflected = message >= WM_REFLECT_BASE;
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
            // Codes compare by low word: NM_CLICK is -2, so both sides become 0xFFFE.
            if (e->nMessage != message || e->nSig < AfxSig_cmd_v || LOWORD(e->nCode) != code) continue;
            // Reflected entries carry id 0, as they sit in the control's own map, so the range
            // test is skipped.
            if (!reflected && (nID < e->nID || nID > e->nLastID)) continue;
            if (pHandlerInfo) {
                pHandlerInfo->pTarget = this;
                pHandlerInfo->pmf = e->pfn;
                return TRUE;
            }
            AFX_NOTIFY* notify = static_cast<AFX_NOTIFY*>(pExtra);
            switch (e->nSig) {
            case AfxSig_cmd_v:
                (this->*e->pfn)();
                return TRUE;
            case AfxSig_cmd_b:
                // A FALSE is returned at once; base maps are not tried for the same command.
                return (this->*reinterpret_cast<BOOL (CCmdTarget::*)()>(e->pfn))();
            case AfxSig_cmd_u:
                (this->*reinterpret_cast<void (CCmdTarget::*)(UINT)>(e->pfn))(nID);
                return TRUE;
            case AfxSig_notify_v:
                if (!notify) return FALSE;
                (this->*reinterpret_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(e->pfn))(notify->pNMHDR,
                                                                                         notify->pResult);
                return TRUE;
            case AfxSig_notify_b:
                if (!notify) return FALSE;
                return (this->*reinterpret_cast<BOOL (CCmdTarget::*)(NMHDR*, LRESULT*)>(e->pfn))(notify->pNMHDR,
                                                                                                notify->pResult);
            default:
                return FALSE;
            }
        }
    }
    return FALSE;
}
