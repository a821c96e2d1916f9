/*
 * Checks where the metadata key comes from: a well-formed one in the environment or in
 * torvane.conf is used directly, otherwise the backend's app-config answer supplies it, and a
 * failure there gives no value. The fixture points a backend service at a local HTTP server. The
 * tests count the requests that reach it, to tell the local route from the network one.
 */
#include <gtest/gtest.h>
#include <QCoroTask>
#include <QFile>

#include "accounts/backend/app_config_client.h"
#include "accounts/backend/provider_api_client.h"
#include "backend_test_support.h"
#include "core/config/built_in_metadata_key.h"
#include "platform/folders.h"

namespace torvane {
namespace {

using test::HttpTestServer;

// Used both for the environment and for encrypting an answer below, so that the two sides derive
// the same AES key.
const QString kProviderKey = QStringLiteral("dummy-provider-key");
// 32 hexadecimal digits in mixed case, the accepted form. Shortened or lengthened by one digit it
// serves as a malformed key below.
const QString kConfiguredKey = QStringLiteral("0123456789abcdefABCDEF0123456789");

// Members are built in the order written, so the environment is in place before the fixture and
// the service are made; keep the scoped variables first.
class MetadataKey : public testing::Test {
 protected:
  // A host under .invalid does not resolve, so an answer proves that the origin was replaced by
  // the local server's while the path was kept.
  test::ScopedEnv apiBase{"TORVANE_BACKEND_API_BASE", QStringLiteral("https://backend.invalid/api/v1/")};
  test::ScopedEnv providerKey{"PROVIDER_ENCRYPTION_SECRET_KEY", kProviderKey};
  // Unset, so that a key in the environment of whoever runs the tests cannot hide the backend
  // route.
  test::ScopedEnv metadataKey{"TMDB_API_KEY", QString()};
  test::BackendFixture fx;
  HttpTestServer backend;
  std::unique_ptr<BackendDomainService> service = fx.makeService({backend.baseUrl()});

  std::optional<QString> resolve() { return test::awaitTask(resolveMetadataApiKey(*service)); }
};

TEST_F(MetadataKey, ConfiguredKeyIsUsedWithoutNetwork) {
  // The backend would give a different key, so taking the wrong route shows in the value as well
  // as in the request count.
  backend.get("/api/v1/app-config",
              HttpTestServer::json(R"({"success":true,"data":{"keys":{"TMDB_API_KEY":"b"}}})"));
  {
    // Blanks and tabs around the key are trimmed before its form is judged.
    test::ScopedEnv key("TMDB_API_KEY", QStringLiteral("  ") + kConfiguredKey + QStringLiteral("\t"));
    EXPECT_EQ(resolve(), kConfiguredKey);
  }
  {
    // torvane.conf serves when the environment has none.
    QFile conf(Folders::config() + QStringLiteral("/torvane.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The comment line and the unrelated name show that the entry is found by its name, with the
    // blanks around the equals sign ignored.
    conf.write(
        QStringLiteral("# deployment\nTORVANE_OTHER = x\nTMDB_API_KEY = %1\n").arg(kConfiguredKey).toUtf8());
    conf.close();
    EXPECT_EQ(builtInMetadataKey(), kConfiguredKey);
    EXPECT_EQ(resolve(), kConfiguredKey);
    // Removed so that a later test does not find a configured key in the same folder.
    QFile::remove(conf.fileName());
  }
  EXPECT_EQ(backend.requestCount(), 0u);
}

TEST_F(MetadataKey, OtherwiseTheAppConfigurationGivesTheKey) {
  backend.get("/api/v1/app-config",
              HttpTestServer::json(R"({"success":true,"data":{"keys":{"TMDB_API_KEY":"  backend-key "}}})"));
  // Unset, too short, 31 digits, 33 digits, and 32 characters that are not hexadecimal: each is
  // passed over, and the backend is asked instead. Its key need not have that form; it is only
  // trimmed.
  for (const QString& configured :
       QStringList{QString(), QStringLiteral("abc"), kConfiguredKey.left(31),
                   kConfiguredKey + QStringLiteral("0"), QStringLiteral("g").repeated(32)}) {
    test::ScopedEnv key("TMDB_API_KEY", configured);
    EXPECT_EQ(resolve(), QStringLiteral("backend-key")) << configured.toStdString();
  }
  const auto seen = *backend.lastRequest();
  EXPECT_EQ(seen.path, "/api/v1/app-config");
  EXPECT_EQ(seen.param("currentVersion"), appVersionNumber().toStdString());
  EXPECT_FALSE(appVersionNumber().isEmpty());
  EXPECT_EQ(seen.header("platform"), "android");
  EXPECT_EQ(seen.header("Accept"), "application/json");

  // The same key must come out of an encrypted answer. Inside it, success is the text "yes"
  // instead of a boolean, and that is accepted as well.
  const QByteArray iv(16, '\x07');
  backend.get("/api/v1/app-config",
              HttpTestServer::json(QStringLiteral(R"({"encryptedData":"%1"})")
                                       .arg(test::opensslEncrypt(
                                           R"({"success":"yes","data":{"keys":{"TMDB_API_KEY":"enc-key"}}})",
                                           test::providerAesKey(kProviderKey), iv))
                                       .toStdString()));
  EXPECT_EQ(resolve(), QStringLiteral("enc-key"));
}

TEST_F(MetadataKey, EveryFailureGivesNone) {
  // Each answer is spoilt in one respect. The first has a perfectly good body, so the status alone
  // must rule it out.
  const std::pair<const char*, HttpTestServer::Handler> cases[] = {
      {"HTTP 500", HttpTestServer::json(R"({"success":true,"data":{"keys":{"TMDB_API_KEY":"k"}}})", 500)},
      {"not successful", HttpTestServer::json(R"({"success":false,"data":{"keys":{"TMDB_API_KEY":"k"}}})")},
      {"no keys", HttpTestServer::json(R"({"success":true,"data":{"TMDB_API_KEY":"k"}})")},
      {"keys not an object", HttpTestServer::json(R"({"success":true,"data":{"keys":["k"]}})")},
      {"blank key", HttpTestServer::json(R"({"success":true,"data":{"keys":{"TMDB_API_KEY":"  "}}})")},
      {"null key", HttpTestServer::json(R"({"success":true,"data":{"keys":{"TMDB_API_KEY":null}}})")},
      {"undecryptable",
       HttpTestServer::json(R"({"encryptedData":"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="})")},
      {"parked origin", HttpTestServer::text("<html/>", 200, "text/html")},
  };
  for (const auto& [name, handler] : cases) {
    backend.get("/api/v1/app-config", handler);
    EXPECT_EQ(resolve(), std::nullopt) << name;
  }
  // The app configuration never sets the retry block.
  EXPECT_EQ(service->loadBackendDomainState().retryAfter, 0);

  const size_t asked = backend.requestCount();
  // Without the provider key the lookup ends before the network, which the unchanged request count
  // shows.
  test::ScopedEnv noKey("PROVIDER_ENCRYPTION_SECRET_KEY", QString());
  EXPECT_EQ(resolve(), std::nullopt);
  EXPECT_EQ(backend.requestCount(), asked);

  auto down = fx.makeService({test::loopbackOrigin(test::refusedPort())});
  // The variable was unset just above and that scope is still open, so it is set again here to let
  // the call get as far as the refused port.
  test::ScopedEnv key("PROVIDER_ENCRYPTION_SECRET_KEY", kProviderKey);
  EXPECT_EQ(test::awaitTask(fetchMetadataApiKeyFromBackend(*down)), std::nullopt);
}

}  // namespace
}  // namespace torvane
