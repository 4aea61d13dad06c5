#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "audio/PcmBuffer.h"

namespace audio {

// Decoded sounds by asset id: each id is decoded once and shared by every sound that plays it.
// Thread-safe, so a loader thread can decode ahead of the screen that plays the sound.
class SoundCache {
public:
    static SoundCache& instance();

    // The decoded sound of an asset id ("assets/x.ogg", "lib:assets/lib/x.ogg"); null (logged once per
    // call) when it is missing or not Ogg Vorbis.
    std::shared_ptr<const PcmBuffer> get(const std::string& id);
    // Keeps a sound decoded elsewhere (the preloader decodes long songs on several threads at once), as
    // get would have: null pcm is logged with the reason in error. An entry already there stays.
    std::shared_ptr<const PcmBuffer> keep(const std::string& id, std::shared_ptr<PcmBuffer> pcm,
                                          const std::string& error);
    bool contains(const std::string& id);
    // Drops the cache's hold; sounds still playing keep their data.
    void remove(const std::string& id);
    void clear();
    // Bytes of decoded audio the cache holds.
    size_t bytes();

private:
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const PcmBuffer>> entries;
};

} // namespace audio
