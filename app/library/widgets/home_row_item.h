#pragma once

#include <QString>
#include <functional>

#include "titles/metadata_type.h"

namespace torvane {

// One card of a home section, made by the home screen from a catalogue row on every rebuild.
struct HomeRowItem {
  QString title;     // shown under the artwork; also the metadata lookup's title
  QString imageUrl;  // the row's own image (logo, poster or cover)
  std::function<void()> onTap;
  bool isLive = false;
  MetadataType type = MetadataType::movie;
};

}  // namespace torvane
