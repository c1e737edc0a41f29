// https as the game reaches it: a server on this machine with certificates made here, at test
// time, by the openssl command. Only a certificate that an authority the request trusts has
// signed, for the name asked for, is accepted.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/headless/harness.h"
#include "platform/web.h"
#include "promo/MoreGamesController.h"
#include "promo_steps.h"

using namespace engine;
using MoreGames::MoreGamesController;
namespace fs = std::filesystem;

namespace {

// A CA, a server certificate it signed for 127.0.0.1, one it signed for another name, and one
// that signed itself.
struct Certificates {
  promo_test::DataDir dir;
  std::string error;

  Certificates() {
    const std::string d = dir.path;
    auto run = [&](const std::string& cmd) {
      if (!error.empty()) return;
      if (std::system((cmd + " >>" + d + "/openssl.log 2>&1").c_str()) != 0)
        error = "openssl failed (apt-get install openssl): " + cmd;
    };
    const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    run("openssl req -x509" + key + " -keyout " + d + "/ca.key -out " + d +
        "/ca.pem -days 2 -subj '/CN=Shadow Match test authority'"
        " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign");
    for (const char* name : {"signed", "elsewhere"}) {
      const std::string n = d + "/" + name;
      std::ofstream(n + ".ext") << (std::string(name) == "signed"
                                        ? "subjectAltName=IP:127.0.0.1\n"
                                        : "subjectAltName=DNS:example.org\n");
      run("openssl req" + key + " -keyout " + n + ".key -out " + n + ".csr -subj '/CN=" + name +
          "'");
      run("openssl x509 -req -in " + n + ".csr -CA " + d + "/ca.pem -CAkey " + d +
          "/ca.key -CAcreateserial -days 2 -extfile " + n + ".ext -out " + n + ".pem");
    }
    run("openssl req -x509" + key + " -keyout " + d + "/self.key -out " + d +
        "/self.pem -days 2 -subj '/CN=127.0.0.1' -addext subjectAltName=IP:127.0.0.1");
  }
  std::string pem(const std::string& name) const { return dir.path + "/" + name + ".pem"; }
  std::string key(const std::string& name) const { return dir.path + "/" + name + ".key"; }
};

// An https server on 127.0.0.1 showing the named certificate.
class TlsServer {
 public:
  TlsServer(const Certificates& c, const std::string& name, std::string body)
      : server_(c.pem(name).c_str(), c.key(name).c_str()) {
    server_.Get("/.*", [body](const httplib::Request&, httplib::Response& res) {
      res.set_content(body, "application/xml");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~TlsServer() {
    server_.stop();
    thread_.join();
  }
  bool valid() { return server_.is_valid(); }
  std::string url() const { return "https://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::SSLServer server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace

TEST(WebTls, OnlyACertificateSignedByATrustedAuthorityForTheHostIsAccepted) {
  Certificates certs;
  ASSERT_EQ(certs.error, "");
  struct Case {
    const char* name;
    const char* certificate;
    bool trustTheTestAuthority;
    bool accepted;
  } cases[] = {
      {"self-signed", "self", false, false},
      {"self-signed, the test authority trusted", "self", true, false},
      {"signed by an authority the system does not know", "signed", false, false},
      {"signed by the trusted test authority", "signed", true, true},
      {"signed, but for another name", "elsewhere", true, false},
  };
  Harness game;
  game.start(nullptr);
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TlsServer server(certs, c.certificate, "hello over https");
    ASSERT_TRUE(server.valid());
    WebOptions options;
    options.timeoutMs = 5000;
    if (c.trustTheTestAuthority) options.caFile = certs.pem("ca");
    auto request = WebRequest::Get(server.url() + "/feed", options);
    promo_test::RunUntilReal(
        game, [&] { return request->isDone; }, 10);
    ASSERT_TRUE(request->isDone);
    if (c.accepted) {
      EXPECT_EQ(request->error, "");
      EXPECT_EQ(request->text, "hello over https");
    } else {
      EXPECT_NE(request->error, "");
      EXPECT_EQ(request->text, "");
      EXPECT_EQ(request->responseCode, 0);  // nothing was asked of a server not trusted
    }
  }
}

// The promotion feed from a server whose certificate no one vouches for is refused, said so in
// the log, and nothing of it applied.
TEST(WebTls, TheFeedFromAnUntrustedServerIsRefusedAndLogged) {
  Certificates certs;
  ASSERT_EQ(certs.error, "");
  for (bool trusted : {false, true}) {
    SCOPED_TRACE(trusted ? "trusted" : "self-signed");
    TlsServer server(certs, trusted ? "signed" : "self", promo_test::FullFeed());
    auto saved = MoreGamesController::feedOptions;
    if (trusted) MoreGamesController::feedOptions.caFile = certs.pem("ca");
    Harness game;
    promo_test::StartGame(game, server.url());
    promo_test::RunUntilReal(game, [&] {
      return MoreGamesController::IsLoadedFromServer || Logged(game, "Error on load MoreGame") > 0;
    });
    MoreGamesController::feedOptions = saved;
    EXPECT_EQ(MoreGamesController::IsLoadedFromServer, trusted);
    EXPECT_EQ(Logged(game, "certificate"), trusted ? 0 : 1);
  }
}
