/*
 * Wraps one background player for a song and records its events as flags. A player arrives through
 * adopt, either at once from makePlayer or later from the video worker, and adopt is where
 * initialized becomes true and the event listeners are attached. Operations check for a player
 * first, so they can be called at any time. The property table at the end offers the same flags
 * and operations to scripts by name.
 */
#include "WebmHandler.h"

#include <cstdlib>

#include "GlobalVideo.h"
#include "MP4Handler.h"
#include "VideoOpener.h"
#include "core/Log.h"
#include "services/NullWebmPlayer.h"
#include "sys/FileSystem.h"
#include "vlc/VlcWebmPlayer.h"

std::function<std::shared_ptr<services::WebmPlayer>()> WebmHandler::makeWebmPlayer =
    []() -> std::shared_ptr<services::WebmPlayer> {
    const char* backend = std::getenv("MIREFANG_BACKEND");
    // The null test comes first because a std::string must not be built from a null pointer.
    if (!(backend && std::string(backend) == "headless")) {
        auto vlc = std::make_shared<VlcWebmPlayer>();
        // When libVLC did not start, this object is dropped at the end of the block and the
        // fallback below is used.
        if (vlc->ready()) return vlc;
    }
    return std::make_shared<services::NullWebmPlayer>();
};

void WebmHandler::source(const std::string& path) {
    if (!path.empty()) vidPath = path;
}

// An empty result is the one failure signal, both for a path checkFile refuses and for a file that
// does not exist; callers test for it before they touch a player.
std::string WebmHandler::checkedPath(const std::string& vidPath) {
    const auto path = MP4Handler::checkFile(vidPath);
    if (!path || !sys::FileSystem::isFile(*path)) {
        TRACE("no background video at " + vidPath + "; the song goes on without one");
        return "";
    }
    return *path;
}

void WebmHandler::makePlayer() {
    const std::string path = checkedPath(vidPath);
    if (path.empty()) return;
    auto player = makeWebmPlayer ? makeWebmPlayer() : nullptr;
    // A failure at any point up to here leaves webm and initialized as they were.
    if (!player || !player->prepare(path)) return;
    adopt(std::move(player));
}

void WebmHandler::makePlayerInBackground(const std::string& next, std::function<bool()> wanted,
                                         std::function<void(WebmHandler&)> ready) {
    // The paths are checked here, where the files are; the worker only opens them.
    const std::string first = checkedPath(vidPath);
    // The second file is checked only when the first is usable, so a missing first file gives one
    // log line, not two.
    const std::string second = first.empty() ? "" : checkedPath(next);
    // Changed at once, not when the player arrives, so a later updatePlayer already loads the new
    // path.
    if (!next.empty()) vidPath = next;
    // Weak, so a pending open does not keep a handler alive that its owner has dropped.
    std::weak_ptr<WebmHandler> self = weak_from_this();
    VideoOpener::open(
        [make = makeWebmPlayer, first, second]() -> std::shared_ptr<services::WebmPlayer> {
            // This part runs on the worker. The factory and both paths were copied into the
            // lambda, so it reads nothing of the handler.
            if (first.empty() || !make) return nullptr;
            auto player = make();
            if (!player || !player->prepare(first)) return nullptr;
            // The result is not tested: a player whose first file opened is returned whether or
            // not the second one did.
            if (!second.empty()) player->prepare(second);
            return player;
        },
        [self, wanted = std::move(wanted),
         ready = std::move(ready)](std::shared_ptr<services::WebmPlayer> player) {
            auto h = self.lock();
            // An empty wanted function counts as yes.
            if (!h || (wanted && !wanted())) {
                VideoOpener::retire(std::move(player));
                return;
            }
            // With a null player the handler keeps what it had, and ready is still called.
            if (player) h->adopt(std::move(player));
            if (ready) ready(*h);
        });
}

void WebmHandler::retirePlayer() {
    // Cleared along with the player, so play, stop and restart do nothing until another adopt.
    initialized = false;
    VideoOpener::retire(std::move(webm));
    webm = nullptr;
}

void WebmHandler::adopt(std::shared_ptr<services::WebmPlayer> player) {
    player->followStage();
    // The handler owns the player and the player owns its listeners, so a strong capture here
    // would keep both alive for ever. The weak pointer is empty when no shared_ptr holds the
    // handler, and the events would then reach nobody.
    std::weak_ptr<WebmHandler> self = weak_from_this();
    auto on = [&](const char* type, void (WebmHandler::*fn)()) {
        player->addEventListener(type, [self, fn](const openfl::Event&) {
            if (auto h = self.lock()) ((*h).*fn)();
        });
    };
    on(services::WebmPlayer::PLAY, &WebmHandler::onPlay);
    on(services::WebmPlayer::COMPLETE, &WebmHandler::onEnd);
    on(services::WebmPlayer::STOP, &WebmHandler::onStop);
    on(services::WebmPlayer::RESTART, &WebmHandler::onRestart);
    // A new player stays hidden until show is called.
    player->visible = false;
    // Moved last, because the listeners above are added through player.
    webm = std::move(player);
    initialized = true;
}

void WebmHandler::updatePlayer() {
    if (!webm) return;
    const std::string path = checkedPath(vidPath);
    if (!path.empty()) webm->load(path, false);
}

void WebmHandler::play() {
    if (initialized && webm) webm->play();
}

void WebmHandler::stop() {
    if (initialized && webm) webm->stop();
}

void WebmHandler::restart() {
    if (initialized && webm) webm->restart();
}

void WebmHandler::pause() {
    // The flag follows the request even without a player, so togglePause still alternates.
    if (webm) webm->changePlaying(false);
    paused = true;
}

void WebmHandler::resume() {
    if (webm) webm->changePlaying(true);
    paused = false;
}

void WebmHandler::togglePause() {
    if (paused)
        resume();
    else
        pause();
}

void WebmHandler::clearPause() {
    paused = false;
    if (webm) webm->removePause();
}

void WebmHandler::hide() {
    if (webm) webm->visible = false;
}

void WebmHandler::show() {
    if (webm) webm->visible = true;
}

void WebmHandler::alpha() {
    // Copies the value as it is now; a later change of daAlpha1 needs another call.
    if (webm) webm->alpha = GlobalVideo::daAlpha1;
}

void WebmHandler::unalpha() {
    if (webm) webm->alpha = GlobalVideo::daAlpha2;
}

void WebmHandler::update(double) {
    if (!webm) return;
    // Indices 0 to 3 of calc give x, y, width and height. They are read anew on each call, so the
    // player follows a changed layout.
    webm->x = GlobalVideo::calc(0);
    webm->y = GlobalVideo::calc(1);
    webm->setWidth(GlobalVideo::calc(2));
    webm->setHeight(GlobalVideo::calc(3));
}

// The event flags are only ever raised by these handlers, so they tell that something happened at
// least once, not what is happening now.
void WebmHandler::onPlay() { played = true; }

void WebmHandler::onStop() { stopped = true; }

void WebmHandler::onRestart() { restarted = true; }

void WebmHandler::onEnd() {
    TRACE("IT ENDED!");
    ended = true;
}

const PropertyTable& WebmHandler::propertyTable() const {
    // Built on the first call and shared by every handler, which is why each entry takes the
    // handler as an argument.
    static const PropertyTable table = [] {
        using W = WebmHandler;
        PropertyTable t;
        t.text<W>("vidPath", [](W& w) { return w.vidPath; });
        t.boolean<W>("initialized", [](W& w) { return w.initialized; });
        t.boolean<W>("stopped", [](W& w) { return w.stopped; });
        t.boolean<W>("restarted", [](W& w) { return w.restarted; });
        t.boolean<W>("played", [](W& w) { return w.played; });
        t.boolean<W>("ended", [](W& w) { return w.ended; });
        t.boolean<W>("paused", [](W& w) { return w.paused; });
        t.method<W>("source", [](W& w, const std::vector<ScriptValue>& args) {
            // A missing argument, or one that is not a string, leaves the path alone.
            if (const std::string* path = args.empty() ? nullptr : args[0].string()) w.source(*path);
            return ScriptValue();
        });
        t.method<W>("update", [](W& w, const std::vector<ScriptValue>& args) {
            w.update(args.empty() ? 0.0 : args[0].number().value_or(0.0));
            return ScriptValue();
        });
        // Registers a method without parameters; arguments a script passes are ignored. fn is
        // captured by value because the table's entry outlives this call.
        const auto op = [&t](const char* name, void (W::*fn)()) {
            t.method<W>(name, [fn](W& w, const std::vector<ScriptValue>&) {
                (w.*fn)();
                return ScriptValue();
            });
        };
        op("makePlayer", &W::makePlayer);
        op("updatePlayer", &W::updatePlayer);
        op("play", &W::play);
        op("stop", &W::stop);
        op("restart", &W::restart);
        op("pause", &W::pause);
        op("resume", &W::resume);
        op("togglePause", &W::togglePause);
        op("clearPause", &W::clearPause);
        op("hide", &W::hide);
        op("show", &W::show);
        op("alpha", &W::alpha);
        op("unalpha", &W::unalpha);
        op("onPlay", &W::onPlay);
        op("onStop", &W::onStop);
        op("onRestart", &W::onRestart);
        op("onEnd", &W::onEnd);
        return t;
    }();
    return table;
}
