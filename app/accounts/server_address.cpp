/*
 * Turns loosely typed server text into one canonical base address and builds the player API and
 * stream addresses on top of it. normalizeServerUrl() is the gate: the builders pass their server
 * text through it, and its empty result travels on as an empty address, so callers test for
 * emptiness. livePlaybackCandidates() joins the parts: it settles the format, tries the channel's
 * direct source, then falls back on liveStreamUrl(), which ends in buildStreamUrl(). Only compiled
 * patterns are kept between calls.
 */
#include "accounts/server_address.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace torvane {

namespace {

QString chopTrailingSlashes(QString text) {
  while (text.endsWith(QLatin1Char('/'))) text.chop(1);
  return text;
}

int defaultPort(const QString& scheme) {
  if (scheme == QLatin1String("http")) return 80;
  if (scheme == QLatin1String("https")) return 443;
  return -1;
}

// RFC 3986 path segment: unreserved characters, sub-delimiters, ":" and "@" stay as they are.
QString encodePathSegment(const QString& segment) {
  // "%" is encoded as well, so the segment must arrive raw: "a/b" gives "a%2Fb", but an already
  // encoded "a%2Fb" would give "a%252Fb".
  return QString::fromLatin1(QUrl::toPercentEncoding(segment, QByteArrayLiteral("!$&'()*+,;=:@")));
}

}  // namespace

QString streamKindName(StreamKind kind) {
  switch (kind) {
    case StreamKind::live:
      return QStringLiteral("live");
    case StreamKind::movie:
      return QStringLiteral("movie");
    case StreamKind::series:
      return QStringLiteral("series");
  }
  return {};
}

QString normalizeServerUrl(const QString& input) {
  const QString trimmed = input.trimmed();
  QString text = chopTrailingSlashes(trimmed);
  if (text.isEmpty()) return {};

  // The scheme is judged before the slashes go, so that a bare "http://" is not read as a host
  // named "http".
  const QString lower = trimmed.toLower();
  if (!lower.startsWith(QLatin1String("http://")) && !lower.startsWith(QLatin1String("https://"))) {
    if (text.contains(QLatin1String("://"))) return {};  // another scheme is refused, not replaced
    text.prepend(QLatin1String("http://"));
  }

  // Compiled once: every details page calls this as it opens.
  static const QRegularExpression queryOrFragment(QStringLiteral("[?#]"));
  const qsizetype cut = text.indexOf(queryOrFragment);
  if (cut >= 0) text.truncate(cut);

  const QUrl url(text, QUrl::TolerantMode);
  if (!url.isValid() || url.authority().isEmpty() || url.host().isEmpty()) return {};

  static const QRegularExpression apiSegment(QStringLiteral("/(player_api\\.php|live|movie|series)$"));
  // Slashes go first because the pattern is anchored at the end: "/panel/live/" becomes
  // "/panel/live", then "/panel". The pattern is case-sensitive and takes off a single segment, so
  // "/live/movie" keeps "/live".
  QString path = chopTrailingSlashes(url.path(QUrl::FullyEncoded));
  path.remove(apiSegment);

  QUrl out;
  const QString scheme = url.scheme().toLower();
  out.setScheme(scheme);
  out.setUserInfo(url.userInfo(QUrl::FullyEncoded), QUrl::TolerantMode);
  out.setHost(url.host().toLower());
  const int port = url.port();
  // The default depends on the scheme: port 80 is dropped for http but kept for https. A port of
  // -1 means the address named none.
  if (port != -1 && port != defaultPort(scheme)) out.setPort(port);
  out.setPath(path, QUrl::TolerantMode);
  if (!out.isValid()) return {};
  return chopTrailingSlashes(out.toString(QUrl::FullyEncoded));
}

QString playerApiUrl(const QString& server) {
  const QString base = normalizeServerUrl(server);
  return base.isEmpty() ? QString() : base + QLatin1String("/player_api.php");
}

QString buildStreamUrl(const QString& server, StreamKind kind, const QString& username,
                       const QString& password, const QString& file) {
  const QString base = normalizeServerUrl(server);
  const QString user = username.trimmed();
  const QString pass = password.trimmed();
  if (base.isEmpty() || user.isEmpty() || pass.isEmpty() || file.isEmpty()) return {};

  const QUrl url(base, QUrl::TolerantMode);
  QStringList segments = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (const QString& segment : {streamKindName(kind), user, pass, file}) {
    segments << encodePathSegment(segment);
  }
  return url.adjusted(QUrl::RemovePath).toString(QUrl::FullyEncoded) + QLatin1Char('/') +
         segments.join(QLatin1Char('/'));
}

QString liveStreamUrl(const QString& server, const QString& username, const QString& password,
                      const QString& streamId, const QString& format) {
  QString extension = normalizeStreamFormat(format);
  if (extension == QLatin1String("auto")) extension = QStringLiteral("ts");
  // These checks don't trim, so a username of spaces gets past them and is turned down by
  // buildStreamUrl().
  if (normalizeServerUrl(server).isEmpty() || username.isEmpty() || password.isEmpty() ||
      streamId.isEmpty()) {
    return {};
  }
  return buildStreamUrl(server, StreamKind::live, username, password,
                        streamId + QLatin1Char('.') + extension);
}

QString normalizeStreamFormat(const QString& input) {
  QString text = input.trimmed().toLower();
  // Every dot goes, not just a leading one, so a file suffix such as ".ts" is accepted as "ts".
  text.remove(QLatin1Char('.'));
  if (text == QLatin1String("hls") || text == QLatin1String("m3u8")) return QStringLiteral("m3u8");
  if (text == QLatin1String("mpegts") || text == QLatin1String("mpeg-ts") ||
      text == QLatin1String("transport_stream") || text == QLatin1String("ts")) {
    return QStringLiteral("ts");
  }
  if (text == QLatin1String("rtmp")) return QStringLiteral("rtmp");
  if (text.isEmpty() || text == QLatin1String("auto") || text == QLatin1String("m3u") ||
      text == QLatin1String("m3u_plus")) {
    return QStringLiteral("auto");
  }
  // One to sixteen characters, starting with a letter or digit: "mp4" is kept, while "a b" falls
  // back to "auto".
  static const QRegularExpression token(QStringLiteral("^[a-z0-9][a-z0-9_-]{0,15}$"));
  return token.match(text).hasMatch() ? text : QStringLiteral("auto");
}

QString inferStreamFormat(const QString& address) {
  // Lower-casing the whole address is harmless here, since it is only compared and never handed
  // back.
  const QString text = address.trimmed().toLower();
  const QUrl url(text, QUrl::TolerantMode);
  const bool parsed = url.isValid();
  const QString path = parsed ? url.path() : text;

  if (path.endsWith(QLatin1String(".m3u8")) || text.contains(QLatin1String("format=m3u8"))) {
    return QStringLiteral("m3u8");
  }
  if (path.endsWith(QLatin1String(".ts")) || text.contains(QLatin1String("format=ts"))) {
    return QStringLiteral("ts");
  }
  if ((parsed && url.scheme() == QLatin1String("rtmp")) || path.endsWith(QLatin1String(".rtmp"))) {
    return QStringLiteral("rtmp");
  }

  // Only the last path segment may supply the extension, so a dot in the host or a folder does not
  // count. "/a.b/film.mkv" gives "mkv", "/a.b/film" gives "auto". Text that does not parse is
  // searched whole.
  QString last = text;
  if (parsed) {
    const QString relative = path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
    last = relative.isEmpty() ? path : relative.section(QLatin1Char('/'), -1);
  }
  const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
  if (dot < 0 || dot == last.size() - 1) return QStringLiteral("auto");
  return normalizeStreamFormat(last.mid(dot + 1));
}

QString resolveDirectSource(const QString& value, const QString& server) {
  const QString text = value.trimmed();
  if (text.isEmpty()) return {};
  const QUrl url(text, QUrl::TolerantMode);
  if (url.isValid()) {
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("rtmp") || scheme == QLatin1String("rtsp")) {
      return text;
    }
  }
  if (text.startsWith(QLatin1Char('/'))) {
    const QString base = normalizeServerUrl(server);
    if (!base.isEmpty()) return base + text;
  }
  return {};
}

QList<StreamCandidate> livePlaybackCandidates(const LiveStreamSource& source) {
  // Replacing "auto" here matters for the comparison below: a direct source whose format can't be
  // inferred yields "auto", which then never equals `format`, so the built address is used
  // instead.
  QString format = normalizeStreamFormat(source.wantedFormat);
  if (format == QLatin1String("auto")) format = QStringLiteral("ts");

  const QString direct = resolveDirectSource(source.directSource, source.server);
  if (!direct.isEmpty() && inferStreamFormat(direct) == format) return {StreamCandidate{direct, format}};

  const QString built =
      liveStreamUrl(source.server, source.username, source.password, source.streamId, format);
  // Reached without a matching direct source, so a missing server, credential or stream id leaves
  // nothing to play, even if a direct source in another format exists.
  if (built.isEmpty()) return {};
  return {StreamCandidate{built, format}};
}

}  // namespace torvane
