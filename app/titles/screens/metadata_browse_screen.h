#pragma once

#include <QColor>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <map>
#include <memory>
#include <optional>

#include "core/widgets/screen.h"
#include "platform/json.h"
#include "titles/catalogue_match.h"
#include "titles/metadata_type.h"
#include "titles/screens/metadata_links.h"

class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;

namespace torvane {

class CatalogueMatcher;
class ChoiceChip;
class NetworkImage;
class ProgressSpinner;
class ThemedBackground;

// A provider colour as this screen reads it: one leading "#" or "0x" (any case) removed, six
// digits made opaque, then read as base-16 ARGB; none when it does not parse.
std::optional<QColor> parseBrowseScreenThemeColor(const QString& text);

// The titles of one person or one genre that the user's catalogue holds. Genre mode shows the
// metadata cache's titles first, then reads the service's discovery pages three per type per pass.
class MetadataBrowseScreen : public Screen {
  Q_OBJECT

 public:
  struct Options {
    std::optional<Json> person;  // a cast entry with a numeric id: person mode
    std::optional<qint64> genreId;
    std::optional<QString> genreName;
    std::optional<MetadataType> genreType;  // absent: movie
  };

  static constexpr int kPagesPerPass = 3;
  static constexpr int kMaxPage = 500;

  MetadataBrowseScreen(Options options, MetadataLinks links, QWidget* parent = nullptr);
  ~MetadataBrowseScreen() override;

  // Columns of the results grid for the body's width: max(1, floor((w - 48) / 190)).
  static int columnsForWidth(double width);

  // State, for tests.
  bool isLoading() const { return isLoading_; }
  bool hasError() const { return hasError_; }
  int loadToken() const { return loadToken_; }
  const QList<CatalogueMatch>& results() const { return results_; }
  QList<CatalogueMatch> shownResults() const;
  std::optional<MetadataType> typeFilter() const { return typeFilter_; }
  int nextPage(MetadataType type) const;
  int totalPages(MetadataType type) const;
  bool hasMorePages() const;
  QColor accentColor() const { return accent_; }
  QColor backgroundColor() const { return background_; }
  QString titleText() const;

  // Widgets, for tests.
  QPushButton* footerButton() const { return footerButton_; }
  QLabel* footerMessage() const { return footerMessage_; }
  QPushButton* chip(std::optional<MetadataType> type) const;
  QList<QAbstractButton*> resultCards() const { return cards_; }
  int gridColumns() const { return columns_; }

 protected:
  void retranslate() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QCoro::Task<> load();
  QCoro::Task<> loadMore(std::optional<int> token);
  QCoro::Task<QList<MetadataItem>> fetchDiscoverPages(MetadataType type, std::map<MetadataType, int>& next,
                                                      std::map<MetadataType, int>& total, int token);
  QCoro::Task<> openMatchedTitle(CatalogueMatch match);
  QCoro::Task<> loadTheme();
  QList<qint64> genreIdsForType(MetadataType type) const;
  bool typeHasMorePages(MetadataType type) const;
  QList<MetadataType> browseMediaTypes() const;
  CatalogueMatcher& matcher();
  bool isPersonMode() const { return options_.person.has_value(); }
  void refresh();
  void rebuildGrid();
  int bodyWidth() const;

  Options options_;
  MetadataLinks links_;
  QString localeTag_;
  bool loadQueued_ = false;
  bool isLoading_ = true;
  bool hasError_ = false;
  int loadToken_ = 0;
  QList<CatalogueMatch> results_;
  std::optional<Json> personDetails_;
  std::map<MetadataType, int> nextPage_;
  std::map<MetadataType, int> totalPages_;
  std::optional<MetadataType> typeFilter_;
  QColor background_{12, 12, 12};
  QColor accent_;
  QString providerLogo_;
  std::unique_ptr<CatalogueMatcher> matcher_;

  ThemedBackground* backgroundWidget_;
  QLabel* title_;
  QScrollArea* scroll_;
  QWidget* personHeader_;
  NetworkImage* personPhoto_;
  QLabel* personName_;
  QLabel* personBirthday_;
  QLabel* personBio_;
  QLabel* sectionTitle_;
  QList<QPushButton*> chips_;
  QWidget* gridHost_;
  QGridLayout* grid_;
  QList<QAbstractButton*> cards_;
  int columns_ = 1;
  ProgressSpinner* spinner_;
  QLabel* footerMessage_;
  QPushButton* footerButton_;
};

}  // namespace torvane
