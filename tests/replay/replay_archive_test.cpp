/*
 * Checks how a replay archive is asked for and how its answer becomes a list of programmes. The
 * fixture's tests send a whole answer through a local HTTP server and get back either a list or
 * nothing when the request failed, so an empty table and a failure stay apart. The plain tests
 * call the parsing functions directly with JSON values, for times and titles. The case tables hold
 * an input beside its expected result, and the input is printed when they differ.
 */
#include <gtest/gtest.h>

#include <QTimeZone>

#include "library/replay/archive_parsing.h"
#include "library/replay/archive_request.h"
#include "support/await.h"
#include "support/http_test_server.h"

namespace torvane {
namespace {

using test::HttpTestServer;

// Reduces programmes to their titles in the order given, so that one comparison covers both
// content and order.
QStringList titles(const QList<ArchiveProgramme>& programmes) {
  QStringList out;
  for (const ArchiveProgramme& p : programmes) out << p.title;
  return out;
}

// Every answer goes through real HTTP: the charset decision depends on the Content-Type sent.
class ArchiveAnswerTest : public ::testing::Test {
 protected:
  // The programmes read from an answer, or none when the request counts as failed.
  std::optional<QList<ArchiveProgramme>> read(const std::string& body, int status = 200,
                                              const std::string& type = "application/json") {
    // The handler is set up before the request goes out and fixes the status, the body and the
    // Content-Type for this call.
    server.get("/player_api.php", HttpTestServer::text(body, status, type));
    try {
      // The temporary client lives until waitForTask returns, because both are in one full
      // expression. The password holds a plus and a percent sign so that escaping shows in the
      // query.
      return test::waitForTask(
          fetchArchiveProgrammes(HttpClient(), archiveRequest({server.baseUrl(), QStringLiteral("u"),
                                                               QStringLiteral("p+%"), QStringLiteral("7")})));
    } catch (const std::exception&) {
      // Whatever the exception, the caller sees the same empty optional.
      return std::nullopt;
    }
  }
  HttpTestServer server;
};

TEST_F(ArchiveAnswerTest, RequestCarriesTheFourKeysInOrderAndNoUserAgentOfOurOwn) {
  ASSERT_TRUE(read(R"({"epg_listings":[]})"));
  const auto request = server.lastRequest();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->path, "/player_api.php");
  // The raw query is compared because a decoded one would hide the order and the escapes: the plus
  // becomes %2B and the percent sign %25.
  EXPECT_EQ(request->rawQuery, "username=u&password=p%2B%25&action=get_simple_data_table&stream_id=7");
  // A search from position 0 gives 0 when the header begins with VLC, and something else
  // otherwise.
  EXPECT_NE(request->header("User-Agent").rfind("VLC", 0), 0u);
  // An address that already ends in /player_api.php does not get the path a second time.
  EXPECT_EQ(archiveRequest({QStringLiteral("http://h:1/player_api.php"), {}, {}, {}}).url,
            QUrl(QStringLiteral("http://h:1/player_api.php")));
  EXPECT_EQ(archiveRequest({}).totalTimeoutMs, 12000);
}

TEST_F(ArchiveAnswerTest, ListsAreFoundAndReadAsTheServerGivesThem) {
  struct Case {
    std::string body;
    std::optional<QStringList> titles;  // none: the request fails
  };
  // A null epg_listings falls through to listings, while an empty one is taken and ends the
  // search. A value that is no list gives an empty table, but an entry that is no object fails the
  // whole answer. An empty or null title gives way to the name, trimmed, and an entry with neither
  // is dropped, so four entries become N and M.
  const std::vector<Case> cases = {
      {R"({"epg_listings":null,"listings":[{"title":"QQ=="}]})", QStringList{"A"}},
      {R"({"epg_listings":[],"listings":[{"title":"QQ=="}]})", QStringList{}},
      {R"({"epg":[{"title":"plain words"}]})", QStringList{"plain words"}},
      {R"([])", QStringList{}},
      {R"("text")", QStringList{}},
      {R"({"epg_listings":{"title":"x"}})", QStringList{}},
      {R"({"epg_listings":[{"title":"x"},5]})", std::nullopt},
      {R"({"epg_listings":[{"name":"N"},{"title":"","name":"N"},{"title":null,"name":"  M  "},{"title":"  "}]})",
       QStringList{"N", "M"}},
      {R"({"epg_listings":[{"title":"b"},{"title":"a"}]})", QStringList{"b", "a"}},
      {"not json", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto found = read(c.body);
    // Whether there is a result at all is settled first, since the next line dereferences both
    // optionals.
    ASSERT_EQ(found.has_value(), c.titles.has_value()) << c.body;
    if (found) EXPECT_EQ(titles(*found), *c.titles) << c.body;
  }
  // Any status but 200 is an empty table, whatever the body.
  const auto missing = read(R"({"epg_listings":[{"title":"x"}]})", 404);
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->isEmpty());
}

TEST_F(ArchiveAnswerTest, BodyIsDecodedByItsCharsetElseUtf8ElseLatin1) {
  const std::string arabic = "{\"epg_listings\":[{\"title\":\"\xD8\xA3\xD8\xAE\xD8\xA8\xD8\xA7\xD8\xB1\"}]}";
  // A lone byte 0xE9 is é in Latin-1 but broken UTF-8, so this body separates the two decoders.
  const std::string latin1 = "{\"epg_listings\":[{\"title\":\"caf\xE9\"}]}";
  const auto ascii = read(latin1, 200, "application/json; charset=us-ascii");
  EXPECT_FALSE(ascii.has_value());  // a byte of 0x80 or more in US-ASCII: the request fails
  const auto utf8 = read(arabic, 200, "application/json");
  ASSERT_TRUE(utf8);
  EXPECT_EQ(titles(*utf8), QStringList{QString::fromUtf8("أخبار")});
  const auto latin = read(latin1, 200, "application/json");
  ASSERT_TRUE(latin);
  EXPECT_EQ(titles(*latin), QStringList{QString::fromUtf8("café")});
  const auto named = read(latin1, 200, "application/json; charset=ISO-8859-1");
  ASSERT_TRUE(named);
  EXPECT_EQ(titles(*named), QStringList{QString::fromUtf8("café")});
}

TEST(ArchiveParsing, TimesAreSecondsMillisecondsOrIsoDates) {
  // The tests run with TZ=UTC; local time equals UTC here.
  const QDateTime expected(QDate(2023, 11, 14), QTime(22, 13, 20), Qt::LocalTime);
  struct Case {
    Json value;
    std::optional<QDateTime> time;
  };
  // The number 1700000000 is 22:13:20 UTC on 14 November 2023. The same moment with three more
  // zeros is read as milliseconds. Signs, spaces and leading zeros are allowed, and dates without
  // a zone are local time.
  const std::vector<Case> cases = {
      {"1700000000", expected},
      {"1700000000000", expected},
      {1700000000, expected},
      {" 1700000000 ", expected},
      {"+1700000000", expected},
      {"0001700000000", expected},  // leading zeros do not make it milliseconds
      {"2024-01-02 14:30:00", QDateTime(QDate(2024, 1, 2), QTime(14, 30), Qt::LocalTime)},
      {"2024-01-02T14:30:00", QDateTime(QDate(2024, 1, 2), QTime(14, 30), Qt::LocalTime)},
      {"2024-01-02", QDateTime(QDate(2024, 1, 2), QTime(0, 0), Qt::LocalTime)},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto time = parseArchiveTime(&c.value);
    ASSERT_EQ(time.has_value(), c.time.has_value()) << c.value.dump();
    if (time) {
      EXPECT_EQ(*time, *c.time) << c.value.dump();
      // Two QDateTime values are equal when they name the same instant, even in different zones,
      // so the clock time is compared too.
      EXPECT_EQ(time->time().toString(QStringLiteral("HH:mm:ss")),
                c.time->time().toString(QStringLiteral("HH:mm:ss")));
    }
  }
  // A null pointer stands for a missing key; the table above covers a key whose value is null.
  EXPECT_FALSE(parseArchiveTime(nullptr));
  const Json tooLate = "8640000000000001";
  // One past the last accepted value throws, unlike text that is no time, which gives no value.
  EXPECT_THROW(parseArchiveTime(&tooLate), ArchiveParseError);
  const Json edge = "8640000000000000";
  EXPECT_TRUE(parseArchiveTime(&edge));

  // A programme takes start_timestamp before start, and stop_timestamp, end, stop in that order.
  const ArchiveProgramme programme = parseArchiveProgramme(Json{{"title", "QQ=="},
                                                                {"start_timestamp", nullptr},
                                                                {"start", "1700000000"},
                                                                {"end", "1700000060"},
                                                                {"stop", "1"}});
  EXPECT_EQ(programme.title, QStringLiteral("A"));
  // The null start_timestamp is passed over in favour of start.
  EXPECT_EQ(programme.start, expected);
  // Without a stop_timestamp, end wins over stop: 1700000060 is 60 s after the start, while stop
  // would give 1 s after 1970 began.
  EXPECT_EQ(programme.end, expected.addSecs(60));
}

TEST(ArchiveParsing, TitlesDecodeFromBase64OnlyWhenThatGivesUtf8) {
  // A title counts as Base64 when it is padded, has no foreign characters and decodes to UTF-8:
  // TmV3cw== becomes News, but /w== is the byte 0xFF and stays as it is. Null and empty give an
  // empty string, and a number gives its digits.
  const std::vector<std::pair<Json, QString>> cases = {
      {"QQ==", QStringLiteral("A")},
      {"  TmV3cw==  ", QStringLiteral("TmV3cw==")},  // spaces are no Base64: shown as they are, trimmed
      {"TmV3cw==", QStringLiteral("News")},
      {"/w==", QStringLiteral("/w==")},  // 0xFF is no UTF-8
      {"Hello world", QStringLiteral("Hello world")},
      {"ab", QStringLiteral("ab")},  // unpadded: a word, not one byte of data
      {"N", QStringLiteral("N")},
      {"", QString()},
      {nullptr, QString()},
      {42, QStringLiteral("42")},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(decodeArchiveText(&value), text) << value.dump();
}

}  // namespace
}  // namespace torvane
