/*
 * Derives the fixed-length keys under which account data is stored. accountKey identifies one user
 * at one provider or address, and serverUserKey gives a shorter key for a user on a server. Both
 * hash a text of the form "place|user", so any change to how that text is built orphans the data
 * already stored under the old keys.
 */
#include "accounts/account_keys.h"

#include <openssl/evp.h>
#include <QUrl>

#include "accounts/account_record.h"
#include "accounts/server_address.h"

namespace torvane {

bool looksLikeServerAddress(const QString& text) {
  return text.contains(QLatin1String("://")) || text.contains(QLatin1Char('.')) ||
         text.contains(QLatin1Char(':')) || text.contains(QLatin1Char('/'));
}

QString hexByte(quint8 byte) {
  static const char digits[] = "0123456789abcdef";
  // The high half of the byte comes first: 0xaf gives digits[10] and digits[15], so "af".
  const char pair[2] = {digits[byte >> 4], digits[byte & 0x0f]};
  return QString::fromLatin1(pair, 2);
}

QString sha256Hex(const QByteArray& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), digest, &length, EVP_sha256(), nullptr);
  QString out;
  out.reserve(static_cast<qsizetype>(length) * 2);
  for (unsigned int i = 0; i < length; ++i) out += hexByte(digest[i]);
  return out;
}

QString accountKey(const AccountRecord& account) {
  const QString code = account.providerCode.value_or(QString()).trimmed();
  QString id;
  // A code that looks like an address takes the "direct:" form, so an account keeps one key
  // whether its address sits in providerCode or, with the code blank, in dnsUrl.
  if (!code.isEmpty() && !looksLikeServerAddress(code)) {
    id = QLatin1String("provider:") + code;
  } else {
    const QString address = !code.isEmpty() ? code : account.dnsUrl.value_or(QString());
    id = QLatin1String("direct:") + normalizeServerUrl(address);
  }
  return sha256Hex((id + QLatin1Char('|') + account.userName.trimmed()).toUtf8());
}

QString playbackBlockedKey(const QString& key) {
  return QLatin1String("account_playback_blocked_") + key;
}

QString serverUserKey(const QString& server, const QString& userName) {
  const QString trimmedServer = server.trimmed();
  const QString trimmedUser = userName.trimmed();
  if (trimmedServer.isEmpty() || trimmedUser.isEmpty()) return {};

  const QString base =
      trimmedServer.contains(QLatin1String("://")) ? trimmedServer : QLatin1String("http://") + trimmedServer;
  const QUrl url(base, QUrl::TolerantMode);
  QString text;
  if (url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty()) {
    const QString scheme = url.scheme().toLower();
    QString host = url.host(QUrl::FullyEncoded);
    // QUrl returns an IPv6 host without brackets, and a port added after it would be ambiguous.
    if (host.contains(QLatin1Char(':'))) host = QLatin1Char('[') + host + QLatin1Char(']');
    text = scheme + QLatin1String("://") + host;
    const int port = url.port();
    const int defaultPort = scheme == QLatin1String("http")    ? 80
                            : scheme == QLatin1String("https") ? 443
                                                               : -1;
    // A default port is dropped, so https with port 443 and https with no port share one key,
    // while 8443 stays in the text.
    if (port != -1 && port != defaultPort) text += QLatin1Char(':') + QString::number(port);
  } else {
    // Text that does not parse as a URL is still hashed, without its trailing slashes.
    text = trimmedServer;
    while (text.endsWith(QLatin1Char('/'))) text.chop(1);
  }
  return sha256Hex((text.toLower() + QLatin1Char('|') + trimmedUser.toLower()).toUtf8()).left(24);
}

}  // namespace torvane
