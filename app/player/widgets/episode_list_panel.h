#pragma once

#include <QFrame>
#include <QLabel>
#include <QList>
#include <functional>

#include "player/player_routes.h"

class QHBoxLayout;
class QVBoxLayout;
class QAbstractButton;

namespace torvane {

// The episode player's panel of seasons and episodes: the title "Episodes", a row of season
// chips ("S" + key, in playing order; the shown season white with black text) and the shown
// season's episodes (the one playing marked with a play icon and a brighter fill). A chip runs
// the season callback, a row the episode callback.
class EpisodeListPanel : public QFrame {
  Q_OBJECT

 public:
  EpisodeListPanel(std::function<void(QString)> onSeason, std::function<void(EpisodePlaylistEntry)> onEpisode,
                   QWidget* parent = nullptr);

  void setContent(const EpisodePlaylist& playlist, const QString& shownSeason,
                  const QString& currentEpisodeId);

  QList<QAbstractButton*> seasonChips() const { return seasonChips_; }
  QList<QAbstractButton*> episodeRows() const { return episodeRows_; }
  QString titleText() const { return title_->text(); }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void rebuild();

  std::function<void(QString)> onSeason_;
  std::function<void(EpisodePlaylistEntry)> onEpisode_;
  EpisodePlaylist playlist_;
  QString shownSeason_;
  QString currentId_;
  bool built_ = false;
  QLabel* title_;
  QHBoxLayout* seasonRow_;
  QVBoxLayout* episodeColumn_;
  QList<QAbstractButton*> seasonChips_;
  QList<QAbstractButton*> episodeRows_;
};

}  // namespace torvane
