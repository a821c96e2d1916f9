#pragma once

#include <QOpenGLWidget>
#include <QPointer>
#include <atomic>
#include <memory>

struct mpv_render_context;

namespace torvane {

class MpvCore;
class VideoPlayer;

// The video surface of an engine player: renders the player's core through libmpv's render
// API. The player must be made with the default video output ("libmpv"), and must not open
// media before this view's render context exists (renderReady). The view keeps the core alive
// while it holds a render context, so either may be destroyed first.
//
// Teardown order (libmpv requires it): the player clears its wakeup callback; the view makes
// its context current, clears the update callback, frees the render context and releases the
// context; the last owner then destroys the core.
class VideoView : public QOpenGLWidget {
  Q_OBJECT

 public:
  explicit VideoView(VideoPlayer* player, QWidget* parent = nullptr);
  ~VideoView() override;

  bool isRenderReady() const { return render_ != nullptr; }
  // Whether this platform can make an OpenGL context at all (checked once per process). Without
  // one a view would never become ready, and some platforms cannot even show it.
  static bool canRender();
  // Paints black until the engine delivers its next frame (the last one of a stopped stream
  // would otherwise stay on screen).
  void clearPicture();
  bool isPictureCleared() const { return cleared_; }

 Q_SIGNALS:
  void renderReady();

 protected:
  void initializeGL() override;
  void paintGL() override;

 private:
  static void onUpdate(void* context);
  Q_INVOKABLE void frameReady();
  void freeRenderContext();

  std::shared_ptr<MpvCore> core_;
  mpv_render_context* render_ = nullptr;
  std::atomic<bool> updatePosted_{false};
  bool cleared_ = false;
  bool holdCleared_ = false;  // until the player's next open
  QMetaObject::Connection contextGone_;
};

}  // namespace torvane
