#include "audio/OggDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/Log.h"
#include "core/Numbers.h"

namespace audio {
namespace {

struct MemoryFile {
    const std::vector<uint8_t>* bytes;
    size_t pos = 0;
};

size_t memRead(void* dst, size_t size, size_t count, void* source) {
    auto* f = static_cast<MemoryFile*>(source);
    const size_t want = size * count;
    const size_t left = f->bytes->size() - f->pos;
    const size_t n = std::min(want, left);
    if (n > 0) std::memcpy(dst, f->bytes->data() + f->pos, n);
    f->pos += n;
    return size > 0 ? n / size : 0;
}

int memSeek(void* source, ogg_int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(f->pos);
    if (whence == SEEK_END) base = static_cast<ogg_int64_t>(f->bytes->size());
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(f->bytes->size())) return -1;
    f->pos = static_cast<size_t>(target);
    return 0;
}

long memTell(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->pos); }

int16_t toSample(float v) {
    const double c = std::clamp(static_cast<double>(v), -1.0, 1.0);
    return static_cast<int16_t>(toInt32Safe(std::round(c * 32767.0)));
}

// How a read went: the source frames it got, the gaps it stepped over, and whether it stopped on
// damaged data before the end.
struct ReadResult {
    int64_t frames = 0;
    int holes = 0;
    bool broken = false;
};

// Whether the section a read came from has the layout the reader was started for: a reader that
// assumed one layout must never walk a buffer of another.
bool sameLayout(OggVorbis_File& vf, int section, int channels, long rate) {
    const vorbis_info* info = ov_info(&vf, section);
    return info && info->channels == channels && info->rate == rate;
}

// Same rate: vorbisfile's own 16-bit output; mono stays mono, extra channels are dropped.
ReadResult readDirect(OggVorbis_File& vf, int channels, long rate, PcmBuffer& out) {
    ReadResult r;
    char buffer[16384];
    int section = 0;
    const size_t frameBytes = static_cast<size_t>(channels) * 2;
    for (;;) {
        const long got = ov_read(&vf, buffer, sizeof(buffer), 0, 2, 1, &section);
        if (got == 0) return r;
        if (got < 0) {
            // A gap (lost or damaged pages): what follows still decodes, so keep going.
            if (got == OV_HOLE) {
                ++r.holes;
                continue;
            }
            r.broken = true;
            return r;
        }
        if (!sameLayout(vf, section, channels, rate)) {
            r.broken = true;
            return r;
        }
        const size_t frames = static_cast<size_t>(got) / frameBytes;
        const auto* s = reinterpret_cast<const int16_t*>(buffer);
        if (channels <= 2) {
            out.samples.insert(out.samples.end(), s, s + frames * static_cast<size_t>(channels));
        } else {
            for (size_t i = 0; i < frames; ++i) {
                out.samples.push_back(s[i * static_cast<size_t>(channels)]);
                out.samples.push_back(s[i * static_cast<size_t>(channels) + 1]);
            }
        }
        r.frames += static_cast<int64_t>(frames);
    }
}

// Linear interpolation of one stretch of audio from sourceRate onto targetRate; right is null for mono.
void appendResampled(const std::vector<float>& left, const std::vector<float>* right, long sourceRate,
                     int targetRate, PcmBuffer& out) {
    if (left.empty()) return;
    const double step = static_cast<double>(sourceRate) / targetRate;
    const auto outFrames = toInt64Safe(std::floor((static_cast<double>(left.size()) - 1) / step)) + 1;
    out.samples.reserve(out.samples.size() + static_cast<size_t>(outFrames) * (right ? 2 : 1));
    auto at = [step](const std::vector<float>& side, int64_t i) {
        const double pos = static_cast<double>(i) * step;
        const auto k = static_cast<size_t>(toInt64Safe(pos));
        const float t = static_cast<float>(pos - static_cast<double>(k));
        const size_t k1 = std::min(k + 1, side.size() - 1);
        return toSample(side[k] + (side[k1] - side[k]) * t);
    };
    for (int64_t i = 0; i < outFrames; ++i) {
        out.samples.push_back(at(left, i));
        if (right) out.samples.push_back(at(*right, i));
    }
}

// Other rate: float output, then linear interpolation onto the target rate.
ReadResult readResampled(OggVorbis_File& vf, int channels, long sourceRate, int targetRate,
                         size_t expectedFrames, PcmBuffer& out) {
    ReadResult r;
    std::vector<float> left, right;
    const bool stereo = channels > 1;
    // Sized once from the stream's length rather than grown (and copied) while decoding.
    left.reserve(expectedFrames);
    if (stereo) right.reserve(expectedFrames);
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        const long got = ov_read_float(&vf, &pcm, 4096, &section);
        if (got == 0) break;
        if (got < 0) {
            if (got == OV_HOLE) {
                ++r.holes;
                continue;
            }
            r.broken = true;
            break;
        }
        if (!sameLayout(vf, section, channels, sourceRate)) {
            r.broken = true;
            break;
        }
        left.insert(left.end(), pcm[0], pcm[0] + got);
        if (stereo) right.insert(right.end(), pcm[1], pcm[1] + got);
    }
    r.frames = static_cast<int64_t>(left.size());
    appendResampled(left, stereo ? &right : nullptr, sourceRate, targetRate, out);
    return r;
}

// A chained stream whose links differ in channels or rate: each link is read with its own layout, put
// into the output's (mono links are doubled into stereo, stereo links mixed down into mono) and resampled
// from its own rate.
ReadResult readLinks(OggVorbis_File& vf, int outChannels, int targetRate, PcmBuffer& out) {
    ReadResult r;
    std::vector<float> left, right;
    long linkRate = 0;
    int linkSection = -1;
    auto flush = [&] {
        appendResampled(left, outChannels == 2 ? &right : nullptr, linkRate, targetRate, out);
        left.clear();
        right.clear();
    };
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        const long got = ov_read_float(&vf, &pcm, 4096, &section);
        if (got == 0) break;
        if (got < 0) {
            if (got == OV_HOLE) {
                ++r.holes;
                continue;
            }
            r.broken = true;
            break;
        }
        const vorbis_info* info = ov_info(&vf, section);
        if (!info || info->channels < 1 || info->rate <= 0) {
            r.broken = true;
            break;
        }
        if (section != linkSection || info->rate != linkRate) {
            flush();
            linkSection = section;
            linkRate = info->rate;
        }
        const float* a = pcm[0];
        const float* b = info->channels > 1 ? pcm[1] : pcm[0];
        if (outChannels == 2) {
            left.insert(left.end(), a, a + got);
            right.insert(right.end(), b, b + got);
        } else {
            for (long i = 0; i < got; ++i)
                left.push_back((a[i] + b[i]) * 0.5f);
        }
        r.frames += got;
    }
    flush();
    return r;
}

// The last whole page of the stream. A file cut short loses its end-of-stream mark, and the granule
// position of the last page says how many frames the stream should give (vorbisfile's own total
// leaves out pages lost at the start).
struct LastPage {
    bool endOfStream = false;
    int64_t granule = -1;
};

LastPage lastPage(const std::vector<uint8_t>& bytes) {
    constexpr size_t header = 27;
    for (size_t at = bytes.size() >= header ? bytes.size() - header + 1 : 0; at-- > 0;) {
        if (std::memcmp(bytes.data() + at, "OggS", 4) != 0) continue;
        const size_t segments = bytes[at + 26];
        if (at + header + segments > bytes.size()) continue;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i)
            body += bytes[at + header + i];
        if (at + header + segments + body > bytes.size()) continue;
        uint64_t granule = 0;
        for (int i = 7; i >= 0; --i)
            granule = (granule << 8) | bytes[at + 6 + static_cast<size_t>(i)];
        return {(bytes[at + 5] & 0x04) != 0, static_cast<int64_t>(granule)};
    }
    return {};
}

std::string seconds(int64_t frames, long rate) {
    return formatNumber(std::round(static_cast<double>(frames) * 10.0 / static_cast<double>(rate)) / 10.0) +
           " s";
}

std::shared_ptr<PcmBuffer> decodeStream(OggVorbis_File& vf, const std::vector<uint8_t>& bytes, int targetRate,
                                        const std::string& name, std::string* error) {
    auto fail = [&](const char* why) -> std::shared_ptr<PcmBuffer> {
        if (error) *error = why;
        ov_clear(&vf);
        return nullptr;
    };
    const vorbis_info* info = ov_info(&vf, 0);
    if (!info || info->channels < 1 || info->rate <= 0) return fail("no audio stream");
    auto out = std::make_shared<PcmBuffer>();
    out->sampleRate = targetRate;
    const int channels = info->channels;
    out->channels = channels == 1 ? 1 : 2;
    const long rate = info->rate;
    const ogg_int64_t declared = ov_pcm_total(&vf, -1);
    // The declared length comes from the file: reserve no more than its size could plausibly hold.
    const size_t reserveFrames =
        declared > 0 ? static_cast<size_t>(std::min(declared, static_cast<ogg_int64_t>(bytes.size()) * 64))
                     : 0;
    if (rate == targetRate) out->samples.reserve(reserveFrames * static_cast<size_t>(out->channels));
    // vorbisfile leaves a chained stream it has just opened at the start of its last link: from the top.
    if (ov_streams(&vf) > 1) ov_pcm_seek(&vf, 0);
    // Links of a chained stream may each have their own channels and rate.
    bool uniform = true;
    for (long link = 1; link < ov_streams(&vf); ++link)
        uniform = uniform && sameLayout(vf, static_cast<int>(link), channels, rate);
    const ReadResult r = !uniform ? readLinks(vf, out->channels, targetRate, *out)
                         : rate == targetRate
                             ? readDirect(vf, channels, rate, *out)
                             : readResampled(vf, channels, rate, targetRate, reserveFrames, *out);
    ov_clear(&vf);
    const LastPage last = lastPage(bytes);
    const int64_t expected = std::max<int64_t>(declared, last.granule);
    if (out->samples.empty()) {
        const bool damaged = r.broken || r.holes > 0 || expected > 0 || !last.endOfStream;
        if (error)
            *error = damaged ? "no audio could be decoded: the file is damaged or cut short"
                             : "no audio in the stream";
        return nullptr;
    }
    const std::string what = name.empty() ? "sound bytes" : name;
    if (r.broken || r.frames < expected)
        TRACE(what + ": damaged audio, " + seconds(r.frames, rate) +
              (expected > 0 ? " of " + seconds(expected, rate) : std::string()) + " decoded");
    else if (!last.endOfStream)
        TRACE(what + ": the file is cut short, " + seconds(r.frames, rate) + " decoded");
    if (r.holes > 0) TRACE(what + ": skipped " + std::to_string(r.holes) + " damaged stretches");
    out->samples.shrink_to_fit();
    return out;
}

// False, with the reason, when the file cannot be opened.
bool readWhole(const std::string& path, std::vector<uint8_t>& bytes, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    // One read of the whole file: byte by byte through a growing buffer costs as much as a short song's
    // decoding.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        bytes.resize(static_cast<size_t>(size));
        in.read(reinterpret_cast<char*>(bytes.data()), size);
        bytes.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    } else {
        // Not a plain file (a pipe): read what it gives.
        in.clear();
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return true;
}

const ov_callbacks memoryCallbacks{memRead, memSeek, nullptr, memTell};
constexpr int64_t kMostPieces = 256;

// Whether no stretch of the stream's audio can go missing: every page is whole and follows the last one,
// every audio packet is one the decoder takes, and every page's granule position is where its packets'
// audio ends (the last may cut it short). Then a position found by seeking is the position one read from
// the start reaches.
bool seamless(const std::vector<uint8_t>& bytes, vorbis_info* info) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    if (!buffer) {
        ogg_sync_clear(&sync);
        return false;
    }
    std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
    ogg_stream_state stream;
    bool started = false;
    bool ok = true;
    long packets = 0;
    long lastBlock = 0;
    ogg_int64_t frames = 0;
    ogg_page page;
    for (int got; ok && (got = ogg_sync_pageout(&sync, &page)) != 0;) {
        // Bytes skipped between pages: damage a read from the start steps over.
        if (got < 0) {
            ok = false;
            break;
        }
        if (!started) {
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            started = true;
        }
        if (ogg_stream_pagein(&stream, &page) != 0) {
            ok = false;
            break;
        }
        ogg_packet packet;
        for (int out; (out = ogg_stream_packetout(&stream, &packet)) != 0;) {
            // The three headers come first; a gap in the page sequence shows here.
            if (out < 0 || packets++ < 3) {
                ok = ok && out > 0;
                continue;
            }
            const long block = vorbis_packet_blocksize(info, &packet);
            if (block <= 0) {
                ok = false;
                break;
            }
            if (lastBlock > 0) frames += lastBlock / 4 + block / 4;
            lastBlock = block;
        }
        const ogg_int64_t granule = ogg_page_granulepos(&page);
        if (ok && packets > 3 && granule != -1 && !ogg_page_eos(&page)) ok = granule == frames;
    }
    if (started) ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    return ok;
}

} // namespace

std::shared_ptr<PcmBuffer> OggDecoder::decodeFile(const std::string& path, int targetRate,
                                                  std::string* error) {
    std::vector<uint8_t> bytes;
    if (!readWhole(path, bytes, error)) return nullptr;
    return decodeBytes(std::move(bytes), targetRate, error, path);
}

std::shared_ptr<PcmBuffer> OggDecoder::decodeBytes(std::vector<uint8_t> bytes, int targetRate,
                                                   std::string* error, const std::string& name) {
    if (targetRate <= 0) {
        if (error) *error = "no sample rate";
        return nullptr;
    }
    MemoryFile file{&bytes};
    OggVorbis_File vf;
    if (ov_open_callbacks(&file, &vf, nullptr, 0, memoryCallbacks) != 0) {
        if (error) *error = "not an Ogg Vorbis stream";
        return nullptr;
    }
    return decodeStream(vf, bytes, targetRate, name, error);
}

// The file's bytes, and the stream opened on them that the first piece (or the whole file) reads.
struct OggDecoder::Pieces::Source {
    std::vector<uint8_t> bytes;
    MemoryFile file{&bytes};
    OggVorbis_File first{};
    bool firstOpen = false;

    ~Source() {
        if (firstOpen) ov_clear(&first);
    }
};

std::shared_ptr<OggDecoder::Pieces> OggDecoder::Pieces::open(const std::string& path, int targetRate,
                                                             int64_t minPieceFrames, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!readWhole(path, bytes, error)) return nullptr;
    return fromBytes(std::move(bytes), targetRate, minPieceFrames, error, path);
}

std::shared_ptr<OggDecoder::Pieces> OggDecoder::Pieces::fromBytes(std::vector<uint8_t> bytes, int targetRate,
                                                                  int64_t minPieceFrames, std::string* error,
                                                                  const std::string& name) {
    if (targetRate <= 0) {
        if (error) *error = "no sample rate";
        return nullptr;
    }
    auto p = std::make_shared<Pieces>(Token{});
    p->name = name;
    p->targetRate = targetRate;
    p->source = std::make_unique<Source>();
    Source& src = *p->source;
    src.bytes = std::move(bytes);
    if (ov_open_callbacks(&src.file, &src.first, nullptr, 0, memoryCallbacks) != 0) {
        if (error) *error = "not an Ogg Vorbis stream";
        return nullptr;
    }
    src.firstOpen = true;
    p->bounds = {0, 0};
    vorbis_info* info = ov_info(&src.first, 0);
    const ogg_int64_t declared = ov_pcm_total(&src.first, -1);
    // Only a stream whose every piece can be found by seeking and checked against its stated length.
    const bool plain = minPieceFrames > 0 && info && (info->channels == 1 || info->channels == 2) &&
                       info->rate == targetRate && ov_seekable(&src.first) && ov_streams(&src.first) == 1 &&
                       declared > 0 && declared <= static_cast<ogg_int64_t>(src.bytes.size()) * 64;
    if (!plain) return p;
    const LastPage last = lastPage(src.bytes);
    // More pieces than threads to share them only cost seeking.
    const int64_t pieces = std::min<int64_t>(declared / minPieceFrames, kMostPieces);
    if (!last.endOfStream || last.granule != declared || pieces < 2 || !seamless(src.bytes, info)) return p;
    p->bounds.clear();
    for (int64_t i = 0; i <= pieces; ++i)
        p->bounds.push_back(declared / pieces * i + declared % pieces * i / pieces);
    p->out = std::make_shared<PcmBuffer>();
    p->out->sampleRate = targetRate;
    p->out->channels = info->channels;
    p->out->samples.resize(static_cast<size_t>(declared) * static_cast<size_t>(info->channels));
    return p;
}

OggDecoder::Pieces::Pieces(Token) {}

OggDecoder::Pieces::~Pieces() = default;

bool OggDecoder::Pieces::decodePiece(size_t i) {
    // The first piece reads the stream open() opened; the others open their own on the same bytes.
    MemoryFile file{&source->bytes};
    OggVorbis_File own{};
    OggVorbis_File* vf = &source->first;
    if (i == 0) {
        source->firstOpen = false;
    } else {
        if (ov_open_callbacks(&file, &own, nullptr, 0, memoryCallbacks) != 0) return false;
        vf = &own;
    }
    struct Close {
        OggVorbis_File* vf;
        ~Close() { ov_clear(vf); }
    } close{vf};
    const int channels = out->channels;
    const int64_t from = bounds[i];
    if (from > 0 && (ov_pcm_seek(vf, from) != 0 || ov_pcm_tell(vf) != from)) return false;
    // Straight into the piece's place in the output.
    auto* at = reinterpret_cast<char*>(out->samples.data() + static_cast<size_t>(from * channels));
    int64_t left = (bounds[i + 1] - from) * channels * 2;
    while (left > 0) {
        int section = 0;
        const long got =
            ov_read(vf, at, static_cast<int>(std::min<int64_t>(left, 1 << 20)), 0, 2, 1, &section);
        // A gap, damage or an early end: the reading from the start decides what is kept.
        if (got <= 0 || !sameLayout(*vf, section, channels, targetRate)) return false;
        at += got;
        left -= got;
    }
    if (ov_pcm_tell(vf) != bounds[i + 1]) return false;
    if (i + 1 < count()) return true;
    // The last piece ends where the stream does.
    char more[64];
    int section = 0;
    return ov_read(vf, more, sizeof(more), 0, 2, 1, &section) == 0;
}

bool OggDecoder::Pieces::decode(size_t i) {
    if (count() == 1) {
        source->firstOpen = false;
        out = decodeStream(source->first, source->bytes, targetRate, name, &error);
    } else if (!decodePiece(i)) {
        failed = true;
    }
    if (finished.fetch_add(1) + 1 < count()) return false;
    if (failed) {
        out.reset();
        out = decodeBytes(std::move(source->bytes), targetRate, &error, name);
    }
    source.reset();
    return true;
}

std::shared_ptr<PcmBuffer> OggDecoder::Pieces::take(std::string* errorOut) {
    if (!out && errorOut) *errorOut = error;
    return std::move(out);
}

} // namespace audio
