/*
 * Checks how provider answers are decrypted and decoded, without any network. Test payloads are
 * encrypted with a helper that takes the finished AES key, while the code under test gets the key
 * text and must arrive at the same bytes. Decoding builds on decryption: a plain envelope is
 * returned as it is, an encrypted one is replaced by its decrypted content. Failures are compared
 * as text that names both the error type and its message.
 */
#include <gtest/gtest.h>

#include "accounts/backend/provider_payload.h"
#include "backend_test_support.h"

namespace torvane {
namespace {

using test::opensslEncrypt;
using test::providerAesKey;

const QByteArray kIv = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");

// The prefix lets one string check type and message together. An exception of another type is not
// caught here and fails the test.
std::string errorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ProviderFormatError& error) {
    return std::string("format: ") + error.what();
  } catch (const ProviderArgumentError& error) {
    return std::string("argument: ") + error.what();
  }
  return "no error";
}

// A key text is used as UTF-8 bytes. "dummy-key" has 9 bytes, or 18 hex digits, so 46 zero digits
// fill it up to the 64 digits of a 32-byte key.
TEST(DecryptProviderPayload, DecryptsOpensslVectorsWithTheKeyCutOrFilledTo32Bytes) {
  // The AES key of a short key text is its bytes followed by zero bytes.
  EXPECT_EQ(providerAesKey(QStringLiteral("dummy-key")).toHex(),
            QByteArray("64756d6d792d6b6579") + QByteArray(46, '0'));

  // The last key has 31 ASCII bytes and a three-byte €, 34 in all, so the cut keeps just the first
  // byte of that character. Cutting by characters would give a different key.
  const QString keys[] = {
      QStringLiteral("dummy-key"),                                       // filled with zero bytes
      QStringLiteral("dummy-schlüssel-ключ"),                            // non-ASCII, still short
      QStringLiteral("0123456789abcdef0123456789ABCDEF-not-used-part"),  // cut to 32 bytes
      QStringLiteral("0123456789abcdef0123456789ABCDE€"),                // cut inside a character
  };
  const QByteArray plain = R"({"success":true,"data":{"Name":"Demo ✓"}})";
  for (const QString& key : keys) {
    SCOPED_TRACE(key.toStdString());
    const QString payload = opensslEncrypt(plain, providerAesKey(key), kIv);
    EXPECT_EQ(decryptProviderPayload(payload, key), QString::fromUtf8(plain));
  }
  // Exactly one block of padding for a plain text that fills whole blocks.
  const QByteArray sixteen = "0123456789abcdef";
  EXPECT_EQ(decryptProviderPayload(opensslEncrypt(sixteen, providerAesKey("k"), kIv), "k"), QString(sixteen));
}

TEST(DecryptProviderPayload, BadPayloadsAndKeysFailCleanly) {
  const QString key = QStringLiteral("dummy-key");
  const QString good = opensslEncrypt("{\"success\":true}", providerAesKey(key), kIv);
  // Builds valid Base64 of the given decoded length. A payload carries a 16-byte IV besides the
  // ciphertext: 16 bytes leave no ciphertext, 17 and 31 leave 1 and 15 bytes, which are no whole
  // blocks, and 48 leave 32, a valid size that fails later, in decryption.
  const auto base64 = [](int bytes) { return QString::fromLatin1(QByteArray(bytes, 'x').toBase64()); };
  // The calls are stored as functions so that they throw inside errorOf and not while the table is
  // built. A blank key is the caller's mistake and gives the argument error; bad data gives the
  // format error.
  const std::pair<std::function<QString()>, std::string> cases[] = {
      {[&] { return decryptProviderPayload(good, QStringLiteral("  ")); },
       "argument: Provider encryption key is missing"},
      {[&] { return decryptProviderPayload(QStringLiteral("not base64!"), key); },
       "format: Provider response is not valid Base64"},
      {[&] { return decryptProviderPayload(base64(16), key); }, "format: Provider response is too short"},
      {[&] { return decryptProviderPayload(base64(17), key); },
       "format: Provider ciphertext has an invalid size"},
      {[&] { return decryptProviderPayload(base64(31), key); },
       "format: Provider ciphertext has an invalid size"},
      {[&] { return decryptProviderPayload(base64(48), key); },
       "format: Provider payload could not be decrypted"},
      {[&] { return decryptProviderPayload(good, QStringLiteral("another-key")); },
       "format: Provider payload could not be decrypted"},
      {[&] { return decryptProviderPayload(opensslEncrypt("\xff\xfe{}", providerAesKey(key), kIv), key); },
       "format: Decrypted provider data is not valid UTF-8"},
  };
  for (const auto& [action, expected] : cases) EXPECT_EQ(errorOf([&] { action(); }), expected);
}

TEST(DecodeProviderResponse, PlainAndEncryptedEnvelopes) {
  const QString key = QStringLiteral("dummy-key");
  // The expected text has b before a: the order of the members survives decoding.
  EXPECT_EQ(dumpJson(decodeProviderResponse(QByteArray(R"({"success":true,"data":{"b":1,"a":2}})"), key)),
            R"({"success":true,"data":{"b":1,"a":2}})");
  // A blank encryptedData is no encrypted answer.
  EXPECT_EQ(dumpJson(decodeProviderResponse(QByteArray(R"({"encryptedData":"  ","success":false})"), key)),
            R"({"encryptedData":"  ","success":false})");

  const QString encrypted =
      opensslEncrypt(R"({"success":true,"data":{"Name":"X"}})", providerAesKey(key), kIv);
  // In the raw string, \n stays two characters and is a JSON escape, so the value ends in a real
  // newline after parsing. It and the leading spaces must be removed before the Base64 is read.
  const QByteArray body = QStringLiteral(R"({"encryptedData":"  %1\n"})").arg(encrypted).toUtf8();
  EXPECT_EQ(dumpJson(decodeProviderResponse(body, key)), R"({"success":true,"data":{"Name":"X"}})");

  const auto encryptedBody = [&](const QByteArray& plain) {
    return QStringLiteral(R"({"encryptedData":"%1"})")
        .arg(opensslEncrypt(plain, providerAesKey(key), kIv))
        .toUtf8();
  };
  // The outer body and the decrypted text must each be a JSON object, and each has its own
  // message. The bytes C3 28 are not valid UTF-8, because 28 cannot continue a sequence. "AAAA"
  // decodes to three bytes, too few for an IV.
  const std::pair<QByteArray, std::string> failures[] = {
      {"{not json", "format: Provider API returned invalid JSON"},
      {"[1,2]", "format: Provider API returned invalid JSON"},
      {"\"text\"", "format: Provider API returned invalid JSON"},
      {"{\"success\":true,\"x\":\"\xc3\x28\"}", "format: Provider API returned invalid JSON"},
      {encryptedBody(R"([{"success":true}])"), "format: Decrypted provider data is invalid"},
      {encryptedBody("not json"), "format: Decrypted provider data is invalid"},
      {QByteArray(R"({"encryptedData":"AAAA"})"), "format: Provider response is too short"},
  };
  for (const auto& [input, expected] : failures) {
    EXPECT_EQ(errorOf([&] { decodeProviderResponse(input, key); }), expected) << input.toStdString();
  }
  // The same body decoded above now fails, so an encrypted answer cannot be read without a key.
  EXPECT_EQ(errorOf([&] { decodeProviderResponse(body, QString()); }),
            "argument: Provider encryption key is missing");
}

}  // namespace
}  // namespace torvane
