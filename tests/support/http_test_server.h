#pragma once

#include <httplib.h>

#include <QString>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace torvane::test {

// An in-process HTTP server on 127.0.0.1 with an ephemeral port, for real-socket tests.
// Started by the constructor (it answers once constructed), stopped by the destructor.
// Routes can be added or replaced at any time from the test thread:
//
//   HttpTestServer server;
//   server.get("/player_api.php", HttpTestServer::json(R"({"user_info":{"auth":1}})"));
//   server.get("/slow", HttpTestServer::delayed(std::chrono::seconds(2), HttpTestServer::text("late")));
//   ... client.get(server.url("/player_api.php")) ...
//   EXPECT_EQ(server.lastRequest()->param("username"), "demo");
//
// A path without a route answers 404. Handlers run on the server's worker threads.
class HttpTestServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  // One request as it reached the server.
  struct Request {
    std::string method;
    std::string path;                                // decoded path, without the query
    std::string target;                              // request target exactly as sent (path and raw query)
    std::string rawQuery;                            // the query exactly as sent, without '?'
    std::multimap<std::string, std::string> params;  // query parameters, decoded
    httplib::Headers headers;
    std::chrono::steady_clock::time_point time;

    std::string param(const std::string& name) const;  // first value, empty when absent
    bool hasParam(const std::string& name) const;
    std::string header(const std::string& name) const;  // case-insensitive, empty when absent
    bool hasHeader(const std::string& name) const;
  };

  HttpTestServer();
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>"
  QString baseUrl() const;
  // baseUrl() + path (path starts with '/'; it may carry a raw query)
  QUrl url(const QString& path) const;

  // Routes GET (and HEAD) requests. `pattern` is an exact path, or a regular expression over the
  // whole path when it starts with '^' (e.g. "^/live/.*"). A later route for the same pattern
  // replaces the earlier one; exact paths win over expressions.
  void get(const std::string& pattern, Handler handler);
  void clearRoutes();

  // The request log (every request, routed or not), in arrival order.
  std::vector<Request> requests() const;
  std::vector<Request> requestsTo(const std::string& path) const;
  std::optional<Request> lastRequest() const;
  size_t requestCount() const;
  void clearLog();
  // Blocks (without an event loop) until `count` requests have arrived or `timeout` passes.
  bool waitForRequests(size_t count, std::chrono::milliseconds timeout) const;

  // Sleeps for `duration` on a handler thread, but returns early when the server stops, so
  // the destructor never waits out a long delay. Returns false when cut short.
  bool sleepFor(std::chrono::milliseconds duration) const;
  bool stopping() const { return stopping_.load(); }

  // --- Canned handlers ---
  static Handler text(std::string body, int status = 200,
                      std::string contentType = "text/plain; charset=utf-8");
  static Handler json(std::string body, int status = 200);
  // Status code only (with a short body).
  static Handler status(int code, std::string body = {});
  static Handler redirect(std::string location, int code = 302);
  // Serves `data` with Range support (single and multiple ranges, 206 partial content).
  static Handler bytes(std::string data, std::string contentType = "application/octet-stream");
  // Serves a file with Range support; streams it from disk; 404 when it does not exist.
  static Handler file(std::string path, std::string contentType = {});

  // Handlers that need the server (for its stop-aware sleep):
  // Waits, then runs `then`.
  Handler delayed(std::chrono::milliseconds delay, Handler then) const;
  // Announces `body.size()` bytes, sends the first `sendBytes`, then drops the connection.
  Handler dropMidBody(std::string body, size_t sendBytes) const;
  // Sends `chunks` one after another with `interval` between them (chunked encoding).
  Handler trickle(std::vector<std::string> chunks, std::chrono::milliseconds interval,
                  std::string contentType = "application/octet-stream") const;
  // Sends `chunk` again and again every `interval` until the client goes away (an endless stream).
  Handler endless(std::string chunk, std::chrono::milliseconds interval,
                  std::string contentType = "video/mp2t") const;

  httplib::Server& raw() { return server_; }

 private:
  void dispatch(const httplib::Request& req, httplib::Response& res);

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::map<std::string, Handler> exact_;
  std::vector<std::pair<std::string, Handler>> patterns_;
  std::vector<Request> log_;
};

// Guesses a Content-Type from a file name (ts, m3u8, mkv, mp4, json, srt, ...).
std::string contentTypeForFile(const std::string& path);

}  // namespace torvane::test
