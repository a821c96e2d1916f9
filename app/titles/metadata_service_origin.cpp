/*
 * Turns a setting's text into a base address through a chain of checks, each failure giving the
 * empty string, and re-encodes what passes.
 */
#include "titles/metadata_service_origin.h"

#include <QUrl>

#include "accounts/backend/backend_domain_state.h"

namespace torvane {

QString metadataServiceOrigin(const QString& text) {
  const QUrl url(text.trimmed(), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return {};
  if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) return {};
  const QString scheme = url.scheme().toLower();
  const bool allowed =
      scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(url.host()));
  if (!allowed) return {};
  // Port and path survive; a path of /api// ends as /api, ready for a request path that starts
  // with a slash.
  QString origin = url.toString(QUrl::FullyEncoded);
  while (origin.endsWith(QLatin1Char('/'))) origin.chop(1);
  return origin;
}

}  // namespace torvane
