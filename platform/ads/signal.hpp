// A multicast event as the ad SDKs expose them: handlers are added and removed by owner,
// adding twice makes a handler run twice, and removing takes away the newest one only.
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace platform::ads {

template <class... Args> class Signal {
public:
    using Handler = std::function<void(Args...)>;

    void add(const void* owner, Handler handler) { handlers_.emplace_back(owner, std::move(handler)); }

    void remove(const void* owner) {
        auto found = std::find_if(handlers_.rbegin(), handlers_.rend(), [owner](const auto& entry) { return entry.first == owner; });
        if (found != handlers_.rend()) handlers_.erase(std::next(found).base());
    }

    // A handler may add or remove handlers while it runs; those changes count from the next emit.
    void emit(Args... args) const {
        const auto snapshot = handlers_;
        for (const auto& [owner, handler] : snapshot)
            handler(args...);
    }

    std::size_t size() const { return handlers_.size(); }
    bool empty() const { return handlers_.empty(); }

private:
    std::vector<std::pair<const void*, Handler>> handlers_;
};

// An event whose handlers answer yes or no (Chartboost's "should display"); the ad shows
// only when every handler agrees, and with no handler at all.
template <class... Args> class Question {
public:
    using Handler = std::function<bool(Args...)>;

    void add(const void* owner, Handler handler) { handlers_.emplace_back(owner, std::move(handler)); }

    void remove(const void* owner) {
        auto found = std::find_if(handlers_.rbegin(), handlers_.rend(), [owner](const auto& entry) { return entry.first == owner; });
        if (found != handlers_.rend()) handlers_.erase(std::next(found).base());
    }

    bool ask(Args... args) const {
        const auto snapshot = handlers_;
        bool agreed = true;
        for (const auto& [owner, handler] : snapshot)
            agreed = handler(args...) && agreed;
        return agreed;
    }

    std::size_t size() const { return handlers_.size(); }

private:
    std::vector<std::pair<const void*, Handler>> handlers_;
};

} // namespace platform::ads
