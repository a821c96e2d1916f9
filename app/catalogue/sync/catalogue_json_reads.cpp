/*
 * Converts simdjson on-demand values into texts, integers and category ids, and fills the import's
 * row structs with them. Each row reader resets its struct, walks the object's members once in the
 * order they were sent, and hands every known key's value to a converter that accepts whatever
 * JSON type arrives. On-demand values are read forward and once, so a value goes to a single
 * converter. Category ids take a longer path, since they may come as single values, lists, objects
 * or lists written inside a text. Errors in the JSON itself surface as simdjson exceptions, which
 * the row readers let through.
 */
#include "catalogue/sync/catalogue_json_reads.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "platform/json.h"

namespace torvane {

namespace ondemand = simdjson::ondemand;

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Returns a view into the same bytes, so it is valid only as long as they are. A text of blanks
// alone becomes empty.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// One leading minus and then digits only: "-12" passes, while "", "-", "1.0" and "1e3" do not. The
// range is not checked, so callers have to deal with overflow themselves.
bool isIntegerToken(std::string_view token) {
  if (!token.empty() && token.front() == '-') token.remove_prefix(1);
  if (token.empty()) return false;
  for (char c : token) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A number's token as sent, without the blanks that may follow it.
std::string_view numberToken(ondemand::value& value) {
  return trimmed(value.raw_json_token());
}

// Integers are copied digit for digit, so a long id such as 12345678901234567890 is not rounded by
// a trip through a double. Other numbers are formatted anew, so 1.50 and 1.5 give the same text.
void numberText(std::string_view token, std::string& out) {
  if (isIntegerToken(token)) {
    out.assign(token);
    return;
  }
  double number = 0;
  const auto result = std::from_chars(token.data(), token.data() + token.size(), number);
  const std::optional<QString> text =
      result.ec == std::errc() ? torvane::jsonText(Json(number)) : std::optional<QString>();
  if (text) {
    const QByteArray utf8 = text->toUtf8();
    out.assign(utf8.constData(), size_t(utf8.size()));
  } else {
    out.assign(token);  // beyond the range of a double: keep what was sent
  }
}

// The compact JSON text of a list or object, as jsonText writes it.
void compactText(std::string_view raw, std::string& out) {
  const std::optional<Json> parsed = parseJson(QByteArray(raw.data(), qsizetype(raw.size())));
  // raw_json finds the end of the list or object without checking what lies between, so the parse
  // can still fail. The text is then kept as sent.
  if (!parsed) {
    out.assign(raw);
    return;
  }
  const QByteArray utf8 = dumpJsonUtf8(*parsed);
  out.assign(utf8.constData(), size_t(utf8.size()));
}

// Truncates towards zero, so -3.9 gives -3. The limits are tested before the cast because
// converting a double outside the int64 range is undefined behaviour; NaN goes first since it
// would pass both comparisons.
int64_t clampToInt64(double value) {
  if (std::isnan(value)) return 0;
  const double truncatedValue = std::trunc(value);
  // The literal has no exact double and rounds up to 2^63, which is already one too large for
  // int64_t, hence >= and not >.
  if (truncatedValue >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (truncatedValue <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(truncatedValue);
}

// Insertion-ordered set of distinct ids. Category lists are short, so a linear search serves;
// a long list (a hostile answer) switches to a hash set instead of going quadratic.
class IdSet {
 public:
  // Works directly on the caller's vector, which has to outlive the set. Ids already in it count
  // as known, which is what lets mergeCategoryIds extend a list.
  explicit IdSet(std::vector<std::string>& ids) : ids_(ids) {}
  void add(std::string_view id) {
    if (ids_.size() < kLinearLimit) {
      for (const std::string& known : ids_) {
        if (known == id) return;
      }
    } else {
      // Happens on the first add that finds 16 ids in the vector: they are copied into the hash
      // set, and from then on each new id goes into both. Changing the vector from outside after
      // that would leave the two out of step.
      if (seen_.empty()) seen_.insert(ids_.begin(), ids_.end());
      if (!seen_.emplace(id).second) return;
    }
    ids_.emplace_back(id);
  }

 private:
  static constexpr size_t kLinearLimit = 16;
  std::vector<std::string>& ids_;
  std::unordered_set<std::string> seen_;
};

// Declared ahead because the two collectors call each other: a list may hold a text that itself
// holds a list.
void collectInto(IdSet& set, ondemand::value value, int depth);

// A text's ids: a JSON list inside "[...]", else the text whole or split at ',' and '|'.
void collectTextInto(IdSet& set, std::string_view text, int depth) {
  text = trimmed(text);
  if (text.empty()) return;
  // The depth limit bounds the recursion through lists quoted inside lists. At depth 8 a bracketed
  // text is no longer parsed and is treated as plain text.
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']' && depth < 8) {
    // Ids are gathered aside first, so a simdjson error half way through leaves nothing partial in
    // `set` before the text is read again as plain.
    std::vector<std::string> listIds;
    bool isList = false;
    try {
      // A padded copy is needed because simdjson reads past the end of its input, and `text` is a
      // view with no promise of room behind it.
      const simdjson::padded_string padded(text);
      // The DOM parser checks the whole text (on-demand reading would stop at the list's end).
      simdjson::dom::parser validator;
      simdjson::dom::element root;
      // Takes "[1],[2]" as an example: it begins and ends with brackets but is not one list, so
      // validation fails. The split below then yields "[1]" and "[2]", each of which parses as a
      // list and adds 1 and 2.
      if (!validator.parse(padded).get(root) && root.is_array()) {
        ondemand::parser parser;
        ondemand::document doc = parser.iterate(padded);
        IdSet listSet(listIds);
        for (ondemand::value element : doc.get_array()) collectInto(listSet, element, depth + 1);
        isList = true;
      }
    } catch (const simdjson::simdjson_error&) {
      isList = false;  // not JSON: read as a plain text below
    }
    if (isList) {
      for (const std::string& id : listIds) set.add(id);
      return;
    }
  }
  if (text.find_first_of(",|") == std::string_view::npos) {
    set.add(text);
    return;
  }
  size_t start = 0;
  // The bound is <= so that the loop also visits the empty piece after a trailing separator; the
  // last piece sets start to size + 1 and ends it. Empty pieces are dropped: "3,,5|3" gives 3 and
  // 5, the second 3 being a duplicate.
  while (start <= text.size()) {
    size_t end = text.find_first_of(",|", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = trimmed(text.substr(start, end - start));
    if (!piece.empty()) collectTextInto(set, piece, depth + 1);
    start = end + 1;
  }
}

// Flattens nested lists and objects into one sequence of ids. `depth` is passed on unchanged here;
// it grows only in collectTextInto.
void collectInto(IdSet& set, ondemand::value value, int depth) {
  switch (value.type()) {
    case ondemand::json_type::null:
      return;
    case ondemand::json_type::array:
      for (ondemand::value element : value.get_array()) collectInto(set, element, depth);
      return;
    case ondemand::json_type::object:
      // Only the values count and the keys are ignored, so {"0":"12","1":"7"} gives 12 and 7, like
      // the list ["12","7"].
      for (ondemand::field field : value.get_object()) collectInto(set, field.value(), depth);
      return;
    default: {
      std::string text;
      // Scalars go through their text form, so the number 12 and the text "12" become the same id.
      readJsonText(value, text);
      collectTextInto(set, text, depth);
    }
  }
}

// Calls `onField(key, value)` for every member; a later member of the same name overrides an
// earlier one because the readers simply assign again.
template <typename Fn>
void forEachField(ondemand::object& item, Fn&& onField) {
  for (ondemand::field field : item) {
    const std::string_view key = field.unescaped_key();
    onField(key, field.value());
  }
}

}  // namespace

// Overwrites `out` whatever the type, reusing its storage. The fallback is for null alone: an
// empty string stays empty, and a missing member does not reach this function, so its default has
// to be set by the caller.
void readJsonText(ondemand::value value, std::string& out, std::string_view fallback) {
  switch (value.type()) {
    case ondemand::json_type::string: {
      // The view points into the parser's own buffer, so the text is copied out.
      const std::string_view text = value.get_string();
      out.assign(text);
      return;
    }
    case ondemand::json_type::number:
      numberText(numberToken(value), out);
      return;
    case ondemand::json_type::boolean:
      out.assign(value.get_bool() ? "true" : "false");
      return;
    case ondemand::json_type::array: {
      ondemand::array list = value.get_array();
      compactText(list.raw_json(), out);
      return;
    }
    case ondemand::json_type::object: {
      ondemand::object object = value.get_object();
      compactText(object.raw_json(), out);
      return;
    }
    case ondemand::json_type::null:
      break;
  }
  out.assign(fallback);
}

std::string jsonText(ondemand::value value, std::string_view fallback) {
  std::string out;
  readJsonText(value, out, fallback);
  return out;
}

// Null and the empty string both come back empty and cannot be told apart afterwards.
std::string textOrEmpty(ondemand::value value) {
  return jsonText(value, {});
}

// Strict about the whole text: "12abc" and "1.5" give 0, and so does a number too large for
// int64_t. The plus sign is removed by hand because std::from_chars does not accept one.
int64_t parseIntOrZero(std::string_view text) {
  text = trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (!isIntegerToken(text)) return 0;
  int64_t number = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() ? number : 0;
}

// A number is truncated and clamped, while any other type except null goes through its text and
// parseIntOrZero. So 1.9 gives 1 but "1.9" gives 0, and an integer of twenty nines gives the int64
// maximum as a number but 0 as a string. Booleans, lists and objects give 0.
int64_t jsonIntOrZero(ondemand::value value) {
  switch (value.type()) {
    case ondemand::json_type::null:
      return 0;
    case ondemand::json_type::number: {
      const std::string_view token = numberToken(value);
      if (isIntegerToken(token)) {
        int64_t number = 0;
        const auto result = std::from_chars(token.data(), token.data() + token.size(), number);
        if (result.ec == std::errc()) return number;
        // A token of digits can fail here only by being out of range, so its sign tells which
        // limit to use.
        return token.front() == '-' ? std::numeric_limits<int64_t>::min()
                                    : std::numeric_limits<int64_t>::max();
      }
      double number = 0;
      const auto result = std::from_chars(token.data(), token.data() + token.size(), number);
      if (result.ec == std::errc::result_out_of_range) {
        return token.front() == '-' ? std::numeric_limits<int64_t>::min()
                                    : std::numeric_limits<int64_t>::max();
      }
      return result.ec == std::errc() ? clampToInt64(number) : 0;
    }
    default: {
      std::string text;
      readJsonText(value, text);
      return parseIntOrZero(text);
    }
  }
}

// Adds to what `ids` already holds and does not clear it; callers that want a fresh list clear it
// first.
void collectCategoryIds(std::vector<std::string>& ids, ondemand::value value) {
  IdSet set(ids);
  collectInto(set, value, 0);
}

void collectCategoryIdsFromText(std::vector<std::string>& ids, std::string_view text) {
  IdSet set(ids);
  collectTextInto(set, text, 0);
}

// Keeps the order of `into` and appends only ids it lacks: [5,3] merged with [3,9] gives [5,3,9].
void mergeCategoryIds(std::vector<std::string>& into, const std::vector<std::string>& more) {
  IdSet set(into);
  for (const std::string& id : more) set.add(id);
}

// `out` is reused from element to element, so every field is reset first; otherwise a member
// missing here would keep the previous element's value. The type comes from the caller, not from
// the JSON.
void readCategory(ondemand::object& item, CategoryType type, ImportedCategory& out) {
  out.categoryId.clear();
  out.categoryName.clear();
  out.parentId.clear();
  out.parentId.push_back('0');  // not assign("0"): GCC 12 warns falsely (-Wrestrict) on that at -O3
  out.type = type;
  forEachField(item, [&](std::string_view key, ondemand::value value) {
    if (key == "category_id") {
      readJsonText(value, out.categoryId);
    } else if (key == "category_name") {
      readJsonText(value, out.categoryName);
    } else if (key == "parent_id") {
      // Together with the preset above, a missing parent_id and a null one both end as "0".
      readJsonText(value, out.parentId, "0");
    }
  });
}

// The category id is kept as one text here, not collected as for movies and series, so a list
// would be stored as its compact JSON text.
void readChannel(ondemand::object& item, ImportedChannel& out) {
  out.streamId.clear();
  out.name.clear();
  out.streamIcon.clear();
  out.categoryId.clear();
  out.categoryName.clear();
  out.directSource.clear();
  // Zero stands for a missing member, and jsonIntOrZero gives the same for null or a text that is
  // not an integer.
  out.tvArchive = 0;
  out.epgChannelId = 0;
  forEachField(item, [&](std::string_view key, ondemand::value value) {
    if (key == "stream_id") {
      readJsonText(value, out.streamId);
    } else if (key == "name") {
      readJsonText(value, out.name);
    } else if (key == "stream_icon") {
      readJsonText(value, out.streamIcon);
    } else if (key == "category_id") {
      readJsonText(value, out.categoryId);
    } else if (key == "category_name") {
      readJsonText(value, out.categoryName);
    } else if (key == "direct_source") {
      readJsonText(value, out.directSource);
    } else if (key == "tv_archive") {
      out.tvArchive = jsonIntOrZero(value);
    } else if (key == "epg_channel_id") {
      out.epgChannelId = jsonIntOrZero(value);
    }
  });
}

namespace {

// The fields movies and series share: category ids from `category_id` first, then `category_ids`.
struct CategoryIdReader {
  // Kept apart until the object has been read to its end, so the order of the ids does not depend
  // on which member was sent first.
  std::vector<std::string> fromCategoryId;
  std::vector<std::string> fromCategoryIds;

  // Returns false, with the value unread, for any other key; the object's iteration then skips
  // that value. Clearing before collecting makes a repeated member replace the earlier one instead
  // of adding to it.
  bool read(std::string_view key, ondemand::value value) {
    if (key == "category_id") {
      fromCategoryId.clear();
      collectCategoryIds(fromCategoryId, value);
      return true;
    }
    if (key == "category_ids") {
      fromCategoryIds.clear();
      collectCategoryIds(fromCategoryIds, value);
      return true;
    }
    return false;
  }

  // With category_ids [7,5] and category_id "5" the result is ids 5, 7 and first 5. Both outputs
  // are overwritten even when no id was found, which is why readMovie and readSeries do not clear
  // them.
  void finish(std::vector<std::string>& ids, std::string& first) {
    ids.clear();
    mergeCategoryIds(ids, fromCategoryId);
    mergeCategoryIds(ids, fromCategoryIds);
    if (ids.empty()) {
      first.clear();
    } else {
      first.assign(ids.front());
    }
  }
};

}  // namespace

void readMovie(ondemand::object& item, ImportedMovie& out) {
  out.name.clear();
  out.streamId.clear();
  out.streamIcon.clear();
  out.rating.clear();
  out.added.clear();
  // One reader per thread keeps the vectors' storage from movie to movie. It is emptied on every
  // call, so ids left by an earlier object, even one whose reading threw, cannot slip into this
  // one.
  thread_local CategoryIdReader categories;
  categories.fromCategoryId.clear();
  categories.fromCategoryIds.clear();
  forEachField(item, [&](std::string_view key, ondemand::value value) {
    if (key == "name") {
      readJsonText(value, out.name);
    } else if (key == "stream_id") {
      readJsonText(value, out.streamId);
    } else if (key == "stream_icon") {
      readJsonText(value, out.streamIcon);
    } else if (key == "rating") {
      readJsonText(value, out.rating);
    } else if (key == "added") {
      readJsonText(value, out.added);
    } else {
      // Reached by every key not matched above; those that are not category members are ignored.
      categories.read(key, value);
    }
  });
  // Has to follow the walk, as either category member may be the last one in the object.
  categories.finish(out.categoryIds, out.categoryId);
}

// Same scheme as readMovie with the series' own keys and a separate per-thread reader.
void readSeries(ondemand::object& item, ImportedSeries& out) {
  out.seriesId.clear();
  out.name.clear();
  out.cover.clear();
  out.rating.clear();
  out.lastModified.clear();
  thread_local CategoryIdReader categories;
  categories.fromCategoryId.clear();
  categories.fromCategoryIds.clear();
  forEachField(item, [&](std::string_view key, ondemand::value value) {
    if (key == "series_id") {
      readJsonText(value, out.seriesId);
    } else if (key == "name") {
      readJsonText(value, out.name);
    } else if (key == "cover") {
      readJsonText(value, out.cover);
    } else if (key == "rating") {
      readJsonText(value, out.rating);
    } else if (key == "last_modified") {
      readJsonText(value, out.lastModified);
    } else {
      categories.read(key, value);
    }
  });
  categories.finish(out.categoryIds, out.categoryId);
}

// This and the three functions below return a fresh struct for a single object, where the read
// functions refill one across a long list. The walk consumes `item`, so it is not to be read again
// afterwards.
ImportedCategory importedCategoryFromJson(ondemand::object& item, CategoryType type) {
  ImportedCategory category;
  readCategory(item, type, category);
  return category;
}

ImportedChannel importedChannelFromJson(ondemand::object& item) {
  ImportedChannel channel;
  readChannel(item, channel);
  return channel;
}

ImportedMovie importedMovieFromJson(ondemand::object& item) {
  ImportedMovie movie;
  readMovie(item, movie);
  return movie;
}

ImportedSeries importedSeriesFromJson(ondemand::object& item) {
  ImportedSeries series;
  readSeries(item, series);
  return series;
}

}  // namespace torvane
