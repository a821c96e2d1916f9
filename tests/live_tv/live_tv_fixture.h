#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <mutex>

#include "library/screens/live_tv_screen.h"
#include "player/player_routes.h"
#include "screens/screens_fixture.h"

namespace torvane::test {

// Live player routes that record each request and stand in with a plain page.
class RecordingPlayerRoutes : public PlayerRoutes {
 public:
  QList<LivePlayerRequest> live;
  // Runs when the live player is made (the hand-off's state at that moment).
  std::function<void(const LivePlayerRequest&)> onLive;

  QWidget* livePlayer(LivePlayerRequest request) override;
  QWidget* moviePlayer(MoviePlayerRequest request) override;
  QWidget* episodePlayer(EpisodePlayerRequest request) override;
};

// The live TV screen over a small catalogue file (three live categories, five channels, channel 45
// the one favourite) and a 127.0.0.1 server that plays as the account's IPTV service: the short
// guide of every stream id (with a per-stream delay the test sets) and the live streams.
class LiveTvTest : public ScreensTest {
 public:
  void SetUp() override;
  void TearDown() override;

  // Writes the catalogue file (velmora.sqlite, or `path`).
  void writeCatalogue(const QString& path = {});
  // Opens the live TV screen (headless preview) on top of a plain first page and waits until its
  // channels are loaded.
  LiveTvScreen* openScreen(bool waitForLoad = true);
  void setEpgDelay(const QString& streamId, int ms);

  // Clicks the guide row of `streamId`.
  void tapRow(const QString& streamId);
  // The guide requests sent for `streamId`.
  int epgRequests(const QString& streamId) const;
  // The stream files asked for ("42.ts", ...).
  QStringList streamFiles() const;
  bool waitForPreviewOf(const QString& streamId, qsizetype openedBefore);
  static qsizetype openedCount();

  HttpTestServer server;
  RecordingPlayerRoutes players;
  QPointer<LiveTvScreen> screen;
  QWidget* firstPage = nullptr;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, int> epgDelays_;
};

}  // namespace torvane::test
