#pragma once

#include <QColor>
#include <QPointer>
#include <memory>
#include <optional>

#include "catalogue/channel.h"
#include "core/widgets/framed_line_edit.h"
#include "core/widgets/screen.h"
#include "library/preview/preview_player_factory.h"
#include "player/player_routes.h"

class QAbstractButton;
class QLabel;
class QPushButton;

namespace torvane {

class AppServices;
class CatalogueDatabase;
class LiveTvCategoryPane;
class LiveTvPreviewPane;
class LiveTvScreenState;
class ProgrammeGuideView;
class ProgressSpinner;
class ThemedBackground;
class VideoPlayer;

// The live TV page: header (back, title, channel search), the category pane, the preview pane and
// the programme guide, drawn from LiveTvScreenState on every change. It owns the preview player
// (made by `previewFactory`), the state and its own catalogue handle, feeds the state the
// application's foreground state (a minimised window counts as background) and pushes the live
// player through `players`.
class LiveTvScreen : public Screen {
  Q_OBJECT

 public:
  // `services` and `players` outlive the screen.
  LiveTvScreen(AppServices& services, PlayerRoutes& players, PreviewPlayerFactory previewFactory,
               QWidget* parent = nullptr);
  ~LiveTvScreen() override;

  LiveTvScreenState& state() const { return *state_; }
  VideoPlayer* previewPlayer() const { return player_.get(); }
  LiveTvCategoryPane* categoryPane() const { return categories_; }
  LiveTvPreviewPane* previewPane() const { return preview_; }
  ProgrammeGuideView* guide() const { return guide_; }
  QLineEdit* searchField() const { return search_; }
  QAbstractButton* backButton() const;
  QPushButton* retryButton() const { return retry_; }
  ProgressSpinner* spinner() const { return spinner_; }
  QWidget* body() const { return body_; }

  // What the window's foreground state is now for this screen (minimised counts as hidden).
  void applyApplicationState(Qt::ApplicationState state);

 protected:
  void retranslate() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void render();
  void layoutBody();
  void startWhenViewReady();
  Qt::ApplicationState effectiveState() const;
  static QCoro::Task<> pushPlayer(QPointer<LiveTvScreen> screen, PlayerRoutes* players,
                                  LivePlayerRequest request);

  AppServices& services_;
  PlayerRoutes& players_;
  std::shared_ptr<CatalogueDatabase> database_;
  std::unique_ptr<VideoPlayer> player_;
  LiveTvScreenState* state_ = nullptr;
  bool started_ = false;
  QString styleKey_;
  // What the panes were last given.
  QColor paneTheme_;
  std::optional<Channel> previewChannel_;
  bool previewFavourite_ = false;
  bool previewShown_ = false;
  QString logoUrl_;
  bool logoGiven_ = false;
  QPointer<QWidget> watchedWindow_;

  ThemedBackground* background_;
  QWidget* content_;
  QPushButton* back_;
  QLabel* title_;
  FramedLineEdit* search_;
  QWidget* body_;
  LiveTvCategoryPane* categories_;
  LiveTvPreviewPane* preview_;
  QWidget* guideArea_;
  ProgrammeGuideView* guide_;
  ProgressSpinner* spinner_;
  QWidget* error_;
  QPushButton* retry_;
};

}  // namespace torvane
