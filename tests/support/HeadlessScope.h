#pragma once
#include <memory>

#include "backend/headless/HeadlessBackend.h"

// Installs a headless backend for the scope (alerts recorded, clock stepped by hand) and takes it down again.
class HeadlessScope {
public:
    HeadlessScope() {
        auto b = std::make_unique<backend::HeadlessBackend>();
        be = b.get();
        backend::install(std::move(b));
    }
    ~HeadlessScope() { backend::uninstall(); }
    HeadlessScope(const HeadlessScope&) = delete;
    HeadlessScope& operator=(const HeadlessScope&) = delete;

    backend::HeadlessBackend* operator->() const { return be; }
    backend::HeadlessBackend& operator*() const { return *be; }

private:
    backend::HeadlessBackend* be = nullptr;
};
