#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "core/widgets/chip_button.h"
#include "platform/json.h"
#include "titles/metadata_details.h"
#include "titles/metadata_type.h"
#include "titles/screens/metadata_links.h"
#include "titles/screens/title_screen_services.h"

class QAbstractButton;
class QLabel;

namespace torvane {

class CatalogueDatabase;
class NetworkImage;
class ScrollRail;

// Pushes the person's browse screen (cast entry with its numeric id) and waits for it to close.
void openCastMemberScreen(QWidget* from, const MetadataLinks& links, Json person);
// Pushes the genre's browse screen.
void openGenreScreen(QWidget* from, const MetadataLinks& links, qint64 genreId,
                     std::optional<QString> genreName, MetadataType type);
// Opens the gallery over `images` at `index` as a modal dialog.
void openImageGallery(QWidget* from, ArtworkImageCache* images, const QStringList& urls, int index);

// The title as the service's logo image (contained, at the start edge), else the plain title text.
class TitleLogo : public QWidget {
  Q_OBJECT

 public:
  // `fontSize`: the title's pixel size (none: 30 for the logo box).
  TitleLogo(ArtworkImageCache* images, const QString& title, const std::optional<QString>& logoUrl,
            std::optional<double> fontSize, QWidget* parent = nullptr);

  bool hasLogoBox() const { return logoBox_ > 0; }
  int logoBoxHeight() const { return logoBox_; }
  bool showsLogoImage() const;
  QLabel* titleLabel() const { return text_; }

 private:
  NetworkImage* logo_ = nullptr;
  QLabel* text_;
  int logoBox_ = 0;
};

// One chip per genre; a chip with a numeric id opens the genre's browse screen.
class GenreChips : public QWidget {
  Q_OBJECT

 public:
  GenreChips(const MetadataDetails& details, MetadataType type, bool compact, MetadataLinks links,
             QWidget* parent = nullptr);
  QList<ChipButton*> chips() const { return chips_; }

 private:
  QList<ChipButton*> chips_;
};


// Labelled facts, the cast strip (cards with a numeric id open the person) and the photo strip
// (photos open the gallery). Empty when there is nothing to show.
class MetadataInfoPanel : public QWidget {
  Q_OBJECT

 public:
  MetadataInfoPanel(const MetadataDetails& details, MetadataLinks links, const QString& directorFallback,
                    const QString& castFallback, bool arabic, QWidget* parent = nullptr);

  QLabel* factsLabel() const { return facts_; }
  QLabel* castFallbackLabel() const { return castFallback_; }
  QList<QAbstractButton*> castCards() const { return castCards_; }
  QList<QAbstractButton*> photoCards() const { return photoCards_; }
  bool isEmpty() const;

 private:
  QLabel* facts_ = nullptr;
  QLabel* castFallback_ = nullptr;
  QList<QAbstractButton*> castCards_;
  QList<QAbstractButton*> photoCards_;
};

}  // namespace torvane
