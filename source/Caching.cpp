#include "Caching.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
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
#include "audio/Mixer.h"
#include "audio/OggDecoder.h"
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
// Shortest stretch of a song that is decoded as a piece of its own when threads share the work.
constexpr int kPieceSeconds = 15;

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

} // namespace

// Shared by the loader threads and the screen; the threads only decode and count. A song's two sound
// files are separate pieces of work, and a long file is cut into pieces of its own, so the threads
// share one long song instead of one thread decoding it while the others have nothing left.
struct Caching::Loader {
    std::vector<std::string> images;
    std::vector<std::string> music;
    std::atomic<int>* done = nullptr;
    std::atomic<bool>* loaded = nullptr;

    std::atomic<int> running{0};
    std::atomic<bool> cancelled{false};
    // Files of each song still to decode; the thread that takes one to 0 counts the song.
    std::unique_ptr<std::atomic<int>[]> filesLeft;
    // Shortest stretch of audio worth a piece of its own; 0 decodes every file in one go.
    int64_t pieceFrames = 0;

    std::mutex decodedMutex;
    std::vector<std::pair<std::string, std::shared_ptr<openfl::BitmapData>>> decoded;

    std::vector<std::thread> threads;

    // Song files (song * kFilesPerSong + which) in the order they are taken: the largest first, so the
    // longest decode never starts last and leaves the other threads idle while it runs alone.
    std::vector<size_t> songFileOrder;

    static constexpr size_t kFilesPerSong = 2;

    // A sound file being decoded in pieces by whichever threads take them.
    struct SongFile {
        std::string id;
        size_t song = 0;
        std::shared_ptr<audio::OggDecoder::Pieces> pieces;
    };
    struct Work {
        enum class Kind { image, songFile, piece } kind = Kind::image;
        size_t index = 0;
        std::shared_ptr<SongFile> file;
    };
    // Guards what follows: the next image or song file to start, the pieces of opened files waiting for
    // a thread, and how many threads are opening a file (and may still add pieces).
    std::mutex workMutex;
    std::condition_variable workReady;
    size_t next = 0;
    std::deque<Work> pieces;
    int opening = 0;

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

    // The next piece of work: waiting pieces of opened files first, then the next image or song file.
    // False once nothing is left (or the screen is leaving).
    bool take(Work& w) {
        const size_t total = images.size() + music.size() * kFilesPerSong;
        std::unique_lock lock(workMutex);
        for (;;) {
            if (cancelled) return false;
            if (!pieces.empty()) {
                w = std::move(pieces.front());
                pieces.pop_front();
                return true;
            }
            if (next < total) {
                const size_t i = next++;
                w = i < images.size() ? Work{Work::Kind::image, i, nullptr}
                                      : Work{Work::Kind::songFile, songFileOrder[i - images.size()], nullptr};
                if (w.kind == Work::Kind::songFile) ++opening;
                return true;
            }
            // A file being opened may still add pieces to share.
            if (opening == 0) return false;
            workReady.wait(lock);
        }
    }

    void work() {
        try {
            Work w;
            while (take(w)) {
                if (w.kind == Work::Kind::image) {
                    loadImage(images[w.index]);
                    ++*done;
                } else if (w.kind == Work::Kind::songFile) {
                    openSongFile(w.index / kFilesPerSong, w.index % kFilesPerSong);
                } else {
                    decodePiece(*w.file, w.index);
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

    // Reads and opens one sound file, shares its pieces past the first and decodes that one.
    void openSongFile(size_t song, size_t which) {
        // However opening ends, threads waiting for its pieces are told.
        struct Opened {
            Loader& loader;
            ~Opened() {
                {
                    std::lock_guard lock(loader.workMutex);
                    --loader.opening;
                }
                loader.workReady.notify_all();
            }
        };
        std::shared_ptr<SongFile> file;
        {
            Opened opened{*this};
            file = std::make_shared<SongFile>();
            file->id = songFile(music[song], which);
            file->song = song;
            auto& cache = audio::SoundCache::instance();
            if (openfl::Assets::exists(file->id, openfl::AssetType::SOUND) && !cache.contains(file->id)) {
                std::string error;
                file->pieces = audio::OggDecoder::Pieces::open(
                    openfl::Assets::fileFor(file->id), audio::Mixer::kSampleRate, pieceFrames, &error);
                if (!file->pieces) cache.keep(file->id, nullptr, error);
            }
            if (file->pieces) {
                std::lock_guard lock(workMutex);
                for (size_t i = 1; i < file->pieces->count(); ++i)
                    pieces.push_back(Work{Work::Kind::piece, i, file});
            }
        }
        if (file->pieces)
            decodePiece(*file, 0);
        else
            songFileDone(song);
    }

    void decodePiece(SongFile& file, size_t piece) {
        if (!file.pieces->decode(piece)) return;
        std::string error;
        auto pcm = file.pieces->take(&error);
        audio::SoundCache::instance().keep(file.id, std::move(pcm), error);
        songFileDone(file.song);
    }

    void songFileDone(size_t song) {
        if (--filesLeft[song] == 0) {
            TRACE("cached " + music[song]);
            ++*done;
        }
    }

    std::vector<std::pair<std::string, std::shared_ptr<openfl::BitmapData>>> takeDecoded() {
        std::lock_guard lock(decodedMutex);
        return std::exchange(decoded, {});
    }

    void stop() {
        {
            std::lock_guard lock(workMutex);
            cancelled = true;
        }
        workReady.notify_all();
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
    // Pieces only pay where threads share a file; a piece costs about half a millisecond to find.
    if (threads > 1) loader->pieceFrames = static_cast<int64_t>(kPieceSeconds * audio::Mixer::kSampleRate);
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
