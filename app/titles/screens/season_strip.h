#pragma once

#include <QColor>
#include <QListView>
#include <functional>

#include "titles/series_details_values.h"

namespace torvane {

class SeasonChipsModel;

// The row of season chips above the episode list. A list view lays the chips out in batches
// between events and paints only those in view, so a series of tens of thousands of seasons
// keeps the window as responsive as one of a few. Click, Enter or Space on a chip chooses it.
class SeasonStrip : public QListView {
  Q_OBJECT

 public:
  using Label = std::function<QString(const SeriesSeason&)>;

  explicit SeasonStrip(QWidget* parent = nullptr);

  // The label of a chip is asked for only when the chip is laid out or painted.
  void setSeasons(QList<SeriesSeason> seasons, Label label);
  // The chosen chip is painted in the accent.
  void setSelectedSeason(const QString& key);
  // Makes the season's chip the current one and brings it into view.
  void showSeason(const QString& key);
  QString selectedSeason() const { return selected_; }
  void setAccent(const QColor& accent);
  QColor accent() const { return accent_; }

  int chipCount() const;
  QString chipLabel(int row) const;
  // The chip's place in the viewport, without the gap after it; empty until it is laid out.
  QRect chipRect(int row) const;
  static int chipWidth(const QFont& font, const QString& label);

 Q_SIGNALS:
  void seasonChosen(const QString& key);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  SeasonChipsModel* model_;
  QString selected_;
  QColor accent_;
};

}  // namespace torvane
