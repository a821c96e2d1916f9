/*
 * Stacks a caption over a styled line edit and forwards focus and the Enter key, so that a form
 * can treat the pair as a single widget while the caption, height and echo mode stay adjustable
 * after construction.
 */
#include "accounts/screens/login_text_field.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/widgets/text_direction.h"

namespace torvane {

LoginTextField::LoginTextField(const QString& label, int height, bool autofocus, std::function<void()> submit,
                               QWidget* parent)
    : QWidget(parent), autofocus_(autofocus), submit_(std::move(submit)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  label_ = new QLabel(label);
  label_->setStyleSheet(QStringLiteral("color: #B8B8B8; font-size: 13px; font-weight: 600;"));
  // A label aligns by its text's own direction, so the Latin "URL" would sit apart from the
  // others on a right-to-left form.
  keepAtPageStart(label_);
  input_ = new QLineEdit;
  input_->setObjectName(QStringLiteral("LoginInput"));
  input_->setClearButtonEnabled(false);
  input_->setStyleSheet(QStringLiteral(
      "QLineEdit { background: rgba(255,255,255,0.06); color: white; border: 1px solid "
      "rgba(255,255,255,0.14);"
      " border-radius: 10px; padding: 0 14px; font-size: 15px; lineedit-password-character: 8226; }"
      "QLineEdit:focus { border: 1px solid #B3261E; background: rgba(255,255,255,0.09); }"
      "QLineEdit:disabled { color: #8E8E8E; }"));
  label_->setBuddy(input_);
  layout->addWidget(label_);
  layout->addWidget(input_);
  // Needs input_ to exist already. The height applies to the line edit alone; the caption and the
  // 6 px spacing come on top of it.
  setFieldHeight(height);
  // Focus given to this wrapper lands in the line edit, so callers can focus the field without
  // going through input().
  setFocusProxy(input_);
  connect(input_, &QLineEdit::returnPressed, this, [this] {
    // submit_ may be empty, as it is by default, and calling an empty std::function throws.
    if (submit_) submit_();
  });
}

void LoginTextField::setLabel(const QString& label) {
  label_->setText(label);
}

QString LoginTextField::label() const {
  return label_->text();
}

void LoginTextField::setFieldHeight(int height) {
  input_->setFixedHeight(height);
}

void LoginTextField::setPassword(bool password) {
  input_->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
}

}  // namespace torvane
