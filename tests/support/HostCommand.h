// Host programs run from a test under Wine (ln, rm): what the Win32 calls there cannot do, such
// as making a symbolic link, the host's own tools do.
#pragma once

#include <functional>
#include <string>

namespace rf::test {

// The host path Wine maps a Windows path to; empty when there is none.
std::string UnixFileName(const std::wstring& path);

// Runs a host program (absolute host path) with arguments (each with its leading space, quoted
// as the program needs) and waits for done, polling: Wine hands out no usable process handle
// for host programs. At most two seconds; done() at the end.
bool RunHostProgram(const char* program, const std::string& args, const std::function<bool()>& done);

// " \"s\"": one quoted argument.
inline std::string QuotedArg(const std::string& s) { return " \"" + s + "\""; }

}  // namespace rf::test
