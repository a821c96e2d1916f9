/*
 * Answers GET requests as a fake IPTV provider and can run that service on a loopback port in its
 * own thread. A request goes through handle() either to the player API branch, which sends
 * generated JSON, or to the stream branch, which picks a file from the media directory. One mutex
 * guards the accounts, counters, switches, shutdown flag and JSON cache; handlers copy what they
 * need under it and release it before they wait, build lists or send. The catalogue is read
 * without the lock because its rows stay fixed after construction. shutdown() has to precede
 * stopping the server, so that delayed requests wake up.
 */
#include "fake-iptv-service/fake_iptv_service.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "fake-iptv-service/file_response.h"
#include "fake-iptv-service/json_writer.h"

namespace torvane::fake {
namespace {

namespace fs = std::filesystem;

constexpr char kJsonType[] = "application/json; charset=utf-8";

// Names accepted by prepare(). They must match the branches in cachedAnswer(), because prepare()
// ignores the null returned for a name without a branch.
const std::vector<std::string>& listActions() {
  static const std::vector<std::string> actions = {"get_live_categories",   "get_vod_categories",
                                                   "get_series_categories", "get_live_streams",
                                                   "get_vod_streams",       "get_series"};
  return actions;
}

int64_t nowSeconds() {
  return static_cast<int64_t>(std::time(nullptr));
}

// Formats in UTC, matching the "timezone" field of the login answer: 86400 gives "1970-01-02
// 00:00:00". gmtime_r fills a local struct, so concurrent requests share no buffer.
std::string formatTime(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
  return buffer;
}

// Skips the first character, taken to be the leading slash, and keeps empty parts:
// "/live/u/p/7.ts" gives live, u, p, 7.ts, while "/live/" gives live and an empty part. Only an
// empty path gives no parts.
std::vector<std::string> splitPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 1;
  while (start <= path.size()) {
    const size_t end = path.find('/', start);
    parts.push_back(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

std::string extensionOf(const std::string& file) {
  const size_t dot = file.rfind('.');
  return dot == std::string::npos ? std::string() : file.substr(dot + 1);
}

std::string contentTypeFor(const std::string& ext) {
  if (ext == "ts") return "video/mp2t";
  if (ext == "m3u8") return "application/vnd.apple.mpegurl";
  if (ext == "mkv") return "video/x-matroska";
  if (ext == "mp4") return "video/mp4";
  return "application/octet-stream";
}

// Sends `bytes` (shared, never copied) with its length announced; Range requests get 206.
// With `dropAfter` set, the connection is dropped once that many bytes have gone out.
void serveBytes(httplib::Response& res, std::shared_ptr<const std::string> bytes, const std::string& type,
                size_t dropAfter = std::string::npos) {
  // The lambda holds its own shared_ptr, so the bytes outlive the handler that called this. The
  // full size is announced even when dropAfter is set, which is what makes the client see a
  // truncated body.
  res.set_content_provider(
      bytes->size(), type, [bytes, dropAfter](size_t offset, size_t length, httplib::DataSink& sink) {
        if (offset >= dropAfter) return false;  // cpp-httplib closes the connection
        // Stops at the end of the range, the drop point or 256 KiB, whichever is first. With
        // 1,000,000 bytes and a drop at 500,000, the calls send 0-262144, then 262144-500000, and
        // the next one returns false.
        const size_t end = std::min({offset + length, dropAfter, offset + size_t(256 * 1024)});
        return sink.write(bytes->data() + offset, end - offset);
      });
}

}  // namespace

FakeIptvService::FakeIptvService(CatalogueOptions options, std::string mediaDir)
    : catalogue_(options), mediaDir_(std::move(mediaDir)) {
  // One login for each state that loginJson() handles, with the password equal to the username.
  accounts_ = {{"demo", "demo", FakeAccount::State::active},
               {"expired", "expired", FakeAccount::State::expired},
               {"disabled", "disabled", FakeAccount::State::disabled},
               {"banned", "banned", FakeAccount::State::banned}};
}

FakeIptvService::~FakeIptvService() {
  shutdown();
}

// Returns a copy, so the caller can walk it while addAccount() changes the list.
std::vector<FakeAccount> FakeIptvService::accounts() const {
  std::lock_guard lock(mutex_);
  return accounts_;
}

// Growing the vector can move the accounts, so pointers from findAccount() must not outlive the
// lock. A second entry with the same username and password has no effect, as the first match wins.
void FakeIptvService::addAccount(FakeAccount account) {
  std::lock_guard lock(mutex_);
  accounts_.push_back(std::move(account));
}

void FakeIptvService::prepare() {
  for (const std::string& action : listActions()) cachedAnswer(action);
}

// Gives the unfiltered list for an action, or null if it is not a list action. The JSON is built
// between two short holds of the lock, so a slow first build does not block other requests.
// Entries need no invalidation, since the catalogue does not change.
std::shared_ptr<const std::string> FakeIptvService::cachedAnswer(const std::string& action) {
  {
    std::lock_guard lock(mutex_);
    if (auto it = cache_.find(action); it != cache_.end()) return it->second;
  }
  std::string json;
  if (action == "get_live_categories")
    json = catalogue_.categoriesJson(catalogue_.liveCategories());
  else if (action == "get_vod_categories")
    json = catalogue_.categoriesJson(catalogue_.movieCategories());
  else if (action == "get_series_categories")
    json = catalogue_.categoriesJson(catalogue_.seriesCategories());
  else if (action == "get_live_streams")
    json = catalogue_.liveStreamsJson();
  else if (action == "get_vod_streams")
    json = catalogue_.vodStreamsJson();
  else if (action == "get_series")
    json = catalogue_.seriesJson();
  else
    return nullptr;
  auto bytes = std::make_shared<const std::string>(std::move(json));
  std::lock_guard lock(mutex_);
  return cache_.emplace(action, std::move(bytes)).first->second;  // a racing builder's copy wins alike
}

// The switches are keyed by the raw action text, so login is "" here, although requestCount()
// knows it as "login". Stream requests consult only the delay switch.
void FakeIptvService::setDropMidAnswer(const std::string& action, bool drop) {
  std::lock_guard lock(mutex_);
  drop_[action] = drop;
}

// The text is sent as given in place of the normal answer, even for bad credentials. An empty
// string counts as no override, and a status set for the same action takes precedence.
void FakeIptvService::setErrorAnswer(const std::string& action, std::string json) {
  std::lock_guard lock(mutex_);
  errorAnswer_[action] = std::move(json);
}

// Zero means no override.
void FakeIptvService::setStatus(const std::string& action, int status) {
  std::lock_guard lock(mutex_);
  status_[action] = status;
}

// The key "" delays login and is also the default for player API actions without their own entry;
// a zero entry exempts an action from it. Streams use the key "stream" and ignore the default.
// Requests already waiting keep their old delay.
void FakeIptvService::setDelay(const std::string& action, std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  delay_[action] = delay;
}

// Request counts, accounts and cached answers survive a reset.
void FakeIptvService::resetSwitches() {
  std::lock_guard lock(mutex_);
  drop_.clear();
  errorAnswer_.clear();
  status_.clear();
  delay_.clear();
}

// Use "login" for calls without an action and "stream" for media requests. Refused requests are
// counted too.
int FakeIptvService::requestCount(const std::string& action) const {
  std::lock_guard lock(mutex_);
  const auto it = counts_.find(action);
  return it == counts_.end() ? 0 : it->second;
}

// The flag is set under the mutex so that a sleeper cannot miss the wake-up between testing it and
// blocking. It is not cleared again: later delayed requests get 503 at once. Calling this twice
// does no harm, and both destructors rely on that.
void FakeIptvService::shutdown() {
  {
    std::lock_guard lock(mutex_);
    shuttingDown_ = true;
  }
  wake_.notify_all();
}

// Returns true after the full delay and false when shutdown cut it short. The wait releases the
// mutex, so other requests go on meanwhile; the caller must not already hold it.
bool FakeIptvService::sleepFor(std::chrono::milliseconds delay) {
  std::unique_lock lock(mutex_);
  return !wake_.wait_for(lock, delay, [this] { return shuttingDown_; });
}

// The handler captures this, so the service must outlive any request the server is still handling.
void FakeIptvService::install(httplib::Server& server) {
  server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
}

void FakeIptvService::handle(const httplib::Request& req, httplib::Response& res) {
  if (req.path == "/player_api.php") {
    handlePlayerApi(req, res);
    return;
  }
  const std::vector<std::string> parts = splitPath(req.path);
  if (!parts.empty() &&
      (parts[0] == "live" || parts[0] == "movie" || parts[0] == "series" || parts[0] == "timeshift")) {
    handleStream(req, res);
    return;
  }
  res.status = 404;
  res.set_content("not found", "text/plain");
}

// The caller must hold the mutex and finish with the pointer before releasing it.
const FakeAccount* FakeIptvService::findAccount(const std::string& username,
                                                const std::string& password) const {
  for (const FakeAccount& account : accounts_) {
    if (account.username == username && account.password == password) return &account;
  }
  return nullptr;
}

// Reads the account, so it is called with the mutex held. Accounts that are not active still get
// auth 1 and show their state in "status". The expiry comes in three forms: seconds as text, null
// for disabled and "" for banned.
std::string FakeIptvService::loginJson(const FakeAccount& account, int port) const {
  const int64_t now = nowSeconds();
  std::string out;
  JsonWriter w(out);
  w.beginObject().key("user_info").beginObject();
  w.field("username", account.username);
  w.field("password", account.password);
  w.field("message", "Welcome to the fake IPTV service");
  w.key("auth").number(1);
  switch (account.state) {
    case FakeAccount::State::active:
      w.field("status", "Active");
      w.field("exp_date", std::to_string(now + 365 * 86400));
      break;
    case FakeAccount::State::expired:
      w.field("status", "Expired");
      w.field("exp_date", std::to_string(now - 30 * 86400));
      break;
    case FakeAccount::State::disabled:
      w.field("status", "Disabled");
      w.key("exp_date").null();
      break;
    case FakeAccount::State::banned:
      w.field("status", "Banned");
      w.field("exp_date", "");
      break;
  }
  w.field("is_trial", "0");
  w.key("active_cons").number(0);
  w.field("created_at", "1577836800");
  w.field("max_connections", "1");
  w.key("allowed_output_formats").beginArray().string("m3u8").string("ts").string("rtmp").endArray();
  w.endObject();
  w.key("server_info").beginObject();
  w.field("url", "127.0.0.1");
  w.field("port", std::to_string(port));
  w.field("https_port", "");
  w.field("server_protocol", "http");
  w.field("rtmp_port", "");
  w.field("timezone", "UTC");
  w.key("timestamp_now").number(now);
  w.field("time_now", formatTime(now));
  w.key("process").boolean(true);
  w.endObject().endObject();
  return out;
}

void FakeIptvService::handlePlayerApi(const httplib::Request& req, httplib::Response& res) {
  const std::string action = req.get_param_value("action");
  std::chrono::milliseconds delay{0};
  bool drop = false;
  std::string errorAnswer;
  int status = 0;
  bool known = false;
  bool active = false;
  std::string accountJson;
  {
    std::lock_guard lock(mutex_);
    // Counted before the delay and the credential check, so a test can see a request that is still
    // waiting or is later refused.
    ++counts_[action.empty() ? std::string("login") : action];
    if (auto it = delay_.find(action); it != delay_.end())
      delay = it->second;
    else if (auto all = delay_.find(""); all != delay_.end())
      delay = all->second;
    // count() comes first because operator[] alone would insert an entry for any action a client
    // sends.
    drop = drop_.count(action) && drop_[action];
    if (auto it = errorAnswer_.find(action); it != errorAnswer_.end()) errorAnswer = it->second;
    if (auto it = status_.find(action); it != status_.end()) status = it->second;
    // Everything needed from the account is taken inside this block, as the pointer is not valid
    // once the lock is gone.
    if (const FakeAccount* account =
            findAccount(req.get_param_value("username"), req.get_param_value("password"))) {
      known = true;
      active = account->state == FakeAccount::State::active;
      if (action.empty()) accountJson = loginJson(*account, req.local_port);
    }
  }
  // The order from here is delay, forced status, error text, then credentials, so the switches
  // work for unknown accounts as well.
  if (delay.count() > 0 && !sleepFor(delay)) {
    res.status = 503;
    return;
  }
  if (status != 0) {
    res.status = status;
    res.set_content("status " + std::to_string(status), "text/plain");
    return;
  }
  if (!errorAnswer.empty()) {
    res.set_content(errorAnswer, kJsonType);
    return;
  }

  std::shared_ptr<const std::string> body;
  // A known but inactive account may still log in and read its status; any other action gets the
  // same auth 0 answer as a wrong password.
  if (!known || (!action.empty() && !active)) {
    body = std::make_shared<const std::string>(R"({"user_info":{"auth":0}})");
  } else if (action.empty()) {
    body = std::make_shared<const std::string>(std::move(accountJson));
  } else if (const std::string category = req.get_param_value("category_id");
             !category.empty() &&
             (action == "get_live_streams" || action == "get_vod_streams" || action == "get_series")) {
    // Filtered lists are built afresh for each request, because the cache is keyed by action alone
    // and holds the full lists.
    std::string json = action == "get_live_streams"  ? catalogue_.liveStreamsJson(category)
                       : action == "get_vod_streams" ? catalogue_.vodStreamsJson(category)
                                                     : catalogue_.seriesJson(category);
    body = std::make_shared<const std::string>(std::move(json));
  } else if (auto cached = cachedAnswer(action)) {
    body = std::move(cached);
  } else if (action == "get_vod_info") {
    body = std::make_shared<const std::string>(catalogue_.vodInfoJson(req.get_param_value("vod_id")));
  } else if (action == "get_series_info") {
    body = std::make_shared<const std::string>(catalogue_.seriesInfoJson(req.get_param_value("series_id")));
  } else if (action == "get_short_epg") {
    const std::string limitText = req.get_param_value("limit");
    int limit = 4;
    // Text that does not start with a number gives 0, not the default of 4.
    if (!limitText.empty()) limit = std::atoi(limitText.c_str());
    body = std::make_shared<const std::string>(
        catalogue_.shortEpgJson(req.get_param_value("stream_id"), limit, nowSeconds()));
  } else if (action == "get_simple_data_table") {
    body = std::make_shared<const std::string>(
        catalogue_.simpleDataTableJson(req.get_param_value("stream_id"), nowSeconds()));
  } else {
    // An unknown action gets an empty array with a normal status, not an error.
    body = std::make_shared<const std::string>("[]");
  }
  // A dropped answer ends halfway: a 1000-byte body announces 1000 bytes and stops after 500.
  serveBytes(res, body, kJsonType, drop ? body->size() / 2 : std::string::npos);
}

// Picks a file by name and extension only; the id is not looked up in the catalogue, so any id
// plays. Returns "" if nothing fits. Any name containing ".." is refused, even "a..b.ts".
std::string FakeIptvService::mediaFor(const std::string& kind, const std::string& file) const {
  if (mediaDir_.empty() || file.empty() || file.find("..") != std::string::npos) return {};
  const fs::path dir(mediaDir_);
  // With an error code, a missing directory or file reads as "not found" instead of throwing.
  std::error_code ec;
  // HLS segments are asked for next to the playlist: /live/<user>/<pass>/segment000.ts
  if (fs::is_regular_file(dir / "hls" / file, ec)) return (dir / "hls" / file).string();
  const std::string ext = extensionOf(file);
  if (ext == "m3u8" && fs::is_regular_file(dir / "hls" / "index.m3u8", ec))
    return (dir / "hls" / "index.m3u8").string();
  std::vector<std::string> wanted;
  if (ext == "ts" || kind == "timeshift")
    wanted = {"stream.ts"};
  else if (ext == "mkv")
    wanted = {"tracks.mkv"};
  else if (ext == "mp4")
    wanted = {"movie.mp4"};
  // All three names follow the preferred one, so a directory with a single sample serves every
  // extension. For "12.mkv" the order is tracks.mkv, movie.mp4, tracks.mkv again, stream.ts.
  wanted.insert(wanted.end(), {"movie.mp4", "tracks.mkv", "stream.ts"});
  for (const std::string& name : wanted) {
    if (fs::is_regular_file(dir / name, ec)) return (dir / name).string();
  }
  // Any file with the extension asked for, else any media file at all.
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == "." + ext) return entry.path().string();
  }
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const auto e = entry.path().extension();
    if (entry.is_regular_file() && (e == ".ts" || e == ".mp4" || e == ".mkv")) return entry.path().string();
  }
  return {};
}

void FakeIptvService::handleStream(const httplib::Request& req, httplib::Response& res) {
  const std::vector<std::string> parts = splitPath(req.path);
  const std::string& kind = parts[0];
  // The usual form is kind, username, password, file. Timeshift has two more parts before the
  // file, which are not read: "/timeshift/u/p/60/x/7.ts" splits into 6.
  const size_t expected = kind == "timeshift" ? 6 : 4;
  std::chrono::milliseconds delay{0};
  bool allowed = false;
  {
    std::lock_guard lock(mutex_);
    ++counts_["stream"];
    if (auto it = delay_.find("stream"); it != delay_.end()) delay = it->second;
    if (parts.size() == expected) {
      const FakeAccount* account = findAccount(parts[1], parts[2]);
      allowed = account && account->state == FakeAccount::State::active;
    }
  }
  // A wrong number of parts gives 404 before credentials matter. Unlike in the player API,
  // refusals here are sent without the delay.
  if (parts.size() != expected) {
    res.status = 404;
    res.set_content("not found", "text/plain");
    return;
  }
  if (!allowed) {
    res.status = 401;
    res.set_content("unauthorised", "text/plain");
    return;
  }
  if (delay.count() > 0 && !sleepFor(delay)) {
    res.status = 503;
    return;
  }
  const std::string& file = parts.back();
  const std::string path = mediaFor(kind, file);
  if (path.empty()) {
    res.status = 404;
    res.set_content("no media", "text/plain");
    return;
  }
  // The type follows the file chosen, not the one asked for: "12.mkv" answered with stream.ts is
  // sent as video/mp2t.
  serveFile(res, path, contentTypeFor(extensionOf(path)));
}

FakeIptvServer::FakeIptvServer(CatalogueOptions options, std::string mediaDir, int port)
    : service_(options, std::move(mediaDir)) {
  server_.set_keep_alive_max_count(1);  // an idle kept-alive connection would delay stop()
  service_.install(server_);
  if (port == 0) {
    // Port 0 lets the system pick a free port, and the result is kept for baseUrl().
    port_ = server_.bind_to_any_port("127.0.0.1");
  } else if (server_.bind_to_port("127.0.0.1", port)) {
    port_ = port;
  }
  // Thrown before the thread starts, so no running thread is left behind. A failed fixed-port bind
  // is noticed only if port_ starts at zero or below.
  if (port_ <= 0) throw std::runtime_error("fake IPTV service: cannot bind 127.0.0.1");
  // Binding is already done, so the thread only accepts connections. The constructor then waits
  // until the server runs, so callers can connect as soon as it returns.
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeIptvServer::~FakeIptvServer() {
  // Wakes delayed handlers first; otherwise the join below would wait for their full delay. The
  // join must finish before the members are destroyed, because the thread uses server_ and its
  // handlers use service_.
  service_.shutdown();
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

// Has no trailing slash, so append paths such as "/player_api.php".
std::string FakeIptvServer::baseUrl() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

}  // namespace torvane::fake
