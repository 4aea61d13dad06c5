/*
 * Shows presence in a chat client on the same machine over a Unix socket, without blocking.
 * runCallbacks drives everything: it connects when there is no socket, queues the handshake, reads
 * and answers frames, and once READY has come sends the newest record left by update(). Bytes pass
 * through inbox and outbox, so a frame may arrive or leave in pieces over several calls. init()
 * has to come first, as nothing happens while appId is empty. pendingMutex guards the waiting
 * record alone, so init, runCallbacks and shutdown must not overlap.
 */
#include "services/IpcPresenceBackend.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/Log.h"

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace services {

namespace {

// A frame is the opcode and the payload length, four bytes each with the lowest byte first, then
// the JSON text. The "+ 8" in the limits below is this header.
constexpr uint32_t OP_HANDSHAKE = 0, OP_FRAME = 1, OP_CLOSE = 2, OP_PING = 3, OP_PONG = 4;
// Far above any answer the client sends; anything larger is not this protocol.
constexpr uint32_t MAX_FRAME = 64 * 1024;
// What may wait to be sent: a client that reads never leaves more than a frame or two.
constexpr size_t MAX_OUTBOX = 2 * (MAX_FRAME + 8);
// What one call reads at most, so a client that never stops sending cannot hold the thread.
constexpr size_t READ_BUDGET = 4 * (MAX_FRAME + 8);

// Byte by byte, so the result does not depend on the machine's byte order: 258 becomes 02 01 00
// 00.
void putLe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t getLe32(const uint8_t* p) {
    // Widened before the shift: a plain uint8_t would become a signed int, and a top byte of 0x80
    // or more would not fit it.
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

} // namespace

IpcPresenceBackend::IpcPresenceBackend() = default;

IpcPresenceBackend::~IpcPresenceBackend() { closeSocket(); }

std::string IpcPresenceBackend::socketFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime ? runtime : "/tmp";
}

void IpcPresenceBackend::init(const std::string& applicationId, PresenceHandlers h) {
    appId = applicationId;
    handlers = std::move(h);
}

// Keeps the newest record only; one that has not been sent yet is replaced.
void IpcPresenceBackend::update(const PresenceRecord& record) {
    std::lock_guard<std::mutex> hold(pendingMutex);
    pending = record;
}

// Unlike lost(), this does not call the disconnected handler. appId stays set, so a later
// runCallbacks connects again.
void IpcPresenceBackend::shutdown() {
    closeSocket();
    state = State::Idle;
}

// May be called again at any time, since fd is -1 afterwards. Both buffers are emptied because
// half a frame from the old connection would garble the next one.
void IpcPresenceBackend::closeSocket() {
#ifndef _WIN32
    if (fd >= 0) ::close(fd);
#endif
    fd = -1;
    inbox.clear();
    outbox.clear();
    overflowed = false;
}

bool IpcPresenceBackend::tryConnect() {
#ifdef _WIN32
    return false;
#else
    const std::string folder = socketFolder();
    // Tries the ten numbered sockets and keeps the first that accepts.
    for (int i = 0; i < 10; ++i) {
        const std::string path = folder + "/discord-ipc-" + std::to_string(i);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path needs room for its terminator. All ten paths have the same length, so when one
        // is too long the others are as well.
        if (path.size() >= sizeof(address.sun_path)) return false;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (s < 0) return false;
        if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
            fd = s;
            return true;
        }
        ::close(s);
    }
    return false;
#endif
}

// The handler runs last, when the socket is closed and the state is Idle, so it sees a finished
// disconnect. Called while already Idle, it reports nothing.
void IpcPresenceBackend::lost(int code, const std::string& message) {
    const bool wasOpen = state != State::Idle;
    closeSocket();
    state = State::Idle;
    if (wasOpen && handlers.disconnected) handlers.disconnected(code, message);
}

void IpcPresenceBackend::queueFrame(uint32_t opcode, const std::string& json) {
    putLe32(outbox, opcode);
    putLe32(outbox, static_cast<uint32_t>(json.size()));
    outbox.insert(outbox.end(), json.begin(), json.end());
}

// False means that the connection is broken. True may leave bytes in outbox when the socket is
// full; they go out first next time, as new frames are added behind them.
bool IpcPresenceBackend::flush() {
#ifndef _WIN32
    while (!outbox.empty()) {
        const ssize_t n = ::send(fd, outbox.data(), outbox.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            outbox.erase(outbox.begin(), outbox.begin() + n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true; // later
        return false;
    }
#endif
    return true;
}

// False means that the stream ended or broke the protocol. True does not promise that the
// connection is still open: a close frame is dealt with inside handleFrame, so the caller must
// check fd.
bool IpcPresenceBackend::readFrames() {
    // Frames are handled as they arrive, so the inbox never holds more than one frame and a read.
    auto handleComplete = [&] {
        size_t at = 0;
        while (inbox.size() - at >= 8) {
            const uint32_t opcode = getLe32(inbox.data() + at), length = getLe32(inbox.data() + at + 4);
            if (length > MAX_FRAME) return false;
            // The frame is not complete yet. With 20 bytes held and a length of 30, 12 of the 30
            // have come; they stay in inbox for the next read.
            if (inbox.size() - at - 8 < length) break;
            // Copied out because handling the frame may clear inbox.
            const std::string json(reinterpret_cast<const char*>(inbox.data() + at + 8), length);
            at += 8 + length;
            handleFrame(opcode, json);
            // Must leave before the loop test: after a close inbox is empty, and inbox.size() - at
            // would wrap to a huge number.
            if (fd < 0 || overflowed) return true; // a handler closed the connection, or it is to be dropped
        }
        inbox.erase(inbox.begin(), inbox.begin() + static_cast<ptrdiff_t>(at));
        return true;
    };
#ifndef _WIN32
    uint8_t chunk[4096];
    for (size_t read = 0; read < READ_BUDGET;) {
        const ssize_t n = ::recv(fd, chunk, sizeof(chunk), MSG_DONTWAIT);
        if (n > 0) {
            inbox.insert(inbox.end(), chunk, chunk + n);
            read += static_cast<size_t>(n);
            if (!handleComplete()) return false;
            if (fd < 0 || overflowed) return true;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
        return false; // closed by the client, or broken
    }
#endif
    return handleComplete();
}

void IpcPresenceBackend::handleFrame(uint32_t opcode, const std::string& text) {
    // Parses without exceptions. Broken JSON gives a value that is not an object, so field() finds
    // nothing in it and the frame is ignored.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    auto field = [&](const char* name) -> const nlohmann::json* {
        if (!json.is_object() || !json.contains(name)) return nullptr;
        return &json[name];
    };
    auto codeAndMessage = [](const nlohmann::json* j, int& code, std::string& message) {
        code = 0;
        message.clear();
        if (!j || !j->is_object()) return;
        if (j->contains("code") && (*j)["code"].is_number_integer()) code = (*j)["code"].get<int>();
        if (j->contains("message") && (*j)["message"].is_string())
            message = (*j)["message"].get<std::string>();
    };
    switch (opcode) {
    case OP_FRAME: {
        const auto* evt = field("evt");
        if (!evt || !evt->is_string()) return;
        if (*evt == "READY") {
            // Set before the handler runs. A record the handler passes to update() can go out in
            // the same runCallbacks call.
            state = State::Ready;
            if (handlers.ready) handlers.ready();
        } else if (*evt == "ERROR") {
            int code;
            std::string message;
            codeAndMessage(field("data"), code, message);
            if (handlers.errored) handlers.errored(code, message);
        }
        return;
    }
    case OP_CLOSE: {
        int code;
        std::string message;
        codeAndMessage(json.is_object() ? &json : nullptr, code, message);
        lost(code, message);
        return;
    }
    case OP_PING:
        queueFrame(OP_PONG, text);
        // Send as they pile up; a client that does not take them is dropped rather than queued for.
        if (outbox.size() > MAX_OUTBOX / 2 && !flush())
            return lost(0, "the chat client closed the connection");
        if (outbox.size() > MAX_OUTBOX) overflowed = true;
        return;
    default:
        return;
    }
}

// Empty texts and zero timestamps are left out, and so are the "timestamps" and "assets" groups
// when nothing is in them.
std::string IpcPresenceBackend::activityCommand(const PresenceRecord& r, int64_t pid, uint64_t n) {
    nlohmann::json activity = nlohmann::json::object();
    if (!r.state.empty()) activity["state"] = r.state;
    if (!r.details.empty()) activity["details"] = r.details;
    nlohmann::json timestamps = nlohmann::json::object();
    if (r.startTimestamp != 0) timestamps["start"] = r.startTimestamp;
    if (r.endTimestamp != 0) timestamps["end"] = r.endTimestamp;
    if (!timestamps.empty()) activity["timestamps"] = timestamps;
    nlohmann::json assets = nlohmann::json::object();
    if (!r.largeImageKey.empty()) assets["large_image"] = r.largeImageKey;
    if (!r.largeImageText.empty()) assets["large_text"] = r.largeImageText;
    if (!r.smallImageKey.empty()) assets["small_image"] = r.smallImageKey;
    if (!assets.empty()) activity["assets"] = assets;
    activity["instance"] = false;
    nlohmann::json command = {{"cmd", "SET_ACTIVITY"},
                              {"args", {{"pid", pid}, {"activity", activity}}},
                              {"nonce", std::to_string(n)}};
    return command.dump();
}

void IpcPresenceBackend::runCallbacks() {
    if (appId.empty()) return;
    if (fd < 0) {
        // Each call without a socket tries again, so the caller's pace sets how often.
        // toldNoClient keeps the log to one line until a connection succeeds.
        if (!tryConnect()) {
            if (!toldNoClient) TRACE("no chat client to show presence in; looking again every few seconds");
            toldNoClient = true;
            return;
        }
        toldNoClient = false;
        state = State::Handshaking;
        handshakeStart = std::chrono::steady_clock::now();
        queueFrame(OP_HANDSHAKE, nlohmann::json{{"v", 1}, {"client_id", appId}}.dump());
    }
    // Reading comes before sending, so a READY that has just arrived lets the waiting record out
    // in this same call.
    if (!readFrames()) {
        lost(0, "the chat client closed the connection");
        return;
    }
    // A close frame or a handler has ended the connection, and lost() has already reported it
    // where that applied.
    if (fd < 0) return;
    if (overflowed) {
        TRACE("the chat client does not read what it asks for; dropping the connection");
        lost(0, "the chat client does not read its replies");
        return;
    }
    if (state == State::Handshaking &&
        std::chrono::steady_clock::now() - handshakeStart > std::chrono::milliseconds(handshakeTimeoutMs)) {
        TRACE("the chat client did not answer the handshake; looking again");
        lost(0, "the chat client did not answer the handshake");
        return;
    }
    if (state == State::Ready) {
        std::optional<PresenceRecord> record;
        {
            std::lock_guard<std::mutex> hold(pendingMutex);
            // Takes the record and leaves pending empty, so it is queued once. The lock is
            // released before the JSON is built, which keeps update() from waiting on that.
            record.swap(pending);
        }
#ifndef _WIN32
        if (record) queueFrame(OP_FRAME, activityCommand(*record, static_cast<int64_t>(::getpid()), ++nonce));
#endif
    }
    if (!flush()) lost(0, "the chat client closed the connection");
}

} // namespace services
