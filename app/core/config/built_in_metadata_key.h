#pragma once

#include <QString>

namespace torvane {

// The movie-metadata service key configured for this installation (`TMDB_API_KEY` in the
// environment or in torvane.conf), trimmed; empty when none. Never logged or shown. Callers
// validate the form (32 hexadecimal characters) themselves.
QString builtInMetadataKey();

}  // namespace torvane
