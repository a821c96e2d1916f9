#pragma once

#include "accounts/account_services.h"

namespace torvane {

class ArtworkImageCache;
class MetadataClient;
class PlayerRoutes;
class TitleRoutes;

// What the titles screens use of the app's services (owned by the composition root, which
// outlives every screen). A small value to copy.
struct TitleScreenServices {
  AccountServices accounts;
  ArtworkImageCache* images = nullptr;
  MetadataClient* metadata = nullptr;
  PlayerRoutes* players = nullptr;
  TitleRoutes* titles = nullptr;  // the grids open the details pages through it
};

}  // namespace torvane
