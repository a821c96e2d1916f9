#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <cstdio>

#include "engine_fixture.h"
#include "player/play_first_candidate.h"
#include "support/await.h"

namespace torvane {
namespace {

using namespace std::chrono_literals;
using test::EngineFixture;
using test::HttpTestServer;

const QMap<QString, QString> kHeaders = {{QStringLiteral("User-Agent"), QStringLiteral("TorvaneTest/1.0")}};

class PlayFirstCandidateTest : public EngineFixture {
 protected:
  std::optional<OpenedStream> open(
      VideoPlayer& player, const QList<StreamCandidate>& candidates,
      std::function<bool()> wanted = [] { return true; }, std::chrono::milliseconds timeout = 10s) {
    // waitForTask, not QCoro::waitFor: an escaping exception fails the test instead of hanging it.
    return test::waitForTask(
        playFirstCandidate(candidates, kHeaders, std::move(wanted), &player, block, timeout));
  }
  StreamCandidate candidate(const QString& path, const QString& extension = QStringLiteral("ts")) {
    return {server.url(path).toString(), extension};
  }
};

TEST_F(PlayFirstCandidateTest, OpensTsAndHlsWithTheSavedUserAgent) {
  auto player = makePlayer();
  for (const auto& [path, extension] :
       {std::pair{"/media/stream.ts", "ts"}, {"/media/hls/index.m3u8", "m3u8"}}) {
    server.clearLog();
    const StreamCandidate first = candidate(path, extension);
    const auto opened = open(*player, {first, candidate("/media/other.ts")});
    ASSERT_TRUE(opened.has_value()) << path;
    EXPECT_EQ(opened->candidate, first);
    EXPECT_TRUE(player->isPlaying());
    const auto requests = server.requests();
    ASSERT_FALSE(requests.empty());
    for (const auto& request : requests) {
      EXPECT_EQ(request.header("User-Agent"), "TorvaneTest/1.0") << request.path;
      EXPECT_NE(request.path, "/media/other.ts");  // only the first candidate is tried
    }
  }
  // An empty list gives nothing and leaves the playing stream alone.
  EXPECT_FALSE(open(*player, {}).has_value());
  QTest::qWait(200);
  EXPECT_TRUE(player->isPlaying());
}

TEST_F(PlayFirstCandidateTest, GivesNothingForStreamsThatDoNotPlay) {
  // Sends the stream's tables (no media yet), stalls for a second, then drops the connection.
  QFile file(media.ts);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const std::string head = file.read(2 * 188).toStdString();
  server.get("/cut.ts", [this, head](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("video/mp2t",
                                     [this, head, sent = false](size_t, httplib::DataSink& sink) mutable {
                                       if (!sent) {
                                         sent = true;
                                         return sink.write(head.data(), head.size());
                                       }
                                       server.sleepFor(1000ms);
                                       return false;  // drop
                                     });
  });
  auto player = makePlayer();
  QSignalSpy playing(player.get(), &VideoPlayer::playingChanged);
  for (const char* path : {"/media/missing.ts", "/cut.ts"}) {
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(open(
                     *player, {candidate(path)}, [] { return true; }, 30s)
                     .has_value())
        << path;
    EXPECT_LT(clock.elapsed(), 15000) << path;  // an engine error, not the 30 s time limit
    EXPECT_FALSE(player->isPlaying());
  }
  for (const auto& args : playing) EXPECT_FALSE(args.first().toBool());
}

TEST_F(PlayFirstCandidateTest, StopsWhenTheCallerNoLongerWantsIt) {
  auto player = makePlayer();
  bool wanted = true;
  QTimer::singleShot(200, [&] { wanted = false; });
  EXPECT_FALSE(open(*player, {candidate("/media/stream.ts")}, [&] { return wanted; }).has_value());
  EXPECT_TRUE(server.requestsTo("/media/stream.ts").empty());  // never opened

  // Turning false while waiting for the stream ends the wait within the 100 ms checks, long
  // before the stream or the 10 s time limit would.
  server.get("/slow.ts", server.delayed(20s, HttpTestServer::file(media.ts.toStdString())));
  wanted = true;
  QTimer::singleShot(900, [&] { wanted = false; });
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(open(*player, {candidate("/slow.ts")}, [&] { return wanted; }).has_value());
  EXPECT_LT(clock.elapsed(), 6000);
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(PlayFirstCandidateTest, StopsWhenTheAccountIsBlocked) {
  auto player = makePlayer();
  setBlocked(true);
  EXPECT_FALSE(open(*player, {candidate("/media/stream.ts")}).has_value());
  EXPECT_TRUE(server.requestsTo("/media/stream.ts").empty());

  setBlocked(false);
  server.get("/slow.ts", server.delayed(20s, HttpTestServer::file(media.ts.toStdString())));
  QTimer::singleShot(900, [&] { setBlocked(true); });
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(open(*player, {candidate("/slow.ts")}).has_value());
  EXPECT_LT(clock.elapsed(), 6000);  // the 100 ms checks, not the stream or the 10 s limit
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(PlayFirstCandidateTest, TimesOutOnAStreamThatNeverStarts) {
  server.get("/stall.ts", server.delayed(20s, HttpTestServer::status(404)));
  auto player = makePlayer();
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(open(
                   *player, {candidate("/stall.ts")}, [] { return true; }, 1500ms)
                   .has_value());
  EXPECT_GE(clock.elapsed(), 1800);  // 400 ms settle + 1.5 s limit (coarse timers)
  EXPECT_LT(clock.elapsed(), 8000);  // the limit, not the server's 20 s stall
}

TEST_F(PlayFirstCandidateTest, ThePlayerDisposedDuringTheOpenGivesNothing) {
  server.get("/slow.ts", server.delayed(2000ms, HttpTestServer::file(media.ts.toStdString())));
  // -1: at once, while the first stop is still on its way; then during the settle time and
  // during the wait for the stream.
  for (int delay : {-1, 100, 700}) {
    SCOPED_TRACE(delay);
    auto player = makePlayer();
    auto opening = playFirstCandidate(
        {candidate("/slow.ts")}, kHeaders, [] { return true; }, player.get(), block, 10s);
    QTimer disposal;  // goes before the player does
    disposal.setSingleShot(true);
    QObject::connect(&disposal, &QTimer::timeout, [&] { player.reset(); });
    if (delay < 0)
      player.reset();
    else
      disposal.start(delay);
    EXPECT_FALSE(test::waitForTask(std::move(opening)).has_value());
  }
}

// Loopback figures (printed, never asserted): open to first advanced position, and the time
// playFirstCandidate takes beyond its fixed 400 ms.
TEST_F(PlayFirstCandidateTest, MeasuresOpeningTimes) {
  for (const auto& [name, path] : {std::pair{"TS", "/media/stream.ts"}, {"HLS", "/media/hls/index.m3u8"}}) {
    std::vector<qint64> firstPosition;
    std::vector<qint64> overhead;
    for (int round = 0; round < 5; ++round) {
      auto player = makePlayer();
      QElapsedTimer clock;
      qint64 playingAt = -1;
      QObject::connect(player.get(), &VideoPlayer::playingChanged, player.get(), [&](bool on) {
        if (on && playingAt < 0) playingAt = clock.elapsed();
      });
      clock.start();
      QCoro::waitFor(player->open(server.url(path).toString()));
      ASSERT_TRUE(waitFor([&] { return playingAt >= 0; }));
      firstPosition.push_back(playingAt);

      auto second = makePlayer();
      clock.restart();
      ASSERT_TRUE(open(*second, {candidate(path)}).has_value());
      overhead.push_back(clock.elapsed() - 400);
    }
    std::sort(firstPosition.begin(), firstPosition.end());
    std::sort(overhead.begin(), overhead.end());
    std::printf(
        "[measure] %s: open -> first advanced position median %lld ms (min %lld, max %lld); "
        "playFirstCandidate beyond 400 ms median %lld ms (min %lld, max %lld)\n",
        name, (long long)firstPosition[2], (long long)firstPosition[0], (long long)firstPosition[4],
        (long long)overhead[2], (long long)overhead[0], (long long)overhead[4]);
  }
}

}  // namespace
}  // namespace torvane
