/*
 * Keeps the passwords of stored accounts protected, turning them from plain to stored form and
 * back through a SecretProtector passed in by the caller. Single texts go through
 * protectStoredSecret and revealStoredSecret; the details functions share one walker that applies
 * such a change to each adminPassword text. The reprotect functions upgrade data read back from
 * storage: storedInClear picks the values that still need work, so running them again leaves
 * protected values alone.
 */
#include "accounts/stored_secret.h"

#include "accounts/session_maps.h"
#include "platform/secret_protector.h"

namespace torvane {

QString protectStoredSecret(const SecretProtector& secrets, const QString& plain) {
  if (plain.isEmpty()) return {};
  const auto blob = secrets.protect(plain);
  if (!blob) throw SecretProtectionError();
  return *blob;
}

QString revealStoredSecret(const SecretProtector& secrets, const QString& stored) {
  if (stored.isEmpty()) return {};
  return secrets.unprotect(stored).value_or(stored);
}

bool isProtectedSecret(const SecretProtector& secrets, const QString& stored) {
  return !stored.isEmpty() && secrets.unprotect(stored).has_value();
}

namespace {
// Whether a stored value still needs protecting: a blob whose key is not to be had now (a locked
// keyring) is kept as it is, never wrapped in a second blob, which would lose the password.
bool storedInClear(const QString& stored) {
  return !stored.isEmpty() && !SecretProtector::looksProtected(stored);
}
}  // namespace

namespace {

// Works on a copy, so the caller's details stay untouched. Both spellings of the group are handled
// independently, and a group or password of another type is left as it is. Details that are no
// object come back unchanged.
template <typename Transform>
Json mapAdminPasswords(const Json& details, Transform transform) {
  if (!details.is_object()) return details;
  Json out = details;
  for (const char* group : {"Information", "information"}) {
    const auto it = out.find(group);
    if (it == out.end() || !it->is_object()) continue;
    const auto secret = it->find("adminPassword");
    if (secret == it->end() || !secret->is_string()) continue;
    *secret = toStdString(transform(toQString(secret->get<std::string>())));
  }
  return out;
}

}  // namespace

Json protectDetailsSecrets(const SecretProtector& secrets, const Json& details) {
  return mapAdminPasswords(details,
                           [&secrets](const QString& plain) { return protectStoredSecret(secrets, plain); });
}

Json revealDetailsSecrets(const SecretProtector& secrets, const Json& details) {
  return mapAdminPasswords(details,
                           [&secrets](const QString& stored) { return revealStoredSecret(secrets, stored); });
}

Json reprotectDetailsSecrets(const SecretProtector& secrets, const Json& details) {
  return mapAdminPasswords(details, [&secrets](const QString& stored) {
    return !storedInClear(stored) ? stored : protectStoredSecret(secrets, stored);
  });
}

bool reprotectStoredRecord(const SecretProtector& secrets, Json& record) {
  if (!record.is_object()) return false;
  bool changed = false;
  if (const auto it = record.find("password"); it != record.end() && (it->is_string() || it->is_number())) {
    // A numeric password counts too: 1234 is read as the text "1234" and stored back as a
    // protected text.
    const QString stored = jsonText(*it).value_or(QString());
    if (storedInClear(stored)) {
      *it = toStdString(protectStoredSecret(secrets, stored));
      changed = true;
    }
  }
  if (const auto it = record.find("serverDetails"); it != record.end() && it->is_object()) {
    Json details = reprotectDetailsSecrets(secrets, *it);
    // Only clear passwords are rewritten, so a difference means that at least one was protected.
    if (details != *it) {
      *it = std::move(details);
      changed = true;
    }
  }
  return changed;
}

}  // namespace torvane
