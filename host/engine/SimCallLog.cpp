/*
 * Keeps engine calls in arrival order in one vector, which the queries walk, and turns call
 * arguments into log text. Scripted answers sit apart, in a queue for each operation name, so
 * clearing the log leaves the scripts in place and the reverse.
 */
#include "host/engine/SimCallLog.h"

#include <objbase.h>

#include <cwchar>

namespace rf::sim {

void CSimCallLog::Record(SimCall call) {
    m_calls.push_back(std::move(call));
    // Copies of both: the observer may replace itself or make further calls.
    if (const std::function<void(const SimCall&)> observer = m_observer) {
        // A nested Record may grow m_calls and move its elements, which would leave a reference
        // into it dangling during the callback.
        const SimCall recorded = m_calls.back();
        observer(recorded);
    }
}

size_t CSimCallLog::Count(const std::wstring& name) const {
    size_t n = 0;
    for (const SimCall& c : m_calls)
        if (c.Name() == name) ++n;
    return n;
}

std::wstring CSimCallLog::LastText(const std::wstring& name) const {
    for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it)
        if (it->Name() == name) return it->Text();
    return {};
}

std::wstring CSimCallLog::Dump() const {
    std::wstring text;
    for (const SimCall& c : m_calls) text += c.Text() + L"\n";
    return text;
}

// The pointers lead into m_calls and hold only until the next Record or Clear.
std::vector<const SimCall*> CSimCallLog::Placeholders() const {
    std::vector<const SimCall*> found;
    for (const SimCall& c : m_calls)
        if (c.placeholder) found.push_back(&c);
    return found;
}

void CSimCallLog::Script(const std::wstring& name, LONGLONG value, int times) {
    // A stored 0 would be decremented to -1, which equals kAlways, and would then answer forever.
    if (times == 0) return;
    m_scripts[name].push_back({value, times});
}

std::optional<LONGLONG> CSimCallLog::TakeScripted(const std::wstring& name) {
    auto it = m_scripts.find(name);
    if (it == m_scripts.end() || it->second.empty()) return std::nullopt;
    Scripted& front = it->second.front();
    const LONGLONG value = front.value;
    // Scripting 5 twice and then 7 once gives 5, 5, 7 and then nullopt. A kAlways entry stays at
    // the front, so entries queued behind it wait until ClearScripts.
    if (front.times != kAlways && --front.times == 0) it->second.erase(it->second.begin());
    return value;
}

std::wstring FormatArg(long long value) { return std::to_wstring(value); }
std::wstring FormatArg(unsigned long long value) { return std::to_wstring(value); }

std::wstring FormatArg(double value) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%g", value);
    return text;
}

std::wstring FormatArg(const wchar_t* text) {
    if (!text) return L"null";
    return L"\"" + std::wstring(text, wcsnlen(text, MAX_PATH)) + L"\"";
}

std::wstring FormatArg(wchar_t* buffer) { return buffer ? L"ptr" : L"null"; }

// Going through unsigned char stops sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
std::wstring FormatArg(char letter) { return std::wstring(L"'") + static_cast<wchar_t>(static_cast<unsigned char>(letter)) + L"'"; }

std::wstring FormatArg(const GUID& guid) {
    // A GUID in braces takes 38 characters plus the terminator.
    wchar_t text[40];
    if (::StringFromGUID2(guid, text, 40) == 0) return L"{?}";
    return text;
}

std::wstring FormatArg(const RECT* rect) {
    if (!rect) return L"null";
    wchar_t text[64];
    std::swprintf(text, 64, L"{%ld,%ld,%ld,%ld}", rect->left, rect->top, rect->right, rect->bottom);
    return text;
}

std::wstring FormatArg(const SIZE* size) {
    if (!size) return L"null";
    wchar_t text[40];
    std::swprintf(text, 40, L"{%ldx%ld}", size->cx, size->cy);
    return text;
}

std::wstring FormatPointer(const void* pointer) { return pointer ? L"ptr" : L"null"; }

}  // namespace rf::sim
