// Lenient reads of catalogue items and the checks of whole answers.
#include <gtest/gtest.h>

#include <simdjson.h>
#include <string>
#include <vector>

#include "catalogue/sync/catalogue_answer.h"
#include "catalogue/sync/catalogue_json_reads.h"

namespace torvane {
namespace {

namespace ondemand = simdjson::ondemand;

// The padded copy, the parser and the document live in this frame, and simdjson's on-demand values
// are read lazily out of them. The result is therefore returned by value and must own its texts: a
// view or an ondemand value handed out of read would dangle once this function returns.
template <typename Fn>
auto readItem(const std::string& json, Fn read) {
  const simdjson::padded_string padded(json);
  ondemand::parser parser;
  ondemand::document doc = parser.iterate(padded);
  ondemand::object object = doc.get_object();
  return read(object);
}

ImportedMovie movieFrom(const std::string& json) {
  return readItem(json, [](ondemand::object& o) { return importedMovieFromJson(o); });
}

TEST(CatalogueJsonReads, TextFieldsTakeTheTextFormOfAnyValue) {
  struct Case {
    // Given as raw JSON, so that 7.5 and "7.5" are different inputs.
    std::string value;  // JSON of the "rating" member ("" = member left out)
    std::string text;
  };
  // A number goes through its value and not its spelling, so 8.0 gives "8" and 1e3 gives "1000".
  // Null reads the same as a missing member, an object comes back as JSON without the spaces, and
  // escapes in a string are decoded.
  const std::vector<Case> cases = {
      {R"("7.3")", "7.3"},
      {"7.5", "7.5"},
      {"8.0", "8"},
      {"7", "7"},
      {"-5", "-5"},
      {"1e3", "1000"},
      {"0.1", "0.1"},
      {"true", "true"},
      {"null", ""},
      {"", ""},
      {R"({"a": [1, 2]})", R"({"a":[1,2]})"},
      {R"("Caf\u00e9 \"x\" \/")", "Café \"x\" /"},
  };
  for (const Case& c : cases) {
    const std::string json =
        c.value.empty() ? R"({"stream_id": 1})" : R"({"stream_id": 1, "rating": )" + c.value + "}";
    EXPECT_EQ(movieFrom(json).rating, c.text) << json;
  }
}

// Ids must not pass through a number type as the rating does. 9007199254740993 is 2^53 + 1, which
// a double would turn into ...992, and the 23-digit id does not fit 64 bits at all. The space
// before the closing brace in the third case must not end up in the id.
TEST(CatalogueJsonReads, IdsKeepTheDigitsAsSent) {
  EXPECT_EQ(movieFrom(R"({"stream_id": 123456789012})").streamId, "123456789012");
  EXPECT_EQ(movieFrom(R"({"stream_id": 98765432109876543210123})").streamId, "98765432109876543210123");
  EXPECT_EQ(movieFrom(R"({"stream_id": 9007199254740993 })").streamId, "9007199254740993");
  // A later member of the same name wins, also when it is null.
  EXPECT_EQ(movieFrom(R"({"stream_id": 1, "stream_id": "2"})").streamId, "2");
  EXPECT_EQ(movieFrom(R"({"stream_id": 1, "stream_id": null})").streamId, "");
}

TEST(CatalogueJsonReads, CategoryIdsFromBothKeysInOrderAndDistinct) {
  struct Case {
    std::string members;
    std::vector<std::string> ids;
  };
  // The single category_id comes first wherever it stands in the object, then the ids of
  // category_ids that are not there yet. In the last row null is dropped, "2" and 1.0 repeat ids
  // already taken, and the inner list's "4|5" is split, which leaves 1, 2, 4, 5. Text in brackets
  // that does not parse as one JSON list, such as [1] [2], stays whole as a single id. Of an
  // object only the values count.
  const std::vector<Case> cases = {
      {R"("category_id": 5, "category_ids": [7, 5])", {"5", "7"}},
      {R"("category_ids": [7, 5], "category_id": "5")", {"5", "7"}},
      {"", {}},
      {R"("category_id": null, "category_ids": null)", {}},
      {R"("category_ids": "[3, 4]")", {"3", "4"}},
      {R"("category_ids": "3,4|5")", {"3", "4", "5"}},
      {R"("category_ids": " , ")", {}},
      {R"("category_ids": "[x]")", {"[x]"}},
      {R"("category_ids": "[1] [2]")", {"[1] [2]"}},
      {R"("category_id": " 12 ", "category_ids": {"a": 3, "b": "12"})", {"12", "3"}},
      {R"("category_ids": ["1", 2, null, "2", 1.0, ["4|5"]])", {"1", "2", "4", "5"}},
  };
  for (const Case& c : cases) {
    const ImportedMovie movie =
        movieFrom(R"({"stream_id": 1)" + (c.members.empty() ? "" : ", " + c.members) + "}");
    EXPECT_EQ(movie.categoryIds, c.ids) << c.members;
    // The single id mirrors the front of the list, so the two fields cannot disagree.
    EXPECT_EQ(movie.categoryId, c.ids.empty() ? "" : c.ids.front()) << c.members;
  }
}

// The copies follow the order of categoryIds and differ in categoryId. A movie without a category
// still gives one copy with an empty id; with none it would drop out of the import.
TEST(CatalogueJsonReads, ExpandingGivesOneCopyPerCategory) {
  const ImportedMovie movie =
      movieFrom(R"({"stream_id": 9, "name": "N", "category_id": 5, "category_ids": [7]})");
  const std::vector<ImportedMovie> copies = expandMoviePerCategory(movie);
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0].categoryId, "5");
  EXPECT_EQ(copies[1].categoryId, "7");
  EXPECT_EQ(copies[1].name, "N");
  const std::vector<ImportedMovie> none = expandMoviePerCategory(movieFrom(R"({"stream_id": 9})"));
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].categoryId, "");
}

TEST(CatalogueJsonReads, ChannelIntegersReadLeniently) {
  struct Case {
    std::string value;
    int64_t expected;
  };
  // JSON numbers are cut towards zero, so -2.7 gives -2, while a string must hold a whole integer
  // and "1.9" gives 0. Values beyond the 64-bit range stop at INT64_MAX instead of wrapping.
  const std::vector<Case> cases = {
      {"1", 1},
      {R"("1")", 1},
      {"1.9", 1},
      {"-2.7", -2},
      {R"(" 3 ")", 3},
      {R"("yes")", 0},
      {"true", 0},
      {"null", 0},
      {"", 0},
      {R"("1.9")", 0},
      {"[1]", 0},
      {"1e30", INT64_MAX},
      {"99999999999999999999", INT64_MAX},
  };
  for (const Case& c : cases) {
    const std::string json = c.value.empty() ? "{}" : R"({"tv_archive": )" + c.value + "}";
    const ImportedChannel channel =
        readItem(json, [](ondemand::object& o) { return importedChannelFromJson(o); });
    EXPECT_EQ(channel.tvArchive, c.expected) << json;
  }
}

// A missing parent and a null one both read as "0", the same text as a parent sent as 0. The type
// comes from the caller's argument, not from the JSON.
TEST(CatalogueJsonReads, CategoryDefaults) {
  auto category = [](const std::string& json) {
    return readItem(json,
                    [](ondemand::object& o) { return importedCategoryFromJson(o, CategoryType::series); });
  };
  const ImportedCategory missing = category(R"({"category_id": 12})");
  EXPECT_EQ(missing.categoryId, "12");
  EXPECT_EQ(missing.categoryName, "");
  EXPECT_EQ(missing.parentId, "0");
  EXPECT_EQ(missing.type, CategoryType::series);
  EXPECT_EQ(category(R"({"parent_id": 0})").parentId, "0");
  EXPECT_EQ(category(R"({"parent_id": null})").parentId, "0");
  EXPECT_EQ(category(R"({"parent_id": "7"})").parentId, "7");
}

// ---- whole answers ----

struct Visited {
  // Counts list elements of every kind, while ids gets an entry only for those handed over as
  // objects.
  size_t elements = 0;
  std::vector<std::string> ids;
};

// The scan has to come first, because its layout is what the walk over the same buffer goes by.
// One movie object serves all items, so a field that readMovie left untouched would carry over
// from the item before. Each id is recorded as "id/name".
Visited visit(const std::string& body, size_t runBytes = kAnswerRunBytes) {
  AnswerBuffer answer(body);
  const AnswerLayout layout = scanCatalogueAnswer(answer, "get_vod_streams", runBytes);
  Visited visited;
  visited.elements = layout.elementCount;
  ondemand::parser parser;
  ImportedMovie movie;
  forEachAnswerObject(answer, layout, "get_vod_streams", parser, [&](ondemand::object& item) {
    readMovie(item, movie);
    visited.ids.push_back(movie.streamId + "/" + movie.name);
  });
  EXPECT_EQ(answer.view(), body) << "the answer's bytes are left as they came";
  return visited;
}

// Only the format error is turned into text; an exception of another type passes through and fails
// the test.
std::string errorOf(const std::string& body) {
  try {
    visit(body);
  } catch (const CatalogueFormatError& error) {
    return error.what();
  }
  return "no error";
}

TEST(CatalogueAnswer, OnlyAJsonListIsAnAnswer) {
  const std::string invalid = "Invalid catalogue response for get_vod_streams";
  EXPECT_EQ(errorOf(""), invalid);
  EXPECT_EQ(errorOf(" \n "), invalid);
  EXPECT_EQ(errorOf(R"({"user_info": {"auth": 0}, "error": "Service unavailable"})"), invalid);
  EXPECT_EQ(errorOf(R"("[]")"), invalid);
  EXPECT_EQ(errorOf("42"), invalid);
  // Broken syntax is reported as malformed even when the text starts as something other than a
  // list, as the unclosed object in the last entry does. A complete JSON value of the wrong kind
  // gets the other message.
  for (const std::string body :
       {"<html>", "[{\"a\": 1},", "[{\"a\": 1}] x", "[{\"a\":}]", "[1 2]", "[{\"a\": 1}}]", "{\"a\": 1"}) {
    // rfind with position 0 can match only at the start, so this is a prefix check that lets
    // further detail follow.
    EXPECT_EQ(errorOf(body).rfind("Malformed JSON in the answer to get_vod_streams", 0), 0u) << body;
  }
  EXPECT_EQ(visit("[]").elements, 0u);
  EXPECT_EQ(visit(" [ ]\n").elements, 0u);
  EXPECT_EQ(visit("\xEF\xBB\xBF[{\"stream_id\": 1}]").ids, std::vector<std::string>{"1/"});
}

TEST(CatalogueAnswer, ElementsThatAreNotObjectsAreSkipped) {
  // Six elements at the top level, one of them an object. The object with id 3 sits inside a
  // nested list and must not be taken for an item.
  const Visited visited = visit(R"([1, "a", null, {"stream_id": 2, "name": "x"}, [{"stream_id": 3}], true])");
  EXPECT_EQ(visited.elements, 6u);
  EXPECT_EQ(visited.ids, std::vector<std::string>{"2/x"});
}

TEST(CatalogueAnswer, RunsOfAnySizeReadTheSameItems) {
  // Names full of what a careless splitter trips over: separators and brackets inside strings,
  // escaped quotes and backslashes, nested members.
  std::string body = "[";
  std::vector<std::string> expected;
  for (int i = 0; i < 300; ++i) {
    // Every seventh separator has white space around the comma, so that items do not always start
    // right after it.
    if (i) body += i % 7 ? "," : " ,\n ";
    const std::string name = "n" + std::to_string(i) + (i % 3 ? R"(, ] } [ { \" \\)" : "");
    body += R"({"stream_id": )" + std::to_string(i) + R"(, "name": ")" + name +
            R"(", "x": {"y": [1, {"z": "]"}]}})";
    std::string unescaped = "n" + std::to_string(i) + (i % 3 ? R"(, ] } [ { " \)" : "");
    expected.push_back(std::to_string(i) + "/" + unescaped);
  }
  body += "]";
  // A run of 1 byte is smaller than any element and 100 bytes hold little more than one, so the
  // cuts fall in many different places; the result must not depend on them.
  for (size_t runBytes : {size_t(1), size_t(100), size_t(4096), kAnswerRunBytes}) {
    const Visited visited = visit(body, runBytes);
    EXPECT_EQ(visited.elements, 300u) << runBytes;
    EXPECT_EQ(visited.ids, expected) << runBytes;
  }
}

}  // namespace
}  // namespace torvane
