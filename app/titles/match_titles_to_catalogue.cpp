#include "titles/match_titles_to_catalogue.h"

#include <QHash>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <unordered_map>

#include "titles/metadata_json.h"
#include "titles/substring_automaton.h"
#include "titles/title_cleaning.h"
#include "titles/title_hash_index.h"

namespace torvane {
namespace {

// Names shorter than this take no part in the fuzzy comparison.
constexpr size_t kFuzzyMinLength = 4;

// A name of the items (a distinct comparison key) and the rows it hits.
struct Name {
  std::u16string text;
  std::vector<int> exact;  // hits whose key equals the name
  std::vector<int> fuzzy;  // hits whose key contains it or is contained in it (both long enough)
};

// A local row that some name hits: kept with its key (the fuzzy candidates are grouped by key).
struct Hit {
  std::u16string key;
  LocalCandidate candidate;
};

struct ItemPlan {
  std::vector<int> names;
  std::optional<int> year;
};

// Every substring of 4 or more units of the long names, by hash.
struct NameSubstrings {
  struct Entry {
    int name;
    int offset;
    int length;
  };
  std::vector<Entry> entries;
  TitleHashIndex index{0};

  explicit NameSubstrings(const std::vector<Name>& names) {
    size_t total = 0;
    for (const Name& name : names) {
      const size_t n = name.text.size();
      if (n >= kFuzzyMinLength) total += (n - kFuzzyMinLength + 1) * (n - kFuzzyMinLength + 2) / 2;
    }
    index = TitleHashIndex(total);
    entries.reserve(total);
    for (int id = 0; id < int(names.size()); ++id) {
      const std::u16string& text = names[size_t(id)].text;
      const int n = int(text.size());
      if (size_t(n) < kFuzzyMinLength) continue;
      for (int start = 0; start + int(kFuzzyMinLength) <= n; ++start) {
        std::uint64_t hash = kTitleHashSeed;
        for (int end = start; end < n; ++end) {
          hash = titleHashStep(hash, text[size_t(end)]);
          const int length = end - start + 1;
          if (size_t(length) < kFuzzyMinLength) continue;
          index.insert(hash, int(entries.size()));
          entries.push_back({id, start, length});
        }
      }
    }
  }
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
    std::set_union(rows.begin(), rows.end(), fuzzy.begin(), fuzzy.end(), std::back_inserter(merged));
    rows.swap(merged);
  }
  std::vector<std::vector<int>> groups;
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

std::optional<int> itemYear(const Json& item) {
  const std::optional<qint64> year = jsonWholeNumber(jsonMember(item, "year"));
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
      unique[*found] = candidate;
    }
  }
  if (!year) {
    if (unique.size() == 1) return unique.front().id;
    return std::nullopt;
  }
  const LocalCandidate* firstNear = nullptr;
  for (const LocalCandidate& candidate : unique) {
    if (!candidate.year || std::abs(qint64(*candidate.year) - *year) > 1) continue;
    if (*candidate.year == *year) return candidate.id;
    if (!firstNear) firstNear = &candidate;
  }
  if (firstNear) return firstNear->id;
  for (const LocalCandidate& candidate : unique) {
    if (!candidate.year) return candidate.id;
  }
  return std::nullopt;
}

Json matchTitlesOfKind(const Json& items, const std::vector<LocalTitleRow>& rows) {
  Json output = Json::array();
  if (!items.is_array()) return output;

  // The names of the items.
  std::vector<Name> names;
  std::unordered_map<std::u16string, int> idOfName;
  std::vector<ItemPlan> plans;
  std::u16string cleaned;
  std::u16string key;
  for (const Json& item : items) {
    ItemPlan plan;
    for (const char* field : {"title", "originalTitle"}) {
      const std::optional<QString> text = jsonString(jsonMember(item, field));
      if (!text) continue;
      title_text::cleanInto(*text, cleaned);
      title_text::normalizeInto(QStringView(cleaned.data(), qsizetype(cleaned.size())), key);
      if (key.empty()) continue;
      const auto [found, added] = idOfName.try_emplace(key, int(names.size()));
      if (added) names.push_back({key, {}, {}});
      if (std::find(plan.names.begin(), plan.names.end(), found->second) == plan.names.end())
        plan.names.push_back(found->second);
    }
    plan.year = itemYear(item);
    plans.push_back(std::move(plan));
  }

  TitleHashIndex exactIndex(names.size());
  std::vector<std::u16string_view> longNames;
  std::vector<int> longNameIds;
  for (int id = 0; id < int(names.size()); ++id) {
    exactIndex.insert(titleHash(names[size_t(id)].text), id);
    if (names[size_t(id)].text.size() >= kFuzzyMinLength) {
      longNames.push_back(names[size_t(id)].text);
      longNameIds.push_back(id);
    }
  }
  const NameSubstrings substrings(names);
  const SubstringAutomaton automaton(longNames);

  // One pass over the rows: each row's key is compared with every name at once.
  std::vector<Hit> hits;
  for (const LocalTitleRow& row : rows) {
    const std::optional<int> year = title_text::cleanInto(row.name, cleaned);
    title_text::normalizeInto(QStringView(cleaned.data(), qsizetype(cleaned.size())), key);
    if (key.empty()) continue;
    int hit = -1;
    auto hitIndex = [&] {
      if (hit < 0) {
        hit = int(hits.size());
        hits.push_back({key, {row.contentId, year}});
      }
      return hit;
    };
    auto addFuzzy = [&](int id) {
      std::vector<int>& fuzzy = names[size_t(id)].fuzzy;
      const int index = hitIndex();
      if (fuzzy.empty() || fuzzy.back() != index) fuzzy.push_back(index);
    };
    const std::uint64_t hash = titleHash(key);
    exactIndex.forEach(hash, [&](int id) {
      if (names[size_t(id)].text == key) names[size_t(id)].exact.push_back(hitIndex());
    });
    if (key.size() < kFuzzyMinLength) continue;
    substrings.index.forEach(hash, [&](int e) {
      const NameSubstrings::Entry& entry = substrings.entries[size_t(e)];
      if (size_t(entry.length) != key.size()) return;
      const std::u16string_view part = std::u16string_view(names[size_t(entry.name)].text).substr(size_t(entry.offset), size_t(entry.length));
      if (part == key) addFuzzy(entry.name);
    });
    automaton.scan(key, [&](int pattern) { addFuzzy(longNameIds[size_t(pattern)]); });
  }

  size_t itemIndex = 0;
  for (const Json& item : items) {
    const ItemPlan& plan = plans[itemIndex++];
    if (!item.is_object()) {
      output.push_back(item);
      continue;
    }
    std::vector<int> exact;
    for (const int id : plan.names) exact.insert(exact.end(), names[size_t(id)].exact.begin(), names[size_t(id)].exact.end());
    std::optional<QString> localId = pickLocalCandidate(candidatesOf(hits, exact), plan.year);
    if (!localId) localId = pickLocalCandidate(fuzzyCandidates(hits, names, plan), plan.year);
    Json copy = item;
    copy["localId"] = localId ? Json(toStdString(*localId)) : Json();
    output.push_back(std::move(copy));
  }
  return output;
}

TitleMatchOutput matchTitlesToCatalogue(const TitleMatchInput& input) {
  TitleMatchOutput output;
  static const std::vector<LocalTitleRow> kNoRows;
  output.movies = matchTitlesOfKind(input.movies, input.providerMovies ? *input.providerMovies : kNoRows);
  output.series = matchTitlesOfKind(input.series, input.providerSeries ? *input.providerSeries : kNoRows);
  return output;
}

}  // namespace torvane
