#pragma once

#include <QList>
#include <QPair>

#include "player/widgets/player_sheet.h"

namespace torvane {

// "Keyboard Shortcuts": one row per key (the key text in bold accent in a 132 px column, the
// action in bold white, thin lines between rows). The seek rows and the channel rows appear
// only when asked for.
class ShortcutsHelpSheet : public PlayerSheet {
  Q_OBJECT

 public:
  ShortcutsHelpSheet(bool withChannelKeys, bool withSeekKeys, QWidget* parent = nullptr);

  // (key text, action text) of every row shown, in order.
  QList<QPair<QString, QString>> rowTexts() const;

 protected:
  void retranslate() override;

 private:
  struct Row {
    QString keys;
    QString actionKey;
    QLabel* keyLabel;
    QLabel* actionLabel;
  };
  QList<Row> rows_;
};

}  // namespace torvane
