#include "fake-iptv-service/file_response.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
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
  // One chunk per call: between calls cpp-httplib checks whether the server is stopping, so a
  // client streaming a long file cannot hold up stop(). The file stays open between chunks.
  auto file = std::make_shared<std::unique_ptr<std::FILE, int (*)(std::FILE*)>>(nullptr, &std::fclose);
  res.set_content_provider(static_cast<size_t>(size), type,
                           [path, file](size_t offset, size_t length, httplib::DataSink& sink) {
                             if (!*file) file->reset(std::fopen(path.c_str(), "rb"));
                             if (!*file || std::fseek(file->get(), static_cast<long>(offset), SEEK_SET) != 0)
                               return false;
                             std::vector<char> buffer(std::min<size_t>(length, 64 * 1024));
                             const size_t n = std::fread(buffer.data(), 1, buffer.size(), file->get());
                             return n > 0 && sink.write(buffer.data(), n);
                           });
}

}  // namespace torvane::fake
