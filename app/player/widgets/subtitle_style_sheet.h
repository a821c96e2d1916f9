#pragma once

#include <QList>
#include <QPushButton>
#include <QSlider>

#include "player/playback_options_store.h"
#include "player/widgets/player_sheet.h"

namespace torvane {

class SheetValueRow;
class SubtitlePreview;

// "Subtitle Settings": edits a copy of a style (preview, size, colour, background, timing);
// nothing leaves the sheet before "Confirm", which emits confirmed() with the copy. "Cancel", a
// press outside and a downward drag close it with nothing.
class SubtitleStyleSheet : public PlayerSheet {
  Q_OBJECT

 public:
  explicit SubtitleStyleSheet(SubtitleStyle current, QWidget* parent = nullptr);

  const SubtitleStyle& copy() const { return copy_; }
  SubtitlePreview* preview() const { return preview_; }
  QSlider* sizeSlider() const { return size_; }
  QSlider* backgroundSlider() const { return background_; }
  QSlider* timingSlider() const { return timing_; }
  // In the order white, yellow, cyan, green.
  const QList<QAbstractButton*>& swatches() const { return swatches_; }
  SheetValueRow* sizeRow() const { return sizeRow_; }
  SheetValueRow* backgroundRow() const { return backgroundRow_; }
  SheetValueRow* timingRow() const { return timingRow_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* confirmButton() const { return confirm_; }

 Q_SIGNALS:
  void confirmed(const torvane::SubtitleStyle& style);

 protected:
  void retranslate() override;

 private:
  void setCopy(const SubtitleStyle& style);
  void refresh();

  SubtitleStyle copy_;
  SubtitlePreview* preview_ = nullptr;
  SheetValueRow* sizeRow_ = nullptr;
  SheetValueRow* backgroundRow_ = nullptr;
  SheetValueRow* timingRow_ = nullptr;
  QSlider* size_ = nullptr;
  QSlider* background_ = nullptr;
  QSlider* timing_ = nullptr;
  QList<QAbstractButton*> swatches_;
  QPushButton* cancel_ = nullptr;
  QPushButton* confirm_ = nullptr;
};

}  // namespace torvane
