#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "flixel/animation/FlxAnimation.h"
#include "flixel/graphics/FlxGraphic.h"
#include "flixel/graphics/frames/FlxFrame.h"

// The frames of one graphic, in file order.
class FlxAnimationSet;

class FlxAtlasFrames {
public:
    explicit FlxAtlasFrames(std::shared_ptr<FlxGraphic> graphic) : parent(std::move(graphic)) {}

    std::shared_ptr<FlxGraphic> parent;
    std::vector<FlxFrame> frames;

    int numFrames() const { return static_cast<int>(frames.size()); }
    // Null when no frame has the name.
    const FlxFrame* getByName(const std::string& name) const;
    int indexOf(const std::string& name) const;
    // Indices of the frames whose names start with prefix, ordered by the number right after the prefix
    // (else the name's trailing digits), so "x9" comes before "x10"; ties keep file order. The names are
    // sorted once per atlas and each prefix is looked up once, for every sprite on the atlas. The list
    // stays valid until frames are added. Main thread only.
    const std::vector<int>& framesWithPrefix(const std::string& prefix) const { return prefixList(prefix); }
    // The same list, to be shared by the animations made from it.
    const FrameList& prefixList(const std::string& prefix) const;
    // The empty animation set of sprites on this atlas, where the sets they build are remembered.
    const std::shared_ptr<FlxAnimationSet>& animationRoot() const;

    // A sparrow atlas: the image (asset id, graphic or bitmap) and the XML (text, or a path/asset id).
    // Bad XML gives a log line and the placeholder.
    static std::shared_ptr<FlxAtlasFrames> fromSparrow(const std::string& image, const std::string& xml);
    static std::shared_ptr<FlxAtlasFrames> fromSparrow(std::shared_ptr<FlxGraphic> image,
                                                       const std::string& xml);
    // Lines "name = x y w h", in file order.
    static std::shared_ptr<FlxAtlasFrames> fromSpriteSheetPacker(const std::string& image,
                                                                 const std::string& txt);
    static std::shared_ptr<FlxAtlasFrames> fromSpriteSheetPacker(std::shared_ptr<FlxGraphic> image,
                                                                 const std::string& txt);
    // The whole graphic as one frame.
    static std::shared_ptr<FlxAtlasFrames> single(std::shared_ptr<FlxGraphic> graphic);
    // A grid of frameWidth × frameHeight cells numbered row-major from 0 (0 = the whole side).
    static std::shared_ptr<FlxAtlasFrames> grid(std::shared_ptr<FlxGraphic> graphic, int frameWidth,
                                                int frameHeight);

private:
    static std::shared_ptr<FlxAtlasFrames> placeholder();

    // Frame indices sorted by name; remade when the frame count changes.
    mutable std::vector<int> byName;
    mutable std::unordered_map<std::string, FrameList> prefixLookups;
    mutable std::shared_ptr<FlxAnimationSet> animations;
};
