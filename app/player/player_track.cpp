/*
 * Reads libmpv's track list into the three lists the player shows, and answers which tracks exist
 * and which are selected. parseTrackList walks the node array, fetches each field with member and
 * hands it to a typed reader, which returns nothing for a missing or unsuitable value, so a bad
 * optional field costs only that field. Everything is copied out of the node; the results hold no
 * pointer into it.
 */
#include "player/player_track.h"

#include <mpv/client.h>

#include <cmath>
#include <cstring>

namespace torvane {
namespace {

// Searches the map from its start and returns the first match. The pointer leads into the caller's
// node and is valid only as long as that node is; null, for no map or no such key, is accepted by
// the readers below.
const mpv_node* member(const mpv_node& map, const char* key) {
  if (map.format != MPV_FORMAT_NODE_MAP || !map.u.list) return nullptr;
  const mpv_node_list& list = *map.u.list;
  for (int i = 0; i < list.num; ++i) {
    if (list.keys[i] && std::strcmp(list.keys[i], key) == 0) return &list.values[i];
  }
  return nullptr;
}

std::optional<QString> textOf(const mpv_node* node) {
  if (!node || node->format != MPV_FORMAT_STRING || !node->u.string) return std::nullopt;
  return QString::fromUtf8(node->u.string);
}

// A double loses its fraction here: 2.9 becomes 2.
std::optional<qint64> intOf(const mpv_node* node) {
  if (!node) return std::nullopt;
  if (node->format == MPV_FORMAT_INT64) return node->u.int64;
  // A double outside the range of qint64 (1e300, NaN) has no integer: casting it is undefined.
  if (node->format == MPV_FORMAT_DOUBLE && node->u.double_ >= -9223372036854775808.0 &&
      node->u.double_ < 9223372036854775808.0)
    return qint64(node->u.double_);
  return std::nullopt;
}

std::optional<double> doubleOf(const mpv_node* node) {
  if (!node) return std::nullopt;
  if (node->format == MPV_FORMAT_DOUBLE && std::isfinite(node->u.double_)) return node->u.double_;
  // An integer counts too: 25 becomes 25.0.
  if (node->format == MPV_FORMAT_INT64) return double(node->u.int64);
  return std::nullopt;
}

std::optional<int> positiveInt(const mpv_node* node) {
  auto v = intOf(node);
  // The upper bound also keeps the narrowing to int lossless; 0 and 1000001 both yield nothing.
  if (!v || *v <= 0 || *v > 1'000'000) return std::nullopt;
  return int(*v);
}

}  // namespace

QList<PlayerTrack> PlayerTracks::pseudoEntries() {
  PlayerTrack automatic;
  automatic.id = QStringLiteral("auto");
  PlayerTrack none;
  none.id = QStringLiteral("no");
  return {automatic, none};
}

const QList<PlayerTrack>& PlayerTracks::of(TrackKind kind) const {
  switch (kind) {
    case TrackKind::video:
      return video;
    case TrackKind::audio:
      return audio;
    case TrackKind::subtitle:
      break;
  }
  return subtitle;
}

bool PlayerTracks::contains(TrackKind kind, const QString& id) const {
  for (const PlayerTrack& t : of(kind)) {
    if (t.id == id) return true;
  }
  return false;
}

const QString& SelectedTracks::of(TrackKind kind) const {
  switch (kind) {
    case TrackKind::video:
      return video;
    case TrackKind::audio:
      return audio;
    case TrackKind::subtitle:
      break;
  }
  return subtitle;
}

QString& SelectedTracks::of(TrackKind kind) {
  // Shares the const overload's switch; casting const away is allowed because this object is not
  // const here.
  return const_cast<QString&>(static_cast<const SelectedTracks*>(this)->of(kind));
}

QString trackLabel(const PlayerTrack& track) {
  if (track.title && !track.title->isEmpty()) return *track.title;
  if (track.language && !track.language->isEmpty()) return *track.language;
  return track.id;
}

PlayerTracks parseTrackList(const mpv_node& node) {
  PlayerTracks tracks;
  // A node that is no array still yields the pseudo-entries, since a new PlayerTracks starts with
  // them.
  if (node.format != MPV_FORMAT_NODE_ARRAY || !node.u.list) return tracks;
  const mpv_node_list& list = *node.u.list;
  for (int i = 0; i < list.num; ++i) {
    const mpv_node& entry = list.values[i];
    auto type = textOf(member(entry, "type"));
    auto id = intOf(member(entry, "id"));
    if (!type || !id) continue;
    PlayerTrack track;
    track.id = QString::number(*id);
    track.title = textOf(member(entry, "title"));
    track.language = textOf(member(entry, "lang"));
    if (*type == QLatin1String("video")) {
      track.width = positiveInt(member(entry, "demux-w"));
      track.height = positiveInt(member(entry, "demux-h"));
      auto fps = doubleOf(member(entry, "demux-fps"));
      // A rate of 0 is left unset, like an absent one.
      if (fps && *fps > 0) track.fps = fps;
      tracks.video.append(track);
    } else if (*type == QLatin1String("audio")) {
      tracks.audio.append(track);
    } else if (*type == QLatin1String("sub")) {
      tracks.subtitle.append(track);
    }
  }
  return tracks;
}

}  // namespace torvane
