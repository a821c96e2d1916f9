#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>

#include "accounts/saved_playlist_entry.h"

class QLabel;
class QVariantAnimation;

namespace torvane {

class ArtworkImageCache;
class ProgressSpinner;

// One saved playlist in the grid: avatar, name (with the "Current" badge on the current card),
// user name, server line and a trailing sign (spinner while busy, home on the current card,
// download on the others). The whole card is one tap target.
class PlaylistCard : public QAbstractButton {
  Q_OBJECT

 public:
  // What the trailing sign shows.
  enum class Sign { busy, home, download };

  PlaylistCard(const SavedPlaylistEntry& entry, bool current, const QColor& themeColor,
               ArtworkImageCache& images, QWidget* parent = nullptr);

  void setBusy(bool busy);
  void setCurrentLabel(const QString& text);
  const SavedPlaylistEntry& entry() const { return entry_; }
  bool isCurrent() const { return current_; }
  bool hasGlow() const;
  Sign sign() const;
  QString nameText() const;
  QLabel* badge() const { return badge_; }
  QLabel* nameLabel() const { return name_; }
  QSize sizeHint() const override;

  // True when text on `color` reads best in white.
  static bool isDark(const QColor& color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void updateSign();

  SavedPlaylistEntry entry_;
  bool current_;
  bool busy_ = false;
  QColor theme_;
  double emphasis_ = 0;  // 0 plain .. 1 current, animated
  QVariantAnimation* animation_;
  QWidget* avatar_;
  QLabel* name_;
  QLabel* badge_;
  QLabel* sign_;
  ProgressSpinner* spinner_;
};

}  // namespace torvane
