// The mixers' stack of playback mute states: KeepPlayLineState pushes a row with the states of
// the first kLines lines, ResotePlayLineState pops the top row and puts back the lines it holds.
// Row 0 holds the states found when the mixer was made; its destructor puts them back.
#pragma once

#include <windows.h>

#include <vector>

class MuteStateStack {
public:
    static constexpr UINT kRows = 260;
    static constexpr UINT kLines = 260;

    MuteStateStack() : m_states(kRows * kLines, 0), m_lines(kRows, 0) {}

    bool IsFull() const { return m_depth >= kRows; }
    bool IsEmpty() const { return m_depth == 0; }
    // The row the next Push keeps: room for kLines states.
    int* NextRow() { return &m_states[m_depth * kLines]; }
    // Keeps NextRow with its first lines states on top.
    void Push(UINT lines) {
        m_lines[m_depth] = lines;
        ++m_depth;
    }
    // Takes the top row off: its states, and in *lines how many it holds. Not when empty.
    const int* Pop(UINT* lines) {
        --m_depth;
        *lines = m_lines[m_depth];
        return &m_states[m_depth * kLines];
    }
    // Row 0 on top again, whatever was kept since (and even when nothing was).
    void BackToFirstRow() { m_depth = 1; }

private:
    // kRows rows of kLines states, and how many lines each row holds.
    std::vector<int> m_states;
    std::vector<UINT> m_lines;
    UINT m_depth = 0;
};
