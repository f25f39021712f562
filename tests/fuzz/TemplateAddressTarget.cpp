// The upload wizard's reading of the service's reply to an upload: the uploaded template's
// address from "uploadTemplate/templateUrl" (CUploadWizardUploading::ReadTemplateAddress). The
// reply text reaches it as the poster converts it; whatever the text, the reader ends, and it
// answers an address only with S_OK (none otherwise).
#include "tests/fuzz/Fuzz.h"

#include "community/UploadWizardUploading.h"
#include "platform/base/Com.h"

#include <string>

namespace rf::fuzz {
namespace {

std::vector<Bytes> Seeds(const Session&) {
    return {ToBytes("<uploadTemplate><templateUrl>members.quillshare.test/t/9</templateUrl></uploadTemplate>"),
            ToBytes("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<uploadTemplate>\r\n  <templateUrl>127.0.0.1/t/9"
                    "</templateUrl>\r\n</uploadTemplate>\r\n"),
            ToBytes("<uploadTemplate><templateUrl>" + std::string(5000, 'a') + "</templateUrl></uploadTemplate>"),
            ToBytes("<uploadTemplate><error>500</error></uploadTemplate>"),
            ToBytes("<html><body><h1>500 Internal Server Error</h1></body></html>"),
            ToBytes("<!DOCTYPE x [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><uploadTemplate><templateUrl>&b;"
                    "</templateUrl></uploadTemplate>"),
            ToBytes("done")};
}

// The input: the reply's bytes in the ANSI code page, as the poster reads them (up to a NUL).
void Run(const Session&, const Bytes& input) {
    const std::string bytes(input.begin(), input.end());
    const CString reply(CStringA(bytes.c_str()));
    rf::ScopedCoInit com;
    CString address = L"left over";
    const HRESULT hr = CUploadWizardUploading::ReadTemplateAddress(reply, &address);
    if (hr != S_OK && !address.IsEmpty()) throw Violation("an address without a node");
    if (address.GetLength() > reply.GetLength()) throw Violation("an address longer than the reply");
}

const Registration kTarget({"templateaddress", "CUploadWizardUploading::ReadTemplateAddress", 1 << 20, 300, nullptr,
                            &Seeds, &Run, nullptr});

}  // namespace
}  // namespace rf::fuzz
