#pragma once

// Lenient reads of catalogue items over simdjson's on-demand values. Every text field takes the
// value's text form; a missing key or null gives the field's default; no value makes a read fail
// (only JSON that is not JSON does, with simdjson's error).

#include <simdjson.h>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/category_type.h"
#include "catalogue/sync/imported_records.h"

namespace torvane {

// The text form of a value into `out`: a string as it is (unescaped); an integer as the exact
// digits sent (an id 123456789012 stays that text); another number in the app's one text form
// (jsonText: 8.0 gives "8", 7.25 gives "7.25"); true/false; a list or object as its compact JSON
// text. Null gives `fallback`.
void readJsonText(simdjson::ondemand::value value, std::string& out, std::string_view fallback = {});
std::string jsonText(simdjson::ondemand::value value, std::string_view fallback);
std::string textOrEmpty(simdjson::ondemand::value value);

// Null gives 0; an integer as it is; another number truncated toward zero; anything else read as
// text and parsed as a whole (blanks around it allowed) decimal integer, else 0.
int64_t jsonIntOrZero(simdjson::ondemand::value value);
int64_t parseIntOrZero(std::string_view text);

// Adds the category ids found in one value to an insertion-ordered set of distinct ids: a list or
// object by its elements, a text "[...]" holding a JSON list by that list, a text with ',' or '|'
// by its pieces (trimmed, empty ones dropped), any other value by its trimmed text form.
void collectCategoryIds(std::vector<std::string>& ids, simdjson::ondemand::value value);
void collectCategoryIdsFromText(std::vector<std::string>& ids, std::string_view text);
// `categoryId`'s ids followed by those of `categoryIds` that are new.
void mergeCategoryIds(std::vector<std::string>& into, const std::vector<std::string>& more);

// Item readers. The `read*` forms refill a record in place (the bulk path); the `imported*FromJson`
// forms return a new record.
void readCategory(simdjson::ondemand::object& item, CategoryType type, ImportedCategory& out);
void readChannel(simdjson::ondemand::object& item, ImportedChannel& out);
void readMovie(simdjson::ondemand::object& item, ImportedMovie& out);
void readSeries(simdjson::ondemand::object& item, ImportedSeries& out);

ImportedCategory importedCategoryFromJson(simdjson::ondemand::object& item, CategoryType type);
ImportedChannel importedChannelFromJson(simdjson::ondemand::object& item);
ImportedMovie importedMovieFromJson(simdjson::ondemand::object& item);
ImportedSeries importedSeriesFromJson(simdjson::ondemand::object& item);

}  // namespace torvane
