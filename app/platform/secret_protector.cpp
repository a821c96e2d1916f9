#include "platform/secret_protector.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include "platform/folders.h"

#ifdef _WIN32
// windows.h first: the crypto headers rely on its types.
#include <windows.h>

#include <dpapi.h>
#include <wincrypt.h>
#else
#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#endif

namespace torvane {
namespace {

Q_LOGGING_CATEGORY(lcSecret, "torvane.secret")

std::optional<QByteArray> decodeBase64(const QString& blob) {
  if (blob.isEmpty()) return std::nullopt;
  // Non-Latin-1 characters become '?', which the strict decoder refuses.
  auto decoded = QByteArray::fromBase64Encoding(blob.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  return std::move(decoded.decoded);
}

}  // namespace

SecretProtector::SecretProtector(const QString& keyFilePath) : keyPath_(keyFilePath) {}

#ifdef _WIN32

// Windows: the user's own data protection. Blob = 0x02 ‖ CryptProtectData output; no key file.
namespace {
constexpr char kVersionDpapi = 0x02;
}

std::optional<QByteArray> SecretProtector::key(bool) const {
  return QByteArray();
}

std::optional<QString> SecretProtector::protect(const QString& plain) const {
  QByteArray utf8 = plain.toUtf8();
  DATA_BLOB in{static_cast<DWORD>(utf8.size()), reinterpret_cast<BYTE*>(utf8.data())};
  DATA_BLOB out{};
  const BOOL ok =
      CryptProtectData(&in, L"torvane", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out);
  SecureZeroMemory(utf8.data(), static_cast<SIZE_T>(utf8.size()));
  if (!ok) {
    qCWarning(lcSecret) << "CryptProtectData failed:" << GetLastError();
    return std::nullopt;
  }
  QByteArray blob(1, kVersionDpapi);
  blob.append(reinterpret_cast<const char*>(out.pbData), static_cast<qsizetype>(out.cbData));
  LocalFree(out.pbData);
  return QString::fromLatin1(blob.toBase64());
}

std::optional<QString> SecretProtector::unprotect(const QString& blob) const {
  const auto bytes = decodeBase64(blob);
  if (!bytes || bytes->size() < 2 || bytes->at(0) != kVersionDpapi) return std::nullopt;
  DATA_BLOB in{static_cast<DWORD>(bytes->size() - 1),
               reinterpret_cast<BYTE*>(const_cast<char*>(bytes->constData() + 1))};
  DATA_BLOB out{};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    return std::nullopt;
  }
  QString plain =
      QString::fromUtf8(reinterpret_cast<const char*>(out.pbData), static_cast<qsizetype>(out.cbData));
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return plain;
}

#else

// Linux: AES-256-GCM. Blob = 0x01 ‖ 12-byte nonce ‖ ciphertext ‖ 16-byte tag; the version byte is
// authenticated as associated data.
namespace {

constexpr unsigned char kVersionGcm = 0x01;
constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

struct CipherFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

// Wipes a buffer that held key or plain-text bytes.
void wipe(QByteArray& bytes) {
  if (!bytes.isEmpty()) OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
}

bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

enum class ReadResult { ok, missing, invalid };

ReadResult readKeyFile(const QByteArray& path, QByteArray* key) {
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno == ENOENT ? ReadResult::missing : ReadResult::invalid;
  QByteArray bytes(kKeySize + 1, Qt::Uninitialized);
  qsizetype got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += n;
  }
  ::close(fd);
  if (got != kKeySize) {
    wipe(bytes);
    return ReadResult::invalid;
  }
  bytes.truncate(kKeySize);
  *key = std::move(bytes);
  return ReadResult::ok;
}

// Writes a fresh key into a private temporary file (mode 0600 before any key byte lands) and links
// it into place, so the key file appears whole or not at all; a concurrent creator's key wins.
bool createKeyFile(const QByteArray& path) {
  QByteArray key(kKeySize, Qt::Uninitialized);
  if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeySize) != 1) return false;
  static std::atomic<int> serial{0};
  const QByteArray temp =
      path + ".tmp-" + QByteArray::number(::getpid()) + "-" + QByteArray::number(serial.fetch_add(1));
  ::unlink(temp.constData());
  const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    wipe(key);
    return false;
  }
  bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, key.constData(), static_cast<size_t>(key.size())) &&
            ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  wipe(key);
  if (ok && ::link(temp.constData(), path.constData()) != 0 && errno != EEXIST) {
    // A file system without hard links: a plain rename (last writer wins).
    ok = ::rename(temp.constData(), path.constData()) == 0;
  }
  ::unlink(temp.constData());
  return ok;
}

}  // namespace

std::optional<QByteArray> SecretProtector::key(bool create) const {
  const QByteArray path = QFile::encodeName(keyPath_);
  QByteArray key;
  ReadResult result = readKeyFile(path, &key);
  if (result == ReadResult::missing && create) {
    QDir().mkpath(QFileInfo(keyPath_).absolutePath());
    if (!createKeyFile(path)) qCWarning(lcSecret) << "cannot create the key file";
    result = readKeyFile(path, &key);
  }
  if (result == ReadResult::invalid) qCWarning(lcSecret) << "the key file is unreadable or not a key";
  if (result != ReadResult::ok) return std::nullopt;
  return key;
}

std::optional<QString> SecretProtector::protect(const QString& plain) const {
  auto keyBytes = key(true);
  if (!keyBytes) return std::nullopt;
  QByteArray utf8 = plain.toUtf8();
  QByteArray blob(1 + kNonceSize + utf8.size() + kTagSize, Qt::Uninitialized);
  auto* out = reinterpret_cast<unsigned char*>(blob.data());
  out[0] = kVersionGcm;
  unsigned char* nonce = out + 1;
  unsigned char* cipherText = nonce + kNonceSize;
  bool ok = RAND_bytes(nonce, kNonceSize) == 1;
  Cipher ctx(EVP_CIPHER_CTX_new());
  int length = 0;
  ok = ok && ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
       EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
       EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr,
                          reinterpret_cast<const unsigned char*>(keyBytes->constData()), nonce) == 1 &&
       EVP_EncryptUpdate(ctx.get(), nullptr, &length, out, 1) == 1;
  if (ok && !utf8.isEmpty()) {
    ok = EVP_EncryptUpdate(ctx.get(), cipherText, &length,
                           reinterpret_cast<const unsigned char*>(utf8.constData()),
                           static_cast<int>(utf8.size())) == 1 &&
         length == utf8.size();
  }
  int finalLength = 0;
  ok = ok && EVP_EncryptFinal_ex(ctx.get(), cipherText + utf8.size(), &finalLength) == 1 &&
       finalLength == 0 &&
       EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, cipherText + utf8.size()) == 1;
  wipe(utf8);
  wipe(*keyBytes);
  if (!ok) {
    qCWarning(lcSecret) << "encryption failed";
    return std::nullopt;
  }
  return QString::fromLatin1(blob.toBase64());
}

std::optional<QString> SecretProtector::unprotect(const QString& blob) const {
  const auto bytes = decodeBase64(blob);
  if (!bytes || bytes->size() < 1 + kNonceSize + kTagSize) return std::nullopt;
  const auto* in = reinterpret_cast<const unsigned char*>(bytes->constData());
  if (in[0] != kVersionGcm) return std::nullopt;
  auto keyBytes = key(false);
  if (!keyBytes) return std::nullopt;
  const unsigned char* nonce = in + 1;
  const unsigned char* cipherText = nonce + kNonceSize;
  const int cipherSize = static_cast<int>(bytes->size()) - 1 - kNonceSize - kTagSize;
  QByteArray tag(reinterpret_cast<const char*>(cipherText + cipherSize), kTagSize);
  QByteArray plain(cipherSize, Qt::Uninitialized);
  Cipher ctx(EVP_CIPHER_CTX_new());
  int length = 0;
  bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
            EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr,
                               reinterpret_cast<const unsigned char*>(keyBytes->constData()), nonce) == 1 &&
            EVP_DecryptUpdate(ctx.get(), nullptr, &length, in, 1) == 1;
  if (ok && cipherSize > 0) {
    ok = EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &length, cipherText,
                           cipherSize) == 1 &&
         length == cipherSize;
  }
  int finalLength = 0;
  ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
       EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + cipherSize,
                           &finalLength) == 1;
  wipe(*keyBytes);
  if (!ok) {
    wipe(plain);
    return std::nullopt;  // wrong key, tampered or truncated
  }
  QString text = QString::fromUtf8(plain);
  wipe(plain);
  return text;
}

#endif

}  // namespace torvane
