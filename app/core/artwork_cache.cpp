#include "core/artwork_cache.h"

#include <QCoroSignal>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSaveFile>
#include <QScopeGuard>
#include <algorithm>

#include "platform/async.h"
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

namespace {

QString sha256Hex(const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool isHashName(const QString& name) {
  return name.size() == 64 && std::all_of(name.begin(), name.end(),
                                          [](QChar c) { return c.isDigit() || (c >= u'a' && c <= u'f'); });
}

}  // namespace

QString ArtworkCache::keyOf(const QUrl& url) {
  return sha256Hex(url.toString(QUrl::FullyEncoded));
}

int ArtworkCache::objectCount() const {
  return int(entries_.size());
}

bool ArtworkCache::isStale(const Entry& entry, qint64 now) const {
  // No subtraction of the stored time: it may be any number an index held.
  return entry.fetchedMs < now - settings_.stalePeriodMs;
}

void ArtworkCache::loadIndex() {
  // An index that cannot be read as it should, or one from before that kept each address in
  // clear, is written anew at once (or removed): no address stays on disk.
  bool rewrite = false;
  QFile file(settings_.indexPath);
  if (file.open(QIODevice::ReadOnly)) {
    const auto doc = parseJson(file.readAll());
    const bool valid = doc && doc->is_array();
    rewrite = !valid;
    const qint64 now = Clock::current().nowMs();
    for (const auto& item : valid ? *doc : Json()) {
      if (!item.is_object()) continue;
      Entry entry;
      entry.fileName = jsonTextOrEmpty(item, "file");
      // We write the clock's times: one that is none, or later than now, is an edited or broken
      // entry and counts as stale (its file goes with the unknown ones below).
      bool isTime = false;
      entry.fetchedMs = jsonTextOrEmpty(item, "fetched").toLongLong(&isTime);
      if (!isTime || entry.fetchedMs < 0 || entry.fetchedMs > now) {
        rewrite = true;
        continue;
      }
      entry.touchedMs = jsonTextOrEmpty(item, "touched").toLongLong();
      entry.length = jsonTextOrEmpty(item, "length").toLongLong();
      if (item.contains("url")) {
        // The old form: the file was already named by the address's hash; the address goes.
        rewrite = true;
        if (sha256Hex(jsonTextOrEmpty(item, "url")) != entry.fileName) continue;
      }
      // Only names we made ourselves: an index edited to point elsewhere cannot reach other files.
      if (isHashName(entry.fileName) && QFile::exists(settings_.fileFolder + u'/' + entry.fileName))
        entries_.insert(entry.fileName, entry);
    }
    file.close();
  }
  // Files the index does not know (a lost or malformed index) are dropped.
  QDir folder(settings_.fileFolder);
  QSet<QString> known;
  for (const auto& entry : std::as_const(entries_)) known.insert(entry.fileName);
  for (const QString& name : folder.entryList(QDir::Files)) {
    if (!known.contains(name)) folder.remove(name);
  }
  if (rewrite) {
    indexDirty_ = true;
    flushIndex();
    if (indexDirty_) QFile::remove(settings_.indexPath);
  }
}

void ArtworkCache::flushIndex() {
  indexWriteTimer_.stop();
  if (!indexDirty_) return;
  Json list = Json::array();
  for (const auto& entry : std::as_const(entries_)) {
    list.push_back({{"file", toStdString(entry.fileName)},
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
  if (isStale(*it, now)) {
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
  entry.fileName = key;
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
    if (isStale(entry, now)) stale << entry.fileName;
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
  for (size_t i = 0; i < byAge.size() - size_t(settings_.maxObjects); ++i) oldest << byAge[i]->fileName;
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
  // However this fetch ends (an answer, any error, its frame destroyed while it waits), the callers
  // waiting on it resume and the next request for the address goes out.
  const auto release = qScopeGuard([self = QPointer<ArtworkCache>(this), key, pending] {
    if (self && self->inFlight_.value(key) == pending) self->inFlight_.remove(key);
    Q_EMIT pending->finished();
  });
  const QPointer<ArtworkCache> self(this);
  HttpRequest request;
  request.url = url;
  request.maxBytes = settings_.maxBytes;
  // Failures are logged by kind or type only: the address may carry credentials.
  try {
    auto answer = http_.get(request);
    const HttpResponse response = co_await std::move(answer);
    if (self && response.ok() && !response.body.isEmpty()) {
      pending->result = response.body;
      store(key, response.body);
    }
  } catch (const HttpException& error) {
    qDebug().noquote() << "Artwork request failed:" << httpErrorKindName(error.error().kind);
  } catch (...) {
    qWarning().noquote() << "⚠️ Artwork request failed:" << currentExceptionTypeName();
  }
  std::optional<QByteArray> result = pending->result;
  co_return result;
}

}  // namespace torvane

#include "artwork_cache.moc"
