#pragma once

#include <QLabel>
#include <QScrollArea>

#include "player/widgets/player_bottom_sheet.h"

namespace torvane {

// The frame of the aspect, speed and subtitle-style sheets: a bold white title (22 px), 14 px of
// space, then the content; at most 620 px wide and 86 % of the player's height, the whole sheet
// scrolling when it is taller than that. The title is a translation key, re-read on language
// change.
class PlayerSheet : public PlayerBottomSheet {
  Q_OBJECT

 public:
  static constexpr double kMaxHeightFactor = 0.86;
  static constexpr int kTitleGap = 14;

  PlayerSheet(QString titleKey, QWidget* content, QWidget* parent = nullptr);

  QString titleText() const { return title_->text(); }
  QWidget* content() const { return content_; }
  QScrollArea* scrollArea() const { return scroll_; }

 protected:
  int preferredHeight(int width) const override;
  void retranslate() override;

 private:
  QString titleKey_;
  QScrollArea* scroll_;
  QWidget* body_;
  QLabel* title_;
  QWidget* content_;
};

// The sheets' title label: bold white at 22 px.
QLabel* makeSheetTitle(QWidget* parent);

}  // namespace torvane
