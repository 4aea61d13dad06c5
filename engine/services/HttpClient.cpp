/*
 * Fetches an https address with one GET per hop and returns the body of a 2xx reply. get() fixes
 * one deadline, then for each hop runs parseUrl and fetchOnce, which prepares TLS, connects, sends
 * the request and reads until the peer closes. parseReply turns those bytes into status, Location
 * and body, and get() either finishes or follows the Location. The same deadline is passed down to
 * the lookup, the connect and the read callback, so time spent on one step is gone for the next.
 * Failures come back as a reason in error.
 */
#include "services/HttpClient.h"

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/error.h>
#include <mbedtls/net_sockets.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>

#include "core/Log.h"
#include "core/Strings.h"

namespace services {

namespace {

using Clock = std::chrono::steady_clock;

std::string tlsError(const char* what, int code) {
    char buf[160];
    mbedtls_strerror(code, buf, sizeof buf);
    return std::string(what) + ": " + buf;
}

// Clamped at 0 because poll() takes a negative timeout as "wait for ever". Part milliseconds are
// cut off, so 0.9 ms left already counts as none.
int msLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// The system's name lookup has no time limit of its own: it runs on a thread of its own, and a lookup
// still running at the deadline is left to finish (and free its answer) by itself.
struct Lookup {
    // Guards rc, found and done until done is set; after that the lookup thread writes nothing
    // more, so the caller may read the answer without the lock.
    std::mutex mutex;
    std::condition_variable doneChanged;
    bool done = false;
    int rc = 0;
    addrinfo* found = nullptr;
    ~Lookup() {
        // Runs when the last of the two owners, the caller and the lookup thread, lets go. An
        // answer that arrives after the caller gave up is therefore still freed.
        if (found) freeaddrinfo(found);
    }
};

// Returns the finished lookup, which owns the address list, or null with the reason in error. The
// caller must hold on to the pointer for as long as it walks the list.
std::shared_ptr<Lookup> lookUp(const std::string& host, const std::string& port, Clock::time_point deadline,
                               std::string& error) {
    auto lookup = std::make_shared<Lookup>();
    try {
        // The captures are copies because this thread can outlive the call, and with it the
        // caller's host and port.
        std::thread([lookup, host, port] {
            addrinfo hints{};
            hints.ai_family = AF_UNSPEC;
            hints.ai_socktype = SOCK_STREAM;
            addrinfo* found = nullptr;
            // Runs without the lock and into a local. Holding the mutex here would keep the
            // waiting caller from returning at its deadline, since a timed wait must take the
            // mutex again before it ends.
            const int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
            std::lock_guard<std::mutex> hold(lookup->mutex);
            lookup->rc = rc;
            lookup->found = rc == 0 ? found : nullptr;
            lookup->done = true;
            lookup->doneChanged.notify_all();
        }).detach();
    } catch (const std::system_error& e) {
        // std::thread throws when the system cannot start another thread; that becomes an ordinary
        // lookup failure.
        error = "cannot resolve " + host + ": " + e.what();
        return nullptr;
    }
    std::unique_lock<std::mutex> hold(lookup->mutex);
    // The predicate covers an answer that came before the wait began, as well as spurious
    // wake-ups.
    if (!lookup->doneChanged.wait_until(hold, deadline, [&] { return lookup->done; })) {
        error = "timed out looking up " + host;
        return nullptr;
    }
    if (lookup->rc != 0) {
        error = "cannot resolve " + host + ": " + gai_strerror(lookup->rc);
        return nullptr;
    }
    return lookup;
}

// Connects a TCP socket within the deadline; -1 with the reason in error.
int connectTcp(const std::string& host, const std::string& port, Clock::time_point deadline,
               std::string& error) {
    const auto lookup = lookUp(host, port, deadline, error);
    if (!lookup) return -1;
    int fd = -1;
    bool timedOut = false;
    // Tries the addresses in the order the lookup gave them until one connects. A timeout ends the
    // walk, because the deadline is shared and nothing would be left for the next address.
    for (addrinfo* a = lookup->found; a && fd < 0 && !timedOut; a = a->ai_next) {
        int s = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (s < 0) continue;
        // Non-blocking for the connect alone: a blocking connect() would wait for the system's own
        // limit instead of the deadline.
        fcntl(s, F_SETFL, fcntl(s, F_GETFL, 0) | O_NONBLOCK);
        int rc = connect(s, a->ai_addr, a->ai_addrlen);
        if (rc != 0 && errno == EINPROGRESS) {
            pollfd p{s, POLLOUT, 0};
            if (poll(&p, 1, msLeft(deadline)) == 1) {
                // The socket also becomes ready when the connect has failed, so SO_ERROR has to be
                // read to tell a connection from, say, a refusal.
                int soError = 0;
                socklen_t len = sizeof soError;
                getsockopt(s, SOL_SOCKET, SO_ERROR, &soError, &len);
                rc = soError == 0 ? 0 : -1;
            } else {
                timedOut = true;
            }
        }
        if (rc == 0) {
            // Back to blocking for the TLS phase, where receiveUntilDeadline polls before it
            // reads.
            fcntl(s, F_SETFL, fcntl(s, F_GETFL, 0) & ~O_NONBLOCK);
            fd = s;
        } else {
            close(s);
        }
    }
    if (fd < 0) error = timedOut ? "timed out connecting to " + host : "cannot connect to " + host;
    return fd;
}

// The socket calls under TLS. A peer that resets the connection must not raise SIGPIPE (which ends the
// process), and every wait ends at the request's deadline.
struct Connection {
    int fd = -1;
    Clock::time_point deadline;
};

// The send callback for mbedTLS. Errno values that merely mean "try again" become WANT_WRITE,
// which the loops in fetchOnce answer by calling again; the rest end the request.
int sendNoSignal(void* context, const unsigned char* data, size_t size) {
    const auto* c = static_cast<Connection*>(context);
    const ssize_t n = ::send(c->fd, data, size, MSG_NOSIGNAL);
    if (n >= 0) return static_cast<int>(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return MBEDTLS_ERR_SSL_WANT_WRITE;
    if (errno == EPIPE || errno == ECONNRESET) return MBEDTLS_ERR_NET_CONN_RESET;
    return MBEDTLS_ERR_NET_SEND_FAILED;
}

// The receive callback for mbedTLS. The timeout argument mbedTLS passes is ignored: the wait is
// worked out anew on each call from the deadline, so a peer that trickles bytes cannot stretch the
// total. With 5000 ms allowed and 4200 ms gone, poll() waits at most 800 ms.
int receiveUntilDeadline(void* context, unsigned char* data, size_t size, uint32_t) {
    const auto* c = static_cast<Connection*>(context);
    const int left = msLeft(c->deadline);
    if (left <= 0) return MBEDTLS_ERR_SSL_TIMEOUT;
    pollfd p{c->fd, POLLIN, 0};
    const int ready = poll(&p, 1, left);
    if (ready == 0) return MBEDTLS_ERR_SSL_TIMEOUT;
    if (ready < 0) return errno == EINTR ? MBEDTLS_ERR_SSL_WANT_READ : MBEDTLS_ERR_NET_RECV_FAILED;
    const ssize_t n = ::recv(c->fd, data, size, 0);
    // 0 is passed on as it is; mbedTLS takes it as the end of the stream.
    if (n >= 0) return static_cast<int>(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return MBEDTLS_ERR_SSL_WANT_READ;
    if (errno == ECONNRESET || errno == EPIPE) return MBEDTLS_ERR_NET_CONN_RESET;
    return MBEDTLS_ERR_NET_RECV_FAILED;
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Loads the trusted CAs from the first place that gives any; false, with a log line naming every place
// tried, when none does.
bool loadTrust(mbedtls_x509_crt& ca, const std::string& caFile, std::string& error) {
    // A caFile given by the caller replaces the system's places altogether; there is no fallback
    // to them when it cannot be read.
    const std::vector<std::string> places =
        caFile.empty() ? HttpClient::systemTrustPlaces() : std::vector<std::string>{caFile};
    for (const std::string& place : places) {
        const int rc = isFolder(place) ? mbedtls_x509_crt_parse_path(&ca, place.c_str())
                                       : mbedtls_x509_crt_parse_file(&ca, place.c_str());
        // A positive count is of certificates that did not parse; the others are kept.
        if (rc >= 0 && ca.version != 0) return true;
        // Start the next place from an empty chain, whatever the failed one left behind.
        mbedtls_x509_crt_free(&ca);
        mbedtls_x509_crt_init(&ca);
    }
    error = "no trusted certificates could be read (tried " + strings::join(places, ", ") + ")";
    TRACE("HTTPS: " + error);
    return false;
}

// The mbedTLS state of one connection, released in reverse order.
struct Tls {
    // Holds the socket once fetchOnce has connected; mbedtls_net_free then closes it on every way
    // out.
    mbedtls_net_context net;
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context drbg;
    mbedtls_x509_crt ca;
    mbedtls_ssl_config conf;
    mbedtls_ssl_context ssl;
    // Every context is initialised before anything can fail, so the destructor may free them all
    // even when fetchOnce returns at its first step.
    Tls() {
        mbedtls_net_init(&net);
        mbedtls_entropy_init(&entropy);
        mbedtls_ctr_drbg_init(&drbg);
        mbedtls_x509_crt_init(&ca);
        mbedtls_ssl_config_init(&conf);
        mbedtls_ssl_init(&ssl);
    }
    ~Tls() {
        // ssl points to conf, and conf points to ca and drbg, so the users go before what they
        // use.
        mbedtls_ssl_free(&ssl);
        mbedtls_ssl_config_free(&conf);
        mbedtls_x509_crt_free(&ca);
        mbedtls_ctr_drbg_free(&drbg);
        mbedtls_entropy_free(&entropy);
        mbedtls_net_free(&net);
    }
    // The contexts hold pointers to one another, and a copy would free the same memory twice.
    Tls(const Tls&) = delete;
    Tls& operator=(const Tls&) = delete;
};

struct Reply {
    int status = 0;
    std::string location;
    std::string body;
};

// Reads an unsigned number in base 10 or 16, with no sign, prefix or blanks allowed; empty text
// and any other character give nullopt. The limit of 16 characters keeps the sum within a 64-bit
// size_t: sixteen hex digits are exactly 64 bits. "1a" in base 16 gives 1 * 16 + 10 = 26.
std::optional<size_t> parseSize(std::string_view text, int base) {
    if (text.empty() || text.size() > 16) return std::nullopt;
    size_t v = 0;
    for (char c : text) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        v = v * base + d;
    }
    return v;
}

// Splits the raw reply into status, Location and the (de-chunked) body; false with a reason when broken.
bool parseReply(const std::string& raw, Reply& out, Clock::time_point deadline, std::string& error) {
    // The blank line ends the headers. Without it the connection closed too soon and nothing after
    // it can be told apart.
    const size_t headEnd = raw.find("\r\n\r\n");
    if (headEnd == std::string::npos) {
        error = "incomplete reply";
        return false;
    }
    const std::vector<std::string> lines = strings::split(std::string_view(raw).substr(0, headEnd), "\r\n");
    const std::vector<std::string> statusParts = strings::split(lines.empty() ? "" : lines[0], " ");
    // "HTTP/1.1 200 OK" splits into "HTTP/1.1", "200" and "OK"; the reason text is not needed, so
    // two parts are enough.
    if (statusParts.size() < 2 || statusParts[0].rfind("HTTP/1.", 0) != 0) {
        error = "not an HTTP reply";
        return false;
    }
    auto status = parseSize(statusParts[1], 10);
    // parseSize would also take "20" or "0200"; a status has exactly three digits.
    if (!status || statusParts[1].size() != 3) {
        error = "bad status line";
        return false;
    }
    out.status = static_cast<int>(*status);
    bool chunked = false;
    std::optional<size_t> contentLength;
    // Starts after the status line. Header names are compared in lower case, lines without a colon
    // are skipped, and when a header is repeated the last one counts.
    for (size_t i = 1; i < lines.size(); ++i) {
        const size_t colon = lines[i].find(':');
        if (colon == std::string::npos) continue;
        const std::string name = strings::toLower(lines[i].substr(0, colon));
        const std::string value = strings::trim(lines[i].substr(colon + 1));
        if (name == "location")
            out.location = value;
        else if (name == "transfer-encoding")
            chunked = strings::toLower(value).find("chunked") != std::string::npos;
        else if (name == "content-length")
            contentLength = parseSize(value, 10);
    }
    std::string body = raw.substr(headEnd + 4);
    // Chunked framing wins over a Content-Length, which is not looked at when both are present.
    if (chunked) {
        // Every size is checked against what is left, so no sum can wrap and the walk only moves on.
        std::string joined;
        size_t pos = 0;
        // Each round takes a size line, that many bytes and a two-byte line end. In
        // "5\r\nhello\r\n0\r\n\r\n" the first line ends at 1, the data starts at 3, and pos moves
        // to 3 + 5 + 2 = 10, where the size 0 ends the body.
        while (true) {
            if (msLeft(deadline) <= 0) {
                error = "timed out";
                return false;
            }
            const size_t lineEnd = body.find("\r\n", pos);
            if (lineEnd == std::string::npos) {
                error = "broken chunked body";
                return false;
            }
            std::string sizeText = body.substr(pos, lineEnd - pos);
            // Drops a chunk extension: "1a;name=x" leaves "1a". Without a ';' find gives npos and
            // the whole text stays.
            sizeText = sizeText.substr(0, sizeText.find(';'));
            const auto size = parseSize(strings::trim(sizeText), 16);
            const size_t dataStart = lineEnd + 2;
            // dataStart is at most body.size(), as the line end was found inside the body, so the
            // subtraction cannot wrap.
            if (!size || *size > body.size() - dataStart) {
                error = "broken chunked body";
                return false;
            }
            // The last chunk; trailer lines after it are ignored.
            if (*size == 0) break;
            if (body.size() - dataStart - *size < 2) {
                error = "broken chunked body";
                return false;
            }
            joined.append(body, dataStart, *size);
            pos = dataStart + *size + 2;
        }
        body = std::move(joined);
    } else if (contentLength) {
        // Fewer bytes than announced is a cut-off reply and fails; extra bytes are dropped by the
        // resize below.
        if (body.size() < *contentLength) {
            error = "reply ended early";
            return false;
        }
        body.resize(*contentLength);
    }
    out.body = std::move(body);
    return true;
}

// Makes one request over a fresh connection and fills reply. A redirect status is still a success
// here; get() judges the status. On false, error holds the reason and the Tls destructor releases
// whatever was set up.
bool fetchOnce(const HttpClient::Url& url, const HttpClient::Options& options, Clock::time_point deadline,
               Reply& reply, std::string& error) {
    Tls tls;
    const char* personal = "mirefang-http";
    // The generator must be seeded before the handshake draws from it. 13 is the length of the
    // personal string without its terminator.
    if (int rc = mbedtls_ctr_drbg_seed(&tls.drbg, mbedtls_entropy_func, &tls.entropy,
                                       reinterpret_cast<const unsigned char*>(personal), 13);
        rc != 0) {
        error = tlsError("random source", rc);
        return false;
    }
    if (!loadTrust(tls.ca, options.caFile, error)) return false;
    mbedtls_ssl_config_defaults(&tls.conf, MBEDTLS_SSL_IS_CLIENT, MBEDTLS_SSL_TRANSPORT_STREAM,
                                MBEDTLS_SSL_PRESET_DEFAULT);
    // A certificate that does not pass the check fails the handshake, so the request is never sent
    // to such a peer.
    mbedtls_ssl_conf_authmode(&tls.conf, MBEDTLS_SSL_VERIFY_REQUIRED);
    mbedtls_ssl_conf_ca_chain(&tls.conf, &tls.ca, nullptr);
    mbedtls_ssl_conf_rng(&tls.conf, mbedtls_ctr_drbg_random, &tls.drbg);
    // The config is filled in before this call, because the context keeps a pointer to it and sets
    // itself up from its values.
    if (int rc = mbedtls_ssl_setup(&tls.ssl, &tls.conf); rc != 0) {
        error = tlsError("TLS set-up", rc);
        return false;
    }
    // SNI and the name the certificate must carry.
    if (int rc = mbedtls_ssl_set_hostname(&tls.ssl, url.host.c_str()); rc != 0) {
        error = tlsError("TLS host name", rc);
        return false;
    }

    tls.net.fd = connectTcp(url.host, url.port, deadline, error);
    if (tls.net.fd < 0) return false;
    // mbedTLS keeps the address of this object, so it must stay in place for as long as the
    // callbacks can run.
    Connection connection{tls.net.fd, deadline};
    // With a receive callback that takes a timeout, the plain receive slot stays null.
    mbedtls_ssl_set_bio(&tls.ssl, &connection, sendNoSignal, nullptr, receiveUntilDeadline);

    // Checked at the top of each loop below: the WANT_READ and WANT_WRITE retries would otherwise
    // go round with no end of their own.
    auto timedOut = [&] {
        if (msLeft(deadline) > 0) return false;
        error = "timed out";
        return true;
    };

    while (true) {
        if (timedOut()) return false;
        int rc = mbedtls_ssl_handshake(&tls.ssl);
        if (rc == 0) break;
        if (rc == MBEDTLS_ERR_SSL_WANT_READ || rc == MBEDTLS_ERR_SSL_WANT_WRITE) continue;
        if (rc == MBEDTLS_ERR_SSL_TIMEOUT) {
            error = "timed out";
            return false;
        }
        error = tlsError("TLS handshake failed", rc);
        // Adds why the certificate was refused. 0 means no complaint, and all bits set means that
        // no check result exists yet, as when the handshake broke off early.
        if (uint32_t flags = mbedtls_ssl_get_verify_result(&tls.ssl); flags != 0 && flags != uint32_t(-1)) {
            char buf[256];
            mbedtls_x509_crt_verify_info(buf, sizeof buf, "", flags);
            error += " (" + strings::trim(buf) + ")";
        }
        return false;
    }

    // The default port is left out: "example.com" for 443, but "example.com:8443" otherwise.
    const std::string hostHeader = url.port == "443" ? url.host : url.host + ":" + url.port;
    // "Connection: close" is what lets the read loop below take the end of the connection as the
    // end of the reply.
    const std::string request = "GET " + url.path + " HTTP/1.1\r\nHost: " + hostHeader +
                                "\r\nUser-Agent: vs-mirefang\r\nAccept: */*\r\nConnection: close\r\n\r\n";
    size_t sent = 0;
    while (sent < request.size()) {
        if (timedOut()) return false;
        // May take only part of the request. On a WANT code sent does not move, so the retry
        // passes the same bytes, as mbedTLS requires.
        int rc = mbedtls_ssl_write(&tls.ssl, reinterpret_cast<const unsigned char*>(request.data()) + sent,
                                   request.size() - sent);
        if (rc == MBEDTLS_ERR_SSL_WANT_READ || rc == MBEDTLS_ERR_SSL_WANT_WRITE) continue;
        if (rc < 0) {
            error = tlsError("sending the request", rc);
            return false;
        }
        sent += static_cast<size_t>(rc);
    }

    std::string raw;
    unsigned char buf[4096];
    while (true) {
        if (timedOut()) return false;
        int rc = mbedtls_ssl_read(&tls.ssl, buf, sizeof buf);
        if (rc == MBEDTLS_ERR_SSL_WANT_READ || rc == MBEDTLS_ERR_SSL_WANT_WRITE) continue;
        // These three all end the reading, not the request: parseReply decides whether what
        // arrived is complete.
        if (rc == 0 || rc == MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY || rc == MBEDTLS_ERR_NET_CONN_RESET) break;
        if (rc == MBEDTLS_ERR_SSL_TIMEOUT) {
            error = "timed out";
            return false;
        }
        if (rc < 0) {
            error = tlsError("reading the reply", rc);
            return false;
        }
        raw.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(rc));
        // The limit counts the status line, headers and chunk framing too, not just the body. It
        // is checked after each read, so raw goes past it by at most one buffer.
        if (raw.size() > options.maxReplyBytes) {
            error = "reply too large";
            return false;
        }
    }
    // A peer that already reset the connection just misses the notice.
    mbedtls_ssl_close_notify(&tls.ssl);
    return parseReply(raw, reply, deadline, error);
}

} // namespace

bool HttpClient::parseUrl(const std::string& url, Url& out) {
    const std::string scheme = "https://";
    if (url.size() <= scheme.size() || strings::toLower(url.substr(0, scheme.size())) != scheme) return false;
    const std::string rest = url.substr(scheme.size());
    const size_t slash = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, slash);
    std::string path = slash == std::string::npos ? "/" : rest.substr(slash);
    if (path[0] != '/') path = "/" + path;
    path = path.substr(0, path.find('#'));
    if (authority.empty() || authority.find('@') != std::string::npos) return false;
    // The path is copied as it is into the request line, where a blank or a line break would end
    // it early.
    for (char c : path)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return false;
    Url parsed;
    const size_t colon = authority.rfind(':');
    // The port is kept as text for the lookup; the number is parsed just to check it lies in 1 to
    // 65535. "host:" fails, as its port is empty.
    if (colon != std::string::npos && authority.find(']') == std::string::npos) {
        parsed.port = authority.substr(colon + 1);
        authority = authority.substr(0, colon);
        auto port = parseSize(parsed.port, 10);
        if (!port || *port == 0 || *port > 65535) return false;
    }
    if (authority.empty()) return false;
    // Letters, digits, dots and hyphens only. A bracketed IPv6 address is refused here, having
    // skipped the port split above.
    for (char c : authority)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) return false;
    parsed.host = authority;
    parsed.path = path;
    out = parsed;
    return true;
}

// The order matters: loadTrust stops at the first place that yields a certificate.
std::vector<std::string> HttpClient::systemTrustPlaces() {
    std::vector<std::string> places;
    if (const char* file = std::getenv("SSL_CERT_FILE"); file && *file) places.emplace_back(file);
    // A list of folders, as OpenSSL reads it.
    if (const char* dirs = std::getenv("SSL_CERT_DIR"); dirs && *dirs)
        for (const std::string& dir : strings::split(dirs, ":"))
            if (!dir.empty()) places.push_back(dir);
    // Once the environment names a place, the built-in list is not used, even if the named places
    // turn out to be unreadable.
    if (!places.empty()) return places;
    // Debian and Ubuntu, Fedora and RHEL, openSUSE, Alpine and the BSDs; then the hashed folder.
    return {"/etc/ssl/certs/ca-certificates.crt",
            "/etc/pki/tls/certs/ca-bundle.crt",
            "/etc/pki/ca-trust/extracted/pem/tls-ca-bundle.pem",
            "/etc/ssl/ca-bundle.pem",
            "/etc/ssl/cert.pem",
            "/etc/pki/tls/cacert.pem",
            "/usr/local/share/certs/ca-root-nss.crt",
            "/etc/ssl/certs"};
}

HttpClient::Result HttpClient::get(const std::string& url, const Options& options) {
    Result result;
    // Set once, before the first hop, so following redirects does not buy more time.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(options.timeoutMs);
    std::string current = url;
    // hop counts the redirects already followed. With maxRedirects at 3, up to four requests are
    // made, and a redirect in the fourth reply is an error.
    for (int hop = 0;; ++hop) {
        Url parsed;
        if (!parseUrl(current, parsed)) {
            result.error = "not an https address: " + current;
            return result;
        }
        Reply reply;
        if (!fetchOnce(parsed, options, deadline, reply, result.error)) return result;
        // Stored before the status is judged, so a failed result still tells which status came
        // last.
        result.status = reply.status;
        const bool redirect = reply.status == 301 || reply.status == 302 || reply.status == 303 ||
                              reply.status == 307 || reply.status == 308;
        if (!redirect) {
            if (reply.status < 200 || reply.status > 299) {
                result.error = "HTTP status " + std::to_string(reply.status);
                return result;
            }
            result.ok = true;
            result.error.clear();
            result.body = std::move(reply.body);
            return result;
        }
        if (hop >= options.maxRedirects) {
            result.error = "too many redirects";
            return result;
        }
        if (reply.location.empty()) {
            result.error = "redirect without a location";
            return result;
        }
        // A path on the same server, or a full https address.
        current = reply.location[0] == '/' && (reply.location.size() < 2 || reply.location[1] != '/')
                      ? "https://" + parsed.host + ":" + parsed.port + reply.location
                      : reply.location;
    }
}

} // namespace services
