#pragma once

#include <QColor>
#include <QFrame>
#include <QPointer>

#include "core/translations.h"

namespace torvane {

// The modal bottom-sheet presentation shared by the players' sheets: a dark panel at the bottom
// centre of the player, at most 620 px wide and a share of the player's height, over a backdrop
// that takes all pointer input. A press outside the panel or a downward drag on it closes the
// sheet without a choice (dismissed()). Subclasses close it with a choice through finish().
// An open sheet belongs to its backdrop and is deleted with it once closed.
class PlayerBottomSheet : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kMaxWidth = 620;
  // A downward drag of this many pixels closes the sheet.
  static constexpr int kDismissDragPx = 80;
  static QColor background() { return {21, 21, 21}; }

  explicit PlayerBottomSheet(double maxHeightFactor, QWidget* parent = nullptr);

  // Shows the sheet over `host` (the player), which keeps playing underneath.
  void openOver(QWidget* host);
  bool isOpen() const { return backdrop_ != nullptr; }
  // Closes without a choice (what a press outside and a downward drag do).
  void dismiss();
  // Closes after a choice (the result has been emitted by whoever made it).
  void finish();
  // Where the sheet sits in an area of the host: bottom centre, as tall as its content needs
  // within the height limit.
  QRect placement(const QRect& area) const;
  double maxHeightFactor() const { return maxHeightFactor_; }

  // The texts in the language of the locale in effect for this sheet.
  Translations texts() const { return Translations::of(locale()); }

 Q_SIGNALS:
  void dismissed();
  // After every close, with or without a choice.
  void closed();

 protected:
  // The height the content wants at a width (the frame's margins included).
  virtual int preferredHeight(int width) const;
  // Re-reads every text; runs on construction's end (call it there) and on language change.
  virtual void retranslate() {}
  // Lays the sheet out again in its host (after its content changed).
  void relayout();

  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void closeSheet(bool withChoice);
  double maxHeightFactor_;
  QPointer<QWidget> backdrop_;
  QPointer<QWidget> focusBefore_;
  int dragStartY_ = -1;
};

}  // namespace torvane
