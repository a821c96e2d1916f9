#include "player/widgets/video_view.h"

#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <mpv/render_gl.h>

#include "player/mpv_core.h"
#include "player/video_player.h"

namespace torvane {
namespace {

Q_LOGGING_CATEGORY(lcView, "torvane.player.view", QtInfoMsg)

void* procAddress(void*, const char* name) {
  QOpenGLContext* context = QOpenGLContext::currentContext();
  return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

}  // namespace

bool VideoView::canRender() {
  static const bool can = [] {
    QOpenGLContext probe;
    const bool made = probe.create();
    if (!made) qCWarning(lcView) << "no OpenGL context can be made: video has no picture";
    return made;
  }();
  return can;
}

VideoView::VideoView(VideoPlayer* player, QWidget* parent) : QOpenGLWidget(parent) {
  if (player) {
    core_ = player->core();
    // A cleared picture stays black through the pictures still on their way from the stream that
    // was cleared, until the next open.
    connect(player, &VideoPlayer::openRequested, this, [this] { holdCleared_ = false; });
  }
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  setMinimumSize(1, 1);
}

VideoView::~VideoView() {
  // The base class destroys the GL context later, when this is no VideoView any more.
  disconnect(contextGone_);
  freeRenderContext();
  core_.reset();  // the last owner destroys the core
}

void VideoView::initializeGL() {
  // Also runs again after the widget moved to another window (a new GL context).
  if (!core_ || render_) return;
  mpv_opengl_init_params gl{&procAddress, nullptr};
  int advanced = 0;
  mpv_render_param params[] = {
      {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
      {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
      {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
      {MPV_RENDER_PARAM_INVALID, nullptr},
  };
  const int error = core_->api().mpv_render_context_create(&render_, core_->handle(), params);
  if (error < 0) {
    render_ = nullptr;
    qCWarning(lcView) << "video rendering unavailable:" << core_->api().mpv_error_string(error);
    return;
  }
  core_->api().mpv_render_context_set_update_callback(render_, &VideoView::onUpdate, this);
  // The widget's context goes away when it is re-parented to another window: free ours first.
  disconnect(contextGone_);
  contextGone_ = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &VideoView::freeRenderContext,
                         Qt::DirectConnection);
  Q_EMIT renderReady();
}

void VideoView::clearPicture() {
  cleared_ = true;
  holdCleared_ = true;
  update();
}

void VideoView::paintGL() {
  if (!render_ || cleared_) {
    QOpenGLContext::currentContext()->functions()->glClearColor(0, 0, 0, 1);
    QOpenGLContext::currentContext()->functions()->glClear(GL_COLOR_BUFFER_BIT);
    return;
  }
  const qreal ratio = devicePixelRatioF();
  mpv_opengl_fbo fbo{int(defaultFramebufferObject()), int(width() * ratio), int(height() * ratio), 0};
  int flip = 1;
  mpv_render_param params[] = {
      {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
      {MPV_RENDER_PARAM_FLIP_Y, &flip},
      {MPV_RENDER_PARAM_INVALID, nullptr},
  };
  core_->api().mpv_render_context_render(render_, params);
}

void VideoView::onUpdate(void* context) {
  // Runs on a libmpv thread: post, nothing else. The callback is cleared (synchronously)
  // before this view goes away.
  auto* self = static_cast<VideoView*>(context);
  if (self->updatePosted_.exchange(true)) return;
  QMetaObject::invokeMethod(self, "frameReady", Qt::QueuedConnection);
}

void VideoView::frameReady() {
  updatePosted_ = false;
  if (!render_) return;
  if ((core_->api().mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME) && !holdCleared_) {
    cleared_ = false;
    update();
  }
}

void VideoView::freeRenderContext() {
  if (!render_) return;
  makeCurrent();
  core_->api().mpv_render_context_set_update_callback(render_, nullptr, nullptr);
  core_->api().mpv_render_context_free(render_);
  render_ = nullptr;
  doneCurrent();
}

}  // namespace torvane
