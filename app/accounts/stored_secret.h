#pragma once

#include <QString>
#include <stdexcept>

#include "platform/json.h"

namespace torvane {
class SecretProtector;
}

namespace torvane {

// Thrown when a password cannot be protected for storage (the per-user key cannot be made).
// Nothing is written then: a stored password is never written in the clear.
class SecretProtectionError : public std::runtime_error {
 public:
  SecretProtectionError() : std::runtime_error("stored secret could not be protected") {}
};

// The stored form of a password: Base64 of SecretProtector's blob; the empty text stays empty.
// Throws SecretProtectionError.
QString protectStoredSecret(const SecretProtector& secrets, const QString& plain);
// The plain password of a stored value. A value that cannot be unprotected is taken as a
// password stored in the clear by an older version.
QString revealStoredSecret(const SecretProtector& secrets, const QString& stored);
// True when `stored` is a protected blob of this user.
bool isProtectedSecret(const SecretProtector& secrets, const QString& stored);

// Provider details keep the provider's `adminPassword` (under `Information`/`information`)
// protected wherever they are stored. `protectDetailsSecrets` takes plain values (as held in
// memory); `reprotectDetailsSecrets` protects only what is still stored in the clear.
Json protectDetailsSecrets(const SecretProtector& secrets, const Json& details);
Json revealDetailsSecrets(const SecretProtector& secrets, const Json& details);
Json reprotectDetailsSecrets(const SecretProtector& secrets, const Json& details);

// A stored record read back as it was (saved_users items, saved playlists): a `password`
// still in the clear, and clear secrets of its `serverDetails`, are rewritten protected.
// Returns true when something changed.
bool reprotectStoredRecord(const SecretProtector& secrets, Json& record);

}  // namespace torvane
