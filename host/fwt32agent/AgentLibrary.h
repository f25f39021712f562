// The stand-in agent's music library: styles, songs (the user's own and those offered for sale),
// kinds, variations fitted to a length, the preview clock and the wave files it renders.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace agent {

struct SongFacts {
    std::wstring style;
    std::wstring title;
    std::wstring information;
    std::wstring variationName;
    DWORD kind = 0;
};

class Library {
public:
    Library();

    // A scripted library in place of the built-in one (docs/smartsound.md): "style=NAME" and
    // "song=STYLE|TITLE|INFORMATION|KIND|OWNED|FOR_SALE|KEY|VARIATION,VARIATION,..." lines, in
    // order (fields after the title may be left out). A song with variation names fits all of them
    // to any length. No lines restore the built-in library. Either way nothing is selected
    // afterwards.
    void Script(const std::vector<std::string>& lines);

    int StyleCount() const;
    bool StyleName(int style, std::wstring* name) const;
    void Reset();
    void SelectStyle(int style);
    // Selector 1 lists the songs the user owns, 0 every song of the style.
    bool SetFilter(int selector);
    int SongCount() const { return static_cast<int>(m_list.size()); }
    bool SongName(int song, std::wstring* name) const;
    // Also makes the song the current one, whose variations the next questions are about.
    bool SongInfo(int song, SongFacts* facts);
    // (owned, offered for sale) of a song of the list.
    bool SongValues(int song, DWORD* first, DWORD* second) const;
    // 0 makes the caller reload its lists (the song is now the user's); 1 changes nothing.
    LRESULT Purchase(int song);
    // How many variations of the current song fit the length; 0 for a custom song.
    int VariationCount(LONG_PTR milliseconds);
    bool Variation(int index, std::wstring* name, std::wstring* key) const;
    bool CustomSongKey(std::wstring* key) const;

    // The key that preview and rendering play; false (and no source) for an unknown key.
    bool SetSource(const std::wstring& key);
    bool HasSource() const { return !m_source.empty(); }
    // The facts of a key, or of a wave file that this library rendered (its key is inside it).
    bool Describe(const std::wstring& pathOrKey, SongFacts* facts) const;
    // A PCM wave file of the source's length; false without a source or when it cannot be written.
    bool Render(const std::wstring& path, bool writeNothing) const;

    // The preview runs on the agent's own clock for the source's length (or lengthMs when set).
    bool Play(DWORD lengthMs);
    void Stop();
    void SetPosition(LONG_PTR milliseconds);
    bool PreviewEnded();
    float PreviewSeconds() const;
    // For the library window's list.
    std::vector<std::wstring> Listing() const;

private:
    struct Song {
        int style;
        std::wstring title;
        std::wstring information;
        DWORD kind;
        bool owned;
        bool forSale;
        std::wstring key;
        // Empty: one, two or three of the built-in variation names, by the length.
        std::vector<std::wstring> variations;
    };
    struct Source {
        int song = -1;
        DWORD milliseconds = 0;
        int variation = -1;   // -1: the custom song itself
    };

    void Rebuild();
    void BuiltIn();
    std::wstring StyleText(int style) const;
    std::wstring VariationName(const Song& song, int index) const;
    int VariationsFor(const Song& song, DWORD milliseconds) const;
    const Song* ListedSong(int song) const;
    bool ParseKey(const std::wstring& key, Source* source) const;
    SongFacts Facts(const Source& source) const;

    std::vector<std::wstring> m_styles;
    std::vector<Song> m_songs;
    std::vector<int> m_list;   // indexes of m_songs for the selected style and filter
    int m_style = -1;
    int m_filter = 0;
    int m_current = -1;        // index of m_songs
    DWORD m_lengthMs = 0;      // the length of the last variation count
    int m_variations = 0;
    std::wstring m_source;
    Source m_parsedSource;
    bool m_playing = false;
    ULONGLONG m_startTick = 0;
    DWORD m_positionMs = 0;
    DWORD m_previewLengthMs = 0;
};

}  // namespace agent
