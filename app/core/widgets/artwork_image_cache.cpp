#include "core/widgets/artwork_image_cache.h"

#include <QPointer>
#include <QTimer>

#include "core/artwork_cache.h"
#include "platform/async.h"

namespace torvane {

namespace {

QImage decode(ArtworkCache& files, const QUrl& url, const std::optional<QByteArray>& bytes) {
  if (!bytes) return {};
  QImage image = QImage::fromData(*bytes);
  // Bytes that are no image (an error page with 200) must not stay on disk.
  if (image.isNull()) files.remove(url);
  return image;
}

qint64 costOf(const QImage& image) {
  return std::max<qint64>(1, image.sizeInBytes());
}

}  // namespace

ArtworkImageCache::ArtworkImageCache(ArtworkCache& files, qint64 memoryBytes) : files_(files) {
  memory_.setMaxCost(memoryBytes);
}

std::optional<QImage> ArtworkImageCache::cached(const QString& url) const {
  if (const QImage* image = memory_.object(url)) return *image;
  return std::nullopt;
}

void ArtworkImageCache::load(const QString& url, QObject* context, std::function<void(const QImage&)> ready) {
  if (const QImage* image = memory_.object(url)) {
    ready(*image);
    return;
  }
  const QUrl address(url);
  if (!ArtworkCache::isFetchable(address)) {
    // Told from the event loop like every other miss, so callers see one order of events.
    QTimer::singleShot(0, context, [ready = std::move(ready)] { ready(QImage()); });
    return;
  }
  QPointer<QObject> guard(context);
  startDetached(
      [](ArtworkImageCache* self, ArtworkCache* files, QUrl address, QString key, QPointer<QObject> guard,
         std::function<void(const QImage&)> ready) -> QCoro::Task<> {
        const std::optional<QByteArray> bytes = co_await files->fetch(address);
        QImage image;
        if (const QImage* decoded = self->memory_.object(key)) {
          image = *decoded;  // another caller decoded it meanwhile
        } else {
          image = decode(*files, address, bytes);
          if (!image.isNull()) self->memory_.insert(key, new QImage(image), costOf(image));
        }
        if (guard) ready(image);
      }(this, &files_, address, url, guard, std::move(ready)),
      "artwork image load");
}

}  // namespace torvane
