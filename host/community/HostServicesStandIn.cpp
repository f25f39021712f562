/*
 * Answers the module's account and address questions from values a test has set, and keeps a log
 * of the questions. A call from the module is first recorded and then answered under the same
 * object's mutex, which guards both the log and the settings. Record takes that mutex itself and
 * it is not recursive, so a method has to finish recording before it locks. The setters change
 * later answers and leave no log entry. Slot numbers are written out by hand and have to match the
 * positions in the service tables.
 */
#include "host/community/HostServicesStandIn.h"

#include <cwchar>

namespace rf::host {

namespace {

// Keeps a null pointer apart from an empty string in the log: null gives null without quotes, L""
// gives a pair of quotes.
std::wstring Text(LPCWSTR text) { return text ? std::wstring(L"\"") + text + L"\"" : L"null"; }

std::wstring Number(int value) { return std::to_wstring(value); }

}  // namespace

// --- the log ------------------------------------------------------------------------------

std::vector<ServiceCall> ServiceCallLog::Calls() const {
    // The copy is made under the lock, so the caller can walk it while other threads go on
    // recording.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

size_t ServiceCallLog::Count(const std::wstring& name) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t count = 0;
    for (const ServiceCall& call : m_calls)
        if (call.name == name) ++count;
    return count;
}

size_t ServiceCallLog::NotCalledCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t count = 0;
    for (const ServiceCall& call : m_calls)
        if (call.notCalled) ++count;
    return count;
}

void ServiceCallLog::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
}

// The entry owns its strings: name is copied into it, so a caller may pass the buffer of a
// temporary, as Refuse does.
void ServiceCallLog::Record(int slot, const wchar_t* name, std::wstring args, bool notCalled) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back({slot, name, std::move(args), notCalled});
}

// A null buffer is skipped, and the getters still return 0. Otherwise out must have room for
// text.size() + 1 characters: an empty answer writes just the terminator.
void ServiceCallLog::Fill(LPWSTR out, const std::wstring& text) {
    if (!out) return;
    wmemcpy(out, text.c_str(), text.size() + 1);
}

// --- the account service ------------------------------------------------------------------

void StandInAccountService::SetSignedIn(bool signedIn) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signedIn = signedIn;
}

void StandInAccountService::SetToken(const std::wstring& token) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_token = token;
}

void StandInAccountService::SetAccountId(const std::wstring& id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_accountId = id;
}

void StandInAccountService::SetAccountName(const std::wstring& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_accountName = name;
}

// Leaves the signed-in state as it is; the new pair counts from the next Login.
void StandInAccountService::SetCredentials(const std::wstring& email, const std::wstring& password) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_email = email;
    m_password = password;
    m_hasCredentials = true;
}

bool StandInAccountService::SignedIn() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_signedIn;
}

// Slot 3 is logged as NotCalled3 with the notCalled mark, so both Count(L"NotCalled3") and
// NotCalledCount() find it.
int StandInAccountService::Refuse(int slot) {
    Record(slot, (L"NotCalled" + std::to_wstring(slot)).c_str(), L"", true);
    return static_cast<int>(E_NOTIMPL);
}

// The credentials stay, so a later Login with them signs in again.
int STDMETHODCALLTYPE StandInAccountService::SignOut(int zero) {
    Record(0, L"SignOut", Number(zero));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signedIn = false;
    return 0;
}

int STDMETHODCALLTYPE StandInAccountService::Login(LPCWSTR email, LPCWSTR password, int origin) {
    // The password is the user's: the log shows only whether one came.
    Record(9, L"Login", Text(email) + L", " + (password ? L"<password>" : L"null") + L", " + Number(origin));
    std::lock_guard<std::mutex> lock(m_mutex);
    // The result replaces the old state, so a failed login also signs out an account that was
    // signed in. Without SetCredentials even two empty strings fail. The null checks must precede
    // the comparisons, because a std::wstring cannot be compared with a null pointer.
    m_signedIn = m_hasCredentials && email && password && m_email == email && m_password == password;
    return m_signedIn ? 1 : 0;
}

// Unlike SignedIn(), which a test can ask without a trace, this one shows up in the log.
int STDMETHODCALLTYPE StandInAccountService::IsSignedIn() {
    Record(10, L"IsSignedIn", L"");
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_signedIn ? 1 : 0;
}

int STDMETHODCALLTYPE StandInAccountService::GetAccountId(LPWSTR out) {
    Record(11, L"GetAccountId", L"out");
    std::lock_guard<std::mutex> lock(m_mutex);
    // Copied while the lock is held, so a setter on another thread cannot change the string
    // halfway through.
    Fill(out, m_accountId);
    return 0;
}

int STDMETHODCALLTYPE StandInAccountService::GetToken(LPWSTR out) {
    Record(14, L"GetToken", L"out");
    std::lock_guard<std::mutex> lock(m_mutex);
    Fill(out, m_token);
    return 0;
}

int STDMETHODCALLTYPE StandInAccountService::GetAccountName(LPWSTR out) {
    Record(19, L"GetAccountName", L"out");
    std::lock_guard<std::mutex> lock(m_mutex);
    Fill(out, m_accountName);
    return 0;
}

// --- the address service ------------------------------------------------------------------

void StandInAddressService::SetServerName(int kind, const std::wstring& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_serverNames[kind] = name;
}

void StandInAddressService::SetMemberServerName(const std::wstring& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_memberServerName = name;
}

// The slot is the key AnswerUrl looks up, so it must be the number the getter passes there;
// GetSearchUrl builds its answer from the prefix and ignores this map.
void StandInAddressService::SetUrl(int slot, const std::wstring& url) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_urls[slot] = url;
}

void StandInAddressService::SetSearchPrefix(const std::wstring& prefix) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_searchPrefix = prefix;
}

int StandInAddressService::Refuse(int slot) {
    Record(slot, (L"NotCalled" + std::to_wstring(slot)).c_str(), L"", true);
    return static_cast<int>(E_NOTIMPL);
}

// The shared path of the getters whose answer is a fixed address; args is just the text for the
// log.
int StandInAddressService::AnswerUrl(int slot, const wchar_t* name, LPWSTR out, const std::wstring& args) {
    Record(slot, name, args);
    std::lock_guard<std::mutex> lock(m_mutex);
    // find instead of [] keeps a question from adding an entry; a slot nobody set answers with an
    // empty string and still returns 0.
    const auto found = m_urls.find(slot);
    Fill(out, found == m_urls.end() ? std::wstring() : found->second);
    return 0;
}

// Kind 1 is logged as "out, 1"; a kind without a name gives an empty answer, not an error.
int STDMETHODCALLTYPE StandInAddressService::GetServerName(LPWSTR out, int kind) {
    Record(0, L"GetServerName", L"out, " + Number(kind));
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_serverNames.find(kind);
    Fill(out, found == m_serverNames.end() ? std::wstring() : found->second);
    return 0;
}

int STDMETHODCALLTYPE StandInAddressService::GetMemberServerName(LPWSTR out) {
    Record(1, L"GetMemberServerName", L"out");
    std::lock_guard<std::mutex> lock(m_mutex);
    Fill(out, m_memberServerName);
    return 0;
}

int STDMETHODCALLTYPE StandInAddressService::GetDiscMenuSiteUrl(LPWSTR out, int one) {
    return AnswerUrl(2, L"GetDiscMenuSiteUrl", out, L"out, " + Number(one));
}

int STDMETHODCALLTYPE StandInAddressService::GetTitleSiteUrl(LPWSTR out, int one) {
    return AnswerUrl(3, L"GetTitleSiteUrl", out, L"out, " + Number(one));
}

int STDMETHODCALLTYPE StandInAddressService::GetPipSiteUrl(LPWSTR out, int one) {
    return AnswerUrl(4, L"GetPipSiteUrl", out, L"out, " + Number(one));
}

int STDMETHODCALLTYPE StandInAddressService::GetParticleSiteUrl(LPWSTR out, int one) {
    return AnswerUrl(7, L"GetParticleSiteUrl", out, L"out, " + Number(one));
}

int STDMETHODCALLTYPE StandInAddressService::GetSearchUrl(LPWSTR out, LPCWSTR keyword, int three, int one) {
    Record(8, L"GetSearchUrl", L"out, " + Text(keyword) + L", " + Number(three) + L", " + Number(one));
    std::lock_guard<std::mutex> lock(m_mutex);
    // The keyword is appended as it stands, without escaping: prefix "find?q=" and keyword "sea"
    // give "find?q=sea", and a null keyword gives the prefix alone.
    Fill(out, m_searchPrefix.empty() ? std::wstring() : m_searchPrefix + (keyword ? keyword : L""));
    return 0;
}

int STDMETHODCALLTYPE StandInAddressService::GetNewAccountUrl(LPWSTR out) {
    return AnswerUrl(9, L"GetNewAccountUrl", out, L"out");
}

int STDMETHODCALLTYPE StandInAddressService::GetForgotPasswordUrl(LPWSTR out) {
    return AnswerUrl(10, L"GetForgotPasswordUrl", out, L"out");
}

}  // namespace rf::host
