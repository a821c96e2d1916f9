/*
 * Tests the service that sends a request to the first of several backend origins that gives a
 * usable answer. Local HTTP servers play good, slow and useless origins, and each test checks who
 * was asked, what the caller got and what state was kept. A request starts at the active origin;
 * when all fail and allowRefresh is set, the service may download a new origin list, and it blocks
 * further requests for a while if that does not help. Blocks and intervals follow the fixture's
 * own clock, which tests advance by hand, whereas time-outs run in real time.
 */
#include <gtest/gtest.h>
#include <QCoroTask>
#include <QElapsedTimer>

#include <atomic>
#include <chrono>

#include "accounts/backend/backend_domain_service.h"
#include "backend_test_support.h"

namespace torvane {
namespace {

using namespace std::chrono_literals;
using test::BackendFixture;
using test::HttpTestServer;
using test::loopbackOrigin;

// The host does not resolve, so an answer means the origin was replaced. kPath must stay equal to
// the path of this address, since the servers register their answers under it.
const QUrl kRequest(QStringLiteral("https://backend.invalid/api/v1/providers/abc?lang=en"));
const char* kPath = "/api/v1/providers/abc";
const char* kOkBody = R"({"success":true,"data":{"x":1}})";

// Short enough to end a stalled origin quickly, long enough for a loopback answer under load.
HttpClient shortClient(int receiveMs = 2000) {
  return HttpClient(HttpClientOptions{3000, 3000, receiveMs, true});
}

// Sends one request and waits for it. With allowRefresh false, the default here, a total failure
// neither downloads the origin list nor sets a retry block.
HttpResponse request(BackendDomainService& service, bool allowRefresh = false,
                     HttpClient client = shortClient()) {
  return test::awaitTask(
      service.requestViaBackend(client, {{"platform", "windows"}}, kRequest, allowRefresh));
}

// The BackendDomainException message of a request, or "answered".
QString failureOf(BackendDomainService& service, bool allowRefresh = false) {
  // An HTTP error status still counts as answered. Other exception types are not caught, so they
  // fail the test instead of passing for a backend failure.
  try {
    request(service, allowRefresh);
    return QStringLiteral("answered");
  } catch (const BackendDomainException& error) {
    return error.message();
  }
}

TEST(BackendDomainService, FailsOverToTheFirstOriginThatAnswersAndStoresIt) {
  BackendFixture fx;
  HttpTestServer slow;
  HttpTestServer good;
  // The delay is ten times the client's 2 s receive time-out, so this origin can only be given up,
  // never answer in time.
  slow.get(kPath, slow.delayed(20s, HttpTestServer::json(kOkBody)));
  good.get(kPath, HttpTestServer::json(kOkBody));
  const QString refused = loopbackOrigin(test::refusedPort());
  const QString slowOrigin = slow.baseUrl();
  const QString goodOrigin = good.baseUrl();
  // The order matters: a refused connection and a stalled one both have to be passed over before
  // the good origin is reached.
  auto service = fx.makeService({refused, slowOrigin, goodOrigin});

  QElapsedTimer elapsed;
  elapsed.start();
  const HttpResponse answer = request(*service);
  EXPECT_LT(elapsed.elapsed(), 10000);  // the slow origin was given up long before it answers
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, kOkBody);

  // Path, query and headers reach the origin unchanged.
  ASSERT_EQ(good.requestCount(), 1u);
  const auto seen = *good.lastRequest();
  EXPECT_EQ(seen.target, "/api/v1/providers/abc?lang=en");
  EXPECT_EQ(seen.header("platform"), "windows");
  EXPECT_EQ(slow.requestCount(), 1u);

  // The whole text is compared, so the names and order of the fields are part of what is checked.
  // Both times are 0, as no list was downloaded and no block set.
  EXPECT_EQ(fx.storedStateText(),
            QStringLiteral(R"({"domains":["%1","%2","%3"],"active":"%3","main_domain":null,)"
                           R"("next_config_attempt":0,"retry_after":0})")
                .arg(refused, slowOrigin, goodOrigin));

  // The next request starts at the active origin.
  request(*service);
  EXPECT_EQ(good.requestCount(), 2u);
  // Still one request: starting again at the top of the list would have made it two.
  EXPECT_EQ(slow.requestCount(), 1u);
}

TEST(BackendDomainService, OriginAnswersDecideTheOutcome) {
  struct Case {
    const char* name;
    HttpTestServer::Handler first;
    int expectedStatus;  // status given to the caller
    bool secondTried;    // whether the next origin was asked
    int activeIndex;     // origin that is active afterwards
  };
  // A status other than 200 is handed to the caller as the backend's own answer. A 200 has to
  // prove itself with a boolean success, whatever its value, or with encryptedData; otherwise the
  // next origin is asked.
  const Case cases[] = {
      {"404 is returned at once", HttpTestServer::status(404, "gone"), 404, false, 0},
      {"500 is returned at once", HttpTestServer::json(R"({"success":false})", 500), 500, false, 0},
      {"200 HTML page is skipped", HttpTestServer::text("<html>parked</html>", 200, "text/html"), 200, true,
       1},
      {"200 non-bool success is skipped", HttpTestServer::json(R"({"success":"yes"})"), 200, true, 1},
      {"200 success false is usable", HttpTestServer::json(R"({"success":false})"), 200, false, 0},
      {"200 encryptedData is usable", HttpTestServer::json(R"({"encryptedData":"AAAA"})"), 200, false, 0},
      {"redirect is not followed", HttpTestServer::redirect("/elsewhere"), 302, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BackendFixture fx;
    HttpTestServer first;
    HttpTestServer second;
    first.get(kPath, c.first);
    // A redirect that was followed would arrive here and be counted.
    first.get("/elsewhere", HttpTestServer::json(kOkBody));
    second.get(kPath, HttpTestServer::json(kOkBody));
    // `second` is active so that "active does not change" is visible: first is tried after it fails.
    HttpTestServer dead;
    const QString deadOrigin = dead.baseUrl();
    // A 200 that is not JSON is skipped, so this origin hands the request on and the answer of the
    // first server decides the case.
    dead.get(kPath, HttpTestServer::status(200, "not json"));
    auto service = fx.makeService({deadOrigin, first.baseUrl(), second.baseUrl()});
    const HttpResponse answer = request(*service);
    EXPECT_EQ(answer.status, c.expectedStatus);
    EXPECT_EQ(second.requestCount(), c.secondTried ? 1u : 0u);
    EXPECT_EQ(first.requestsTo("/elsewhere").size(), 0u);
    // A non-200 answer leaves the active origin alone, while a usable 200 makes its sender active.
    // So a 404 from the first server keeps the dead origin, success false makes the first one
    // active, and the HTML page ends with the second.
    const QString expectedActive = c.activeIndex == 0 && c.expectedStatus != 200 ? deadOrigin
                                   : c.activeIndex == 0                          ? first.baseUrl()
                                                                                 : second.baseUrl();
    EXPECT_EQ(service->loadBackendDomainState().active, expectedActive);
  }
}

TEST(BackendDomainService, TotalFailureBlocksRequestsUntilLiftedOrExpired) {
  BackendFixture fx;
  HttpTestServer parked;  // answers, but never with a backend payload
  parked.get(kPath, HttpTestServer::text("<html>parked</html>", 200, "text/html"));
  auto service = fx.makeService({loopbackOrigin(test::refusedPort()), parked.baseUrl()});

  // Without allowRefresh a failure changes nothing.
  EXPECT_EQ(failureOf(*service, false), BackendDomainException::kNoDomainReachable);
  // Nothing was written at all, not even a state with default values.
  EXPECT_EQ(fx.storedStateText(), QString());
  EXPECT_EQ(service->loadBackendDomainState().retryAfter, 0);

  EXPECT_EQ(failureOf(*service, true), BackendDomainException::kNoDomainReachable);
  // The fixture's clock stands still between calls, so the end of the 30 s block can be compared
  // exactly.
  const qint64 blockedUntil = fx.clock.nowMs() + 30000;
  EXPECT_EQ(service->loadBackendDomainState().retryAfter, blockedUntil);
  EXPECT_TRUE(fx.storedStateText().endsWith(QStringLiteral("\"retry_after\":%1}").arg(blockedUntil)));
  ASSERT_EQ(parked.requestCount(), 2u);

  // Refused without touching the network, with or without allowRefresh.
  fx.clock.advanceMs(29999);
  // One millisecond of the block is left. Asking with allowRefresh must not get around it either.
  EXPECT_EQ(failureOf(*service, false), BackendDomainException::kTemporarilyUnavailable);
  EXPECT_EQ(failureOf(*service, true), BackendDomainException::kTemporarilyUnavailable);
  EXPECT_EQ(parked.requestCount(), 2u);

  // Start-up lifts the block.
  test::awaitTask(service->clearBackendRetryAfter());
  EXPECT_EQ(service->loadBackendDomainState().retryAfter, 0);
  // The request goes out again, taking the count from 2 to 3. Without allowRefresh it sets no new
  // block, so the next call is free to go out too.
  EXPECT_EQ(failureOf(*service, false), BackendDomainException::kNoDomainReachable);
  EXPECT_EQ(parked.requestCount(), 3u);

  // And the block also runs out by itself.
  EXPECT_EQ(failureOf(*service, true), BackendDomainException::kNoDomainReachable);
  // The clock now equals retryAfter exactly, and the request is let through: the block holds only
  // while the time is below that value. The failure before and the one after bring the count from
  // 3 to 5.
  fx.clock.advanceMs(30000);
  EXPECT_EQ(failureOf(*service, false), BackendDomainException::kNoDomainReachable);
  EXPECT_EQ(parked.requestCount(), 5u);
}

TEST(BackendDomainService, AStateThatCannotBeStoredIsNotActedOn) {
  BackendFixture fx;
  HttpTestServer parked;
  parked.get(kPath, HttpTestServer::text("<html>parked</html>", 200, "text/html"));
  auto service = fx.makeService({parked.baseUrl()});
  // Made read-only only after the service exists, so its start is normal and just the later write
  // fails.
  fx.preferences.setReadOnly(true);
  // The total failure's retry block could not be stored: the next request still goes out.
  EXPECT_EQ(failureOf(*service, true), BackendDomainException::kNoDomainReachable);
  // The state in memory must not run ahead of the stored one. A block kept only in memory would
  // refuse the next request, and the parked server would count one instead of two.
  EXPECT_EQ(service->loadBackendDomainState().retryAfter, 0);
  EXPECT_EQ(failureOf(*service, false), BackendDomainException::kNoDomainReachable);
  EXPECT_EQ(parked.requestCount(), 2u);
  EXPECT_EQ(fx.storedStateText(), QString());
}

TEST(BackendDomainService, StoredStateIsReadOnceAndDamageFallsBackToDefaults) {
  BackendFixture fx;
  HttpTestServer good;
  good.get(kPath, HttpTestServer::json(kOkBody));
  const QString key = QString::fromLatin1(BackendDomainService::kStateKey);

  // A pending block in the stored state refuses requests.
  EXPECT_TRUE(
      fx.preferences.setString(key, QStringLiteral(R"({"domains":["%1"],"active":"%1","main_domain":null,)"
                                                   R"("next_config_attempt":0,"retry_after":%2})")
                                        .arg(good.baseUrl())
                                        .arg(fx.clock.nowMs() + 5000)));
  {
    // The block has 5 s left and was written before this service existed, so it has to hold across
    // a restart. The server that would answer is not even asked.
    auto service = fx.makeService({loopbackOrigin(test::refusedPort())});
    EXPECT_EQ(failureOf(*service), BackendDomainException::kTemporarilyUnavailable);
    EXPECT_EQ(good.requestCount(), 0u);
  }

  // Text that is not a valid state: defaults for the run, the text stays until the next change.
  EXPECT_TRUE(fx.preferences.setString(key, QStringLiteral("{not json")));
  auto service = fx.makeService({loopbackOrigin(test::refusedPort())});
  EXPECT_EQ(failureOf(*service), BackendDomainException::kNoDomainReachable);
  // A failure without allowRefresh changes no state, so there is no reason to write and the
  // damaged text is still there.
  EXPECT_EQ(fx.storedStateText(), QStringLiteral("{not json"));

  // A successful request stores the state, which replaces the damaged text with a valid one.
  auto recovering = fx.makeService({good.baseUrl()});
  request(*recovering);
  EXPECT_TRUE(fx.storedStateText().startsWith(QStringLiteral(R"({"domains":[)")));
}

TEST(BackendDomainService, InvalidRequestAddressIsABackendFailure) {
  BackendFixture fx;
  auto service = fx.makeService({loopbackOrigin(test::refusedPort())});
  // An empty address, a path without a host and a relative path: none has an origin that could be
  // exchanged for a backend's.
  for (const QUrl& url :
       {QUrl(), QUrl(QStringLiteral("/api/v1/providers/x")), QUrl(QStringLiteral("api/v1"))}) {
    try {
      test::awaitTask(service->requestViaBackend(shortClient(), {}, url, false));
      ADD_FAILURE() << "answered";
    } catch (const BackendDomainException& error) {
      EXPECT_EQ(error.message(), BackendDomainException::kInvalidRequestUrl);
      // what() puts the class name in front, whereas message() is the bare text that the other
      // tests compare.
      EXPECT_STREQ(error.what(), "BackendDomainException: Invalid backend request URL");
    }
  }
}

TEST(BackendDomainService, AttemptsAreCutAtTheAttemptLimitAndTheBudget) {
  BackendFixture fx;
  HttpTestServer slow1;
  HttpTestServer slow2;
  HttpTestServer good;
  slow1.get(kPath, slow1.delayed(20s, HttpTestServer::json(kOkBody)));
  slow2.get(kPath, slow2.delayed(20s, HttpTestServer::json(kOkBody)));
  good.get(kPath, HttpTestServer::json(kOkBody));
  // It waits up to 10 s for an answer, so a slow origin that is dropped sooner was cut by the
  // service and not by the client.
  const HttpClient patient(HttpClientOptions{5000, 5000, 10000, true});

  // Attempt limit: the client would wait 10 s; the service cancels each attempt after 1.5 s
  // (which also leaves a loaded machine ample time for the good origin's answer).
  {
    BackendDomainService::Options options;
    options.attemptMs = 1500;
    auto service = fx.makeService({slow1.baseUrl(), good.baseUrl()}, options);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(request(*service, false, patient).status, 200);
    // Below both the client's 10 s and the server's 20 s, so only the attempt limit can explain
    // it.
    EXPECT_LT(elapsed.elapsed(), 8000);
    EXPECT_EQ(good.requestCount(), 1u);
  }
  // Budget: the first slow origin takes 1.5 s, the second the ~1.1 s left of 2.6 s; the third is
  // never asked.
  {
    // Needs a fixture of its own: the block above left the good origin active in the stored state,
    // and a service reading that would start there and never meet the slow ones.
    BackendFixture fx2;
    BackendDomainService::Options options;
    options.attemptMs = 1500;
    options.budgetMs = 2600;
    auto service = fx2.makeService({slow1.baseUrl(), slow2.baseUrl(), good.baseUrl()}, options);
    QElapsedTimer elapsed;
    elapsed.start();
    try {
      request(*service, false, patient);
      ADD_FAILURE() << "answered";
    } catch (const BackendDomainException& error) {
      EXPECT_EQ(error.message(), BackendDomainException::kNoDomainReachable);
    }
    EXPECT_LT(elapsed.elapsed(), 8000);
    // The second origin was still asked with what remained of the budget, so the budget shortens
    // an attempt instead of dropping it.
    EXPECT_EQ(slow2.requestCount(), 1u);
    EXPECT_EQ(good.requestCount(), 1u);  // only the earlier request
  }
}

TEST(BackendDomainService, RequestsRunOneAtATimeAndSeeTheStateTheFirstLeft) {
  BackendFixture fx;
  HttpTestServer parked;
  HttpTestServer good;
  // inFlight counts the handlers running now, and maxInFlight keeps the highest count seen. They
  // are atomic because the server may run handlers on several threads.
  std::atomic<int> inFlight{0};
  std::atomic<int> maxInFlight{0};
  parked.get(kPath, HttpTestServer::text("<html></html>", 200, "text/html"));
  good.get(kPath, [&](const httplib::Request&, httplib::Response& res) {
    const int now = ++inFlight;
    int seen = maxInFlight.load();
    // Raises the maximum without a lock. When another thread changed it first, the exchange fails
    // and loads the current value into seen, so the loop compares again and stops once now is no
    // longer higher.
    while (now > seen && !maxInFlight.compare_exchange_weak(seen, now)) {
    }
    // Holds the request long enough for an overlapping one to arrive and be counted.
    good.sleepFor(150ms);
    --inFlight;
    res.set_content(kOkBody, "application/json");
  });
  auto service = fx.makeService({parked.baseUrl(), good.baseUrl()});

  const HttpClient client = shortClient(2000);
  // All three tasks are started before the first is awaited, which is what gives them the chance
  // to overlap.
  auto first = service->requestViaBackend(client, {}, kRequest, false);
  auto second = service->requestViaBackend(client, {}, kRequest, false);
  // Waits in the same queue as the requests, so it sees the state after both of them: the good
  // origin is active and the result is 1.
  auto third = service->runBackendExclusive([&]() -> QCoro::Task<int> {
    co_return service->loadBackendDomainState().active == good.baseUrl() ? 1 : 0;
  });
  EXPECT_EQ(test::awaitTask(std::move(first)).status, 200);
  EXPECT_EQ(test::awaitTask(std::move(second)).status, 200);
  EXPECT_EQ(test::awaitTask(std::move(third)), 1);
  EXPECT_EQ(maxInFlight.load(), 1);
  EXPECT_EQ(good.requestCount(), 2u);
  EXPECT_EQ(parked.requestCount(), 1u);  // the second request started at the new active origin
}

// ---- Domain list ----

struct ListCase {
  const char* name;
  // A function, because the good server's port is known only once it runs, inside the loop.
  std::function<std::string(const QString& goodOrigin)> document;
  // Whether the request succeeds in the end, which needs a list that leads to the good server.
  bool answered;
  std::optional<QStringList> domains;  // none: the stored list stays
  std::optional<QString> mainDomain;
};

// Each case starts with one dead origin, so the first pass fails and the list is downloaded. If it
// is accepted, its origins are tried within the same request; if it is rejected, the old list
// stays and the request fails.
TEST(BackendDomainService, DomainListRefreshReplacesTheListOnlyWhenValid) {
  const ListCase cases[] = {
      {"valid list with duplicates and a main domain",
       [](const QString& good) {
         // The origin with and without a trailing slash counts once, so three entries become two.
         // The bare host names gain https.
         return QStringLiteral(R"({"domains":["%1","%1/","backend-b.example"],"main_domain":"www.example"})")
             .arg(good)
             .toStdString();
       },
       true, QStringList{"@good", "https://backend-b.example"}, QStringLiteral("https://www.example")},
      {"main_domain null clears it",
       [](const QString& good) {
         return QStringLiteral(R"({"domains":["%1"],"main_domain":null})").arg(good).toStdString();
       },
       true, QStringList{"@good"}, std::nullopt},
      {"main_domain absent clears it",
       [](const QString& good) { return QStringLiteral(R"({"domains":["%1"]})").arg(good).toStdString(); },
       true, QStringList{"@good"}, std::nullopt},
      {"bare host is read as https",
       [](const QString& good) {
         // The list itself is valid and is stored. The request still fails, because the entry is
         // read as https while the server speaks plain HTTP.
         return QStringLiteral(R"({"domains":["%1"]})").arg(QUrl(good).authority()).toStdString();
       },
       false, QStringList{"@good-https"}, std::nullopt},
      {"33 entries reject the list",
       [](const QString& good) {
         // The good origin and 32 more make 33. The whole list is refused instead of being cut to
         // the allowed length, so not even the good entry is tried.
         std::string doc = R"({"domains":[")" + good.toStdString() + "\"";
         for (int i = 0; i < 32; ++i) doc += ",\"h" + std::to_string(i) + ".example\"";
         return doc + "]}";
       },
       false, std::nullopt, std::nullopt},
      {"an invalid entry rejects the list",
       [](const QString& good) {
         // An entry has to be a bare origin; one with a path makes the whole list invalid,
         // including the good entry before it.
         return QStringLiteral(R"({"domains":["%1","https://x.example/path"]})").arg(good).toStdString();
       },
       false, std::nullopt, std::nullopt},
      {"a plain-http remote entry rejects the list",
       [](const QString& good) {
         // Plain http is accepted for the loopback server, as the other cases show, but not for a
         // remote host.
         return QStringLiteral(R"({"domains":["%1","http://x.example"]})").arg(good).toStdString();
       },
       false, std::nullopt, std::nullopt},
      {"an invalid main_domain rejects the list",
       [](const QString& good) {
         return QStringLiteral(R"({"domains":["%1"],"main_domain":"a b"})").arg(good).toStdString();
       },
       false, std::nullopt, std::nullopt},
      {"exactly 65536 bytes is accepted",
       [](const QString& good) {
         std::string doc = QStringLiteral(R"({"domains":["%1"]})").arg(good).toStdString();
         // Pads with blanks just after the opening brace, where JSON allows them, so the text
         // stays valid and only its length changes. A text of n bytes gets 65536 - n blanks.
         return doc.insert(1, 65536 - doc.size(), ' ');
       },
       true, QStringList{"@good"}, std::nullopt},
      {"65537 bytes is rejected",
       [](const QString& good) {
         std::string doc = QStringLiteral(R"({"domains":["%1"]})").arg(good).toStdString();
         // The same list with one byte more, so only the size can be the cause of the rejection.
         return doc.insert(1, 65537 - doc.size(), ' ');
       },
       false, std::nullopt, std::nullopt},
      {"not JSON is rejected", [](const QString&) { return std::string("<html></html>"); }, false,
       std::nullopt, std::nullopt},
  };

  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    BackendFixture fx;
    HttpTestServer good;
    HttpTestServer cdn;
    good.get(kPath, HttpTestServer::json(kOkBody));
    cdn.get("/domains/torvane.json", HttpTestServer::json(c.document(good.baseUrl())));
    const QString dead = loopbackOrigin(test::refusedPort());
    BackendDomainService::Options options;
    options.domainListUrl = cdn.baseUrl() + QStringLiteral("/domains/torvane.json");
    BackendDomainState initial;
    initial.domains = {dead};
    initial.active = dead;
    // An old value is set so that clearing the main domain can be told from leaving it alone.
    initial.mainDomain = QStringLiteral("https://old-main.example");
    options.defaultState = initial;
    // The origin list is empty because the default state above already supplies the origin.
    auto service = fx.makeService({}, options);

    const QString outcome = failureOf(*service, true);
    EXPECT_EQ(outcome, c.answered ? QStringLiteral("answered") : BackendDomainException::kNoDomainReachable);
    ASSERT_EQ(cdn.requestCount(), 1u);
    EXPECT_EQ(cdn.lastRequest()->header("Accept"), "application/json");

    const BackendDomainState state = service->loadBackendDomainState();
    // The next download is put off by 15 minutes, 900000 ms, even when the list was rejected, so a
    // bad list is not fetched again at each failure.
    EXPECT_EQ(state.nextConfigAttempt, fx.clock.nowMs() + 900000);
    if (c.domains) {
      QStringList expected;
      for (const QString& d : *c.domains) {
        if (d == "@good")
          expected << good.baseUrl();
        else if (d == "@good-https")
          expected << QStringLiteral("https://") + QUrl(good.baseUrl()).authority();
        else
          expected << d;
      }
      EXPECT_EQ(state.domains, expected);
      EXPECT_EQ(state.mainDomain, c.mainDomain);
    } else {
      EXPECT_EQ(state.domains, QStringList{dead});
      EXPECT_EQ(state.mainDomain, QStringLiteral("https://old-main.example"));
    }
    EXPECT_EQ(state.active, c.answered ? good.baseUrl() : dead);
    // The 30 s block is set only when the new list did not help either.
    EXPECT_EQ(state.retryAfter, c.answered ? 0 : fx.clock.nowMs() + 30000);
  }
}

TEST(BackendDomainService, DomainListIsFetchedAtMostEvery15MinutesAndOnlyWithAllowRefresh) {
  BackendFixture fx;
  HttpTestServer parked;
  HttpTestServer cdn;
  parked.get(kPath, HttpTestServer::text("<html></html>", 200, "text/html"));
  cdn.get("/domains/torvane.json",
          HttpTestServer::json(QStringLiteral(R"({"domains":["%1"]})").arg(parked.baseUrl()).toStdString()));
  BackendDomainService::Options options;
  options.domainListUrl = cdn.baseUrl() + QStringLiteral("/domains/torvane.json");
  auto service = fx.makeService({parked.baseUrl()}, options);

  EXPECT_EQ(failureOf(*service, false), BackendDomainException::kNoDomainReachable);
  // Without allowRefresh the list is not fetched, and the interval does not start.
  EXPECT_EQ(cdn.requestCount(), 0u);
  EXPECT_EQ(service->loadBackendDomainState().nextConfigAttempt, 0);

  EXPECT_EQ(failureOf(*service, true), BackendDomainException::kNoDomainReachable);
  EXPECT_EQ(cdn.requestCount(), 1u);
  // An origin tried in the first pass is not tried again after the refresh.
  EXPECT_EQ(parked.requestCount(), 2u);

  // The clock equals the end of the block, so the request goes out again; the next download is due
  // only at 900000 ms.
  fx.clock.advanceMs(30000);  // retry block over, list interval not
  EXPECT_EQ(failureOf(*service, true), BackendDomainException::kNoDomainReachable);
  EXPECT_EQ(cdn.requestCount(), 1u);

  // The clock has moved on by 930000 ms in all. That is past the 900000 ms at which a download is
  // due, and past the second block, which ended at 60000 ms.
  fx.clock.advanceMs(900000);
  EXPECT_EQ(failureOf(*service, true), BackendDomainException::kNoDomainReachable);
  EXPECT_EQ(cdn.requestCount(), 2u);
}

TEST(BackendDomainService, DomainListDownloadFailuresGiveNoList) {
  struct Case {
    const char* name;
    std::function<void(HttpTestServer&)> setUp;
    QString path;
    // Only the slow case sets its own limit; the others keep this one.
    int listDownloadMs = 6000;
  };
  const Case cases[] = {
      {"status 404", [](HttpTestServer&) {}, "/domains/torvane.json"},
      {"redirect is not followed",
       [](HttpTestServer& cdn) {
         cdn.get("/domains/torvane.json", HttpTestServer::redirect("/real.json"));
         // This list is valid, so following the redirect would change the stored origins as well
         // as count a request.
         cdn.get("/real.json", HttpTestServer::json(R"({"domains":["a.example"]})"));
       },
       "/domains/torvane.json"},
      {"empty body", [](HttpTestServer& cdn) { cdn.get("/domains/torvane.json", HttpTestServer::json("")); },
       "/domains/torvane.json"},
      {"slow download is cut",
       [](HttpTestServer& cdn) {
         // The case's limit of 300 ms ends the download long before the server answers.
         cdn.get("/domains/torvane.json",
                 cdn.delayed(20s, HttpTestServer::json(R"({"domains":["a.example"]})")));
       },
       "/domains/torvane.json", 300},
      {"a large body sent in chunks is cut",
       [](HttpTestServer& cdn) {
         // The first chunk fits within 65536 bytes and the second takes the total past 80000. The
         // blanks are harmless to JSON, so the size alone is what stops this list.
         cdn.get(
             "/domains/torvane.json",
             cdn.trickle({std::string(40000, ' '), std::string(40000, ' ') + R"({"domains":["a.example"]})"},
                         10ms, "application/json"));
       },
       "/domains/torvane.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BackendFixture fx;
    HttpTestServer cdn;
    c.setUp(cdn);
    BackendDomainService::Options options;
    options.domainListUrl = cdn.baseUrl() + c.path;
    options.listDownloadMs = c.listDownloadMs;
    const QString dead = loopbackOrigin(test::refusedPort());
    auto service = fx.makeService({dead}, options);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(failureOf(*service, true), BackendDomainException::kNoDomainReachable);
    EXPECT_LT(elapsed.elapsed(), 4000);  // below the list client's own 5 s receive time-out
    // An accepted list would show a.example here.
    EXPECT_EQ(service->loadBackendDomainState().domains, QStringList{dead});
    EXPECT_TRUE(cdn.requestsTo("/real.json").empty());
  }
}

TEST(BackendDomainService, WithoutAConfiguredOriginEveryRequestIsABackendFailure) {
  BackendFixture fx;
  // Both variables are unset before the service is built from default options, so no origin can
  // come from the environment.
  test::ScopedEnv origin("TORVANE_BACKEND_ORIGIN", QString());
  test::ScopedEnv main("TORVANE_BACKEND_MAIN_DOMAIN", QString());
  BackendDomainService service(BackendDomainService::Options{}, fx.preferences, fx.clock);
  EXPECT_TRUE(service.loadBackendDomainState().domains.isEmpty());
  // An empty list ends in the same failure as a list of dead origins, so callers need no separate
  // case for it.
  EXPECT_EQ(failureOf(service, true), BackendDomainException::kNoDomainReachable);
}

}  // namespace
}  // namespace torvane
