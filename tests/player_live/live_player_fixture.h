/*
 * Gives live player tests a complete surrounding: a shown host window, a fake service that serves
 * the test media, and preferences and a catalogue in a temporary directory. SetUp fills the
 * catalogue; a test then adjusts `timings` or a request and calls start(), which puts the player
 * in the host and counts its engine opens. TearDown deletes the player first and then waits for
 * detached tasks, because both may still use the fixture's members. A separate log recorder
 * collects Qt messages for tests that count them.
 */
#pragma once

#include <gtest/gtest.h>
#include <QCoroTask>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>
#include <mutex>

#include "accounts/account_record.h"
#include "accounts/playback_block_state.h"
#include "catalogue/catalogue_database.h"
#include "fake-iptv-service/fake_iptv_service.h"
#include "platform/async.h"
#include "platform/preferences_store.h"
#include "player/screens/live_player_screen.h"
#include "support/await.h"
#include "support/temp_home.h"
#include "support/test_media.h"

namespace torvane::test {

// Counts the lines a test is interested in from the app's log.
class LogLines {
 public:
  // The lines are shared by all instances, and a new one empties them, so counts start at its
  // construction and two recorders should not overlap.
  LogLines() {
    std::lock_guard lock(mutex());
    lines().clear();
    previous_ = qInstallMessageHandler(&LogLines::handler);
  }
  ~LogLines() { qInstallMessageHandler(previous_); }
  int count(const QString& part) const {
    std::lock_guard lock(mutex());
    int n = 0;
    // A line counts once however often it contains the text; the match is case-sensitive.
    for (const QString& line : lines()) n += line.contains(part) ? 1 : 0;
    return n;
  }

 private:
  // Static, like the lines, because Qt takes a plain function as its message handler, which has no
  // object to reach.
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static QStringList& lines() {
    static QStringList l;
    return l;
  }
  // Messages can come from several threads, hence the lock. They are stored and not passed on to
  // the previous handler, so they are not printed while a recorder lives.
  static void handler(QtMsgType, const QMessageLogContext&, const QString& message) {
    std::lock_guard lock(mutex());
    lines() << message;
  }
  QtMessageHandler previous_ = nullptr;
};

inline Channel liveChannel(const QString& streamId, const QString& name, const QString& directSource = {}) {
  Channel c;
  // The numeric id is parsed from the stream id; text that is not a number gives 0.
  c.id = streamId.toLongLong();
  c.streamId = streamId;
  c.name = name;
  c.categoryId = QStringLiteral("1");
  c.directSource = directSource;
  return c;
}

// A shown host with a live player over the fake service (demo/demo, its media is the shared test
// media), a private preferences store and playback block, and a fixture catalogue whose handles
// the test can follow.
class LivePlayerTest : public ::testing::Test {
 protected:
  LivePlayerTest() : iptv(fake::CatalogueOptions{}, testMedia().dir.toStdString()) {}

  void SetUp() override {
    host.resize(1280, 720);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QCoro::waitFor(block.markAccountUnblocked(account(), true));
    // This handle is closed before the test body runs and is not added to `handles`, which
    // therefore tells about the player's own databases alone.
    auto db = std::make_shared<CatalogueDatabase>(databasePath());
    std::vector<ChannelsCompanion> rows;
    for (const Channel& c : channels) {
      ChannelsCompanion row;
      row.streamId = c.streamId;
      row.name = c.name;
      row.categoryId = c.categoryId;
      rows.push_back(row);
    }
    waitForTask(db->insertAll(std::move(rows)));
    waitForTask(closeCatalogueDatabase(db));
  }

  void TearDown() override {
    // The pointer is null if the test or a navigator has already deleted the player, so it is not
    // deleted twice.
    if (screen) delete screen.data();
    // Detached tasks may still use the preferences or the database file, and these go away right
    // after TearDown.
    ASSERT_TRUE(waitForDetachedTasks(30000));
  }

  static AccountRecord account() {
    AccountRecord a;
    a.userName = QStringLiteral("demo");
    a.dnsUrl = QStringLiteral("http://127.0.0.1:1");
    a.providerCode = QStringLiteral("http://127.0.0.1:1");
    return a;
  }

  QString databasePath() const { return dir.filePath(QStringLiteral("velmora.sqlite")); }
  QString server() const { return QString::fromStdString(iptv.baseUrl()); }

  LivePlayerRequest request(int startChannel = 0) const {
    LivePlayerRequest r;
    r.channel = channels[startChannel];
    r.server = server();
    r.username = QStringLiteral("demo");
    r.password = QStringLiteral("demo");
    r.channelList = channels;
    // Stays 0 for another `startChannel` too: the player finds its position from the channel
    // itself, as the test with fifty thousand channels shows.
    r.startIndex = 0;
    r.streamFormat = QStringLiteral("ts");
    return r;
  }

  LivePlayerServices services() {
    LivePlayerServices s{.preferences = prefs, .playbackBlock = block};
    s.engine = VideoPlayer::Config{QStringLiteral("null"), QStringLiteral("null")};
    s.openDatabase = [this] {
      auto db = std::make_shared<CatalogueDatabase>(databasePath());
      // `handles` holds weak pointers, so following a database does not keep it open.
      handles.push_back(db);
      return db;
    };
    // Copied here, so a test has to change `timings` before it calls services() or start().
    s.timings = timings;
    return s;
  }

  // Makes the player in the host and counts its engine opens.
  LivePlayerScreen* start(LivePlayerRequest r) { return start(std::move(r), services()); }
  LivePlayerScreen* start(LivePlayerRequest r, LivePlayerServices s) {
    auto* player = new LivePlayerScreen(std::move(r), std::move(s), &host);
    player->resize(host.size());
    player->show();
    screen = player;
    // The engine exists only once the screen is made, so the spy is attached right after. A second
    // start() replaces the spy and counts from zero.
    opens = std::make_unique<QSignalSpy>(player->engine(), &VideoPlayer::openRequested);
    return player;
  }

  bool waitFor(const std::function<bool()>& condition, int ms = 30000) {
    return QTest::qWaitFor(condition, ms);
  }
  // A playing engine is not enough: the screen must also have left its opening state.
  bool waitForPlaying() {
    return waitFor([&] { return screen && screen->engine()->isPlaying() && !screen->state().isOpening; });
  }
  // Counts the databases opened through services() that somebody still owns.
  int liveHandles() const {
    int n = 0;
    for (const auto& h : handles) n += h.expired() ? 0 : 1;
    return n;
  }

  // The order matters: the preferences file lies in `dir` and the block uses `prefs`. Destruction
  // runs in reverse, so the directory goes last of these.
  TempDir dir;
  PreferencesStore prefs{dir.filePath(QStringLiteral("preferences.sqlite"))};
  PlaybackBlockState block{prefs};
  fake::FakeIptvServer iptv;
  // There is no id "4", so from the fourth channel on index and id differ by two: index 3 has
  // stream id "5".
  QList<Channel> channels{liveChannel("1", "One"),  liveChannel("2", "Two"), liveChannel("3", "Three"),
                          liveChannel("5", "Five"), liveChannel("6", "Six"), liveChannel("7", "Seven")};
  LivePlayerTimings timings;
  std::vector<std::weak_ptr<CatalogueDatabase>> handles;
  QWidget host;
  QPointer<LivePlayerScreen> screen;
  std::unique_ptr<QSignalSpy> opens;
};

}  // namespace torvane::test
