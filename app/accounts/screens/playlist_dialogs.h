#pragma once

#include <QColor>

#include "accounts/saved_playlist_entry.h"

class QDialog;
class QWidget;

namespace torvane {

// The card menu's choices, in their order.
enum class UserAction { login, details, delete_ };

// The card menu: three action tiles; each closes the dialog with its UserAction's value + 1
// (0 is "no action", as any other dismissal gives).
QDialog* buildPlaylistActionsDialog(const SavedPlaylistEntry& entry, const QColor& themeColor,
                                    QWidget* parent);
// The delete question: "Cancel" rejects, "Delete" accepts.
QDialog* buildDeletePlaylistDialog(const SavedPlaylistEntry& entry, QWidget* parent);
// The entry's details; fields with a blank value are left out. One "Close" button.
QDialog* buildPlaylistDetailsDialog(const SavedPlaylistEntry& entry, const QColor& themeColor,
                                    QWidget* parent);

}  // namespace torvane
