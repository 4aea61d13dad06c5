#pragma once

namespace openfl::filters {

// Something a camera runs its image through when compositing.
class BitmapFilter {
public:
    virtual ~BitmapFilter() = default;
};

} // namespace openfl::filters
