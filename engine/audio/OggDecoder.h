#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/PcmBuffer.h"

namespace audio {

// Ogg Vorbis to stereo PCM at a given rate (mono is doubled, extra channels dropped, other rates
// resampled linearly). Safe to call from any thread.
class OggDecoder {
public:
    // Null, with the reason in error, when the file is missing or is not Ogg Vorbis.
    static std::shared_ptr<PcmBuffer> decodeFile(const std::string& path, int targetRate,
                                                 std::string* error = nullptr);
    static std::shared_ptr<PcmBuffer> decodeBytes(std::vector<uint8_t> bytes, int targetRate,
                                                  std::string* error = nullptr);
};

} // namespace audio
