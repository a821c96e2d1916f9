#pragma once

#include <memory>

#include "catalogue/movy.h"
#include "catalogue/sery.h"

class QWidget;

namespace torvane {

class CatalogueDatabase;
class MetadataClient;

// The movies and series screens, made for screens in modules that cannot link them (the home
// and search screens). The composition root implements it (tests pass a recording fake) and
// outlives every screen it is handed to. Each call makes a new screen; none gives null.
class TitleRoutes {
 public:
  virtual ~TitleRoutes() = default;

  virtual QWidget* moviesScreen() = 0;
  virtual QWidget* seriesScreen() = 0;
  // The details pages opened with the row alone: each makes its own database handle and uses
  // the app's metadata client.
  virtual QWidget* movieDetailsScreen(Movy movie) = 0;
  virtual QWidget* seriesDetailsScreen(Sery series) = 0;
  // The same over the caller's database handle and metadata client (the browse screens share
  // theirs); routes that cannot take them open the pages as above.
  virtual QWidget* movieDetailsScreen(Movy movie, std::shared_ptr<CatalogueDatabase> database,
                                      MetadataClient* client) {
    (void)database;
    (void)client;
    return movieDetailsScreen(std::move(movie));
  }
  virtual QWidget* seriesDetailsScreen(Sery series, std::shared_ptr<CatalogueDatabase> database,
                                       MetadataClient* client) {
    (void)database;
    (void)client;
    return seriesDetailsScreen(std::move(series));
  }
};

}  // namespace torvane
