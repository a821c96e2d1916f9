#pragma once

#include <QCoroTask>
#include <QString>
#include <memory>

#include "titles/metadata_view.h"

namespace torvane {

class MetadataClient;

// Each loader shows what the cache holds first, then the fresh answer, while the view is mounted
// and (for the details screens) its language tag is the one asked with. The client must outlive
// the loaders (the composition root's does).
QCoro::Task<> loadCardMetadata(std::shared_ptr<MetadataCardView> card, MetadataClient& client);
QCoro::Task<> loadMovieMetadata(std::shared_ptr<MovieMetadataView> screen, MetadataClient& client,
                                QString languageTag);
QCoro::Task<> loadSeriesMetadata(std::shared_ptr<SeriesMetadataView> screen, MetadataClient& client,
                                 QString languageTag);
QCoro::Task<> loadSeasonMetadata(std::shared_ptr<SeriesMetadataView> screen, MetadataClient& client);

}  // namespace torvane
