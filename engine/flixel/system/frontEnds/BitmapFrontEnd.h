#pragma once

// FlxG.bitmap: the graphics cache by asset key.
class BitmapFrontEnd {
public:
    // Drops cached graphics that nothing uses and that are not persistent.
    void clearUnused();
    // Drops everything (shutdown).
    void clearCache();
};
