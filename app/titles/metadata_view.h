#pragma once

#include <QMap>
#include <QString>
#include <optional>

#include "platform/json.h"
#include "titles/metadata_details.h"
#include "titles/metadata_type.h"

namespace torvane {

// The side of a screen that a metadata loader talks to. The screen owns it through a shared_ptr
// and reports itself unmounted once it is gone; the loader holds a reference of its own, so a late
// answer finds the object and sees that nobody wants it.
class MetadataView {
 public:
  virtual ~MetadataView() = default;
  virtual bool isMounted() const = 0;
  // The language tag of the screen's locale ("en", "fr-CA").
  virtual QString languageTag() const = 0;
};

// A home card (movie or series, or a live channel, which has no metadata).
class MetadataCardView : public MetadataView {
 public:
  virtual MetadataType cardType() const = 0;
  virtual QString cardTitle() const = 0;
  virtual bool isLive() const = 0;
  // Stores the record (none: forget it) and redraws when asked.
  virtual void setRecord(std::optional<MetadataDetails> record, bool redraw) = 0;

  QString lookupKey;  // the request the card shows or waits for
};

class MovieMetadataView : public MetadataView {
 public:
  virtual QString movieName() const = 0;
  virtual void applyMovieMetadata(const MetadataDetails& record) = 0;
};

class SeriesMetadataView : public MetadataView {
 public:
  virtual QString seriesName() const = 0;
  virtual void applySeriesMetadata(const MetadataDetails& record) = 0;
  virtual std::optional<MetadataDetails> record() const = 0;
  virtual QString selectedSeasonKey() const = 0;
  // The season's episodes from the service, by episode number.
  virtual void applySeasonMetadata(const QString& seasonKey, const QMap<int, Json>& episodes) = 0;

  int seasonRequests = 0;  // counter of season requests; only the latest one applies
};

}  // namespace torvane
