#pragma once

#include <QFrame>
#include <QLabel>
#include <optional>

#include "player/player_records.h"

namespace torvane {

// The guide box of the live player: a "Now Playing" line (highlighted) and an "Up Next" line,
// each left out when its programme is missing. Hidden when both are missing.
class LiveNowNextPanel : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kMaxWidth = 720;
  explicit LiveNowNextPanel(QWidget* parent = nullptr);

  void setProgrammes(const std::optional<ShortEpgEntry>& now, const std::optional<ShortEpgEntry>& next);
  bool hasProgrammes() const { return hasNow_ || hasNext_; }

  // The texts of a line: label, title, time range (empty when the line is left out).
  QStringList nowTexts() const;
  QStringList nextTexts() const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  struct Line {
    QWidget* row;
    QLabel* label;
    QLabel* title;
    QLabel* time;
  };
  Line makeLine(bool highlighted);
  void retranslate();
  Line now_, next_;
  QWidget* gap_;
  bool hasNow_ = false, hasNext_ = false;
};

}  // namespace torvane
