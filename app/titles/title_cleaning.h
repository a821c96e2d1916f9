#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {

// A catalogue or service title without its noise, and the year cut from its end.
struct CleanedTitle {
  QString title;
  std::optional<int> year;
  bool operator==(const CleanedTitle&) const = default;
};

// Removes quality tags (1080p, 4k, web-dl, ...), separators ("._-" and white space runs become one
// space), trailing subtitle or dubbing markers, and a year of 1900 to 2199 at the very end, in
// brackets or after white space, unless it is the whole title. A title that ends up empty is the
// input, trimmed.
//
// The rules read like regular expressions with these classes: a word boundary is one between an
// ASCII word character [A-Za-z0-9_] and anything else; white space is Unicode white space
// (U+00A0 included); tags and markers ignore case as Unicode simple case folding does (so the
// Kelvin sign reads as "k" and the long s as "s").
CleanedTitle cleanTitle(QStringView text);

// The comparison key of a title: lower case (locale-independent), "&" read as " and ", Arabic
// vowel marks and combining accents (U+0300 to U+036F) removed, every run of characters that are
// neither Unicode letters nor numbers one space, trimmed. May be empty. Lengths count UTF-16 units.
QString normalizeTitle(QStringView text);

namespace title_text {
// The same without allocating: the result replaces the content of `out`.
std::optional<int> cleanInto(QStringView text, std::u16string& out);
void normalizeInto(QStringView text, std::u16string& out);

// Buffers reused from one call of keyOf to the next.
struct KeyScratch {
  std::vector<char16_t> cleaned;
  std::vector<char16_t> key;
  std::vector<std::uint16_t> keyLengths;
  std::u16string general;
  std::u16string generalKey;
};

// normalizeTitle(cleanTitle(text).title) and the cleaned year, in one pass for ASCII text. The
// key stays valid until the next call with the same scratch.
std::optional<int> keyOf(QStringView text, KeyScratch& scratch, std::u16string_view& key);
}  // namespace title_text

}  // namespace torvane
