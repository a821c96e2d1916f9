#pragma once

#include <QColor>
#include <QWidget>

#include "core/translations.h"
#include "core/widgets/icons.h"

class QLabel;

namespace torvane {

// A centred icon (84 px, accent colour) over a heavy title and a muted line.
class SearchMessageView : public QWidget {
  Q_OBJECT

 public:
  SearchMessageView(Icon icon, QWidget* parent = nullptr);

  void setContent(const QColor& accent, const QString& title, const QString& text);
  QString titleText() const;
  QString lineText() const;

 private:
  Icon icon_;
  QLabel* picture_;
  QLabel* title_;
  QLabel* line_;
};

// Shown while the query is empty.
class SearchStartView : public SearchMessageView {
  Q_OBJECT

 public:
  explicit SearchStartView(QWidget* parent = nullptr) : SearchMessageView(Icon::magnifier, parent) {}
  void setTexts(const QColor& accent, const Translations& texts) {
    setContent(accent, texts.searchYourLibrary(), texts.searchLibraryDescription());
  }
};

// Shown when a query finds nothing.
class SearchNoResultsView : public SearchMessageView {
  Q_OBJECT

 public:
  explicit SearchNoResultsView(QWidget* parent = nullptr) : SearchMessageView(Icon::magnifierOff, parent) {}
  void setTexts(const QColor& accent, const Translations& texts) {
    setContent(accent, texts.noResultsFound(), texts.tryAnotherNameOrChangeFilter());
  }
};

}  // namespace torvane
