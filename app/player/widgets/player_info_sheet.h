#pragma once

#include <QList>
#include <QScrollArea>

#include "player/widgets/player_bottom_sheet.h"

class QLabel;

namespace torvane {

// One line of an information sheet: the label in muted white in a 130 px column, the value in
// bold white beside it.
struct InfoRow {
  QString label;
  QString value;
  bool operator==(const InfoRow&) const = default;
};

// An information sheet: a bold title (22 px) over InfoRows whose values were read when it
// opened. `fitsContent`: as tall as its rows, no scrolling (the live player's stream info);
// otherwise a list at most 72 % of the player's height with a scroll bar that stays visible.
class PlayerInfoSheet : public PlayerBottomSheet {
  Q_OBJECT

 public:
  static constexpr double kScrollingMaxHeightFactor = 0.72;
  enum class Frame { fitsContent, scrolling };

  PlayerInfoSheet(QString titleKey, QList<InfoRow> rows, Frame frame, QWidget* parent = nullptr);

  QString titleText() const;
  const QList<InfoRow>& rows() const { return rows_; }
  QScrollArea* scrollArea() const { return scroll_; }

 protected:
  int preferredHeight(int width) const override;
  void retranslate() override;

 private:
  QString titleKey_;
  QList<InfoRow> rows_;
  QLabel* title_;
  QScrollArea* scroll_ = nullptr;
  QWidget* list_;
};

}  // namespace torvane
