/*
 * Checks the fake IPTV service from the client's side, both linked into the test and as the built
 * tool. The in-process tests start a server on a small seeded catalogue, send player API requests
 * through getJson and compare the answers with the rows the server itself holds. The tool tests
 * start the executable as a child process, learn its port from its standard output and end it with
 * SIGTERM. The stream tests need media files on disk, which come from the test media, from ffmpeg
 * or from a sparse file.
 */
#include "fake-iptv-service/fake_iptv_service.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "support/temp_home.h"
#include "support/test_media.h"

using nlohmann::json;
using torvane::fake::CatalogueOptions;
using torvane::fake::FakeIptvServer;

namespace {

// The six sizes all differ, so an answer that serves the wrong list fails on its length. The list
// test repeats these sizes as literals, so change both together.
CatalogueOptions smallCatalogue() {
  CatalogueOptions options;
  options.live = 40;
  options.movies = 150;
  options.series = 25;
  options.liveCategories = 6;
  options.movieCategories = 12;
  options.seriesCategories = 5;
  options.seed = 7;
  return options;
}

// The values go into the query unescaped, so they must be URL-safe. Callers add further parameters
// by appending text such as "&vod_id=200003".
std::string apiPath(const std::string& user, const std::string& password, const std::string& action = {}) {
  std::string path = "/player_api.php?username=" + user + "&password=" + password;
  if (!action.empty()) path += "&action=" + action;
  return path;
}

// When no answer comes, this records a failure and returns JSON null so that the caller goes on. A
// status other than 200 is recorded too, but the body is still parsed, and a body that is not JSON
// throws and fails the test.
json getJson(httplib::Client& client, const std::string& path) {
  const auto res = client.Get(path.c_str());
  if (!res) {
    ADD_FAILURE() << "no answer for " << path;
    return nullptr;
  }
  EXPECT_EQ(res->status, 200);
  return json::parse(res->body);
}

// How a lenient reader turns a JSON value into text: null → "", 8.0 → "8", 7.3 → "7.3".
std::string textForm(const json& value) {
  if (value.is_null()) return {};
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_float()) {
    // Whole floats lose their fraction because the catalogue keeps the text form: a rating sent as
    // 8.0 is stored as "8", while 7.3 stays "7.3".
    const double d = value.get<double>();
    if (d == std::floor(d)) return std::to_string(static_cast<long long>(d));
    return value.dump();
  }
  return value.dump();
}

TEST(FakeIptvServiceTest, LoginAnswersFollowTheAccountState) {
  FakeIptvServer server(smallCatalogue());
  httplib::Client client(server.baseUrl());
  const long long now = static_cast<long long>(std::time(nullptr));

  // One row per account state. The status text is compared exactly, and expiresInPast says on
  // which side of the present exp_date must lie.
  struct Case {
    std::string user, password, status;
    bool expiresInPast;
  };
  for (const Case& c :
       {Case{"demo", "demo", "Active", false}, Case{"expired", "expired", "Expired", true},
        Case{"disabled", "disabled", "Disabled", false}, Case{"banned", "banned", "Banned", false}}) {
    SCOPED_TRACE(c.user);
    const json answer = getJson(client, apiPath(c.user, c.password));
    const json& info = answer["user_info"];
    EXPECT_EQ(textForm(info["auth"]), "1");
    EXPECT_EQ(info["status"], c.status);
    EXPECT_EQ(info["username"], c.user);
    // The expiry is checked for the active and the expired account; the disabled and the banned
    // one are judged by their status alone.
    if (c.status == "Active" || c.expiresInPast) {
      const long long expiry = std::stoll(info["exp_date"].get<std::string>());
      EXPECT_EQ(expiry < now, c.expiresInPast);
    }
    EXPECT_TRUE(answer["server_info"].is_object());
    EXPECT_EQ(answer["server_info"]["port"], std::to_string(server.port()));
  }

  // A wrong password and an unknown user must give exactly the same body, with auth 0 and no
  // server_info.
  for (const auto& [user, password] : {std::pair{"demo", "wrong"}, std::pair{"nobody", "nobody"}}) {
    EXPECT_EQ(getJson(client, apiPath(user, password)), json::parse(R"({"user_info":{"auth":0}})"));
  }
  // Blocked accounts get no catalogue.
  EXPECT_TRUE(getJson(client, apiPath("expired", "expired", "get_vod_streams")).is_object());
  // Four account states and two refused logins make six. The get_vod_streams request before this
  // carries an action, so it must not count as a login.
  EXPECT_EQ(server.service().requestCount("login"), 6);
}

TEST(FakeIptvServiceTest, ListActionsServeTheWholeCatalogue) {
  FakeIptvServer server(smallCatalogue());
  httplib::Client client(server.baseUrl());
  const auto& catalogue = server.catalogue();

  const json movies = getJson(client, apiPath("demo", "demo", "get_vod_streams"));
  ASSERT_TRUE(movies.is_array());
  ASSERT_EQ(movies.size(), 150u);
  // Rows are matched by position, which works because the answer keeps the catalogue's order. The
  // size assertion above keeps the index in range.
  for (size_t i = 0; i < movies.size(); ++i) {
    const auto& row = catalogue.movies()[i];
    const json& item = movies[i];
    SCOPED_TRACE(row.streamId);
    // The id may arrive as a number or as a text, so both are brought to text before comparing.
    // The same goes for the rating, the added time and the category.
    EXPECT_EQ(textForm(item["stream_id"]), row.streamId);
    EXPECT_EQ(item["name"], row.name);
    EXPECT_EQ(textForm(item["stream_icon"]), row.streamIcon);
    EXPECT_EQ(textForm(item["rating"]), row.rating);
    EXPECT_EQ(textForm(item["added"]), row.added);
    EXPECT_EQ(textForm(item["category_id"]), row.categoryIds.front());
    // A movie in one category may come without category_ids, so the list is checked when it is
    // there.
    if (item.contains("category_ids")) {
      EXPECT_EQ(item["category_ids"].size(), row.categoryIds.size());
    }
  }

  EXPECT_EQ(getJson(client, apiPath("demo", "demo", "get_live_streams")).size(), 40u);
  EXPECT_EQ(getJson(client, apiPath("demo", "demo", "get_series")).size(), 25u);
  EXPECT_EQ(getJson(client, apiPath("demo", "demo", "get_live_categories")).size(), 6u);
  EXPECT_EQ(getJson(client, apiPath("demo", "demo", "get_vod_categories")).size(), 12u);
  EXPECT_EQ(getJson(client, apiPath("demo", "demo", "get_series_categories")).size(), 5u);

  // The same seed gives the same bytes.
  FakeIptvServer twin(smallCatalogue());
  // Comparing the raw text rather than parsed JSON also catches changes in key order or number
  // form, as parsed 8 and 8.0 compare equal.
  EXPECT_EQ(*twin.service().cachedAnswer("get_vod_streams"),
            *server.service().cachedAnswer("get_vod_streams"));
}

TEST(FakeIptvServiceTest, AnswersCarryTheOddTypesRealServicesSend) {
  // The lists are longer here so that the rarer forms turn up: a null rating, for instance, is
  // drawn for about one movie in ten.
  CatalogueOptions options = smallCatalogue();
  options.movies = 400;
  options.live = 200;
  FakeIptvServer server(options);
  httplib::Client client(server.baseUrl());

  std::set<std::string> seen;
  // Collects "key:type" marks, with an empty string marked apart from other strings, so a rating
  // of "" becomes "rating:empty". Floats and integers share the type name "number", which is why
  // the loop below adds "rating:float" itself.
  const auto note = [&](const std::string& key, const json& value) {
    seen.insert(key + ":" +
                (value.is_string() && value.get<std::string>().empty() ? "empty" : value.type_name()));
  };
  size_t twoCategories = 0;
  for (const json& item : getJson(client, apiPath("demo", "demo", "get_vod_streams"))) {
    for (const char* key : {"stream_id", "rating", "stream_icon", "category_id", "added"})
      note(key, item[key]);
    // A movie with two categories is sent with its category_ids in each case, so this count misses
    // none.
    if (item.contains("category_ids") && item["category_ids"].size() == 2) ++twoCategories;
    if (item["rating"].is_number_float()) seen.insert("rating:float");
  }
  for (const json& item : getJson(client, apiPath("demo", "demo", "get_live_streams"))) {
    for (const char* key : {"tv_archive", "epg_channel_id", "stream_id"}) note(key, item[key]);
  }
  for (const json& item : getJson(client, apiPath("demo", "demo", "get_live_categories"))) {
    note("parent_id", item.contains("parent_id") ? item["parent_id"] : json("missing"));
  }
  for (const char* expected :
       {"stream_id:number", "stream_id:string", "rating:float", "rating:string", "rating:empty",
        "rating:null", "rating:number", "stream_icon:null", "stream_icon:empty", "category_id:number",
        "category_id:string", "added:string", "tv_archive:number", "tv_archive:string", "epg_channel_id:null",
        "epg_channel_id:string", "parent_id:number", "parent_id:string"}) {
    EXPECT_TRUE(seen.count(expected)) << expected;
  }
  // One in ten of 400 movies is about 40, so the bounds allow half and double that.
  EXPECT_GT(twoCategories, 20u);  // about 10%
  EXPECT_LT(twoCategories, 80u);
}

TEST(FakeIptvServiceTest, DetailActionsHaveTheirShapes) {
  FakeIptvServer server(smallCatalogue());
  httplib::Client client(server.baseUrl());
  const auto& series = server.catalogue().series().front();

  const json info =
      getJson(client, apiPath("demo", "demo", "get_series_info") + "&series_id=" + series.seriesId);
  // Episodes are an object keyed by the season number as text, not a list, hence the lookup of "1"
  // below.
  ASSERT_TRUE(info["episodes"].is_object());
  EXPECT_EQ(info["episodes"].size(), static_cast<size_t>(series.seasons));
  EXPECT_EQ(info["episodes"]["1"].size(), static_cast<size_t>(series.episodesPerSeason));
  EXPECT_EQ(info["seasons"].size(), static_cast<size_t>(series.seasons));
  // With 25 series this id is unknown, and the answer then has an empty array where a known series
  // has an info object.
  EXPECT_TRUE(
      getJson(client, apiPath("demo", "demo", "get_series_info") + "&series_id=999999")["info"].is_array());

  // Index 3 is the movie with id 200003, since movie ids count up from 200000.
  const auto& movie = server.catalogue().movies()[3];
  const json vod = getJson(client, apiPath("demo", "demo", "get_vod_info") + "&vod_id=" + movie.streamId);
  EXPECT_EQ(vod["movie_data"]["container_extension"], movie.containerExtension);
  EXPECT_TRUE(vod["info"].is_object());

  const json epg = getJson(client, apiPath("demo", "demo", "get_short_epg") + "&stream_id=1&limit=3");
  ASSERT_EQ(epg["epg_listings"].size(), 3u);
  // Titles travel as base64, so the text has to be decoded before its start can be compared.
  const std::string title = epg["epg_listings"][0]["title"];
  EXPECT_TRUE(QByteArray::fromBase64(QByteArray::fromStdString(title)).startsWith("Programme "));
  const json table = getJson(client, apiPath("demo", "demo", "get_simple_data_table") + "&stream_id=1");
  // The table runs from 24 hours back to 3 hours ahead in one-hour programmes, 28 in all with the
  // current one.
  EXPECT_GT(table["epg_listings"].size(), 20u);
}

TEST(FakeIptvServiceTest, SwitchesBreakAnswersOnPurpose) {
  FakeIptvServer server(smallCatalogue());
  httplib::Client client(server.baseUrl());
  auto& service = server.service();

  // The error answer is an object where a list is expected, still with status 200, which getJson
  // checks as well.
  service.setErrorAnswer("get_vod_streams");
  EXPECT_TRUE(getJson(client, apiPath("demo", "demo", "get_vod_streams")).is_object());

  // Clears the switch before the next one is set, so that each check sees a single kind of break.
  service.resetSwitches();
  service.setDropMidAnswer("get_vod_streams");
  const auto dropped = client.Get(apiPath("demo", "demo", "get_vod_streams").c_str());
  // A connection cut half-way may reach the caller as no result or as a short body, and either one
  // shows the drop.
  EXPECT_TRUE(!dropped || dropped->body.size() < service.cachedAnswer("get_vod_streams")->size());

  service.resetSwitches();
  service.setStatus("get_live_streams", 503);
  EXPECT_EQ(client.Get(apiPath("demo", "demo", "get_live_streams").c_str())->status, 503);
}

TEST(FakeIptvServiceTest, StreamUrlsServeMediaWithRanges) {
  const auto& media = torvane::test::testMedia();
  FakeIptvServer server(smallCatalogue(), media.dir.toStdString());
  httplib::Client client(server.baseUrl());

  QFile mkv(media.mkv);
  ASSERT_TRUE(mkv.open(QIODevice::ReadOnly));
  const QByteArray mkvBytes = mkv.readAll();

  // Both ends of a byte range are included, so 100-1123 asks for 1123 - 100 + 1 = 1024 bytes, the
  // length compared below.
  const auto part = client.Get("/movie/demo/demo/200003.mkv", {{"Range", "bytes=100-1123"}});
  ASSERT_TRUE(part);
  EXPECT_EQ(part->status, 206);
  EXPECT_EQ(part->get_header_value("Content-Range"), "bytes 100-1123/" + std::to_string(mkvBytes.size()));
  EXPECT_EQ(QByteArray::fromStdString(part->body), mkvBytes.mid(100, 1024));

  const auto live = client.Get("/live/demo/demo/12345.ts");  // any id serves the media
  ASSERT_TRUE(live);
  EXPECT_EQ(live->status, 200);
  EXPECT_EQ(static_cast<qint64>(live->body.size()), QFile(media.ts).size());

  const auto playlist = client.Get("/live/demo/demo/7.m3u8");
  ASSERT_TRUE(playlist);
  // Segment names in a playlist are relative to its URL, so a player asks for them under the same
  // user and password path, as the next request does.
  ASSERT_NE(playlist->body.find("segment000.ts"), std::string::npos);
  EXPECT_EQ(client.Get("/live/demo/demo/segment000.ts")->status, 200);

  EXPECT_EQ(client.Get("/series/demo/demo/1001.mp4")->status, 200);
  EXPECT_EQ(client.Get("/movie/demo/wrong/200003.mkv")->status, 401);
  EXPECT_EQ(client.Get("/movie/banned/banned/200003.mkv")->status, 401);
  // %2F decodes to a slash, so the name would lead out of the media folder, and the expected
  // answer is 404.
  EXPECT_EQ(client.Get("/movie/demo/demo/..%2F..%2Fetc%2Fpasswd")->status, 404);
}

// The tool itself, started as the README starts it (any free port instead of 8080). Its
// standard output tells the port; standard error is kept for the checks.
class ServiceProcess {
 public:
  // Port 0 lets the system choose a free port, so runs side by side do not collide. The process is
  // only started here; waitForPort must follow to learn the port.
  explicit ServiceProcess(QStringList arguments) {
    process_.setProgram(QStringLiteral(FAKE_IPTV_SERVICE_PATH));
    process_.setArguments(QStringList{"--port", "0"} + arguments);
    process_.start();
  }
  ~ServiceProcess() {
    // A failed ASSERT leaves the test early, so the child is ended here and does not outlive it.
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  // The port once it listens; 0 when it ended or took longer than `timeoutMs`.
  int waitForPort(int timeoutMs) {
    const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
      // The line may arrive in pieces, so output is gathered across reads. Reading comes before
      // the state check, so a port printed just before the process ended is still found.
      output_ += process_.readAllStandardOutput();
      if (const auto match = listening.match(QString::fromUtf8(output_)); match.hasMatch())
        return match.captured(1).toInt();
      if (process_.state() == QProcess::NotRunning) return 0;
      // Waits at most 100 ms at a time, so the deadline and the end of the process are noticed
      // soon.
      process_.waitForReadyRead(100);
    }
    return 0;
  }
  // Reading drains the channel: a second call returns just what arrived since the first.
  QString errors() { return QString::fromUtf8(process_.readAllStandardError()); }
  QProcess& process() { return process_; }

 private:
  QProcess process_;
  QByteArray output_;
};

const QStringList kReadmeCatalogue{"--live", "2000", "--movies", "5000", "--series", "1000"};

// Needs a test home without the cached media, because the first half expects the message printed
// when the media is made.
TEST(FakeIptvServiceToolTest, TheReadmesCommandMakesMediaOnFirstRunAndPlaysIt) {
  QString firstErrors;
  {
    ServiceProcess tool(kReadmeCatalogue);
    const int port = tool.waitForPort(180000);  // ffmpeg makes two minutes of media first
    ASSERT_GT(port, 0) << tool.errors().toStdString();
    httplib::Client client("127.0.0.1", port);
    const auto live = client.Get("/live/demo/demo/1.ts");
    ASSERT_TRUE(live);
    EXPECT_EQ(live->status, 200);
    // Two minutes at the target rates of 600 and 64 kbit/s come to about 10 MB, so this floor
    // leaves ample room.
    ASSERT_GT(live->body.size(), 1'000'000u);
    EXPECT_EQ(live->body[0], '\x47');  // MPEG-TS sync byte
    const auto playlist = client.Get("/live/demo/demo/1.m3u8");
    ASSERT_TRUE(playlist);
    EXPECT_NE(playlist->body.find("segment000.ts"), std::string::npos);
    EXPECT_EQ(client.Get("/live/demo/demo/segment000.ts")->status, 200);
    const auto movie = client.Get("/movie/demo/demo/200001.mp4", {{"Range", "bytes=0-15"}});
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->status, 206);
    // An MP4 file opens with a four-byte box size followed by the box type, so "ftyp" stands at
    // offset 4.
    EXPECT_EQ(movie->body.substr(4, 4), "ftyp");
    tool.process().terminate();
    // The tool must have ended before its errors are read, or the last of them could be missing.
    ASSERT_TRUE(tool.process().waitForFinished(10000));
    firstErrors = tool.errors();
  }
  EXPECT_TRUE(firstErrors.contains(QStringLiteral("making the demo media"))) << firstErrors.toStdString();
  // The media is made in a ".part-" folder that is renamed or removed, so none may remain after a
  // good run.
  EXPECT_FALSE(QDir(torvane::test::testHome() + "/.cache/torvane-fake-iptv-service")
                   .entryList({QStringLiteral("*.part-*")}, QDir::Dirs)
                   .size());

  // The next run serves what the first one made.
  ServiceProcess again({"--live", "5", "--movies", "5", "--series", "2"});
  const int port = again.waitForPort(60000);
  ASSERT_GT(port, 0);
  httplib::Client client("127.0.0.1", port);
  EXPECT_EQ(client.Get("/live/demo/demo/2.ts")->status, 200);
  again.process().terminate();
  ASSERT_TRUE(again.process().waitForFinished(10000));
  EXPECT_FALSE(again.errors().contains(QStringLiteral("making the demo media")));
}

TEST(FakeIptvServiceToolTest, SigtermEndsTheToolWhileAClientIsStreaming) {
  // A stream far longer than the test: sparse, so it costs no disk.
  const torvane::test::TempDir media;
  {
    QFile stream(media.filePath(QStringLiteral("stream.ts")));
    ASSERT_TRUE(stream.open(QIODevice::WriteOnly));
    // The cast comes first because 4 << 30 does not fit a 32-bit int; the file gets a length of 4
    // GiB.
    ASSERT_TRUE(stream.resize(qint64(4) << 30));
  }
  const struct {
    const char* name;
    bool stalls;  // stops reading after the first bytes, as a paused player does
  } cases[] = {{"reading", false}, {"stalled", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServiceProcess tool({"--live", "5", "--movies", "5", "--series", "2", "--media-dir", media.path()});
    const int port = tool.waitForPort(60000);
    ASSERT_GT(port, 0) << tool.errors().toStdString();

    // Both values are shared between the reader thread and the test, hence atomics.
    std::atomic<size_t> received{0};
    std::atomic<bool> released{false};
    std::thread reader([&] {
      httplib::Client client("127.0.0.1", port);
      client.set_read_timeout(30, 0);
      client.Get("/live/demo/demo/1.ts", [&](const char*, size_t length) {
        // Counted before the stall, so that the stalled client also reports its first bytes; the
        // wait below depends on that.
        received += length;
        while (c.stalls && !released) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // a player reads as it plays
        return true;
      });
    });
    // A stalled client stays in its first callback, so one byte is all that can be asked of it.
    // The reading client must have 4 MB, which shows a transfer well under way.
    const size_t streaming = c.stalls ? 1 : 4'000'000;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (received < streaming && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // This is an EXPECT because an ASSERT would return while the reader thread is still joinable,
    // and destroying such a thread terminates the program.
    EXPECT_GE(received.load(), streaming);

    tool.process().terminate();  // SIGTERM
    const bool ended = tool.process().waitForFinished(5000);
    // Order matters up to the join: killing a tool that hangs closes the connection, and
    // `released` frees the stalled callback. Without both, join could wait for a long time or for
    // ever.
    if (!ended) tool.process().kill();
    released = true;
    reader.join();
    ASSERT_TRUE(ended) << "still serving after SIGTERM";
    // A process that dies from the signal itself is reported as a crash, so this asks that the
    // tool handles SIGTERM and returns 0.
    EXPECT_EQ(tool.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.process().exitCode(), 0);
  }
}

}  // namespace
