// What a platform service gives back when input from outside may be bad: a value, or a
// message that says what was wrong with the input.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace platform {

template <class T> class Outcome {
public:
    static Outcome success(T value) { return Outcome(std::move(value), {}); }
    static Outcome failure(std::string error) { return Outcome(std::nullopt, std::move(error)); }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Empty when ok.
    const std::string& error() const { return error_; }

    T& value() {
        if (!value_) throw std::logic_error("no value: " + error_);
        return *value_;
    }
    const T& value() const {
        if (!value_) throw std::logic_error("no value: " + error_);
        return *value_;
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }

private:
    Outcome(std::optional<T> value, std::string error) : value_(std::move(value)), error_(std::move(error)) {}
    std::optional<T> value_;
    std::string error_;
};

} // namespace platform
