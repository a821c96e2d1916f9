#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/json.h"

namespace torvane {

// Most origins kept in the state and accepted from a domain list.
inline constexpr int kMaxBackendDomains = 32;

// The persisted state of the backend domain service (`backend_domain_state_v1`).
struct BackendDomainState {
  QStringList domains;                // 1 to 32 distinct origins (empty only when none is configured)
  QString active;                     // origin tried first
  std::optional<QString> mainDomain;  // stored and reloaded, not used for requests
  qint64 nextConfigAttempt = 0;       // ms since the epoch; 0 = at once
  qint64 retryAfter = 0;              // ms since the epoch; 0 = no block

  // JSON with the keys in the stored order: domains, active, main_domain, next_config_attempt,
  // retry_after.
  Json toJson() const;
  // Validates a stored document; none when it is not a usable state.
  static std::optional<BackendDomainState> fromJson(const Json& json);
  // The built-in default: the configured default origin and main domain (DeploymentSettings).
  static BackendDomainState defaults();

  bool operator==(const BackendDomainState&) const = default;
};

// A validated domain-list document.
struct BackendDomainList {
  QStringList domains;  // 1 to 32 distinct origins, first place kept
  std::optional<QString> mainDomain;

  // Strict UTF-8 JSON object with `domains` (1 to 32 texts, each a valid origin) and an
  // optional `main_domain` (null or a valid origin). Any other shape gives none.
  static std::optional<BackendDomainList> parse(const QByteArray& bytes);
};

// scheme://host[:port] in lower case, the port only when not the scheme's default; a bare host
// is read as https. Plain http is accepted only for loopback hosts (127.0.0.0/8, ::1, localhost).
// None for anything else (paths, queries, user information, '%', '\\', white space, bad ports).
std::optional<QString> normalizeBackendDomain(const QString& text);

// True for localhost, 127.0.0.0/8 and ::1 (the only hosts that may be reached over plain http).
bool isLoopbackHost(const QString& host);

// A strict UTF-8 JSON object whose `success` is a bool or whose `encryptedData` is a non-blank
// text.
bool isValidBackendPayload(const QByteArray& body);

// Strict UTF-8 decoding; none for invalid sequences.
std::optional<QString> decodeStrictUtf8(const QByteArray& bytes);

}  // namespace torvane
