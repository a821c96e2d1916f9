// MetadataClient: trending lists, discovery, persons, seasons and the cached titles of a genre.
#include <QStringList>
#include <algorithm>

#include "titles/metadata_client.h"
#include "titles/metadata_client_core.h"
#include "titles/metadata_documents.h"
#include "titles/metadata_json.h"

namespace torvane {

using namespace metadata_client_detail;

namespace {

// Ignores the expiry and keeps the stored order. Objects that MetadataItem cannot read are left
// out, and a missing entry gives an empty list.
QList<MetadataItem> readCachedTrending(const CorePtr& core, const QString& cacheKey) {
  QList<MetadataItem> items;
  const std::optional<Json> data = core->cachedData(cacheKey);
  if (!data) return items;
  for (const Json* object : jsonObjects(jsonMemberOrNull(*data, "items"))) {
    if (std::optional<MetadataItem> item = MetadataItem::fromJson(*object)) items.push_back(std::move(*item));
  }
  return items;
}

// The list is wrapped in an object because cachedData returns object data only; a bare array would
// read back as none.
Json itemsDocument(const QList<MetadataItem>& items) {
  Json list = Json::array();
  for (const MetadataItem& item : items) list.push_back(item.toJson());
  Json document = Json::object();
  document["items"] = std::move(list);
  return document;
}

// Gives up to ten titles of the week, or the cached list when paused, without a key, or after a
// failure. As in the other fetches, the slot is released once on each way out.
QCoro::Task<QList<MetadataItem>> fetchTrending(CorePtr core, QString cacheKey, MetadataType type,
                                               QString language) {
  auto slot = core->gate.acquire();
  co_await slot;
  if (core->paused()) {
    core->gate.release();
    co_return readCachedTrending(core, cacheKey);
  }
  auto lookup = apiKey(core);
  const std::optional<QString> key = co_await lookup;
  if (!key) {
    core->gate.release();
    co_return readCachedTrending(core, cacheKey);
  }
  int status = 0;
  std::optional<qint64> retryAfter;
  try {
    Json query = Json::object();
    query["language"] = toStdString(language);
    auto get = httpGet(core, QStringLiteral("trending/") + metadataPathWord(type) + QStringLiteral("/week"),
                       *key, std::move(query));
    const Json answer = co_await get;
    QList<MetadataItem> items;
    for (const Json* result : jsonObjects(jsonMemberOrNull(answer, "results"))) {
      // Counts accepted items, not results: if the first two results are unusable, the third to
      // the twelfth can still fill the list.
      if (items.size() >= 10) break;
      if (std::optional<MetadataItem> item = MetadataItem::fromResult(*result, type, core->imageOrigin))
        items.push_back(std::move(*item));
    }
    // An answer without usable items is handled as a failure. It falls through with status 0, so
    // the cached list is kept and no pause starts.
    if (!items.isEmpty()) {
      auto store = storeEntry(core, cacheKey, itemsDocument(items), MetadataClient::kAnswerLifetimeMs);
      co_await store;
      core->gate.release();
      co_return items;
    }
  } catch (const MetadataStatusError& error) {
    status = error.status();
    retryAfter = error.retryAfterSeconds();
  } catch (...) {
  }
  if (status == 429) core->pauseForRetryAfter(retryAfter);
  // Released before the cache write, which needs no request slot.
  core->gate.release();
  QList<MetadataItem> cached = readCachedTrending(core, cacheKey);
  // Stores the old list for another 60 s. With no old list this writes an empty "items" array, so
  // trendingOf answers with an empty list for that time instead of asking again.
  auto store = storeEntry(core, cacheKey, itemsDocument(cached), MetadataClient::kFailureLifetimeMs);
  co_await store;
  co_return cached;
}

// The force flag skips only the test for a fresh entry. A forced call still joins a fetch under
// way and still gets the cached list during a pause.
QCoro::Task<QList<MetadataItem>> trendingOf(CorePtr core, MetadataType type, QString language, bool force) {
  auto load = core->cache.ensureLoaded();
  co_await load;
  const QString cacheKey = QStringLiteral("trending|") + metadataTypeName(type) + QLatin1Char('|') + language;
  if (!force) {
    if (const MetadataCache::Entry* entry = core->cache.find(cacheKey); entry && core->now() < entry->expires)
      co_return readCachedTrending(core, cacheKey);
  }
  // The fetch gives its own fallback; the empty list here is used only if it throws.
  auto wait = shareFetch<QList<MetadataItem>>(
                  core, core->inFlightLists, cacheKey,
                  [&] { return fetchTrending(core, cacheKey, type, language); }, QList<MetadataItem>())
                  .wait();
  co_return co_await wait;
}

// Takes the task by value, so it lives in this coroutine's frame while it is awaited. The episodes
// are copied out because the season document ends with the coroutine.
QCoro::Task<QList<Json>> seasonEpisodesOf(QCoro::Task<std::optional<Json>> document) {
  QList<Json> episodes;
  const std::optional<Json> season = co_await document;
  if (!season) co_return episodes;
  for (const Json* episode : jsonObjects(jsonMemberOrNull(*season, "episodes"))) episodes.push_back(*episode);
  co_return episodes;
}

// Searches the cache in memory without sending a request, and counts expired entries too. The "|"
// closes the prefix, so a type name that merely begins another one does not match.
QCoro::Task<QList<MetadataItem>> titlesWithGenreOf(CorePtr core, MetadataType type, qint64 genreId) {
  auto load = core->cache.ensureLoaded();
  co_await load;
  QList<MetadataItem> items;
  const QString prefix = metadataTypeName(type) + QLatin1Char('|');
  core->cache.forEach([&](const QString& key, const MetadataCache::Entry& entry) {
    if (!key.startsWith(prefix) || !entry.data || !entry.data->is_object()) return;
    const std::vector<const Json*> genres = jsonObjects(jsonMemberOrNull(*entry.data, "genres"));
    const bool hasGenre = std::any_of(genres.begin(), genres.end(), [&](const Json* genre) {
      const Json& id = jsonMemberOrNull(*genre, "id");
      // Compared as doubles, so an id stored as 18 or as 18.0 matches genre 18. Ids that are not
      // numbers never match.
      return id.is_number() && id.get<double>() == double(genreId);
    });
    if (!hasGenre) return;
    // The cached details data is read as if it were a search result; entries that cannot be read
    // that way are left out.
    if (std::optional<MetadataItem> item = MetadataItem::fromResult(*entry.data, type, core->imageOrigin))
      items.push_back(std::move(*item));
  });
  co_return items;
}

}  // namespace

QCoro::Task<QList<MetadataItem>> MetadataClient::trending(MetadataType type, QString language, bool force) {
  return trendingOf(core_, type, std::move(language), force);
}

QCoro::Task<std::optional<Json>> MetadataClient::discover(MetadataType type, QList<int> genreIds, int page,
                                                          QString language) {
  Json parameters = Json::object();
  // One genre is sent as a number, several as text such as "18|35", and an empty list as empty
  // text. The parameters are part of the cache key, so "18|35" and "35|18" are cached and fetched
  // separately.
  if (genreIds.size() == 1) {
    parameters["with_genres"] = genreIds.front();
  } else {
    QStringList ids;
    for (const int id : genreIds) ids.push_back(QString::number(id));
    parameters["with_genres"] = toStdString(ids.join(QLatin1Char('|')));
  }
  parameters["page"] = page;
  parameters["sort_by"] = "popularity.desc";
  parameters["include_adult"] = false;
  return getDocument(QStringLiteral("discover/") + metadataPathWord(type), std::move(language),
                     parseDiscoveryPage, std::move(parameters));
}

QCoro::Task<std::optional<Json>> MetadataClient::person(qint64 personId, QString language) {
  Json parameters = Json::object();
  // Brings the credits in the same answer, so a person takes one request and one cache entry.
  parameters["append_to_response"] = "combined_credits";
  return getDocument(QStringLiteral("person/") + QString::number(personId), std::move(language),
                     parsePersonDocument, std::move(parameters));
}

// Series 7 and season 2 ask for "tv/7/season/2". No parameters are passed, so the cache key ends
// with the language. The caching and fallback are those of getDocument, and no document gives an
// empty list.
QCoro::Task<QList<Json>> MetadataClient::seasonEpisodes(qint64 seriesId, int season, QString language) {
  return seasonEpisodesOf(getDocument(QStringLiteral("tv/") + QString::number(seriesId) +
                                          QStringLiteral("/season/") + QString::number(season),
                                      std::move(language), parseSeasonDocument));
}

QCoro::Task<QList<MetadataItem>> MetadataClient::cachedTitlesWithGenre(MetadataType type, qint64 genreId) {
  return titlesWithGenreOf(core_, type, genreId);
}

}  // namespace torvane
