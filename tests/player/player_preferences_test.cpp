/*
 * Checks the saved player settings from both sides: raw values written to the store must be read
 * back with defaults and limits applied, and values saved through the preference classes must
 * already be stored in their corrected form. PlayerPreferences and PlaybackOptionsStore work on
 * the same PreferencesStore, so a test can write through one and look at the result through
 * another. GoogleTest builds the fixture anew for each test, which gives each one its own empty
 * database, while the steps inside a test build on the values left by earlier steps.
 */
#include <gtest/gtest.h>

#include "core/preference_keys.h"
#include "platform/preferences_store.h"
#include "player/playback_options_store.h"
#include "player/player_preferences.h"
#include "player/restore_saved_tracks.h"
#include "support/temp_home.h"

namespace torvane {
namespace {

namespace K = PlayerPreferenceKeys;

// The members depend on their order: the store needs the folder's path, and both preference
// objects need the store. C++ creates them from top to bottom and destroys them in reverse, so the
// store is gone before its folder.
class PlayerPreferencesTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  PreferencesStore store{dir.filePath(QStringLiteral("preferences.sqlite"))};
  PlayerPreferences prefs{store};
  PlaybackOptionsStore options{store};
};

TEST_F(PlayerPreferencesTest, VolumesClampAndRememberTheLastAudibleLevel) {
  EXPECT_EQ(prefs.loadPlayerVolume(), 100);
  EXPECT_EQ(prefs.loadLastAudibleVolume(), 100);

  // Writing to the store directly gets past the limits applied on saving, so the limits on loading
  // are tested alone: 150 is read as 100, and an audible level of 0 as 1, so that unmuting gives
  // some sound.
  EXPECT_TRUE(store.setDouble(K::volume, 150));
  EXPECT_TRUE(store.setDouble(K::lastAudibleVolume, 0));
  EXPECT_EQ(prefs.loadPlayerVolume(), 100);
  EXPECT_EQ(prefs.loadLastAudibleVolume(), 1);

  // A volume above zero updates both the volume and the last audible level; zero updates the
  // volume only. The 35 therefore survives the save that follows.
  prefs.savePlayerVolume(35);
  prefs.savePlayerVolume(0);  // mute: the audible level stays for unmuting
  EXPECT_EQ(prefs.loadPlayerVolume(), 0);
  EXPECT_EQ(prefs.loadLastAudibleVolume(), 35);

  prefs.savePlayerVolume(-20);
  EXPECT_EQ(store.getDouble(K::volume), 0.0);
  // The clamped 100 is also what is remembered as audible, not the 250 that was passed in.
  prefs.savePlayerVolume(250);
  EXPECT_EQ(store.getDouble(K::volume), 100.0);
  EXPECT_EQ(prefs.loadLastAudibleVolume(), 100);

  // A value of another type reads as absent.
  EXPECT_TRUE(store.setString(K::volume, QStringLiteral("loud")));
  EXPECT_EQ(prefs.loadPlayerVolume(), 100);
}

TEST_F(PlayerPreferencesTest, PlaybackHeadersFollowTheStoredUserAgent) {
  using Headers = QMap<QString, QString>;
  // A setting that was never stored gives the built-in agent, which differs from a stored empty
  // text: that gives no header at all.
  EXPECT_EQ(prefs.loadPlaybackHeaders(), (Headers{{"User-Agent", "VLC/3.0"}}));
  // Only the exact spelling "Default" switches the header off, so "default" is sent like any other
  // agent. Blanks matter only for deciding whether the text is empty; they are not trimmed from
  // what is sent.
  const std::vector<std::pair<QString, Headers>> cases = {
      {"Default", {}},
      {"   ", {}},
      {"", {}},
      {"default", {{"User-Agent", "default"}}},
      {" Custom/2 ", {{"User-Agent", " Custom/2 "}}},  // sent as stored
  };
  for (const auto& [stored, expected] : cases) {
    EXPECT_TRUE(store.setString(K::userAgent, stored));
    EXPECT_EQ(prefs.loadPlaybackHeaders(), expected) << stored.toStdString();
  }
}

TEST_F(PlayerPreferencesTest, PlaybackOptionsReadWithDefaultsAndClamps) {
  SavedPlaybackOptions fresh = options.loadPlaybackOptions();
  EXPECT_EQ(fresh.playbackRate, 1.0);
  EXPECT_EQ(fresh.aspectMode, PlayerAspectMode::fit);
  EXPECT_EQ(fresh.subtitleStyle, SubtitleStyle{});

  // 1.75 is a plausible speed but not one of the accepted rates, so loading gives 1.0 instead of
  // the nearest rate. The subtitle numbers are clamped instead: size 90 becomes 52, opacity -1
  // becomes 0 and delay -9000 becomes -5000.
  EXPECT_TRUE(store.setDouble(K::playbackRate, 1.75));
  EXPECT_TRUE(store.setString(K::aspectMode, QStringLiteral("stretch")));
  EXPECT_TRUE(store.setDouble(K::subtitleFontSize, 90));
  EXPECT_TRUE(store.setDouble(K::subtitleBackgroundOpacity, -1));
  EXPECT_TRUE(store.setInt(K::subtitleDelayMs, -9000));
  // This colour is larger than a signed 32-bit number can hold, so it checks that all 32 bits
  // survive storing and loading.
  EXPECT_TRUE(store.setInt(K::subtitleColor, 0xFF00FF00));
  SavedPlaybackOptions odd = options.loadPlaybackOptions();
  EXPECT_EQ(odd.playbackRate, 1.0);
  EXPECT_EQ(odd.aspectMode, PlayerAspectMode::fit);
  EXPECT_EQ(odd.subtitleStyle.fontSize, 52);
  EXPECT_EQ(odd.subtitleStyle.backgroundOpacity, 0);
  EXPECT_EQ(odd.subtitleStyle.delayMs, -5000);
  EXPECT_EQ(odd.subtitleStyle.color, 0xFF00FF00u);

  for (double rate : {0.5, 1.0, 1.25, 1.5, 2.0}) {
    options.savePlaybackRate(rate);
    EXPECT_EQ(options.loadPlaybackOptions().playbackRate, rate);
  }
  // An unaccepted rate is stored as 1.0; it is not lowered to 2.0, the highest accepted one.
  options.savePlaybackRate(3.0);
  EXPECT_EQ(store.getDouble(K::playbackRate), 1.0);

  for (PlayerAspectMode mode : allAspectModes()) {
    options.saveAspectMode(mode);
    EXPECT_EQ(options.loadPlaybackOptions().aspectMode, mode);
  }
  // The loop leaves its last mode in the store, so this pins both the stored spelling and zoom's
  // place at the end of the list.
  EXPECT_EQ(store.getString(K::aspectMode), QStringLiteral("zoom"));

  // Goes past the opposite limits: size 10 becomes 18, opacity 2 becomes 1 and delay 7000 becomes
  // 5000.
  options.saveSubtitleStyle(
      SubtitleStyle{}.withFontSize(10).withBackgroundOpacity(2).withDelayMs(7000).withColor(0x80FF0000));
  const SubtitleStyle saved = options.loadPlaybackOptions().subtitleStyle;
  EXPECT_EQ(saved.fontSize, 18);
  EXPECT_EQ(saved.backgroundOpacity, 1);
  EXPECT_EQ(saved.delayMs, 5000);
  EXPECT_EQ(saved.color, 0x80FF0000u);
  EXPECT_EQ(store.getDouble(K::subtitleFontSize), 18.0);
}

TEST_F(PlayerPreferencesTest, TrackChoicesAreKeptPerSanitisedContentKey) {
  // Letters, digits, underscores and hyphens stay; the colon, slash and space each become an
  // underscore. A letter outside ASCII is replaced by a single underscore, so "series:ü" ends in
  // two: one for the colon and one for the letter.
  EXPECT_EQ(sanitizeTrackKey(channelContentKey("12")), QStringLiteral("channel_12"));
  EXPECT_EQ(sanitizeTrackKey(movieContentKey("a/b c_d-9")), QStringLiteral("movie_a_b_c_d-9"));
  EXPECT_EQ(sanitizeTrackKey(QStringLiteral("series:ü")), QStringLiteral("series__"));

  const QString movie = movieContentKey(QStringLiteral("7/x y"));
  EXPECT_TRUE(options.loadSavedTracks(movie).isEmpty());
  options.saveTrackChoice(movie, QStringLiteral("2"), RememberedTrackType::audio);
  // "no" is a real choice, subtitles off, and is stored like a track id, so it can be told apart
  // from no choice at all.
  options.saveTrackChoice(movie, QStringLiteral("no"), RememberedTrackType::subtitle);
  EXPECT_EQ(store.getString(QStringLiteral("player_track_audio_movie_7_x_y")), QStringLiteral("2"));
  EXPECT_EQ(store.getString(QStringLiteral("player_track_subtitle_movie_7_x_y")), QStringLiteral("no"));
  EXPECT_EQ(options.loadSavedTracks(movie),
            (SavedTrackSelection{QStringLiteral("2"), QStringLiteral("no"), std::nullopt}));
  // All episodes of a series share one choice; other content keeps its own.
  EXPECT_TRUE(options.loadSavedTracks(movieContentKey(QStringLiteral("7"))).isEmpty());
}

TEST_F(PlayerPreferencesTest, LiveFormatsAndPlayerType) {
  // "HLS" is another name for m3u8 and merges with it, "auto" is dropped, and ts is put first
  // although it came second. An empty list still gives ts.
  EXPECT_EQ(allowedLiveStreamFormats({"m3u8", "ts", "auto", "HLS", "rtmp"}),
            QStringList({"ts", "m3u8", "rtmp"}));
  EXPECT_EQ(allowedLiveStreamFormats({}), QStringList({"ts"}));

  EXPECT_EQ(prefs.readLiveStreamFormat(), QStringLiteral("ts"));
  EXPECT_TRUE(store.setString(PreferenceKeys::liveStreamType, QStringLiteral(".M3U8")));
  // The leading dot and the upper case are removed on reading; the store keeps the text as it was.
  EXPECT_EQ(prefs.readLiveStreamFormat(), QStringLiteral("m3u8"));
  EXPECT_EQ(prefs.readLiveStreamFormat(QStringList{"m3u8"}), QStringLiteral("m3u8"));
  EXPECT_EQ(prefs.readLiveStreamFormat(QStringList{}), QStringLiteral("ts"));  // not allowed
  EXPECT_TRUE(store.setString(PreferenceKeys::liveStreamType, QStringLiteral("auto")));
  // "auto" falls back to ts even when the caller's list names only m3u8.
  EXPECT_EQ(prefs.readLiveStreamFormat(QStringList{"m3u8"}), QStringLiteral("ts"));
  prefs.saveLiveStreamType(QStringLiteral("auto"));
  EXPECT_EQ(store.getString(PreferenceKeys::liveStreamType), QStringLiteral("ts"));
  prefs.saveLiveStreamType(QStringLiteral("HLS"));
  EXPECT_EQ(store.getString(PreferenceKeys::liveStreamType), QStringLiteral("m3u8"));

  EXPECT_EQ(prefs.readPlayerType(), QStringLiteral("auto"));
  prefs.savePlayerType(QStringLiteral("vlc"));
  EXPECT_EQ(prefs.readPlayerType(), QStringLiteral("vlc"));
  // Unknown player types are replaced when saving, and again when reading, which covers values
  // that reached the store by another way.
  prefs.savePlayerType(QStringLiteral("other"));
  EXPECT_EQ(store.getString(PreferenceKeys::selectedPlayerType), QStringLiteral("auto"));
  EXPECT_TRUE(store.setString(PreferenceKeys::selectedPlayerType, QStringLiteral("exo")));
  EXPECT_EQ(prefs.readPlayerType(), QStringLiteral("auto"));
}

TEST(SubtitleDelayText, HasExactlyThreeDecimals) {
  EXPECT_EQ(subtitleDelayText(1500), QStringLiteral("1.500"));
  // The whole part of -250 ms is zero and has no sign of its own, so the minus has to be kept
  // separately.
  EXPECT_EQ(subtitleDelayText(-250), QStringLiteral("-0.250"));
  EXPECT_EQ(subtitleDelayText(0), QStringLiteral("0.000"));
}

}  // namespace
}  // namespace torvane
