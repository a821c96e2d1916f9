#include "core/widgets/framed_line_edit.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionFrame>

#include "core/widgets/themed_background.h"

namespace torvane {

namespace {
// What the field's own sheet adds: the text is laid out as `sheet` says (the border keeps its
// width), and the frame is left to the picture below it.
const QLatin1String kNoFrame(
    " QLineEdit, QLineEdit:focus { background: transparent; border-color: transparent; border-radius: 0; }");
// The states a frame's look depends on.
constexpr QStyle::State kFrameStates = QStyle::State_HasFocus | QStyle::State_Enabled | QStyle::State_MouseOver;
}  // namespace

FramedLineEdit::FramedLineEdit(QWidget* parent) : QLineEdit(parent), model_(std::make_unique<QLineEdit>()) {}

FramedLineEdit::~FramedLineEdit() = default;

void FramedLineEdit::setFramedStyleSheet(const QString& sheet) {
  if (sheet == model_->styleSheet()) return;
  model_->setStyleSheet(sheet);
  frame_ = QPixmap();
  setStyleSheet(sheet + kNoFrame);
}

const QPixmap& FramedLineEdit::frame() {
  QStyleOptionFrame option;
  option.initFrom(this);
  option.rect = QRect(QPoint(), size());
  option.lineWidth = 1;
  const qreal ratio = devicePixelRatioF();
  const QStyle::State state = option.state & kFrameStates;
  if (frame_.size() == size() * ratio && frame_.devicePixelRatio() == ratio && state == frameState_) return frame_;
  frameState_ = state;
  frame_ = QPixmap(size() * ratio);
  frame_.setDevicePixelRatio(ratio);
  frame_.fill(Qt::transparent);
  QPainter painter(&frame_);
  model_->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, model_.get());
  return frame_;
}

void FramedLineEdit::paintEvent(QPaintEvent* event) {
  {
    QPainter painter(this);
    copyPixmap(painter, event->region(), frame());
  }
  QLineEdit::paintEvent(event);
}

}  // namespace torvane
