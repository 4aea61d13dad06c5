#include "backend/Backend.h"

#include <SDL_image.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "backend/headless/HeadlessBackend.h"
#include "backend/sdl/SdlBackend.h"
#include "sys/Date.h"

namespace backend {
namespace {
std::unique_ptr<Backend> instance;
std::atomic<uint64_t> installs{0};

int64_t epochOfInstalled() {
    if (instance) return instance->epochMs();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
} // namespace

Backend& current() {
    if (!instance) throw std::runtime_error("no backend installed");
    return *instance;
}

bool installed() { return instance != nullptr; }

uint64_t generation() { return installs.load(); }

// Whoever holds one of the old backend's devices (the mixer) sees the generation move on and lets go of it
// without touching it.
void install(std::unique_ptr<Backend> backend) {
    instance = std::move(backend);
    installs.fetch_add(1);
    sys::Date::setClock(&epochOfInstalled);
    // The PNG decoder starts here, on the main thread: left to the first load, two loader threads
    // would race to start it.
    IMG_Init(IMG_INIT_PNG);
}

void uninstall() {
    sys::Date::setClock(nullptr);
    instance.reset();
    installs.fetch_add(1);
}

std::unique_ptr<Backend> createFromEnvironment() {
    const char* choice = std::getenv("MIREFANG_BACKEND");
    if (choice && std::string(choice) == "headless") {
        auto headless = std::make_unique<HeadlessBackend>();
        headless->quitOnTerminate();
        return headless;
    }
    return std::make_unique<SdlBackend>();
}

} // namespace backend
