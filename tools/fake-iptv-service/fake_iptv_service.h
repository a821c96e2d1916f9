#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fake-iptv-service/fake_catalogue.h"

namespace torvane::fake {

struct FakeAccount {
  enum class State { active, expired, disabled, banned };
  std::string username;
  std::string password;
  State state = State::active;
};

// The player API and stream URLs of a fake IPTV service over a generated catalogue.
//
//   GET /player_api.php?username=&password=[&action=...]
//   GET /live|movie|series/<user>/<pass>/<id>.<ext>, /timeshift/<user>/<pass>/<min>/<start>/<id>.ts
//
// Accounts: demo/demo (active), and expired/expired, disabled/disabled, banned/banned in those
// states. Only active accounts get catalogue answers and streams. The list answers are built
// once and kept as bytes. Thread-safe: handlers run on the HTTP server's worker threads.
class FakeIptvService {
 public:
  explicit FakeIptvService(CatalogueOptions options = {}, std::string mediaDir = {});
  ~FakeIptvService();

  const FakeCatalogue& catalogue() const { return catalogue_; }
  std::vector<FakeAccount> accounts() const;
  void addAccount(FakeAccount account);

  // Builds every cached list answer now (otherwise on first request).
  void prepare();
  // The cached answer of a list action ("get_vod_streams", "get_live_categories", ...);
  // nullptr for other actions.
  std::shared_ptr<const std::string> cachedAnswer(const std::string& action);

  // --- Switches for tests; they hold until changed. An empty action means every action
  // (and the login, which is the action ""), for delays only.
  // Announce the whole answer, send about half of it, then drop the connection.
  void setDropMidAnswer(const std::string& action, bool drop = true);
  // Answer with this JSON object in place of the list (HTTP 200).
  void setErrorAnswer(const std::string& action,
                      std::string json = R"({"user_info":{"auth":0},"error":"Service unavailable"})");
  // Answer with this HTTP status and a short body.
  void setStatus(const std::string& action, int status);
  void setDelay(const std::string& action, std::chrono::milliseconds delay);
  void resetSwitches();

  // Requests seen per action; the login counts as "login", streams as "stream".
  int requestCount(const std::string& action) const;

  // Serves one request (routes: /player_api.php and the stream paths; else 404).
  void handle(const httplib::Request& req, httplib::Response& res);
  // Registers handle() on a server for GET (and HEAD).
  void install(httplib::Server& server);
  // Ends pending delays at once (called when the server stops).
  void shutdown();

 private:
  void handlePlayerApi(const httplib::Request& req, httplib::Response& res);
  void handleStream(const httplib::Request& req, httplib::Response& res);
  const FakeAccount* findAccount(const std::string& username, const std::string& password) const;
  std::string loginJson(const FakeAccount& account, int port) const;
  bool sleepFor(std::chrono::milliseconds delay);
  std::string mediaFor(const std::string& kind, const std::string& file) const;

  FakeCatalogue catalogue_;
  std::string mediaDir_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool shuttingDown_ = false;
  std::vector<FakeAccount> accounts_;
  std::map<std::string, std::shared_ptr<const std::string>> cache_;
  std::map<std::string, bool> drop_;
  std::map<std::string, std::string> errorAnswer_;
  std::map<std::string, int> status_;
  std::map<std::string, std::chrono::milliseconds> delay_;
  std::map<std::string, int> counts_;
};

// A FakeIptvService on its own HTTP server on 127.0.0.1, started by the constructor (port 0 =
// an ephemeral port) and stopped by the destructor.
class FakeIptvServer {
 public:
  explicit FakeIptvServer(CatalogueOptions options = {}, std::string mediaDir = {}, int port = 0);
  ~FakeIptvServer();
  FakeIptvServer(const FakeIptvServer&) = delete;
  FakeIptvServer& operator=(const FakeIptvServer&) = delete;

  int port() const { return port_; }
  std::string baseUrl() const;  // "http://127.0.0.1:<port>"
  FakeIptvService& service() { return service_; }
  const FakeCatalogue& catalogue() const { return service_.catalogue(); }

 private:
  FakeIptvService service_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace torvane::fake
