/*
 * Matches service items to local rows by name and year. The items are first reduced to a set of
 * distinct normalised names, which go into one index; then each row's key is probed against that
 * index, so the rows are walked once however many items there are. The hits are recorded per name
 * as indices into a shared list of rows, and each item finally gathers the hits of its own names
 * and lets the year choose. Index order equals row order throughout, and the merging of hits and
 * the choice between equal candidates depend on it.
 */
#include "titles/match_titles_to_catalogue.h"

#include <QHash>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <unordered_map>

#include "platform/async.h"
#include "titles/metadata_json.h"
#include "titles/title_cleaning.h"
#include "titles/title_name_index.h"

namespace torvane {
namespace {

// A name of the items (a distinct comparison key) and the rows it hits.
struct Name {
  // Both lists hold indices into the hits and ascend, because the rows are visited in order.
  std::vector<int> exact;  // hits whose key equals the name
  std::vector<int> fuzzy;  // hits whose key contains it or is contained in it (both long enough)
};

// A local row that some name hits: kept with its key (the fuzzy candidates are grouped by key).
struct Hit {
  std::u16string key;
  LocalCandidate candidate;
};

// What is remembered of an item between the two passes: the ids of its distinct names (positions
// in the list of names) and its year.
struct ItemPlan {
  std::vector<int> names;
  std::optional<int> year;
};

std::vector<LocalCandidate> candidatesOf(const std::vector<Hit>& hits, const std::vector<int>& indices) {
  std::vector<LocalCandidate> candidates;
  candidates.reserve(indices.size());
  for (const int index : indices) candidates.push_back(hits[size_t(index)].candidate);
  return candidates;
}

// The fuzzy candidates of an item: the hits of its long names, grouped by key in the order in
// which the keys first occur among the rows, each group in row order.
std::vector<LocalCandidate> fuzzyCandidates(const std::vector<Hit>& hits, const std::vector<Name>& names,
                                            const ItemPlan& plan) {
  std::vector<int> rows;
  for (const int id : plan.names) {
    const std::vector<int>& fuzzy = names[size_t(id)].fuzzy;
    std::vector<int> merged;
    merged.reserve(rows.size() + fuzzy.size());
    // set_union needs both inputs sorted. It also keeps a row that both names hit from counting
    // twice: {1, 4} and {2, 4} give {1, 2, 4}.
    std::set_union(rows.begin(), rows.end(), fuzzy.begin(), fuzzy.end(), std::back_inserter(merged));
    rows.swap(merged);
  }
  std::vector<std::vector<int>> groups;
  // The views point into the keys of `hits`, which must not change while this map is in use. Rows
  // with the keys a, b, a come out as a, a, b.
  std::unordered_map<std::u16string_view, size_t> groupOfKey;
  for (const int index : rows) {
    const auto [found, added] = groupOfKey.try_emplace(hits[size_t(index)].key, groups.size());
    if (added) groups.emplace_back();
    groups[found->second].push_back(index);
  }
  std::vector<LocalCandidate> candidates;
  candidates.reserve(rows.size());
  for (const std::vector<int>& group : groups) {
    for (const int index : group) candidates.push_back(hits[size_t(index)].candidate);
  }
  return candidates;
}

// The hits of a stretch of the rows, with indices local to it.
struct Chunk {
  size_t begin = 0;
  size_t end = 0;
  std::vector<Hit> hits;
  std::vector<Name> names;
};

void collectChunk(const TitleNameIndex& index, const std::vector<LocalTitleRow>& rows, Chunk& chunk) {
  title_text::KeyScratch scratch;
  std::u16string_view key;
  for (size_t r = chunk.begin; r < chunk.end; ++r) {
    const LocalTitleRow& row = rows[r];
    const std::optional<int> year = title_text::keyOf(row.name, scratch, key);
    if (key.empty()) continue;
    int hit = -1;
    // Stores the row at its first hit and returns the same index for later ones. Rows that no name
    // hits are thus never copied, and a row hit by several names is stored once.
    auto hitIndex = [&] {
      if (hit < 0) {
        hit = int(chunk.hits.size());
        chunk.hits.push_back({std::u16string(key), {row.contentId, year}});
      }
      return hit;
    };
    index.probe(
        key, [&](int id) { chunk.names[size_t(id)].exact.push_back(hitIndex()); },
        [&](int id) {
          std::vector<int>& fuzzy = chunk.names[size_t(id)].fuzzy;
          const int at = hitIndex();
          // Guards against the same name being reported twice for one key. Comparing with the last
          // element is enough, since the current row always has the highest index so far.
          if (fuzzy.empty() || fuzzy.back() != at) fuzzy.push_back(at);
        });
  }
}

// Every row's key meets every name at once. Large catalogues are split into stretches that
// threads of the pool take in turn (this thread too); the hits are joined in row order.
void collectHits(const TitleNameIndex& index, const std::vector<LocalTitleRow>& rows,
                 std::vector<Name>& names, std::vector<Hit>& hits) {
  constexpr size_t kRowsPerChunk = 16384;
  // Rounds up: 16384 rows make one stretch and 16385 make two. No rows still make one, so
  // chunks.front() exists, and 300000 rows would make 19 but are held to 16 longer ones.
  const size_t count = std::clamp<size_t>((rows.size() + kRowsPerChunk - 1) / kRowsPerChunk, 1, 16);
  std::vector<Chunk> chunks(count);
  for (size_t c = 0; c < count; ++c) {
    // Each end is computed like the next begin, so the stretches meet without gap or overlap:
    // 20000 rows in two give 0 to 10000 and 10000 to 20000.
    chunks[c].begin = rows.size() * c / count;
    chunks[c].end = rows.size() * (c + 1) / count;
    chunks[c].names.resize(names.size());
  }
  if (count == 1) {
    collectChunk(index, rows, chunks.front());
  } else {
    // Each call writes only to its own chunk and shares just the index and the rows, which it
    // reads. The map blocks until all chunks are done, so the captured references stay valid.
    QtConcurrent::blockingMap(backgroundPool(), chunks,
                              [&](Chunk& chunk) { collectChunk(index, rows, chunk); });
  }
  for (Chunk& chunk : chunks) {
    // Turns chunk indices into global ones: after 10 joined hits, local index 3 becomes 13. Taking
    // the chunks in order keeps the lists of each name ascending.
    const int offset = int(hits.size());
    std::move(chunk.hits.begin(), chunk.hits.end(), std::back_inserter(hits));
    for (size_t id = 0; id < names.size(); ++id) {
      for (const int at : chunk.names[id].exact) names[id].exact.push_back(offset + at);
      for (const int at : chunk.names[id].fuzzy) names[id].fuzzy.push_back(offset + at);
    }
  }
}

std::optional<int> itemYear(const Json& item) {
  const std::optional<qint64> year = jsonWholeNumber(jsonMemberOrNull(item, "year"));
  // A year that does not fit an int counts as no year, instead of being cut to a wrong one.
  if (!year || *year < std::numeric_limits<int>::min() || *year > std::numeric_limits<int>::max())
    return std::nullopt;
  return int(*year);
}

}  // namespace

std::optional<QString> pickLocalCandidate(const std::vector<LocalCandidate>& candidates,
                                          std::optional<int> year) {
  std::vector<LocalCandidate> unique;
  QHash<QString, size_t> positionOfId;
  for (const LocalCandidate& candidate : candidates) {
    const auto found = positionOfId.constFind(candidate.id);
    if (found == positionOfId.cend()) {
      positionOfId.insert(candidate.id, unique.size());
      unique.push_back(candidate);
    } else {
      // A repeated id keeps its first place but takes the later year: (7, 1999), (8, 2000), (7,
      // 2001) becomes (7, 2001), (8, 2000).
      unique[*found] = candidate;
    }
  }
  if (!year) {
    if (unique.size() == 1) return unique.front().id;
    return std::nullopt;
  }
  const LocalCandidate* firstNear = nullptr;
  for (const LocalCandidate& candidate : unique) {
    // Widened to 64 bits because the difference of two extreme ints would overflow.
    if (!candidate.year || std::abs(qint64(*candidate.year) - *year) > 1) continue;
    // An exact year ends the search even after a near one was seen: for 2000, the candidates 1999
    // and 2000 give the second.
    if (*candidate.year == *year) return candidate.id;
    if (!firstNear) firstNear = &candidate;
  }
  if (firstNear) return firstNear->id;
  // Reached when no dated candidate is within a year. One whose year is known to be further off is
  // never picked; only an undated one can still stand in.
  for (const LocalCandidate& candidate : unique) {
    if (!candidate.year) return candidate.id;
  }
  return std::nullopt;
}

Json matchTitlesOfKind(const Json& items, const std::vector<LocalTitleRow>& rows) {
  Json output = Json::array();
  if (!items.is_array()) return output;

  // The names of the items.
  std::vector<std::u16string> texts;
  std::unordered_map<std::u16string, int> idOfName;
  std::vector<ItemPlan> plans;
  std::u16string cleaned;
  std::u16string key;
  for (const Json& item : items) {
    ItemPlan plan;
    for (const char* field : {"title", "originalTitle"}) {
      const std::optional<QString> text = jsonString(jsonMemberOrNull(item, field));
      if (!text) continue;
      title_text::cleanInto(*text, cleaned);
      title_text::normalizeInto(QStringView(cleaned.data(), qsizetype(cleaned.size())), key);
      if (key.empty()) continue;
      const auto [found, added] = idOfName.try_emplace(key, int(texts.size()));
      if (added) texts.push_back(key);
      // The title and the original title often reduce to the same name; listing it twice would
      // double its exact hits.
      if (std::find(plan.names.begin(), plan.names.end(), found->second) == plan.names.end())
        plan.names.push_back(found->second);
    }
    plan.year = itemYear(item);
    // Added for every element, even one that is no object, so that the plans stay in step with the
    // items in the second pass.
    plans.push_back(std::move(plan));
  }
  const TitleNameIndex index(texts);
  std::vector<Name> names(texts.size());
  std::vector<Hit> hits;
  if (!texts.empty()) collectHits(index, rows, names, hits);

  size_t itemIndex = 0;
  for (const Json& item : items) {
    const ItemPlan& plan = plans[itemIndex++];
    if (!item.is_object()) {
      output.push_back(item);
      continue;
    }
    std::vector<int> exact;
    // Hits of the title come before those of the original title, so between equally good years the
    // title's row wins.
    for (const int id : plan.names)
      exact.insert(exact.end(), names[size_t(id)].exact.begin(), names[size_t(id)].exact.end());
    std::optional<QString> localId = pickLocalCandidate(candidatesOf(hits, exact), plan.year);
    // Also runs when there were exact hits but no pick, for example two different ids and an item
    // without a year.
    if (!localId) localId = pickLocalCandidate(fuzzyCandidates(hits, names, plan), plan.year);
    Json copy = item;
    copy["localId"] = localId ? Json(toStdString(*localId)) : Json();
    output.push_back(std::move(copy));
  }
  return output;
}

TitleMatchOutput matchTitlesToCatalogue(const TitleMatchInput& input) {
  TitleMatchOutput output;
  // Stands in for a null row list; the items of that kind still pass through and get a null
  // localId.
  static const std::vector<LocalTitleRow> kNoRows;
  output.movies = matchTitlesOfKind(input.movies, input.providerMovies ? *input.providerMovies : kNoRows);
  output.series = matchTitlesOfKind(input.series, input.providerSeries ? *input.providerSeries : kNoRows);
  return output;
}

}  // namespace torvane
