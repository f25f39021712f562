// Operations on the child windows of a window, and the per-pixel blend and drop shadow that
// rooms draw behind their thumbnails. UI thread.
#pragma once

#include <afxwin.h>

// Adds style to every direct child of parent (no frame refresh).
void AddStyleToChildren(CWnd* parent, DWORD style);

// Takes a popup dialog's caption, frames and system menu and its extended edges away (no frame
// refresh): the borderless bars and tips made on a framed template.
void StripWindowFrame(CWnd* window);

// Enables or disables every direct child of parent the way its control class wants: the control
// library's buttons, radio buttons and combo boxes through their own EnableWindow (they repaint in
// the new state), its edits and any other window through the plain one; its statics stay as
// they are.
void EnableChildControls(CWnd* parent, BOOL enable);

// Blends a width x height piece of source at (sourceX, sourceY) onto target at (x, y): source
// over, per-pixel premultiplied alpha, no scaling. Returns 0.
int AlphaBlendCopy(CDC* target, int x, int y, int width, int height, CDC* source, int sourceX, int sourceY);

// Draws the drop shadow of the rectangle (x, y, width, height) from the help layout's image
// "IDC_STATIC_SHADOW": its right and bottom edges, overhanging the rectangle by 4 pixels, with
// 6-pixel corners and edge tiles repeated, never stretched. Nothing is drawn without the image
// or when it is not larger than 12 x 12 pixels. Returns 0.
int DrawDropShadow(CDC* target, int x, int y, int width, int height);
