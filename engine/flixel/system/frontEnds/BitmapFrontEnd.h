#pragma once
#include <map>
#include <memory>
#include <string>

class FlxGraphic;
namespace openfl {
class BitmapData;
}

// FlxG.bitmap: the graphics cache by asset key.
class BitmapFrontEnd {
public:
    std::shared_ptr<FlxGraphic> get(const std::string& key) const;
    bool checkCache(const std::string& key) const { return get(key) != nullptr; }
    // The cached graphic's bitmap, or null.
    std::shared_ptr<openfl::BitmapData> hasBitmapData(const std::string& key) const;
    std::shared_ptr<FlxGraphic> findByBitmap(const std::shared_ptr<openfl::BitmapData>& bitmap) const;
    // Caches under the graphic's key (replacing an older one).
    void add(const std::shared_ptr<FlxGraphic>& graphic);
    void remove(const std::string& key);
    size_t size() const { return cache.size(); }
    // Every cached graphic by key, in key order (for listings of what is held).
    const std::map<std::string, std::shared_ptr<FlxGraphic>, std::less<>>& entries() const { return cache; }

    // Drops cached graphics that nothing uses and that are not persistent.
    void clearUnused();
    // Drops everything (shutdown).
    void clearCache();

private:
    std::map<std::string, std::shared_ptr<FlxGraphic>, std::less<>> cache;
};
