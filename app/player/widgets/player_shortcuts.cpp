/*
 * Turns key presses into the player's callbacks. playerKeyAction() first translates the key, told
 * whether the player has seeking and previous or next; the matching callback is then picked, and a
 * missing one hands the key to QWidget. Keys arrive only while this widget has the focus or a
 * focused child lets them through, so it takes the focus each time it is shown.
 */
#include "player/widgets/player_shortcuts.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include "core/widgets/window_service.h"
#include "player/player_controls_logic.h"
#include "player/widgets/player_bottom_sheet.h"

namespace torvane {

PlayerShortcuts::PlayerShortcuts(QWidget* child, Actions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
  setFocusPolicy(Qt::StrongFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (child) layout->addWidget(child);
}

void PlayerShortcuts::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  setFocus(Qt::OtherFocusReason);
}

void PlayerShortcuts::keyPressEvent(QKeyEvent* event) {
  // One of a pair is enough: with only onSeekForward given, a key that maps to seekBackward finds
  // an empty function and goes to QWidget.
  const bool hasSeek = actions_.onSeekBackward || actions_.onSeekForward;
  const bool hasZap = actions_.onPrevious || actions_.onNext;
  const auto action = playerKeyAction(event->key(), event->modifiers(), hasSeek, hasZap);
  // A copy, so the function stays valid even if the action deletes this widget.
  std::function<void()> run;
  if (action) {
    switch (*action) {
      case PlayerKeyAction::playPause:
        run = actions_.onPlayPause;
        break;
      case PlayerKeyAction::toggleMute:
        run = actions_.onToggleMute;
        break;
      case PlayerKeyAction::seekBackward:
        run = actions_.onSeekBackward;
        break;
      case PlayerKeyAction::seekForward:
        run = actions_.onSeekForward;
        break;
      case PlayerKeyAction::previous:
        run = actions_.onPrevious;
        break;
      case PlayerKeyAction::next:
        run = actions_.onNext;
        break;
      case PlayerKeyAction::toggleFullscreen:
        run = actions_.onToggleFullscreen;
        break;
      case PlayerKeyAction::exit:
        run = actions_.onExit;
        // An open sheet over the player closes first, even when the focus came back here.
        if (QWidget* player = parentWidget()) {
          // The search covers all descendants, so it reaches sheets inside their backdrops. If
          // several are open, the last one found is dismissed, one for each press.
          for (PlayerBottomSheet* sheet : player->findChildren<PlayerBottomSheet*>()) {
            if (sheet->isOpen()) run = [sheet] { sheet->dismiss(); };
          }
        }
        break;
      case PlayerKeyAction::help:
        run = actions_.onHelp;
        break;
    }
  }
  if (!run) {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
  run();
}

void toggleWindowFullscreen(QWidget* widget) {
  if (!widget) return;
  // The window service holds no state of its own: one over the top-level window is the service.
  WindowService service(widget->window());
  service.setFullScreen(!service.isFullScreen());
}

}  // namespace torvane
