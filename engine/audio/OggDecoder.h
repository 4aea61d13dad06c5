#pragma once
#include <atomic>
#include <cstddef>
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

    class Pieces;
};

// One file decoded by several threads side by side. A long plain stream (one link at the target rate, mono
// or stereo, every page whole and where its position says, its length stated by its last page) is cut into
// pieces of at least minPieceFrames, each decoded straight into its place in the one output buffer: the
// audio found by seeking is the audio a read from the start gives there. Any other file is one piece,
// decoded as decodeFile does. Should a piece still not give exactly its stretch, the whole file is decoded
// again from the start, so a damaged file is kept or refused, and logged, as decodeFile would.
class OggDecoder::Pieces {
    struct Token {};

public:
    // Only through open and fromBytes.
    explicit Pieces(Token);
    // Null, with the reason in error, when the file cannot be read or is not Ogg Vorbis.
    static std::shared_ptr<Pieces> open(const std::string& path, int targetRate, int64_t minPieceFrames,
                                        std::string* error = nullptr);
    // name is used in the log lines, as in decodeBytes.
    static std::shared_ptr<Pieces> fromBytes(std::vector<uint8_t> bytes, int targetRate,
                                             int64_t minPieceFrames, std::string* error = nullptr,
                                             const std::string& name = "");
    ~Pieces();
    Pieces(const Pieces&) = delete;
    Pieces& operator=(const Pieces&) = delete;

    size_t count() const { return bounds.size() - 1; }
    // Decodes piece i: each piece once, from any thread. True for the call that finished the last piece.
    bool decode(size_t i);
    // Once every piece is decoded: the sound, or null with the reason in error.
    std::shared_ptr<PcmBuffer> take(std::string* error = nullptr);

private:
    struct Source;
    bool decodePiece(size_t i);

    std::unique_ptr<Source> source;
    std::string name;
    int targetRate = 0;
    // Frame where each piece starts, then the end; {0, 0} for a file decoded in one go.
    std::vector<int64_t> bounds;
    std::shared_ptr<PcmBuffer> out;
    std::string error;
    std::atomic<size_t> finished{0};
    std::atomic<bool> failed{false};
};

} // namespace audio
