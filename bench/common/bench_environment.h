// What every screen benchmark sets up first: a private home and an offline world.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <vector>

namespace torvane::bench {

// Points HOME and the XDG folders into `home`, runs offscreen without a session bus, and drops the
// settings that would reach a real backend or metadata service. Call before the QApplication exists.
inline void isolateEnvironment(const QTemporaryDir& home) {
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
    const QString path = home.path() + (QByteArray(name) == "HOME" ? QString() : QStringLiteral("/") + name);
    QDir().mkpath(path);
    qputenv(name, path.toUtf8());
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
  for (const char* name : {"TMDB_API_KEY", "TORVANE_BACKEND_ORIGIN", "TORVANE_BACKEND_API_BASE"})
    qunsetenv(name);
}

// A server on 127.0.0.1 that accepts connections and never answers: requests stay pending, so
// nothing from outside changes what a benchmark measures.
class SilentServer {
 public:
  SilentServer() {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) held_.push_back(socket);
    });
  }
  QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
  // Closes the connections held so far (the next run starts with none pending).
  void dropConnections() {
    for (QTcpSocket* socket : held_) socket->deleteLater();
    held_.clear();
  }

 private:
  QTcpServer server_;
  std::vector<QTcpSocket*> held_;
};

}  // namespace torvane::bench
