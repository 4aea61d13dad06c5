#pragma once
#include <memory>
#include <optional>
#include <utility>

// An optional value kept out of line: one pointer where it is unset, for a field that most of many
// objects never set (a std::optional of four doubles costs 40 bytes in each of them). Reads and writes
// as std::optional does; copies copy the value.
template <class T>
class OptionalBox {
public:
    OptionalBox() = default;
    OptionalBox(std::nullopt_t) {}
    OptionalBox(const T& v) : value_(std::make_unique<T>(v)) {}
    OptionalBox(const OptionalBox& other) : value_(other ? std::make_unique<T>(*other) : nullptr) {}
    OptionalBox(OptionalBox&&) noexcept = default;
    OptionalBox& operator=(const OptionalBox& other) {
        if (this != &other) other ? assign(*other) : reset();
        return *this;
    }
    OptionalBox& operator=(OptionalBox&&) noexcept = default;
    OptionalBox& operator=(std::nullopt_t) {
        reset();
        return *this;
    }
    OptionalBox& operator=(const T& v) {
        assign(v);
        return *this;
    }
    OptionalBox& operator=(const std::optional<T>& v) {
        v ? assign(*v) : reset();
        return *this;
    }

    explicit operator bool() const { return value_ != nullptr; }
    bool has_value() const { return value_ != nullptr; }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return value_.get(); }
    const T* operator->() const { return value_.get(); }
    T value_or(T fallback) const { return value_ ? *value_ : std::move(fallback); }
    void reset() { value_.reset(); }
    template <class... Args>
    T& emplace(Args&&... args) {
        value_ = std::make_unique<T>(std::forward<Args>(args)...);
        return *value_;
    }

private:
    std::unique_ptr<T> value_;

    void assign(const T& v) {
        if (value_)
            *value_ = v;
        else
            value_ = std::make_unique<T>(v);
    }
};
