/*
 * Runs provider code lookups end to end against a local HTTP server and checks what the caller
 * gets back. The fixture puts an API base and a key into the environment, builds a backend service
 * that points at the server, and sends every lookup through a new resolver on a service. A test
 * registers an answer, awaits the lookup, then compares success, unavailability and message, and
 * often the requests the server logged. Unavailability is kept apart from a refused code, a bad
 * answer or a missing key. The service is shared within a test, so its state carries over from one
 * lookup to the next.
 */
#include <gtest/gtest.h>
#include <QCoroTask>
#include <QDir>
#include <QFile>

#include "accounts/backend/provider_code_resolver.h"
#include "backend_test_support.h"
#include "platform/folders.h"

namespace torvane {
namespace {

using test::HttpTestServer;

const QString kKey = QStringLiteral("dummy-provider-key");
const QByteArray kIv = QByteArray::fromHex("f0e1d2c3b4a5968778695a4b3c2d1e0f");

// The body is encrypted under the AES key made from the given key text, while the lookup decrypts
// with the key from the environment. Passing another key here therefore gives an answer that has
// the right shape but cannot be decrypted.
std::string encrypted(const std::string& plain, const QString& key = kKey) {
  return QStringLiteral(R"({"encryptedData":"%1","statusCode":200})")
      .arg(test::opensslEncrypt(QByteArray::fromStdString(plain), test::providerAesKey(key), kIv))
      .toStdString();
}

class ProviderLookup : public testing::Test {
 protected:
  // Member order matters: members are initialised from top to bottom, so the environment is set
  // before the service is made and the server exists before its baseUrl is read. This address
  // supplies the /api/v1/ path seen in the requests, while the origin comes from makeService.
  test::ScopedEnv apiBase{"TORVANE_BACKEND_API_BASE", QStringLiteral("https://backend.invalid/api/v1/")};
  // The spaces must be trimmed by the code under test, because the answers are encrypted with the
  // bare kKey.
  test::ScopedEnv key{"PROVIDER_ENCRYPTION_SECRET_KEY", QStringLiteral("  ") + kKey + QStringLiteral(" ")};
  test::BackendFixture fx;
  HttpTestServer backend;
  std::unique_ptr<BackendDomainService> service = fx.makeService({backend.baseUrl()});

  ProviderLookupResult lookup(const QString& code, bool allowRefresh = false) {
    const ProviderCodeResolver resolver(ProviderApiClient(QStringLiteral("windows"), *service));
    return test::awaitTask(resolver.lookupProviderCode(code, allowRefresh));
  }
};

// The checks read this under other spellings: Hosts is expected as hosts and colors as Colors, so
// key case must not decide whether a field is found.
const char* kProvider =
    R"({"Name":"Demo","Hosts":{"main":"http://iptv.example:8080"},"colors":{"Theme":"#123456"}})";

TEST_F(ProviderLookup, AnswersGiveTheirLookupResults) {
  struct Case {
    const char* name;
    HttpTestServer::Handler answer;
    bool success;
    bool unavailable;
    QString message;
  };
  // Starts with a comma and ends with the closing brace, so a case supplies just the opening part:
  // {"success":2 plus this text becomes {"success":2,"data":{...}}.
  const std::string data = std::string(",\"data\":") + kProvider + "}";
  // Success is accepted as true, as the number 2, or as the text "1" or "yes" with case and outer
  // spaces ignored; 0 and "ok" are refused. A blank message falls back to the standard text, and a
  // format error shows up as its type name. Even HTTP 403 leaves unavailable false, since a
  // backend did answer.
  const Case cases[] = {
      {"plain envelope", HttpTestServer::json(R"({"success":true,"message":"ok")" + data), true, false, {}},
      {"encrypted envelope", HttpTestServer::json(encrypted(R"({"success":true)" + data)), true, false, {}},
      {"success as number", HttpTestServer::json(encrypted(R"({"success":2)" + data)), true, false, {}},
      {"success as text", HttpTestServer::json(encrypted(R"({"success":" Yes ")" + data)), true, false, {}},
      {"success as text 1", HttpTestServer::json(encrypted(R"({"success":"1")" + data)), true, false, {}},
      {"success 0", HttpTestServer::json(encrypted(R"({"success":0)" + data)), false, false,
       "provider API response was not successful"},
      {"success as other word", HttpTestServer::json(encrypted(R"({"success":"ok","message":" ")" + data)),
       false, false, "provider API response was not successful"},
      {"unknown code",
       HttpTestServer::json(R"({"success":false,"message":" Provider not found ","statusCode":404})"), false,
       false, "Provider not found"},
      {"data not an object", HttpTestServer::json(R"({"success":true,"data":[1]})"), false, false,
       "provider API response was not successful"},
      {"no usable host", HttpTestServer::json(R"({"success":true,"data":{"Hosts":{"a":"  "}}})"), false,
       false, "provider API response did not contain a usable host"},
      {"HTTP 403", HttpTestServer::status(403, "forbidden"), false, false, "provider API returned HTTP 403"},
      {"decrypted array", HttpTestServer::json(encrypted(R"([{"success":true}])")), false, false,
       "ProviderFormatError"},
      {"wrong key", HttpTestServer::json(encrypted(R"({"success":true)" + data, QStringLiteral("other-key"))),
       false, false, "ProviderFormatError"},
      {"garbage payload", HttpTestServer::json(R"({"encryptedData":"%%%"})"), false, false,
       "ProviderFormatError"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same path is registered again on each pass, so the loop relies on the latest answer
    // being the one served.
    backend.get("/api/v1/providers/CODE1", c.answer);
    const ProviderLookupResult result = lookup(QStringLiteral("  CODE1 "));
    EXPECT_EQ(result.isSuccess(), c.success);
    EXPECT_EQ(result.backendUnavailable(), c.unavailable);
    EXPECT_EQ(result.message(), c.message);
    if (result.isSuccess()) {
      const Json& details = result.details();
      // The provider data holds no code; the lookup adds it, without the spaces that were passed
      // in.
      EXPECT_EQ(details["code"], "CODE1");
      EXPECT_EQ(details["Name"], "Demo");
      EXPECT_EQ(dumpJson(details["hosts"]), R"({"main":"http://iptv.example:8080"})");
      EXPECT_EQ(details["Colors"]["Theme"], "#123456");
    }
  }
  // Holds the request of the last case, which is enough because the headers do not depend on the
  // answer.
  const auto seen = *backend.lastRequest();
  EXPECT_EQ(seen.header("platform"), "windows");
  EXPECT_EQ(seen.header("Accept"), "application/json");
  EXPECT_EQ(seen.header("Cache-Control"), "no-cache");
  EXPECT_EQ(seen.header("Pragma"), "no-cache");
}

TEST_F(ProviderLookup, CodeIsOnePercentEncodedPathSegment) {
  // The answer is a refusal because just the request target matters here.
  backend.get("^/api/v1/providers/.*", HttpTestServer::json(R"({"success":false})"));
  // The outer spaces go and the inner one becomes %20. The slash becomes %2F, so it cannot open a
  // new segment, ü becomes its two UTF-8 bytes %C3%BC, and a literal % becomes %25.
  const std::pair<QString, std::string> cases[] = {
      {QStringLiteral(" a b/ü?#&+%!'()*~-_. "), "/api/v1/providers/a%20b%2F%C3%BC%3F%23%26%2B%25!'()*~-_."},
  };
  for (const auto& [code, target] : cases) {
    EXPECT_FALSE(lookup(code).isSuccess());
    ASSERT_TRUE(backend.lastRequest());
    EXPECT_EQ(backend.lastRequest()->target, target);
  }
  // A code of only dots would be a dot segment, which URL handling folds into the parent path.
  backend.clearLog();
  // The second code is trimmed to two dots first. Both are refused before a request is made, which
  // the zero count below proves.
  for (const QString& code : {QStringLiteral("."), QStringLiteral(" .. ")}) {
    const ProviderLookupResult result = lookup(code);
    EXPECT_FALSE(result.backendUnavailable());
    EXPECT_EQ(result.message(), "provider code is invalid");
  }
  EXPECT_EQ(backend.requestCount(), 0u);
}

TEST_F(ProviderLookup, BackendFailuresAreUnavailable) {
  // A fixture of its own keeps the retry block set here away from the service that the later
  // lookups use.
  test::BackendFixture downFx;
  auto down = downFx.makeService({test::loopbackOrigin(test::refusedPort())});
  const ProviderCodeResolver resolver(ProviderApiClient(QStringLiteral("windows"), *down));
  const ProviderLookupResult refused =
      test::awaitTask(resolver.lookupProviderCode(QStringLiteral("CODE1"), true));
  EXPECT_FALSE(refused.isSuccess());
  EXPECT_TRUE(refused.backendUnavailable());
  EXPECT_EQ(refused.message(), "BackendDomainException");
  // allowRefresh reached the service: the retry block is set, and the next lookup is refused too.
  EXPECT_GT(down->loadBackendDomainState().retryAfter, 0);
  EXPECT_TRUE(
      test::awaitTask(resolver.lookupProviderCode(QStringLiteral("CODE1"), false)).backendUnavailable());

  // A parked origin (200 with an HTML page) is no backend either.
  backend.get("/api/v1/providers/CODE1", HttpTestServer::text("<html/>", 200, "text/html"));
  EXPECT_TRUE(lookup(QStringLiteral("CODE1")).backendUnavailable());

  // No API base configured: the request address is unusable.
  test::ScopedEnv noBase("TORVANE_BACKEND_API_BASE", QString());
  // Both variables have to be empty for the request address to be unusable.
  test::ScopedEnv noOrigin("TORVANE_BACKEND_ORIGIN", QString());
  const ProviderLookupResult unconfigured = lookup(QStringLiteral("CODE1"));
  EXPECT_TRUE(unconfigured.backendUnavailable());
  // The one request is the HTML answer; the refused lookups went to another port and the
  // unconfigured one sent nothing.
  EXPECT_EQ(backend.requestCount(), 1u);
}

TEST_F(ProviderLookup, NoCodeOrNoKeySendsNothing) {
  backend.get("/api/v1/providers/CODE1", HttpTestServer::json(R"({"success":true})"));
  const ProviderLookupResult empty = lookup(QStringLiteral("   "));
  EXPECT_FALSE(empty.backendUnavailable());
  EXPECT_EQ(empty.message(), "provider code is empty");

  // An empty value counts as no key. That is reported as a plain failure, not as an unavailable
  // backend.
  test::ScopedEnv noKey("PROVIDER_ENCRYPTION_SECRET_KEY", QString());
  const ProviderLookupResult keyless = lookup(QStringLiteral("CODE1"));
  EXPECT_FALSE(keyless.isSuccess());
  EXPECT_FALSE(keyless.backendUnavailable());
  EXPECT_EQ(keyless.message(), "provider API key is not configured");
  EXPECT_EQ(backend.requestCount(), 0u);
}

TEST_F(ProviderLookup, KeyComesFromTheSecretsFileWhenTheEnvironmentHasNone) {
  test::ScopedEnv noKey("PROVIDER_ENCRYPTION_SECRET_KEY", QString());
  backend.get("/api/v1/providers/CODE1",
              HttpTestServer::json(encrypted(std::string(R"({"success":true,"data":)") + kProvider + "}")));
  const QString path = Folders::config() + QStringLiteral("/provider_secrets.json");
  // ASSERT_TRUE returns from the function around it, here just the lambda, so a failed open is
  // recorded while the test body goes on. The file is closed when the lambda ends, before a lookup
  // reads it.
  const auto writeSecrets = [&](const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
  };

  writeSecrets(QStringLiteral(R"({"PROVIDER_ENCRYPTION_SECRET_KEY":" %1 "})").arg(kKey).toUtf8());
  const ProviderApiClient client(QStringLiteral("windows"), *service);
  EXPECT_EQ(test::awaitTask(client.loadProviderEncryptionKey()), kKey);
  EXPECT_TRUE(lookup(QStringLiteral("CODE1")).isSuccess());

  // An array, an object without the entry and broken JSON all count as no key. The file must be
  // read anew for each lookup, or the earlier good key would still work.
  for (const QByteArray& content : {QByteArray("[]"), QByteArray("{}"), QByteArray("{broken")}) {
    writeSecrets(content);
    EXPECT_EQ(lookup(QStringLiteral("CODE1")).message(), "provider API key is not configured")
        << content.data();
  }
  QFile::remove(path);
  EXPECT_EQ(lookup(QStringLiteral("CODE1")).message(), "provider API key is not configured");
  // Just the lookup with the good file reached the server.
  EXPECT_EQ(backend.requestCount(), 1u);
}

}  // namespace
}  // namespace torvane
