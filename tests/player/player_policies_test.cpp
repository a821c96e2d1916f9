/*
 * Checks the player's small decisions without opening a video: when to reconnect, how times and
 * tracks are labelled, where a seek lands, what a key does, and when the controls and the seek
 * badge go away. Plain functions are run against tables of inputs and expected results. Objects
 * that depend on time are driven in two ways: a FakeClock moves the time that checkHide()
 * compares, and QTest::qWait or qWaitFor runs the Qt event loop so that real timers can fire.
 * Screens are stood in for by a bool that the object reads through a callback, so a test can make
 * the screen disappear halfway.
 */
#include <gtest/gtest.h>
#include <mpv/client.h>
#include <QTest>

#include <cmath>
#include <limits>

#include "player/player_controls_logic.h"
#include "player/player_controls_visibility.h"
#include "player/player_track.h"
#include "player/reconnect_policy.h"
#include "player/seek_badge_timer.h"
#include "support/fake_clock.h"

namespace torvane {
namespace {

using namespace std::chrono_literals;

TEST(ReconnectPolicy, OnDemandRetriesWaitTheScheduleThenStopUntilReset) {
  auto policy = ReconnectPolicy::onDemand();
  // Collects the delay of each accepted attempt, so the whole schedule can be compared in one step
  // after the loop.
  QList<std::chrono::milliseconds> waits;
  for (int i = 1; i <= 5; ++i) {
    const auto attempt = scheduleReconnect(*policy, [] {});
    ASSERT_TRUE(attempt.has_value());
    EXPECT_EQ(attempt->attempt, i);
    EXPECT_EQ(attempt->maxAttempts, 5);
    waits << attempt->delay;
    EXPECT_TRUE(isReconnectPending(*policy));
    // With a retry pending, another failure schedules nothing and counts nothing.
    EXPECT_FALSE(scheduleReconnect(*policy, [] {}).has_value());
    // Cancelling clears the pending retry but keeps the count, which is why attempt->attempt still
    // climbs to 5. Without this line the second pass would be refused as already pending.
    cancelReconnect(*policy);  // as if the retry ran and failed again
  }
  EXPECT_EQ(waits, (QList<std::chrono::milliseconds>{2s, 4s, 8s, 16s, 30s}));
  // Nothing is pending here, as the last pass cancelled its retry, so this refusal can come only
  // from the five used attempts.
  EXPECT_FALSE(scheduleReconnect(*policy, [] {}).has_value());  // a sixth failure
  resetReconnect(*policy);
  // After the reset the schedule starts again from its first delay, not from the 30 s it had
  // reached.
  EXPECT_EQ(scheduleReconnect(*policy, [] {})->delay, 2s);
}

// The live policy refuses even the first failure, and a refusal must not leave a pending mark
// behind.
TEST(ReconnectPolicy, LivePolicyNeverRetries) {
  auto policy = ReconnectPolicy::live();
  EXPECT_FALSE(scheduleReconnect(*policy, [] {}).has_value());
  EXPECT_FALSE(isReconnectPending(*policy));
}

TEST(ReconnectPolicy, TheRetryRunsOnceWithNothingPendingAndTheLastDelayRepeats) {
  // Three attempts share two delays: attempt 1 waits 10 ms, attempt 2 waits 20 ms, and attempt 3
  // reuses the last entry. The delays are short because this test waits for the real timer.
  ReconnectPolicy policy(3, {10ms, 20ms});
  int runs = 0;
  // Starts as true so that the later check passes only if the callback has really run and written
  // false.
  bool pendingDuringRetry = true;
  // Looks at the pending state from inside the callback. The policy has to clear it before calling
  // the retry, otherwise a retry that fails at once could not schedule the next one.
  auto retry = [&] {
    ++runs;
    pendingDuringRetry = isReconnectPending(policy);
  };
  EXPECT_EQ(scheduleReconnect(policy, retry)->delay, 10ms);
  ASSERT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, 2000));
  EXPECT_FALSE(pendingDuringRetry);
  // No cancel is needed before this call, because the retry that just ran is no longer pending.
  EXPECT_EQ(scheduleReconnect(policy, retry)->delay, 20ms);
  ASSERT_TRUE(QTest::qWaitFor([&] { return runs == 2; }, 2000));
  EXPECT_EQ(scheduleReconnect(policy, retry)->delay, 20ms);  // the last one repeats
  cancelReconnect(policy);
  // Waits three times the cancelled 20 ms delay, long enough for a timer that was still alive to
  // fire.
  QTest::qWait(60);
  EXPECT_EQ(runs, 2);  // a cancelled retry never runs
  // The cancelled attempt stays counted: two that ran and one that was cancelled make three.
  EXPECT_EQ(policy.attempts, 3);
}

// The policy leaves its scope before its 10 ms delay is over. The counter lives outside that
// scope, so a retry that still fired would be seen in the 50 ms wait.
TEST(ReconnectPolicy, DestroyingThePolicyCancelsItsRetry) {
  int runs = 0;
  {
    ReconnectPolicy policy(1, {10ms});
    scheduleReconnect(policy, [&] { ++runs; });
  }
  QTest::qWait(50);
  EXPECT_EQ(runs, 0);
}

TEST(PlaybackTime, Formats) {
  // Milliseconds are cut down to whole seconds, so 999 gives 00:00, and negative times count as
  // zero. Hours appear only from one hour on and without padding: 3,725,000 ms is 1 h, 2 min and 5
  // s, which gives 1:02:05.
  const std::pair<qint64, const char*> cases[] = {
      {0, "00:00"},
      {65'000, "01:05"},
      {(59 * 60 + 59) * 1000LL, "59:59"},
      {3'600'000, "1:00:00"},
      {3'725'000, "1:02:05"},
      {-5'000, "00:00"},
      {999, "00:00"},
      {36'000'000 + 1000, "10:00:01"},
  };
  for (const auto& [ms, text] : cases) EXPECT_EQ(formatPlaybackTime(ms), QString::fromLatin1(text)) << ms;
}

// One track is filled in step by step, so each expectation depends on the fields set above it and
// the order of the lines matters.
TEST(TrackLabels, FpsResolutionAndQuality) {
  PlayerTrack track;
  track.id = QStringLiteral("1");
  EXPECT_EQ(videoTrackFps(track), QStringLiteral("--"));
  EXPECT_EQ(videoTrackResolution(track), QStringLiteral("auto"));
  track.title = QStringLiteral("Main 25 FPS HD");
  // With no fps value, the number in front of "FPS" in the title is used just as it is written.
  EXPECT_EQ(videoTrackFps(track), QStringLiteral("25"));
  EXPECT_EQ(videoTrackResolution(track), QStringLiteral("Main 25 FPS HD"));
  track.title = QStringLiteral("no rate here");
  EXPECT_EQ(videoTrackFps(track), QStringLiteral("--"));
  track.fps = 25.0;
  // A rate from the fps field keeps at least one decimal, unlike the "25" read from a title.
  EXPECT_EQ(videoTrackFps(track), QStringLiteral("25.0"));
  track.fps = 29.97;
  EXPECT_EQ(videoTrackFps(track), QStringLiteral("29.97"));
  track.width = 1920;
  // A width alone is no resolution, so the label falls back to the title until both sizes are
  // known.
  EXPECT_EQ(videoTrackResolution(track), QStringLiteral("no rate here"));  // no height
  track.height = 1080;
  EXPECT_EQ(videoTrackResolution(track), QStringLiteral("1920x1080"));
  EXPECT_EQ(qualityLabel(QStringLiteral("AUTO")), QStringLiteral("Auto"));
  EXPECT_EQ(qualityLabel(QStringLiteral("720p")), QStringLiteral("720p"));
}

// The arguments are position, offset and duration in the same unit. 5 - 10 would be -5 and is
// raised to 0; 95 + 10 would be 105 and is lowered to 100. A duration of 0 switches off the upper
// limit only.
TEST(RelativeSeek, StaysInsideTheStream) {
  EXPECT_EQ(relativeSeekTarget(5, -10, 100), 0);
  EXPECT_EQ(relativeSeekTarget(95, 10, 100), 100);
  EXPECT_EQ(relativeSeekTarget(95, 10, 0), 105);  // unknown duration
  EXPECT_EQ(relativeSeekTarget(50, 10, 100), 60);
}

TEST(PlayerKeys, MapsSingleKeysToActions) {
  using A = PlayerKeyAction;
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    // Tell whether the player offers seeking and channel changes; keys of a group that is not
    // offered map to nothing.
    bool seek, zap;
    std::optional<A> action;
  };
  // Modifiers must match as well: Ctrl+F and Shift+Space give no action, while the question mark
  // is accepted with Shift, which many keyboard layouts need to type it.
  const Case cases[] = {
      {Qt::Key_Space, {}, false, false, A::playPause},
      {Qt::Key_K, {}, false, false, A::playPause},
      {Qt::Key_MediaTogglePlayPause, {}, false, false, A::playPause},
      {Qt::Key_M, {}, false, false, A::toggleMute},
      {Qt::Key_VolumeMute, {}, false, false, A::toggleMute},
      {Qt::Key_Left, {}, true, false, A::seekBackward},
      {Qt::Key_J, {}, true, false, A::seekBackward},
      {Qt::Key_AudioRewind, {}, true, false, A::seekBackward},
      {Qt::Key_Right, {}, true, false, A::seekForward},
      {Qt::Key_L, {}, true, false, A::seekForward},
      {Qt::Key_Left, {}, false, true, std::nullopt},  // the live player has no seeks
      {Qt::Key_Up, {}, false, true, A::previous},
      {Qt::Key_PageDown, {}, false, true, A::next},
      {Qt::Key_Down, {}, true, false, std::nullopt},  // the movie player has no zapping
      {Qt::Key_F, {}, false, false, A::toggleFullscreen},
      {Qt::Key_Escape, {}, false, false, A::exit},
      {Qt::Key_F1, {}, false, false, A::help},
      {Qt::Key_Question, Qt::ShiftModifier, false, false, A::help},
      {Qt::Key_Slash, {}, false, false, std::nullopt},
      {Qt::Key_F, Qt::ControlModifier, false, false, std::nullopt},
      {Qt::Key_Space, Qt::ShiftModifier, false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(playerKeyAction(c.key, c.modifiers, c.seek, c.zap), c.action) << std::hex << c.key;
  }
}

TEST(ControlsVisibility, HideAfterFiveQuietSecondsAndActivityRestartsTheTimer) {
  test::FakeClock clock;
  bool screenShown = true;
  // The callback reads the variable on each call, so changing screenShown later takes effect
  // without telling the controls.
  PlayerControlsVisibility controls([&] { return screenShown; });
  EXPECT_TRUE(controls.isVisible());

  clock.advanceMs(4000);
  controls.checkHide();
  EXPECT_TRUE(controls.isVisible());
  controls.show();  // activity at 4 s
  clock.advanceMs(4000);
  controls.checkHide();
  EXPECT_TRUE(controls.isVisible());  // 8 s after open, 4 s after the activity
  // Now exactly 5 s have passed since the activity (4 s + 1 s), so reaching the limit is enough to
  // hide.
  clock.advanceMs(1000);
  controls.checkHide();
  EXPECT_FALSE(controls.isVisible());

  controls.toggleByTap();
  EXPECT_TRUE(controls.isVisible());
  controls.toggleByTap();  // shown: hides at once
  EXPECT_FALSE(controls.isVisible());

  controls.show();
  screenShown = false;
  // Six quiet seconds would hide the controls if the screen were still shown, so only the callback
  // can keep them visible.
  clock.advanceMs(6000);
  controls.checkHide();
  EXPECT_TRUE(controls.isVisible());  // the screen is gone: nothing changes
}

TEST(TrackLabels, AudioAndSubtitleRowsFallBackFromTitleToLanguageToId) {
  const auto track = [](const char* id, std::optional<QString> title, std::optional<QString> language) {
    PlayerTrack t;
    t.id = QString::fromLatin1(id);
    t.title = std::move(title);
    t.language = std::move(language);
    return t;
  };
  EXPECT_EQ(trackLabel(track("2", QStringLiteral("Director's cut"), QStringLiteral("eng"))),
            "Director's cut");
  EXPECT_EQ(trackLabel(track("2", std::nullopt, QStringLiteral("ger"))), "ger");
  EXPECT_EQ(trackLabel(track("2", QString(), QStringLiteral("ger"))), "ger");  // no empty rows
  EXPECT_EQ(trackLabel(track("3", std::nullopt, std::nullopt)), "3");
  // These entries carry no title or language, so their ids "auto" and "no" become the labels.
  const QList<PlayerTrack> pseudo = PlayerTracks::pseudoEntries();
  EXPECT_EQ(trackLabel(pseudo[0]), "auto");
  EXPECT_EQ(trackLabel(pseudo[1]), "no");
}

TEST(TrackList, IdsOutsideTheIntegerRangeDropTheTrack) {
  // One audio entry of the engine's track list: {"type": "audio", "id": <id>}.
  const auto parseId = [](mpv_node id) {
    // Writable arrays are used because mpv declares strings and keys in its nodes as plain char
    // pointers, to which a string literal does not convert.
    char type[] = "audio";
    char typeKey[] = "type";
    char idKey[] = "id";
    char* keys[] = {typeKey, idKey};
    mpv_node values[2];
    values[0].format = MPV_FORMAT_STRING;
    values[0].u.string = type;
    values[1] = id;
    // Keys and values are matched by index: keys[0] "type" belongs to values[0], and keys[1] "id"
    // to the value under test.
    mpv_node_list map{2, values, keys};
    mpv_node entry;
    entry.format = MPV_FORMAT_NODE_MAP;
    entry.u.list = &map;
    mpv_node_list list{1, &entry, nullptr};
    mpv_node array;
    array.format = MPV_FORMAT_NODE_ARRAY;
    array.u.list = &list;
    const PlayerTracks tracks = parseTrackList(array);
    // The list starts with the "auto" and "no" entries.
    const qsizetype own = tracks.audio.size() - PlayerTracks::pseudoEntries().size();
    return own <= 0 ? std::optional<QString>() : tracks.audio.back().id;
  };
  const auto integer = [](int64_t v) {
    mpv_node n;
    n.format = MPV_FORMAT_INT64;
    n.u.int64 = v;
    return n;
  };
  const auto real = [](double v) {
    mpv_node n;
    n.format = MPV_FORMAT_DOUBLE;
    n.u.double_ = v;
    return n;
  };
  // A double must be checked against the range before it is converted, since converting one that
  // does not fit is undefined in C++. -2^63 is the smallest int64 and fits, while 2^63 is one too
  // many, so the upper bound is exclusive. NaN fails ordinary comparisons and needs to end up as
  // dropped too.
  const struct {
    mpv_node id;
    std::optional<QString> expected;
  } cases[] = {
      {integer(3), "3"},
      {integer(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
      {real(2.0), "2"},
      {real(-9223372036854775808.0), "-9223372036854775808"},
      {real(9223372036854775808.0), std::nullopt},  // 2^63: one past the range
      {real(1e300), std::nullopt},
      {real(-1e300), std::nullopt},
      {real(std::numeric_limits<double>::infinity()), std::nullopt},
      {real(std::nan("")), std::nullopt},
  };
  for (const auto& c : cases) {
    // The message reads the double only when the node holds one; for integer ids it prints 0.
    EXPECT_EQ(parseId(c.id), c.expected) << (c.id.format == MPV_FORMAT_DOUBLE ? c.id.u.double_ : 0.0);
  }
}

TEST(SeekBadgeTimer, EverySeekGetsANewSerialAndTheBadgeGoes720msAfterTheLast) {
  test::FakeClock clock;
  bool screenShown = true;
  SeekBadgeTimer badge([&] { return screenShown; });
  // Records what the signal carries, an empty value standing for the removal of the badge.
  QList<std::optional<SeekBadgeState>> changes;
  QObject::connect(&badge, &SeekBadgeTimer::stateChanged, [&](const auto& state) { changes << state; });
  EXPECT_FALSE(badge.state().has_value());

  // The serial sets apart two seeks of the same size, which would otherwise give equal states.
  EXPECT_EQ(badge.show(-10), (SeekBadgeState{1, -10}));
  clock.advanceMs(500);
  badge.checkHide();
  EXPECT_EQ(badge.state(), (SeekBadgeState{1, -10}));
  EXPECT_EQ(badge.show(10), (SeekBadgeState{2, 10}));  // within the time: replaced, timer restarted
  clock.advanceMs(500);
  badge.checkHide();
  EXPECT_TRUE(badge.state().has_value());  // 1 s after the first seek, 500 ms after the second
  // 500 + 220 is exactly 720 ms after the second seek, so the badge goes when the limit is
  // reached, not after it.
  clock.advanceMs(220);
  badge.checkHide();
  EXPECT_FALSE(badge.state().has_value());
  // Two shows and one removal; the checks that left the badge in place signalled nothing.
  ASSERT_EQ(changes.size(), 3);
  EXPECT_FALSE(changes.last().has_value());

  // The real timer removes it too; a screen no longer shown keeps what it has.
  badge.show(10);
  screenShown = false;
  clock.advanceMs(1000);
  // Both times pass the limit here, the fake clock and the real timer, so only the hidden screen
  // can explain why serial 3 is still there.
  QTest::qWait(SeekBadgeTimer::kShowMs + 100);
  EXPECT_EQ(badge.state(), (SeekBadgeState{3, 10}));
  screenShown = true;
  // Showing again starts a new period, even though the earlier one ended without removing the
  // badge.
  badge.show(-10);
  clock.advanceMs(1000);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !badge.state().has_value(); }, 5000));
}

}  // namespace
}  // namespace torvane
