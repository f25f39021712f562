// The host's community services as the demo host and the tests hand them to the module
// (IReelforge::SetHostGlobals): an account service and an address service with every position
// of the tables in core/HostServices.h. Each answers what the test set, logs every call (the
// position, the operation and its arguments; never a password), and a position the module is
// not meant to call logs itself and fails (E_NOTIMPL). Safe to call from any thread: the
// template-query worker asks for the server name and the token from its own.
#pragma once

#include "core/HostServices.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace rf::host {

struct ServiceCall {
    int slot;
    std::wstring name;   // L"GetToken", L"NotCalled3"
    std::wstring args;   // the arguments as text, comma-separated
    bool notCalled;      // a position the module never calls
};

// What both services share: the log.
class ServiceCallLog {
public:
    std::vector<ServiceCall> Calls() const;
    size_t Count(const std::wstring& name) const;
    // Calls of positions the module is not meant to call.
    size_t NotCalledCount() const;
    void Clear();

protected:
    void Record(int slot, const wchar_t* name, std::wstring args, bool notCalled = false);
    // text copied into the caller's buffer with its terminator (the service knows no length).
    static void Fill(LPWSTR out, const std::wstring& text);
    mutable std::mutex m_mutex;

private:
    std::vector<ServiceCall> m_calls;
};

class StandInAccountService : public HostAccountService, public ServiceCallLog {
public:
    // Signed out, no token, no account.
    StandInAccountService() = default;

    void SetSignedIn(bool signedIn);
    void SetToken(const std::wstring& token);
    void SetAccountId(const std::wstring& id);
    void SetAccountName(const std::wstring& name);
    // Login signs in (and answers 1) for exactly these credentials; otherwise it answers 0.
    void SetCredentials(const std::wstring& email, const std::wstring& password);
    bool SignedIn() const;

    int STDMETHODCALLTYPE SignOut(int zero) override;
    int STDMETHODCALLTYPE NotCalled1() override { return Refuse(1); }
    int STDMETHODCALLTYPE NotCalled2() override { return Refuse(2); }
    int STDMETHODCALLTYPE NotCalled3() override { return Refuse(3); }
    int STDMETHODCALLTYPE NotCalled4() override { return Refuse(4); }
    int STDMETHODCALLTYPE NotCalled5() override { return Refuse(5); }
    int STDMETHODCALLTYPE NotCalled6() override { return Refuse(6); }
    int STDMETHODCALLTYPE NotCalled7() override { return Refuse(7); }
    int STDMETHODCALLTYPE NotCalled8() override { return Refuse(8); }
    int STDMETHODCALLTYPE Login(LPCWSTR email, LPCWSTR password, int origin) override;
    int STDMETHODCALLTYPE IsSignedIn() override;
    int STDMETHODCALLTYPE GetAccountId(LPWSTR out) override;
    int STDMETHODCALLTYPE NotCalled12() override { return Refuse(12); }
    int STDMETHODCALLTYPE NotCalled13() override { return Refuse(13); }
    int STDMETHODCALLTYPE GetToken(LPWSTR out) override;
    int STDMETHODCALLTYPE NotCalled15() override { return Refuse(15); }
    int STDMETHODCALLTYPE NotCalled16() override { return Refuse(16); }
    int STDMETHODCALLTYPE NotCalled17() override { return Refuse(17); }
    int STDMETHODCALLTYPE NotCalled18() override { return Refuse(18); }
    int STDMETHODCALLTYPE GetAccountName(LPWSTR out) override;

private:
    int Refuse(int slot);

    bool m_signedIn = false;
    std::wstring m_token;
    std::wstring m_accountId;
    std::wstring m_accountName;
    std::wstring m_email;
    std::wstring m_password;
    bool m_hasCredentials = false;
};

class StandInAddressService : public HostAddressService, public ServiceCallLog {
public:
    // Every answer empty.
    StandInAddressService() = default;

    // The answer of GetServerName for that kind (0 requests, 1 pages).
    void SetServerName(int kind, const std::wstring& name);
    void SetMemberServerName(const std::wstring& name);
    // The answer of one of the address positions 2, 3, 4, 7, 9 and 10.
    void SetUrl(int slot, const std::wstring& url);
    // GetSearchUrl answers prefix + keyword (empty prefix: an empty answer).
    void SetSearchPrefix(const std::wstring& prefix);

    int STDMETHODCALLTYPE GetServerName(LPWSTR out, int kind) override;
    int STDMETHODCALLTYPE GetMemberServerName(LPWSTR out) override;
    int STDMETHODCALLTYPE GetDiscMenuSiteUrl(LPWSTR out, int one) override;
    int STDMETHODCALLTYPE GetTitleSiteUrl(LPWSTR out, int one) override;
    int STDMETHODCALLTYPE GetPipSiteUrl(LPWSTR out, int one) override;
    int STDMETHODCALLTYPE NotCalled5() override { return Refuse(5); }
    int STDMETHODCALLTYPE NotCalled6() override { return Refuse(6); }
    int STDMETHODCALLTYPE GetParticleSiteUrl(LPWSTR out, int one) override;
    int STDMETHODCALLTYPE GetSearchUrl(LPWSTR out, LPCWSTR keyword, int three, int one) override;
    int STDMETHODCALLTYPE GetNewAccountUrl(LPWSTR out) override;
    int STDMETHODCALLTYPE GetForgotPasswordUrl(LPWSTR out) override;

private:
    int Refuse(int slot);
    int AnswerUrl(int slot, const wchar_t* name, LPWSTR out, const std::wstring& args);

    std::map<int, std::wstring> m_serverNames;
    std::wstring m_memberServerName;
    std::map<int, std::wstring> m_urls;
    std::wstring m_searchPrefix;
};

}  // namespace rf::host
