#include "core/artwork_cache.h"

#include <QCoroSignal>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>

#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/json.h"

namespace torvane {

class ArtworkCache::PendingFetch : public QObject {
  Q_OBJECT

 public:
  std::optional<QByteArray> result;

 Q_SIGNALS:
  void finished();
};

namespace {
constexpr int kIndexWriteDelayMs = 500;
}

ArtworkCache::ArtworkCache(ArtworkCacheSettings settings, HttpClient http)
    : settings_(std::move(settings)), http_(std::move(http)) {
  if (settings_.fileFolder.isEmpty()) settings_.fileFolder = Folders::cache() + u'/' + settings_.cacheKey;
  if (settings_.indexPath.isEmpty())
    settings_.indexPath = Folders::appData() + u'/' + settings_.cacheKey + QStringLiteral(".json");
  QDir().mkpath(settings_.fileFolder);
  indexWriteTimer_.setSingleShot(true);
  indexWriteTimer_.setInterval(kIndexWriteDelayMs);
  connect(&indexWriteTimer_, &QTimer::timeout, this, &ArtworkCache::flushIndex);
  loadIndex();
  removeStale();
  evictBeyondLimit();
}

ArtworkCache::~ArtworkCache() {
  flushIndex();
}

bool ArtworkCache::isFetchable(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
         !url.host().isEmpty();
}

QString ArtworkCache::keyOf(const QUrl& url) {
  return url.toString(QUrl::FullyEncoded);
}

int ArtworkCache::objectCount() const {
  return int(entries_.size());
}

void ArtworkCache::loadIndex() {
  QFile file(settings_.indexPath);
  if (file.open(QIODevice::ReadOnly)) {
    const auto doc = parseJson(file.readAll());
    if (doc && doc->is_array()) {
      for (const auto& item : *doc) {
        if (!item.is_object()) continue;
        Entry entry;
        entry.url = jsonTextOrEmpty(item, "url");
        entry.fileName = jsonTextOrEmpty(item, "file");
        entry.fetchedMs = jsonTextOrEmpty(item, "fetched").toLongLong();
        entry.touchedMs = jsonTextOrEmpty(item, "touched").toLongLong();
        entry.length = jsonTextOrEmpty(item, "length").toLongLong();
        // Only names we made ourselves: an index edited to point elsewhere cannot reach other files.
        const bool sane = !entry.url.isEmpty() && entry.fileName.size() == 64 &&
                          std::all_of(entry.fileName.begin(), entry.fileName.end(),
                                      [](QChar c) { return c.isDigit() || (c >= u'a' && c <= u'f'); });
        if (sane && QFile::exists(settings_.fileFolder + u'/' + entry.fileName))
          entries_.insert(entry.url, entry);
      }
    }
  }
  // Files the index does not know (a lost or malformed index) are dropped.
  QDir folder(settings_.fileFolder);
  QSet<QString> known;
  for (const auto& entry : std::as_const(entries_)) known.insert(entry.fileName);
  for (const QString& name : folder.entryList(QDir::Files)) {
    if (!known.contains(name)) folder.remove(name);
  }
}

void ArtworkCache::flushIndex() {
  indexWriteTimer_.stop();
  if (!indexDirty_) return;
  Json list = Json::array();
  for (const auto& entry : std::as_const(entries_)) {
    list.push_back({{"url", toStdString(entry.url)},
                    {"file", toStdString(entry.fileName)},
                    {"fetched", entry.fetchedMs},
                    {"touched", entry.touchedMs},
                    {"length", entry.length}});
  }
  QSaveFile file(settings_.indexPath);
  if (file.open(QIODevice::WriteOnly) && file.write(dumpJsonUtf8(list)) >= 0 && file.commit()) {
    indexDirty_ = false;
  } else {
    qWarning().noquote() << "⚠️ Artwork cache index could not be written";
  }
}

void ArtworkCache::scheduleIndexWrite() {
  indexDirty_ = true;
  if (!indexWriteTimer_.isActive()) indexWriteTimer_.start();
}

std::optional<QByteArray> ArtworkCache::readCached(const QUrl& url) {
  const QString key = keyOf(url);
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  const qint64 now = Clock::current().nowMs();
  if (now - it->fetchedMs > settings_.stalePeriodMs) {
    removeEntry(key);
    return std::nullopt;
  }
  QFile file(settings_.fileFolder + u'/' + it->fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    removeEntry(key);
    return std::nullopt;
  }
  QByteArray bytes = file.readAll();
  if (bytes.isEmpty()) {
    removeEntry(key);
    return std::nullopt;
  }
  it->touchedMs = now;
  scheduleIndexWrite();
  return bytes;
}

void ArtworkCache::store(const QString& key, const QByteArray& bytes) {
  Entry entry;
  entry.url = key;
  entry.fileName =
      QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
  entry.fetchedMs = entry.touchedMs = Clock::current().nowMs();
  entry.length = bytes.size();
  QDir().mkpath(settings_.fileFolder);
  QSaveFile file(settings_.fileFolder + u'/' + entry.fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    qWarning().noquote() << "⚠️ Artwork cache file could not be written";
    return;
  }
  entries_.insert(key, entry);
  evictBeyondLimit();
  scheduleIndexWrite();
}

void ArtworkCache::removeEntry(const QString& key) {
  const auto it = entries_.constFind(key);
  if (it == entries_.constEnd()) return;
  QFile::remove(settings_.fileFolder + u'/' + it->fileName);
  entries_.erase(it);
  scheduleIndexWrite();
}

void ArtworkCache::remove(const QUrl& url) {
  removeEntry(keyOf(url));
}

void ArtworkCache::removeStale() {
  const qint64 now = Clock::current().nowMs();
  QStringList stale;
  for (const auto& entry : std::as_const(entries_)) {
    if (now - entry.fetchedMs > settings_.stalePeriodMs) stale << entry.url;
  }
  for (const QString& key : stale) removeEntry(key);
}

void ArtworkCache::evictBeyondLimit() {
  if (entries_.size() <= settings_.maxObjects) return;
  std::vector<const Entry*> byAge;
  byAge.reserve(entries_.size());
  for (const auto& entry : std::as_const(entries_)) byAge.push_back(&entry);
  std::sort(byAge.begin(), byAge.end(), [](const Entry* a, const Entry* b) {
    return a->touchedMs != b->touchedMs ? a->touchedMs < b->touchedMs : a->fetchedMs < b->fetchedMs;
  });
  QStringList oldest;
  for (size_t i = 0; i < byAge.size() - size_t(settings_.maxObjects); ++i) oldest << byAge[i]->url;
  for (const QString& key : oldest) removeEntry(key);
}

QCoro::Task<std::optional<QByteArray>> ArtworkCache::fetch(QUrl url) {
  if (!isFetchable(url)) co_return std::nullopt;
  if (auto cached = readCached(url)) co_return cached;

  const QString key = keyOf(url);
  if (auto pending = inFlight_.value(key)) {
    co_await qCoro(pending.get(), &PendingFetch::finished);
    // A copy: QCoro 0.8 moves from an lvalue given to co_return, which would empty the shared
    // result for the other waiters.
    std::optional<QByteArray> shared = pending->result;
    co_return shared;
  }

  auto pending = std::make_shared<PendingFetch>();
  inFlight_.insert(key, pending);
  HttpRequest request;
  request.url = url;
  request.maxBytes = settings_.maxBytes;
  try {
    const HttpResponse response = co_await http_.get(request);
    if (response.ok() && !response.body.isEmpty()) {
      pending->result = response.body;
      store(key, response.body);
    }
  } catch (const HttpException& error) {
    // The caller shows its placeholder; the address is not logged (it may carry credentials).
    qDebug().noquote() << "Artwork request failed:" << httpErrorKindName(error.error().kind);
  }
  inFlight_.remove(key);
  Q_EMIT pending->finished();
  std::optional<QByteArray> result = pending->result;
  co_return result;
}

}  // namespace torvane

#include "artwork_cache.moc"
