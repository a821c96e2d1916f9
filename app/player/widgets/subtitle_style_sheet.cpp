/*
 * Lets the user edit a private copy of the subtitle style and hands it out only on confirmation.
 * Each slider or swatch builds a changed style and passes it to setCopy, which stores it and lets
 * refresh update the preview, the value texts and the swatches. The flow goes one way: refresh
 * never moves a slider, so a change cannot loop back.
 */
#include "player/widgets/subtitle_style_sheet.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "core/widgets/icons.h"
#include "core/widgets/theme.h"
#include "player/player_sheet_texts.h"
#include "player/video_player_look.h"
#include "player/widgets/sheet_value_row.h"
#include "player/widgets/subtitle_preview.h"

namespace torvane {
namespace {

constexpr int kSwatch = 38;

// A round colour swatch: a 4 px accent ring and a black check mark when it is the copy's
// colour, else a thin white ring.
class ColorSwatch : public QAbstractButton {
 public:
  ColorSwatch(quint32 argb, QWidget* parent) : QAbstractButton(parent), argb_(argb) {
    setFixedSize(kSwatch, kSwatch);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setCheckable(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    const double ring = selected ? 4 : 2;
    // The pen is centred on the outline, so the ellipse is inset by half the ring's width to keep
    // the whole ring inside the widget.
    p.setPen(QPen(selected ? Theme::current().colors().seed : QColor(255, 255, 255, 61), ring));
    p.setBrush(QColor::fromRgba(argb_));
    p.drawEllipse(QRectF(rect()).adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    if (selected)
      p.drawPixmap(QPoint((width() - 20) / 2, (height() - 20) / 2), iconPixmap(Icon::check, 20, Qt::black));
  }

 private:
  quint32 argb_;
};

QSlider* makeSlider(int min, int max, int value, QWidget* parent) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  // The range must come before the value, because QSlider clamps to the current range: with the
  // default of 0 to 99, a timing of -4 would become 0.
  slider->setRange(min, max);
  slider->setSingleStep(1);
  slider->setPageStep(1);
  slider->setValue(value);
  slider->setFocusPolicy(Qt::NoFocus);
  return slider;
}

}  // namespace

SubtitleStyleSheet::SubtitleStyleSheet(SubtitleStyle current, QWidget* parent)
    : PlayerSheet(QStringLiteral("subtitle_settings"), new QWidget, parent), copy_(current) {
  auto* column = new QVBoxLayout(content());
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);

  preview_ = new SubtitlePreview(content());
  column->addWidget(preview_);
  column->addSpacing(8);

  // Size: 18..52 in steps of 2 (17 divisions).
  sizeRow_ = new SheetValueRow(QStringLiteral("subtitle_size"), QString(), content());
  // Step 0 is 18 and step 17 is 52. A size of 33 gives 7.5, which rounds to step 8, the place of
  // 34; the row still shows 33 until the slider is moved.
  size_ = makeSlider(0, 17, int(std::lround((copy_.clamped().fontSize - 18) / 2)), content());
  column->addWidget(sizeRow_);
  column->addWidget(size_);

  auto* colorRow = new SheetValueRow(QStringLiteral("subtitle_color"), std::nullopt, content());
  column->addWidget(colorRow);
  auto* swatchRow = new QHBoxLayout;
  swatchRow->setSpacing(12);
  for (quint32 argb : kSubtitleColors) {
    auto* swatch = new ColorSwatch(argb, content());
    // A checkable button toggles itself before clicked arrives, so a click on the selected swatch
    // unchecks it. The refresh inside setCopy checks it again.
    connect(swatch, &QAbstractButton::clicked, this, [this, argb] { setCopy(copy_.withColor(argb)); });
    swatchRow->addWidget(swatch);
    swatches_ << swatch;
  }
  swatchRow->addStretch(1);
  column->addLayout(swatchRow);

  // Background: 0..1 in tenths.
  backgroundRow_ = new SheetValueRow(QStringLiteral("subtitle_background"), QString(), content());
  background_ = makeSlider(0, 10, int(std::lround(copy_.clamped().backgroundOpacity * 10)), content());
  column->addWidget(backgroundRow_);
  column->addWidget(background_);

  // Timing: -5..+5 s in half seconds (20 divisions).
  timingRow_ = new SheetValueRow(QStringLiteral("subtitle_timing"), QString(), content());
  // One step is 500 ms, so a delay of 1500 ms sits at 3. A delay of 750 ms gives 1.5 and rounds to
  // 2.
  timing_ = makeSlider(-10, 10, int(std::lround(copy_.clamped().delayMs / 500.0)), content());
  column->addWidget(timingRow_);
  column->addWidget(timing_);

  // The sliders change the copy only once moved: the initial positions are rounded.
  connect(size_, &QSlider::valueChanged, this,
          [this](int step) { setCopy(copy_.withFontSize(18 + 2 * step)); });
  connect(background_, &QSlider::valueChanged, this,
          [this](int tenths) { setCopy(copy_.withBackgroundOpacity(tenths / 10.0)); });
  // The reverse of the initial position: step -3 becomes -1500 ms.
  connect(timing_, &QSlider::valueChanged, this,
          [this](int halves) { setCopy(copy_.withDelayMs(int(std::lround(halves * 0.5 * 1000)))); });

  column->addSpacing(8);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  cancel_ = new QPushButton(content());
  cancel_->setFlat(true);
  cancel_->setCursor(Qt::PointingHandCursor);
  cancel_->setStyleSheet(
      QStringLiteral("QPushButton{color:white;background:transparent;border:none;"
                     "padding:10px 16px;font-weight:600;}"));
  confirm_ = new QPushButton(content());
  confirm_->setCursor(Qt::PointingHandCursor);
  confirm_->setStyleSheet(
      QStringLiteral("QPushButton{color:black;background:%1;border:none;border-radius:20px;"
                     "padding:10px 22px;font-weight:700;}")
          .arg(Theme::current().colors().seed.name()));
  buttons->addWidget(cancel_);
  buttons->addWidget(confirm_);
  column->addLayout(buttons);
  connect(cancel_, &QPushButton::clicked, this, [this] { dismiss(); });
  connect(confirm_, &QPushButton::clicked, this, [this] {
    // The signal carries a local copy, so the value passed stays the same whatever happens to
    // copy_ while the slots run. It is emitted before finish() is called.
    const SubtitleStyle chosen = copy_;
    Q_EMIT confirmed(chosen);
    finish();
  });
  // Needs the preview, the rows and the swatches in place; it gives the rows their first values
  // and marks the current colour.
  refresh();
  retranslate();
}

// An equal style is not skipped: the swatches rely on the refresh to restore their check marks.
void SubtitleStyleSheet::setCopy(const SubtitleStyle& style) {
  copy_ = style;
  refresh();
}

void SubtitleStyleSheet::refresh() {
  preview_->setViewStyle(subtitleViewStyle(copy_));
  sizeRow_->setValue(QString::number(std::lround(copy_.fontSize)));
  backgroundRow_->setValue(QString::number(std::lround(copy_.backgroundOpacity * 100)) + QLatin1Char('%'));
  timingRow_->setValue(formatSubtitleDelay(copy_.delayMs));
  // The swatches were created in the order of kSubtitleColors, so both share an index. A colour
  // outside that list leaves every swatch unchecked.
  for (int i = 0; i < swatches_.size(); ++i) swatches_[i]->setChecked(kSubtitleColors[i] == copy_.color);
}

// Only the buttons are handled here, since the value rows translate their own labels. Both buttons
// are created together in the constructor, so testing one covers the other.
void SubtitleStyleSheet::retranslate() {
  PlayerSheet::retranslate();
  if (!cancel_) return;  // the frame's own first pass
  const Translations t = texts();
  cancel_->setText(t.translate(QStringLiteral("cancel")));
  confirm_->setText(t.translate(QStringLiteral("confirm")));
}

}  // namespace torvane
