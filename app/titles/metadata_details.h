#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/json.h"

namespace torvane {

// The details of one title: a read-only view of the normalised details map (keys id, title,
// name, original_title, original_name, overview, poster_path, backdrop_path, release_date,
// first_air_date, vote_average, runtime, genres, production_countries, status,
// number_of_seasons, number_of_episodes, director, logo_path, gallery, cast).
class MetadataDetails {
 public:
  // A record when `data` is a JSON object whose `id` is a number; image addresses are built on
  // `imageOrigin`.
  static std::optional<MetadataDetails> fromData(const Json& data, const QString& imageOrigin);

  const Json& data() const { return data_; }

  qint64 id() const;
  QString title() const;
  QString originalTitle() const;
  QString overview() const;
  QString releaseDate() const;
  std::optional<double> rating() const;
  std::optional<int> runtimeMinutes() const;
  QList<Json> genres() const;
  QString genreNames() const;
  QString countries() const;
  QString status() const;
  std::optional<int> seasonCount() const;
  std::optional<int> episodeCount() const;
  QString director() const;
  QList<Json> cast() const;
  QStringList gallery() const;
  std::optional<QString> posterUrl() const;
  std::optional<QString> backdropUrl() const;
  std::optional<QString> logoUrl() const;

  bool operator==(const MetadataDetails& other) const { return data_ == other.data_; }

 private:
  MetadataDetails(Json data, QString imageOrigin)
      : data_(std::move(data)), imageOrigin_(std::move(imageOrigin)) {}
  QString text(std::initializer_list<const char*> keys) const;

  Json data_;
  QString imageOrigin_;
};

}  // namespace torvane
