/*
 * Serves trending catalogues from the preferences and rebuilds them when they are stale, forced or
 * matched against another catalogue revision. load joins a running load of the same scope and
 * language or starts runLoad detached; that runs refresh, which fetches, matches and stores, and
 * hands the outcome to everyone waiting. When refresh fails, they get what is stored instead. The
 * state is shared with the running coroutines, so a load can outlive the cache object.
 */
#include "titles/trending_catalogue_cache.h"

#include <QHash>

#include "catalogue/catalogue_database.h"
#include "core/preference_keys.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "platform/preferences_store.h"
#include "titles/local_title_rows.h"
#include "titles/metadata_client.h"
#include "titles/run_title_matching.h"
#include "titles/shared_result.h"

namespace torvane {

struct TrendingCatalogueCache::State {
  MetadataClient* client;
  PreferencesStore* preferences;
  Clock* clock;
  // Loads still running, by preference key; runLoad removes its own entry when it ends.
  QHash<QString, SharedResult<TrendingCatalogue>> loads;

  QString revision() const {
    return preferences->getString(PreferenceKeys::contentCatalogRevision).value_or(QStringLiteral("legacy"));
  }

  // Gives an empty catalogue when the scope is empty, nothing is stored, the text is no JSON
  // object or reading throws, so callers need no error path.
  TrendingCatalogue readStored(const QString& scope, const QString& language) const {
    if (scope.isEmpty()) return {};
    try {
      const std::optional<QString> text = preferences->getString(trendingCatalogueKey(scope, language));
      if (!text) return {};
      const std::optional<Json> json = parseJson(*text);
      if (!json || !json->is_object()) return {};
      TrendingCatalogue catalogue = TrendingCatalogue::fromJson(*json);
      if (catalogue.revision == revision()) return catalogue;
      // Matched against another catalogue: the titles stay, their local ids go.
      TrendingCatalogue unmatched;
      for (const TrendingEntry& entry : catalogue.movies) unmatched.movies.push_back(entry.unmatched());
      for (const TrendingEntry& entry : catalogue.series) unmatched.series.push_back(entry.unmatched());
      return unmatched;
    } catch (...) {
      return {};
    }
  }
};

namespace {

Json itemsJson(const QList<MetadataItem>& items) {
  Json list = Json::array();
  for (const MetadataItem& item : items) list.push_back(item.toJson());
  return list;
}

QList<MetadataItem> itemsOf(const QList<TrendingEntry>& entries) {
  QList<MetadataItem> items;
  for (const TrendingEntry& entry : entries) items.push_back(entry.item);
  return items;
}

// Thrown when the new catalogue can't be written; runLoad catches it and falls back to the stored
// one.
struct StoreFailed {};

}  // namespace

// Takes its arguments by value because they must live in the coroutine across its suspensions.
// Throws on failure and leaves the fallback to runLoad.
QCoro::Task<TrendingCatalogue> TrendingCatalogueCache::refresh(std::shared_ptr<State> state,
                                                               std::shared_ptr<CatalogueDatabase> database,
                                                               QString scope, QString language, bool force) {
  // Read before the local rows, so that the check after matching notices a change at any point in
  // between.
  const QString revision = state->revision();
  const TrendingCatalogue stored = state->readStored(scope, language);
  // An empty movie or series list is never fresh, so a half-filled catalogue is fetched again on
  // the next load.
  const bool fresh = !force && !stored.movies.isEmpty() && !stored.series.isEmpty() &&
                     stored.revision == revision &&
                     // Compared without subtracting the stored time, which may be any whole number.
                     stored.savedAt > state->clock->nowMs() - TrendingCatalogueCache::kFreshForMs;
  if (fresh) co_return stored;

  auto movieList = state->client->trending(MetadataType::movie, language, force);
  // Tasks start when called, so both requests are under way before the first is awaited.
  auto seriesList = state->client->trending(MetadataType::series, language, force);
  QList<MetadataItem> movies = co_await movieList;
  QList<MetadataItem> series = co_await seriesList;
  // Each list falls back by itself: if only the series come back empty, new movies are matched
  // together with the stored series. The stored local ids are left out, as matching finds them
  // anew.
  if (movies.isEmpty()) movies = itemsOf(stored.movies);
  if (series.isEmpty()) series = itemsOf(stored.series);
  // With nothing to match, the stored catalogue is returned and its saved time is not renewed.
  if (movies.isEmpty() && series.isEmpty()) co_return stored;

  auto reading = readLocalTitleRows(*database);
  const LocalTitleRows rows = co_await reading;
  TitleMatchInput input;
  input.movies = itemsJson(movies);
  input.series = itemsJson(series);
  input.providerMovies = rows.movies;
  input.providerSeries = rows.series;
  auto matching = runTitleMatching(std::move(input));
  const TitleMatchOutput output = co_await matching;

  Json json = Json::object();
  json["movies"] = output.movies;
  json["series"] = output.series;
  TrendingCatalogue catalogue = TrendingCatalogue::fromJson(json);
  catalogue.revision = revision;
  catalogue.savedAt = state->clock->nowMs();

  // A catalogue sync finished meanwhile: these matches are of the old rows.
  if (state->revision() != revision) co_return stored;

  PreferencesStore& preferences = *state->preferences;
  const QString key = trendingCatalogueKey(scope, language);
  // The old catalogues below are removed only once this one is written.
  if (!preferences.setString(key, dumpJson(catalogue.toJson()))) throw StoreFailed();
  int others = 0;
  for (const QString& other : preferences.keys()) {  // ascending
    if (!other.startsWith(PreferenceKeys::trendingCatalogPrefix) || other == key) continue;
    // Counts in key order, not by age: with a limit of 2 and four others, the third and fourth are
    // removed. The catalogue just written is not counted.
    if (++others > TrendingCatalogueCache::kOtherCataloguesKept)
      PreferencesStore::logWriteFailure(preferences.remove(other), "Old trending catalogue removal");
  }
  co_return catalogue;
}

// Must reach result.set on failure too, or those waiting in load would never resume; hence the
// catch of everything around refresh.
QCoro::Task<> TrendingCatalogueCache::runLoad(std::shared_ptr<State> state,
                                              std::shared_ptr<CatalogueDatabase> database, QString scope,
                                              QString language, bool force, QString key,
                                              SharedResult<TrendingCatalogue> result) {
  std::optional<TrendingCatalogue> catalogue;
  try {
    // Only the database is moved; scope and language are needed again for the fallback.
    auto refreshing = refresh(state, std::move(database), scope, language, force);
    catalogue = co_await refreshing;
  } catch (...) {
    catalogue.reset();
  }
  // Removed before the result is set, so a waiter that resumes and calls load again starts a new
  // load instead of joining this finished one.
  state->loads.remove(key);
  result.set(catalogue ? std::move(*catalogue) : state->readStored(scope, language));
}

TrendingCatalogueCache::TrendingCatalogueCache(MetadataClient& client, PreferencesStore& preferences,
                                               Clock& clock)
    : state_(std::make_shared<State>()) {
  // Plain pointers: the client, preferences and clock must outlive every running load, not just
  // this object.
  state_->client = &client;
  state_->preferences = &preferences;
  state_->clock = &clock;
}

TrendingCatalogueCache::~TrendingCatalogueCache() = default;

QCoro::Task<TrendingCatalogue> TrendingCatalogueCache::load(QString scope,
                                                            std::shared_ptr<CatalogueDatabase> database,
                                                            bool force, QString language) {
  if (scope.isEmpty()) co_return TrendingCatalogue();
  // Keeps the state alive if the cache is destroyed while this coroutine waits; nothing after the
  // wait uses the object itself.
  const std::shared_ptr<State> state = state_;
  const QString key = trendingCatalogueKey(scope, language);
  std::optional<SharedResult<TrendingCatalogue>> shared;
  // A joining call gets the running load's result; its own force and database play no part.
  if (const auto found = state->loads.constFind(key); found != state->loads.cend()) shared = *found;
  if (!shared) {
    shared.emplace();
    // Must come before the start: with a fresh stored catalogue runLoad can finish without
    // suspending, and an insert after its removal would leave a finished entry that later calls
    // keep joining.
    state->loads.insert(key, *shared);
    startDetached(runLoad(state, std::move(database), scope, language, force, key, *shared),
                  "trending catalogue");
  }
  auto wait = shared->wait();
  co_return co_await wait;
}

// Reads at once without fetching or checking age, so the result may be old, unmatched or empty.
TrendingCatalogue TrendingCatalogueCache::readStored(const QString& scope, const QString& language) const {
  return state_->readStored(scope, language);
}

}  // namespace torvane
