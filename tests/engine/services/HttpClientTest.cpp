#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/TempFolder.h"
#include "services/HttpClient.h"

extern char** environ;

namespace {

using services::HttpClient;

// A loopback port nobody listens on right now.
int freePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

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
    static void SetUpTestSuite() {
        dir = std::make_unique<TempFolder>();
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
        std::vector<std::string> args = {"openssl", "s_server", "-quiet", "-accept", accept, "-cert", certFile,
                                         "-key", keyFile, "-WWW"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addchdir_np(&actions, dir->str().c_str());
        const int rc = posix_spawnp(&server, "openssl", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(rc, 0);
        for (int i = 0; i < 200 && !canConnect(port); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(canConnect(port)) << "the test server did not start";
    }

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
}

TEST_F(HttpClientTest, CertificatesThatDoNotProveTheServerAreRefused) {
    for (const std::string cert : {"self", "elsewhere.test", "expired"}) {
        SCOPED_TRACE(cert);
        serve(cert);
        const auto result = HttpClient::get(url(), trustingTestCa());
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.body.empty());
        EXPECT_NE(result.error.find("handshake"), std::string::npos) << result.error;
        TearDown();
        server = 0;
    }
}

TEST_F(HttpClientTest, TheSystemTrustListDoesNotTrustTheTestCa) {
    serve("localhost");
    HttpClient::Options o;
    o.timeoutMs = 3000;
    EXPECT_FALSE(HttpClient::get(url(), o).ok);
}

TEST_F(HttpClientTest, AnOversizedReplyIsRefused) {
    serve("localhost");
    auto o = trustingTestCa();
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
    ASSERT_EQ(listen(s, 4), 0);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);

    auto o = trustingTestCa();
    o.timeoutMs = 500;
    const auto before = std::chrono::steady_clock::now();
    const auto result = HttpClient::get(url(), o);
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
        if (!c.ok) continue;
        EXPECT_EQ(u.host, c.host);
        EXPECT_EQ(u.port, c.port);
        EXPECT_EQ(u.path, c.path);
    }
    EXPECT_EQ(HttpClient::get("http://example.test/").error, "not an https address: http://example.test/");
}

} // namespace
