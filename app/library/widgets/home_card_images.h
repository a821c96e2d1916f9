#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>

namespace torvane {

class ArtworkImageCache;

// The images of a rail's cards, each decoded once for the width it is drawn at (in device
// pixels) from the app's artwork cache. Asking for an image starts its load; `imageReady` tells
// the rail to repaint once one arrives. UI thread only.
class HomeCardImages : public QObject {
  Q_OBJECT

 public:
  enum class Status { loading, ready, failed };
  struct Result {
    Status status = Status::loading;
    QImage image;  // at most `pixelWidth` wide
  };

  // `cache` outlives this object.
  explicit HomeCardImages(ArtworkImageCache& cache, QObject* parent = nullptr);

  Result image(const QString& url, int pixelWidth);

 Q_SIGNALS:
  void imageReady();

 private:
  ArtworkImageCache& cache_;
  QHash<QString, Result> images_;  // by width and address
  bool inLoadCall_ = false;        // an answer within the call needs no repaint
};

}  // namespace torvane
