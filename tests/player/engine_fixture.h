#pragma once

#include <gtest/gtest.h>
#include <QCoroTask>
#include <QTest>
#include <functional>
#include <memory>

#include "accounts/account_record.h"
#include "accounts/playback_block_state.h"
#include "platform/preferences_store.h"
#include "player/video_player.h"
#include "support/http_test_server.h"
#include "support/temp_home.h"
#include "support/test_media.h"

namespace torvane::test {

// A headless engine (no video or audio device), a loopback server with the shared test media
// under /media/... (stream.ts, tracks.mkv, hls/index.m3u8), a private preferences store and a
// private playback block.
class EngineFixture : public ::testing::Test {
 protected:
  EngineFixture() {
    // Made here, on the test thread, before any request needs them.
    const std::string ts = media.ts.toStdString();
    const std::string hls = media.hlsDir.toStdString();
    const std::string mkv = media.mkv.toStdString();
    server.get("^/media/.*", [ts, hls, mkv](const httplib::Request& req, httplib::Response& res) {
      const std::string name = req.path.substr(std::string("/media/").size());
      std::string path;
      if (name == "stream.ts") {
        path = ts;
      } else if (name == "tracks.mkv") {
        path = mkv;
      } else if (name.rfind("hls/", 0) == 0 && name.find("..") == std::string::npos) {
        path = hls + name.substr(3);
      }
      HttpTestServer::file(path)(req, res);
    });
  }

  std::unique_ptr<VideoPlayer> makePlayer() {
    auto player =
        std::make_unique<VideoPlayer>(VideoPlayer::Config{QStringLiteral("null"), QStringLiteral("null")});
    EXPECT_TRUE(player->isValid()) << player->failure().toStdString();
    return player;
  }

  QString mediaUrl(const QString& name) const {
    return server.url(QStringLiteral("/media/") + name).toString();
  }

  // Generous: the engine is slow to start on a loaded machine, and a met condition returns at once.
  static bool waitFor(const std::function<bool()>& condition, int ms = 30000) {
    return QTest::qWaitFor(condition, ms);
  }

  // Makes `blocks` the current account and blocks or unblocks its playback.
  void setBlocked(bool blocked) {
    AccountRecord account;
    account.userName = QStringLiteral("demo");
    account.dnsUrl = QStringLiteral("http://127.0.0.1:1");
    account.providerCode = QStringLiteral("http://127.0.0.1:1");
    QCoro::waitFor(block.markAccountUnblocked(account, true));
    if (blocked) QCoro::waitFor(block.markAccountBlocked(account));
    ASSERT_EQ(block.isPlaybackBlocked(), blocked);
  }

  const TestMedia& media = testMedia();
  TempDir dir;
  PreferencesStore prefs{dir.filePath(QStringLiteral("preferences.sqlite"))};
  PlaybackBlockState block{prefs};
  HttpTestServer server;
};

}  // namespace torvane::test
