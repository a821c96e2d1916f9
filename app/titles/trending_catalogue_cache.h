#pragma once

#include <QCoroTask>
#include <QString>
#include <memory>

#include "titles/trending_catalogue.h"

namespace torvane {

class CatalogueDatabase;
class Clock;
class MetadataClient;
class PreferencesStore;
template <typename T>
class SharedResult;

// Builds the trending catalogue: the client's two weekly lists matched to the local catalogue,
// stored per account scope and language in the preferences and tied to the catalogue revision
// (`content_catalog_revision`, "legacy" when absent). One per process, owned by the composition
// root; the client, the preferences and the clock must outlive its loads.
class TrendingCatalogueCache {
 public:
  static constexpr qint64 kFreshForMs = 21600000;  // 6 h
  static constexpr int kOtherCataloguesKept = 15;

  TrendingCatalogueCache(MetadataClient& client, PreferencesStore& preferences, Clock& clock);
  ~TrendingCatalogueCache();
  TrendingCatalogueCache(const TrendingCatalogueCache&) = delete;
  TrendingCatalogueCache& operator=(const TrendingCatalogueCache&) = delete;

  // The stored catalogue while it is fresh, else a new one; never fails (a failure gives
  // readStored). An empty scope gives the empty catalogue and touches nothing. Loads of one
  // scope and language share one refresh. The database is kept until the load ends.
  QCoro::Task<TrendingCatalogue> load(QString scope, std::shared_ptr<CatalogueDatabase> database, bool force,
                                      QString language);
  // The stored catalogue; without its local ids when it was matched against another revision;
  // the empty one when there is none or it does not read.
  TrendingCatalogue readStored(const QString& scope, const QString& language) const;

 private:
  struct State;
  static QCoro::Task<TrendingCatalogue> refresh(std::shared_ptr<State> state,
                                                std::shared_ptr<CatalogueDatabase> database, QString scope,
                                                QString language, bool force);
  static QCoro::Task<> runLoad(std::shared_ptr<State> state, std::shared_ptr<CatalogueDatabase> database,
                               QString scope, QString language, bool force, QString key,
                               SharedResult<TrendingCatalogue> result);
  std::shared_ptr<State> state_;
};

}  // namespace torvane
