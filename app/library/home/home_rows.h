#pragma once

#include <QCoroTask>
#include <QList>
#include <memory>

#include "catalogue/channel.h"
#include "catalogue/movy.h"
#include "catalogue/sery.h"

namespace torvane {

class CatalogueDatabase;

// The lists the home screen's sections are made of, as the catalogue gives them.
struct HomeRows {
  QList<Movy> newMovies;
  QList<Sery> newSeries;
  QList<Channel> liveChannels;  // the first 20 channels
  QList<Movy> watchedMovies;    // most recently added first
  QList<Sery> watchedSeries;
  QList<Movy> favouriteMovies;  // most recently added first
  QList<Sery> favouriteSeries;
  QList<Channel> favouriteChannels;
};

// Issues the eight reads on `database` at once (they queue on its worker in this order) and
// waits for all of them. When one fails, the first failure is rethrown once every read has
// ended, so no read outlives the load.
QCoro::Task<HomeRows> loadHomeRows(std::shared_ptr<CatalogueDatabase> database);

}  // namespace torvane
