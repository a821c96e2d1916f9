/*
 * Checks the text functions that turn what a user typed into server addresses, stream URLs and
 * format names. They build on each other: a server is normalised first, then the API or stream
 * path is added, and live playback picks between a channel's direct source and an address built on
 * the server. Most tests are tables of input and expected output. Unusable input gives an empty
 * string or an empty list, and an unknown format becomes auto.
 */
#include <gtest/gtest.h>

#include <QUrl>

#include "accounts/server_address.h"

namespace torvane {
namespace {

// The input is an address in some tables and a format name in others; one later test hides this
// type with its own Case.
struct Case {
  const char* input;
  const char* expected;
};

TEST(ServerAddress, NormalizeServerUrlTable) {
  const Case cases[] = {
      {"host:8080/", "http://host:8080"},
      {"https://host/player_api.php?username=a&password=b", "https://host"},
      {"host/panel/live/", "http://host/panel"},
      {"http://host:8080/movie", "http://host:8080"},
      {"http://host/series/x", "http://host/series/x"},
      {"http://host/a/player_api.php/live", "http://host/a/player_api.php"},
      {"rtmp://host", ""},
      {"http://", ""},
      {"HTTPS:///", ""},
      {"ftp://host", ""},
      {"host://x", ""},
      {"", ""},
      {"   ///", ""},
      {"  HTTP://Host.Example:80/  ", "http://host.example"},
      {"https://host:443/panel#frag", "https://host/panel"},
      {"https://host:8443", "https://host:8443"},
      {"http://user:pw@host:8080/x", "http://user:pw@host:8080/x"},
      {"http://host/LIVE", "http://host/LIVE"},        // the segment is compared with case
      {"http://host/live/movie", "http://host/live"},  // only one segment is removed
      {"http://host:notaport", ""},
      {"10.0.0.5:25461", "http://10.0.0.5:25461"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(normalizeServerUrl(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
  }
}

TEST(ServerAddress, PlayerApiUrlIsIdempotent) {
  // The API page and its query are cut off with the rest of the clean-up and the page is then
  // added once, so feeding a result back in does not double it.
  EXPECT_EQ(playerApiUrl(QStringLiteral("host:8080/player_api.php?username=a&password=b")),
            QStringLiteral("http://host:8080/player_api.php"));
  const QString once = playerApiUrl(QStringLiteral("https://host/panel/"));
  EXPECT_EQ(once, QStringLiteral("https://host/panel/player_api.php"));
  EXPECT_EQ(playerApiUrl(once), once);
  // QString treats null and empty as equal, so this accepts either form of "no address".
  EXPECT_EQ(playerApiUrl(QStringLiteral("rtmp://host")), QString());
}

TEST(ServerAddress, BuildStreamUrlEncodesEachSegment) {
  struct StreamCase {
    StreamKind kind;
    const char* server;
    const char* user;
    const char* password;
    const char* file;
    const char* expected;
  };
  // User and password are trimmed, then each part is encoded as raw text. Slash, # and ? are
  // encoded because they would otherwise end the segment, and "../x.mp4" becomes "..%2Fx.mp4",
  // which cannot climb a folder. A % that is already there is encoded again: %2B turns into %252B,
  // so a password that contains it arrives unchanged. If the server is unusable or a part is
  // blank, no URL is built.
  const StreamCase cases[] = {
      {StreamKind::live, "host:8080", "user", "pass", "12.ts", "http://host:8080/live/user/pass/12.ts"},
      {StreamKind::movie, "https://host/panel/", " user ", " pass ", "7.mkv",
       "https://host/panel/movie/user/pass/7.mkv"},
      {StreamKind::series, "host", "u", "a/b#c?d", "9.mp4", "http://host/series/u/a%2Fb%23c%3Fd/9.mp4"},
      {StreamKind::live, "host", "us er", "p+a%2Bss&w=rd é", "1.m3u8",
       "http://host/live/us%20er/p+a%252Bss&w=rd%20%C3%A9/1.m3u8"},
      {StreamKind::movie, "host", "u:x@y", "p!$'()*,;=", "a b.mp4",
       "http://host/movie/u:x@y/p!$'()*,;=/a%20b.mp4"},
      {StreamKind::movie, "host", "u", "p", "../x.mp4", "http://host/movie/u/p/..%2Fx.mp4"},
      {StreamKind::live, "rtmp://host", "u", "p", "1.ts", ""},
      {StreamKind::live, "host", "  ", "p", "1.ts", ""},
      {StreamKind::live, "host", "u", " ", "1.ts", ""},
      {StreamKind::live, "host", "u", "p", "", ""},
  };
  for (const StreamCase& c : cases) {
    const QString url = buildStreamUrl(QString::fromUtf8(c.server), c.kind, QString::fromUtf8(c.user),
                                       QString::fromUtf8(c.password), QString::fromUtf8(c.file));
    EXPECT_EQ(url, QString::fromUtf8(c.expected)) << c.server << " " << c.file;
  }

  // The credentials come back out of their own segments unchanged.
  const QString url =
      buildStreamUrl(QStringLiteral("http://host/panel"), StreamKind::series, QStringLiteral("u/1"),
                     QStringLiteral("p#/ %é"), QStringLiteral("5.mp4"));
  // The path must be split while still encoded; decoded first, the slash in "u/1" would count as a
  // separator and shift the segments.
  const QStringList segments = QUrl(url).path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  // The five are panel, series, user, password and file. The assertion also protects the indexing
  // below.
  ASSERT_EQ(segments.size(), 5);
  EXPECT_EQ(QUrl::fromPercentEncoding(segments[2].toUtf8()), QStringLiteral("u/1"));
  EXPECT_EQ(QUrl::fromPercentEncoding(segments[3].toUtf8()), QStringLiteral("p#/ %é"));
}

TEST(ServerAddress, LiveStreamUrlFormats) {
  // The format is normalised first, so HLS and .M3U8 both end in m3u8. Input that normalises to
  // auto, such as m3u, the empty text or the malformed "x!", falls back to ts.
  const Case cases[] = {
      {"auto", "http://host/live/u/p/42.ts"},    {"m3u", "http://host/live/u/p/42.ts"},
      {"", "http://host/live/u/p/42.ts"},        {"HLS", "http://host/live/u/p/42.m3u8"},
      {".M3U8", "http://host/live/u/p/42.m3u8"}, {"mpeg-ts", "http://host/live/u/p/42.ts"},
      {"x!", "http://host/live/u/p/42.ts"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(liveStreamUrl(QStringLiteral("host"), QStringLiteral("u"), QStringLiteral("p"),
                            QStringLiteral("42"), QString::fromUtf8(c.input)),
              QString::fromUtf8(c.expected))
        << c.input;
  }
  // Without a stream id there is no file name, so no URL is built even though the rest is valid.
  EXPECT_EQ(liveStreamUrl(QStringLiteral("host"), QStringLiteral("u"), QStringLiteral("p"), QString(),
                          QStringLiteral("ts")),
            QString());
  EXPECT_EQ(liveStreamUrl(QString(), QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("1"),
                          QStringLiteral("ts")),
            QString());
}

TEST(ServerAddress, NormalizeStreamFormatTable) {
  // Case, outer spaces and a leading dot are ignored, then aliases are mapped: hls to m3u8, mpegts
  // to ts. The playlist names m3u and m3u_plus count as auto. Other names pass through if they are
  // well formed, as mp4 does. An underscore is allowed inside a name but not at its start, and 16
  // characters is the longest name accepted.
  const Case cases[] = {
      {"hls", "m3u8"},
      {".M3U8", "m3u8"},
      {" m3u8 ", "m3u8"},
      {"mpegts", "ts"},
      {"MPEG-TS", "ts"},
      {"transport_stream", "ts"},
      {"ts", "ts"},
      {"rtmp", "rtmp"},
      {"", "auto"},
      {"auto", "auto"},
      {"m3u", "auto"},
      {"m3u_plus", "auto"},
      {"mp4", "mp4"},
      {"a234567890123456", "a234567890123456"},  // 16 characters
      {"a2345678901234567", "auto"},             // 17 characters
      {"_ts", "auto"},
      {"mk v", "auto"},
      {"flv-1_x", "flv-1_x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(normalizeStreamFormat(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
  }
}

TEST(ServerAddress, InferStreamFormatTable) {
  // The format comes from the extension of the last path segment, or from the format parameter
  // when there is no extension. The token in "index.m3u8?token=1" is therefore ignored, and so is
  // the dot in the folder a.b. An rtmp scheme is enough by itself. A trailing dot or an empty last
  // segment gives auto.
  const Case cases[] = {
      {"http://cdn/x/index.m3u8?token=1", "m3u8"},
      {"http://cdn/play?format=m3u8", "m3u8"},
      {"http://cdn/x/1.TS", "ts"},
      {"http://cdn/stream?id=1&format=ts", "ts"},
      {"rtmp://cdn/app/stream", "rtmp"},
      {"http://cdn/a.rtmp", "rtmp"},
      {"http://cdn/movie.mkv", "mkv"},
      {"http://cdn/live/", "auto"},
      {"http://cdn/file.", "auto"},
      {"http://cdn", "auto"},
      {"http://cdn/a.b/stream", "auto"},
      {"  http://cdn/v.MP4  ", "mp4"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(inferStreamFormat(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
  }
}

TEST(ServerAddress, LivePlaybackCandidates) {
  const QString server = QStringLiteral("http://host:8080");
  struct Case {
    const char* why;
    QString direct;
    QString password;
    QString format;
    // An empty list means that there is nothing to play.
    QList<StreamCandidate> candidates;
  } cases[] = {
      {"a direct source in the wanted format plays as it is",
       QStringLiteral("http://cdn/ch.m3u8"),
       QStringLiteral("p"),
       QStringLiteral("hls"),
       {{QStringLiteral("http://cdn/ch.m3u8"), QStringLiteral("m3u8")}}},
      {"a direct source in another format gives the server's address",
       QStringLiteral("http://cdn/ch.m3u8"),
       QStringLiteral("p"),
       QStringLiteral("ts"),
       {{QStringLiteral("http://host:8080/live/u/p/7.ts"), QStringLiteral("ts")}}},
      {"a relative direct source goes behind the server; auto wants ts",
       QStringLiteral("/hls/7.ts"),
       QStringLiteral("p"),
       QStringLiteral("auto"),
       {{QStringLiteral("http://host:8080/hls/7.ts"), QStringLiteral("ts")}}},
      {"foreign schemes are no direct source",
       QStringLiteral("file:///etc/7.ts"),
       QStringLiteral("p"),
       QStringLiteral("ts"),
       {{QStringLiteral("http://host:8080/live/u/p/7.ts"), QStringLiteral("ts")}}},
      {"rtsp source, rtmp wanted",
       QStringLiteral("rtsp://cam/1"),
       QStringLiteral("p"),
       QStringLiteral("rtmp"),
       {{QStringLiteral("http://host:8080/live/u/p/7.rtmp"), QStringLiteral("rtmp")}}},
      {"nothing to build without a password", QString(), QString(), QStringLiteral("ts"), {}},
      {"a matching direct source needs no credentials",
       QStringLiteral("http://cdn/ch.ts"),
       QString(),
       QStringLiteral("ts"),
       {{QStringLiteral("http://cdn/ch.ts"), QStringLiteral("ts")}}},
  };
  for (const Case& c : cases) {
    // Designated initialisers must follow the order in which the struct declares its fields;
    // swapping two of them here does not compile.
    const LiveStreamSource source{.directSource = c.direct,
                                  .server = server,
                                  .username = QStringLiteral("u"),
                                  .password = c.password,
                                  .streamId = QStringLiteral("7"),
                                  .wantedFormat = c.format};
    EXPECT_EQ(livePlaybackCandidates(source), c.candidates) << c.why;
  }
  // A relative source needs a usable server in front of it, and ftp is not one.
  EXPECT_EQ(resolveDirectSource(QStringLiteral("/x.ts"), QStringLiteral("ftp://host")), QString());
  // An absolute source needs no server. It is trimmed, but its scheme keeps the case it was
  // written in.
  EXPECT_EQ(resolveDirectSource(QStringLiteral(" RTSP://cam/1 "), QString()), QStringLiteral("RTSP://cam/1"));
}

}  // namespace
}  // namespace torvane
