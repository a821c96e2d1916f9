#pragma once

#include <QWidget>
#include <functional>

namespace torvane {

// Wraps a player's body, takes the keyboard focus when shown and maps single key presses
// (auto-repeat included) to the player's actions. Optional actions exist only when given.
class PlayerShortcuts : public QWidget {
  Q_OBJECT

 public:
  struct Actions {
    std::function<void()> onPlayPause, onToggleMute, onToggleFullscreen, onExit, onHelp;
    std::function<void()> onSeekBackward, onSeekForward, onPrevious, onNext;  // optional
  };
  PlayerShortcuts(QWidget* child, Actions actions, QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  Actions actions_;
};

// Switches the top-level window of `widget` into or out of full screen through the window
// service.
void toggleWindowFullscreen(QWidget* widget);

}  // namespace torvane
