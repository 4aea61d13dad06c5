#include "openfl/utils/Assets.h"

// Tests name their fixtures by plain path ("tests/fixtures/graphics/atlas.png"); loaders open such paths
// only when told so.
namespace {
[[maybe_unused]] const bool fixturesNamedOnPurpose = [] {
    openfl::Assets::allowFilesUnder("tests/fixtures");
    return true;
}();
} // namespace
