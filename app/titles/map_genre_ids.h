#pragma once

#include <QList>

#include "titles/metadata_type.h"

namespace torvane {

// The genre ids of `to` that stand for the genre `id` of `from` (the service's movie and TV
// genre lists differ): none, one or two.
QList<qint64> mapGenreIds(qint64 id, MetadataType from, MetadataType to);

}  // namespace torvane
