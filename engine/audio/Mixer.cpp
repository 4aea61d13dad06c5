#include "audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "backend/Backend.h"
#include "core/Log.h"
#include "core/Numbers.h"

namespace audio {

Mixer& Mixer::instance() {
    // Never destroyed: sounds held by statics and the audio thread may outlast static destruction.
    static Mixer* const mixer = std::make_unique<Mixer>().release();
    return *mixer;
}

backend::Audio* Mixer::ensureDevice() {
    if (!backend::installed()) {
        device = nullptr;
        return nullptr;
    }
    auto& audio = backend::current().audio();
    if (&audio == failedDevice) return nullptr;
    if (&audio != device || !audio.isOpen()) {
        device = &audio;
        if (!audio.isOpen() &&
            !audio.open(kSampleRate, kBufferFrames, [this](float* out, int n) { mix(out, n); })) {
            TRACE("No audio device could be opened; sounds play silently");
            device = nullptr;
            failedDevice = &audio;
        }
    }
    return device;
}

void Mixer::lock() {
    if (device) device->lock();
}

void Mixer::unlock() {
    if (device) device->unlock();
}

Mixer::Slot* Mixer::find(Voice v) {
    if (v.index < 0 || static_cast<size_t>(v.index) >= slots.size()) return nullptr;
    Slot& s = slots[static_cast<size_t>(v.index)];
    return s.inUse && s.serial == v.serial ? &s : nullptr;
}

Mixer::Voice Mixer::create(std::shared_ptr<const PcmBuffer> pcm) {
    ensureDevice();
    lock();
    auto free = std::find_if(slots.begin(), slots.end(), [](const Slot& s) { return !s.inUse; });
    if (free == slots.end()) {
        slots.emplace_back();
        free = slots.end() - 1;
    }
    Slot& s = *free;
    s = Slot{};
    s.inUse = true;
    s.serial = nextSerial++;
    if (pcm) {
        s.data = pcm->samples.data();
        s.frames = pcm->frames();
    }
    s.pcm = std::move(pcm);
    Voice v{static_cast<int>(free - slots.begin()), s.serial};
    unlock();
    return v;
}

void Mixer::release(Voice v) {
    std::shared_ptr<const PcmBuffer> drop;
    lock();
    if (Slot* s = find(v)) {
        drop = std::move(s->pcm);
        *s = Slot{};
    }
    unlock();
    // The buffer, if this was its last user, is freed here on the main thread, never in mix().
}

void Mixer::setPlaying(Voice v, bool on) {
    ensureDevice();
    lock();
    if (Slot* s = find(v)) s->playing = on && s->frames > 0;
    unlock();
}

bool Mixer::playing(Voice v) {
    lock();
    const Slot* s = find(v);
    const bool on = s && s->playing;
    unlock();
    return on;
}

int64_t Mixer::position(Voice v) {
    lock();
    const Slot* s = find(v);
    const int64_t p = s ? s->position : 0;
    unlock();
    return p;
}

void Mixer::setPosition(Voice v, int64_t frame) {
    lock();
    if (Slot* s = find(v)) s->position = std::clamp<int64_t>(frame, 0, s->frames);
    unlock();
}

int64_t Mixer::frames(Voice v) {
    lock();
    const Slot* s = find(v);
    const int64_t n = s ? s->frames : 0;
    unlock();
    return n;
}

void Mixer::setVolume(Voice v, float volume) {
    lock();
    if (Slot* s = find(v)) s->volume = std::max(0.0f, volume);
    unlock();
}

void Mixer::setLooped(Voice v, bool looped) {
    lock();
    if (Slot* s = find(v)) s->looped = looped;
    unlock();
}

int Mixer::takeCompletions(Voice v) {
    lock();
    int n = 0;
    if (Slot* s = find(v)) {
        n = s->completions;
        s->completions = 0;
    }
    unlock();
    return n;
}

void Mixer::setMasterVolume(float volume) {
    lock();
    master = std::clamp(volume, 0.0f, 1.0f);
    unlock();
}

int Mixer::activeVoices() {
    lock();
    const auto n = std::count_if(slots.begin(), slots.end(), [](const Slot& s) { return s.inUse; });
    unlock();
    return static_cast<int>(n);
}

void Mixer::shutdown() {
    if (device && device->isOpen()) device->close();
    device = nullptr;
    failedDevice = nullptr;
    pendingFrames = 0;
    slots.clear();
}

void Mixer::advanceWithoutDevice(double elapsed) {
    if (device || !(elapsed > 0) || !std::isfinite(elapsed)) return;
    pendingFrames += elapsed * kSampleRate;
    const auto frames = toInt64Safe(std::floor(pendingFrames));
    pendingFrames -= static_cast<double>(frames);
    scratch.resize(static_cast<size_t>(kBufferFrames) * 2);
    for (int64_t done = 0; done < frames;) {
        const int n = static_cast<int>(std::min<int64_t>(kBufferFrames, frames - done));
        mix(scratch.data(), n);
        done += n;
    }
}

Mixer::Batch::Batch() : device(Mixer::instance().ensureDevice()) {
    if (device) device->lock();
}

Mixer::Batch::~Batch() {
    if (device) device->unlock();
}

void Mixer::mix(float* out, int frames) noexcept {
    std::fill(out, out + static_cast<ptrdiff_t>(frames) * 2, 0.0f);
    constexpr float scale = 1.0f / 32768.0f;
    for (Slot& s : slots) {
        if (!s.inUse || !s.playing || s.frames <= 0) continue;
        const float gain = s.volume * master * scale;
        int done = 0;
        while (done < frames) {
            if (s.position >= s.frames) {
                ++s.completions;
                if (!s.looped) {
                    s.playing = false;
                    break;
                }
                s.position = 0;
            }
            const auto run = static_cast<int>(std::min<int64_t>(frames - done, s.frames - s.position));
            const int16_t* src = s.data + s.position * 2;
            float* dst = out + static_cast<ptrdiff_t>(done) * 2;
            for (int i = 0; i < run * 2; ++i)
                dst[i] += static_cast<float>(src[i]) * gain;
            s.position += run;
            done += run;
        }
        // A sound that ends exactly on a buffer boundary completes now, not one buffer late.
        if (s.playing && s.position >= s.frames) {
            ++s.completions;
            if (s.looped)
                s.position = 0;
            else
                s.playing = false;
        }
    }
    for (int i = 0; i < frames * 2; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

} // namespace audio
