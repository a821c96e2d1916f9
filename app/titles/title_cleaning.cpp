#include "titles/title_cleaning.h"

#include <array>
#include <string_view>

namespace torvane {
namespace {

// Classes of the ASCII characters.
enum : unsigned char {
  kWord = 1,       // [A-Za-z0-9_], the side of a word boundary
  kSeparator = 2,  // [._-], read as a space
  kSpace = 4,      // \t \n \v \f \r and space
  kTagStart = 8,   // first character of a quality tag, either case
};

constexpr std::array<unsigned char, 128> makeClasses() {
  std::array<unsigned char, 128> classes{};
  for (int c = '0'; c <= '9'; ++c) classes[c] |= kWord;
  for (int c = 'a'; c <= 'z'; ++c) classes[c] |= kWord;
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] |= kWord;
  classes['_'] |= kWord | kSeparator;
  classes['.'] |= kSeparator;
  classes['-'] |= kSeparator;
  for (int c = 9; c <= 13; ++c) classes[c] |= kSpace;
  classes[' '] |= kSpace;
  for (char c : std::string_view("2174ufhsxwbUFHSXWB")) classes[static_cast<unsigned char>(c)] |= kTagStart;
  return classes;
}
constexpr std::array<unsigned char, 128> kClasses = makeClasses();

// The comparison form of ASCII characters: letters in lower case, digits, 0 for the rest.
constexpr std::array<char16_t, 128> makeKeyChars() {
  std::array<char16_t, 128> keys{};
  for (int c = '0'; c <= '9'; ++c) keys[c] = char16_t(c);
  for (int c = 'a'; c <= 'z'; ++c) keys[c] = char16_t(c);
  for (int c = 'A'; c <= 'Z'; ++c) keys[c] = char16_t(c + 32);
  return keys;
}
constexpr std::array<char16_t, 128> kKeyChars = makeKeyChars();

constexpr char16_t kKelvinSign = 0x212A;
constexpr char16_t kLongS = 0x017F;

inline bool isWordUnit(char16_t c) {
  return c < 128 && (kClasses[c] & kWord);
}

inline bool isSpaceUnit(char16_t c) {
  if (c < 128) return kClasses[c] & kSpace;
  if (c == 0x85 || c == 0xA0) return true;
  if (c < 0x1680) return false;  // no other white space below U+1680
  return QChar::isSpace(char32_t(c));
}

// Case folding for comparing with lower-case ASCII letters.
inline char16_t folded(char16_t c) {
  if (c >= u'A' && c <= u'Z') return char16_t(c + 32);
  if (c == kKelvinSign) return u'k';
  if (c == kLongS) return u's';
  return c;
}

// Whether a quality tag can start with these two ASCII characters (either case): most word
// starts are ruled out here, before the full comparison.
inline bool mayStartTag(char16_t a, char16_t b) {
  const char16_t second = b | 0x20;
  switch (a | 0x20) {
    case u'2':
      return b == u'1';
    case u'1':
      return b == u'0';
    case u'7':
      return b == u'2';
    case u'4':
      return second == u'k';
    case u'u':
    case u'f':
      return second == u'h';
    case u'h':
      return second == u'd' || second == u'e';
    case u's':
      return second == u'd';
    case u'x':
      return b == u'2';
    case u'w':
      return second == u'e';
    case u'b':
      return second == u'l';
    default:
      return false;
  }
}

struct Text {
  const char16_t* s;
  int n;

  bool boundaryAt(int p) const {
    const bool before = p > 0 && isWordUnit(s[p - 1]);
    const bool after = p < n && isWordUnit(s[p]);
    return before != after;
  }
  // Length of the lower-case ASCII literal at `at` (ignoring case), else 0.
  int literal(int at, std::u16string_view lit) const {
    if (at + int(lit.size()) > n) return 0;
    for (size_t k = 0; k < lit.size(); ++k) {
      if (folded(s[at + int(k)]) != lit[k]) return 0;
    }
    return int(lit.size());
  }
  // `len` when a word boundary follows the tag of that length at `at`.
  int ended(int at, int len) const { return len > 0 && boundaryAt(at + len) ? len : 0; }
  // head[ ._-]?tail
  int joined(int at, std::u16string_view head, std::u16string_view tail) const {
    if (!literal(at, head)) return 0;
    const int j = at + int(head.size());
    if (j < n && (s[j] == u' ' || s[j] == u'.' || s[j] == u'_' || s[j] == u'-')) {
      if (const int len = ended(at, literal(j + 1, tail) ? int(head.size() + 1 + tail.size()) : 0))
        return len;
    }
    return ended(at, literal(j, tail) ? int(head.size() + tail.size()) : 0);
  }

  // \b(2160p|1080p|720p|4k|uhd|fhd|hd|sd|hevc|x26[45]|web[ ._-]?dl|blu[ ._-]?ray|hdr)\b at `at`,
  // ignoring case: the length matched, else 0. At most one alternative can match at a place.
  int tagAt(int at) const {
    if (!boundaryAt(at)) return 0;
    switch (folded(s[at])) {
      case u'2':
        return ended(at, literal(at, u"2160p"));
      case u'1':
        return ended(at, literal(at, u"1080p"));
      case u'7':
        return ended(at, literal(at, u"720p"));
      case u'4':
        return ended(at, literal(at, u"4k"));
      case u'u':
        return ended(at, literal(at, u"uhd"));
      case u'f':
        return ended(at, literal(at, u"fhd"));
      case u's':
        return ended(at, literal(at, u"sd"));
      case u'h':
        if (const int len = ended(at, literal(at, u"hd"))) return len;
        if (const int len = ended(at, literal(at, u"hevc"))) return len;
        return ended(at, literal(at, u"hdr"));
      case u'x':
        if (!literal(at, u"x26") || at + 3 >= n || (s[at + 3] != u'4' && s[at + 3] != u'5')) return 0;
        return ended(at, 4);
      case u'w':
        return joined(at, u"web", u"dl");
      case u'b':
        return joined(at, u"blu", u"ray");
      default:
        return 0;
    }
  }
};

bool endsWithFolded(const std::u16string& text, std::u16string_view lit) {
  if (text.size() < lit.size()) return false;
  const size_t start = text.size() - lit.size();
  for (size_t k = 0; k < lit.size(); ++k) {
    if (folded(text[start + k]) != lit[k]) return false;
  }
  return true;
}

// مترجم, مدبلج, ترجمة, دبلجة (translated, dubbed, translation, dubbing), subbed, dubbed.
constexpr std::u16string_view kMarkers[] = {u"\u0645\u062A\u0631\u062C\u0645",
                                            u"\u0645\u062F\u0628\u0644\u062C",
                                            u"\u062A\u0631\u062C\u0645\u0629",
                                            u"\u062F\u0628\u0644\u062C\u0629",
                                            u"subbed",
                                            u"dubbed"};

// Start of the subtitle or dubbing marker that ends the text, else -1.
int trailingMarkerStart(const std::u16string& text) {
  for (std::u16string_view marker : kMarkers) {
    if (endsWithFolded(text, marker)) return int(text.size() - marker.size());
  }
  return -1;
}

bool isMarkerSeparator(char16_t c) {
  return c == u'|' || c == u':' || c == u'.' || c == u' ' || c == u'-';
}

// 19xx, 20xx or 21xx at `at`, else -1.
int yearAt(const std::u16string& text, size_t at) {
  int year = 0;
  for (size_t k = 0; k < 4; ++k) {
    const char16_t c = text[at + k];
    if (c < u'0' || c > u'9') return -1;
    year = year * 10 + (c - u'0');
  }
  return year >= 1900 && year <= 2199 ? year : -1;
}

void trimTrailingSpace(std::u16string& text) {
  while (!text.empty() && isSpaceUnit(text.back())) text.pop_back();
}

inline bool isRemovedMark(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x064B && c <= 0x065F) || c == 0x0670;
}

}  // namespace

namespace title_text {

std::optional<int> cleanInto(QStringView input, std::u16string& out) {
  const Text text{input.utf16(), int(input.size())};
  out.clear();
  out.reserve(input.size());
  // Tags, "._-" and white space runs all end as one space; leading and trailing ones go.
  bool space = false;
  for (int i = 0; i < text.n;) {
    const char16_t c = text.s[i];
    const bool ascii = c < 128;
    if (ascii ? (kClasses[c] & kTagStart) : c == kLongS) {
      if (const int len = text.tagAt(i)) {
        space = true;
        i += len;
        continue;
      }
    }
    if (ascii ? (kClasses[c] & (kSeparator | kSpace)) : isSpaceUnit(c)) {
      space = true;
      ++i;
      continue;
    }
    if (space && !out.empty()) out.push_back(u' ');
    space = false;
    out.push_back(c);
    ++i;
  }

  // \s*(?:[|:. -]\s*)?(?:markers)\s*$ as long as there is one.
  for (int start = trailingMarkerStart(out); start >= 0; start = trailingMarkerStart(out)) {
    while (start > 0 && isSpaceUnit(out[start - 1])) --start;
    if (start > 0 && isMarkerSeparator(out[start - 1])) {
      --start;
      while (start > 0 && isSpaceUnit(out[start - 1])) --start;
    }
    out.resize(size_t(start));
    trimTrailingSpace(out);
  }

  // \s*(?:\((year)\)|\s(year))$, kept only when text precedes it.
  const size_t n = out.size();
  int year = -1;
  size_t start = 0;
  if (n >= 6 && out[n - 1] == u')' && out[n - 6] == u'(' && (year = yearAt(out, n - 5)) >= 0) {
    start = n - 6;
  } else if (n >= 5 && (year = yearAt(out, n - 4)) >= 0 && isSpaceUnit(out[n - 5])) {
    start = n - 5;
  } else {
    year = -1;
  }
  if (year >= 0) {
    while (start > 0 && isSpaceUnit(out[start - 1])) --start;
    if (start > 0) {
      out.resize(start);
      return year;
    }
  }
  if (out.empty()) {
    const QStringView trimmed = input.trimmed();
    out.assign(reinterpret_cast<const char16_t*>(trimmed.utf16()), size_t(trimmed.size()));
  }
  return std::nullopt;
}

void normalizeInto(QStringView input, std::u16string& out) {
  const char16_t* s = input.utf16();
  const qsizetype n = input.size();
  out.clear();
  out.reserve(size_t(n));
  bool space = false;
  auto put = [&](char16_t c) {
    if (space && !out.empty()) out.push_back(u' ');
    space = false;
    out.push_back(c);
  };
  for (qsizetype i = 0; i < n;) {
    const char16_t c = s[i];
    if (c < 128) {
      ++i;
      if (const char16_t key = kKeyChars[c]) {
        put(key);
      } else if (c == u'&') {
        space = true;
        put(u'a');
        out.push_back(u'n');
        out.push_back(u'd');
        space = true;
      } else {
        space = true;
      }
      continue;
    }
    char32_t code = c;
    int units = 1;
    if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
      code = QChar::surrogateToUcs4(c, s[i + 1]);
      units = 2;
    } else if (QChar::isSurrogate(c)) {
      // A lone surrogate is no letter.
      space = true;
      ++i;
      continue;
    }
    i += units;
    // U+0130 lowers to "i" and a combining dot, which goes with the other accents.
    const char32_t lower = code == 0x0130 ? U'i' : QChar::toLower(code);
    if (isRemovedMark(lower)) continue;
    if (!QChar::isLetterOrNumber(lower)) {
      space = true;
      continue;
    }
    if (QChar::requiresSurrogates(lower)) {
      put(QChar::highSurrogate(lower));
      out.push_back(QChar::lowSurrogate(lower));
    } else {
      put(char16_t(lower));
    }
  }
}

namespace {

// keyOf the quick way: the cleaned text and its key are written side by side, with the key's
// length after every cleaned character, so that cutting the cleaned text's end (markers, year)
// cuts the key at the matching place. False for the rare text it leaves to the general way:
// surrogates, the Kelvin sign and the long s (which read as ASCII letters in tags), or a
// cleaned text that ends up empty.
bool fastKeyOf(QStringView input, KeyScratch& scratch, std::u16string_view& key, std::optional<int>& year) {
  const Text text{input.utf16(), int(input.size())};
  const size_t n = size_t(text.n);
  if (scratch.cleaned.size() < n + 1) scratch.cleaned.resize(n + 1);
  if (scratch.key.size() < 5 * n + 1) scratch.key.resize(5 * n + 1);
  if (scratch.keyLengths.size() < n + 1) scratch.keyLengths.resize(n + 1);
  char16_t* cleaned = scratch.cleaned.data();
  char16_t* out = scratch.key.data();
  std::uint16_t* lengths = scratch.keyLengths.data();

  int cl = 0;
  int kl = 0;
  bool cleanedSpace = false;  // a space is due in the cleaned text before the next character
  bool keySpace = false;      // and in the key
  bool afterWord = false;     // the previous character is an ASCII word character
  lengths[0] = 0;
  const char16_t* s = text.s;
  // The space due before a character of the cleaned text (a separator in the key as well).
  auto spaceBefore = [&] {
    if (cleanedSpace && cl > 0) {
      cleaned[cl++] = u' ';
      lengths[cl] = std::uint16_t(kl);
      keySpace = true;
    }
    cleanedSpace = false;
  };
  for (int i = 0; i < text.n;) {
    const char16_t c = s[i];
    if (c < 128 && kKeyChars[c]) {
      // A run of ASCII letters and digits. A tag can start only at a word boundary, so only here.
      if (!afterWord && i + 1 < text.n && mayStartTag(c, s[i + 1])) {
        if (const int len = text.tagAt(i)) {
          cleanedSpace = true;
          i += len;
          continue;
        }
      }
      spaceBefore();
      if (keySpace && kl > 0) out[kl++] = u' ';
      keySpace = false;
      char16_t k;
      while (i < text.n && s[i] < 128 && (k = kKeyChars[s[i]]) != 0) {
        cleaned[cl++] = s[i++];
        out[kl++] = k;
        lengths[cl] = std::uint16_t(kl);
      }
      afterWord = true;
      continue;
    }
    ++i;
    if (c < 128) {
      const unsigned char classes = kClasses[c];
      afterWord = classes & kWord;  // "_"
      if (classes & (kSeparator | kSpace)) {
        cleanedSpace = true;
        continue;
      }
      spaceBefore();
      cleaned[cl++] = c;
      if (c == u'&') {
        if (kl > 0) out[kl++] = u' ';
        out[kl++] = u'a';
        out[kl++] = u'n';
        out[kl++] = u'd';
      }
      keySpace = true;
      lengths[cl] = std::uint16_t(kl);
      continue;
    }
    if (c == kKelvinSign || c == kLongS || QChar::isSurrogate(c)) return false;
    afterWord = false;
    if (isSpaceUnit(c)) {
      cleanedSpace = true;
      continue;
    }
    spaceBefore();
    cleaned[cl++] = c;
    // U+0130 lowers to "i" and a combining dot, which goes with the other accents.
    const char32_t lower = c == 0x0130 ? U'i' : QChar::toLower(char32_t(c));
    if (lower > 0xFFFF) return false;
    if (!isRemovedMark(lower)) {
      if (QChar::isLetterOrNumber(lower)) {
        if (keySpace && kl > 0) out[kl++] = u' ';
        keySpace = false;
        out[kl++] = char16_t(lower);
      } else {
        keySpace = true;
      }
    }
    lengths[cl] = std::uint16_t(kl);
  }

  // Trailing markers. White space is a plain space by now.
  auto markerLength = [&]() -> int {
    for (std::u16string_view marker : kMarkers) {
      if (cl < int(marker.size())) continue;
      bool same = true;
      for (size_t k = 0; k < marker.size() && same; ++k)
        same = folded(cleaned[cl - int(marker.size()) + int(k)]) == marker[k];
      if (same) return int(marker.size());
    }
    return 0;
  };
  for (int length = markerLength(); length > 0; length = markerLength()) {
    int start = cl - length;
    while (start > 0 && cleaned[start - 1] == u' ') --start;
    if (start > 0 && isMarkerSeparator(cleaned[start - 1])) {
      --start;
      while (start > 0 && cleaned[start - 1] == u' ') --start;
    }
    cl = start;
    while (cl > 0 && cleaned[cl - 1] == u' ') --cl;
  }
  if (cl == 0) return false;

  auto yearAt = [&](int at) {
    int value = 0;
    for (int k = 0; k < 4; ++k) {
      const char16_t c = cleaned[at + k];
      if (c < u'0' || c > u'9') return -1;
      value = value * 10 + (c - u'0');
    }
    return value >= 1900 && value <= 2199 ? value : -1;
  };
  int found = -1;
  int start = 0;
  if (cl >= 6 && cleaned[cl - 1] == u')' && cleaned[cl - 6] == u'(' && (found = yearAt(cl - 5)) >= 0) {
    start = cl - 6;
  } else if (cl >= 5 && cleaned[cl - 5] == u' ' && (found = yearAt(cl - 4)) >= 0) {
    start = cl - 5;
  } else {
    found = -1;
  }
  year.reset();
  if (found >= 0) {
    while (start > 0 && cleaned[start - 1] == u' ') --start;
    if (start > 0) {
      cl = start;
      year = found;
    }
  }
  key = std::u16string_view(out, lengths[cl]);
  return true;
}

}  // namespace

std::optional<int> keyOf(QStringView text, KeyScratch& scratch, std::u16string_view& key) {
  std::optional<int> year;
  if (text.size() < 0x3000 && fastKeyOf(text, scratch, key, year)) return year;
  year = cleanInto(text, scratch.general);
  normalizeInto(QStringView(scratch.general.data(), qsizetype(scratch.general.size())), scratch.generalKey);
  key = scratch.generalKey;
  return year;
}

}  // namespace title_text

namespace {
// Not QString::fromUtf16, which reads a leading U+FEFF or U+FFFE as a byte-order mark.
QString toQString(const std::u16string& text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}
}  // namespace

CleanedTitle cleanTitle(QStringView text) {
  std::u16string out;
  const std::optional<int> year = title_text::cleanInto(text, out);
  return {toQString(out), year};
}

QString normalizeTitle(QStringView text) {
  std::u16string out;
  title_text::normalizeInto(text, out);
  return toQString(out);
}

}  // namespace torvane
