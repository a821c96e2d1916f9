#pragma once

#include <QWidget>

#include "player/video_player_look.h"

namespace torvane {

// The subtitle-style sheet's preview: a black box 92 px high (corners 12, a thin white border)
// showing "Aa · 00:42" in the look subtitleViewStyle gives the style.
class SubtitlePreview : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 92;
  explicit SubtitlePreview(QWidget* parent = nullptr);

  void setViewStyle(const SubtitleViewStyle& style);
  const SubtitleViewStyle& viewStyle() const { return style_; }
  static QString sampleText() { return QStringLiteral("Aa · 00:42"); }
  // The font the sample is drawn in.
  QFont sampleFont() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SubtitleViewStyle style_;
};

}  // namespace torvane
