/*
 * Makes graphics from image files, bitmaps or plain colours and registers them in the FlxG::bitmap
 * cache. Each factory looks for an existing graphic first unless a unique one is asked for, and
 * registers what it makes, except that fromBitmapData can be told not to. Unique graphics are
 * registered too, under a key with a running number that later look-ups by the plain key do not
 * match.
 */
#include "flixel/graphics/FlxGraphic.h"

#include <atomic>

#include "core/Log.h"
#include "flixel/FlxG.h"
#include "render/AssetPath.h"

bool FlxGraphic::defaultPersist = false;

namespace {
// The counter is shared by all bases, so two calls with base "a" and then "b" could give "a#1" and
// "b#2".
std::string uniqueKey(const std::string& base) {
    static std::atomic<int> counter{0};
    return base + "#" + std::to_string(++counter);
}
} // namespace

FlxGraphic::FlxGraphic(std::string key, std::shared_ptr<openfl::BitmapData> bitmap, bool persist)
    : persist(persist), graphicKey(std::move(key)), bmp(std::move(bitmap)) {}

std::shared_ptr<FlxGraphic> FlxGraphic::fromAssetKey(const std::string& key, bool unique,
                                                     const std::string& cacheKey) {
    // Only the cache uses this key; the file is still found through key.
    const std::string k = cacheKey.empty() ? key : cacheKey;
    if (!unique)
        if (auto cached = FlxG::bitmap.get(k)) return cached;
    auto bmp = openfl::BitmapData::fromFile(render::assetPath(key));
    bool missing = false;
    if (!bmp) {
        TRACE("missing image " + key + ", showing the placeholder");
        bmp = openfl::BitmapData::placeholder();
        missing = true;
    }
    auto g = std::make_shared<FlxGraphic>(unique ? uniqueKey(k) : k, bmp, defaultPersist);
    g->isPlaceholder = missing;
    FlxG::bitmap.add(g);
    return g;
}

std::shared_ptr<FlxGraphic> FlxGraphic::fromBitmapData(std::shared_ptr<openfl::BitmapData> bitmap,
                                                       bool unique, const std::string& key, bool cache) {
    if (!bitmap) return nullptr;
    // A hit on the key wins over the bitmap passed in, which is then ignored. Without a key the
    // bitmap itself is searched for, so wrapping the same one twice gives one graphic.
    if (!unique && !key.empty())
        if (auto cached = FlxG::bitmap.get(key)) return cached;
    if (!unique && key.empty())
        if (auto same = FlxG::bitmap.findByBitmap(bitmap)) return same;
    // Cloned so that drawing into the unique graphic leaves the caller's bitmap as it was.
    auto bmp = unique ? bitmap->clone() : bitmap;
    std::string k = key.empty() ? uniqueKey("bitmap") : (unique ? uniqueKey(key) : key);
    auto g = std::make_shared<FlxGraphic>(k, bmp, defaultPersist);
    if (cache) FlxG::bitmap.add(g);
    return g;
}

std::shared_ptr<FlxGraphic> FlxGraphic::fromRectangle(int width, int height, uint32_t color, bool unique,
                                                      const std::string& key) {
    // A 10 by 20 rectangle in 0xFF000000 gets "10x20:4278190080". With a key of the caller's own,
    // size and colour play no part in the look-up, so a cached graphic of another size can come
    // back.
    const std::string k =
        key.empty() ? std::to_string(width) + "x" + std::to_string(height) + ":" + std::to_string(color)
                    : key;
    if (!unique)
        if (auto cached = FlxG::bitmap.get(k)) return cached;
    auto g = std::make_shared<FlxGraphic>(unique ? uniqueKey(k) : k,
                                          std::make_shared<openfl::BitmapData>(width, height, true, color),
                                          defaultPersist);
    FlxG::bitmap.add(g);
    return g;
}
