#pragma once

#include <QLineEdit>
#include <QWidget>
#include <functional>

class QLabel;

namespace torvane {

// The input of the login form: a label above a rounded field. Enter runs `submit` when given.
class LoginTextField : public QWidget {
  Q_OBJECT

 public:
  LoginTextField(const QString& label, int height, bool autofocus = false, std::function<void()> submit = {},
                 QWidget* parent = nullptr);

  QLineEdit* input() const { return input_; }
  QString text() const { return input_->text(); }
  void setLabel(const QString& label);
  QString label() const;
  void setFieldHeight(int height);
  void setPassword(bool password);
  bool takesFocusOnOpen() const { return autofocus_; }

 private:
  QLabel* label_;
  QLineEdit* input_;
  bool autofocus_;
  std::function<void()> submit_;
};

}  // namespace torvane
