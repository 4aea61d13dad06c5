/*
 * Tests the HTTPS client against servers on loopback, covering certificates, reply parsing, size
 * and time limits, and address parsing. The openssl tool makes the certificates once for the
 * suite, in a shared folder. serve() starts openssl s_server there for tests about trust and size,
 * while TlsPeer answers from a thread with exact bytes for broken or reset replies. url() reads
 * the fixture's port, so a test must set it, through serve() or by hand, before it calls get.
 * TearDown stops the server process that serve() started.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/net_sockets.h>
#include <mbedtls/pk.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/Log.h"
#include "engine/TempFolder.h"
#include "services/HttpClient.h"

// Handed to the spawned server, so that it runs with the same environment as the tests.
extern char** environ;

namespace {

using services::HttpClient;

// A loopback port nobody listens on right now.
int freePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still 0 here, which lets the system choose a free one; getsockname then tells
    // which. The socket is closed again so that the server can bind that port itself.
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

// Opens a plain TCP connection and drops it without any TLS. The openssl server goes on accepting
// after that, but TlsPeer takes a single connection, so a probe like this would use it up.
bool canConnect(int port) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

// A test CA and server certificates made with the openssl tool: signed for "localhost", signed for
// another name, self-signed, and signed but expired.
class HttpClientTest : public ::testing::Test {
protected:
    // Runs once for the suite, since making keys and certificates is slow compared with the tests;
    // the folder is static for the same reason.
    static void SetUpTestSuite() {
        dir = std::make_unique<TempFolder>();
        // The braces are the last part of the && list, so set -e works inside them and a failing
        // command gives a nonzero status. The string is raw: the shell sees the backslashes, and
        // printf turns \n into line ends. The expired certificate comes from openssl ca, which
        // takes explicit start and end dates. It is made from localhost's request, so it needs
        // localhost's key, copied under its own name because serve() builds both file names from
        // one.
        const std::string script = "cd '" + dir->str() + R"(' && {
set -e
ec="-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
openssl req -x509 $ec -keyout ca.key -out ca.crt -subj "/CN=Mirefang Test CA" -days 2 \
  -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign
for name in localhost elsewhere.test; do
  openssl req $ec -keyout $name.key -out $name.csr -subj "/CN=$name"
  printf 'subjectAltName=DNS:%s\n' $name > $name.ext
  openssl x509 -req -in $name.csr -CA ca.crt -CAkey ca.key -CAcreateserial -out $name.crt -days 2 -extfile $name.ext
done
openssl req -x509 $ec -keyout self.key -out self.crt -subj "/CN=localhost" -days 2 -addext subjectAltName=DNS:localhost
touch index.txt; echo 01 > serial
printf '[ca]\ndefault_ca=d\n[d]\ndatabase=index.txt\nnew_certs_dir=.\nserial=serial\ndefault_md=sha256\npolicy=p\nunique_subject=no\n[p]\ncommonName=supplied\n[ext]\nsubjectAltName=DNS:localhost\n' > ca.cnf
openssl ca -batch -config ca.cnf -cert ca.crt -keyfile ca.key -in localhost.csr -out expired.crt \
  -startdate 20200101000000Z -enddate 20200102000000Z -extensions ext -notext
cp localhost.key expired.key
printf '1.6.2;- faster menus' > version.txt
head -c 100000 /dev/zero | tr '\0' 'x' > big.txt
} >/dev/null 2>&1)";
        ASSERT_EQ(std::system(script.c_str()), 0) << "making the test certificates";
    }
    static void TearDownTestSuite() { dir.reset(); }

    void TearDown() override {
        // The check matters beyond tidiness: kill with pid 0 would signal the whole process group,
        // the tests included. waitpid then collects the ended child so that it does not linger as
        // a zombie.
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }

    // Serves the test folder's files over TLS with the named certificate.
    void serve(const std::string& cert) {
        port = freePort();
        const std::string accept = "127.0.0.1:" + std::to_string(port);
        const std::string certFile = dir->str() + "/" + cert + ".crt";
        const std::string keyFile = dir->str() + "/" + cert + ".key";
        // With -WWW the server answers a GET with the file of that name from its working
        // directory, which is why the child changes folder below.
        std::vector<std::string> args = {"openssl", "s_server", "-quiet", "-accept", accept,
                                         "-cert",   certFile,   "-key",   keyFile,   "-WWW"};
        // posix_spawnp wants a null-terminated array of char pointers. They point into the strings
        // of args, so args must stay alive and unchanged until the spawn.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Keeps the server's own output out of the test log.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // Changes the folder in the child only; the test process stays where it is.
        posix_spawn_file_actions_addchdir_np(&actions, dir->str().c_str());
        // The error comes back as the return value. Zero says the child was started, not that it
        // is listening yet, hence the wait below.
        const int rc = posix_spawnp(&server, "openssl", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(rc, 0);
        // Tries up to 200 times with 20 ms between, about 4 seconds in all, and stops as soon as
        // the port answers.
        for (int i = 0; i < 200 && !canConnect(port); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(canConnect(port)) << "the test server did not start";
    }

    // Trusts the suite's own CA through a file instead of the system's list. The 3 second timeout
    // is what the deadline check in the chunk test builds on.
    HttpClient::Options trustingTestCa() const {
        HttpClient::Options o;
        o.caFile = dir->str() + "/ca.crt";
        o.timeoutMs = 3000;
        return o;
    }
    std::string url(const std::string& file = "version.txt") const {
        return "https://localhost:" + std::to_string(port) + "/" + file;
    }

    static std::unique_ptr<TempFolder> dir;
    pid_t server = 0;
    int port = 0;
};

std::unique_ptr<TempFolder> HttpClientTest::dir;

TEST_F(HttpClientTest, TheRightCaAndNameGiveTheBody) {
    serve("localhost");
    const auto result = HttpClient::get(url(), trustingTestCa());
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, "1.6.2;- faster menus");
    EXPECT_EQ(result.error, "") << "a success carries no error";
}

// A TLS peer on loopback that answers one request with the bytes it is given, then closes with a close
// notice or resets the connection once the game has read the reply.
class TlsPeer {
public:
    // The socket is already listening when the constructor returns, so the client can connect at
    // once and the system queues it until the thread accepts. SOCK_CLOEXEC keeps the listener out
    // of child processes. The folder is copied into the thread, which may outlive the caller's
    // string.
    TlsPeer(const std::string& folder, std::string reply, bool reset)
        : reply(std::move(reply)), reset(reset) {
        listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(listen(listener, 4), 0);
        socklen_t len = sizeof a;
        getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        thread = std::thread([this, folder] { serveOne(folder); });
    }
    // Joins first, because the thread still uses the listener and the members. Waits for a
    // connection or for data give up after 5 seconds, so a silent client does not block this for
    // ever.
    ~TlsPeer() {
        thread.join();
        close(listener);
    }
    TlsPeer(const TlsPeer&) = delete;
    TlsPeer& operator=(const TlsPeer&) = delete;

    int port = 0;
    // Set on the peer's thread and read by the test, hence atomic.
    std::atomic<bool> replied{false};

private:
    std::string reply;
    bool reset;
    int listener = -1;
    std::thread thread;

    // MSG_NOSIGNAL turns a write to a closed connection into an error code. Without it the peer
    // could raise SIGPIPE itself and end the test process, which would look like the client's
    // doing.
    static int sendTo(void* fd, const unsigned char* data, size_t size) {
        const ssize_t n = ::send(*static_cast<int*>(fd), data, size, MSG_NOSIGNAL);
        return n >= 0 ? static_cast<int>(n) : MBEDTLS_ERR_NET_SEND_FAILED;
    }
    // Waits at most 5 seconds for data and then reports an error. A result of 0 from recv, the
    // other side having closed, is passed on as it is.
    static int receiveFrom(void* fd, unsigned char* data, size_t size) {
        pollfd p{*static_cast<int*>(fd), POLLIN, 0};
        if (poll(&p, 1, 5000) != 1) return MBEDTLS_ERR_NET_RECV_FAILED;
        const ssize_t n = ::recv(*static_cast<int*>(fd), data, size, 0);
        return n >= 0 ? static_cast<int>(n) : MBEDTLS_ERR_NET_RECV_FAILED;
    }

    void serveOne(const std::string& folder) {
        mbedtls_entropy_context entropy;
        mbedtls_ctr_drbg_context drbg;
        mbedtls_x509_crt cert;
        mbedtls_pk_context key;
        mbedtls_ssl_config conf;
        mbedtls_ssl_context ssl;
        // Everything is initialised before the first step that can fail, so the cleanup at the end
        // may free all of it however far the setup got.
        mbedtls_entropy_init(&entropy);
        mbedtls_ctr_drbg_init(&drbg);
        mbedtls_x509_crt_init(&cert);
        mbedtls_pk_init(&key);
        mbedtls_ssl_config_init(&conf);
        mbedtls_ssl_init(&ssl);
        int fd = -1;
        // A failed ASSERT returns from the function it stands in. Inside this lambda that skips
        // the rest of the exchange but still reaches the cleanup below.
        [&] {
            ASSERT_EQ(mbedtls_ctr_drbg_seed(&drbg, mbedtls_entropy_func, &entropy, nullptr, 0), 0);
            ASSERT_EQ(mbedtls_x509_crt_parse_file(&cert, (folder + "/localhost.crt").c_str()), 0);
            ASSERT_EQ(mbedtls_pk_parse_keyfile(&key, (folder + "/localhost.key").c_str(), nullptr), 0);
            ASSERT_EQ(mbedtls_ssl_config_defaults(&conf, MBEDTLS_SSL_IS_SERVER, MBEDTLS_SSL_TRANSPORT_STREAM,
                                                  MBEDTLS_SSL_PRESET_DEFAULT),
                      0);
            mbedtls_ssl_conf_rng(&conf, mbedtls_ctr_drbg_random, &drbg);
            ASSERT_EQ(mbedtls_ssl_conf_own_cert(&conf, &cert, &key), 0);
            ASSERT_EQ(mbedtls_ssl_setup(&ssl, &conf), 0);
            pollfd p{listener, POLLIN, 0};
            // accept alone would block without limit if no client came, and the destructor's join
            // with it.
            ASSERT_EQ(poll(&p, 1, 5000), 1) << "the game never connected";
            fd = accept(listener, nullptr, nullptr);
            ASSERT_GE(fd, 0);
            mbedtls_ssl_set_bio(&ssl, &fd, sendTo, receiveFrom, nullptr);
            int rc;
            // Zero means the handshake is complete. The two WANT codes ask for another call;
            // anything else ends the exchange.
            while ((rc = mbedtls_ssl_handshake(&ssl)) != 0)
                ASSERT_TRUE(rc == MBEDTLS_ERR_SSL_WANT_READ || rc == MBEDTLS_ERR_SSL_WANT_WRITE) << rc;
            std::string request;
            unsigned char buf[1024];
            // The request may arrive in pieces, so reading goes on until the blank line that ends
            // the headers. A GET has no body after it.
            while (request.find("\r\n\r\n") == std::string::npos) {
                rc = mbedtls_ssl_read(&ssl, buf, sizeof buf);
                ASSERT_GT(rc, 0) << "the request did not arrive";
                request.append(reinterpret_cast<char*>(buf), static_cast<size_t>(rc));
            }
            // One write may take fewer bytes than offered, so sent moves on by what was taken
            // until the whole reply is out.
            for (size_t sent = 0; sent < reply.size();) {
                rc = mbedtls_ssl_write(&ssl, reinterpret_cast<const unsigned char*>(reply.data()) + sent,
                                       reply.size() - sent);
                ASSERT_GT(rc, 0);
                sent += static_cast<size_t>(rc);
            }
            replied = true;
            if (reset) {
                // Long enough for the game to read the reply and wait for more.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                // Lingering switched on with a time of 0 makes the close below send a reset
                // instead of an orderly end.
                linger l{1, 0};
                setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
            } else {
                mbedtls_ssl_close_notify(&ssl);
            }
        }();
        // In the reset case this close is what resets the connection. fd is still -1 if no client
        // was accepted.
        if (fd >= 0) close(fd);
        // The session refers to the configuration, which refers to the certificate, the key and
        // the random generator, so they are freed in that order.
        mbedtls_ssl_free(&ssl);
        mbedtls_ssl_config_free(&conf);
        mbedtls_pk_free(&key);
        mbedtls_x509_crt_free(&cert);
        mbedtls_ctr_drbg_free(&drbg);
        mbedtls_entropy_free(&entropy);
    }
};

TEST_F(HttpClientTest, RepliesAreReadWithinTheirOwnBoundsAndTheDeadline) {
    const std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // The first reply joins chunks of 4 and 1 bytes, "1.6." and "2". In the wrapping one, the size
    // line takes 16 digits and 2 bytes of line end, and 2 more would follow the data: 20 in all.
    // Adding 2^64 - 20 gives 2^64, which is 0 in 64 bits, so an unchecked sum would not move
    // forward.
    struct Case {
        const char* what;
        std::string reply;
        bool ok;
        // The expected body when ok is true, otherwise the expected error text.
        std::string bodyOrError;
    } cases[] = {
        {"chunks", head + "4\r\n1.6.\r\n1\r\n2\r\n0\r\n\r\n", true, "1.6.2"},
        // 2^64 - 20: a sum that wraps back to where the walk stood (it spun for ever, growing the body).
        {"a chunk size that wraps", head + "1\r\nX\r\nFFFFFFFFFFFFFFEC\r\nab\r\n0\r\n\r\n", false,
         "broken chunked body"},
        {"a chunk larger than the reply", head + "FFFFFFFFFFFFFFFF\r\nab\r\n0\r\n\r\n", false,
         "broken chunked body"},
        {"a chunk without its line end", head + "2\r\nab", false, "broken chunked body"},
        {"a length past the end", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\nab", false,
         "reply ended early"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new peer for each case, since one answers a single request. Its destructor waits for
        // the thread at the end of the round.
        TlsPeer peer(dir->str(), c.reply, false);
        port = peer.port;
        const auto before = std::chrono::steady_clock::now();
        const auto result = HttpClient::get(url(), trustingTestCa());
        // The timeout of 3000 ms plus a second to spare.
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(4))
            << "within the deadline";
        EXPECT_EQ(result.ok, c.ok) << result.error;
        EXPECT_EQ(c.ok ? result.body : result.error, c.bodyOrError);
    }
}

TEST_F(HttpClientTest, APeerThatResetsAfterItsReplyDoesNotEndTheGame) {
    // The close notice goes to a reset connection; a plain write() there raises SIGPIPE.
    TlsPeer peer(dir->str(), "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n1.6.2", true);
    port = peer.port;
    const auto result = HttpClient::get(url(), trustingTestCa());
    // Reaching this line at all is half the test, since an unhandled SIGPIPE would have ended the
    // process. The reply was complete, 5 bytes as its length says, so the reset that follows must
    // not turn it into a failure.
    EXPECT_TRUE(peer.replied);
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.body, "1.6.2");
}

TEST_F(HttpClientTest, TheSystemTrustFollowsTheEnvironmentAndFailsClosed) {
    serve("localhost");
    HttpClient::Options system;
    system.timeoutMs = 3000;
    // A folder of its own holding only the CA. The suite's folder also has the self-signed and
    // other certificates, which should not become trusted along with it.
    TempFolder trustDir;
    std::filesystem::copy_file(dir->str() + "/ca.crt", trustDir / "ca.crt");
    {
        ScopedEnv file("SSL_CERT_FILE", dir->str() + "/ca.crt");
        const auto result = HttpClient::get(url(), system);
        EXPECT_TRUE(result.ok) << result.error;
    }
    {
        ScopedEnv noFile("SSL_CERT_FILE", std::nullopt);
        // The value is a list separated by colons. The first folder does not exist and is passed
        // over, and the CA is found in the second.
        ScopedEnv folder("SSL_CERT_DIR", "/nowhere/certs:" + trustDir.str());
        const auto result = HttpClient::get(url(), system);
        EXPECT_TRUE(result.ok) << result.error;
    }
    {
        // The named bundle is missing. The client must then fail and name the file it tried, not
        // fall back to the system's list without a word. The closing bracket in the expected log
        // line shows that no further place follows it.
        ScopedEnv file("SSL_CERT_FILE", "/nowhere/bundle.pem");
        ScopedEnv noDir("SSL_CERT_DIR", std::nullopt);
        logging::clearRecorded();
        logging::startRecording();
        const auto result = HttpClient::get(url(), system);
        logging::stopRecording();
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find("no trusted certificates"), std::string::npos) << result.error;
        EXPECT_NE(result.error.find("/nowhere/bundle.pem"), std::string::npos) << result.error;
        EXPECT_TRUE(logging::recordedContains("tried /nowhere/bundle.pem)"));
        logging::clearRecorded();
    }
    // With both variables unset the places are fixed bundle paths used by different Linux
    // distributions, and the order counts for the first.
    ScopedEnv noFile("SSL_CERT_FILE", std::nullopt);
    ScopedEnv noDir("SSL_CERT_DIR", std::nullopt);
    const auto places = HttpClient::systemTrustPlaces();
    ASSERT_FALSE(places.empty());
    EXPECT_EQ(places.front(), "/etc/ssl/certs/ca-certificates.crt");
    EXPECT_NE(std::find(places.begin(), places.end(), "/etc/pki/tls/certs/ca-bundle.crt"), places.end());
}

TEST_F(HttpClientTest, CertificatesThatDoNotProveTheServerAreRefused) {
    // Each one fails for a single reason: "self" has the right name but is not signed by the CA,
    // "elsewhere.test" is signed but for another name, and "expired" has the right signer and name
    // but is past its end date.
    for (const std::string cert : {"self", "elsewhere.test", "expired"}) {
        SCOPED_TRACE(cert);
        serve(cert);
        const auto result = HttpClient::get(url(), trustingTestCa());
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.body.empty());
        EXPECT_NE(result.error.find("handshake"), std::string::npos) << result.error;
        // Stops this round's server before the next serve() overwrites its pid. The pid is then
        // set to 0 because gtest calls TearDown again after the test, and a collected pid must not
        // be signalled or waited for a second time.
        TearDown();
        server = 0;
    }
}

TEST_F(HttpClientTest, TheSystemTrustListDoesNotTrustTheTestCa) {
    serve("localhost");
    HttpClient::Options o;
    o.timeoutMs = 3000;
    // The same server and certificate succeed when ca.crt is given as the CA file, so the missing
    // trust is what makes this fail.
    EXPECT_FALSE(HttpClient::get(url(), o).ok);
}

TEST_F(HttpClientTest, AnOversizedReplyIsRefused) {
    serve("localhost");
    auto o = trustingTestCa();
    // The file has 100000 bytes, well over this limit.
    o.maxReplyBytes = 1024;
    const auto result = HttpClient::get(url("big.txt"), o);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "reply too large");
}

TEST_F(HttpClientTest, AServerThatNeverAnswersTimesOut) {
    // Listens and accepts nothing: the connection opens, the handshake never gets a reply.
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // The system completes TCP connections for a listening socket by itself, up to the queue
    // length, so the client connects although nobody calls accept.
    ASSERT_EQ(listen(s, 4), 0);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);

    auto o = trustingTestCa();
    o.timeoutMs = 500;
    const auto before = std::chrono::steady_clock::now();
    const auto result = HttpClient::get(url(), o);
    // The time is taken before the socket is closed. The bound of 3 seconds is loose against the
    // 500 ms timeout, to leave room on a slow machine.
    const auto waited = std::chrono::steady_clock::now() - before;
    close(s);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "timed out");
    EXPECT_LT(waited, std::chrono::seconds(3));
}

TEST(HttpClientUrl, OnlyPlainHttpsAddressesAreTaken) {
    struct Case {
        std::string url;
        bool ok;
        std::string host, port, path;
    };
    // The scheme may be in any case, the port defaults to 443 and the path to "/", and a fragment
    // is dropped. Refused are other schemes, a user part, an empty host, a port above 65535, and
    // spaces or line ends; "\r\nHost: b" in a path would otherwise add a header line to the
    // request.
    const Case cases[] = {
        {"https://example.test/v.txt", true, "example.test", "443", "/v.txt"},
        {"https://example.test:8443", true, "example.test", "8443", "/"},
        {"HTTPS://a.test/x?y=1#frag", true, "a.test", "443", "/x?y=1"},
        {"http://example.test/v.txt", false, "", "", ""},
        {"file:///etc/passwd", false, "", "", ""},
        {"https://user@example.test/", false, "", "", ""},
        {"https:///path", false, "", "", ""},
        {"https://a.test:99999/", false, "", "", ""},
        {"https://a.test/with space", false, "", "", ""},
        {"https://a.test/x\r\nHost: b", false, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        HttpClient::Url u;
        ASSERT_EQ(HttpClient::parseUrl(c.url, u), c.ok);
        // For a refused address only the return value counts; the fields of u are not looked at.
        if (!c.ok) continue;
        EXPECT_EQ(u.host, c.host);
        EXPECT_EQ(u.port, c.port);
        EXPECT_EQ(u.path, c.path);
    }
    // get goes by the same rule and quotes the refused address in its error.
    EXPECT_EQ(HttpClient::get("http://example.test/").error, "not an https address: http://example.test/");
}

} // namespace
