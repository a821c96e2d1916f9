#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

#include "platform/data_key_store.h"

namespace torvane {

// The per-user data protection that stored passwords go through. Linux: AES-256-GCM with a
// random 32-byte key kept in the user's keyring, or in a 0600 key file where no keyring exists
// (see DataKeyStore); Windows: CryptProtectData. Output is Base64 text of
// version ‖ nonce ‖ ciphertext ‖ tag.
class SecretProtector {
 public:
  // The key file only (no keyring).
  explicit SecretProtector(const QString& keyFilePath);
  // Where the key is kept (keyring and key file); ignored on Windows.
  explicit SecretProtector(DataKeySettings settings);
  ~SecretProtector();

  // Base64 text; an empty optional when the key cannot be made or read.
  std::optional<QString> protect(const QString& plain) const;
  // The plain text; an empty optional when the blob cannot be unprotected (tampered, truncated,
  // another user's key, not Base64, or its key is in a keyring that refuses or does not answer).
  std::optional<QString> unprotect(const QString& blob) const;

  // True when `text` has the shape of a blob this protector makes (whether or not its key is to
  // be had now): such a text is never taken for a password kept in the clear.
  static bool looksProtected(const QString& text);

  // Looks the key up now (the keyring's one wait), so that start-up has it before any screen runs.
  void prepare() const;

 private:
#ifndef _WIN32
  std::unique_ptr<DataKeyStore> keys_;
#endif
};

}  // namespace torvane
