// Catalogue imports over real HTTP: the fake IPTV service's generated catalogue, and hand-made
// answers with the odd shapes real services send.
#include <gtest/gtest.h>

#include <QMap>
#include <map>
#include <set>
#include <string>

#include "catalogue/sync/catalogue_json_reads.h"
#include "catalogue/sync/catalogue_sync_errors.h"
#include "fake-iptv-service/fake_iptv_service.h"
#include "support/http_test_server.h"
#include "sync_fixture.h"

namespace torvane {
namespace {

using test::directAccount;
using test::HttpTestServer;

QString q(const std::string& text) {
  return QString::fromStdString(text);
}

class CatalogueImportTest : public test::SyncFixture {};

TEST_F(CatalogueImportTest, ImportsTheServedCatalogue) {
  fake::FakeIptvServer server(fake::CatalogueOptions{300, 800, 150, 20, 40, 15, 7});
  const QString base = q(server.baseUrl());
  const AccountRecord account = directAccount(base, "demo", "demo");
  signIn(account, base);

  // Gathers every progress update in the order it arrives, to be compared as a whole at the end.
  // The load is asserted, so a failed one stops the test before any table is compared.
  std::vector<CatalogueLoadStepUpdate> steps;
  ASSERT_EQ(load({0, false}, [&](const CatalogueLoadStepUpdate& u) { steps.push_back(u); }),
            CatalogueLoadOutcome::completed)
      << lastErrorType.toStdString();
  const fake::FakeCatalogue& served = server.catalogue();

  // Categories, in answer order per section (live, movies, series).
  const QList<QVariantMap> categories =
      rows("SELECT category_id, category_name, parent_id, type FROM channel_categories ORDER BY id");
  // Pairs each served category with the word expected in the type column. The pointers lead into
  // the server's catalogue, which lives until the end of the test.
  std::vector<std::tuple<std::string, const fake::FakeCategory*>> expectedCategories;
  for (const auto& c : served.liveCategories()) expectedCategories.emplace_back("live", &c);
  for (const auto& c : served.movieCategories()) expectedCategories.emplace_back("movie", &c);
  for (const auto& c : served.seriesCategories()) expectedCategories.emplace_back("series", &c);
  ASSERT_EQ(size_t(categories.size()), expectedCategories.size());
  // Rows are read by ascending id, which is the order of insertion, so position i in the table
  // must match position i in the answers.
  for (size_t i = 0; i < expectedCategories.size(); ++i) {
    const auto& [type, c] = expectedCategories[i];
    EXPECT_EQ(categories[i]["category_id"].toString(), q(c->id));
    EXPECT_EQ(categories[i]["category_name"].toString(), q(c->name));
    EXPECT_EQ(categories[i]["parent_id"].toString(), q(c->parentId));
    EXPECT_EQ(categories[i]["type"].toString(), q(type));
  }

  // Channels: one row per item, in answer order.
  const QList<QVariantMap> channels = rows(
      "SELECT stream_id, name, stream_icon, category_id, category_name, direct_source, tv_archive, "
      "epg_channel_id "
      "FROM channels ORDER BY id");
  ASSERT_EQ(size_t(channels.size()), served.channels().size());
  for (size_t i = 0; i < served.channels().size(); ++i) {
    const fake::FakeChannel& c = served.channels()[i];
    const QVariantMap& row = channels[i];
    EXPECT_EQ(row["stream_id"].toString(), q(c.streamId));
    EXPECT_EQ(row["name"].toString(), q(c.name));
    EXPECT_EQ(row["stream_icon"].toString(), q(c.streamIcon));
    EXPECT_EQ(row["category_id"].toString(), q(c.categoryId));
    EXPECT_EQ(row["category_name"].toString(), q(c.categoryName));
    EXPECT_EQ(row["direct_source"].toString(), q(c.directSource));
    EXPECT_EQ(row["tv_archive"].toLongLong(), c.tvArchive);
    // The service gives this id as text and the table holds a number, so the expected value goes
    // through parseIntOrZero, where text that is no number counts as 0. The original text is
    // printed on a mismatch.
    EXPECT_EQ(row["epg_channel_id"].toLongLong(), parseIntOrZero(c.epgChannelId)) << c.epgChannelId;
  }

  // Movies and series: one row per category id, with the title's fields.
  const QList<QVariantMap> movies = rows(
      "SELECT stream_id, category_id, name, stream_icon, rating, added, is_favourite FROM movies ORDER BY "
      "id");
  // Walks the table rows while the loops walk the served titles. A movie with two category ids
  // moves it on by two, and one without any by one, for its single row with an empty category.
  size_t next = 0;
  for (const fake::FakeMovie& m : served.movies()) {
    const std::vector<std::string> ids = m.categoryIds.empty() ? std::vector<std::string>{""} : m.categoryIds;
    for (const std::string& categoryId : ids) {
      // Asserted, not just expected, because the next line would otherwise read past the end when
      // rows are missing.
      ASSERT_LT(next, size_t(movies.size()));
      const QVariantMap& row = movies[int(next++)];
      EXPECT_EQ(row["stream_id"].toString(), q(m.streamId));
      EXPECT_EQ(row["category_id"].toString(), q(categoryId));
      EXPECT_EQ(row["name"].toString(), q(m.name));
      EXPECT_EQ(row["stream_icon"].toString(), q(m.streamIcon));
      EXPECT_EQ(row["rating"].toString(), q(m.rating)) << m.streamId;
      EXPECT_EQ(row["added"].toString(), q(m.added));
      EXPECT_EQ(row["is_favourite"].toLongLong(), 0);
    }
  }
  // All rows must be used up by now; a remainder would mean rows that no served movie accounts
  // for.
  EXPECT_EQ(next, size_t(movies.size()));

  const QList<QVariantMap> series =
      rows("SELECT series_id, category_id, name, cover, rating, last_modified FROM series ORDER BY id");
  // The counter is shared with the movies above and has to start again at the first series row.
  next = 0;
  for (const fake::FakeSeries& s : served.series()) {
    const std::vector<std::string> ids = s.categoryIds.empty() ? std::vector<std::string>{""} : s.categoryIds;
    // Series follow the same rule as movies: one row for each category id, in the order of the
    // ids, and one row with an empty category if there are none.
    for (const std::string& categoryId : ids) {
      ASSERT_LT(next, size_t(series.size()));
      const QVariantMap& row = series[int(next++)];
      EXPECT_EQ(row["series_id"].toString(), q(s.seriesId));
      EXPECT_EQ(row["category_id"].toString(), q(categoryId));
      EXPECT_EQ(row["name"].toString(), q(s.name));
      EXPECT_EQ(row["cover"].toString(), q(s.cover));
      EXPECT_EQ(row["rating"].toString(), q(s.rating));
      EXPECT_EQ(row["last_modified"].toString(), q(s.lastModified));
    }
  }
  EXPECT_EQ(next, size_t(series.size()));

  // Progress: live, then movies, then series, each 0 → 35 → 80 → 100 with its count.
  const std::vector<CatalogueLoadStepUpdate> expectedSteps = {
      {kLiveStep, 0, std::nullopt, true, std::nullopt},
      {kLiveStep, 35, std::nullopt, std::nullopt, std::nullopt},
      {kLiveStep, 80, std::nullopt, std::nullopt, std::nullopt},
      {kLiveStep, 100, int64_t(served.channels().size()), false, true},
      {kMoviesStep, 0, std::nullopt, true, std::nullopt},
      {kMoviesStep, 35, std::nullopt, std::nullopt, std::nullopt},
      {kMoviesStep, 80, std::nullopt, std::nullopt, std::nullopt},
      {kMoviesStep, 100, int64_t(served.movies().size()), false, true},
      {kSeriesStep, 0, std::nullopt, true, std::nullopt},
      {kSeriesStep, 35, std::nullopt, std::nullopt, std::nullopt},
      {kSeriesStep, 80, std::nullopt, std::nullopt, std::nullopt},
      {kSeriesStep, 100, int64_t(served.series().size()), false, true},
  };
  // Compares order, number and contents, unset optionals included. The counts are titles and not
  // rows: a movie in two categories adds two rows to the table but only 1 to the count.
  EXPECT_EQ(steps, expectedSteps);

  // The keys of a completed load.
  EXPECT_EQ(prefs->getString(PreferenceKeys::catalogAccountKey), accountKey(account));
  EXPECT_EQ(prefs->getBool(PreferenceKeys::initialDataLoaded), true);
  // A missing key becomes an empty text, which converts to 0 with digits false and so fails both
  // checks below.
  const QString revision = prefs->getString(PreferenceKeys::contentCatalogRevision).value_or("");
  bool digits = false;
  // The conversion also sets digits, so the check of that flag has to come after this line.
  EXPECT_GT(revision.toLongLong(&digits), 1'600'000'000'000'000LL);
  EXPECT_TRUE(digits);
}

// Serves the six catalogue actions from a map (action → handler); the request's credentials are
// checked like a real service would.
void serveActions(HttpTestServer& server, std::map<std::string, HttpTestServer::Handler> answers) {
  // The map is captured by value, because the handler is called for later requests, when this
  // function has long returned.
  server.get("/player_api.php", [answers](const httplib::Request& req, httplib::Response& res) {
    // httplib has already decoded the parameters here. A password sent without encoding would
    // arrive as "p ss w", as both "+" and "%20" decode to a space, and would be answered with 401.
    if (req.get_param_value("username") != "user" || req.get_param_value("password") != "p+ss%20w") {
      res.status = 401;
      return;
    }
    const auto it = answers.find(req.get_param_value("action"));
    // An action missing from the map is answered with 404, so a test has to list every action its
    // load asks for.
    if (it == answers.end()) {
      res.status = 404;
      return;
    }
    it->second(req, res);
  });
}

// Feeds one load with numbers in place of text, entries that are no objects, missing fields,
// repeats and lists written as text. Each expectation below shows which of these give a row and
// which are dropped.
TEST_F(CatalogueImportTest, OddAnswersAreReadLeniently) {
  HttpTestServer server;
  serveActions(
      server,
      {
          {"get_live_categories",
           HttpTestServer::json(
               R"([{"category_id": 1, "category_name": "News"}, 5, null, {"category_id": "", "parent_id": 3}])")},
          {"get_live_streams",
           HttpTestServer::json(R"([{"stream_id": 10, "name": "A", "tv_archive": "1", "epg_channel_id": "x"},
                                     {"stream_id": 10, "name": "A", "tv_archive": "1", "epg_channel_id": "x"},
                                     {"name": "no id", "tv_archive": 1.9, "epg_channel_id": 77}, "junk"])")},
          {"get_vod_categories", HttpTestServer::json("[]")},
          {"get_vod_streams",
           HttpTestServer::json(
               R"([{"stream_id": 1, "name": "first", "category_id": 5, "category_ids": [7, 5]},
                                     {"stream_id": 2, "name": "old", "category_id": "3", "rating": 6},
                                     {"stream_id": 5, "name": "five", "category_id": "3"},
                                     {"stream_id": "2", "name": "new", "category_ids": "3", "rating": 7.25},
                                     {"name": "no id", "category_id": 3}, {"stream_id": "", "category_id": 3},
                                     {"stream_id": 4}])")},
          // Declared as text: the text holds the list.
          {"get_series_categories", HttpTestServer::text(" [ ] ")},
          {"get_series", HttpTestServer::text(R"([{"series_id": 7, "name": "S", "category_ids": "3,4|5"}])")},
      });
  // The user name has blanks around it, while the server accepts only "user", so the load can
  // complete only if they are trimmed. The password must arrive exactly as written here.
  const AccountRecord account = directAccount(server.baseUrl(), " user ", "p+ss%20w");
  signIn(account, server.baseUrl());
  // Only updates that carry a count are kept, by section, so the steps at 0, 35 and 80 leave
  // nothing here.
  std::map<int, int64_t> counts;
  ASSERT_EQ(load({0, false},
                 [&](const CatalogueLoadStepUpdate& u) {
                   if (u.count) counts[u.index] = *u.count;
                 }),
            CatalogueLoadOutcome::completed)
      << lastErrorType.toStdString();

  QStringList categories;
  for (const QVariantMap& r :
       rows("SELECT category_id, parent_id, type FROM channel_categories ORDER BY id")) {
    categories << r["category_id"].toString() + "/" + r["parent_id"].toString() + "/" + r["type"].toString();
  }
  // The entries 5 and null give no row. The first category has no parent_id and gets 0; the second
  // is kept despite its empty id, and its number 3 is stored as text.
  EXPECT_EQ(categories, QStringList({"1/0/live", "/3/live"}));

  QStringList channels;
  for (const QVariantMap& r :
       rows("SELECT stream_id, name, tv_archive, epg_channel_id FROM channels ORDER BY id")) {
    channels << r["stream_id"].toString() + "/" + r["name"].toString() + "/" + r["tv_archive"].toString() +
                    "/" + r["epg_channel_id"].toString();
  }
  // Channels are not merged, so the repeated item stays as two rows, and an item without an id is
  // kept with an empty one. The text "1" becomes 1, "x" becomes 0 and 1.9 is cut to 1; "junk" is
  // dropped.
  EXPECT_EQ(channels, QStringList({"10/A/1/0", "10/A/1/0", "/no id/1/77"}));

  // Same id and category: one row, the later fields, the earlier place. Ids missing or empty: no row.
  QStringList movies;
  for (const QVariantMap& r : rows("SELECT stream_id, category_id, name, rating FROM movies ORDER BY id")) {
    movies << r["stream_id"].toString() + "/" + r["category_id"].toString() + "/" + r["name"].toString() +
                  "/" + r["rating"].toString();
  }
  // Movie 1 has category_id 5 and the list 7, 5, which gives 5 first, then 7, and no second 5.
  // Movie 2 comes first as a number and later as text; both are the same id, so "new" and 7.25
  // replace "old" and 6 in the place before movie 5. Movie 4 has no category and gets one row with
  // an empty one.
  EXPECT_EQ(movies, QStringList({"1/5/first/", "1/7/first/", "2/3/new/7.25", "5/3/five/", "4///"}));

  QStringList series;
  for (const QVariantMap& r : rows("SELECT series_id, category_id FROM series ORDER BY id")) {
    series << r["series_id"].toString() + "/" + r["category_id"].toString();
  }
  // The text "3,4|5" is split at the comma and at the bar, so one series gives three rows.
  EXPECT_EQ(series, QStringList({"7/3", "7/4", "7/5"}));

  // Live counts its three rows, the one without an id included. Movies count the distinct ids 1,
  // 2, 5 and 4, although there are five rows, and the series counts once for its three rows.
  EXPECT_EQ(counts, (std::map<int, int64_t>{{kLiveStep, 3}, {kMoviesStep, 4}, {kSeriesStep, 1}}));
  // Trimmed credentials, percent-encoded so "+" and "%" arrive as typed.
  EXPECT_EQ(server.lastRequest()->param("username"), "user");
}

// Everything a failed or cancelled load must leave alone: the four tables and the preferences
// (the marks snapshot may be rewritten before the transaction; it holds the same marks).
struct StoredState {
  // One line of text for each row, headed by its table name, in table order and then by id.
  QStringList tables;
  QMap<QString, QString> preferences;
  // Compares both members, so a single changed cell or preference makes two states unequal.
  bool operator==(const StoredState&) const = default;
};

StoredState storedState(test::SyncFixture& f, CatalogueDatabase& database, PreferencesStore& prefs) {
  (void)f;
  StoredState state;
  for (const char* table : {"movies", "series", "channels", "channel_categories"}) {
    // Selects every column, the ids included, so rows that were deleted and written again under
    // new ids would count as a change even with equal contents.
    for (const QVariantMap& row : test::waitForTask(
             database.rawSelect(QStringLiteral("SELECT * FROM \"%1\" ORDER BY id").arg(table)))) {
      QStringList values;
      // A QVariantMap is walked in key order, so equal rows always give equal text, whatever the
      // column order of the table.
      for (auto it = row.begin(); it != row.end(); ++it) values << it.key() + "=" + it.value().toString();
      state.tables << QString::fromLatin1(table) + ": " + values.join(", ");
    }
  }
  for (const QString& key : prefs.keys()) {
    // Without this skip, a rewritten snapshot would make two otherwise equal states differ.
    if (key.startsWith(PreferenceKeys::accountContentStatePrefix)) continue;
    const auto value = prefs.get(key);
    // Each value is written as JSON, which keeps types apart: the number 1 gives 1, the text gives
    // "1" in quotes, and true gives true. An empty text still has its two quotes, so it differs
    // from the empty string used for a key without a value.
    state.preferences[key] = value ? dumpJson(std::visit(
                                         [](const auto& v) -> Json {
                                           using V = std::decay_t<decltype(v)>;
                                           // The two Qt types are turned into standard strings
                                           // first, a list by joining its items with line breaks;
                                           // the other types go into the JSON value as they are.
                                           if constexpr (std::is_same_v<V, QString>)
                                             return toStdString(v);
                                           else if constexpr (std::is_same_v<V, QStringList>)
                                             return toStdString(v.join('\n'));
                                           else
                                             return v;
                                         },
                                         *value))
                                   : QString();
  }
  return state;
}

class CatalogueFailureTest : public test::SyncFixture {
 protected:
  // Brings the catalogue into a completed, marked state that every test starts from. The base
  // fixture is set up first, because the sign-in, the load and the marks below use what it
  // provides.
  void SetUp() override {
    SyncFixture::SetUp();
    server = std::make_unique<fake::FakeIptvServer>(fake::CatalogueOptions{120, 300, 60, 10, 20, 8, 3});
    base = q(server->baseUrl());
    account = directAccount(base, "demo", "demo");
    signIn(account, base);
    ASSERT_EQ(load(), CatalogueLoadOutcome::completed);
    // Some marks, so that "unchanged" covers them too.
    const fake::FakeCatalogue& served = server->catalogue();
    // The marks cover favourite, progress and watched across movies, series and channels. They are
    // set after the load, since they belong to titles that must already be stored.
    test::waitForTask(database->setMovieFavourite(q(served.movies()[3].streamId), true));
    test::waitForTask(database->setMovieProgress(q(served.movies()[5].streamId), 120, 5400, 1'700'000'000));
    test::waitForTask(database->setSeriesWatched(q(served.series()[2].seriesId), true));
    test::waitForTask(database->setChannelFavourite(q(served.channels()[1].streamId), true));
    // A progress value kept in the preferences and not in a table, so the preferences are covered
    // by a mark as well.
    ASSERT_TRUE(prefs->setInt("series_progress_77_1", 640));
    // Taken last; an earlier copy would lack the marks and differ from every later state.
    before = storedState(*this, *database, *prefs);
  }
  void TearDown() override {
    // Stops the server before the base fixture is taken down, in the reverse order of SetUp.
    server.reset();
    SyncFixture::TearDown();
  }

  std::unique_ptr<fake::FakeIptvServer> server;
  QString base;
  AccountRecord account;
  StoredState before;
};

TEST_F(CatalogueFailureTest, AFailedLoadLeavesTheCatalogueMarksAndKeysAsTheyWere) {
  struct Case {
    const char* name;
    std::function<void(fake::FakeIptvService&)> breakIt;
    const char* errorType;
  };
  // The faults hit a different section each: movies, series and live. The load goes live, movies,
  // series, so the series fault comes after two sections were already fetched, and a load that
  // stored each section as it arrived would be caught here.
  const std::vector<Case> cases = {
      {"connection dropped in the middle of get_vod_streams",
       [](fake::FakeIptvService& s) { s.setDropMidAnswer("get_vod_streams"); }, "HttpException"},
      {"error object in place of the series list",
       [](fake::FakeIptvService& s) { s.setErrorAnswer("get_series"); }, "CatalogueFormatError"},
      {"status 500 for the live streams",
       [](fake::FakeIptvService& s) { s.setStatus("get_live_streams", 500); }, "HttpException"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The switches stay on until they are reset, so without this a case would also run with the
    // fault of the one before it.
    server->service().resetSwitches();
    c.breakIt(server->service());
    EXPECT_EQ(load(), CatalogueLoadOutcome::failed);
    EXPECT_EQ(lastErrorType, QString::fromLatin1(c.errorType));
    // Checked after every case against the same starting state, so a change left by one fault
    // cannot pass as the starting point of the next.
    EXPECT_EQ(storedState(*this, *database, *prefs), before);
  }
  // And the next load, once the service is well again, goes through.
  server->service().resetSwitches();
  // Shows that three failed loads in a row leave nothing behind that blocks a later one.
  EXPECT_EQ(load(), CatalogueLoadOutcome::completed);
}

TEST_F(CatalogueFailureTest, CancelBetweenSectionsChangesNothing) {
  // Handed to the load and also captured by the progress callback, so the cancellation comes from
  // within the running load.
  CancelToken cancelled;
  // The load in SetUp has already made such requests, so the number is noted first and compared
  // afterwards, not expected to be 0.
  const int vodCategoryRequests = server->service().requestCount("get_vod_categories");
  const CatalogueLoadOutcome outcome = load(
      {0, false},
      [&](const CatalogueLoadStepUpdate& u) {
        // The last live update is the one with done set, so the cancellation falls after the live
        // section and before the first movie request.
        if (u.index == kLiveStep && u.done) cancelled.cancel("Cancel");
      },
      cancelled);
  // A cancelled load has its own outcome, apart from failed, although an error type is recorded
  // for it too.
  EXPECT_EQ(outcome, CatalogueLoadOutcome::cancelled);
  EXPECT_EQ(lastErrorType, "CatalogueStateError");
  // An unchanged number shows that the load stopped before it asked for anything of the movies
  // section.
  EXPECT_EQ(server->service().requestCount("get_vod_categories"), vodCategoryRequests);
  EXPECT_EQ(storedState(*this, *database, *prefs), before);
}

}  // namespace
}  // namespace torvane
