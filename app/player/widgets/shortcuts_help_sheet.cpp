/*
 * Fills the sheet with a two-column grid of keys and actions, chosen once by the two constructor
 * flags. Each row keeps its translation key and its labels, so retranslate can rewrite the actions
 * without rebuilding the grid; the key texts are not translated.
 */
#include "player/widgets/shortcuts_help_sheet.h"

#include <QFrame>
#include <QGridLayout>

#include "core/widgets/theme.h"

namespace torvane {

ShortcutsHelpSheet::ShortcutsHelpSheet(bool withChannelKeys, bool withSeekKeys, QWidget* parent)
    : PlayerSheet(QStringLiteral("keyboard_shortcuts"), new QWidget, parent) {
  struct Entry {
    const char* keys;
    const char* action;
    bool shown;
  };
  // The order here is the order on screen. The action is a translation key, not text to show.
  const Entry entries[] = {
      {"Space / K", "play_pause", true},
      {"← / J", "rewind_10_seconds", withSeekKeys},
      {"→ / L", "forward_10_seconds", withSeekKeys},
      {"M", "mute_unmute", true},
      {"↑ / Page Up", "previous_channel_or_episode", withChannelKeys},
      {"↓ / Page Down", "next_channel_or_episode", withChannelKeys},
      {"F", "toggle_fullscreen", true},
      {"Esc", "exit_player", true},
      {"? / F1", "keyboard_shortcuts", true},
  };
  auto* grid = new QGridLayout(content());
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(0);
  grid->setVerticalSpacing(0);
  grid->setColumnMinimumWidth(0, 132);
  grid->setColumnStretch(1, 1);
  QFont bold = Theme::current().font();
  bold.setPixelSize(15);
  bold.setBold(true);
  const QString accent = Theme::current().colors().seed.name();
  int gridRow = 0;
  for (const Entry& e : entries) {
    if (!e.shown) continue;
    // A line goes before each row but the first, so hidden entries never leave a doubled or
    // trailing line. Lines use grid rows of their own: all 9 entries take 17 grid rows, and the 5
    // left without seek and channel keys take 9.
    if (gridRow > 0) {
      auto* line = new QFrame(content());
      line->setFixedHeight(1);
      line->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 20);"));
      grid->addWidget(line, gridRow++, 0, 1, 2);
    }
    // The key texts hold arrows and need UTF-8, while the action keys are plain ASCII. The labels
    // belong to the content widget; the row only points to them.
    Row row{QString::fromUtf8(e.keys), QString::fromLatin1(e.action), new QLabel(content()),
            new QLabel(content())};
    row.keyLabel->setText(row.keys);
    row.keyLabel->setFixedWidth(132);
    row.keyLabel->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; padding: 10px 0;").arg(accent));
    row.actionLabel->setStyleSheet(QStringLiteral("color: white; background: transparent; padding: 10px 0;"));
    row.keyLabel->setFont(bold);
    row.actionLabel->setFont(bold);
    grid->addWidget(row.keyLabel, gridRow, 0);
    grid->addWidget(row.actionLabel, gridRow, 1);
    ++gridRow;
    rows_ << row;
  }
  // The action labels have no text until this call, which must come after rows_ is filled.
  retranslate();
}

void ShortcutsHelpSheet::retranslate() {
  PlayerSheet::retranslate();
  const Translations t = texts();
  for (const Row& row : rows_) row.actionLabel->setText(t.translate(row.actionKey));
}

QList<QPair<QString, QString>> ShortcutsHelpSheet::rowTexts() const {
  QList<QPair<QString, QString>> out;
  // Read from the labels, so the actions come back in the language currently shown.
  for (const Row& row : rows_) out.append({row.keyLabel->text(), row.actionLabel->text()});
  return out;
}

}  // namespace torvane
