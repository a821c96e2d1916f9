#pragma once

#include <QWidget>

#include "titles/metadata_details.h"
#include "titles/screens/metadata_panels.h"

class QAbstractButton;
class QPropertyAnimation;
class QScrollArea;

namespace torvane {

class NetworkImage;

// The "More information" sheet: title, 16:9 backdrop, facts, overview, the metadata panel and the
// attribution on a dark panel that rises from the bottom edge of the page it opens over. It is a
// child of that page, not a window: it lives and hides with the page, so a screen pushed from it
// (a cast card's person) shows on top, and the sheet is there again when that screen closes; a
// refresh of the page leaves it alone. The close button, Esc and a press beside the panel close it.
class MoreInfoSheet : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRiseMs = 250;
  static constexpr int kMaxPanelWidth = 980;
  static constexpr int kMaxBackdropHeight = 360;

  MoreInfoSheet(const MetadataDetails& details, const MetadataLinks& links, bool arabic);

  // Covers `host`, follows its size and lets the panel rise into place. Deleted once closed.
  void openOver(QWidget* host);
  // Where the panel rests in a host of `size`: centred, 85 % of its height, on its bottom edge.
  static QRect panelPlacement(const QSize& size);

  QWidget* panel() const { return panel_; }
  QScrollArea* scrollArea() const { return scroll_; }
  // The backdrop's 16:9 image, null without a backdrop.
  NetworkImage* backdrop() const { return backdrop_; }
  MetadataInfoPanel* infoPanel() const { return info_; }
  QAbstractButton* closeButton() const { return close_; }
  QPropertyAnimation* riseAnimation() const { return rise_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();

  QWidget* panel_;
  QScrollArea* scroll_;
  NetworkImage* backdrop_ = nullptr;
  MetadataInfoPanel* info_;
  QAbstractButton* close_;
  QPropertyAnimation* rise_;
};

// "More information": opens the sheet with the record's facts, overview, panel and attribution.
class MoreInfoButton : public ChipButton {
  Q_OBJECT

 public:
  MoreInfoButton(const MetadataDetails& details, bool compact, MetadataLinks links, bool arabic,
                 QWidget* parent = nullptr);
};

}  // namespace torvane
