/*
 * Turns atlas descriptions, grids and whole images into lists of frames on one graphic, and
 * answers look-ups by name and prefix. The two text parsers read their content, build one FlxFrame
 * per entry and pass it through addChecked, which drops unusable ones with a log line.
 * Descriptions that cannot be read end in a one-frame placeholder atlas instead of null. Prefix
 * look-ups are worked out on first use and kept in the atlas, next to the root of its animation
 * sets.
 */
#include "flixel/graphics/frames/FlxAtlasFrames.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <numeric>
#include <sstream>

#include "core/Log.h"
#include "core/Numbers.h"
#include "flixel/animation/FlxAnimationSet.h"
#include "openfl/utils/Assets.h"
#include "render/Renderer.h"

namespace {

// Text that starts with "<" is the content itself; anything else names a file.
bool readContent(const std::string& textOrPath, std::string& out) {
    // Blanks and the bytes of a UTF-8 byte order mark are passed over, so XML text that starts
    // with either is still taken as content.
    size_t first = textOrPath.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (first != std::string::npos && textOrPath[first] == '<') {
        out = textOrPath;
        return true;
    }
    std::ifstream in(openfl::Assets::fileFor(textOrPath), std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// The number right after the prefix, else the name's trailing digits, else 0.
long long orderNumber(const std::string& name, size_t prefixLength) {
    size_t i = prefixLength, j = i;
    while (j < name.size() && std::isdigit(static_cast<unsigned char>(name[j])))
        ++j;
    // No digit follows the prefix, so the end of the name is tried: "walk left 3" with prefix
    // "walk" gives 3. The backward scan stops at the prefix, so digits inside it never count.
    if (j == i) {
        j = name.size();
        i = j;
        while (i > prefixLength && std::isdigit(static_cast<unsigned char>(name[i - 1])))
            --i;
        if (i == j) return 0;
    }
    // At most 18 digits fit; longer runs keep their first 18.
    long long n = 0;
    // Eighteen digits stay below 10^18, which a long long holds without overflow.
    for (size_t k = i; k < j && k < i + 18; ++k)
        n = n * 10 + (name[k] - '0');
    return n;
}

// Why a frame cannot be used on a page of the given size, or null when it can: every value finite, sizes
// not negative, the stored region inside the page, and the untrimmed box no larger than any image.
const char* frameFault(const FlxFrame& f, int pageWidth, int pageHeight, bool placeholderPage) {
    const double values[] = {f.frame.x,  f.frame.y,  f.frame.width,  f.frame.height,
                             f.offset.x, f.offset.y, f.sourceSize.x, f.sourceSize.y};
    // Checked first, because comparisons with NaN are false and would let it through the range
    // tests below.
    for (double v : values)
        if (!std::isfinite(v)) return "a value is not a number";
    if (f.frame.width < 0 || f.frame.height < 0 || f.sourceSize.x < 0 || f.sourceSize.y < 0)
        return "a negative size";
    // The placeholder standing in for a missing image fits no frame; it is shown as it is.
    if (!placeholderPage && (f.frame.x < 0 || f.frame.y < 0 || f.frame.x + f.frame.width > pageWidth ||
                             f.frame.y + f.frame.height > pageHeight))
        return "outside its image";
    const double most = render::Renderer::textureLimit();
    if (f.sourceSize.x > most || f.sourceSize.y > most || std::abs(f.offset.x) > most ||
        std::abs(f.offset.y) > most)
        return "larger than any image";
    return nullptr;
}

// Keeps the frame unless its values are unusable, which is logged with the atlas and frame names.
void addChecked(FlxAtlasFrames& atlas, FlxFrame f, const std::string& source) {
    // Needs an atlas with a graphic; both parsers return early on a null image.
    const auto& page = *atlas.parent;
    if (const char* fault = frameFault(f, page.width(), page.height(), page.isPlaceholder)) {
        TRACE("atlas " + source + ": frame \"" + f.name + "\" skipped, " + fault);
        return;
    }
    // A skipped frame leaves no gap, so indices count only the frames kept.
    atlas.frames.push_back(std::move(f));
}

// A single line such as "a = 0 0 32 32" has an equals sign and so counts as content, not as a
// path.
bool isPath(const std::string& text) {
    return text.find('\n') == std::string::npos && text.find('=') == std::string::npos;
}

} // namespace

const FlxFrame* FlxAtlasFrames::getByName(const std::string& name) const {
    int i = indexOf(name);
    // Points into the frames vector, so adding frames can invalidate it.
    return i < 0 ? nullptr : &frames[static_cast<size_t>(i)];
}

int FlxAtlasFrames::indexOf(const std::string& name) const {
    // The first match in file order wins when names repeat.
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i].name == name) return static_cast<int>(i);
    return -1;
}

const std::shared_ptr<FlxAnimationSet>& FlxAtlasFrames::animationRoot() const {
    // Made once and kept, since FlxAnimationSet::with recognises the root by its pointer.
    if (!animations) animations = std::make_shared<FlxAnimationSet>();
    return animations;
}

const FrameList& FlxAtlasFrames::prefixList(const std::string& prefix) const {
    // The frame count is the only sign of change looked at, so names must not be edited once a
    // prefix has been looked up. Rebuilding clears the stored lists, which ends references handed
    // out before.
    if (byName.size() != frames.size()) {
        byName.resize(frames.size());
        std::iota(byName.begin(), byName.end(), 0);
        std::stable_sort(byName.begin(), byName.end(), [this](int a, int b) {
            return frames[static_cast<size_t>(a)].name < frames[static_cast<size_t>(b)].name;
        });
        prefixLookups.clear();
    }
    auto known = prefixLookups.find(prefix);
    if (known != prefixLookups.end()) return known->second;

    // Names starting with the prefix sit together in name order, from the first one not below it.
    auto it = std::lower_bound(byName.begin(), byName.end(), prefix, [this](int i, const std::string& p) {
        return frames[static_cast<size_t>(i)].name < p;
    });
    std::vector<std::pair<long long, int>> found;
    for (; it != byName.end(); ++it) {
        const std::string& n = frames[static_cast<size_t>(*it)].name;
        // The names are sorted, so the first mismatch ends the run. An empty prefix matches every
        // frame.
        if (n.compare(0, prefix.size(), prefix) != 0) break;
        found.emplace_back(orderNumber(n, prefix.size()), *it);
    }
    // Pairs compare by number and then by frame index: "x10" sorts before "x9" by name, but 9
    // comes before 10 here, and equal numbers fall back to file order.
    std::sort(found.begin(), found.end());
    std::vector<int> out;
    out.reserve(found.size());
    for (const auto& f : found)
        out.push_back(f.second);
    // References to unordered_map elements survive later insertions, so lists returned earlier
    // stay valid as more prefixes are added.
    return prefixLookups.emplace(prefix, FrameList(std::move(out))).first->second;
}

// The fixed key lets later calls find the same cached graphic, though each call wraps it in a new
// atlas.
std::shared_ptr<FlxAtlasFrames> FlxAtlasFrames::placeholder() {
    return single(FlxGraphic::fromBitmapData(openfl::BitmapData::placeholder(), false, "placeholder-atlas"));
}

std::shared_ptr<FlxAtlasFrames> FlxAtlasFrames::fromSparrow(const std::string& image,
                                                            const std::string& xml) {
    return fromSparrow(FlxGraphic::fromAssetKey(image), xml);
}

std::shared_ptr<FlxAtlasFrames> FlxAtlasFrames::fromSparrow(std::shared_ptr<FlxGraphic> image,
                                                            const std::string& xml) {
    if (!image) return placeholder();
    // Every note of a chart asks for the same atlas; parse it once while it is in use.
    if (auto it = image->parsedAtlases.find(xml); it != image->parsedAtlases.end())
        if (auto cached = it->second.lock()) return cached;
    std::string text;
    if (!readContent(xml, text)) {
        TRACE("missing atlas description " + xml + ", showing the placeholder");
        return placeholder();
    }
    pugi::xml_document doc;
    auto parsed = doc.load_buffer(text.data(), text.size());
    auto root = doc.child("TextureAtlas");
    if (!parsed || !root) {
        // When the text was passed in directly, the log names the image instead of printing the
        // whole XML.
        const std::string source = text == xml ? image->key() : xml;
        TRACE("bad atlas description " + source + ": " +
              (parsed ? std::string("no TextureAtlas") : std::string(parsed.description())) +
              ", showing the placeholder");
        return placeholder();
    }
    auto atlas = std::make_shared<FlxAtlasFrames>(image);
    for (auto node : root.children("SubTexture")) {
        FlxFrame f;
        f.name = node.attribute("name").as_string();
        f.frame.set(node.attribute("x").as_double(), node.attribute("y").as_double(),
                    node.attribute("width").as_double(), node.attribute("height").as_double());
        // Set before the source size below, since regionWidth and regionHeight swap sides for a
        // rotated frame.
        f.rotated = node.attribute("rotated").as_bool();
        if (node.attribute("frameX")) {
            // The file gives the box's corner relative to the region, so the sign is turned:
            // frameX -5 and frameY -8 put the region 5 right and 8 down inside the box.
            f.offset.set(-node.attribute("frameX").as_double(), -node.attribute("frameY").as_double());
            f.sourceSize.set(node.attribute("frameWidth").as_double(),
                             node.attribute("frameHeight").as_double());
        } else {
            // Untrimmed, so the box is the upright region: a rotated entry stored as 30 by 50 gets
            // a source size of 50 by 30.
            f.sourceSize.set(f.regionWidth(), f.regionHeight());
        }
        addChecked(*atlas, std::move(f), text == xml ? image->key() : xml);
    }
    // Reached only after a successful parse, so a failed description is read and logged again on
    // the next call. The key is the argument as given, be it a path or the text itself.
    image->parsedAtlases[xml] = atlas;
    return atlas;
}

std::shared_ptr<FlxAtlasFrames> FlxAtlasFrames::fromSpriteSheetPacker(const std::string& image,
                                                                      const std::string& txt) {
    return fromSpriteSheetPacker(FlxGraphic::fromAssetKey(image), txt);
}

std::shared_ptr<FlxAtlasFrames> FlxAtlasFrames::fromSpriteSheetPacker(std::shared_ptr<FlxGraphic> image,
                                                                      const std::string& txt) {
    if (!image) return placeholder();
    std::string text = txt;
    if (isPath(txt)) {
        std::ifstream in(openfl::Assets::fileFor(txt), std::ios::binary);
        if (!in) {
            TRACE("missing sprite sheet description " + txt + ", showing the placeholder");
            return placeholder();
        }
        std::ostringstream s;
        s << in.rdbuf();
        text = s.str();
    }
    auto atlas = std::make_shared<FlxAtlasFrames>(image);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        size_t eq = line.find('=');
        // Blank lines and others without an equals sign are passed over without a log line.
        if (eq == std::string::npos) continue;
        std::string name = line.substr(0, eq);
        // "walk_0 = 0 0 32 48" is cut at the sign to "walk_0 " and trimmed to "walk_0". A name
        // made only of blanks becomes empty.
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
            name.pop_back();
        size_t start = name.find_first_not_of(" \t");
        name = start == std::string::npos ? "" : name.substr(start);
        std::istringstream nums(line.substr(eq + 1));
        double x, y, w, h;
        // Four numbers are required; whatever follows them on the line, such as a carriage return,
        // is ignored.
        if (!(nums >> x >> y >> w >> h)) {
            TRACE("bad sprite sheet line: " + line);
            continue;
        }
        FlxFrame f;
        f.name = name;
        f.frame.set(x, y, w, h);
        f.sourceSize.set(w, h);
        addChecked(*atlas, std::move(f), isPath(txt) ? txt : image->key());
    }
    return atlas;
}

// Accepts a null graphic, giving one frame of size zero. The frame has no name, so it is reached
// by index 0 or the empty name.
std::shared_ptr<FlxAtlasFrames> FlxAtlasFrames::single(std::shared_ptr<FlxGraphic> graphic) {
    auto atlas = std::make_shared<FlxAtlasFrames>(graphic);
    FlxFrame f;
    const double w = graphic ? graphic->width() : 0, h = graphic ? graphic->height() : 0;
    f.frame.set(0, 0, w, h);
    f.sourceSize.set(w, h);
    atlas->frames.push_back(std::move(f));
    return atlas;
}

std::shared_ptr<FlxAtlasFrames> FlxAtlasFrames::grid(std::shared_ptr<FlxGraphic> graphic, int frameWidth,
                                                     int frameHeight) {
    if (!graphic) return placeholder();
    const int gw = graphic->width(), gh = graphic->height();
    const int fw = frameWidth > 0 ? frameWidth : gw;
    const int fh = frameHeight > 0 ? frameHeight : gh;
    auto atlas = std::make_shared<FlxAtlasFrames>(graphic);
    // The sides can still be zero here when the graphic itself has no size; the loops below would
    // then never advance.
    if (fw <= 0 || fh <= 0) return single(graphic);
    // Only whole cells count: a 100 by 50 graphic with 32 by 32 cells gives three frames at x 0,
    // 32 and 64, and the leftover strips are dropped.
    for (int y = 0; y + fh <= gh; y += fh)
        for (int x = 0; x + fw <= gw; x += fw) {
            FlxFrame f;
            // The size before the push is the index the frame is about to get, so name and index
            // agree.
            f.name = std::to_string(atlas->frames.size());
            f.frame.set(x, y, fw, fh);
            f.sourceSize.set(fw, fh);
            atlas->frames.push_back(std::move(f));
        }
    // A cell larger than the graphic fits nowhere, so the whole image is used as one frame.
    if (atlas->frames.empty()) return single(graphic);
    return atlas;
}
