#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "domain/gprs/replies.h"

namespace ornix::app {

// The line being received, or the file line being loaded. It also knows whether it may hold a
// GPRS reply, kept up to date a character at a time, so that the receive side looks for the
// replies only in a line where a marker has arrived instead of searching every line after
// every byte.
class LineBuffer {
  public:
    const std::u16string& text() const { return text_; }
    std::size_t size() const { return text_.size(); }
    bool empty() const { return text_.empty(); }
    bool may_hold_gprs_reply() const {
        // A line assigned whole (a file line) is searched only when the receive side asks.
        if (marker_ == Marker::unknown) {
            marker_ = domain::holds_reply_marker(text_) ? Marker::present : Marker::absent;
        }
        return marker_ == Marker::present;
    }

    void push_back(char16_t ch) {
        text_.push_back(ch);
        if (marker_ == Marker::absent && domain::reply_marker_ends_at(text_, text_.size())) {
            marker_ = Marker::present;
        }
    }
    void clear() {
        text_.clear();
        marker_ = Marker::absent;
    }
    LineBuffer& operator=(std::u16string text) {
        text_ = std::move(text);
        marker_ = Marker::unknown;
        return *this;
    }

    bool operator==(const LineBuffer& other) const { return text_ == other.text_; }
    friend bool operator==(const LineBuffer& line, std::u16string_view text) {
        return line.text_ == text;
    }

  private:
    enum class Marker { absent, present, unknown };
    std::u16string text_;
    mutable Marker marker_ = Marker::absent;
};

}  // namespace ornix::app
