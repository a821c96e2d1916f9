#pragma once

#include <QColor>
#include <memory>

#include "titles/screens/title_screen_services.h"

namespace torvane {

class CatalogueDatabase;
class MetadataClient;

// What the panels hand on to the screens they open: the details page's handle, client and accent.
struct MetadataLinks {
  TitleScreenServices services;
  std::shared_ptr<CatalogueDatabase> database;
  MetadataClient* client = nullptr;
  QColor accent{205, 174, 80};
};

}  // namespace torvane
