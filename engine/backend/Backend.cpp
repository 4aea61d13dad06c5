#include "backend/Backend.h"

#include <SDL_image.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "audio/Mixer.h"
#include "backend/headless/HeadlessBackend.h"
#include "backend/sdl/SdlBackend.h"

namespace backend {
namespace {
std::unique_ptr<Backend> instance;
}

Backend& current() {
    if (!instance) throw std::runtime_error("no backend installed");
    return *instance;
}

bool installed() { return instance != nullptr; }

// The mixer keeps a pointer to the backend's audio device: it must let go before the device dies.
void install(std::unique_ptr<Backend> backend) {
    if (instance) audio::Mixer::instance().detachDevice();
    instance = std::move(backend);
    // The PNG decoder starts here, on the main thread: left to the first load, two loader threads
    // would race to start it.
    IMG_Init(IMG_INIT_PNG);
}

void uninstall() {
    if (instance) audio::Mixer::instance().detachDevice();
    instance.reset();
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
