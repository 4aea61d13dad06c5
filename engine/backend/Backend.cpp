#include "backend/Backend.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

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

void install(std::unique_ptr<Backend> backend) { instance = std::move(backend); }

void uninstall() { instance.reset(); }

std::unique_ptr<Backend> createFromEnvironment() {
    const char* choice = std::getenv("MIREFANG_BACKEND");
    if (choice && std::string(choice) == "headless") return std::make_unique<HeadlessBackend>();
    return std::make_unique<SdlBackend>();
}

} // namespace backend
