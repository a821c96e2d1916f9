#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace torvane {

// The per-user data protection that stored passwords go through. Linux: AES-256-GCM with a
// random 32-byte key kept in a 0600 file (secret.key) in the app-data folder; Windows:
// CryptProtectData. Output is Base64 text of version ‖ nonce ‖ ciphertext ‖ tag.
class SecretProtector {
 public:
  explicit SecretProtector(const QString& keyFilePath);

  // Base64 text; an empty optional when the key cannot be made or read.
  std::optional<QString> protect(const QString& plain) const;
  // The plain text; an empty optional when the blob cannot be unprotected
  // (tampered, truncated, another user's key, not Base64).
  std::optional<QString> unprotect(const QString& blob) const;

 private:
  std::optional<QByteArray> key(bool create) const;
  QString keyPath_;
};

}  // namespace torvane
