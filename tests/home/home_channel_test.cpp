/*
 * Follows a tap on a home channel card to the request that reaches the live player. The first two
 * tests run the whole home screen against a stored account and a fixture catalogue: one reads the
 * recorded player requests, the other checks that a blocked account gets a notice instead. The
 * last test calls homeChannelStart directly for the rule that picks the channel list and start
 * index. Account and catalogue must be in place before openHome.
 */
#include "accounts/playback_block_state.h"
#include "core/preference_keys.h"
#include "core/widgets/app_root.h"
#include "core/widgets/snack_bar_host.h"
#include "home_fixture.h"
#include "library/home/home_playback.h"
#include "library/widgets/home_row_model.h"
#include "library/widgets/home_row_section.h"
#include "platform/preferences_store.h"
#include "player/player_preferences.h"
#include "support/await.h"

namespace torvane {
namespace {

using test::HomeTest;

QStringList streamIds(const QList<Channel>& channels) {
  QStringList out;
  for (const Channel& c : channels) out << c.streamId;
  return out;
}

// Stream ids 1 to 20 in the order of the live section, so the card at index 6 is stream 7.
QStringList liveList() {
  QStringList out;
  for (int i = 1; i <= 20; ++i) out << QString::number(i);
  return out;
}

TEST_F(HomeTest, ChannelCardsOpenTheLivePlayer) {
  storeAccount(iptvUrl());
  writeFixtureCatalogue();
  // The saved hls setting is what the request must carry as the m3u8 format below.
  ASSERT_TRUE(prefs().setString(QStringLiteral("live_stream_type"), QStringLiteral("hls")));
  HomeScreen* home = openHome();

  // A favourite outside the live section leads its list; a live card keeps the section's list.
  const struct {
    HomeRowSection* section;
    int card;
    QStringList list;
    int index;
  } cases[] = {
      {home->favouritesSection(), 1, QStringList{"22"} + liveList(), 0},
      {home->liveSection(), 6, liveList(), 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.section->objectName().toStdString());
    // Requests from the previous case would satisfy the wait at once, so the record is emptied
    // before each tap.
    routes.livePlayers.clear();
    test::inLoop([&] { c.section->tap(c.card); });
    ASSERT_TRUE(test::waitUntil([&] { return !routes.livePlayers.isEmpty(); }));
    const LivePlayerRequest& request = routes.livePlayers.first();
    EXPECT_EQ(streamIds(request.channelList), c.list);
    EXPECT_EQ(request.startIndex, c.index);
    EXPECT_EQ(request.channel.streamId, c.list.at(c.index));
    EXPECT_EQ(request.title, "Current Category");
    EXPECT_EQ(request.streamFormat, "m3u8");
    EXPECT_TRUE(request.epgByStreamId.isEmpty());
    EXPECT_FALSE(request.epgLoader);
    EXPECT_EQ(request.server, iptvUrl());
    EXPECT_EQ(request.username, "demo");
    EXPECT_EQ(request.password, "demo");
    EXPECT_EQ(currentScreen()->objectName(), "fake:livePlayer");
    // Returns to the home screen, so that the next tap starts from there.
    popTop();
  }

  // Without an active host (the selected saved playlist was deleted), the player-API server.
  ASSERT_TRUE(prefs().remove(PreferenceKeys::activeHost));
  routes.livePlayers.clear();
  test::inLoop([&] { home->liveSection()->tap(0); });
  ASSERT_TRUE(test::waitUntil([&] { return !routes.livePlayers.isEmpty(); }));
  // The same address is expected as before, now without the active host preference to supply it.
  EXPECT_EQ(routes.livePlayers.first().server, iptvUrl());
  popTop();
}

TEST_F(HomeTest, ABlockedAccountGetsTheNoticeAndNoPlayer) {
  const AccountRecord account = storeAccount(iptvUrl());
  writeFixtureCatalogue();
  HomeScreen* home = openHome();
  // The block must be recorded before the tap, so the task is waited for here.
  test::waitForTask(services->playbackBlock().markAccountBlocked(account));
  // The notice waits behind a bar already on screen instead of replacing it.
  SnackBarHost* host = root()->snackBarHost();
  host->show(QStringLiteral("Added to favourites"));
  test::inLoop([&] { home->liveSection()->tap(0); });
  ASSERT_TRUE(test::waitUntil([&] { return host->waitingCount() == 1; }));
  EXPECT_EQ(snackText(), "Added to favourites");
  host->hideCurrent();
  EXPECT_TRUE(waitForSnack(
      QStringLiteral("Your subscription is inactive. Playback is blocked; saved content is retained.")));
  // Checked only once the notice has appeared, since by then the tap has been handled; an empty
  // list right after the tap would prove nothing.
  EXPECT_TRUE(routes.livePlayers.isEmpty());
  EXPECT_EQ(currentScreen(), home);
}

TEST(HomeChannelStart, ListAndIndex) {
  QList<Channel> live;
  for (int i = 1; i <= 3; ++i) live << Channel{.id = i, .streamId = QString::number(i)};
  const Channel outside{.id = 9, .streamId = QStringLiteral("9")};
  // Shares stream id 2 with a live channel but has another row id. Channels are matched by stream
  // id, so the list stays at three and the start index is 1.
  const Channel sameStreamOtherRow{.id = 40, .streamId = QStringLiteral("2")};
  const struct {
    Channel tapped;
    QStringList list;
    int index;
  } cases[] = {{outside, {"9", "1", "2", "3"}, 0}, {sameStreamOtherRow, {"1", "2", "3"}, 1}};
  for (const auto& c : cases) {
    const HomeChannelStart start = homeChannelStart(c.tapped, live);
    EXPECT_EQ(streamIds(start.channels), c.list);
    EXPECT_EQ(start.index, c.index);
  }
  // With no live channels, the tapped one still makes a list of its own, so the player has
  // something to start.
  EXPECT_EQ(homeChannelStart(outside, {}).channels.size(), 1);
}

}  // namespace
}  // namespace torvane
