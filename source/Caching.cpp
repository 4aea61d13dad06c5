#include "Caching.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "BrylEngineData.h"
#include "Paths.h"
#include "PlayerSettings.h"
#include "Settings.h"
#include "TitleState.h"
#include "audio/SoundCache.h"
#include "core/Log.h"
#include "core/Strings.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/graphics/FlxGraphic.h"
#include "flixel/graphics/frames/FlxAtlasFrames.h"
#include "flixel/text/FlxText.h"
#include "openfl/display/BitmapData.h"
#include "openfl/utils/Assets.h"
#include "sys/FileSystem.h"

std::map<std::string, std::shared_ptr<FlxGraphic>> Caching::bitmapData;
int Caching::loaderThreads = 0;

namespace {

const std::string charactersFolder = "assets/shared/images/characters";
const std::string songsFolder = "assets/songs";

// A folder under the asset root (the working directory unless a test points it elsewhere).
std::string underRoot(const std::string& relative) {
    const std::string root = openfl::Assets::root();
    return root.empty() || root == "." ? relative : root + "/" + relative;
}

// Entry names of a content folder; a missing folder is reported and preloads nothing.
std::vector<std::string> listFolder(const std::string& relative) {
    const std::string path = underRoot(relative);
    if (!sys::FileSystem::isDirectory(path)) {
        TRACE("no folder " + relative + "; nothing to preload from it");
        return {};
    }
    return sys::FileSystem::readDirectory(path);
}

void cacheSound(const std::string& id) {
    if (openfl::Assets::exists(id, openfl::AssetType::SOUND)) audio::SoundCache::instance().get(id);
}

} // namespace

// Shared by the loader threads and the screen; the threads only decode and count. A song's two sound
// files are separate pieces of work, so two threads can decode one long song's files side by side.
struct Caching::Loader {
    std::vector<std::string> images;
    std::vector<std::string> music;
    std::atomic<int>* done = nullptr;
    std::atomic<bool>* loaded = nullptr;

    std::atomic<size_t> next{0};
    std::atomic<int> running{0};
    std::atomic<bool> cancelled{false};
    // Files of each song still to decode; the thread that takes one to 0 counts the song.
    std::unique_ptr<std::atomic<int>[]> filesLeft;

    std::mutex decodedMutex;
    std::vector<std::pair<std::string, std::shared_ptr<openfl::BitmapData>>> decoded;

    std::vector<std::thread> threads;

    // Song files (song * kFilesPerSong + which) in the order they are taken: the largest first, so the
    // longest decode never starts last and leaves the other threads idle while it runs alone.
    std::vector<size_t> songFileOrder;

    static constexpr size_t kFilesPerSong = 2;

    static std::string songFile(const std::string& song, size_t which) {
        return which == 0 ? Paths::inst(song) : Paths::voices(song);
    }

    // One thread takes the songs in folder order: the order only matters when threads share the work.
    void prepare(bool largestFirst) {
        filesLeft = std::make_unique<std::atomic<int>[]>(music.size());
        for (size_t i = 0; i < music.size(); ++i)
            filesLeft[i].store(static_cast<int>(kFilesPerSong));
        std::vector<std::pair<uintmax_t, size_t>> sized;
        for (size_t file = 0; file < music.size() * kFilesPerSong; ++file) {
            const std::string id = songFile(music[file / kFilesPerSong], file % kFilesPerSong);
            std::error_code ec;
            const uintmax_t size = std::filesystem::file_size(openfl::Assets::fileFor(id), ec);
            sized.emplace_back(ec ? 0 : size, file);
        }
        if (largestFirst)
            std::stable_sort(sized.begin(), sized.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
        songFileOrder.clear();
        for (const auto& [size, file] : sized)
            songFileOrder.push_back(file);
    }

    void work() {
        try {
            const size_t total = images.size() + music.size() * kFilesPerSong;
            for (size_t i = next++; i < total && !cancelled; i = next++) {
                if (i < images.size()) {
                    loadImage(images[i]);
                    ++*done;
                } else {
                    const size_t file = songFileOrder[i - images.size()];
                    loadSongFile(file / kFilesPerSong, file % kFilesPerSong);
                }
            }
        } catch (const std::exception& e) {
            TRACE(std::string("preloading stopped: ") + e.what());
        } catch (...) {
            TRACE("preloading stopped");
        }
        // The last thread out marks the end, after every count it and the others made.
        if (--running == 0) finish();
    }

    void finish() {
        TRACE("Finished caching...");
        loaded->store(true);
    }

    void start(int count) {
        running = count;
        for (int i = 0; i < count; ++i) {
            try {
                threads.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                TRACE("could not start loader thread " + std::to_string(i + 1) + " of " +
                      std::to_string(count));
                if (i == 0) {
                    // Nothing runs in the background: load here rather than never.
                    running = 1;
                    work();
                } else if (running.fetch_sub(count - i) == count - i) {
                    finish();
                }
                return;
            }
        }
    }

    void loadImage(const std::string& name) {
        const std::string key = strings::replace(name, ".png", "");
        const std::string file = charactersFolder + "/" + name;
        auto bitmap = openfl::BitmapData::fromFile(underRoot(file));
        if (!bitmap) return;
        TRACE("id " + key + " file - " + file + " " + std::to_string(bitmap->width()));
        std::lock_guard lock(decodedMutex);
        decoded.emplace_back(key, std::move(bitmap));
    }

    void loadSongFile(size_t song, size_t file) {
        const std::string& entry = music[song];
        cacheSound(songFile(entry, file));
        if (--filesLeft[song] == 0) {
            TRACE("cached " + entry);
            ++*done;
        }
    }

    std::vector<std::pair<std::string, std::shared_ptr<openfl::BitmapData>>> takeDecoded() {
        std::lock_guard lock(decodedMutex);
        return std::exchange(decoded, {});
    }

    void stop() {
        cancelled = true;
        for (std::thread& t : threads)
            if (t.joinable()) t.join();
        threads.clear();
    }
};

Caching::~Caching() { stopLoading(); }

std::shared_ptr<FlxState> Caching::freshInstance() const { return std::make_shared<Caching>(); }

void Caching::create() {
    FlxG::save.bind("grooba", "wrenfield88");
    PlayerSettings::init();
    BrylEngineData::initSave();

    FlxG::mouse.visible = false;
    FlxG::worldBounds.set(0, 0, 0, 0);
    bitmapData.clear();

    // The loader threads start before this screen builds its own pictures: decoding is what the player
    // waits for.
    const bool cacheImages = Settings::read(Setting::cacheImages);
    if (cacheImages) {
        TRACE("caching images...");
        for (const std::string& name : listFolder(charactersFolder))
            if (strings::endsWith(name, ".png")) images.push_back(name);
    }
    TRACE("caching music...");
    music = listFolder(songsFolder);
    toBeDone = static_cast<int>(images.size() + music.size());
    TRACE("starting caching..");
    startLoading();

    const bool antialiasing = Settings::read(Setting::antialiasing);
    backgroundcolor = std::make_shared<FlxSprite>(0, 0);
    backgroundcolor->makeGraphic(2000, 2000, 0xFFBEB06B);
    add(backgroundcolor);

    loaddrevmaw = std::make_shared<FlxSprite>(0, 0);
    loaddrevmaw->setFrames(Paths::getSparrowAtlas("yourmom"));
    loaddrevmaw->animation.addByPrefix("FUCK", "loading", 24, true);
    loaddrevmaw->antialiasing = antialiasing;
    loaddrevmaw->animation.play("FUCK");
    loaddrevmaw->screenCenter();
    add(loaddrevmaw);

    text = std::make_shared<FlxText>(FlxG::width / 2.0, FlxG::height / 2.0 + 300, 0, "Loading...", 34);
    text->color = 0xFF000000;
    text->setAlignment("center");
    text->y = 550;
    text->x = FlxG::width / 2.0 - 170;
    add(text);

    FlxGraphic::defaultPersist = cacheImages;

    MusicBeatState::create();
}

void Caching::startLoading() {
    loader = std::make_shared<Loader>();
    loader->images = images;
    loader->music = music;
    loader->done = &done;
    loader->loaded = &loaded;
    // One core stays with the frame loop.
    int threads =
        loaderThreads > 0 ? loaderThreads : static_cast<int>(std::thread::hardware_concurrency()) - 1;
    const auto pieces = static_cast<int>(images.size() + music.size() * Loader::kFilesPerSong);
    threads = std::clamp(threads, 1, std::max(1, pieces));
    loader->prepare(threads > 1);
    TRACE("LOADING: " + std::to_string(toBeDone) + " OBJECTS.");
    loader->start(threads);
}

void Caching::takeDecodedImages() {
    for (auto& [key, bitmap] : loader->takeDecoded()) {
        auto graphic = FlxGraphic::fromBitmapData(bitmap, false, "", true);
        graphic->persist = true;
        graphic->destroyOnNoUse = false;
        // Upload now, on the main thread, rather than in the middle of a later screen's first frame.
        bitmap->texture();
        bitmapData[key] = graphic;
    }
}

void Caching::update(double elapsed) {
    if (loader && !switched) {
        // Read the end flag first: every image decoded before it was set is then in the queue.
        const bool finished = loaded.load();
        takeDecodedImages();
        const int count = done.load();
        if (!finished && toBeDone != 0 && count != toBeDone)
            text->setText("Loading... (" + std::to_string(count) + "/" + std::to_string(toBeDone) + ")");
        if (finished) {
            loader->stop();
            TRACE(FlxG::bitmap.checkCache("GF_assets") ? "true" : "false");
            switched = true;
            FlxG::switchState(std::make_shared<TitleState>());
        }
    }
    MusicBeatState::update(elapsed);
}

void Caching::stopLoading() {
    if (loader) loader->stop();
}

void Caching::destroy() {
    stopLoading();
    MusicBeatState::destroy();
}
