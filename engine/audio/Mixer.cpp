#include "audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "backend/Backend.h"
#include "core/Log.h"
#include "core/Numbers.h"

namespace audio {

void Mixer::Slot::reset() {
    pcm = nullptr;
    data = nullptr;
    channels = 2;
    frames = position = runFrame = runMixed = 0;
    runMs = std::numeric_limits<double>::quiet_NaN();
    pending = false;
    last = before = Span{};
    playing = inUse = false;
    serial = 0;
    volume.store(1, std::memory_order_relaxed);
    looped.store(false, std::memory_order_relaxed);
    completions.store(0, std::memory_order_relaxed);
}

void Mixer::Slot::startRun(double atMs) {
    runFrame = position;
    runMs = atMs;
    runMixed = 0;
    pending = true;
    last = before = Span{};
}

Mixer& Mixer::instance() {
    // Never destroyed: sounds held by statics and the audio thread may outlast static destruction.
    static Mixer* const mixer = std::make_unique<Mixer>().release();
    return *mixer;
}

// A device we opened that closed without us: it was unplugged. From then on the voices run on elapsed
// time, as when there was no device at all.
bool Mixer::deviceLost() {
    forgetGoneBackend();
    if (!device || device->isOpen()) return false;
    TRACE("The audio device went away; sounds go on silently");
    failedDevice = device;
    device = nullptr;
    return true;
}

// The devices we know belong to the backend that was installed when we met them. Once another one is
// installed (or none), they may be freed: drop them unread, and meet the new backend's afresh.
void Mixer::forgetGoneBackend() {
    if ((!device && !failedDevice) || deviceBackend == backend::generation()) return;
    device = nullptr;
    failedDevice = nullptr;
    pendingFrames = 0;
}

backend::Audio* Mixer::ensureDevice() {
    forgetGoneBackend();
    if (!backend::installed()) {
        device = nullptr;
        return nullptr;
    }
    if (deviceLost()) return nullptr;
    auto& audio = backend::current().audio();
    if (&audio == failedDevice) return nullptr;
    if (&audio == device) return device;
    device = &audio;
    deviceBackend = backend::generation();
    if (!audio.isOpen() &&
        !audio.open(kSampleRate, kBufferFrames, [this](float* out, int n, double at) { mix(out, n, at); })) {
        TRACE("No audio device could be opened; sounds play silently");
        device = nullptr;
        failedDevice = &audio;
    }
    return device;
}

void Mixer::lock() {
    forgetGoneBackend();
    if (device) device->lock();
}

void Mixer::unlock() {
    if (device) device->unlock();
}

Mixer::Slot* Mixer::find(Voice v) {
    if (v.index < 0 || static_cast<size_t>(v.index) >= slots.size()) return nullptr;
    Slot& s = *slots[static_cast<size_t>(v.index)];
    return s.inUse && s.serial == v.serial ? &s : nullptr;
}

Mixer::Voice Mixer::create(std::shared_ptr<const PcmBuffer> pcm) {
    ensureDevice();
    // Only the main thread changes the list, so it can look for a free slot without the lock.
    size_t index = 0;
    while (index < slots.size() && slots[index]->inUse)
        ++index;
    if (index == slots.size()) {
        // Allocate everything first: the audio thread is held off only for pointer moves.
        auto fresh = std::make_unique<Slot>();
        std::vector<std::unique_ptr<Slot>> grown;
        if (slots.size() == slots.capacity()) grown.reserve(std::max<size_t>(16, slots.capacity() * 2));
        lock();
        if (grown.capacity() > 0) {
            for (auto& s : slots)
                grown.push_back(std::move(s));
            slots.swap(grown);
        }
        slots.push_back(std::move(fresh));
        unlock();
    }
    Slot& s = *slots[index];
    const uint32_t serial = nextSerial++;
    const int channels = pcm && pcm->channels == 1 ? 1 : 2;
    lock();
    s.inUse = true;
    s.serial = serial;
    s.channels = channels;
    if (pcm) {
        s.data = pcm->samples.data();
        s.frames = pcm->frames();
    }
    s.pcm = std::move(pcm);
    unlock();
    return Voice{static_cast<int>(index), serial};
}

void Mixer::release(Voice v) {
    std::shared_ptr<const PcmBuffer> drop;
    if (Slot* s = find(v)) {
        lock();
        drop = std::move(s->pcm);
        s->reset();
        unlock();
    }
    // The buffer, if this was its last user, is freed here on the main thread, never in mix().
}

double Mixer::clockNow() const {
    if (batchDepth > 0) return batchNowMs;
    return backend::installed() ? backend::current().nowMs() : std::numeric_limits<double>::quiet_NaN();
}

void Mixer::setPlaying(Voice v, bool on) {
    ensureDevice();
    const double now = clockNow();
    lock();
    if (Slot* s = find(v)) {
        const bool was = s->playing;
        s->playing = on && s->frames > 0;
        if (s->playing && !was) s->startRun(now);
    }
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
    const double now = clockNow();
    lock();
    if (Slot* s = find(v)) {
        s->position = std::clamp<int64_t>(frame, 0, s->frames);
        s->startRun(now);
    }
    unlock();
}

int64_t Mixer::frames(Voice v) {
    const Slot* s = find(v);
    return s ? s->frames : 0;
}

void Mixer::setVolume(Voice v, float volume) {
    if (Slot* s = find(v)) s->volume.store(std::max(0.0f, volume), std::memory_order_relaxed);
}

void Mixer::setLooped(Voice v, bool looped) {
    if (Slot* s = find(v)) s->looped.store(looped, std::memory_order_relaxed);
}

int Mixer::takeCompletions(Voice v) {
    Slot* s = find(v);
    return s ? s->completions.exchange(0, std::memory_order_relaxed) : 0;
}

double Mixer::timeAt(Voice v, double clockMs) {
    constexpr double perMs = kSampleRate / 1000.0;
    lock();
    const Slot* s = find(v);
    double frame = 0;
    if (s) {
        frame = static_cast<double>(s->position);
        if (s->playing && std::isfinite(clockMs)) {
            // Frames since the run began, heard by clockMs; NaN when nothing says.
            double since = std::numeric_limits<double>::quiet_NaN();
            if (std::isfinite(s->runMs) && clockMs <= s->runMs) {
                since = 0;
            } else if (s->pending) {
                if (std::isfinite(s->runMs)) since = (clockMs - s->runMs) * perMs;
            } else if (std::isfinite(s->last.ms)) {
                // A device has taken nothing past its last buffer yet; voices that run silently without
                // one go on with the clock until the next frame advances them.
                const bool silent = device == nullptr;
                auto heard = [&](const Span& b) {
                    const double along = (clockMs - b.ms) * perMs;
                    return static_cast<double>(b.offset) +
                           (silent ? along : std::min(along, static_cast<double>(b.frames)));
                };
                since = heard(s->last);
                // Before the last buffer, the one before it says more when the device paused between them.
                if (clockMs < s->last.ms && std::isfinite(s->before.ms))
                    since = std::max(since, heard(s->before));
                since = std::max(since, 0.0);
            }
            if (std::isfinite(since)) {
                double at = static_cast<double>(s->runFrame) + since;
                const auto length = static_cast<double>(s->frames);
                if (s->looped.load(std::memory_order_relaxed) && length > 0) {
                    at = std::fmod(at, length);
                } else {
                    at = std::clamp(at, 0.0, length);
                }
                frame = at;
            }
        }
    }
    unlock();
    return frame * 1000.0 / kSampleRate;
}

double Mixer::time(Voice v) { return timeAt(v, clockNow()); }

void Mixer::setMasterVolume(float volume) {
    master.store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
}

int Mixer::activeVoices() {
    return static_cast<int>(
        std::count_if(slots.begin(), slots.end(), [](const auto& s) { return s->inUse; }));
}

void Mixer::detachDevice() {
    forgetGoneBackend();
    if (device && device->isOpen()) device->close();
    device = nullptr;
    failedDevice = nullptr;
    pendingFrames = 0;
}

void Mixer::shutdown() {
    detachDevice();
    slots.clear();
}

void Mixer::advanceWithoutDevice(double elapsed, double endMs) {
    // Voices made before this backend was installed go to its device as soon as there is one.
    if (!device && !slots.empty()) ensureDevice();
    deviceLost();
    if (device || !(elapsed > 0) || !std::isfinite(elapsed)) return;
    pendingFrames += elapsed * kSampleRate;
    const auto frames = toInt64Safe(std::floor(pendingFrames));
    pendingFrames -= static_cast<double>(frames);
    if (frames <= 0) return;
    scratch.resize(static_cast<size_t>(kBufferFrames) * 2);
    // The frames stand for the elapsed time that ends now; each piece is stamped where it falls in it.
    const double now = std::isfinite(endMs) ? endMs : clockNow();
    const double first = now - static_cast<double>(frames) * 1000.0 / kSampleRate;
    // Voices started since the last call begin with these frames, whatever the clock said then.
    for (const auto& slot : slots)
        if (slot->inUse && slot->pending && std::isfinite(slot->runMs))
            slot->runMs = std::min(slot->runMs, first);
    for (int64_t done = 0; done < frames;) {
        const int n = static_cast<int>(std::min<int64_t>(kBufferFrames, frames - done));
        mix(scratch.data(), n, now - static_cast<double>(frames - done) * 1000.0 / kSampleRate);
        done += n;
    }
}

Mixer::Batch::Batch() : device(Mixer::instance().ensureDevice()) {
    Mixer& m = Mixer::instance();
    outer = m.batchDepth == 0;
    if (outer) m.batchNowMs = m.clockNow();
    ++m.batchDepth;
    if (device) device->lock();
}

Mixer::Batch::~Batch() {
    if (device) device->unlock();
    --Mixer::instance().batchDepth;
}

void Mixer::mix(float* out, int frames, double startMs) noexcept {
    std::fill(out, out + static_cast<ptrdiff_t>(frames) * 2, 0.0f);
    constexpr float scale = 1.0f / 32768.0f;
    constexpr double perMs = kSampleRate / 1000.0;
    const float masterGain = master.load(std::memory_order_relaxed);
    for (const auto& slot : slots) {
        Slot& s = *slot;
        if (!s.inUse || !s.playing || s.frames <= 0) continue;
        const bool looped = s.looped.load(std::memory_order_relaxed);
        int begin = 0;
        if (s.pending) {
            if (std::isfinite(startMs) && std::isfinite(s.runMs)) {
                // Where in this buffer the run's first frame falls: later buffers wait, and frames that
                // a late buffer has missed are skipped so the voice is heard where the clock says.
                const double lead = (s.runMs - startMs) * perMs;
                if (lead >= frames) continue;
                if (lead > 0) {
                    begin = std::clamp(static_cast<int>(std::lround(lead)), 0, frames - 1);
                } else {
                    const int64_t skip = std::llround(-lead);
                    const int64_t to = s.position + skip;
                    s.position = looped ? to % s.frames : std::min(to, s.frames);
                    s.runMixed = skip;
                }
            }
            s.pending = false;
        }
        s.before = s.last;
        s.last = Span{s.runMixed, startMs + begin / perMs, 0};
        const float gain = s.volume.load(std::memory_order_relaxed) * masterGain * scale;
        int done = begin;
        while (done < frames) {
            if (s.position >= s.frames) {
                s.completions.fetch_add(1, std::memory_order_relaxed);
                if (!looped) {
                    s.playing = false;
                    break;
                }
                s.position = 0;
            }
            const auto run = static_cast<int>(std::min<int64_t>(frames - done, s.frames - s.position));
            float* dst = out + static_cast<ptrdiff_t>(done) * 2;
            if (s.channels == 1) {
                const int16_t* src = s.data + s.position;
                for (int i = 0; i < run; ++i) {
                    const float v = static_cast<float>(src[i]) * gain;
                    dst[i * 2] += v;
                    dst[i * 2 + 1] += v;
                }
            } else {
                const int16_t* src = s.data + s.position * 2;
                for (int i = 0; i < run * 2; ++i)
                    dst[i] += static_cast<float>(src[i]) * gain;
            }
            s.position += run;
            s.last.frames += run;
            done += run;
        }
        s.runMixed += s.last.frames;
        // A sound that ends exactly on a buffer boundary completes now, not one buffer late.
        if (s.playing && s.position >= s.frames) {
            s.completions.fetch_add(1, std::memory_order_relaxed);
            if (looped)
                s.position = 0;
            else
                s.playing = false;
        }
    }
    for (int i = 0; i < frames * 2; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

} // namespace audio
