// Screen information on the channel "torvane/screen_info": any message is answered on
// "torvane/screen_info/reply" with the displays (primary first) and the cursor position, as
// JSON in logical pixels.
#include <QCursor>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>

#include "torvane_plugins.h"

namespace {

// The frame is the whole screen, while the visible part leaves out areas such as the taskbar. A
// 1920 by 1080 screen at 150 percent gives a frame of 1280 by 720 and a scale of 1.5. On a screen
// left of the primary one, x is negative.
QJsonObject describe(const QScreen* screen) {
  const QRect frame = screen->geometry();
  const QRect available = screen->availableGeometry();
  return {{QStringLiteral("name"), screen->name()},
          {QStringLiteral("frame"), QJsonArray{frame.x(), frame.y(), frame.width(), frame.height()}},
          {QStringLiteral("visible"),
           QJsonArray{available.x(), available.y(), available.width(), available.height()}},
          {QStringLiteral("scale"), screen->devicePixelRatio()}};
}

// The request's content is ignored, and the answer is sent before the handler returns. With no
// screen attached, the displays array is empty.
void answer(TorvaneMessenger* messenger, const char*, const uint8_t*, size_t, void*) {
  QJsonArray displays;
  if (const QScreen* primary = QGuiApplication::primaryScreen()) displays.append(describe(primary));
  // The primary screen was added above, so it is skipped here to keep it from being listed twice.
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen != QGuiApplication::primaryScreen()) displays.append(describe(screen));
  const QPoint cursor = QCursor::pos();
  const QByteArray reply =
      QJsonDocument(QJsonObject{{QStringLiteral("displays"), displays},
                                {QStringLiteral("cursor"), QJsonArray{cursor.x(), cursor.y()}}})
          .toJson(QJsonDocument::Compact);
  TorvaneMessengerSend(messenger, "torvane/screen_info/reply",
                       reinterpret_cast<const uint8_t*>(reply.constData()),
                       static_cast<size_t>(reply.size()));
}

}  // namespace

// The handler needs no state of its own, hence the null user data; it answers through the
// messenger it is called with.
void TorvaneScreenInfoRegister(TorvanePluginRegistrar* registrar) {
  TorvaneMessengerSetHandler(TorvanePluginRegistrarGetMessenger(registrar), "torvane/screen_info", answer,
                             nullptr);
}
