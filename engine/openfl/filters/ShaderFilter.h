#pragma once
#include <memory>

#include "openfl/filters/BitmapFilter.h"
#include "render/ShaderProgram.h"

namespace openfl::filters {

// A camera filter that draws the camera's image through a shader. One shader may serve several
// filters and cameras; its parameters show through all of them.
class ShaderFilter : public BitmapFilter {
public:
    explicit ShaderFilter(std::shared_ptr<render::ShaderProgram> shader) : shader(std::move(shader)) {}
    std::shared_ptr<render::ShaderProgram> shader;
};

} // namespace openfl::filters
