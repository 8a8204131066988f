/*
 * Passes text through char16_t strings to the base converters, copying unit by unit, which loses
 * nothing because wchar_t is also 16 bits wide on Windows. The error lookup sends its trimmed
 * result the same way.
 */
#include "hosts/win32/win32_text.h"

#include "base/platform/text.h"

namespace ornix::hosts {

std::wstring wide(std::string_view utf8) {
    const std::u16string text = base::from_utf8(utf8);
    return {text.begin(), text.end()};
}

std::string narrow(std::wstring_view text) {
    return base::to_utf8(std::u16string(text.begin(), text.end()));
}

std::string system_error_text(DWORD error) {
    wchar_t buffer[512];
    const DWORD size =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       0, buffer, sizeof buffer / sizeof buffer[0], nullptr);
    // A failed lookup returns size 0, so the view is empty and the uninitialised buffer is not
    // read.
    std::wstring_view text(buffer, size);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' ||
                             text.back() == L'.')) {
        text.remove_suffix(1);
    }
    if (text.empty()) return "error " + std::to_string(error);
    return narrow(text);
}

}  // namespace ornix::hosts
