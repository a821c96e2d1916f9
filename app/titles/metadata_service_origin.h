#pragma once

#include <QString>

namespace torvane {

// The origin of the metadata service or of its images as a setting gives it, made safe to put
// in front of request paths: scheme://host[:port][/path] without a trailing "/". Only https, or
// plain http for loopback hosts (tests); no user information, query or fragment. Empty when the
// text is none of that (the client then sends nothing and builds no image addresses).
QString metadataServiceOrigin(const QString& text);

}  // namespace torvane
