#pragma once
#include <string>

namespace render {

// Asset id to a file path relative to the working directory: a "library:" prefix is dropped, the rest is
// the path. Kept here until the shared asset resolver takes over.
inline std::string assetPath(const std::string& id) {
    size_t colon = id.find(':');
    if (colon != std::string::npos && id.find('/') > colon) return id.substr(colon + 1);
    return id;
}

} // namespace render
