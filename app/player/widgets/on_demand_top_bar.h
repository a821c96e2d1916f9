#pragma once

#include <QLabel>
#include <QWidget>
#include <functional>

namespace torvane {

class PlayerRoundButton;

// The movie and episode players' top bar: a round back button (48, icon 26), 14 px, the title
// (white, heaviest weight, at most two lines) over an optional subtitle (white at 70 %, bold, size
// 14), and a round keyboard button (48, 26) whose tooltip is "Keyboard Shortcuts".
class OnDemandTopBar : public QWidget {
  Q_OBJECT

 public:
  OnDemandTopBar(int titleSize, std::function<void()> onBack, std::function<void()> onHelp,
                 QWidget* parent = nullptr);

  void setTitles(const QString& title, const QString& subtitle = {});
  QString titleText() const { return title_->text(); }
  QString subtitleText() const { return subtitle_->text(); }
  PlayerRoundButton* backButton() const { return back_; }
  PlayerRoundButton* helpButton() const { return help_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  PlayerRoundButton* back_;
  PlayerRoundButton* help_;
  QLabel* title_;
  QLabel* subtitle_;
};

}  // namespace torvane
