#include "Note.h"

#include <array>
#include <cmath>
#include <utility>

#include "Conductor.h"
#include "Paths.h"
#include "PlayState.h"
#include "PlayStateChangeables.h"
#include "Settings.h"
#include "core/Numbers.h"
#include "flixel/FlxG.h"
#include "flixel/math/FlxMath.h"

namespace {

int roundHalfUp(double v) { return toInt32Safe(std::floor(v + 0.5)); }

// The style notes are built in: the chart's "noteStyle" when it has one, "pixel" in week 6, else
// "normal". A style that is not text is no known style.
std::string noteBuildingStyle() {
    const json::Value& style = json::get(PlayState::SONG, "noteStyle");
    if (!style.is_null()) return style.is_string() ? style.get<std::string>() : std::string();
    return PlayState::storyWeek == 6 ? "pixel" : "normal";
}

double chartSpeed() { return json::getNumber(PlayState::SONG, "speed", 1); }

// The animations every note on an atlas ends up with, built once for the atlas, and the set's own entry
// for each colour and kind, so that a note plays one without building its name and finding it.
struct BuiltAnimations {
    std::weak_ptr<FlxAtlasFrames> atlas;
    FlxAnimationSet::Ptr animations;
    std::array<const FlxAnimation*, 12> byColor{};
};
std::vector<BuiltAnimations>& builtAnimations() {
    static std::vector<BuiltAnimations> built;
    return built;
}

constexpr const char* kKindSuffix[] = {"Scroll", "hold", "holdend"};
constexpr int kScroll = 0, kHold = 1, kHoldEnd = 2;

// A chart builds thousands of notes from two atlases: look each up once while it is in use, rather than
// asking the asset libraries for the file again for every note.
std::shared_ptr<FlxAtlasFrames> noteAtlas(const std::string& key) {
    struct Entry {
        std::string key;
        Paths::Library level;
        std::weak_ptr<FlxAtlasFrames> atlas;
    };
    static std::vector<Entry> cache;
    for (auto& e : cache)
        if (e.key == key && e.level == Paths::currentLevel)
            if (auto a = e.atlas.lock()) return a;
    auto atlas = Paths::getSparrowAtlas(key);
    std::erase_if(cache, [&](const Entry& e) { return e.key == key && e.level == Paths::currentLevel; });
    cache.push_back({key, Paths::currentLevel, atlas});
    return atlas;
}

} // namespace

std::vector<std::string> Note::imageFilesToDecode() {
    std::vector<std::string> ids;
    if (noteBuildingStyle() == "pixel")
        ids = {Paths::image("weeb/pixelUI/arrows-pixels", "week6"),
               Paths::image("weeb/pixelUI/arrowEnds", "week6")};
    else
        ids = {Paths::image("NOTE_assets"), Paths::image("Quenlor_arrows")};
    std::vector<std::string> files;
    for (const std::string& id : ids)
        if (std::string file = Paths::imageFileToDecode(id); !file.empty()) files.push_back(std::move(file));
    return files;
}

Note::SongSettings Note::SongSettings::read() {
    SongSettings s{Settings::read(Setting::offset).value_or(0), Settings::read(Setting::stepMania),
                   Settings::read(Setting::downscroll), Settings::read(Setting::antialiasing)};
    s.style = noteBuildingStyle();
    s.stepHeight = Note::stepHeight(Conductor::stepCrochet, PlayStateChangeables::scrollSpeed, chartSpeed());
    return s;
}

Note::Note(double strumTime, int noteData, std::shared_ptr<Note> prevNote, bool sustainNote, bool inCharter,
           bool isAlt, int skin)
    : Note(SongSettings::read(), strumTime, noteData, std::move(prevNote), sustainNote, inCharter, isAlt,
           skin) {}

Note::Note(const SongSettings& settings, double strumTime, int noteData, std::shared_ptr<Note> prevNote,
           bool sustainNote, bool inCharter, bool isAlt, int skin)
    : FlxSprite(0, 0) {
    // Without a previous note the note is its own: an aliasing pointer that owns nothing, so no cycle.
    this->prevNote = prevNote ? std::move(prevNote) : std::shared_ptr<Note>(std::shared_ptr<Note>(), this);
    this->isAlt = isAlt;
    isSustainNote = sustainNote;

    // Far above the screen until the note pass places it.
    x += 50;
    y -= 2000;

    this->strumTime = strumTime;
    if (inCharter || PlayState::isSM)
        rStrumTime = strumTime;
    else
        rStrumTime = strumTime - settings.offset + PlayState::songOffset;
    // Written so that a time that is not a number becomes 0 as well.
    if (!(this->strumTime >= 0)) this->strumTime = 0;

    this->noteData = noteData;

    loadSkin(inCharter, skin, settings.antialiasing, settings.style ? *settings.style : noteBuildingStyle());

    x += swagWidth * noteData;

    playColor(noteData, kScroll);
    originColor = noteData;

    if (settings.stepMania && !isSustainNote) applyQuantizedColor();

    if (settings.downscroll && isSustainNote) flipY = true;

    if (isSustainNote) {
        const double height =
            settings.stepHeight
                ? *settings.stepHeight
                : stepHeight(Conductor::stepCrochet, PlayStateChangeables::scrollSpeed, chartSpeed());
        sizeHoldPiece(inCharter, height);
    }
}

Note::~Note() {
    // Notes link back to the notes before them; dropping a long chart's last note would otherwise free
    // the whole chain recursively. Unlink the notes nobody else holds one by one instead.
    std::shared_ptr<Note> p = std::move(prevNote);
    while (p && p.use_count() == 1) {
        std::shared_ptr<Note> next = std::move(p->prevNote);
        p = std::move(next);
    }
}

void Note::loadSkin(bool inCharter, int skin, bool smooth, const std::string& style) {
    if (inCharter) {
        setFrames(noteAtlas("NOTE_assets"));
        addAtlasAnimations();
        setGraphicSize(toInt32Safe(width * 0.7));
        updateHitbox();
        antialiasing = smooth;
        return;
    }

    if (style == "pixel") {
        loadGraphic(Paths::image("weeb/pixelUI/arrows-pixels", "week6"), true, 17, 17);
        if (isSustainNote) loadGraphic(Paths::image("weeb/pixelUI/arrowEnds", "week6"), true, 7, 6);
        addPixelAnimations();
        double zoom = PlayState::daPixelZoom;
        if (PlayState::curStage.rfind("school", 0) != 0 && isSustainNote) zoom = PlayState::daPixelZoom - 1.5;
        setGraphicSize(toInt32Safe(width * zoom));
        updateHitbox();
        return;
    }

    setFrames(noteAtlas(skin == 1 ? "Quenlor_arrows" : "NOTE_assets"));
    addAtlasAnimations();
    setGraphicSize(toInt32Safe(width * 0.7));
    updateHitbox();
    antialiasing = smooth;
}

void Note::addAtlasAnimations() {
    // Every note on an atlas ends up with the same twelve animations: a chart builds them once per atlas
    // and hands the rest of its notes the finished set. An atlas missing one of them is built note by note,
    // so each note still says what it lacks.
    std::vector<BuiltAnimations>& built = builtAnimations();
    const auto sameAtlas = [this](const BuiltAnimations& b) {
        return !b.atlas.owner_before(frames) && !frames.owner_before(b.atlas);
    };
    if (frames) {
        for (const BuiltAnimations& b : built)
            if (sameAtlas(b)) {
                animation.useSet(b.animations);
                return;
            }
    }
    bool complete = true;
    for (int i = 0; i < 4; ++i) {
        const std::string c = colorName(i);
        for (const auto& [suffix, prefix] :
             {std::pair{"Scroll", " alone"}, {"hold", " hold"}, {"holdend", " tail"}}) {
            animation.addByPrefix(c + suffix, c + prefix, 30, true);
            complete = complete && animation.exists(c + suffix);
        }
    }
    if (!frames || !complete) return;
    std::erase_if(built, [](const BuiltAnimations& b) { return b.atlas.expired(); });
    BuiltAnimations entry{frames, animation.animationSet(), {}};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k)
            entry.byColor[static_cast<size_t>(i * 3 + k)] =
                entry.animations->find(colorName(i) + kKindSuffix[k]);
    built.push_back(std::move(entry));
}

void Note::playColor(int color, int kind) {
    // A note that kept the default colour names and the atlas's set of animations plays the set's own
    // entry; any other plays by name, as it always has.
    const FlxAnimationSet* set = animation.animationSet().get();
    if (set && dataColor.isDefault() && color >= 0 && color < 4) {
        for (const BuiltAnimations& b : builtAnimations()) {
            if (b.animations.get() != set) continue;
            if (const FlxAnimation* fresh = b.byColor[static_cast<size_t>(color * 3 + kind)]) {
                animation.play(*fresh);
                return;
            }
            break;
        }
    }
    animation.play(colorName(color) + kKindSuffix[kind]);
}

void Note::addPixelAnimations() {
    for (int i = 0; i < 4; ++i) {
        const std::string c = colorName(i);
        animation.add(c + "Scroll", {i + 4}, 30, true);
        animation.add(c + "hold", {i}, 30, true);
        animation.add(c + "holdend", {i + 4}, 30, true);
    }
}

const std::vector<std::string>& Note::defaultDataColor() {
    static const std::vector<std::string> list{"purple", "blue", "green", "red"};
    return list;
}

const std::vector<int>& Note::defaultQuantityColor() {
    static const std::vector<int> list{RED_NOTE, 2, BLUE_NOTE, 2, PURP_NOTE, 2, BLUE_NOTE, 2};
    return list;
}

const std::vector<int>& Note::defaultArrowAngles() {
    static const std::vector<int> list{180, 90, 270, 0};
    return list;
}

int Note::quantizedColor(double time, double stepCrochet, const std::vector<int>& quantityColor) {
    // Half steps from time 0, rounded to the nearest with halves up; the remainder keeps k's sign.
    const int k = toInt32Safe(std::floor(time / (stepCrochet * 0.5) + 0.5));
    const int r = k % 8;
    if (r < 0 || static_cast<size_t>(r) >= quantityColor.size()) return PURP_NOTE;
    return quantityColor[static_cast<size_t>(r)];
}

double Note::stepHeight(double stepCrochet, double scrollSpeed, double chartSpeed) {
    const double speed = scrollSpeed == 1 ? chartSpeed : scrollSpeed;
    return 0.45 * stepCrochet * FlxMath::roundDecimal(speed, 2);
}

void Note::applyQuantizedColor() {
    const int color = quantizedColor(rStrumTime, Conductor::stepCrochet, quantityColor);
    playColor(color, kScroll);
    localAngle = localAngle - arrowAngle(color) + arrowAngle(noteData);
    originColor = color;
}

void Note::sizeHoldPiece(bool inCharter, double height) {
    Note& prev = *prevNote;

    alpha = 0.6;
    x += width / 2;
    // A hold keeps the colour of its head.
    originColor = prev.originColor;
    playColor(originColor, kHoldEnd);
    updateHitbox();
    // The tail is centred where the note was.
    x -= width / 2;

    if (inCharter) x += 30;

    if (prev.isSustainNote) {
        // The piece before is a body now: one step of travel plus one pixel tall.
        prev.playColor(prev.originColor, kHold);
        prev.updateHitbox();
        if (prev.height > 0) prev.scale.y *= (height + 1) / prev.height;
        prev.updateHitbox();
        prev.noteYOff = roundHalfUp(-prev.offset.y);
        noteYOff = roundHalfUp(-offset.y);
    }
}

std::string Note::colorName(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= dataColor.size()) return "";
    return dataColor[static_cast<size_t>(index)];
}

int Note::arrowAngle(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= arrowAngles.size()) return 0;
    return arrowAngles[static_cast<size_t>(index)];
}

bool Note::inWindowAt(double songTime) const {
    const double d = strumTime - songTime;
    const double s = Conductor::timeScale;
    // Hold pieces open later: half the window early, the whole window late.
    const double early = isSustainNote ? HIT_WINDOW * s * 0.5 : HIT_WINDOW * s;
    return d >= -HIT_WINDOW * s && d <= early;
}

void Note::update(double elapsed) {
    FlxSprite::update(elapsed);

    angle = modAngle + localAngle;

    // A hold whose head was dropped stays dimmed; a modchart that took the note over keeps its alpha.
    if (!modifiedByLua && !sustainActive) alpha = 0.3;

    const double d = strumTime - Conductor::songPosition;
    if (mustPress) {
        canBeHit = inWindowAt(Conductor::songPosition);
        // Too late is judged on the unscaled window.
        if (d < -HIT_WINDOW && !wasGoodHit) tooLate = true;
    } else {
        canBeHit = false;
        if (strumTime <= Conductor::songPosition) wasGoodHit = true;
    }

    if (tooLate && !wasGoodHit && alpha > 0.3) alpha = 0.3;
}
