// What the title list (CTitleScroll), its items (CTitleItem) and its chapter strip (CShowChNview)
// tell the import page, and the part codes and control ids they share. Every notification is
// sent (SendMessage): a pointer in wParam or lParam is valid only during the call, and the page
// may rebuild the list inside it.
#pragma once

#include <windows.h>

// wParam the item index, lParam a POINT* with the width and height of the item's thumbnail.
constexpr UINT WM_TITLE_PLAY = 0xA711;
// wParam the index of the title the list has already removed.
constexpr UINT WM_TITLE_DELETE = 0xA712;
constexpr UINT WM_TITLE_EDIT = 0xA713;
constexpr UINT WM_TITLE_SETCHAPTER = 0xA714;
// The caption link of a photo slide show (to the page); a video item sends the same number to
// the list, which shows or hides the chapter strip.
constexpr UINT WM_TITLE_CHAPTERS = 0xA715;
constexpr UINT WM_TITLE_SELECT = 0xA716;
// wParam the dragged title's old index, lParam the index it was dropped after, counted before
// the move (-1: to the head).
constexpr UINT WM_TITLE_MOVE = 0xA717;
// To the page: wParam the selected index, lParam the new name (LPCWSTR). From an item to the
// list: wParam its current name (LPCWSTR), lParam 0.
constexpr UINT WM_TITLE_RENAME = 0xA718;
// wParam the chapter index within the expanded title.
constexpr UINT WM_CHAPTER_SELECT = 0xA71B;

// Parts of the list, for the pressed part, the hover area and the state setters.
constexpr UINT kTitlePartSpinUp = 0xD001;
constexpr UINT kTitlePartSpinDown = 0xD002;
constexpr UINT kTitlePartThumb = 0xD003;
constexpr UINT kTitlePartTrack = 0xD004;
constexpr UINT kTitlePartItem = 0xD005;
constexpr UINT kTitlePartStrip = 0x9003;

// Parts of an item.
constexpr UINT kItemPartPlay = 0xE001;
constexpr UINT kItemPartDelete = 0xE002;
constexpr UINT kItemPartEdit = 0xE003;
constexpr UINT kItemPartChapter = 0xE004;
constexpr UINT kItemPartLink = 0xE005;
constexpr UINT kItemPartName = 0xE007;

// Text ids of an item; kItemFlagButtons (SetFlag) shows or hides its buttons.
constexpr UINT kItemTextIndex = 0xE006;
constexpr UINT kItemTextName = 0xE007;
constexpr UINT kItemTextLength = 0xE008;
constexpr UINT kItemTextShowCaption = 0x5003;
constexpr UINT kItemTextHideCaption = 0x5004;
constexpr UINT kItemFlagButtons = 0xE001;

// Parts of the chapter strip (its pressed part).
constexpr UINT kStripPartFirst = 0x2019;
constexpr UINT kStripPartPrevious = 0x201A;
constexpr UINT kStripPartNext = 0x201B;
constexpr UINT kStripPartLast = 0x201C;
constexpr UINT kStripPartSwitch = 0x201D;
constexpr UINT kStripPartChapter = 0x3006;

// Label modes of the strip, which are also a chapter item's text ids.
constexpr UINT kChapterLabelName = 0x5005;
constexpr UINT kChapterLabelTime = 0x5006;

// Child windows of the list: the rename edit and the strip's page-number edit (also the strip's
// part code of the page number).
constexpr UINT kTitleRenameEditId = 16388;
constexpr UINT kChapterPageEditId = 16387;

// Geometry shared by the list and its parts.
constexpr int kTitleItemWidth = 484;
constexpr int kTitleItemHeight = 112;
constexpr int kChapterStripHeight = 244;
constexpr int kChaptersPerPage = 8;
// The list's background, which is all that lies under its items and its strip.
constexpr COLORREF kTitleListBackground = RGB(81, 83, 84);
