// The INI reader on any file's text, and the writer's promises on it: a value written reads back
// (as the reader trims and cuts it), and no other key's value changes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/platform/text.h"
#include "domain/settings/ini_file.h"
#include "support.h"

namespace {

using namespace ornix;

std::u16string consume_name(FuzzedDataProvider& input) {
    return fuzz::as_line(input.ConsumeRandomLengthString(24));
}

// What reading gives back for a value as written: through the code page, without the blanks
// around it, cut to the reader's limit.
std::u16string as_read(std::u16string_view value) {
    auto text = base::from_codepage(base::to_codepage(value));
    const auto first = text.find_first_not_of(u" \t");
    if (first == std::u16string::npos) return {};
    text = text.substr(first, text.find_last_not_of(u" \t") - first + 1);
    return text.substr(0, domain::kIniValueLimit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const auto section = consume_name(input);
    const auto key = consume_name(input);
    const auto value = fuzz::as_line(input.ConsumeRandomLengthString(300));
    const auto other_section = consume_name(input);
    const auto other_key = consume_name(input);
    // The file's text as the reader sees it; the file itself is the atomic replace's business.
    const auto text = fuzz::as_line(input.ConsumeRemainingBytesAsString());

    if (domain::ini_value(text, section, key).size() > domain::kIniValueLimit) {
        fuzz::fail("a value longer than the reader's limit");
    }
    const auto other_before = domain::ini_value(text, other_section, other_key);
    auto written = domain::ini_with_value(text, section, key, value);
    if (!written) return 0;
    // Stored through the code page and read back from it.
    written = fuzz::as_line(base::to_codepage(*written));

    if (domain::ini_value(*written, section, key) != as_read(value)) {
        fuzz::fail("a written value does not read back");
    }
    // The other names may name the same entry, in another spelling: then it holds the value.
    const auto other_after = domain::ini_value(*written, other_section, other_key);
    if (other_after != other_before && other_after != as_read(value)) {
        fuzz::fail("writing one key changed another");
    }
    return 0;
}
