/*
 * Keeps shared graphics in a map by key. The cache holds a share of each, so a graphic outlives
 * its last user until it is removed, replaced or cleared.
 */
#include "flixel/system/frontEnds/BitmapFrontEnd.h"

#include "flixel/graphics/FlxGraphic.h"

std::shared_ptr<FlxGraphic> BitmapFrontEnd::get(const std::string& key) const {
    auto it = cache.find(key);
    return it == cache.end() ? nullptr : it->second;
}

std::shared_ptr<openfl::BitmapData> BitmapFrontEnd::hasBitmapData(const std::string& key) const {
    auto g = get(key);
    return g ? g->bitmap() : nullptr;
}

std::shared_ptr<FlxGraphic>
BitmapFrontEnd::findByBitmap(const std::shared_ptr<openfl::BitmapData>& bitmap) const {
    // Compares pointers, not pixels, over the whole map; with two matches the lower key wins.
    for (const auto& [key, g] : cache)
        if (g->bitmap() == bitmap) return g;
    return nullptr;
}

void BitmapFrontEnd::add(const std::shared_ptr<FlxGraphic>& graphic) {
    if (graphic) cache[graphic->key()] = graphic;
}

void BitmapFrontEnd::remove(const std::string& key) {
    auto it = cache.find(key);
    if (it != cache.end()) cache.erase(it);
}

void BitmapFrontEnd::clearUnused() {
    // Only the cache holding it means nothing on screen uses it.
    for (auto it = cache.begin(); it != cache.end();) {
        // A caller that still holds the result of get makes the count 2, which keeps the entry.
        if (!it->second->persist && it->second.use_count() == 1)
            it = cache.erase(it);
        else
            ++it;
    }
}

void BitmapFrontEnd::clearCache() { cache.clear(); }
