/*
 * Turns a text into a Base64 blob that only the right key can open, and back again. Two builds
 * share one interface: Windows hands the work to CryptProtectData, the other platforms run
 * AES-256-GCM through OpenSSL with keys taken from a DataKeyStore. Either way a version byte leads
 * the blob, and it is checked after a strict Base64 decode, so a blob made by one build is refused
 * by the other. Failures come back as an empty optional, and the UTF-8 copy of the plain text is
 * wiped before protect returns.
 */
#include "platform/secret_protector.h"

#include <QLoggingCategory>

#include "platform/folders.h"

#ifdef _WIN32
// windows.h first: the crypto headers rely on its types.
#include <windows.h>

#include <dpapi.h>
#include <wincrypt.h>
#else
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QList>
#include <memory>
#endif

namespace torvane {
namespace {

Q_LOGGING_CATEGORY(lcSecret, "torvane.secret")

std::optional<QByteArray> decodeBase64(const QString& blob) {
  // An empty text would decode without error to an empty array, so it is refused here.
  if (blob.isEmpty()) return std::nullopt;
  // Non-Latin-1 characters become '?', which the strict decoder refuses.
  auto decoded = QByteArray::fromBase64Encoding(blob.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  return std::move(decoded.decoded);
}

}  // namespace

SecretProtector::SecretProtector(const QString& keyFilePath)
    : SecretProtector(DataKeySettings{.keyFilePath = keyFilePath, .useKeyring = false}) {}

SecretProtector::~SecretProtector() = default;

#ifdef _WIN32

// Windows: the user's own data protection. Blob = 0x02 ‖ CryptProtectData output; no key file.
namespace {
constexpr char kVersionDpapi = 0x02;
}

SecretProtector::SecretProtector(DataKeySettings) {}

std::optional<QString> SecretProtector::protect(const QString& plain) const {
  QByteArray utf8 = plain.toUtf8();
  // The struct only borrows the buffer of utf8, so the wipe has to wait until CryptProtectData has
  // returned.
  DATA_BLOB in{static_cast<DWORD>(utf8.size()), reinterpret_cast<BYTE*>(utf8.data())};
  DATA_BLOB out{};
  const BOOL ok =
      CryptProtectData(&in, L"torvane", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out);
  // Wiped before the result is looked at, so the failure path leaves no plain text in this buffer
  // either.
  SecureZeroMemory(utf8.data(), static_cast<SIZE_T>(utf8.size()));
  if (!ok) {
    qCWarning(lcSecret) << "CryptProtectData failed:" << GetLastError();
    return std::nullopt;
  }
  // CryptProtectData allocated out.pbData; its bytes are copied behind the version byte and the
  // buffer is then released with LocalFree, as that API requires.
  QByteArray blob(1, kVersionDpapi);
  blob.append(reinterpret_cast<const char*>(out.pbData), static_cast<qsizetype>(out.cbData));
  LocalFree(out.pbData);
  return QString::fromLatin1(blob.toBase64());
}

bool SecretProtector::looksProtected(const QString& text) {
  const auto bytes = decodeBase64(text);
  // Two bytes are the least that can hold the version byte and some protected data; the size test
  // also has to come before at(0).
  return bytes && bytes->size() >= 2 && bytes->at(0) == kVersionDpapi;
}

void SecretProtector::prepare() const {}

std::optional<QString> SecretProtector::unprotect(const QString& blob) const {
  const auto bytes = decodeBase64(blob);
  if (!bytes || bytes->size() < 2 || bytes->at(0) != kVersionDpapi) return std::nullopt;
  // Skips the version byte, which CryptProtectData never saw. The const_cast is there because
  // DATA_BLOB has no const form; the input is only read.
  DATA_BLOB in{static_cast<DWORD>(bytes->size() - 1),
               reinterpret_cast<BYTE*>(const_cast<char*>(bytes->constData() + 1))};
  DATA_BLOB out{};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    return std::nullopt;
  }
  QString plain =
      QString::fromUtf8(reinterpret_cast<const char*>(out.pbData), static_cast<qsizetype>(out.cbData));
  // fromUtf8 has made its own copy, so the decrypted bytes can be cleared before the system buffer
  // goes back to the heap.
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return plain;
}

#else

// Linux: AES-256-GCM. Blob = 0x01 ‖ 12-byte nonce ‖ ciphertext ‖ 16-byte tag; the version byte is
// authenticated as associated data.
namespace {

constexpr unsigned char kVersionGcm = 0x01;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

struct CipherFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

// Wipes a buffer that held key or plain-text bytes.
void wipe(QByteArray& bytes) {
  // data() detaches a shared buffer first, so the bytes cleared are those of this QByteArray
  // alone; another copy of it keeps its contents.
  if (!bytes.isEmpty()) OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
}

}  // namespace

SecretProtector::SecretProtector(DataKeySettings settings)
    : keys_(std::make_unique<DataKeyStore>(std::move(settings))) {}

// Seals with the one key that sealingKey() gives, whereas unprotect tries each of the
// openingKeys().
std::optional<QString> SecretProtector::protect(const QString& plain) const {
  auto keyBytes = keys_->sealingKey();
  if (!keyBytes) return std::nullopt;
  QByteArray utf8 = plain.toUtf8();
  // The blob is laid out in one buffer and filled in place: a text of 5 UTF-8 bytes takes 1 + 12 +
  // 5 + 16 = 34 bytes, which become 48 Base64 characters.
  QByteArray blob(1 + kNonceSize + utf8.size() + kTagSize, Qt::Uninitialized);
  auto* out = reinterpret_cast<unsigned char*>(blob.data());
  out[0] = kVersionGcm;
  unsigned char* nonce = out + 1;
  unsigned char* cipherText = nonce + kNonceSize;
  // GCM breaks down if a nonce repeats under the same key, so each call draws a new one.
  // Protecting the same text twice therefore gives different blobs.
  bool ok = RAND_bytes(nonce, kNonceSize) == 1;
  Cipher ctx(EVP_CIPHER_CTX_new());
  int length = 0;
  // The order matters: the cipher is chosen first, then the nonce length, and only then are key
  // and nonce set. The last call has no output buffer, which feeds the version byte in as
  // associated data.
  ok = ok && ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
       EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
       EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr,
                          reinterpret_cast<const unsigned char*>(keyBytes->constData()), nonce) == 1 &&
       EVP_EncryptUpdate(ctx.get(), nullptr, &length, out, 1) == 1;
  // An empty text skips this step and still yields a valid blob of 29 bytes. GCM does not pad, so
  // the output must be exactly as long as the input.
  if (ok && !utf8.isEmpty()) {
    ok = EVP_EncryptUpdate(ctx.get(), cipherText, &length,
                           reinterpret_cast<const unsigned char*>(utf8.constData()),
                           static_cast<int>(utf8.size())) == 1 &&
         length == utf8.size();
  }
  int finalLength = 0;
  // The final call adds no bytes in GCM mode, but the tag can only be fetched after it.
  ok = ok && EVP_EncryptFinal_ex(ctx.get(), cipherText + utf8.size(), &finalLength) == 1 &&
       finalLength == 0 &&
       EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, cipherText + utf8.size()) == 1;
  // Both wipes come before the result is tested, so a failed encryption clears the key and the
  // text too.
  wipe(utf8);
  wipe(*keyBytes);
  if (!ok) {
    qCWarning(lcSecret) << "encryption failed";
    return std::nullopt;
  }
  return QString::fromLatin1(blob.toBase64());
}

namespace {

// Opens `bytes` (a whole blob) with `key`: false for a wrong key or a damaged blob.
bool open(const QByteArray& bytes, const QByteArray& key, QByteArray* plain) {
  // The caller must have checked that the blob has at least 29 bytes, otherwise cipherSize below
  // turns negative.
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
  const unsigned char* nonce = in + 1;
  const unsigned char* cipherText = nonce + kNonceSize;
  // What remains between nonce and tag: a blob of 34 bytes gives 34 - 1 - 12 - 16 = 5.
  const int cipherSize = static_cast<int>(bytes.size()) - 1 - kNonceSize - kTagSize;
  QByteArray tag(reinterpret_cast<const char*>(cipherText + cipherSize), kTagSize);
  plain->resize(cipherSize);
  Cipher ctx(EVP_CIPHER_CTX_new());
  int length = 0;
  bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
            EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr,
                               reinterpret_cast<const unsigned char*>(key.constData()), nonce) == 1 &&
            EVP_DecryptUpdate(ctx.get(), nullptr, &length, in, 1) == 1;
  if (ok && cipherSize > 0) {
    ok = EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain->data()), &length, cipherText,
                           cipherSize) == 1 &&
         length == cipherSize;
  }
  int finalLength = 0;
  // The expected tag must be set before the final call, which does the comparison. Until that
  // succeeds, the bytes in `plain` are unverified and must not be used.
  return ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
         EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain->data()) + cipherSize,
                             &finalLength) == 1;
}

}  // namespace

bool SecretProtector::looksProtected(const QString& text) {
  const auto bytes = decodeBase64(text);
  return bytes && bytes->size() >= 1 + kNonceSize + kTagSize &&
         static_cast<unsigned char>(bytes->at(0)) == kVersionGcm;
}

void SecretProtector::prepare() const {
  // The keys are not needed here; the call is made for the look-up it causes, and the returned
  // arrays are wiped at once.
  for (QByteArray& key : keys_->openingKeys()) wipe(key);
}

std::optional<QString> SecretProtector::unprotect(const QString& blob) const {
  const auto bytes = decodeBase64(blob);
  // Also upholds what open() relies on, and comes before at(0), which needs a non-empty array.
  if (!bytes || bytes->size() < 1 + kNonceSize + kTagSize) return std::nullopt;
  if (static_cast<unsigned char>(bytes->at(0)) != kVersionGcm) return std::nullopt;
  // GCM's tag tells a wrong key apart, so every key the blob may have been made with is tried.
  QList<QByteArray> keys = keys_->openingKeys();
  std::optional<QString> text;
  QByteArray plain;
  for (QByteArray& key : keys) {
    // After the first match the remaining keys are no longer tried, but the loop runs on so that
    // each of them is wiped. `plain` is wiped every round because a failed attempt may leave
    // unverified output in it.
    if (!text && open(*bytes, key, &plain)) text = QString::fromUtf8(plain);
    wipe(plain);
    wipe(key);
  }
  return text;  // empty: no key, a wrong key, tampered or truncated
}

#endif

}  // namespace torvane
