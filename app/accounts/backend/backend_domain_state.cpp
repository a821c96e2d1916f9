/*
 * Defines what counts as a backend origin, a stored state, a downloaded domain list and a genuine
 * backend answer. Origins from settings, preferences and the list document all pass through
 * normalizeBackendDomain, which gives one spelling per origin, so the rest of the code can compare
 * them as plain text. Parsing is all or nothing for origins: one bad entry rejects the whole state
 * or list, and the caller falls back to what it had. Only the two stored times are read leniently.
 */
#include "accounts/backend/backend_domain_state.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include "core/config/deployment_settings.h"

namespace torvane {
namespace {

// Reads a stored time leniently: an integer is kept, anything else is read as text and parsed as
// a whole number, 0 when that fails.
qint64 readTime(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end()) return 0;
  if (it->is_number_integer()) return it->get<qint64>();
  const std::optional<QString> text = jsonText(*it);
  if (!text) return 0;
  bool ok = false;
  const qint64 value = text->trimmed().toLongLong(&ok);
  // The text " 42 " reads as 42 and "soon" as 0, and 0 means no waiting, so a damaged time cannot
  // block requests.
  return ok ? value : 0;
}

// A non-empty array of at most 32 texts, each a valid origin; repeats keep their first place.
std::optional<QStringList> readDomains(const Json& value) {
  // The limit applies before repeats are removed, so 33 entries are refused even if they name a
  // single origin.
  if (!value.is_array() || value.empty() || value.size() > kMaxBackendDomains) return std::nullopt;
  QStringList domains;
  for (const Json& entry : value) {
    if (!entry.is_string()) return std::nullopt;
    const std::optional<QString> origin = normalizeBackendDomain(toQString(entry.get<std::string>()));
    if (!origin) return std::nullopt;
    // Compared after normalization, so entries differing only in letter case or a trailing slash
    // collapse into one.
    if (!domains.contains(*origin)) domains.append(*origin);
  }
  return domains;
}

}  // namespace

Json BackendDomainState::toJson() const {
  Json json = Json::object();
  Json list = Json::array();
  for (const QString& domain : domains) list.push_back(toStdString(domain));
  json["domains"] = std::move(list);
  json["active"] = toStdString(active);
  // An absent main domain is written as null, which fromJson reads the same way as a missing
  // member.
  json["main_domain"] = mainDomain ? Json(toStdString(*mainDomain)) : Json(nullptr);
  json["next_config_attempt"] = nextConfigAttempt;
  json["retry_after"] = retryAfter;
  return json;
}

std::optional<BackendDomainState> BackendDomainState::fromJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  const auto domainsIt = json.find("domains");
  if (domainsIt == json.end()) return std::nullopt;
  std::optional<QStringList> domains = readDomains(*domainsIt);
  if (!domains) return std::nullopt;

  const std::optional<QString> activeText = jsonText(json, "active");
  const std::optional<QString> active = activeText ? normalizeBackendDomain(*activeText) : std::nullopt;
  // The active origin is required, but it need not be in the domain list; it is still tried first.
  if (!active) return std::nullopt;

  BackendDomainState state;
  const auto mainIt = json.find("main_domain");
  if (mainIt != json.end() && !mainIt->is_null()) {
    const std::optional<QString> mainText = jsonText(*mainIt);
    state.mainDomain = mainText ? normalizeBackendDomain(*mainText) : std::nullopt;
    // Null or missing means no main domain, while a value that is present but unusable rejects the
    // whole state.
    if (!state.mainDomain) return std::nullopt;
  }
  state.domains = std::move(*domains);
  state.active = *active;
  state.nextConfigAttempt = readTime(json, "next_config_attempt");
  state.retryAfter = readTime(json, "retry_after");
  return state;
}

BackendDomainState BackendDomainState::defaults() {
  BackendDomainState state;
  // With an unusable configured origin, the domains and the active origin stay as constructed.
  if (const auto origin = normalizeBackendDomain(DeploymentSettings::backendOrigin())) {
    state.domains = {*origin};
    state.active = *origin;
  }
  state.mainDomain = normalizeBackendDomain(DeploymentSettings::backendMainDomain());
  return state;
}

std::optional<BackendDomainList> BackendDomainList::parse(const QByteArray& bytes) {
  const std::optional<QString> text = decodeStrictUtf8(bytes);
  if (!text) return std::nullopt;
  const std::optional<Json> json = parseJson(*text);
  if (!json || !json->is_object()) return std::nullopt;
  const auto domainsIt = json->find("domains");
  if (domainsIt == json->end()) return std::nullopt;
  std::optional<QStringList> domains = readDomains(*domainsIt);
  if (!domains) return std::nullopt;

  BackendDomainList list;
  list.domains = std::move(*domains);
  const auto mainIt = json->find("main_domain");
  if (mainIt != json->end() && !mainIt->is_null()) {
    // Stricter than the stored state: the value must be a JSON string, with no conversion from
    // other types.
    if (!mainIt->is_string()) return std::nullopt;
    list.mainDomain = normalizeBackendDomain(toQString(mainIt->get<std::string>()));
    if (!list.mainDomain) return std::nullopt;
  }
  return list;
}

bool isLoopbackHost(const QString& host) {
  QString bare = host.trimmed().toLower();
  // Removes the brackets of an IPv6 literal, so "[::1]" is tested as "::1".
  if (bare.startsWith(QLatin1Char('[')) && bare.endsWith(QLatin1Char(']')))
    bare = bare.mid(1, bare.size() - 2);
  if (bare == QLatin1String("localhost")) return true;
  QHostAddress address;
  // setAddress only parses address literals and does no name lookup, so apart from "localhost" a
  // host name is never loopback, whatever it resolves to.
  return address.setAddress(bare) && address.isLoopback();
}

std::optional<QString> normalizeBackendDomain(const QString& input) {
  const QString trimmed = input.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  for (const QChar c : trimmed) {
    // After trimming, whitespace can only be inside the text, and that is refused rather than
    // repaired.
    if (c.isSpace()) return std::nullopt;
  }
  // A bare host is taken as https; plain http has to be written out.
  const QString text =
      trimmed.contains(QStringLiteral("://")) ? trimmed : QStringLiteral("https://") + trimmed;

  // Trailing slashes are tolerated, but a path, query or fragment fails the match, since an origin
  // has none.
  static const QRegularExpression shape(QStringLiteral("^https?://([^/?#]+)/*$"),
                                        QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = shape.match(text);
  if (!match.hasMatch()) return std::nullopt;
  const QString authority = match.captured(1);
  // Refuses user information, percent-encoding and backslashes before QUrl parses the text, so the
  // host cannot be read in two ways.
  if (authority.contains(QLatin1Char('@')) || authority.contains(QLatin1Char('%')) ||
      authority.contains(QLatin1Char('\\'))) {
    return std::nullopt;
  }

  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  const QString scheme = url.scheme().toLower();
  const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
  const int port = url.port(defaultPort);
  // An explicit port 0 is refused here; a missing port has already become 443 or 80.
  if (port < 1 || port > 65535) return std::nullopt;
  // Plain http only to this machine: an unauthenticated answer must not pick the hosts that
  // receive the user's credentials.
  if (scheme == QLatin1String("http") && !isLoopbackHost(url.host())) return std::nullopt;

  QUrl origin;
  origin.setScheme(scheme);
  origin.setHost(url.host().toLower());
  // The default port is dropped, so "A.Example:443" and "a.example" give the same https origin,
  // which the duplicate checks rely on.
  if (port != defaultPort) origin.setPort(port);
  return origin.toString(QUrl::FullyEncoded);
}

std::optional<QString> decodeStrictUtf8(const QByteArray& bytes) {
  // Stateless makes a sequence cut off at the end count as an error, instead of being held back
  // for a further call.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder(bytes);
  if (decoder.hasError()) return std::nullopt;
  return text;
}

bool isValidBackendPayload(const QByteArray& body) {
  const std::optional<QString> text = decodeStrictUtf8(body);
  if (!text) return false;
  const std::optional<Json> json = parseJson(*text);
  if (!json || !json->is_object()) return false;
  const auto success = json->find("success");
  // Only the type matters: a success of false is still a backend answer, whereas the text "true"
  // is not and leaves the decision to encryptedData.
  if (success != json->end() && success->is_boolean()) return true;
  const auto encrypted = json->find("encryptedData");
  return encrypted != json->end() && encrypted->is_string() &&
         !toQString(encrypted->get<std::string>()).trimmed().isEmpty();
}

}  // namespace torvane
