#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The Windows API speaks UTF-16 in wchar_t; the host interface speaks UTF-8.
namespace ornix::hosts {

std::wstring wide(std::string_view utf8);
std::string narrow(std::wstring_view text);

// The system's text for an error code ("The system cannot find the file specified"), without
// the closing full stop and line break; "error N" when the system has none.
std::string system_error_text(DWORD error);

}  // namespace ornix::hosts
