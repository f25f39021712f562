// The simulated engine's call log and its scripted answers. Every engine call is recorded as
// "Interface::Method(arguments)"; a test may script the answer of one operation, and the call
// then returns that value at once without doing its work (out-parameters stay untouched), which
// is also how failures are injected.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace rf::sim {

struct SimCall {
    std::wstring interfaceName;  // L"IOXUEngine"
    int slot = 0;
    std::wstring method;         // L"GetDiscType", or L"Reserved5" for a placeholder
    std::wstring args;           // the arguments as text, comma-separated
    bool placeholder = false;
    bool scripted = false;

    std::wstring Name() const { return interfaceName + L"::" + method; }
    std::wstring Text() const { return Name() + L"(" + args + L")"; }
};

class CSimCallLog {
public:
    static constexpr int kAlways = -1;

    void Record(SimCall call);
    const std::vector<SimCall>& Calls() const { return m_calls; }
    // Called with every call as it is recorded, before the operation does its work: a test that
    // drives a caller which pumps messages posts itself a message here, to look at the caller's
    // state when that pump runs. An empty function removes the observer.
    void SetObserver(std::function<void(const SimCall&)> observer) { m_observer = std::move(observer); }
    void Clear() { m_calls.clear(); }

    // Calls of one operation, by "Interface::Method".
    size_t Count(const std::wstring& name) const;
    // The text of the last call of one operation; empty when it was never called.
    std::wstring LastText(const std::wstring& name) const;
    // Every call as one text per line, for failure messages.
    std::wstring Dump() const;
    std::vector<const SimCall*> Placeholders() const;

    // The next `times` calls of `name` (kAlways: every call) answer `value` without doing their
    // work. The value is converted to the operation's return type (a handle for HBITMAP).
    void Script(const std::wstring& name, LONGLONG value, int times = 1);
    void ClearScripts() { m_scripts.clear(); }
    std::optional<LONGLONG> TakeScripted(const std::wstring& name);

private:
    struct Scripted {
        LONGLONG value;
        int times;
    };
    std::vector<SimCall> m_calls;
    std::map<std::wstring, std::vector<Scripted>> m_scripts;
    std::function<void(const SimCall&)> m_observer;
};

// Arguments as log text: integers in decimal, input texts quoted, output buffers and records as
// "ptr" (or "null"), so that a log line is the same from run to run.
std::wstring FormatArg(long long value);
std::wstring FormatArg(unsigned long long value);
std::wstring FormatArg(double value);
std::wstring FormatArg(const wchar_t* text);
std::wstring FormatArg(wchar_t* buffer);
std::wstring FormatArg(char letter);
std::wstring FormatArg(const GUID& guid);
std::wstring FormatArg(const RECT* rect);
std::wstring FormatArg(const SIZE* size);
std::wstring FormatPointer(const void* pointer);

template <class T> std::wstring FormatAny(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? L"1" : L"0";
    } else if constexpr (std::is_same_v<T, char>) {
        return FormatArg(value);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        return FormatArg(static_cast<long long>(value));
    } else if constexpr (std::is_integral_v<T>) {
        return FormatArg(static_cast<unsigned long long>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        return FormatArg(static_cast<double>(value));
    } else if constexpr (std::is_same_v<T, const wchar_t*> || std::is_same_v<T, wchar_t*> ||
                         std::is_same_v<T, const RECT*> || std::is_same_v<T, const SIZE*> ||
                         std::is_same_v<T, GUID>) {
        return FormatArg(value);
    } else if constexpr (std::is_pointer_v<T>) {
        return FormatPointer(reinterpret_cast<const void*>(value));
    } else {
        static_assert(std::is_pointer_v<T>, "no log format for this argument type");
        return {};
    }
}

template <class... Args> std::wstring FormatArgs(const Args&... args) {
    std::wstring text;
    ((text += (text.empty() ? L"" : L", ") + FormatAny(args)), ...);
    return text;
}

// A scripted value, converting to whatever the operation returns.
struct ScriptedValue {
    LONGLONG value;
    template <class T> operator T() const {
        if constexpr (std::is_pointer_v<T>) return reinterpret_cast<T>(static_cast<INT_PTR>(value));
        else return static_cast<T>(value);
    }
};

}  // namespace rf::sim
