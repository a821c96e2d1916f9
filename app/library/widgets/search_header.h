#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

#include "core/translations.h"
#include "core/widgets/framed_line_edit.h"
#include "library/screens/library_routes.h"

class QAction;
class QLabel;
class QPushButton;
class QScrollArea;

namespace torvane {

class ScrollRail;
class SearchFilterChip;

// The search page's header: back button, title and results count in a row; 14 px below, the
// search field and the four filter chips, beside the field when the header is at least 760 wide,
// else in a scrolling rail 10 px below it.
class SearchHeader : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWideFrom = 760;

  explicit SearchHeader(QWidget* parent = nullptr);

  void setTexts(const Translations& texts);
  void setAccent(const QColor& accent);
  void setSizes(double titleSize, int fieldHeight);
  void setFilter(SearchMediaFilter filter);
  // The count shows only above 0.
  void setResultCount(qsizetype count);

  QLineEdit* field() const { return field_; }
  QPushButton* backButton() const { return back_; }
  QAction* clearAction() const { return clear_; }
  QLabel* countLabel() const { return count_; }
  SearchFilterChip* chip(SearchMediaFilter filter) const;
  bool chipsBesideField() const { return wide_; }
  QWidget* chipRow() const { return chipRow_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 Q_SIGNALS:
  void backRequested();
  void queryChanged(const QString& text);
  void clearRequested();
  void filterChosen(torvane::SearchMediaFilter filter);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  int rowHeight() const;
  int chipHeight() const;
  int chipRowWidth() const;
  void placeChips(bool wide);
  void restyle();
  void arrange();

  QPushButton* back_;
  QLabel* title_;
  QLabel* count_;
  FramedLineEdit* field_;
  QAction* clear_;
  QWidget* chipRow_;
  QList<SearchFilterChip*> chips_;
  QScrollArea* chipScroll_;
  ScrollRail* rail_;
  QColor accent_ = QColor(205, 174, 80);
  double titleSize_ = 24;
  int fieldHeight_ = 44;
  qsizetype countValue_ = 0;
  bool wide_ = true;
  Translations texts_{QStringLiteral("en")};
};

}  // namespace torvane
