/*
 * Lets a test play the chat side of the game's socket with no real client running. The constructor
 * binds and listens, so the game can connect before the test calls accept, and accept keeps the
 * connection that the reads and sends then use. A frame goes out through send or trySend as one
 * buffer and comes in through read, header first and then the body. Waits for input have a
 * timeout, so a silent game fails a test instead of hanging it.
 */
#pragma once
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/TempFolder.h"

// A chat client's end of the IPC socket, in a runtime folder of its own: it accepts one connection and
// reads and writes frames (little-endian opcode and length, then JSON).
class FakeChatClient {
public:
    struct Frame {
        uint32_t opcode = 0;
        nlohmann::json body;
    };

    explicit FakeChatClient(const TempFolder& runtime, int index = 0) {
        path = runtime / ("discord-ipc-" + std::to_string(index));
        listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        // A check that returns early cannot be used in a constructor, hence EXPECT and not ASSERT.
        // The bind fails if the socket file already exists, which is why the destructor unlinks
        // it.
        EXPECT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(::listen(listener, 4), 0);
    }
    ~FakeChatClient() {
        if (peer >= 0) ::close(peer);
        ::close(listener);
        ::unlink(path.c_str());
    }
    FakeChatClient(const FakeChatClient&) = delete;
    FakeChatClient& operator=(const FakeChatClient&) = delete;

    // Holds one connection at a time: a second call drops the earlier peer, so a test can follow
    // the game through a reconnect.
    bool accept(int timeoutMs = 5000) {
        pollfd p{listener, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return false;
        if (peer >= 0) ::close(peer);
        peer = ::accept(listener, nullptr, nullptr);
        return peer >= 0;
    }

    std::optional<Frame> read(int timeoutMs = 5000) {
        uint8_t header[8];
        if (!readExactly(header, 8, timeoutMs)) return std::nullopt;
        Frame f;
        f.opcode = le32(header);
        std::string text(le32(header + 4), '\0');
        if (!readExactly(reinterpret_cast<uint8_t*>(text.data()), text.size(), timeoutMs))
            return std::nullopt;
        // With exceptions off, bad or empty text gives a discarded JSON value, and the frame is
        // still returned with its opcode.
        f.body = nlohmann::json::parse(text, nullptr, false);
        return f;
    }

    // True when the game closed its end.
    bool closedByGame(int timeoutMs = 3000) {
        // Only the end of the stream makes recv return 0. A waiting byte gives false and is
        // consumed, so read the pending frames before calling this.
        pollfd p{peer, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return false;
        uint8_t b;
        return ::recv(peer, &b, 1, 0) == 0;
    }

    void send(uint32_t opcode, const nlohmann::json& body) {
        const std::string text = body.dump();
        std::vector<uint8_t> out;
        // Lowest byte first: a body of 300 bytes has the length bytes 44, 1, 0, 0, since 44 + 1 *
        // 256 = 300.
        for (uint32_t v : {opcode, static_cast<uint32_t>(text.size())})
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<uint8_t>(v >> (8 * i)));
        out.insert(out.end(), text.begin(), text.end());
        // MSG_NOSIGNAL turns a write to a closed socket into an error; without it SIGPIPE would
        // end the whole test program. ASSERT_EQ returns without a value, so this method must stay
        // void.
        ASSERT_EQ(::send(peer, out.data(), out.size(), MSG_NOSIGNAL), static_cast<ssize_t>(out.size()));
    }

    // One whole frame without waiting: Full when the socket cannot take it now (nothing is sent then),
    // Closed once the game has closed its end.
    enum class Sent { Yes, Full, Closed };
    Sent trySend(uint32_t opcode, const nlohmann::json& body) {
        const std::string text = body.dump();
        std::vector<uint8_t> out;
        for (uint32_t v : {opcode, static_cast<uint32_t>(text.size())})
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<uint8_t>(v >> (8 * i)));
        out.insert(out.end(), text.begin(), text.end());
        for (size_t sent = 0; sent < out.size();) {
            const ssize_t n = ::send(peer, out.data() + sent, out.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                // Giving up is possible only before the first byte. After that the rest has to
                // follow, or the game would read the next header from the middle of this body.
                if (sent == 0) return Sent::Full;
                pollfd p{peer, POLLOUT, 0};
                if (::poll(&p, 1, 1000) <= 0) return Sent::Closed;
                continue;
            }
            if (n <= 0) return Sent::Closed;
            sent += static_cast<size_t>(n);
        }
        return Sent::Yes;
    }

    void sendReady() { send(1, {{"cmd", "DISPATCH"}, {"evt", "READY"}, {"data", {{"v", 1}}}}); }

private:
    std::string path;
    int listener = -1;
    int peer = -1;

    static uint32_t le32(const uint8_t* p) {
        // Each byte is widened before its shift; as a plain int, a top byte of 128 or more would
        // not fit after moving 24 places.
        return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
    }
    // A stream may deliver a frame in pieces, so this loops until n bytes are in. The timeout
    // starts again for each piece, and n = 0 succeeds at once.
    bool readExactly(uint8_t* out, size_t n, int timeoutMs) {
        size_t got = 0;
        while (got < n) {
            pollfd p{peer, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0) return false;
            const ssize_t r = ::recv(peer, out + got, n - got, 0);
            if (r <= 0) return false;
            got += static_cast<size_t>(r);
        }
        return true;
    }
};
