// CPloomComposer: the composer room of the automatic-music dialog. For the song the dialog has
// selected it lists the variations that the SmartSound agent fits to the menu's music length (or
// the custom song itself) as tiles with a thumbnail and the name, shows an information tip per
// tile, offers a context menu and tells its owner about drags, right clicks and double clicks; it
// passes the dialog's preview and render requests on to the SmartSound proxy.
//
// The room's id is the one CreateRoomList gives it (1000), so its notices carry 1000 in wParam,
// not the window id the dialog constructs it with (1451). docs/composer-room.md.
#pragma once

#include "audio/ComposerSongItem.h"
#include "platform/base/Unique.h"
#include "skin/VirtualRoom.h"

class CSkinplan;

// Notices to the owner: SendMessage(owner, code, 1000, 0).
constexpr UINT kComposerNoticeDragComposed = 2078;   // a drag begins on a composed entry
constexpr UINT kComposerNoticeRightClick = 2079;     // a right click on the list, before the menu
constexpr UINT kComposerNoticeDragOther = 2080;      // a drag begins on another entry
constexpr UINT kComposerNoticeDoubleClick = 2084;
// The context menu: its first submenu, from the resource chain (the module itself has none).
constexpr UINT kComposerMenuResource = 1300;
// Sent to the owner as WM_COMMAND: the selected entry's properties (exactly one selected) and
// the command offered for composed entries only.
constexpr UINT kComposerCommandProperties = 2699;
constexpr UINT kComposerCommandComposed = 2701;

class CPloomComposer : public CVirtualRoom {
    DECLARE_DYNAMIC(CPloomComposer)
public:
    static constexpr UINT kListId = 1000;
    static constexpr int kColumnWidth = 333;
    // A library never has more; an agent that claims more is not asked beyond.
    static constexpr int kMaxVariations = 256;
    // The information tip is built in a buffer of this many characters, then cut to the tip's.
    static constexpr int kTipChars = 1024;

    // The default room layout ("virtual_room.xml"); rect in the parent's client coordinates.
    CPloomComposer(CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader,
                   RECT rect, UINT nID);
    ~CPloomComposer() override;

    // TRUE keeps the context menu's command 2701 (the default); FALSE removes it.
    void SetMenuOptionEnabled(BOOL bEnable) { m_bMenuOption = bEnable; }
    // While TRUE command 2701 stays greyed.
    void SetMenuLock(BOOL bLock) { m_bMenuLock = bLock; }

    // The list (id 1000, icon view) in rect, owned by the room; the thumbnails and the sub-icon
    // rectangle from layout. FALSE without a layout or when the list cannot be made.
    BOOL Create(const RECT* pRect, CWnd* pOwner, CSkinplan* pLayout);

    void SetLength(float fSeconds) { m_fLength = fSeconds; }
    float GetLength() const { return m_fLength; }
    int SetSongIndex(int nSong) { return m_nSongIndex = nSong; }
    int GetSongIndex() const { return m_nSongIndex; }

    // Lists the song's variations for the stored length afresh, from the agent.
    void FillList();

    // The SmartSound proxy's preview of the current source.
    void PlayPreview();
    // 1 when the preview has ended.
    int GetPreviewState();
    // Stops the preview and winds it back to the start.
    void StopPreview();
    // Renders the variation with this key as a wave file at path.
    void Render(CString strKey, CString strPath);

    // With bInList the first row whose entry has this key (-1 when none or for a null text);
    // otherwise TRUE when any entry has it (FALSE for a null text).
    int FindItem(LPCWSTR lpszKey, BOOL bInList);
    // Orders two entries by name as the list's sort order says (context: the CLibListCtrl); 0
    // when the list or an entry is missing.
    static int CompareNames(RoomItem* pA, RoomItem* pB, void* pList);

    void SetValueA(int nValue) { m_nValueA = nValue; }
    int GetValueA() const { return m_nValueA; }
    int GetValueB() const { return m_nValueB; }

    // The tile of a row as the list shows it in icon view (also the drag picture), owned by the
    // caller; with pHotSpot, the drag-start point relative to the tile. NULL for a missing row.
    HBITMAP CreateTile(int nRow, POINT* pHotSpot);
    // Writes the tip of an entry into out[capacity], cut to fit and terminated; its length.
    static int FormatTip(const ComposerSongItem& item, LPWSTR lpszOut, int nCapacity);

    const RECT& GetSubIconRect() const { return m_rcSubIcon; }
    HBITMAP GetComposerThumbnail() const { return m_composerThumbnail.get(); }
    HBITMAP GetSmartSoundThumbnail() const { return m_smartSoundThumbnail.get(); }

    // The room base's hooks: the style name of the agent's style index; deleting an entry; a row's
    // picture; laying the list out.
    BOOL GetFilterName(int nFilter, LPWSTR lpszKey, LPWSTR lpszName, int nCapacity) override;
    BOOL DeleteItem(RoomItem* pItem) override;
    HBITMAP CreateItemBitmap(int nRow) override;
    void CreateList(const RECT* pRect) override;

protected:
    afx_msg void OnListGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListRightClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    static BOOL ItemPicture(int nRow, HBITMAP* pImage, void* pContext);
    ComposerSongItem* EntryOf(int nRow);
    void Append(std::unique_ptr<ComposerSongItem> item);
    HBITMAP CreateReportRow(int nRow);
    void ShowContextMenu();

    RECT m_rcSubIcon;
    rf::UniqueBitmap m_composerThumbnail;
    rf::UniqueBitmap m_smartSoundThumbnail;
    int m_nSongIndex;
    float m_fLength;
    BOOL m_bMenuOption;
    BOOL m_bMenuLock;
    int m_nValueA;
    int m_nValueB;
};
