#pragma once

#include <QString>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "support/http_test_server.h"

namespace torvane::test {

// A fake of the metadata service on 127.0.0.1: answers per path under /3/, can hold its answers
// until the test lets them go, and logs every call with its query parameters decoded, in the
// order they were sent. The API key is logged as "<key>" when it is kKey, else "<other key>", so
// no key ever reaches the test output.
class FakeMetadataService {
 public:
  // Distinctive, so that a search of the test output finds any leak.
  static constexpr const char* kKey = "5eb1d00d0ddba11c0ffee5eedcafe123";

  using Params = std::vector<std::pair<std::string, std::string>>;
  struct Call {
    std::string path;
    Params params;
    std::string accept;
    std::string param(const std::string& name) const;
  };

  FakeMetadataService();
  ~FakeMetadataService();
  FakeMetadataService(const FakeMetadataService&) = delete;
  FakeMetadataService& operator=(const FakeMetadataService&) = delete;

  QString origin() const;  // http://127.0.0.1:<port>

  // The answer for a path ("/3/person/7"); paths without one answer 404.
  void answer(const std::string& path, std::string json, int status = 200, httplib::Headers headers = {});

  // From now on, answers wait until released (or until release(-1)).
  void hold();
  // Lets `count` waiting or future answers go; -1 ends the holding.
  void release(int count = -1);

  std::vector<Call> calls() const;
  std::vector<Call> callsTo(const std::string& path) const;
  size_t callCount() const;

 private:
  struct Answer {
    int status;
    std::string body;
    httplib::Headers headers;
  };
  void handle(const httplib::Request& request, httplib::Response& response);

  mutable std::mutex mutex_;
  std::condition_variable released_;
  std::map<std::string, Answer> answers_;
  std::vector<Call> calls_;
  bool holding_ = false;
  int permits_ = 0;
  bool stopping_ = false;
  HttpTestServer server_;  // last: stops (and joins its handlers) before the state above goes
};

}  // namespace torvane::test
