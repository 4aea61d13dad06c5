/*
 * Looks sounds up by id in one mutex-guarded map and decodes a missing one on the calling thread.
 * get and keep end in the same insert, so sounds decoded here and sounds handed in follow one
 * rule, and callers share the stored buffer.
 */
#include "audio/SoundCache.h"

#include "audio/Mixer.h"
#include "audio/OggDecoder.h"
#include "core/Log.h"
#include "sys/AssetIds.h"

namespace audio {
SoundCache& SoundCache::instance() {
    static SoundCache cache;
    return cache;
}

std::shared_ptr<const PcmBuffer> SoundCache::get(const std::string& id) {
    {
        std::lock_guard lock(mutex);
        auto it = entries.find(id);
        if (it != entries.end()) return it->second;
    }
    // Decode outside the lock: a long song must not hold up other lookups.
    std::string error;
    // Two threads that miss the same id at once both decode it; keep then settles which copy is
    // shared.
    auto pcm = OggDecoder::decodeFile(sys::AssetIds::fileFor(id), Mixer::kSampleRate, &error);
    return keep(id, std::move(pcm), error);
}

std::shared_ptr<const PcmBuffer> SoundCache::keep(const std::string& id, std::shared_ptr<PcmBuffer> pcm,
                                                  const std::string& error) {
    // A failure is not stored, so the next get of this id tries the file again.
    if (!pcm) {
        TRACE("Could not load sound " + id + ": " + error);
        return nullptr;
    }
    std::lock_guard lock(mutex);
    // Another thread may have decoded it meanwhile; the first one stays.
    return entries.emplace(id, std::move(pcm)).first->second;
}

bool SoundCache::contains(const std::string& id) {
    std::lock_guard lock(mutex);
    return entries.count(id) != 0;
}

void SoundCache::remove(const std::string& id) {
    std::lock_guard lock(mutex);
    entries.erase(id);
}

void SoundCache::clear() {
    std::lock_guard lock(mutex);
    entries.clear();
}

size_t SoundCache::bytes() {
    std::lock_guard lock(mutex);
    // Counts capacity rather than size, so spare room in a vector is included.
    size_t total = 0;
    for (const auto& [id, pcm] : entries)
        if (pcm) total += pcm->samples.capacity() * sizeof(int16_t);
    return total;
}

} // namespace audio
