#pragma once
#include <memory>
#include <string>

#include "openfl/display/BitmapData.h"

// A cached image: one texture per key. Non-persistent graphics nobody holds are dropped at a state switch.
class FlxGraphic {
public:
    FlxGraphic(std::string key, std::shared_ptr<openfl::BitmapData> bitmap, bool persist);

    // The graphic for an image asset, from the cache or loaded into it; a missing file gives the
    // placeholder (cached under its key too, so the log line comes once).
    static std::shared_ptr<FlxGraphic> fromAssetKey(const std::string& key, bool unique = false,
                                                    const std::string& cacheKey = "");
    // A graphic around a bitmap. unique copies the bitmap; cache = false keeps it out of FlxG.bitmap.
    static std::shared_ptr<FlxGraphic> fromBitmapData(std::shared_ptr<openfl::BitmapData> bitmap,
                                                      bool unique = false, const std::string& key = "",
                                                      bool cache = true);
    // A solid rectangle, cached by size and colour unless unique.
    static std::shared_ptr<FlxGraphic> fromRectangle(int width, int height, uint32_t color,
                                                     bool unique = false, const std::string& key = "");

    const std::string& key() const { return graphicKey; }
    const std::shared_ptr<openfl::BitmapData>& bitmap() const { return bmp; }
    int width() const { return bmp ? bmp->width() : 0; }
    int height() const { return bmp ? bmp->height() : 0; }
    // True when the image could not be read and the placeholder stands in.
    bool isPlaceholder = false;

    bool persist;
    // Kept for callers that set it; dropping unused graphics at a switch is the rule either way.
    bool destroyOnNoUse = true;
    static bool defaultPersist;

private:
    std::string graphicKey;
    std::shared_ptr<openfl::BitmapData> bmp;
};
