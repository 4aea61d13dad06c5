#pragma once
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// A std::function kept out of line until one is set: most objects that can take a callback never get one,
// and an empty std::function still costs 32 bytes in each of them.
template <class Signature>
class LazyFunction;

template <class R, class... Args>
class LazyFunction<R(Args...)> {
public:
    LazyFunction() = default;
    LazyFunction(const LazyFunction& other)
        : fn(other.fn ? std::make_unique<std::function<R(Args...)>>(*other.fn) : nullptr) {}
    LazyFunction(LazyFunction&&) noexcept = default;
    LazyFunction& operator=(const LazyFunction& other) {
        if (this != &other) *this = other.fn ? *other.fn : std::function<R(Args...)>();
        return *this;
    }
    LazyFunction& operator=(LazyFunction&&) noexcept = default;
    LazyFunction& operator=(std::nullptr_t) { return *this = std::function<R(Args...)>(); }

    // Assigns into the one held, as a plain std::function member would.
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, LazyFunction>>>
    LazyFunction& operator=(F&& f) {
        std::function<R(Args...)> next(std::forward<F>(f));
        if (fn)
            *fn = std::move(next);
        else if (next)
            fn = std::make_unique<std::function<R(Args...)>>(std::move(next));
        return *this;
    }

    explicit operator bool() const { return fn && *fn; }
    R operator()(Args... args) const { return (*fn)(std::forward<Args>(args)...); }

private:
    std::unique_ptr<std::function<R(Args...)>> fn;
};
