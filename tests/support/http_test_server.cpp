/*
 * Runs a small HTTP server on a background thread and answers from a route table that tests can
 * edit while it is live. The HTTP library is given one catch-all route per method; each leads to
 * dispatch(), which logs the request, looks up a handler under the mutex and runs it after
 * unlocking. The factory functions further down build such handlers, and the slow ones pause
 * through sleepFor(). One mutex and one condition variable serve the log, the routes and shutdown,
 * so a new request and a stop wake the same waiters, and each waiter rechecks its own condition.
 */
#include "support/http_test_server.h"

#include "fake-iptv-service/file_response.h"

#include <algorithm>
#include <cstdio>
#include <regex>
#include <stdexcept>

namespace torvane::test {
namespace {

// The size check comes first because this form of std::equal reads as many characters from b as a
// holds. The casts matter because std::tolower is undefined for negative values, which a plain
// char above 127 can have.
bool equalsIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool endsWith(const std::string& text, const std::string& suffix) {
  // Without the size check the subtraction would wrap around for a text shorter than the suffix,
  // such as "a.ts" (4) against ".m3u8" (5).
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::string HttpTestServer::Request::param(const std::string& name) const {
  const auto it = params.find(name);
  return it == params.end() ? std::string() : it->second;
}

bool HttpTestServer::Request::hasParam(const std::string& name) const {
  return params.count(name) > 0;
}

std::string HttpTestServer::Request::header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    // When a header is repeated, the first match in the container's order wins.
    if (equalsIgnoringCase(key, name)) return value;
  }
  return {};
}

bool HttpTestServer::Request::hasHeader(const std::string& name) const {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const auto& entry) { return equalsIgnoringCase(entry.first, name); });
}

HttpTestServer::HttpTestServer() {
  // One request per connection: a kept-alive idle connection would hold the destructor for the
  // whole keep-alive time-out.
  server_.set_keep_alive_max_count(1);
  server_.set_read_timeout(5);
  server_.set_write_timeout(5);
  // The library's own table is filled once, before the listening thread starts. Later changes
  // touch only exact_ and patterns_, which dispatch() reads under the mutex.
  const auto route = [this](const httplib::Request& req, httplib::Response& res) { dispatch(req, res); };
  server_.Get(".*", route);
  server_.Post(".*", route);
  server_.Put(".*", route);
  server_.Delete(".*", route);
  // Binding here, before the thread exists, makes port_ valid by the time the constructor returns,
  // and lets a failure be thrown while there is no thread to join.
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("HttpTestServer: cannot bind 127.0.0.1");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // stop() is a no-op until the loop runs, so a server destroyed at once would never stop.
  while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HttpTestServer::~HttpTestServer() {
  {
    // The flag is set under the mutex so that a sleepFor() caller cannot test it, find it false
    // and then miss the notification before it starts to wait.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // Sleeping handlers must be woken before the join, which waits for the listening loop and the
  // handlers still running in it.
  changed_.notify_all();
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

QString HttpTestServer::baseUrl() const {
  return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

QUrl HttpTestServer::url(const QString& path) const {
  return QUrl(baseUrl() + path);
}

void HttpTestServer::get(const std::string& pattern, Handler handler) {
  std::lock_guard lock(mutex_);
  // Expressions live in a vector because they are tried in order of registration. Replacing one
  // keeps its place, so its precedence over later expressions does not change.
  if (!pattern.empty() && pattern.front() == '^') {
    auto it =
        std::find_if(patterns_.begin(), patterns_.end(), [&](const auto& p) { return p.first == pattern; });
    if (it != patterns_.end())
      it->second = std::move(handler);
    else
      patterns_.emplace_back(pattern, std::move(handler));
  } else {
    exact_[pattern] = std::move(handler);
  }
}

void HttpTestServer::clearRoutes() {
  std::lock_guard lock(mutex_);
  exact_.clear();
  patterns_.clear();
}

void HttpTestServer::dispatch(const httplib::Request& req, httplib::Response& res) {
  Request entry;
  entry.method = req.method;
  entry.path = req.path;
  entry.target = req.target;
  const auto mark = req.target.find('?');
  entry.rawQuery = mark == std::string::npos ? std::string() : req.target.substr(mark + 1);
  entry.params.insert(req.params.begin(), req.params.end());
  entry.headers = req.headers;
  entry.time = std::chrono::steady_clock::now();

  // The handler is copied out and called without the lock. A delayed handler locks the same
  // non-recursive mutex in sleepFor() and would deadlock otherwise, and the copy stays valid if
  // the test replaces the route meanwhile.
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    // Logging comes before the handler runs, so a request counts as arrived even while its answer
    // is still delayed.
    log_.push_back(entry);
    // Other methods skip the lookup: a POST is logged but gets the 404 below, even on a path that
    // has a route.
    if (req.method == "GET" || req.method == "HEAD") {
      if (auto it = exact_.find(req.path); it != exact_.end()) {
        handler = it->second;
      } else {
        for (const auto& [pattern, candidate] : patterns_) {
          if (std::regex_match(req.path, std::regex(pattern))) {
            handler = candidate;
            break;
          }
        }
      }
    }
  }
  changed_.notify_all();
  if (!handler) {
    res.status = 404;
    res.set_content("not found", "text/plain");
    return;
  }
  handler(req, res);
}

std::vector<HttpTestServer::Request> HttpTestServer::requests() const {
  std::lock_guard lock(mutex_);
  return log_;
}

std::vector<HttpTestServer::Request> HttpTestServer::requestsTo(const std::string& path) const {
  std::lock_guard lock(mutex_);
  std::vector<Request> found;
  std::copy_if(log_.begin(), log_.end(), std::back_inserter(found),
               [&](const Request& r) { return r.path == path; });
  return found;
}

std::optional<HttpTestServer::Request> HttpTestServer::lastRequest() const {
  std::lock_guard lock(mutex_);
  if (log_.empty()) return std::nullopt;
  return log_.back();
}

size_t HttpTestServer::requestCount() const {
  std::lock_guard lock(mutex_);
  return log_.size();
}

void HttpTestServer::clearLog() {
  std::lock_guard lock(mutex_);
  log_.clear();
}

bool HttpTestServer::waitForRequests(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The count covers the whole log since the last clearLog(), not just new arrivals: with 2
  // requests logged, waiting for one more means passing 3.
  return changed_.wait_for(lock, timeout, [&] { return log_.size() >= count; });
}

bool HttpTestServer::sleepFor(std::chrono::milliseconds duration) const {
  std::unique_lock lock(mutex_);
  // wait_for returns the final value of the predicate, hence the negation: true means the full
  // time passed. A wake-up caused by a new request leaves stopping_ false, so the sleep goes on.
  return !changed_.wait_for(lock, duration, [&] { return stopping_.load(); });
}

HttpTestServer::Handler HttpTestServer::text(std::string body, int status, std::string contentType) {
  return [body = std::move(body), status, contentType = std::move(contentType)](const httplib::Request&,
                                                                                httplib::Response& res) {
    res.status = status;
    res.set_content(body, contentType);
  };
}

HttpTestServer::Handler HttpTestServer::json(std::string body, int status) {
  return text(std::move(body), status, "application/json");
}

HttpTestServer::Handler HttpTestServer::status(int code, std::string body) {
  if (body.empty()) body = "status " + std::to_string(code);
  return text(std::move(body), code);
}

HttpTestServer::Handler HttpTestServer::redirect(std::string location, int code) {
  return [location = std::move(location), code](const httplib::Request&, httplib::Response& res) {
    res.set_redirect(location, code);
  };
}

HttpTestServer::Handler HttpTestServer::bytes(std::string data, std::string contentType) {
  // dispatch() copies the handler for each request; the shared pointer keeps that from copying the
  // data too.
  auto shared = std::make_shared<const std::string>(std::move(data));
  return [shared, contentType = std::move(contentType)](const httplib::Request&, httplib::Response& res) {
    // status stays unset: cpp-httplib answers 206 with the requested ranges, 200 without.
    res.set_header("Accept-Ranges", "bytes");
    res.set_content(*shared, contentType);
  };
}

HttpTestServer::Handler HttpTestServer::file(std::string path, std::string contentType) {
  if (contentType.empty()) contentType = contentTypeForFile(path);
  return [path = std::move(path), contentType = std::move(contentType)](
             const httplib::Request&, httplib::Response& res) { fake::serveFile(res, path, contentType); };
}

HttpTestServer::Handler HttpTestServer::delayed(std::chrono::milliseconds delay, Handler then) const {
  // The handler keeps a raw pointer to this server, so it must not be used after the server is
  // gone.
  return [this, delay, then = std::move(then)](const httplib::Request& req, httplib::Response& res) {
    if (!sleepFor(delay)) {
      res.status = 503;
      return;
    }
    then(req, res);
  };
}

HttpTestServer::Handler HttpTestServer::dropMidBody(std::string body, size_t sendBytes) const {
  auto shared = std::make_shared<const std::string>(std::move(body));
  // The clamp keeps the write below inside the body. For 10 bytes with sendBytes 4, the first call
  // writes 4 at offset 0, and the next, at offset 4, returns false, leaving the client 6 bytes
  // short.
  sendBytes = std::min(sendBytes, shared->size());
  return [shared, sendBytes](const httplib::Request&, httplib::Response& res) {
    res.status = 200;
    res.set_content_provider(shared->size(), "application/octet-stream",
                             [shared, sendBytes](size_t offset, size_t, httplib::DataSink& sink) {
                               if (offset < sendBytes) {
                                 sink.write(shared->data() + offset, sendBytes - offset);
                                 return true;
                               }
                               return false;  // cpp-httplib closes the connection
                             });
  };
}

HttpTestServer::Handler HttpTestServer::trickle(std::vector<std::string> chunks,
                                                std::chrono::milliseconds interval,
                                                std::string contentType) const {
  auto shared = std::make_shared<const std::vector<std::string>>(std::move(chunks));
  return [this, shared, interval, contentType = std::move(contentType)](const httplib::Request&,
                                                                        httplib::Response& res) {
    res.status = 200;
    // The position belongs to one response, so each request starts again at the first chunk. It
    // sits behind a shared pointer because the provider is called repeatedly and may be copied.
    auto index = std::make_shared<size_t>(0);
    res.set_chunked_content_provider(contentType,
                                     [this, shared, interval, index](size_t, httplib::DataSink& sink) {
                                       if (*index >= shared->size()) {
                                         sink.done();
                                         return true;
                                       }
                                       // There is no pause before the first chunk or after the
                                       // last: three chunks at 100 ms go out at about 0, 100 and
                                       // 200 ms, and the next call ends the body.
                                       if (*index > 0 && !sleepFor(interval)) return false;
                                       const std::string& chunk = (*shared)[(*index)++];
                                       return sink.write(chunk.data(), chunk.size());
                                     });
  };
}

HttpTestServer::Handler HttpTestServer::endless(std::string chunk, std::chrono::milliseconds interval,
                                                std::string contentType) const {
  auto shared = std::make_shared<const std::string>(std::move(chunk));
  return [this, shared, interval, contentType = std::move(contentType)](const httplib::Request&,
                                                                        httplib::Response& res) {
    res.status = 200;
    res.set_chunked_content_provider(
        contentType, [this, shared, interval](size_t offset, httplib::DataSink& sink) {
          // The offset counts the bytes already sent, so the first chunk leaves at once and later
          // ones wait. Returning false on a stop ends the stream, which has no other end on the
          // server's side.
          if (offset > 0 && !sleepFor(interval)) return false;
          return sink.is_writable() && sink.write(shared->data(), shared->size());
        });
  };
}

std::string contentTypeForFile(const std::string& path) {
  static const std::pair<const char*, const char*> types[] = {
      {".ts", "video/mp2t"},         {".m3u8", "application/vnd.apple.mpegurl"},
      {".mkv", "video/x-matroska"},  {".mp4", "video/mp4"},
      {".json", "application/json"}, {".srt", "application/x-subrip"},
      {".png", "image/png"},         {".jpg", "image/jpeg"},
      {".txt", "text/plain"},
  };
  for (const auto& [ext, type] : types) {
    // The comparison is case-sensitive, so "clip.TS" gets the generic type below.
    if (endsWith(path, ext)) return type;
  }
  return "application/octet-stream";
}

}  // namespace torvane::test
