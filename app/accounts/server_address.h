#pragma once

#include <QList>
#include <QString>

namespace torvane {

// One playable address of a live channel; `extension` is the format it asks for ("ts",
// "m3u8", "rtmp" or another token; never "auto").
struct StreamCandidate {
  QString url;
  QString extension;
  bool operator==(const StreamCandidate&) const = default;
};

enum class StreamKind { live, movie, series };
QString streamKindName(StreamKind kind);

// Canonical server base address ("http://host:8080", "https://host/panel"), or the empty text
// when the text is no usable http/https address. Strips a query, a fragment, trailing "/", a
// default port and one trailing `player_api.php`, `live`, `movie` or `series` segment.
QString normalizeServerUrl(const QString& text);

// The normalised server followed by "/player_api.php", or empty. Idempotent.
QString playerApiUrl(const QString& server);

// server/kind/username/password/file, each added segment percent-encoded as a path segment so
// that "/", "?", "#", "%" and spaces in credentials stay inside their segment. Empty when the
// server is invalid, the trimmed username or password is empty, or the file is empty.
// The result holds the password: never log it.
QString buildStreamUrl(const QString& server, StreamKind kind, const QString& username,
                       const QString& password, const QString& file);

// The live address of a stream in a format ("auto" giving "ts"), or empty.
QString liveStreamUrl(const QString& server, const QString& username, const QString& password,
                      const QString& streamId, const QString& format);

// "m3u8", "ts", "rtmp", "auto" or another short lower-case token.
QString normalizeStreamFormat(const QString& text);

// The format an existing address delivers, from its path or a `format=` query.
QString inferStreamFormat(const QString& address);

// A channel's direct source as an absolute address: http/https/rtmp/rtsp addresses as they are,
// "/path" behind the server; anything else gives empty.
QString resolveDirectSource(const QString& value, const QString& server);

// What a live channel's playback address is made from. Named fields: every one is a text, so a
// positional call in the wrong order would still compile and build wrong addresses.
struct LiveStreamSource {
  QString directSource;  // the channel's own address, may be empty or relative
  QString server;
  QString username;
  QString password;
  QString streamId;
  QString wantedFormat;
};

// The one candidate to play for a live channel (0 or 1 element): the direct source when it
// already delivers the wanted format, else the server's live address in that format.
QList<StreamCandidate> livePlaybackCandidates(const LiveStreamSource& source);

}  // namespace torvane
