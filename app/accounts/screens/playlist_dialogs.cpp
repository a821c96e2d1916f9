/*
 * Builds the three dialogs of the saved playlists page and returns them without showing them; the
 * caller opens each one and reads its result code. All start from makeDialog(), which supplies the
 * surface, the heading and a layout for the rest. The buttons do no work of their own: they just
 * close the dialog with a code, so deleting or signing in is left to the caller. The dialogs copy
 * the texts they need from the entry and keep no reference to it.
 */
#include "accounts/screens/playlist_dialogs.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include "accounts/screens/playlist_card.h"
#include "accounts/screens/saved_playlist_formatting.h"
#include "core/widgets/icons.h"

namespace torvane {

namespace {

const QColor kDeleteRed(0xFF, 0x5A, 0x5A);

// The shared look: a near-black rounded surface.
QDialog* makeDialog(const QString& objectName, const QString& title, QWidget* parent, QVBoxLayout** body) {
  auto* dialog = new QDialog(parent);
  dialog->setObjectName(objectName);
  // The dialog deletes itself once closed, so a caller must not use the pointer after that and has
  // to take the result as the dialog finishes.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(title);
  dialog->setStyleSheet(QStringLiteral("QDialog { background: #171717; border-radius: 16px; }"));
  // Handed back through `body` with the heading already in it; callers append their content below.
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(22, 20, 22, 16);
  layout->setSpacing(10);
  auto* heading = new QLabel(title);
  heading->setObjectName(QStringLiteral("DialogTitle"));
  heading->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: 700;"));
  layout->addWidget(heading);
  *body = layout;
  return dialog;
}

// A button whose pictogram is a child label laid over it, since the button itself carries just the
// text. The text's padding of 46 clears the icon: a margin of 14, a width of 24 and a gap of 8.
QPushButton* actionTile(Icon pictogram, const QString& label, const QColor& iconColor) {
  auto* tile = new QPushButton;
  tile->setObjectName(QStringLiteral("PlaylistActionTile"));
  tile->setText(label);
  tile->setCursor(Qt::PointingHandCursor);
  tile->setMinimumHeight(48);
  tile->setStyleSheet(
      QStringLiteral("QPushButton { color: white; text-align: left; padding-left: 46px;"
                     " background: rgba(255,255,255,0.04); border: none; border-radius: 12px;"
                     " font-size: 15px; }"
                     "QPushButton:hover, QPushButton:focus { background: rgba(255,255,255,0.10); }"));
  auto* icon = new QLabel(tile);
  icon->setPixmap(iconPixmap(pictogram, 20, iconColor));
  icon->setAlignment(Qt::AlignCenter);
  icon->setStyleSheet(QStringLiteral("background: transparent;"));
  // Without this a click on the pictogram would hit the label rather than the button.
  icon->setAttribute(Qt::WA_TransparentForMouseEvents);
  icon->setFixedSize(24, 24);
  // In a layout, so that it moves to the right with the label on a right-to-left page.
  auto* row = new QHBoxLayout(tile);
  row->setContentsMargins(14, 0, 14, 0);
  row->addWidget(icon);
  // Takes up the remaining width, so the icon stays at the starting edge.
  row->addStretch(1);
  return tile;
}

}  // namespace

QDialog* buildPlaylistActionsDialog(const SavedPlaylistEntry& entry, const QColor& themeColor,
                                    QWidget* parent) {
  QVBoxLayout* body = nullptr;
  QDialog* dialog =
      makeDialog(QStringLiteral("PlaylistActionsDialog"), playlistDisplayName(entry), parent, &body);
  dialog->setMinimumWidth(320);
  // The tiles appear in this order, but each carries its own action, so reordering the rows does
  // not change the result codes.
  const struct {
    Icon icon;
    const char* label;
    QColor color;
    UserAction action;
  } tiles[] = {{Icon::signIn, "Login", themeColor, UserAction::login},
               {Icon::info, "Details", QColor(255, 255, 255, 150), UserAction::details},
               {Icon::bin, "Delete", kDeleteRed, UserAction::delete_}};
  for (const auto& t : tiles) {
    QPushButton* tile = actionTile(t.icon, QString::fromUtf8(t.label), t.color);
    // Login has the value 0, which is also QDialog::Rejected; the shift by one keeps it apart from
    // a dismissal. Login, details and delete thus give 1, 2 and 3, and the caller subtracts one
    // again.
    const int code = int(t.action) + 1;
    // The code is captured by value, because the loop variables are gone by the time of a click.
    QObject::connect(tile, &QPushButton::clicked, dialog, [dialog, code] { dialog->done(code); });
    body->addWidget(tile);
  }
  return dialog;
}

// The answer is the dialog's standard result, Accepted or Rejected, so closing the window or
// pressing Escape counts as "Cancel".
QDialog* buildDeletePlaylistDialog(const SavedPlaylistEntry& entry, QWidget* parent) {
  QVBoxLayout* body = nullptr;
  QDialog* dialog =
      makeDialog(QStringLiteral("DeletePlaylistDialog"), QStringLiteral("Delete playlist?"), parent, &body);
  auto* question =
      new QLabel(QStringLiteral("Are you sure you want to delete %1?").arg(playlistDisplayName(entry)));
  question->setObjectName(QStringLiteral("DeleteQuestion"));
  question->setWordWrap(true);
  question->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.8); font-size: 14px;"));
  body->addWidget(question);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("DeleteCancel"));
  auto* remove = new QPushButton(QStringLiteral("Delete"));
  remove->setObjectName(QStringLiteral("DeleteConfirm"));
  remove->setStyleSheet(QStringLiteral("color: #FF5A5A; font-weight: 700;"));
  cancel->setStyleSheet(QStringLiteral("color: white;"));
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(remove, &QPushButton::clicked, dialog, &QDialog::accept);
  buttons->addWidget(cancel);
  buttons->addWidget(remove);
  body->addLayout(buttons);
  return dialog;
}

QDialog* buildPlaylistDetailsDialog(const SavedPlaylistEntry& entry, const QColor& themeColor,
                                    QWidget* parent) {
  QVBoxLayout* body = nullptr;
  QDialog* dialog =
      makeDialog(QStringLiteral("PlaylistDetailsDialog"), playlistDisplayName(entry), parent, &body);
  dialog->setMinimumWidth(360);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // The selector relies on the object name given to the field container below. Both stay
  // transparent so that the dialog's dark surface shows through.
  scroll->setStyleSheet(QStringLiteral("QScrollArea, #DetailFields { background: transparent; }"));
  auto* fields = new QWidget;
  fields->setObjectName(QStringLiteral("DetailFields"));
  auto* column = new QVBoxLayout(fields);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  // The server line and the expiry are formatted as shown to the user; an expiry that cannot be
  // read as a date stays as its own text, and a blank one becomes empty and drops out below.
  const std::pair<const char*, QString> rows[] = {
      {"Playlist", entry.playlistName},
      {"Username", entry.username},
      {"Stream Type", entry.streamType},
      {"Server Name", playlistServerLabel(entry)},
      {"Expire Date", formatExpiryDate(entry.expireDate)},
  };
  for (const auto& [label, value] : rows) {
    if (value.trimmed().isEmpty()) continue;
    auto* field = new QWidget;
    field->setObjectName(QStringLiteral("PlaylistDetailField"));
    // The field carries its label and value as properties too, so they can be read from it without
    // searching its child labels.
    field->setProperty("label", QString::fromUtf8(label));
    field->setProperty("value", value);
    auto* fieldLayout = new QVBoxLayout(field);
    fieldLayout->setContentsMargins(0, 0, 0, 0);
    fieldLayout->setSpacing(2);
    auto* name = new QLabel(QString::fromUtf8(label));
    name->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.55); font-size: 12px;"));
    auto* text = new QLabel(value);
    // Lets the user select and copy a value, such as the user name.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: white; font-size: 14px;"));
    fieldLayout->addWidget(name);
    fieldLayout->addWidget(text);
    column->addWidget(field);
  }
  // With few fields the spare height gathers here, and the fields stay together at the top.
  column->addStretch(1);
  scroll->setWidget(fields);
  body->addWidget(scroll, 1);
  auto* close = new QPushButton(QStringLiteral("Close"));
  close->setObjectName(QStringLiteral("DetailsClose"));
  close->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(themeColor.name()));
  // There is nothing to confirm, so closing gives the same result as a dismissal.
  QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
  body->addWidget(close, 0, Qt::AlignRight);
  return dialog;
}

}  // namespace torvane
