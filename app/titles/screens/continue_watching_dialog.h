#pragma once

#include <QColor>
#include <QDialog>
#include <QString>

class QPushButton;

namespace torvane {

// "Continue watching?": "Start Over" closes with kStartOver, "Continue" with kContinue; any other
// ending (Esc, a tap outside, the page going) plays from the start.
class ContinueWatchingDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kStartOver = 2;
  static constexpr int kContinue = 3;

  ContinueWatchingDialog(const QString& title, const QString& message, const QString& startOver,
                         const QString& resume, const QColor& accent, QWidget* parent);

  QPushButton* startOverButton() const { return startOver_; }
  QPushButton* continueButton() const { return continue_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPushButton* startOver_;
  QPushButton* continue_;
};

}  // namespace torvane
