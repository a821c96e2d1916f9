/*
 * Fills mounted views with metadata in two passes, cached and then fresh. A view can be unmounted
 * or turn to other content while a coroutine is suspended, so the loaders check after a wait,
 * before they write. Cards compare lookupKey, the movie and series screens their language tag, and
 * the season loader also its request number. The shared_ptr parameters keep the views alive across
 * the waits. The series loader starts the season loader after both passes, because that one needs
 * the record's id.
 */
#include "titles/metadata_loaders.h"

#include <limits>

#include "platform/async.h"
#include "titles/metadata_client.h"
#include "titles/metadata_json.h"

namespace torvane {

QCoro::Task<> loadCardMetadata(std::shared_ptr<MetadataCardView> card, MetadataClient& client) {
  const QString language = card->languageTag();
  const MetadataType type = card->cardType();
  const QString title = card->cardTitle();
  const bool live = card->isLive();
  const QString requestKey = metadataTypeName(type) + QLatin1Char('|') + title + QLatin1Char('|') + language +
                             QLatin1Char('|') + (live ? QStringLiteral("true") : QStringLiteral("false"));
  // A repeated call for the same type, title, language and live flag does nothing, even if the
  // earlier lookup found no details.
  if (requestKey == card->lookupKey) co_return;
  card->lookupKey = requestKey;
  // Clears the previous title's record before the first wait, so it does not stay on the card
  // meanwhile. For a live card this is the final state.
  card->setRecord(std::nullopt, false);
  if (live) co_return;

  auto cachedTask = client.cachedDetails(type, title, language);
  const std::optional<MetadataDetails> cached = co_await cachedTask;
  if (!card->isMounted() || card->lookupKey != requestKey) co_return;
  if (cached) card->setRecord(cached, true);

  auto freshTask = client.details(type, title, language);
  const std::optional<MetadataDetails> fresh = co_await freshTask;
  if (!card->isMounted() || card->lookupKey != requestKey) co_return;
  // Without a fresh answer, a cached record shown above stays in place.
  if (fresh) card->setRecord(fresh, true);
}

QCoro::Task<> loadMovieMetadata(std::shared_ptr<MovieMetadataView> screen, MetadataClient& client,
                                QString languageTag) {
  // The references point at parameters held in the coroutine's frame, so the lambda stays valid
  // after each suspension.
  auto wanted = [&] { return screen->isMounted() && screen->languageTag() == languageTag; };
  const QString name = screen->movieName();
  auto cachedTask = client.cachedDetails(MetadataType::movie, name, languageTag);
  const std::optional<MetadataDetails> cached = co_await cachedTask;
  if (!wanted()) co_return;
  if (cached) screen->applyMovieMetadata(*cached);

  auto freshTask = client.details(MetadataType::movie, name, languageTag);
  const std::optional<MetadataDetails> fresh = co_await freshTask;
  if (!wanted()) co_return;
  if (fresh) screen->applyMovieMetadata(*fresh);
}

QCoro::Task<> loadSeriesMetadata(std::shared_ptr<SeriesMetadataView> screen, MetadataClient& client,
                                 QString languageTag) {
  auto wanted = [&] { return screen->isMounted() && screen->languageTag() == languageTag; };
  const QString name = screen->seriesName();
  auto cachedTask = client.cachedDetails(MetadataType::series, name, languageTag);
  const std::optional<MetadataDetails> cached = co_await cachedTask;
  if (!wanted()) co_return;
  if (cached) screen->applySeriesMetadata(*cached);
  // Runs detached so that the episodes do not delay the fresh details. It is started even without
  // a cached record, since the loader returns early when the screen has none.
  startDetached(loadSeasonMetadata(screen, client), "season metadata");

  auto freshTask = client.details(MetadataType::series, name, languageTag);
  const std::optional<MetadataDetails> fresh = co_await freshTask;
  if (!wanted()) co_return;
  if (fresh) screen->applySeriesMetadata(*fresh);
  // Runs again because the fresh record may carry another id. Once past its early checks it takes
  // a new request number, so a first run still waiting drops its answer.
  startDetached(loadSeasonMetadata(screen, client), "season metadata");
}

QCoro::Task<> loadSeasonMetadata(std::shared_ptr<SeriesMetadataView> screen, MetadataClient& client) {
  const std::optional<MetadataDetails> record = screen->record();
  const QString seasonKey = screen->selectedSeasonKey();
  const QString languageTag = screen->languageTag();
  bool isNumber = false;
  const int season = seasonKey.toInt(&isNumber);
  // toInt also returns 0 on failure, so the flag is what tells a key that is not a number from
  // season 0.
  if (!record || !isNumber || languageTag.isEmpty()) co_return;
  // Counted after the early return, so a call that gives up does not cancel one in flight. If
  // requests 4 and 5 are both waiting, 4 finds the counter at 5 and stops.
  const int request = ++screen->seasonRequests;

  auto episodesTask = client.seasonEpisodes(record->id(), season, languageTag);
  const QList<Json> episodes = co_await episodesTask;
  // An empty list also ends here, which leaves the episode data already on the screen untouched.
  if (!screen->isMounted() || screen->seasonRequests != request || screen->selectedSeasonKey() != seasonKey ||
      screen->languageTag() != languageTag || episodes.isEmpty())
    co_return;
  QMap<int, Json> byNumber;
  for (const Json& episode : episodes) {
    const Json& number = jsonMemberOrNull(episode, "episode_number");
    const std::optional<qint64> whole = jsonWholeNumber(number);
    if (!whole || *whole < std::numeric_limits<int>::min() || *whole > std::numeric_limits<int>::max())
      continue;
    // insert replaces an existing key, so the later of two entries with the same episode number
    // wins.
    byNumber.insert(int(*whole), episode);
  }
  screen->applySeasonMetadata(seasonKey, byNumber);
}

}  // namespace torvane
