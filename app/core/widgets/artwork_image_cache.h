#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace torvane {

class ArtworkCache;

// Decoded network images in memory (up to 100 MB) over ArtworkCache. Screens ask for an address
// and are told when its image is ready; a failed load gives a null image, and the screen shows
// its own placeholder. UI thread only.
//
//   images.load(url, this, [this](const QImage& image) {
//     poster_->setPixmap(image.isNull() ? placeholder_ : QPixmap::fromImage(image));
//   });
class ArtworkImageCache {
 public:
  explicit ArtworkImageCache(ArtworkCache& files, qint64 memoryBytes = 100LL * 1024 * 1024);

  // The image when it is already decoded in memory.
  std::optional<QImage> cached(const QString& url) const;

  // Calls `ready` with the image (null when it cannot be loaded) while `context` lives: within
  // the call when it is in memory or on disk, otherwise once it has arrived. Addresses other
  // than http/https give a null image (from the event loop).
  void load(const QString& url, QObject* context, std::function<void(const QImage&)> ready);

  void clearMemory() { memory_.clear(); }

 private:
  ArtworkCache& files_;
  QCache<QString, QImage> memory_;
};

}  // namespace torvane
