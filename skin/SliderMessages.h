// What the skinned sliders send their owner window (SendMessage).
#pragma once

#include <windows.h>

// The mouse set the position (a press on the thumb or the track, and every move while dragging,
// changed or not): wParam the slider's id, lParam the slider (CNoSlider* or CPvSlider*), whose
// GetPos the owner reads.
constexpr UINT WM_SLIDER_POS = 0xA719;
// A mark of a CNoSlider was clicked (pressed and released on it): wParam the slider's id, lParam
// the mark's index.
constexpr UINT WM_SLIDER_MARK = 0xA71A;
