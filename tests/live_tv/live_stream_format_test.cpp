// The live format a playback start uses: the stored choice, kept only when the account allows it.
#include <gtest/gtest.h>

#include <optional>

#include "core/preference_keys.h"
#include "platform/preferences_store.h"
#include "player/player_preferences.h"
#include "support/temp_home.h"

namespace torvane {
namespace {

// "ts" is the fallback for a missing, unknown or disallowed choice. No list at all permits a known
// choice, while an empty list permits none, so a stored "m3u8" gives "m3u8" with the former and
// "ts" with the latter.
TEST(LiveStreamFormat, StoredChoiceAgainstTheAllowedFormats) {
  struct Case {
    std::optional<QString> stored;
    std::optional<QStringList> allowed;
    QString expected;
  };
  // Both sides are brought to one spelling before they are compared: "hls" and an allowed "HLS"
  // both become "m3u8" and match.
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, "ts"},
      {std::nullopt, QStringList{}, "ts"},
      {std::nullopt, QStringList{"m3u8"}, "ts"},
      {"HLS", std::nullopt, "m3u8"},
      {"m3u8", std::nullopt, "m3u8"},
      {"m3u8", QStringList{"m3u8", "ts"}, "m3u8"},
      {"m3u8", QStringList{"ts"}, "ts"},
      {"m3u8", QStringList{}, "ts"},
      {"auto", std::nullopt, "ts"},
      {"m3u_plus", std::nullopt, "ts"},
      {"", std::nullopt, "ts"},
      {"mpegts", std::nullopt, "ts"},
      {"hls", QStringList{"HLS", "auto"}, "m3u8"},
      {"rtmp", QStringList{"m3u8", "rtmp"}, "rtmp"},
  };
  test::TempDir dir;
  PreferencesStore store(dir.filePath(QStringLiteral("preferences.sqlite")));
  const PlayerPreferences preferences(store);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored.value_or("(none)").toStdString() << " with "
                                    << (c.allowed ? c.allowed->join(',').toStdString() : "no list"));
    // The store is shared by all cases, so a case without a stored value has to remove the key, or
    // it would read the previous case's choice.
    ASSERT_TRUE(c.stored ? store.setString(PreferenceKeys::liveStreamType, *c.stored)
                         : store.remove(PreferenceKeys::liveStreamType));
    EXPECT_EQ(preferences.readLiveStreamFormat(c.allowed), c.expected);
  }
}

}  // namespace
}  // namespace torvane
