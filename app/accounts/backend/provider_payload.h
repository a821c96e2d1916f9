#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

#include "platform/json.h"

namespace torvane {

// A backend answer or provider payload that cannot be used. Messages carry no key or payload.
class ProviderFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A missing provider key.
class ProviderArgumentError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Body (UTF-8 JSON text) to the answer envelope object: an `encryptedData` answer is decrypted
// with `key` and replaced by its plain object. Throws ProviderFormatError ("Provider API returned
// invalid JSON", "Decrypted provider data is invalid", and those of decryptProviderPayload) or
// ProviderArgumentError.
Json decodeProviderResponse(const QByteArray& body, const QString& key);
Json decodeProviderResponse(const Json& body, const QString& key);

// Base64 of a 16-byte IV followed by AES-256-CBC ciphertext with PKCS#7 padding, to its strict
// UTF-8 plain text. The AES key is the key text's UTF-8 bytes cut or zero-filled to 32.
// Throws ProviderArgumentError "Provider encryption key is missing", or ProviderFormatError
// ("Provider response is not valid Base64", "Provider response is too short", "Provider
// ciphertext has an invalid size", "Provider payload could not be decrypted", "Decrypted provider
// data is not valid UTF-8").
QString decryptProviderPayload(const QString& payload, const QString& key);

}  // namespace torvane
