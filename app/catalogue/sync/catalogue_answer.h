#pragma once

#include <simdjson.h>
#include <QString>
#include <cstddef>
#include <vector>

#include "catalogue/sync/answer_buffer.h"
#include "catalogue/sync/catalogue_sync_errors.h"

namespace torvane {

// Where the elements of a JSON list answer lie. The list is parsed in runs of elements of about
// `chunkBytes` each, so simdjson's index and string buffers stay the size of one run instead of
// growing with a 60 MB answer.
struct AnswerLayout {
  // One run: the positions of the '[' or ',' before its first element and of the ',' or ']' after
  // its last one.
  struct Run {
    size_t open = 0;
    size_t close = 0;
  };
  size_t elementCount = 0;
  std::vector<Run> runs;
};

inline constexpr size_t kAnswerRunBytes = 1024 * 1024;

// Checks that the answer is a JSON list (a UTF-8 byte-order mark and blanks around it allowed) and
// finds its runs. Throws CatalogueFormatError: "Invalid catalogue response for " + action for an
// empty text or JSON that is not a list, the decoder's complaint for text that is not JSON.
AnswerLayout scanCatalogueAnswer(const AnswerBuffer& answer, const QString& action,
                                 size_t runBytes = kAnswerRunBytes);

namespace answer_detail {

// Turns the separators around a run into '[' and ']' for as long as it is parsed, so the run is a
// JSON list of its own inside the answer's bytes (no copy).
class RunBrackets {
 public:
  RunBrackets(AnswerBuffer& answer, const AnswerLayout::Run& run);
  ~RunBrackets();
  RunBrackets(const RunBrackets&) = delete;
  RunBrackets& operator=(const RunBrackets&) = delete;

 private:
  char* data_;
  AnswerLayout::Run run_;
  char open_;
  char close_;
};

}  // namespace answer_detail

// Calls `onObject(simdjson::ondemand::object&)` for every element of the list that is a JSON object,
// in order; other elements are skipped. Errors of the JSON (found while reading) throw
// CatalogueFormatError; what `onObject` throws passes through. Runs where the caller runs (a worker).
template <typename Fn>
void forEachAnswerObject(AnswerBuffer& answer, const AnswerLayout& layout, const QString& action,
                         simdjson::ondemand::parser& parser, Fn&& onObject) {
  for (const AnswerLayout::Run& run : layout.runs) {
    answer_detail::RunBrackets brackets(answer, run);
    try {
      simdjson::ondemand::document doc =
          parser.iterate(answer.data() + run.open, run.close + 1 - run.open, answer.capacity() - run.open);
      for (simdjson::ondemand::value element : doc.get_array()) {
        if (element.type() != simdjson::ondemand::json_type::object) continue;
        simdjson::ondemand::object object = element.get_object();
        onObject(object);
      }
    } catch (const simdjson::simdjson_error& error) {
      throw CatalogueFormatError::malformedJson(action, error.what());
    }
  }
}

}  // namespace torvane
