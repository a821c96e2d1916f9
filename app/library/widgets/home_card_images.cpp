/*
 * Keeps one result per width and address in a hash, so repeated paints don't load or scale again.
 * A miss stores a loading entry, starts the load and returns whatever the entry holds afterwards.
 */
#include "library/widgets/home_card_images.h"

#include "core/widgets/artwork_image_cache.h"

namespace torvane {

HomeCardImages::HomeCardImages(ArtworkImageCache& cache, QObject* parent) : QObject(parent), cache_(cache) {}

HomeCardImages::Result HomeCardImages::image(const QString& url, int pixelWidth) {
  const QString key = QString::number(pixelWidth) + QLatin1Char('|') + url;
  if (auto found = images_.constFind(key); found != images_.cend()) return *found;
  // Stored before the load starts, so further requests for this key find it and start no second
  // load.
  images_.insert(key, Result{});
  inLoadCall_ = true;
  // Within this call when the image is in memory or on disk, else later from the event loop.
  cache_.load(url, this, [this, key, pixelWidth](const QImage& loaded) {
    Result result;
    if (loaded.isNull()) {
      result.status = Status::failed;
    } else {
      result.status = Status::ready;
      result.image = loaded.width() > pixelWidth && pixelWidth > 0
                         ? loaded.scaledToWidth(pixelWidth, Qt::SmoothTransformation)
                         : loaded;
    }
    const bool waited = images_.value(key).status == Status::loading;
    images_.insert(key, result);
    // An answer inside the call reaches the caller through the return value; only a later one
    // needs the signal.
    if (waited && !inLoadCall_) Q_EMIT imageReady();
  });
  inLoadCall_ = false;
  return images_.value(key);
}

}  // namespace torvane
