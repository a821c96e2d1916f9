/*
 * Serves canned JSON over HTTP for paths under /3/ and keeps a log of what was asked. The test
 * thread sets answers and opens or closes a gate with hold() and release(), while the server's
 * handlers run handle(); both sides meet under one mutex and a condition variable. A request is
 * logged before it waits at the gate, so a test can count requests that are still in flight.
 */
#include "fake_metadata_service.h"

#include <QByteArray>

namespace torvane::test {
namespace {

// A '+' stays a '+'; only %XX sequences are decoded.
std::string decoded(const std::string& text) {
  return QByteArray::fromPercentEncoding(QByteArray::fromStdString(text)).toStdString();
}

// Splits before decoding, so an encoded '&' or '=' stays inside its value. "a=1&b" gives {a, 1}
// and {b, empty}; order and duplicates are kept.
FakeMetadataService::Params decodeQuery(const std::string& raw) {
  FakeMetadataService::Params params;
  size_t start = 0;
  // After the last pair start is size + 1, which ends the loop; an empty query gives no pairs.
  while (start <= raw.size() && !raw.empty()) {
    size_t end = raw.find('&', start);
    if (end == std::string::npos) end = raw.size();
    const std::string pair = raw.substr(start, end - start);
    const size_t eq = pair.find('=');
    std::string name = decoded(pair.substr(0, eq));
    std::string value = eq == std::string::npos ? std::string() : decoded(pair.substr(eq + 1));
    if (name == "api_key") value = value == FakeMetadataService::kKey ? "<key>" : "<other key>";
    params.emplace_back(std::move(name), std::move(value));
    start = end + 1;
  }
  return params;
}

}  // namespace

// The first match wins. An absent parameter and an empty one both give an empty string.
std::string FakeMetadataService::Call::param(const std::string& name) const {
  for (const auto& [key, value] : params) {
    if (key == name) return value;
  }
  return {};
}

FakeMetadataService::FakeMetadataService() {
  server_.get("^/3/.*", [this](const httplib::Request& request, httplib::Response& response) {
    handle(request, response);
  });
}

FakeMetadataService::~FakeMetadataService() {
  {
    // Handlers may still be waiting at the gate, and server_ joins them when it is destroyed right
    // after this body. Without the flag and the wake-up that join would never end.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  released_.notify_all();
}

QString FakeMetadataService::origin() const {
  return server_.baseUrl();
}

void FakeMetadataService::answer(const std::string& path, std::string json, int status,
                                 httplib::Headers headers) {
  std::lock_guard lock(mutex_);
  // Replaces an earlier answer. Held requests look theirs up after the wait, so they get the new
  // one.
  answers_[path] = {status, std::move(json), std::move(headers)};
}

void FakeMetadataService::hold() {
  std::lock_guard lock(mutex_);
  holding_ = true;
  // Permits left from an earlier release() do not carry over into a new hold.
  permits_ = 0;
}

void FakeMetadataService::release(int count) {
  {
    std::lock_guard lock(mutex_);
    if (count < 0) {
      holding_ = false;
    } else {
      permits_ += count;
    }
  }
  released_.notify_all();
}

std::vector<FakeMetadataService::Call> FakeMetadataService::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<FakeMetadataService::Call> FakeMetadataService::callsTo(const std::string& path) const {
  std::vector<Call> found;
  // calls() returns a copy, so moving out of it leaves the log intact.
  for (Call& call : calls()) {
    if (call.path == path) found.push_back(std::move(call));
  }
  return found;
}

size_t FakeMetadataService::callCount() const {
  std::lock_guard lock(mutex_);
  return calls_.size();
}

void FakeMetadataService::handle(const httplib::Request& request, httplib::Response& response) {
  const size_t mark = request.target.find('?');
  Call call{request.path,
            decodeQuery(mark == std::string::npos ? std::string() : request.target.substr(mark + 1)),
            request.get_header_value("Accept")};
  std::unique_lock lock(mutex_);
  calls_.push_back(std::move(call));
  // Waiting gives up the mutex, so tests can still read the log and release.
  released_.wait(lock, [&] { return stopping_ || !holding_ || permits_ > 0; });
  if (stopping_) {
    response.status = 503;
    return;
  }
  // Taken under the same lock as the check, so release(1) lets exactly one request through even
  // though it wakes all waiters.
  if (holding_) --permits_;
  const auto found = answers_.find(request.path);
  if (found == answers_.end()) {
    response.status = 404;
    response.set_content(R"({"status_message":"not found"})", "application/json");
    return;
  }
  response.status = found->second.status;
  for (const auto& [name, value] : found->second.headers) response.set_header(name, value);
  response.set_content(found->second.body, "application/json");
}

}  // namespace torvane::test
