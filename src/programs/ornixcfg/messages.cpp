/*
 * Sends errors and notes to std::cerr and can put the port in front of each line. The prefix is
 * added below the stream, by swapping the buffer of std::cerr, so code that writes to std::cerr
 * directly gets it too. want_port_prefix() only records the wish; the swap happens in
 * prefix_lines_with_port(), which does not look at that wish, so its caller must.
 */
#include "programs/ornixcfg/messages.h"

#include <iostream>
#include <memory>
#include <streambuf>

#include "base/platform/text.h"

namespace ornix::programs {

namespace {

bool quiet_ = false;
bool port_prefix_wanted_ = false;

// Writes to another buffer with a prefix at the start of each line.
class LinePrefixBuffer : public std::streambuf {
  public:
    LinePrefixBuffer(std::streambuf* out, std::string prefix)
        : out_(out), prefix_(std::move(prefix)) {}

  protected:
    // The buffer has no put area, so every character comes through here. The prefix waits for the
    // first character of a line: with "COM3: ", the text "a\nb\n" becomes "COM3: a\nCOM3: b\n",
    // with no prefix left hanging at the end.
    int_type overflow(int_type ch) override {
        if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
        if (at_line_start_) {
            const auto size = static_cast<std::streamsize>(prefix_.size());
            if (out_->sputn(prefix_.data(), size) != size) return traits_type::eof();
            at_line_start_ = false;
        }
        if (traits_type::eq_int_type(out_->sputc(traits_type::to_char_type(ch)),
                                     traits_type::eof())) {
            return traits_type::eof();
        }
        at_line_start_ = traits_type::to_char_type(ch) == '\n';
        return ch;
    }
    int sync() override { return out_->pubsync(); }

  private:
    std::streambuf* out_;
    std::string prefix_;
    bool at_line_start_ = true;
};

// Puts std::cerr back on its own buffer at exit, before the prefixing one goes.
class PrefixedStderr {
  public:
    explicit PrefixedStderr(std::string prefix)
        : own_(std::cerr.rdbuf()), prefixed_(own_, std::move(prefix)) {
        std::cerr.rdbuf(&prefixed_);
    }
    ~PrefixedStderr() { std::cerr.rdbuf(own_); }
    PrefixedStderr(const PrefixedStderr&) = delete;
    PrefixedStderr& operator=(const PrefixedStderr&) = delete;

  private:
    // Declared before prefixed_, which is constructed from it.
    std::streambuf* own_;
    LinePrefixBuffer prefixed_;
};

std::unique_ptr<PrefixedStderr> prefixed_stderr;

}  // namespace

void set_quiet() {
    quiet_ = true;
}

bool quiet() {
    return quiet_;
}

void print_error(std::string_view text) {
    while (text.ends_with('\n') || text.ends_with('\r')) text.remove_suffix(1);
    // Runs at least once, so an empty text still gives one "ornixcfg: " line.
    for (;;) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        std::cerr << "ornixcfg: " << line << '\n';
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    std::cerr.flush();
}

void print_error(std::u16string_view text) {
    print_error(base::to_utf8(text));
}

void print_note(std::string_view text) {
    if (!quiet_) std::cerr << text << std::endl;
}

void want_port_prefix() {
    port_prefix_wanted_ = true;
}

bool port_prefix_wanted() {
    return port_prefix_wanted_;
}

void prefix_lines_with_port(const std::string& port) {
    // The old object must restore the stream's own buffer first; otherwise the new one would wrap
    // a buffer about to be destroyed.
    prefixed_stderr.reset();
    prefixed_stderr = std::make_unique<PrefixedStderr>(port + ": ");
}

}  // namespace ornix::programs
