#pragma once

#include <functional>
#include <vector>

namespace ornix::base {

// A list of handlers run in the order they were connected, synchronously.
template <typename... Args>
class Signal {
  public:
    using Handler = std::function<void(Args...)>;

    void connect(Handler handler) { handlers_.push_back(std::move(handler)); }
    // Runs before every handler connected so far.
    void connect_first(Handler handler) { handlers_.insert(handlers_.begin(), std::move(handler)); }

    void fire(Args... args) const {
        // Index loop: a handler may connect further handlers while running.
        for (std::size_t i = 0; i < handlers_.size(); ++i) handlers_[i](args...);
    }

  private:
    std::vector<Handler> handlers_;
};

}  // namespace ornix::base
