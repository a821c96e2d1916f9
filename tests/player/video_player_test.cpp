/*
 * Drives the player engine through real opens of media from a test server and checks what comes
 * back: track lists, volume, engine properties and the way a stream ends. A test makes its player
 * with the fixture's makePlayer(), starts an operation and blocks on its coroutine with
 * QCoro::waitFor. A finished coroutine does not yet mean that the engine has reported its new
 * state, so most tests then poll with the fixture's waitFor. Signal spies are attached before the
 * open, so that an early error or end is not missed.
 */
#include <QSignalSpy>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "engine_fixture.h"
#include "player/playback_options_store.h"
#include "player/restore_saved_tracks.h"
#include "player/video_player_look.h"

namespace torvane {
namespace {

using test::EngineFixture;

// Keeps the order of the list, so a comparison with the result checks the positions of the tracks
// as well as their ids.
QStringList ids(const QList<PlayerTrack>& tracks) {
  QStringList out;
  for (const PlayerTrack& t : tracks) out << t.id;
  return out;
}

class VideoPlayerTest : public EngineFixture {
 protected:
  // Opens the two-audio-track file and waits until it plays with its tracks listed.
  void openTracksFile(VideoPlayer& player) {
    QCoro::waitFor(player.open(mediaUrl("tracks.mkv")));
    // Four audio entries are "auto", "no" and the file's two tracks. Waiting for playback alone
    // could return before the engine has listed them.
    ASSERT_TRUE(waitFor([&] { return player.isPlaying() && player.tracks().audio.size() == 4; }));
  }
};

TEST_F(VideoPlayerTest, ListsTracksWithTheTwoPseudoEntriesFirst) {
  auto player = makePlayer();
  openTracksFile(*player);
  const PlayerTracks& tracks = player->tracks();
  EXPECT_EQ(ids(tracks.video), QStringList({"auto", "no", "1"}));
  EXPECT_EQ(ids(tracks.audio), QStringList({"auto", "no", "1", "2"}));
  EXPECT_EQ(ids(tracks.subtitle), QStringList({"auto", "no", "1"}));
  // Index 0 is the "auto" entry, which has no title. The stream's own tracks start at index 2, so
  // audio[2] has id "1" and audio[3] has id "2".
  EXPECT_FALSE(tracks.audio[0].title.has_value());
  EXPECT_EQ(tracks.audio[2].title, QStringLiteral("English 440 Hz"));
  EXPECT_EQ(tracks.audio[3].title, QStringLiteral("Deutsch 880 Hz"));
  EXPECT_EQ(tracks.audio[3].language, QStringLiteral("ger"));
  EXPECT_EQ(tracks.subtitle[2].title, QStringLiteral("English subtitles"));
  EXPECT_EQ(tracks.video[2].width, media.width);
  EXPECT_EQ(tracks.video[2].height, media.height);
  // Stops the test before the next line dereferences an empty optional.
  ASSERT_TRUE(tracks.video[2].fps.has_value());
  EXPECT_NEAR(*tracks.video[2].fps, 25.0, 0.01);
  EXPECT_GT(player->duration(), media.durationSeconds - 1.0);
}

TEST_F(VideoPlayerTest, SelectsTracksAndRefusesIdsTheStreamDoesNotHave) {
  auto player = makePlayer();
  openTracksFile(*player);
  EXPECT_TRUE(QCoro::waitFor(player->setAudioTrack(QStringLiteral("2"))));
  // The setter's true says that the id was accepted; the selection is polled because the engine
  // may report it later.
  EXPECT_TRUE(waitFor([&] { return player->selectedTracks().audio == QLatin1String("2"); }));
  EXPECT_TRUE(QCoro::waitFor(player->setSubtitleTrack(QStringLiteral("no"))));
  EXPECT_TRUE(waitFor([&] { return player->selectedTracks().subtitle == QLatin1String("no"); }));

  // The audio ids are "auto", "no", "1" and "2", so "7" is refused with false, not with an
  // exception.
  EXPECT_FALSE(QCoro::waitFor(player->setAudioTrack(QStringLiteral("7"))));
  // No signal tells that nothing changed, so a wrong selection gets 150 ms to show up before the
  // old one is checked.
  QTest::qWait(150);
  EXPECT_EQ(player->selectedTracks().audio, QStringLiteral("2"));
  EXPECT_TRUE(player->isPlaying());
}

TEST_F(VideoPlayerTest, RemembersTrackChoicesByContentKey) {
  PlaybackOptionsStore options(prefs);
  const QString key = movieContentKey(QStringLiteral("42"));
  {
    // This player is destroyed at the end of the block. What the second one selects can then come
    // only from the saved choices, not from an engine that is still running.
    auto player = makePlayer();
    openTracksFile(*player);
    ASSERT_TRUE(QCoro::waitFor(player->setAudioTrack(QStringLiteral("2"))));
    options.saveTrackChoice(key, QStringLiteral("2"), RememberedTrackType::audio);
    // "no" is saved like a track id: subtitles switched off is a choice of its own, unlike having
    // no saved choice.
    options.saveTrackChoice(key, QStringLiteral("no"), RememberedTrackType::subtitle);
  }
  auto player = makePlayer();
  QCoro::waitFor(player->open(mediaUrl("tracks.mkv")));
  // Started right after the open, before the engine lists the tracks.
  QCoro::waitFor(restoreSavedTracks([] { return true; }, player.get(), options.loadSavedTracks(key)));
  EXPECT_TRUE(waitFor([&] {
    return player->selectedTracks().audio == QLatin1String("2") &&
           player->selectedTracks().subtitle == QLatin1String("no");
  }));

  // Another movie keeps the engine's choice; an id that never appears is given up silently.
  auto other = makePlayer();
  QCoro::waitFor(other->open(mediaUrl("tracks.mkv")));
  // Only one of the three choices is set, to an id the file lacks. The restore must still finish,
  // or this wait would not return.
  QCoro::waitFor(restoreSavedTracks([] { return true; }, other.get(),
                                    SavedTrackSelection{QStringLiteral("9"), std::nullopt, std::nullopt}));
  EXPECT_TRUE(waitFor([&] { return other->selectedTracks().audio == QLatin1String("1"); }));
}

TEST_F(VideoPlayerTest, VolumeIsClampedToTheRange) {
  auto player = makePlayer();
  // 150 is cut to 100, -5 is raised to 0, and 42 lies within the range and passes unchanged.
  for (auto [asked, expected] : {std::pair{150.0, 100.0}, {-5.0, 0.0}, {42.0, 42.0}}) {
    QCoro::waitFor(player->setVolume(asked));
    // The binding is copied into a capture of its own because some compilers do not let a lambda
    // capture a structured binding directly.
    EXPECT_TRUE(waitFor([&, expected = expected] { return player->volume() == expected; })) << asked;
  }
}

TEST_F(VideoPlayerTest, AspectModesSetTheirEngineProperties) {
  auto player = makePlayer();
  struct Case {
    PlayerAspectMode mode;
    const char* keep;
    double ratio;  // -1: the video's own
    double panscan;
  };
  // One player goes through the rows in order, so each mode must also undo the one before: 16:9
  // has to turn keepaspect back to "yes" after fill, and zoom has to put the ratio back to -1
  // after 4:3.
  const Case cases[] = {{PlayerAspectMode::fit, "yes", -1, 0},
                        {PlayerAspectMode::fill, "no", -1, 0},
                        {PlayerAspectMode::ratio16x9, "yes", 16.0 / 9, 0},
                        {PlayerAspectMode::ratio4x3, "yes", 4.0 / 3, 0},
                        {PlayerAspectMode::zoom, "yes", -1, 1}};
  for (const Case& c : cases) {
    QCoro::waitFor(applyAspectMode(player.get(), c.mode));
    const auto keep = QCoro::waitFor(player->propertyText(QStringLiteral("keepaspect")));
    const auto ratio = QCoro::waitFor(player->propertyText(QStringLiteral("video-aspect-override")));
    const auto panscan = QCoro::waitFor(player->propertyText(QStringLiteral("panscan")));
    const std::string name = aspectModeName(c.mode).toStdString();
    EXPECT_EQ(keep, QString::fromLatin1(c.keep)) << name;
    ASSERT_TRUE(ratio && panscan) << name;
    // Compared as a number with a tolerance, since 16/9 = 1.777... has no exact decimal text.
    EXPECT_NEAR(ratio->toDouble(), c.ratio, 0.001) << name << " " << ratio->toStdString();
    EXPECT_NEAR(panscan->toDouble(), c.panscan, 0.001) << name;
  }
}

TEST_F(VideoPlayerTest, SubtitleDelayIsSetAsSecondsAndNeverFails) {
  auto player = makePlayer();
  QCoro::waitFor(applySubtitleDelay(player.get(), -250));
  // The delay goes in as milliseconds and the engine property is in seconds: -250 becomes -0.25.
  EXPECT_NEAR(QCoro::waitFor(player->propertyText(QStringLiteral("sub-delay")))->toDouble(), -0.25, 1e-6);
  QCoro::waitFor(applySubtitleDelay(nullptr, 100));  // no player: nothing happens
}

TEST_F(VideoPlayerTest, AStreamThatDropsMidWayIsAnErrorNotAnEnd) {
  // The first half of the stream in three one-second pieces, then the answer ends. The engine
  // needs the first two to start; the third follows only once it plays, so the stream's length
  // grows while it plays however slow the machine is (sent all before the start, the three
  // would look like a whole short file).
  QFile file(media.ts);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const std::string data = file.readAll().toStdString();
  // Bytes per second of video, taken as an average; the cast drops any fraction of the duration.
  // For a 6 s clip each piece is a sixth of the file, so three pieces make half of it.
  const size_t second = data.size() / size_t(media.durationSeconds);
  const std::vector<std::string> pieces = {data.substr(0, second), data.substr(second, second),
                                           data.substr(2 * second, second)};
  // Set on the test's thread and read on a server thread, hence atomic. It is shared because the
  // request handler is kept by the server and can outlive this function's locals.
  auto playing = std::make_shared<std::atomic<bool>>(false);
  server.get("/drop.ts", [this, pieces, playing](const httplib::Request&, httplib::Response& res) {
    // A chunked answer carries no total length, so the client cannot tell beforehand that the
    // stream stops half way. The provider is called again for each piece and keeps its place in
    // `next`.
    res.set_chunked_content_provider(
        "video/mp2t", [this, pieces, playing, next = size_t(0)](size_t, httplib::DataSink& sink) mutable {
          // After the third piece the body is closed properly: for HTTP the answer is complete,
          // and only the media in it is cut short.
          if (next == pieces.size()) {
            sink.done();
            return true;
          }
          // Holds the second piece back for a second. Returning false from the provider aborts the
          // answer when the sleep reports false.
          if (next == 1 && !server.sleepFor(std::chrono::milliseconds(1000))) return false;
          // Waits for playback before the third piece, for at most 3000 x 10 ms = 30 s, so the
          // handler cannot hang if playback does not start.
          for (int i = 0; next == 2 && !*playing && i < 3000; ++i) {
            if (!server.sleepFor(std::chrono::milliseconds(10))) return false;
          }
          const std::string& piece = pieces[next++];
          return sink.write(piece.data(), piece.size());
        });
  });
  auto player = makePlayer();
  // The flag is set but not cleared, so a later stop in playback cannot hold the last piece back
  // again.
  QObject::connect(player.get(), &VideoPlayer::playingChanged, [playing](bool on) {
    if (on) *playing = true;
  });
  QSignalSpy errors(player.get(), &VideoPlayer::errorOccurred);
  QSignalSpy ends(player.get(), &VideoPlayer::endOfFile);
  QCoro::waitFor(player->open(server.url("/drop.ts").toString()));
  ASSERT_TRUE(waitFor([&] { return !ends.isEmpty(); }, 20000));
  // endOfFile is emitted for failures too; the reason in its first argument tells a dropped stream
  // from a normal end.
  EXPECT_EQ(ends.first().first().value<EndFileReason>(), EndFileReason::error);
  EXPECT_EQ(errors.size(), 1);
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(VideoPlayerTest, AFileThatPlaysToItsEndEndsNormally) {
  auto player = makePlayer();
  QSignalSpy ends(player.get(), &VideoPlayer::endOfFile);
  QSignalSpy errors(player.get(), &VideoPlayer::errorOccurred);
  QCoro::waitFor(player->open(mediaUrl("tracks.mkv")));
  ASSERT_TRUE(waitFor([&] { return player->isPlaying() && player->duration() > 0; }));
  // Jumps to the last second instead of playing the whole file. The wait above for a duration over
  // 0 matters: with 0 the target would be -1.
  QCoro::waitFor(player->seek(player->duration() - 1.0));
  ASSERT_TRUE(waitFor([&] { return !ends.isEmpty(); }));
  EXPECT_EQ(ends.first().first().value<EndFileReason>(), EndFileReason::eof);
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(VideoPlayerTest, NoMpvOutputReachesOurStreams) {
  // The engine runs with terminal=no: a failing load prints nothing on stdout or stderr.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  {
    // The inner block destroys the player before the captured text is read, so output during its
    // shutdown is covered as well.
    auto player = makePlayer();
    QSignalSpy errors(player.get(), &VideoPlayer::errorOccurred);
    // The marker word in the query would turn up in the output if the engine printed the address
    // it failed to load.
    QCoro::waitFor(player->open(server.url("/missing.ts?password=secret").toString()));
    waitFor([&] { return !errors.isEmpty(); });
  }
  const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_EQ(out.find("secret"), std::string::npos) << out;
}

TEST_F(VideoPlayerTest, DestroyingThePlayerMidOperationIsSafe) {
  for (int i = 0; i < 10; ++i) {
    auto player = makePlayer();
    bool finished = false;
    // The lambda takes parameters instead of captures: the closure is a temporary that is gone
    // after this statement, while parameters are copied into the coroutine's frame and survive its
    // suspension.
    auto task = [](VideoPlayer* p, QString url, bool* done) -> QCoro::Task<> {
      try {
        co_await p->open(url);
      } catch (const VideoPlayerError&) {
      }
      *done = true;
    }(player.get(), mediaUrl(i % 2 ? "stream.ts" : "tracks.mkv"), &finished);
    // Rounds 0, 3, 6 and 9 wait 0, 60, 120 and 180 ms, the others not at all, so the player is
    // destroyed at different stages of the open.
    if (i % 3 == 0) QTest::qWait(i * 20);
    player.reset();
    // The pending open has to resolve, by result or by VideoPlayerError, even though its player is
    // gone. The wait also keeps `finished` alive until the coroutine has written to it.
    EXPECT_TRUE(waitFor([&] { return finished; }, 20000));
  }
}

}  // namespace
}  // namespace torvane
