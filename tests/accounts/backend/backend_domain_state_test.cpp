/*
 * Tests which backend origins, downloaded domain lists, response bodies and saved states are
 * accepted, and in what form. Tables of cases go through one function at a time, with the input
 * streamed into the failure message so that a broken row can be found. Single inputs, list entries
 * and saved state are all expected in the same origin form: scheme, lower-case host and a port
 * only where it differs from the scheme's default. A downloaded list is refused whole for one bad
 * entry, while saved state forgives loosely typed numbers but not bad origins.
 */
#include <gtest/gtest.h>

#include "accounts/backend/backend_domain_state.h"

namespace torvane {
namespace {

struct OriginCase {
  const char* input;
  const char* expected;  // nullptr: rejected
};

TEST(NormalizeBackendDomain, OriginsAreNormalisedOrRejected) {
  const OriginCase cases[] = {
      {"backend.example", "https://backend.example"},
      {"  HTTPS://Backend.Example//  ", "https://backend.example"},
      {"https://backend.example:443", "https://backend.example"},
      {"https://backend.example:8443/", "https://backend.example:8443"},
      {"http://127.0.0.1:80", "http://127.0.0.1"},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"http://LOCALHOST:9000", "http://localhost:9000"},
      {"http://[::1]:9000", "http://[::1]:9000"},
      {"http://127.5.6.7", "http://127.5.6.7"},
      // Plain http reaches loopback only: a downloaded list must not pick where credentials go.
      {"http://backend.example", nullptr},
      {"http://backend.example:80", nullptr},
      {"ftp://backend.example", nullptr},
      {"https://backend.example/api", nullptr},
      {"https://backend.example?x=1", nullptr},
      {"https://backend.example#top", nullptr},
      {"https://user@backend.example", nullptr},
      {"https://user:pw@backend.example", nullptr},
      {"https://back%65nd.example", nullptr},
      {"https://backend.example\\x", nullptr},
      {"https://backend example", nullptr},
      {"https://backend.example:0", nullptr},
      {"https://backend.example:65536", nullptr},
      {"https://", nullptr},
      {"", nullptr},
      {"   ", nullptr},
  };
  for (const auto& c : cases) {
    const auto result = normalizeBackendDomain(QString::fromUtf8(c.input));
    if (c.expected) {
      // ASSERT and not EXPECT, because the next line dereferences the result, which is undefined
      // for an empty optional.
      ASSERT_TRUE(result.has_value()) << c.input;
      EXPECT_EQ(*result, QString::fromUtf8(c.expected)) << c.input;
    } else {
      EXPECT_FALSE(result.has_value()) << c.input << " gave " << result.value_or(QString()).toStdString();
    }
  }
}

TEST(BackendDomainList, DocumentsAreValidatedWhole) {
  QString entries33;
  // The comma comes before each entry but the first: i = 0 adds "h0.example" and i = 1 adds
  // ,"h1.example". The names differ, so dropping duplicates cannot bring 33 entries back under the
  // limit.
  for (int i = 0; i < 33; ++i) entries33 += QStringLiteral("%1\"h%2.example\"").arg(i ? "," : "").arg(i);
  QString entries32;
  for (int i = 0; i < 32; ++i) entries32 += QStringLiteral("%1\"h%2.example\"").arg(i ? "," : "").arg(i);

  struct Case {
    QString document;
    // A list that is present but empty marks the row whose entries are only counted. It cannot
    // clash with a real expectation, since an empty domains array is refused.
    std::optional<QStringList> domains;  // none: rejected
    std::optional<QString> mainDomain;
  };
  const Case cases[] = {
      {R"({"domains":["a.example","https://b.example:8443/"]})",
       QStringList{"https://a.example", "https://b.example:8443"}, std::nullopt},
      {R"({"domains":["a.example","https://A.example","b.example","a.example"],"main_domain":"www.example"})",
       QStringList{"https://a.example", "https://b.example"}, QStringLiteral("https://www.example")},
      {R"({"domains":["a.example"],"main_domain":null})", QStringList{"https://a.example"}, std::nullopt},
      {QStringLiteral(R"({"domains":[%1]})").arg(entries32), QStringList(), std::nullopt},  // 32 accepted
      {QStringLiteral(R"({"domains":[%1]})").arg(entries33), std::nullopt, std::nullopt},
      {R"({"domains":[]})", std::nullopt, std::nullopt},
      {R"({"domains":["a.example","https://b.example/path"]})", std::nullopt, std::nullopt},
      {R"({"domains":["a.example",7]})", std::nullopt, std::nullopt},
      {R"({"domains":["a.example","http://b.example"]})", std::nullopt, std::nullopt},
      {R"({"domains":["a.example"],"main_domain":"not a domain"})", std::nullopt, std::nullopt},
      {R"({"domains":["a.example"],"main_domain":5})", std::nullopt, std::nullopt},
      {R"({"domains":"a.example"})", std::nullopt, std::nullopt},
      {R"(["a.example"])", std::nullopt, std::nullopt},
      {R"({"domains":["a.example"])", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto list = BackendDomainList::parse(c.document.toUtf8());
    // Once this holds and the rejected rows have moved on, both optionals are known to be filled,
    // so the dereferences below are valid.
    ASSERT_EQ(list.has_value(), c.domains.has_value()) << c.document.left(80).toStdString();
    if (!list) continue;
    if (!c.domains->isEmpty())
      EXPECT_EQ(list->domains, *c.domains) << c.document.toStdString();
    else
      EXPECT_EQ(list->domains.size(), 32);
    EXPECT_EQ(list->mainDomain, c.mainDomain) << c.document.toStdString();
  }

  // The byte 0xFF never occurs in UTF-8. It sits under a key other than the two the list uses, so
  // the encoding of the whole document counts. It needs raw bytes: passing through the table's
  // QString would replace it with a valid character.
  EXPECT_FALSE(BackendDomainList::parse(QByteArray("{\"domains\":[\"a.example\"],\"x\":\"\xff\"}")));
}

TEST(IsValidBackendPayload, AcceptsOnlyBackendEnvelopes) {
  // A body passes with a boolean success, whatever its value, or with an encryptedData string that
  // is not blank. Types are strict, so "true" in quotes and 1 fail. In the last row 0xC3 opens a
  // two-byte sequence that 0x28 cannot continue.
  const std::pair<QByteArray, bool> cases[] = {
      {R"({"success":true})", true},
      {R"({"success":false,"message":"no"})", true},
      {R"({"encryptedData":"  abc "})", true},
      {R"({"success":"true"})", false},
      {R"({"success":1})", false},
      {R"({"encryptedData":"   "})", false},
      {R"({"encryptedData":5})", false},
      {R"([{"success":true}])", false},
      {"<html><body>Parked</body></html>", false},
      {"", false},
      {"{\"success\":true,\"x\":\"\xc3\x28\"}", false},
  };
  for (const auto& [body, valid] : cases) EXPECT_EQ(isValidBackendPayload(body), valid) << body.toStdString();
}

TEST(BackendDomainState, ReadsStoredStateLenientlyAndWritesKeysInOrder) {
  // The keys stand in another order here than in the dump expected below, so that order comes from
  // toJson and not from the input.
  const auto json = parseJson(QStringLiteral(
      R"({"retry_after":"17","domains":["a.example","a.example","http://127.0.0.1:80"],"active":"A.example",)"
      R"("next_config_attempt":12.0,"main_domain":null})"));
  ASSERT_TRUE(json);
  const auto state = BackendDomainState::fromJson(*json);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->domains, (QStringList{"https://a.example", "http://127.0.0.1"}));
  EXPECT_EQ(state->active, "https://a.example");
  EXPECT_EQ(state->mainDomain, std::nullopt);
  // The float 12.0 and the quoted "17" both read as integers, and the dump below writes them as
  // plain numbers.
  EXPECT_EQ(state->nextConfigAttempt, 12);
  EXPECT_EQ(state->retryAfter, 17);
  EXPECT_EQ(dumpJson(state->toJson()),
            R"({"domains":["https://a.example","http://127.0.0.1"],"active":"https://a.example",)"
            R"("main_domain":null,"next_config_attempt":12,"retry_after":17})");

  // Leniency ends at the origins: no domains, a missing or malformed active one, or a bad
  // main_domain refuses the state. Each text must still be valid JSON, because the parse result is
  // dereferenced unchecked.
  for (const char* bad : {R"({"domains":[],"active":"a.example"})",
                          R"({"domains":["a.example"],"active":"x y"})", R"({"domains":["a.example"]})",
                          R"({"domains":["a.example"],"active":"a.example",)"
                          R"("main_domain":"/x"})",
                          R"("text")"}) {
    EXPECT_FALSE(BackendDomainState::fromJson(*parseJson(QString::fromUtf8(bad)))) << bad;
  }
  // An unreadable retry time falls back to 0 instead of costing the stored domains.
  const auto unparsable = BackendDomainState::fromJson(
      *parseJson(QStringLiteral(R"({"domains":["a.example"],"active":"a.example","retry_after":"soon"})")));
  ASSERT_TRUE(unparsable);
  EXPECT_EQ(unparsable->retryAfter, 0);
}

}  // namespace
}  // namespace torvane
