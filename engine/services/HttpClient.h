#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace services {

// A small HTTPS GET client: the peer's certificate must chain to the trusted CAs and name the host
// (sent as SNI too); plain http, too many redirects, an oversized reply and a slow peer are failures.
class HttpClient {
public:
    struct Options {
        // The trusted CAs: this file when set; else the system's (SSL_CERT_FILE and SSL_CERT_DIR when
        // either is set, otherwise the usual bundle locations). No trust found is a failure, never "trust
        // all".
        std::string caFile;
        // The whole request (name lookup, connection, redirects and reading the reply) finishes within this.
        int timeoutMs = 5000;
        int maxRedirects = 3;
        size_t maxReplyBytes = 64 * 1024;
    };

    struct Result {
        bool ok = false;
        int status = 0;
        std::string body;
        // Why it failed; empty when ok.
        std::string error;
    };

    // A 2xx reply is ok; any other status, or any failure on the way, is not (with the reason in error).
    static Result get(const std::string& url, const Options& options);
    static Result get(const std::string& url) { return get(url, Options{}); }

    struct Url {
        std::string host;
        std::string port = "443";
        std::string path = "/";
    };
    // "https://host[:port][/path]"; false for anything else (other schemes, user info, empty host).
    static bool parseUrl(const std::string& url, Url& out);

    // The places the system's trust is looked for, in order: the environment's when it names any.
    static std::vector<std::string> systemTrustPlaces();
};

} // namespace services
