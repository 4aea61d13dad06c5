/*
 * Shows a growing prefix of target through setText. start arms the typing, update turns elapsed
 * time into characters, and skip jumps to the end; the last two both finish by running
 * completeCallback.
 */
#include "flixel/text/FlxTypeText.h"

#include "flixel/FlxG.h"

std::function<void(const std::string&, double)> FlxTypeText::playSound;

namespace {
// Bytes of the UTF-8 sequence that starts at i.
size_t charLength(const std::string& s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length: 0xE2 >> 4 is 14, so 3 bytes. Other bytes count as
    // 1, and the result never passes the end of s.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    return std::min(n, s.size() - i);
}
} // namespace

FlxTypeText::FlxTypeText(double x, double y, double fieldWidth, const std::string& text, int size,
                         bool embeddedFont)
    : FlxText(x, y, fieldWidth, "", size, embeddedFont), target(text) {}

void FlxTypeText::resetText(const std::string& text) {
    target = text;
    shown = 0;
    timer = 0;
    isTyping = false;
    setText("");
}

void FlxTypeText::start(double d, bool forceRestart, bool autoErase, std::function<void()> onComplete) {
    (void)autoErase;
    delay = d;
    if (onComplete) completeCallback = std::move(onComplete);
    // Without a forced restart, a partly shown text continues from where it stands.
    if (forceRestart || shown == 0) {
        shown = 0;
        setText("");
    }
    timer = 0;
    isTyping = true;
    paused = false;
}

void FlxTypeText::skip() {
    if (!isTyping) return;
    shown = target.size();
    setText(target);
    isTyping = false;
    // Called through a copy, after isTyping is cleared, so the callback may replace
    // completeCallback or call start again.
    auto cb = completeCallback;
    if (cb) cb();
}

void FlxTypeText::typeOne() {
    shown += charLength(target, shown);
    setText(target.substr(0, shown));
    if (!sounds.empty() && playSound)
        if (auto key = FlxG::random.getObject(sounds)) playSound(*key, soundVolume);
}

void FlxTypeText::update(double elapsed) {
    FlxText::update(elapsed);
    if (!isTyping || paused || destroyed) return;
    timer += elapsed;
    // The remainder carries over: delay 0.05 and 0.12 seconds type two characters and leave 0.02.
    // A delay of 0 or less types all the rest in one update.
    while (isTyping && shown < target.size() && (delay <= 0 || timer >= delay)) {
        timer -= delay > 0 ? delay : 0;
        typeOne();
    }
    if (isTyping && shown >= target.size()) {
        isTyping = false;
        auto cb = completeCallback;
        if (cb) cb();
    }
}
