/*
 * Runs the HTTP client against a local server that can stall, trickle, drop or never end its
 * answers, and checks what comes back. Any status counts as an answer, while time-outs, cancels,
 * refused addresses, oversized bodies and broken connections arrive as an HttpException whose
 * error has a kind. Most tests register a path, build a request with requestFor(), and pass it to
 * fetch() for an answer or failureOf() for an error. Long stalls are paired with short limits, so
 * a result that arrives early shows that the client ended the request.
 */
#include "platform/http_client.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <optional>

#include "support/await.h"
#include "support/http_test_server.h"
#include "support/refused_port.h"

using namespace std::chrono_literals;
using torvane::HttpClient;
using torvane::HttpClientOptions;
using torvane::HttpError;
using torvane::HttpException;
using torvane::HttpRequest;
using torvane::HttpResponse;
using torvane::test::HttpTestServer;

namespace {

HttpRequest requestFor(const QUrl& url) {
  HttpRequest request;
  request.url = url;
  return request;
}

// Blocks until the task is done; an HttpException from the client passes through to the caller.
HttpResponse fetch(const HttpClient& client, HttpRequest request) {
  return torvane::test::waitForTask(client.get(std::move(request)));
}

// The error a request fails with; fails the test when it succeeds.
HttpError failureOf(const HttpClient& client, HttpRequest request) {
  try {
    const HttpResponse response = fetch(client, std::move(request));
    // ADD_FAILURE marks the test as failed but does not leave the function, so the caller goes on
    // with the default error returned at the end.
    ADD_FAILURE() << "expected a failure, got status " << response.status;
  } catch (const HttpException& e) {
    return e.error();
  }
  return {};
}

TEST(HttpClientTest, QueryValuesReachTheServerByteExact) {
  HttpTestServer server;
  server.get("/player_api.php", HttpTestServer::json("{}"));
  // Holds the characters that encoders get wrong. The % has to become %25, so "%2B" travels as
  // "%252B" and is not mistaken for a plus sign.
  const QString password = QStringLiteral("a+b%2B&= é");

  HttpRequest request = requestFor(server.url(QStringLiteral("/player_api.php?kept=1")));
  // These pairs are added behind the "kept=1" already in the address, in list order. Keys are
  // escaped like values, so "key+&" goes out as "key%2B%26".
  request.query = {{QStringLiteral("username"), QStringLiteral("demo")},
                   {QStringLiteral("password"), password},
                   {QStringLiteral("key+&"), QStringLiteral("x")}};
  const HttpResponse response = fetch(HttpClient(), request);

  ASSERT_EQ(response.status, 200);
  const auto seen = server.lastRequest();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->rawQuery, "kept=1&username=demo&password=a%2Bb%252B%26%3D%20%C3%A9&key%2B%26=x");
  EXPECT_EQ(seen->param("kept"), "1");
  EXPECT_EQ(seen->param("password"), password.toStdString());
  EXPECT_EQ(seen->param("key+&"), "x");
}

TEST(HttpClientTest, HeadersAreSentAndAnswerHeadersRead) {
  HttpTestServer server;
  server.get("/h", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("X-Answer", "42");
    res.set_content(R"({"title":"Übersicht ☕"})", "application/json; charset=utf-8");
  });
  HttpRequest request = requestFor(server.url(QStringLiteral("/h")));
  request.headers = {{"User-Agent", "VLC/3.0"}, {"X-Custom", "yes"}};
  const HttpResponse response = fetch(HttpClient(), request);

  // Names are looked up without regard to case, both for the request on the server and for the
  // answer below.
  EXPECT_EQ(server.lastRequest()->header("user-agent"), "VLC/3.0");
  EXPECT_EQ(server.lastRequest()->header("X-Custom"), "yes");
  EXPECT_EQ(response.header("x-answer"), "42");
  EXPECT_TRUE(response.isJsonContentType());
  const auto json = response.json();
  ASSERT_TRUE(json);
  EXPECT_EQ((*json)["title"].get<std::string>(), "Übersicht ☕");
  EXPECT_EQ(response.text(), QStringLiteral(R"({"title":"Übersicht ☕"})"));
}

TEST(HttpClientTest, AnyStatusIsAnAnswer) {
  HttpTestServer server;
  // 204 is the one success here and has no body, so it is served empty and its body is not
  // compared.
  for (int code : {404, 401, 500, 503, 204}) {
    SCOPED_TRACE(code);
    server.get("/s", HttpTestServer::text(code == 204 ? "" : "body of " + std::to_string(code), code));
    const HttpResponse response = fetch(HttpClient(), requestFor(server.url(QStringLiteral("/s"))));
    EXPECT_EQ(response.status, code);
    EXPECT_EQ(response.ok(), code == 204);
    if (code != 204) {
      EXPECT_EQ(response.body, QByteArray::fromStdString("body of " + std::to_string(code)));
    }
  }
}

TEST(HttpClientTest, MalformedJsonIsAnEmptyOptional) {
  HttpTestServer server;
  // The text is cut off after the colon. The transfer itself succeeded, so the status stays 200
  // and only json() comes back empty.
  server.get("/bad", HttpTestServer::json(R"({"user_info":)"));
  const HttpResponse response = fetch(HttpClient(), requestFor(server.url(QStringLiteral("/bad"))));
  EXPECT_EQ(response.status, 200);
  EXPECT_FALSE(response.json());
}

// A named charset is binding: bytes that do not fit it give no text at all. Without one, UTF-8 is
// tried first and Latin-1 takes whatever is not valid UTF-8. So "caf" plus the byte e9 reads as
// "café" under plain text/html, but as nothing under charset=utf-8.
TEST(HttpClientTest, BodyTextFollowsTheNamedCharsetElseUtf8ElseLatin1) {
  // Five letters of two bytes each, so reading them as the named iso-8859-1 gives ten characters
  // instead of an error.
  const QByteArray arabicUtf8 = QStringLiteral(u"\u0645\u0631\u062D\u0628\u0627").toUtf8();
  const QByteArray cafeLatin1("caf\xE9");
  struct Case {
    QByteArray contentType;
    QByteArray body;
    std::optional<QString> text;
  } cases[] = {
      {"application/json", arabicUtf8, QString::fromUtf8(arabicUtf8)},
      {"text/html", cafeLatin1, QStringLiteral(u"caf\u00E9")},
      {"", "plain", QStringLiteral("plain")},
      {"application/json; charset=UTF-8", arabicUtf8, QString::fromUtf8(arabicUtf8)},
      {"application/json; charset=utf-8", cafeLatin1, std::nullopt},
      {"text/plain; charset=\"iso-8859-1\"", arabicUtf8, QString::fromLatin1(arabicUtf8)},
      {"text/plain; charset=windows-1252", cafeLatin1, QStringLiteral(u"caf\u00E9")},
      {"application/json; charset=us-ascii", "ascii", QStringLiteral("ascii")},
      {"application/json; charset=US-ASCII", cafeLatin1, std::nullopt},
  };
  for (const Case& c : cases) {
    // Filled in by hand, as decoding depends only on the content type and the body and needs no
    // server.
    HttpResponse response;
    response.status = 200;
    response.contentType = c.contentType;
    response.body = c.body;
    EXPECT_EQ(response.decodedText(), c.text) << c.contentType.constData();
  }
}

TEST(HttpClientTest, ReceiveTimeoutFiresWhenTheServerStalls) {
  HttpTestServer server;
  server.get("/slow", server.delayed(20s, HttpTestServer::text("late")));
  HttpRequest request = requestFor(server.url(QStringLiteral("/slow")));
  // The server waits 20 s, so an error of this kind within the 10 s checked below can only come
  // from this limit.
  request.receiveTimeoutMs = 300;
  QElapsedTimer elapsed;
  elapsed.start();
  const HttpError error = failureOf(HttpClient(), request);
  EXPECT_EQ(error.kind, HttpError::Kind::receiveTimeout);
  EXPECT_LT(elapsed.elapsed(), 10000);  // far below the stall
}

TEST(HttpClientTest, ReceiveTimeoutRestartsOnEveryChunk) {
  HttpTestServer server;
  // Seven chunks have six gaps, about 1500 ms in all. A limit counted from the start of the
  // request would fire at 1200 ms and lose the last chunks.
  server.get("/trickle", server.trickle({"aaaa", "bbbb", "cccc", "dddd", "eeee", "ffff", "gggg"}, 250ms));
  HttpRequest request = requestFor(server.url(QStringLiteral("/trickle")));
  // Shorter than the whole answer (at least 6 x 250 ms), far longer than each gap.
  request.receiveTimeoutMs = 1200;
  const HttpResponse response = fetch(HttpClient(), request);
  EXPECT_EQ(response.body, "aaaabbbbccccddddeeeeffffgggg");
}

TEST(HttpClientTest, WholeRequestLimitCoversAnAnswerThatKeepsTrickling) {
  HttpTestServer server;
  // Every gap is far within the receive time-out; the whole answer takes well over a second.
  server.get("/trickle", server.trickle(std::vector<std::string>(40, "abcd"), 100ms));
  // Forty pieces at 100 ms take about 4 s. The receive limit never fires because data keeps
  // coming, so the 400 ms total limit ends the request, and with a kind of its own.
  HttpRequest request = requestFor(server.url(QStringLiteral("/trickle")));
  request.receiveTimeoutMs = 5000;
  request.totalTimeoutMs = 400;
  EXPECT_EQ(failureOf(HttpClient(), request).kind, HttpError::Kind::requestTimeout);

  // A quick answer is untouched by the limit.
  server.get("/quick", HttpTestServer::text("done"));
  HttpRequest quick = requestFor(server.url(QStringLiteral("/quick")));
  quick.totalTimeoutMs = 400;
  EXPECT_EQ(fetch(HttpClient(), quick).body, "done");
}

TEST(HttpClientTest, ClosingAClientAbortsItsRequestsAndRefusesNewOnes) {
  HttpTestServer server;
  server.get("/slow", server.delayed(20s, HttpTestServer::text("late")));
  server.get("/other", server.delayed(300ms, HttpTestServer::text("other")));
  // Two clients on the same thread: closing one must end both of its requests and leave the
  // request of the other alone.
  HttpClient closing;
  HttpClient other;
  std::optional<HttpError> first;
  std::optional<HttpError> second;
  std::optional<QByteArray> untouched;
  // The address is taken by value because the caller passes a temporary that is gone after the
  // first suspension. The client and the result are references and must outlive the task.
  const auto failure = [](const HttpClient& client, QUrl url,
                          std::optional<HttpError>& out) -> QCoro::Task<> {
    try {
      QCoro::Task<HttpResponse> getting = client.get(requestFor(url));
      (void)co_await getting;
    } catch (const HttpException& e) {
      out = e.error();
    }
  };
  const auto body = [](const HttpClient& client, QUrl url, std::optional<QByteArray>& out) -> QCoro::Task<> {
    QCoro::Task<HttpResponse> getting = client.get(requestFor(url));
    out = (co_await getting).body;
  };
  QCoro::Task<> a = failure(closing, server.url(QStringLiteral("/slow")), first);
  QCoro::Task<> b = failure(closing, server.url(QStringLiteral("/slow")), second);
  QCoro::Task<> c = body(other, server.url(QStringLiteral("/other")), untouched);
  // All three requests must have reached the server before the close; otherwise the test might
  // only see new requests being refused, not running ones being aborted.
  ASSERT_TRUE(server.waitForRequests(3, 5s));
  QElapsedTimer elapsed;
  elapsed.start();
  closing.close(QStringLiteral("archive superseded"));
  torvane::test::waitForTask(std::move(a));
  torvane::test::waitForTask(std::move(b));
  torvane::test::waitForTask(std::move(c));
  EXPECT_LT(elapsed.elapsed(), 10000);  // far below the stall
  for (const std::optional<HttpError>& error : {first, second}) {
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, HttpError::Kind::cancelled);
    EXPECT_EQ(error->reason, QStringLiteral("archive superseded"));
  }
  EXPECT_EQ(untouched, QByteArray("other"));

  EXPECT_TRUE(closing.isClosed());
  // The count is taken after the three earlier requests, so an unchanged value shows that the
  // closed client refused this one without contacting the server.
  const size_t before = server.requestCount();
  EXPECT_EQ(failureOf(closing, requestFor(server.url(QStringLiteral("/other")))).kind,
            HttpError::Kind::cancelled);
  EXPECT_EQ(server.requestCount(), before);
}

TEST(HttpClientTest, CancelCarriesItsReason) {
  HttpTestServer server;
  server.get("/slow", server.delayed(20s, HttpTestServer::text("late")));
  HttpRequest request = requestFor(server.url(QStringLiteral("/slow")));
  // The timer holds a copy of the request's token, and failureOf() takes a copy of the request.
  // All of these share one state, so the cancel reaches the running transfer with its reason.
  QTimer::singleShot(100,
                     [token = request.cancel]() mutable { token.cancel(QStringLiteral("Screen closed")); });
  QElapsedTimer elapsed;
  elapsed.start();
  const HttpError error = failureOf(HttpClient(), request);
  EXPECT_EQ(error.kind, HttpError::Kind::cancelled);
  EXPECT_EQ(error.reason, QStringLiteral("Screen closed"));
  EXPECT_LT(elapsed.elapsed(), 10000);  // far below the stall
}

TEST(HttpClientTest, AlreadyCancelledTokenMakesNoRequest) {
  HttpTestServer server;
  server.get("/x", HttpTestServer::text("x"));
  HttpRequest request = requestFor(server.url(QStringLiteral("/x")));
  // Cancelled before the request is handed over, so the client has to look at the token before it
  // connects; the count of 0 below proves that it does.
  request.cancel.cancel(QStringLiteral("Catalogue refresh cancelled"));
  const HttpError error = failureOf(HttpClient(), request);
  EXPECT_EQ(error.kind, HttpError::Kind::cancelled);
  EXPECT_EQ(error.reason, QStringLiteral("Catalogue refresh cancelled"));
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST(HttpClientTest, RedirectsFollowOrAreReturned) {
  HttpTestServer server;
  server.get("/from", HttpTestServer::redirect("/to"));
  server.get("/to", HttpTestServer::text("arrived"));
  const QUrl from = server.url(QStringLiteral("/from"));

  // The client's option sets the default and the request can override it, as the last check shows
  // with a client that would otherwise follow.
  HttpClientOptions noFollow;
  noFollow.followRedirects = false;
  const HttpResponse manual = fetch(HttpClient(noFollow), requestFor(from));
  EXPECT_EQ(manual.status, 302);
  // The header is handed on as the server sent it, still relative and not resolved against the
  // address.
  EXPECT_EQ(manual.header("Location"), "/to");
  EXPECT_TRUE(server.requestsTo("/to").empty());

  const HttpResponse followed = fetch(HttpClient(), requestFor(from));
  EXPECT_EQ(followed.status, 200);
  EXPECT_EQ(followed.body, "arrived");

  HttpRequest overridden = requestFor(from);
  overridden.followRedirects = false;
  EXPECT_EQ(fetch(HttpClient(), overridden).status, 302);
}

TEST(HttpClientTest, BodyOverMaxBytesIsRefused) {
  HttpTestServer server;
  server.get("/big", HttpTestServer::bytes(std::string(100'000, 'x')));
  server.get("/chunked", server.trickle(std::vector<std::string>(40, std::string(1000, 'y')), 1ms));
  // The announced length can be refused from the headers, while the trickled body of 40 x 1000
  // bytes has to be counted as it arrives. Both must end in the same error.
  for (const char* path : {"/big", "/chunked"}) {  // announced length and unannounced length
    SCOPED_TRACE(path);
    HttpRequest request = requestFor(server.url(QString::fromLatin1(path)));
    request.maxBytes = 10'000;
    EXPECT_EQ(failureOf(HttpClient(), request).kind, HttpError::Kind::tooLarge);
  }
  HttpRequest fits = requestFor(server.url(QStringLiteral("/chunked")));
  // Exactly the size of the body: the limit is inclusive, so 40,000 bytes pass where one more
  // would not.
  fits.maxBytes = 40'000;
  EXPECT_EQ(fetch(HttpClient(), fits).body.size(), 40'000);
}

TEST(HttpClientTest, LargeBodiesArriveWholeAndInOrder) {
  // Larger than a read step many times over, with and without an announced length.
  std::string body(6 << 20, '\0');
  // The letters repeat every 26 bytes, and the division shifts the pattern by one more every 4093,
  // so lost or swapped blocks do not line up. For example, byte 4093 is 'a', where the plain
  // pattern would give 'z'.
  for (size_t i = 0; i < body.size(); ++i) body[i] = char('a' + (i * 7 + i / 4093) % 26);
  const std::string piece = body.substr(0, 700'000);
  HttpTestServer server;
  server.get("/big", HttpTestServer::bytes(body));
  server.get("/chunked", server.trickle(std::vector<std::string>(4, piece), 1ms));
  const QByteArray expected = QByteArray::fromStdString(body);
  // Compared inside EXPECT_TRUE, so a mismatch does not print megabytes of body text.
  EXPECT_TRUE(fetch(HttpClient(), requestFor(server.url(QStringLiteral("/big")))).body == expected);
  EXPECT_TRUE(fetch(HttpClient(), requestFor(server.url(QStringLiteral("/chunked")))).body ==
              QByteArray::fromStdString(piece + piece + piece + piece));
  QByteArray streamed;
  // The same bytes through the streaming call: the chunks may have any size, but joined in the
  // order of the calls they must equal the body.
  torvane::test::waitForTask(HttpClient().getStream(requestFor(server.url(QStringLiteral("/big"))),
                                                    [&](const QByteArray& chunk) {
                                                      streamed += chunk;
                                                      return true;
                                                    }));
  EXPECT_TRUE(streamed == expected);
}

TEST(HttpClientTest, ConnectionDroppedMidBodyIsANetworkError) {
  HttpTestServer server;
  // Part of the body has arrived when the connection breaks. It must not be returned as a short
  // but successful answer, even though a status was already received.
  server.get("/drop", server.dropMidBody(std::string(50'000, 'z'), 10'000));
  const HttpError error = failureOf(HttpClient(), requestFor(server.url(QStringLiteral("/drop"))));
  EXPECT_EQ(error.kind, HttpError::Kind::network);
}

TEST(HttpClientTest, StreamingStopsWhenTheCallbackSaysSo) {
  HttpTestServer server;
  // This answer has no end, so the test finishes only because the callback returns false.
  server.get("/live.ts", server.endless(std::string(4096, 'G'), 20ms));
  int chunks = 0;
  qint64 bytes = 0;
  const HttpResponse response = torvane::test::waitForTask(HttpClient().getStream(
      requestFor(server.url(QStringLiteral("/live.ts"))), [&](const QByteArray& chunk) {
        ++chunks;
        bytes += chunk.size();
        // True for the first two chunks and false for the third. The count of exactly 3 below
        // shows that no call follows a false, even if more data is waiting.
        return chunks < 3;
      }));
  // Stopping from the callback is a normal end: the answer comes back with its status instead of
  // an exception. Its body stays empty because the chunks went to the callback alone.
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(chunks, 3);
  EXPECT_GT(bytes, 0);
  EXPECT_TRUE(response.body.isEmpty());
}

TEST(HttpClientTest, OnlyAbsoluteHttpUrlsAreFetched) {
  HttpTestServer server;
  const QString port = QString::number(server.port());
  // Covers other schemes, a missing host, a path alone, an address without a scheme and an empty
  // one. Each must fail as invalidUrl before any connection is made.
  for (const QString& text :
       {QStringLiteral("ftp://127.0.0.1:%1/x").arg(port), QStringLiteral("file:///etc/passwd"),
        QStringLiteral("http://"), QStringLiteral("/player_api.php"),
        QStringLiteral("127.0.0.1:%1").arg(port), QString()}) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(failureOf(HttpClient(), requestFor(QUrl(text))).kind, HttpError::Kind::invalidUrl);
  }
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST(HttpClientTest, FailuresNeverRevealTheUrlOrPassword) {
  const std::string secret = "Pw-SecretValue-77";
  const int closedPort = torvane::test::refusedPort();
  HttpTestServer server;
  server.get("/drop", server.dropMidBody(std::string(20'000, 'z'), 100));

  // One address fails before a connection exists and the other in the middle of the body, so the
  // messages of both stages are checked.
  const QList<QUrl> urls = {QUrl(QStringLiteral("http://127.0.0.1:%1/player_api.php").arg(closedPort)),
                            server.url(QStringLiteral("/drop"))};
  for (const QUrl& url : urls) {
    HttpRequest request = requestFor(url);
    request.query = {{QStringLiteral("username"), QStringLiteral("demo")},
                     {QStringLiteral("password"), QString::fromStdString(secret)}};
    // Captured around the request alone, and read back after the catch so that both streams are
    // restored before the checks and the next round.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    std::string what;
    try {
      fetch(HttpClient(), request);
      ADD_FAILURE() << "expected a failure";
    } catch (const HttpException& e) {
      what = e.what();
      EXPECT_EQ(e.error().reason.toStdString().find(secret), std::string::npos);
    }
    const std::string printed =
        testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout();
    // An empty message would pass the searches below without proving anything, so it has to be
    // ruled out first.
    EXPECT_FALSE(what.empty());
    EXPECT_EQ(what.find(secret), std::string::npos);
    EXPECT_EQ(what.find("127.0.0.1"), std::string::npos);
    EXPECT_EQ(printed.find(secret), std::string::npos);
  }
}

TEST(HttpClientTest, ManyRequestsShareOneManagerAndNoneLeaks) {
  HttpTestServer server;
  server.get("/ok", HttpTestServer::text("ok"));
  server.get("/slow", server.delayed(1000ms, HttpTestServer::text("late")));  // far beyond the 20 ms
  const HttpClient client;
  // Each round follows a timed-out request with a normal one on the same client, so a state left
  // behind by the abort would spoil the next answer.
  for (int i = 0; i < 10; ++i) {
    HttpRequest request = requestFor(server.url(QStringLiteral("/slow")));
    // The server holds the answer back for 1000 ms, fifty times this limit, so the time-out wins
    // even on a slow machine.
    request.receiveTimeoutMs = 20;
    EXPECT_EQ(failureOf(client, request).kind, HttpError::Kind::receiveTimeout);
    EXPECT_EQ(fetch(client, requestFor(server.url(QStringLiteral("/ok")))).body, "ok");
  }
  // Compares addresses: repeated calls on this thread must return the same object, not an equal
  // one.
  EXPECT_EQ(&HttpClient::threadManager(), &HttpClient::threadManager());
}

}  // namespace
