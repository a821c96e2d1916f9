#include "fake-iptv-service/file_response.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace torvane::fake {

namespace fs = std::filesystem;

void serveFile(httplib::Response& res, const std::string& path, const std::string& type) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec) {
    res.status = 404;
    res.set_content("not found", "text/plain");
    return;
  }
  res.set_header("Accept-Ranges", "bytes");
  res.set_content_provider(
      static_cast<size_t>(size), type, [path](size_t offset, size_t length, httplib::DataSink& sink) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) return false;
        std::fseek(f, static_cast<long>(offset), SEEK_SET);
        std::vector<char> buffer(std::min<size_t>(length, 64 * 1024));
        size_t left = length;
        bool ok = true;
        while (left > 0 && ok) {
          const size_t n = std::fread(buffer.data(), 1, std::min(left, buffer.size()), f);
          if (n == 0) {
            ok = false;
            break;
          }
          ok = sink.write(buffer.data(), n);
          left -= n;
        }
        std::fclose(f);
        return ok;
      });
}

}  // namespace torvane::fake
