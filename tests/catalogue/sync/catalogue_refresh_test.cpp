// Marks across refreshes and account switches, the snapshot's edge cases, and a refresh killed
// with SIGKILL while its transaction is open.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QTimer>

#include <QFileInfo>
#include "accounts/account_store.h"
#include "catalogue/sync/account_content_state_store.h"
#include "catalogue/sync/catalogue_sync_errors.h"
#include "fake-iptv-service/fake_iptv_service.h"

#include "support/failing_preference_writes.h"
#include "sync_fixture.h"

namespace torvane {
namespace {

using test::directAccount;
using test::waitForTask;

QString q(const std::string& text) {
  return QString::fromStdString(text);
}

// Two accounts on one server. The id helpers index the server's single catalogue, so a mark set as
// one account names a title that the other account's load brings in too, and a mark that leaks
// between accounts shows up in marks().
class MarksTest : public test::SyncFixture {
 protected:
  void SetUp() override {
    SyncFixture::SetUp();
    server = std::make_unique<fake::FakeIptvServer>(fake::CatalogueOptions{80, 200, 40, 8, 12, 6, 11});
    server->service().addAccount({"second", "secret2"});
    base = q(server->baseUrl());
    a = directAccount(base, "demo", "demo");
    b = directAccount(base, "second", "secret2");
  }
  void TearDown() override {
    server.reset();
    SyncFixture::TearDown();
  }

  const fake::FakeCatalogue& served() const { return server->catalogue(); }
  // Turns the event loop between checks instead of sleeping, because the refresh under test runs
  // as a coroutine on this thread and would stand still during a sleep. The count covers all
  // requests since the server started, earlier loads included, so callers must add those. Gives up
  // after 15 seconds and returns false.
  bool waitUntilRequests(const std::string& action, int count) {
    QElapsedTimer clock;
    clock.start();
    while (server->service().requestCount(action) < count && clock.elapsed() < 15000) {
      QEventLoop loop;
      QTimer::singleShot(10, &loop, &QEventLoop::quit);
      loop.exec();
    }
    return server->service().requestCount(action) >= count;
  }
  QString movie(int i) const { return q(served().movies()[size_t(i)].streamId); }
  QString series(int i) const { return q(served().series()[size_t(i)].seriesId); }
  QString channel(int i) const { return q(served().channels()[size_t(i)].streamId); }

  // A failed ASSERT in here leaves only this helper; the calling test goes on with whatever the
  // database then holds.
  void loadAs(const AccountRecord& account, CatalogueRefreshOptions options = {0, false}) {
    signIn(account, base);
    ASSERT_EQ(load(options), CatalogueLoadOutcome::completed) << lastErrorType.toStdString();
  }

  // The marks in the database, one text per marked title.
  QStringList marks() {
    QStringList out;
    // A movie in several categories has one row per category, and DISTINCT folds these into one
    // line as long as they carry the same marks. If a mark reached only some of the rows, the
    // title would be listed twice or in part and the comparison would fail.
    for (const QVariantMap& r : rows("SELECT DISTINCT stream_id, is_favourite, is_watched, watch_progress, "
                                     "watch_duration, last_watched_at "
                                     "FROM movies WHERE is_favourite OR is_watched OR watch_progress OR "
                                     "watch_duration OR last_watched_at "
                                     "ORDER BY stream_id")) {
      out << QStringLiteral("movie %1 fav=%2 watched=%3 %4/%5@%6")
                 .arg(r["stream_id"].toString(), r["is_favourite"].toString(), r["is_watched"].toString(),
                      r["watch_progress"].toString(), r["watch_duration"].toString(),
                      r["last_watched_at"].toString());
    }
    for (const QVariantMap& r : rows("SELECT DISTINCT series_id, is_favourite, is_watched FROM series "
                                     "WHERE is_favourite OR is_watched ORDER BY series_id")) {
      out << QStringLiteral("series %1 fav=%2 watched=%3")
                 .arg(r["series_id"].toString(), r["is_favourite"].toString(), r["is_watched"].toString());
    }
    // A favourite is the only mark compared for channels, so the id alone is enough.
    for (const QVariantMap& r :
         rows("SELECT DISTINCT stream_id FROM channels WHERE is_favourite ORDER BY stream_id")) {
      out << "channel " + r["stream_id"].toString();
    }
    return out;
  }

  std::unique_ptr<fake::FakeIptvServer> server;
  QString base;
  AccountRecord a;
  AccountRecord b;
};

TEST_F(MarksTest, MarksSurviveARefreshAndStayWithTheirAccount) {
  loadAs(a);
  EXPECT_TRUE(marks().isEmpty());
  waitForTask(database->setMovieFavourite(movie(1), true));
  // Progress first, then watched set back to false: this leaves a resume point of 300 out of 5400
  // on a movie that is not marked watched. The order matters, since the case is about what a
  // refresh makes of exactly that pair.
  waitForTask(database->setMovieProgress(movie(2), 300, 5400, 1'700'000'123));
  waitForTask(database->setMovieWatched(movie(2), false));  // a resume point brings "watched" back
  waitForTask(database->setMovieWatched(movie(3), true));
  waitForTask(database->setSeriesFavourite(series(1), true));
  waitForTask(database->setSeriesWatched(series(2), true));
  waitForTask(database->setChannelFavourite(channel(4), true));
  ASSERT_TRUE(prefs->setInt("series_progress_" + series(1) + "_e1", 640));
  ASSERT_TRUE(prefs->setString("series_last_episode_" + series(1), "e1"));
  ASSERT_TRUE(prefs->setDouble("series_duration_" + series(1) + "_e1", 1.5));  // a real is not carried over
  ASSERT_TRUE(prefs->setString("series_notes_" + series(1), "kept"));          // not an episode-progress key
  // Taken before the refresh, when movie 2 still reads watched=0, and then edited to the text
  // expected afterwards. Only the front of the line is replaced; 300/5400@1700000123 has to come
  // back as it was.
  QStringList expectedA = marks();
  expectedA.replaceInStrings(QStringLiteral("movie %1 fav=0 watched=0").arg(movie(2)),
                             QStringLiteral("movie %1 fav=0 watched=1").arg(movie(2)));
  // Movies 1, 2 and 3, series 1 and 2, and channel 4. The size check also guards against an empty
  // list, which would make the later comparisons pass without proof.
  ASSERT_EQ(expectedA.size(), 6);

  loadAs(a);  // refresh of the same account
  EXPECT_EQ(marks(), expectedA);
  EXPECT_EQ(prefs->getInt("series_progress_" + series(1) + "_e1"), 640);
  EXPECT_EQ(prefs->getString("series_last_episode_" + series(1)), "e1");
  // The load takes the episode-progress keys out and puts back what the snapshot holds. A real is
  // not in the snapshot, so the key is gone, while series_notes_ is no such key and is never
  // touched.
  EXPECT_FALSE(prefs->contains("series_duration_" + series(1) + "_e1"));
  EXPECT_EQ(prefs->getString("series_notes_" + series(1)), "kept");

  // Another account: its own (empty) marks and episode progress.
  loadAs(b);
  EXPECT_TRUE(marks().isEmpty());
  EXPECT_FALSE(prefs->contains("series_progress_" + series(1) + "_e1"));
  // This key names the account whose catalogue is in the database, and the next load files the
  // marks found there under it. It has to change together with the catalogue.
  EXPECT_EQ(prefs->getString(PreferenceKeys::catalogAccountKey), accountKey(b));
  // The second account gets marks of its own, so that the way back checks both directions: the
  // first account's come back and these do not stay.
  waitForTask(database->setMovieFavourite(movie(7), true));
  ASSERT_TRUE(prefs->setInt("series_progress_" + series(3) + "_e9", 5));

  // Back to the first account: its marks, not the second's.
  loadAs(a);
  EXPECT_EQ(marks(), expectedA);
  EXPECT_EQ(prefs->getInt("series_progress_" + series(1) + "_e1"), 640);
  EXPECT_FALSE(prefs->contains("series_progress_" + series(3) + "_e9"));

  loadAs(b);
  // The load of the first account in between filed these marks, so they return although the tables
  // were filled for someone else since.
  EXPECT_EQ(marks(), QStringList{QStringLiteral("movie %1 fav=1 watched=0 0/0@0").arg(movie(7))});
  EXPECT_EQ(prefs->getInt("series_progress_" + series(3) + "_e9"), 5);
}

TEST_F(MarksTest, TheFirstLoadSnapshotsUnderTheCurrentAccountOnlyWhenAsked) {
  // Marks in a database that no stored key claims (e.g. left by an older version).
  loadAs(a);
  waitForTask(database->setMovieFavourite(movie(1), true));
  // Without the key nothing says whose marks the database holds, although the account has not
  // changed.
  EXPECT_TRUE(prefs->remove(PreferenceKeys::catalogAccountKey));
  loadAs(a, {0, false});
  EXPECT_TRUE(marks().isEmpty()) << "no snapshot without a stored key";

  waitForTask(database->setMovieFavourite(movie(1), true));
  // The load above stored the key again, so it has to be removed a second time to get back to the
  // unclaimed state.
  EXPECT_TRUE(prefs->remove(PreferenceKeys::catalogAccountKey));
  // With the flag set, the unclaimed marks are filed under the account being loaded and then
  // restored from there.
  loadAs(a, {0, true});
  EXPECT_EQ(marks(), QStringList{QStringLiteral("movie %1 fav=1 watched=0 0/0@0").arg(movie(1))});
}

TEST_F(MarksTest, TheSnapshotKeepsEntriesOfTitlesNotInTheCatalogue) {
  loadAs(a);
  waitForTask(database->setMovieFavourite(movie(1), true));
  waitForTask(database->setMovieFavourite(movie(2), true));
  const AccountContentStateStore store(*prefs);
  // A title the provider dropped for a while, and one marked before and unmarked since.
  Json stored = Json::object();
  stored["movies"]["gone-for-now"] = {
      {"favourite", true}, {"watched", false}, {"progress", 0}, {"duration", 0}, {"at", 0}};
  // Movies 2 and 3 are in the catalogue but carry no mark by the time of the snapshot, so their
  // old entries have to go. The catalogue decides for titles it contains; the old entry is kept
  // only for a title it does not contain.
  stored["movies"][toStdString(movie(2))] = {{"favourite", true}};
  stored["movies"][toStdString(movie(3))] = {{"favourite", true}};
  // Replaces the whole stored state, so what the snapshot finds is exactly the three entries
  // above.
  ASSERT_TRUE(prefs->setString(store.accountContentStateKey(accountKey(a)), dumpJson(stored)));
  waitForTask(database->setMovieFavourite(movie(2), false));

  waitForTask(store.snapshotAccountContentState(*database, accountKey(a)));
  const Json snapshot = store.readAccountContentState(accountKey(a));
  ASSERT_TRUE(snapshot["movies"].is_object());
  EXPECT_TRUE(snapshot["movies"].contains("gone-for-now"));
  EXPECT_TRUE(snapshot["movies"].contains(toStdString(movie(1))));
  EXPECT_FALSE(snapshot["movies"].contains(toStdString(movie(2))));
  EXPECT_FALSE(snapshot["movies"].contains(toStdString(movie(3))));
  // The comparison includes the order of the members. The stored text had only "movies", so the
  // other three sections must be added even when they have nothing to hold.
  std::vector<std::string> members;
  for (const auto& [name, value] : snapshot.items()) members.push_back(name);
  EXPECT_EQ(members, (std::vector<std::string>{"movies", "series", "channels", "episodes"}));
}

TEST_F(MarksTest, ABadSnapshotNeitherBlocksTheLoadNorWritesOtherKeys) {
  loadAs(a);
  const QString key = AccountContentStateStore::accountContentStateKey(accountKey(a));
  const std::string id = toStdString(movie(1));
  // From coarse to fine: text that does not parse, a list where an object belongs, sections of the
  // wrong type, and entries of the wrong type inside proper sections. The last one also carries a
  // current_user entry among the episodes, which would overwrite the sign-in if keys were restored
  // unchecked.
  const std::vector<std::string> snapshots = {
      "{not json",
      "[1, 2]",
      R"({"movies": [1], "series": "x", "channels": null, "episodes": 5})",
      R"({"movies": {")" + id + R"(": "yes", "other": {"favourite": "true", "progress": 1.5}},
          "episodes": {"current_user": "{}", "series_progress_9_1": 7, "series_last_season_9": 2.5}})",
  };
  for (const std::string& text : snapshots) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(prefs->setString(key, QString::fromStdString(text)));
    // Were the account's own key stored here, the load would put a fresh snapshot in place of the
    // bad text before restoring from it.
    ASSERT_TRUE(prefs->setString(PreferenceKeys::catalogAccountKey, "someone-else"));  // no snapshot now
    const QString currentUser = prefs->getString(PreferenceKeys::currentUser).value_or("");
    ASSERT_EQ(load(), CatalogueLoadOutcome::completed) << lastErrorType.toStdString();
    EXPECT_TRUE(marks().isEmpty());
    EXPECT_EQ(prefs->getString(PreferenceKeys::currentUser), currentUser);
  }
  // From the last text of the loop: one bad entry does not cost its neighbours, so the whole
  // number 7 is restored while the real 2.5 is dropped.
  EXPECT_EQ(prefs->getInt("series_progress_9_1"), 7);
  EXPECT_FALSE(prefs->contains("series_last_season_9"));
}

TEST_F(MarksTest, AFailedKeyWriteNeverFilesOneAccountsMarksUnderAnother) {
  loadAs(a);
  waitForTask(database->setMovieFavourite(movie(1), true));
  ASSERT_TRUE(prefs->setInt("series_progress_" + series(1) + "_e1", 640));
  loadAs(b);
  waitForTask(database->setMovieFavourite(movie(7), true));
  loadAs(a);
  const QStringList marksOfA = marks();
  ASSERT_EQ(marksOfA, QStringList{QStringLiteral("movie %1 fav=1 watched=0 0/0@0").arg(movie(1))});
  // Loading A after B has just filed B's marks, so the value is present. It is kept to show that
  // the failed switch and the retry leave it alone.
  const QString snapshotOfB =
      *prefs->getString(AccountContentStateStore::accountContentStateKey(accountKey(b)));

  // Switching to B while the keys that follow a load cannot be written: the load fails and B's
  // catalogue does not stay in the database under A's key.
  signIn(b, base);
  {
    // Writes work again at the end of this block, which is why the retry stands outside it.
    const test::FailingPreferenceWrites failing(*prefs, PreferenceKeys::contentCatalogRevision);
    EXPECT_EQ(load(), CatalogueLoadOutcome::failed);
    EXPECT_EQ(lastErrorType, "PreferencesWriteError");
    // The failed load has to leave three things that agree with each other: the old marks, the old
    // account key and the old episode progress. B's rows under A's key would be filed as A's marks
    // by the next load.
    EXPECT_EQ(marks(), marksOfA);
    EXPECT_EQ(prefs->getString(PreferenceKeys::catalogAccountKey), accountKey(a));
    EXPECT_EQ(prefs->getInt("series_progress_" + series(1) + "_e1"), 640);
  }

  // Retry once the store takes writes again: A's snapshot holds only A's marks, B gets its own.
  ASSERT_EQ(load(), CatalogueLoadOutcome::completed) << lastErrorType.toStdString();
  EXPECT_EQ(marks(), QStringList{QStringLiteral("movie %1 fav=1 watched=0 0/0@0").arg(movie(7))});
  EXPECT_EQ(prefs->getString(AccountContentStateStore::accountContentStateKey(accountKey(b))), snapshotOfB);
  const Json snapshotOfA = AccountContentStateStore(*prefs).readAccountContentState(accountKey(a));
  // Exactly one entry. Had B's catalogue stayed behind after the failed load, the retry would have
  // filed B's favourite, movie 7, here as well.
  EXPECT_EQ(snapshotOfA["movies"].size(), 1u) << dumpJson(snapshotOfA).toStdString();
  EXPECT_TRUE(snapshotOfA["movies"].contains(toStdString(movie(1))));
  // A's progress is out of the live keys while B is loaded and waits in A's snapshot; the load
  // below brings it back.
  EXPECT_FALSE(prefs->contains("series_progress_" + series(1) + "_e1"));
  loadAs(a);
  EXPECT_EQ(marks(), marksOfA);
  EXPECT_EQ(prefs->getInt("series_progress_" + series(1) + "_e1"), 640);
}

// The match is case-sensitive, has to begin at the first character and includes the closing
// underscore, so "series_progress" alone does not count.
TEST(EpisodeProgressKeys, OnlyTheFourPrefixes) {
  for (const char* key :
       {"series_progress_1_2", "series_duration_1", "series_last_episode_x", "series_last_season_1"}) {
    EXPECT_TRUE(AccountContentStateStore::isEpisodeProgressKey(key)) << key;
  }
  for (const char* key :
       {"series_progress", "Series_progress_1", "player_series_progress_1", "series_notes_1", ""}) {
    EXPECT_FALSE(AccountContentStateStore::isEpisodeProgressKey(key)) << key;
  }
}

TEST_F(MarksTest, LoadsSharingTheLoadLockRunOneAfterTheOther) {
  loadAs(a);
  signIn(b, base);
  // Long enough for the first load to be still waiting, and so holding the lock, when the second
  // one starts.
  server->service().setDelay("get_vod_streams", std::chrono::milliseconds(1500));
  AsyncMutex loadLock;
  QStringList events;
  CancelToken firstCancelled;
  // Starts a load and writes its start and end into events. The tasks refer to events and loadLock
  // on this stack frame, so both have to finish before the test returns.
  auto loadTagged = [&](const QString& tag, CancelToken cancelled) {
    CatalogueRefreshOptions options{0, false, &loadLock};
    auto refresh = CatalogueRefresh::create(
        database, kit->services(), options,
        [&events, tag](const CatalogueLoadStepUpdate& u) {
          // Zero percent may be reported more than once; only the first report is logged.
          if (u.percent == 0 && !events.contains(tag + " started")) events << tag + " started";
        },
        cancelled);
    // The lambda captures nothing and takes all it needs as parameters. Parameters are copied into
    // the coroutine's frame, whereas captures would live in the closure, a temporary that is gone
    // after this statement while the coroutine is still suspended.
    return [](std::shared_ptr<CatalogueRefresh> r, QStringList* log, QString name) -> QCoro::Task<> {
      QCoro::Task<CatalogueLoadOutcome> loading = r->loadCatalogue();
      const CatalogueLoadOutcome outcome = co_await loading;
      *log << name + (outcome == CatalogueLoadOutcome::completed ? " completed" : " ended");
    }(refresh, &events, tag);
  };
  QCoro::Task<> first = loadTagged(QStringLiteral("first"), firstCancelled);
  // The load at the top of the test made the first request, so the second one belongs to the load
  // just started.
  ASSERT_TRUE(waitUntilRequests("get_vod_streams", 2));
  // The first is cancelled (as a closed loading screen's is) and a second starts at once.
  firstCancelled.cancel(QString::fromLatin1(kCatalogueRefreshCancelled));
  QCoro::Task<> second = loadTagged(QStringLiteral("second"), CancelToken());
  // Cancelling does not free the lock by itself: the first load has yet to unwind, so the second
  // is queued.
  EXPECT_EQ(loadLock.waitingCount(), 1);
  // The second can finish only after the first has let go of the lock, so waiting in this order
  // would time out if the first never released it.
  waitForTask(std::move(second));
  waitForTask(std::move(first));
  // "first ended" before "second started" is the point: no step of the second load may run while
  // the first still holds the lock.
  EXPECT_EQ(events, (QStringList{"first started", "first ended", "second started", "second completed"}));
}

// ---- SIGKILL during the refresh ----

constexpr char kChildFlag[] = "TORVANE_SYNC_CRASH_CHILD";

// Run only as the child of the test below: refreshes the given files against the given server and
// is killed while its transaction waits for get_vod_streams.
TEST(CatalogueRefreshCrash, ChildRefresh) {
  // In an ordinary run of the test program the variable is not set and this test is skipped.
  if (!qEnvironmentVariableIsSet(kChildFlag)) GTEST_SKIP() << "runs as the child of SigkillDuringTheRefresh";
  const QString server = qEnvironmentVariable("TORVANE_SYNC_SERVER");
  // The services are built from a directory, so the path of the preferences file is cut back to
  // the folder it lies in.
  test::TestAccountServices kit(QFileInfo(qEnvironmentVariable("TORVANE_SYNC_PREFS")).absolutePath());
  auto database = std::make_shared<CatalogueDatabase>(qEnvironmentVariable("TORVANE_SYNC_DB"));
  auto refresh = CatalogueRefresh::create(database, kit.services(), {0, false});
  waitForTask(refresh->refresh(directAccount(server, "demo", "demo"), server), std::chrono::minutes(5));
  FAIL() << "the refresh should have been killed";
}

TEST_F(MarksTest, SigkillDuringTheRefreshLeavesThePreviousCatalogueAndMarks) {
  loadAs(a);
  waitForTask(database->setMovieFavourite(movie(1), true));
  waitForTask(database->setMovieProgress(movie(2), 300, 5400, 1'700'000'123));
  waitForTask(database->setChannelFavourite(channel(4), true));
  const QStringList marksBefore = marks();
  const qint64 moviesBefore = count("SELECT COUNT(*) FROM movies");
  const qint64 channelsBefore = count("SELECT COUNT(*) FROM channels");
  const QString revisionBefore = prefs->getString(PreferenceKeys::contentCatalogRevision).value_or("");
  // This process lets go of the file before the child opens it.
  waitForTask(closeCatalogueDatabase(database));

  // The child's transaction has wiped the tables and written the live section when it asks for the
  // movies; that request never gets its answer.
  server->service().setDelay("get_vod_streams", std::chrono::minutes(5));
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kChildFlag, "1");
  env.insert("TORVANE_SYNC_SERVER", base);
  env.insert("TORVANE_SYNC_PREFS", prefs->filePath());
  env.insert("TORVANE_SYNC_DB", dir.filePath("velmora.sqlite"));
  child.setProcessEnvironment(env);
  // Standard error goes straight to this program's own; standard output is held back.
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // Starts this same test program again, with the filter naming the one test meant for the child.
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CatalogueRefreshCrash.ChildRefresh"});
  ASSERT_TRUE(child.waitForStarted(10000));
  QElapsedTimer waited;
  waited.start();
  while (server->service().requestCount("get_vod_streams") == 0 && waited.elapsed() < 60000 &&
         child.state() == QProcess::Running) {
    QThread::msleep(20);
  }
  ASSERT_EQ(server->service().requestCount("get_vod_streams"), 1)
      << child.readAllStandardOutput().toStdString();
  child.kill();  // SIGKILL
  ASSERT_TRUE(child.waitForFinished(10000));
  // Qt reports a process ended by a signal as a crash, while a child that ran to its end, even
  // with failed tests, would give NormalExit.
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
  // Without this the load at the end of the test would sit out the five-minute delay as well.
  server->service().resetSwitches();

  // A new object on the same file; on opening it SQLite drops whatever an unfinished transaction
  // left behind.
  database = std::make_shared<CatalogueDatabase>(dir.filePath("velmora.sqlite"));
  // A sound file gives a single row with the text "ok".
  EXPECT_EQ(waitForTask(database->rawSelect("PRAGMA integrity_check")).front().first().toString(), "ok");
  EXPECT_EQ(count("SELECT COUNT(*) FROM movies"), moviesBefore);
  EXPECT_EQ(count("SELECT COUNT(*) FROM channels"), channelsBefore);
  EXPECT_EQ(marks(), marksBefore);
  // The store keeps its values in memory, so without a reload the next two checks would compare
  // what this process wrote earlier and miss a change in the file.
  prefs->reload();
  EXPECT_EQ(prefs->getString(PreferenceKeys::contentCatalogRevision), revisionBefore);
  EXPECT_EQ(prefs->getString(PreferenceKeys::catalogAccountKey), accountKey(a));

  // The database takes the next refresh.
  loadAs(a);
  EXPECT_EQ(marks(), marksBefore);
}

}  // namespace
}  // namespace torvane
