#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/PcmBuffer.h"

namespace audio {

// Ogg Vorbis to 16-bit PCM at a given rate: mono stays mono, stereo stays stereo, extra channels are
// dropped, other rates are resampled linearly. Safe to call from any thread.
class OggDecoder {
public:
    // Null, with the reason in error, when the file is missing, is not Ogg Vorbis, or gives no audio.
    // Damaged audio that still gives some (a file cut short, a stream that breaks off or has gaps)
    // is kept, with a log line naming the file.
    static std::shared_ptr<PcmBuffer> decodeFile(const std::string& path, int targetRate,
                                                 std::string* error = nullptr);
    // name is used in the log lines ("sound bytes" when empty).
    static std::shared_ptr<PcmBuffer> decodeBytes(std::vector<uint8_t> bytes, int targetRate,
                                                  std::string* error = nullptr, const std::string& name = "");
};

} // namespace audio
