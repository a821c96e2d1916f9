/*
 * Turns a provider API answer into a JSON value, decrypting it first when it carries encrypted
 * text. Raw bytes are checked as strict UTF-8 and parsed, then handed to the overload for parsed
 * JSON, which looks for `encryptedData` and sends its text through the Base64, AES and UTF-8 steps
 * before parsing the result again. A failed step throws rather than returning partial data.
 */
#include "accounts/backend/provider_payload.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <memory>

#include "accounts/backend/backend_domain_exception.h"
#include "accounts/backend/backend_domain_state.h"
#include "platform/cancel_token.h"
#include "platform/http_client.h"

namespace torvane {
namespace {

constexpr int kIvBytes = 16;
constexpr int kKeyBytes = 32;
constexpr int kBlockBytes = 16;

struct CipherContextDeleter {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// The key text's UTF-8 bytes, cut to 32 or filled with zero bytes up to 32.
struct AesKey {
  // The `{}` zeroes the array before the constructor copies into it, which is what pads a short
  // key: a 10-byte key leaves bytes 10 to 31 at zero, while a 40-byte key loses its last 8.
  std::array<unsigned char, kKeyBytes> bytes{};
  explicit AesKey(const QString& key) {
    QByteArray utf8 = key.toUtf8();
    std::copy_n(utf8.constData(), std::min<qsizetype>(utf8.size(), kKeyBytes), bytes.begin());
    OPENSSL_cleanse(utf8.data(), static_cast<size_t>(utf8.size()));
  }
  ~AesKey() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
  AesKey(const AesKey&) = delete;
  AesKey& operator=(const AesKey&) = delete;
};

}  // namespace

QString decryptProviderPayload(const QString& payload, const QString& key) {
  if (key.trimmed().isEmpty()) throw ProviderArgumentError("Provider encryption key is missing");

  const auto decoded =
      QByteArray::fromBase64Encoding(payload.toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) throw ProviderFormatError("Provider response is not valid Base64");
  const QByteArray& bytes = *decoded;
  // An IV with nothing after it is refused too: PKCS#7 gives even an empty text one full block, so
  // the shortest usable input is 32 bytes.
  if (bytes.size() <= kIvBytes) throw ProviderFormatError("Provider response is too short");
  const qsizetype cipherBytes = bytes.size() - kIvBytes;
  if (cipherBytes % kBlockBytes != 0) throw ProviderFormatError("Provider ciphertext has an invalid size");

  const AesKey aesKey(key);
  const auto* iv = reinterpret_cast<const unsigned char*>(bytes.constData());
  const auto* cipher = iv + kIvBytes;

  std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> context(EVP_CIPHER_CTX_new());
  if (!context) throw ProviderFormatError("Provider payload could not be decrypted");
  // Decryption may need room for one block beyond its input, hence the extra 16 bytes: 48 decoded
  // bytes hold 32 of ciphertext and get a 48-byte buffer.
  QByteArray plain(cipherBytes + kBlockBytes, Qt::Uninitialized);
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  int written = 0;
  int finalWritten = 0;
  // PKCS#7 padding is checked by EVP_DecryptFinal_ex (on by default): a wrong key or a damaged
  // payload almost always fails there.
  const bool ok =
      EVP_DecryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, aesKey.bytes.data(), iv) == 1 &&
      EVP_DecryptUpdate(context.get(), out, &written, cipher, static_cast<int>(cipherBytes)) == 1 &&
      EVP_DecryptFinal_ex(context.get(), out + written, &finalWritten) == 1;
  if (!ok) {
    // Blocks decrypted before the final check failed may already be in the buffer.
    OPENSSL_cleanse(plain.data(), static_cast<size_t>(plain.size()));
    throw ProviderFormatError("Provider payload could not be decrypted");
  }
  // Drops the padding and the spare room: a 20-byte text fills 32 bytes of ciphertext, of which
  // update writes 16 and final 4.
  plain.truncate(written + finalWritten);

  std::optional<QString> text = decodeStrictUtf8(plain);
  if (!text) throw ProviderFormatError("Decrypted provider data is not valid UTF-8");
  return *text;
}

Json decodeProviderResponse(const QByteArray& body, const QString& key) {
  const std::optional<QString> text = decodeStrictUtf8(body);
  std::optional<Json> json = text ? parseJson(*text) : std::nullopt;
  if (!json) throw ProviderFormatError("Provider API returned invalid JSON");
  return decodeProviderResponse(*json, key);
}

Json decodeProviderResponse(const Json& body, const QString& key) {
  if (!body.is_object()) throw ProviderFormatError("Provider API returned invalid JSON");
  const auto encrypted = body.find("encryptedData");
  // A missing, non-string or blank `encryptedData` ends at `return body`, so the key is checked
  // only for encrypted answers.
  if (encrypted != body.end() && encrypted->is_string()) {
    const QString payload = toQString(encrypted->get<std::string>()).trimmed();
    if (!payload.isEmpty()) {
      const std::optional<Json> plain = parseJson(decryptProviderPayload(payload, key));
      if (!plain || !plain->is_object()) throw ProviderFormatError("Decrypted provider data is invalid");
      return *plain;
    }
  }
  return body;
}

}  // namespace torvane
