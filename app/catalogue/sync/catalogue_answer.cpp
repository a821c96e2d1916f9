#include "catalogue/sync/catalogue_answer.h"

#include <cstring>

namespace torvane {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

size_t skipBlanks(const char* data, size_t pos, size_t size) {
  while (pos < size && isBlank(data[pos])) ++pos;
  return pos;
}

// The position of the quote that closes a string whose text starts at `pos` (size when there is
// none). memchr finds the candidates fast; a quote preceded by an odd run of backslashes is escaped.
size_t stringEnd(const char* data, size_t pos, size_t size) {
  while (pos < size) {
    const void* found = std::memchr(data + pos, '"', size - pos);
    if (!found) return size;
    const size_t quote = size_t(static_cast<const char*>(found) - data);
    size_t backslashes = 0;
    while (quote - backslashes > pos && data[quote - backslashes - 1] == '\\') ++backslashes;
    if (backslashes % 2 == 0) return quote;
    pos = quote + 1;
  }
  return size;
}

// A text that does not start a list: tell JSON that is not a list from text that is not JSON.
[[noreturn]] void failNotAList(const AnswerBuffer& answer, size_t start, const QString& action) {
  simdjson::dom::parser parser;
  simdjson::dom::element ignored;
  const simdjson::error_code error =
      parser.parse(answer.data() + start, answer.size() - start, false).get(ignored);
  if (error) throw CatalogueFormatError::malformedJson(action, simdjson::error_message(error));
  throw CatalogueFormatError::invalidResponse(action);
}

}  // namespace

AnswerLayout scanCatalogueAnswer(const AnswerBuffer& answer, const QString& action, size_t runBytes) {
  const char* data = answer.data();
  const size_t size = answer.size();
  size_t pos = 0;
  if (size >= 3 && data[0] == '\xEF' && data[1] == '\xBB' && data[2] == '\xBF') pos = 3;
  pos = skipBlanks(data, pos, size);
  if (pos == size) throw CatalogueFormatError::invalidResponse(action);
  if (data[pos] != '[') failNotAList(answer, pos, action);

  AnswerLayout layout;
  const size_t listOpen = pos;
  pos = skipBlanks(data, pos + 1, size);
  if (pos < size && data[pos] == ']') {
    if (skipBlanks(data, pos + 1, size) != size) {
      throw CatalogueFormatError::malformedJson(action, "text after the list");
    }
    return layout;
  }

  // One pass over the bytes: strings are skipped whole (escapes included), brackets counted; a ','
  // or ']' at depth 0 ends an element. The elements themselves are checked when they are parsed.
  size_t runOpen = listOpen;
  int depth = 0;
  while (pos < size) {
    const char c = data[pos];
    if (c == '"') {
      pos = stringEnd(data, pos + 1, size);
      if (pos >= size) break;
      ++pos;
      continue;
    }
    if (c == '[' || c == '{') {
      ++depth;
    } else if (c == ']' || c == '}') {
      if (depth == 0) {
        if (c != ']') throw CatalogueFormatError::malformedJson(action, "unbalanced brackets");
        ++layout.elementCount;
        layout.runs.push_back({runOpen, pos});
        if (skipBlanks(data, pos + 1, size) != size) {
          throw CatalogueFormatError::malformedJson(action, "text after the list");
        }
        return layout;
      }
      --depth;
    } else if (c == ',' && depth == 0) {
      ++layout.elementCount;
      if (pos - runOpen >= runBytes) {
        layout.runs.push_back({runOpen, pos});
        runOpen = pos;
      }
    }
    ++pos;
  }
  throw CatalogueFormatError::malformedJson(action, "the list is not closed");
}

namespace answer_detail {

RunBrackets::RunBrackets(AnswerBuffer& answer, const AnswerLayout::Run& run)
    : data_(answer.data()), run_(run), open_(data_[run.open]), close_(data_[run.close]) {
  data_[run_.open] = '[';
  data_[run_.close] = ']';
}

RunBrackets::~RunBrackets() {
  data_[run_.open] = open_;
  data_[run_.close] = close_;
}

}  // namespace answer_detail

}  // namespace torvane
