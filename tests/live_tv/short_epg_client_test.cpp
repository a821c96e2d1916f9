// The short guide request and the reading of its answers, against 127.0.0.1 (TZ=UTC).
#include <gtest/gtest.h>

#include <QTimer>
#include <QUrlQuery>
#include <ctime>

#include "library/livetv/short_epg_client.h"
#include "live_tv/log_capture.h"
#include "support/await.h"
#include "support/http_test_server.h"
#include "support/refused_port.h"

namespace torvane {
namespace {

using test::HttpTestServer;
using test::LogCapture;

// The texts passed here end in Z, so they are parsed as UTC; toLocalTime() then changes how the
// moment is expressed, not the moment itself.
QDateTime utc(const QString& text) {
  return QDateTime::fromString(text, Qt::ISODate).toLocalTime();
}

// What an entry's start or end is expected to be when its time is absent or unreadable. It is
// built before SetUp() sets the zone, which does no harm because second 0 is the same moment in
// every zone.
const QDateTime kEpoch = QDateTime::fromSecsSinceEpoch(0).toLocalTime();

class ShortEpgClientTest : public ::testing::Test {
 protected:
  // Date texts without a zone are read as local time, so the expected values hold only with a
  // fixed zone. tzset() makes the C library take up the changed variable.
  void SetUp() override {
    qputenv("TZ", "UTC");
    tzset();
  }

  // The temporary client lives until the end of the full expression, so it outlasts the wait for
  // the task. The default token is a fresh one that nobody cancels.
  QList<ShortEpgEntry> fetch(const QString& streamId = QStringLiteral("42"), CancelToken token = {}) {
    return test::waitForTask(fetchShortEpg(HttpClient(), access, streamId, token));
  }

  // Declared before the server, so capturing starts before the server is built and ends after it
  // is gone.
  LogCapture logs;
  HttpTestServer server;
  // Its initialiser calls server.baseUrl(), so this member has to stay below the server.
  ShortEpgAccess access{server.baseUrl(), QStringLiteral("demo"), QStringLiteral("secret")};
};

TEST_F(ShortEpgClientTest, AsksForTenProgrammesWithTheCredentialsUnchangedAndInOrder) {
  server.get("/player_api.php", HttpTestServer::json(R"({"epg_listings":[]})"));
  access.username = QStringLiteral("u se+r");
  // Each special character breaks a careless encoder in its own way: a bare + can be read as a
  // space, & and = would split the pair, # would start a fragment, and %2B would turn into + if it
  // were passed through unescaped.
  access.password = QStringLiteral("p+ss&w=rd#1 é%2B/?");
  EXPECT_TRUE(fetch().isEmpty());
  ASSERT_EQ(server.requestCount(), 1u);
  const auto request = *server.lastRequest();
  QStringList keys;
  // The order can only be seen in the raw query, since param() looks values up by name. An
  // unescaped & in the password would also show here, as an extra key "w".
  for (const QString& pair : QString::fromStdString(request.rawQuery).split(QLatin1Char('&')))
    keys << pair.section(QLatin1Char('='), 0, 0);
  EXPECT_EQ(keys, (QStringList{"username", "password", "action", "stream_id", "limit"}));
  EXPECT_EQ(request.param("username"), "u se+r");
  EXPECT_EQ(request.param("password"), "p+ss&w=rd#1 é%2B/?");
  EXPECT_EQ(request.param("action"), "get_short_epg");
  EXPECT_EQ(request.param("stream_id"), "42");
  EXPECT_EQ(request.param("limit"), "10");
  EXPECT_EQ(LogCapture::startingWith(QStringLiteral("📺")), QStringList{"📺 Loading EPG for stream 42"});
  for (const QString& line : LogCapture::all())
    EXPECT_FALSE(line.contains(QStringLiteral("p+ss"))) << line.toStdString();

  // Without a password (or user, or address) nothing is asked and nothing logged.
  LogCapture::clear();
  // The server answered once above, so a count that stays at 1 proves that this fetch returned its
  // empty list without a request.
  access.password.clear();
  EXPECT_TRUE(fetch().isEmpty());
  EXPECT_EQ(server.requestCount(), 1u);
  EXPECT_TRUE(LogCapture::all().isEmpty());
}

// One server answer and what must come of it. The body is a std::string of raw bytes because one
// case holds a byte that is not valid UTF-8.
struct AnswerCase {
  const char* name;
  std::string body;
  std::string contentType;
  int status;
  QList<ShortEpgEntry> expected;
  // Tells a readable answer without programmes from a failed one, as both give an empty list.
  bool failureLogged;
};

// The text goes between the brackets as it is, so a case can pass several elements separated by
// commas, or ones that are not objects.
std::string listing(const std::string& programme) {
  return R"({"epg_listings":[)" + programme + "]}";
}

TEST_F(ShortEpgClientTest, ReadsAnswersOfEveryShape) {
  // Serves three cases that differ only in content type or status. 1700000000 is 22:13:20 UTC on
  // 14 November 2023, and the stop time 3600 seconds later gives 23:13:20.
  const std::string hello =
      listing(R"({"title":"SGVsbG8gV29ybGQ=","start_timestamp":1700000000,"stop_timestamp":"1700003600"})");
  const QDateTime start = utc(QStringLiteral("2023-11-14T22:13:20Z"));
  const QDateTime end = utc(QStringLiteral("2023-11-14T23:13:20Z"));
  const std::string json = "application/json";
  // Times are the subtle part: "1700000000000" is taken as milliseconds and gives the same start
  // as 1700000000, a null start_timestamp gives way to "start", and a missing stop becomes the
  // epoch. In the Latin-1 case the byte e9 is followed by a quote, which is not valid UTF-8, so
  // the text is read as Latin-1.
  const std::vector<AnswerCase> cases = {
      {"base64 title, number and text times", hello, json, 200, {{"Hello World", start, end}}, false},
      {"the same bytes as text/html", hello, "text/html", 200, {{"Hello World", start, end}}, false},
      {"arabic base64",
       listing(R"({"title":"2YXYsdit2KjYpw==","start_timestamp":1700000000,"stop_timestamp":1700003600})"),
       json,
       200,
       {{QStringLiteral("مرحبا"), start, end}},
       false},
      {"plain title",
       listing(R"({"title":"News","start_timestamp":1700000000,"stop_timestamp":1700003600})"),
       json,
       200,
       {{"News", start, end}},
       false},
      {"empty title dropped, non-objects skipped",
       listing(
           R"(1,"x",{"title":"","start_timestamp":1700000000},{"title":"TmV3cw==","start":"1700000000"})"),
       json,
       200,
       {{"News", start, kEpoch}},
       false},
      {"thirteen digits are milliseconds",
       listing(R"({"title":"News","start_timestamp":"1700000000000","stop_timestamp":1700003600})"),
       json,
       200,
       {{"News", start, end}},
       false},
      {"null timestamp falls back to a local date text",
       listing(
           R"({"title":"News","start_timestamp":null,"start":"2023-11-14 22:00:00","end":"2023-11-14T23:30:00Z"})"),
       json,
       200,
       {{"News", utc("2023-11-14T22:00:00Z"), utc("2023-11-14T23:30:00Z")}},
       false},
      {"garbage time",
       listing(R"({"title":"News","start_timestamp":"garbage","stop_timestamp":1700003600})"),
       json,
       200,
       {{"News", kEpoch, end}},
       false},
      {"plain UTF-8 title without a charset",
       listing(R"({"title":"Café","start_timestamp":1700000000})"),
       "text/plain",
       200,
       {{QStringLiteral("Café"), start, kEpoch}},
       false},
      {"Latin-1 title without a charset",
       listing("{\"title\":\"Caf\xe9\",\"start_timestamp\":1700000000}"),
       "text/plain",
       200,
       {{QStringLiteral("Café"), start, kEpoch}},
       false},
      {"a list", "[1,2]", json, 200, {}, false},
      {"no listings", R"({"x":1})", json, 200, {}, false},
      {"listings not a list", R"({"epg_listings":{"a":1}})", "text/html", 200, {}, false},
      {"empty text", "", "text/html", 200, {}, false},
      {"error status", hello, json, 500, {}, true},
      {"not json", "not json", "text/plain", 200, {}, true},
      {"malformed json", "{\"epg_listings\":[", json, 200, {}, true},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Registering the path again replaces the answer of the case before, and the log is cleared so
    // that an earlier failure line cannot satisfy this case.
    server.get("/player_api.php", HttpTestServer::text(c.body, c.status, c.contentType));
    LogCapture::clear();
    EXPECT_EQ(fetch(), c.expected);
    EXPECT_EQ(LogCapture::all().contains(QStringLiteral("EPG load failed for stream 42")), c.failureLogged);
  }
}

TEST_F(ShortEpgClientTest, ACancelledRequestEndsAtOnceEmptyAndUnlogged) {
  // The answer is held back for 20 s while the wait below is given 10 s, so only the cancel at 100
  // ms can end the task in time.
  server.get("/player_api.php",
             server.delayed(std::chrono::seconds(20), HttpTestServer::json(listing(R"({"title":"News"})"))));
  CancelToken token;
  // The lambda holds a copy of the token, which shares its state with the one passed to the
  // request. It is mutable because a captured copy is otherwise const.
  QTimer::singleShot(100, [token]() mutable { token.cancel(QStringLiteral("The current channel changed")); });
  EXPECT_TRUE(test::waitForTask(fetchShortEpg(HttpClient(), access, QStringLiteral("42"), token),
                                std::chrono::seconds(10))
                  .isEmpty());
  EXPECT_FALSE(LogCapture::all().contains(QStringLiteral("EPG load failed for stream 42")));

  // A refused connection is a failure like any other.
  access.playerApiAddress = QStringLiteral("http://127.0.0.1:%1").arg(test::refusedPort());
  EXPECT_TRUE(fetch().isEmpty());
  EXPECT_TRUE(LogCapture::all().contains(QStringLiteral("EPG load failed for stream 42")));
}

}  // namespace
}  // namespace torvane
