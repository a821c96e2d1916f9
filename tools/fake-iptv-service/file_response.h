#pragma once

#include <httplib.h>

#include <string>

namespace torvane::fake {

// Answers with the file at `path` as `type`, read per requested range (cpp-httplib answers 206 for
// Range requests), or 404 when it cannot be read.
void serveFile(httplib::Response& res, const std::string& path, const std::string& type);

}  // namespace torvane::fake
