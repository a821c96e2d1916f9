/*
 * Looks interface texts up in a compiled-in table addressed by a language index and a key index. A
 * Translations object resolves its language once, when made; each lookup then turns the key into
 * an index through a shared hash and reads the table, trying English and then the key name when
 * the entry is empty. Language codes from a locale or a setting are first brought to their current
 * form, because the table lookup compares codes exactly.
 */
#include "core/translations.h"

#include <QHash>

#include "core/app_language.h"
#include "core/translation_data.h"

namespace torvane {

namespace {

namespace data = translation_data;

// Returns -1 for an unknown code, which textAt accepts and answers with an empty string.
int languageIndex(const QString& code) {
  for (int i = 0; i < data::kLanguageCount; ++i) {
    if (code == QLatin1String(data::kLanguages[i])) return i;
  }
  return -1;
}

const QHash<QString, int>& keyIndex() {
  // Built on the first lookup and kept for the whole process; C++ makes this initialisation happen
  // once even when threads race for it.
  static const QHash<QString, int> index = [] {
    QHash<QString, int> map;
    for (int i = 0; i < data::kKeyCount; ++i) map.insert(QString::fromLatin1(data::kKeys[i]), i);
    return map;
  }();
  return index;
}

// Only negative indexes are caught here. An upper bound is not checked, so indexes must come from
// languageIndex and keyIndex or stay within the table's counts.
QString textAt(int language, int key) {
  if (language < 0 || key < 0) return {};
  return QString::fromUtf8(data::kTexts[language][key]);
}

}  // namespace

const QStringList& supportedLanguages() {
  static const QStringList languages = {QStringLiteral("en"), QStringLiteral("ar"), QStringLiteral("de"),
                                        QStringLiteral("es"), QStringLiteral("fr"), QStringLiteral("it"),
                                        QStringLiteral("nl"), QStringLiteral("tr")};
  return languages;
}

QString canonicalLanguageCode(const QString& code) {
  // Deprecated language subtags and their current replacements (IANA registry).
  static const QHash<QString, QString> replacements = {
      {"in", "id"},   {"iw", "he"},   {"ji", "yi"},   {"jw", "jv"},   {"mo", "ro"},   {"aam", "aas"},
      {"adp", "dz"},  {"aue", "ktz"}, {"ayx", "nun"}, {"bgm", "bcg"}, {"bjd", "drl"}, {"ccq", "rki"},
      {"cjr", "mom"}, {"cka", "cmr"}, {"cmk", "xch"}, {"coy", "pij"}, {"cqu", "quh"}, {"drh", "khk"},
      {"drw", "prs"}, {"gav", "dev"}, {"gfx", "vaj"}, {"ggn", "gvr"}, {"gti", "nyc"}, {"guv", "duz"},
      {"hrr", "jal"}, {"ibi", "opa"}, {"ilw", "gal"}, {"jeg", "oyb"}, {"kgc", "tdf"}, {"kgh", "kml"},
      {"koj", "kwv"}, {"krm", "bmf"}, {"ktr", "dtp"}, {"kvs", "gdj"}, {"kwq", "yam"}, {"kxe", "tvd"},
      {"kzj", "dtp"}, {"kzt", "dtp"}, {"lii", "raq"}, {"lmm", "rmx"}, {"meg", "cir"}, {"mst", "mry"},
      {"mwj", "vaj"}, {"myt", "mry"}, {"nad", "xny"}, {"ncp", "kdz"}, {"nnx", "ngv"}, {"nts", "pij"},
      {"oun", "vaj"}, {"pcr", "adx"}, {"pmc", "huw"}, {"pmu", "phr"}, {"ppa", "bfy"}, {"ppr", "lcq"},
      {"pry", "prt"}, {"puz", "pub"}, {"sca", "hle"}, {"skk", "oyb"}, {"tdu", "dtp"}, {"thc", "tpo"},
      {"thx", "oyb"}, {"tie", "ras"}, {"tkk", "twm"}, {"tlw", "weo"}, {"tmp", "tyj"}, {"tne", "kak"},
      {"tnf", "prs"}, {"tsf", "taj"}, {"uok", "ema"}, {"xba", "cax"}, {"xia", "acn"}, {"xkh", "waw"},
      {"xsj", "suj"}, {"ybd", "rki"}, {"yma", "lrr"}, {"ymt", "mtm"}, {"yos", "zom"}, {"yuu", "yug"},
  };
  // Looked up once and case-sensitively; a code without an entry comes back unchanged.
  return replacements.value(code, code);
}

// Canonicalises before testing support: "iw" becomes "he", which is not offered, and so ends as
// "en".
QString resolveInterfaceLanguage(const QString& code) {
  const QString canonical = canonicalLanguageCode(code);
  return supportedLanguages().contains(canonical) ? canonical : QStringLiteral("en");
}

QLocale interfaceLocale(const QString& code) {
  return QLocale(resolveInterfaceLanguage(code));
}

// Keeps the code as given even when the table lacks it; the index is then -1 and texts come from
// the English fallback.
Translations::Translations(const QString& languageCode)
    : languageCode_(languageCode), languageIndex_(languageIndex(languageCode)) {}

Translations Translations::of(const QLocale& locale) {
  const QString name = locale.name();  // "ar_EG", "en_US", "C"
  // Cuts the country off: "ar_EG" gives "ar". "C" has no underscore and stays whole, so its texts
  // fall back to English.
  return Translations(canonicalLanguageCode(name.section(QLatin1Char('_'), 0, 0)));
}

Translations Translations::ofAppLanguage() {
  // Unlike of(), this maps an unsupported code to "en" first, so languageCode() reports "en" too.
  return Translations(resolveInterfaceLanguage(appLanguage().value()));
}

QString Translations::text(int keyIndex) const {
  QString found = textAt(languageIndex_, keyIndex);
  // An empty entry counts as missing, so a text left blank in one language shows in English.
  if (found.isEmpty()) found = textAt(languageIndex(QStringLiteral("en")), keyIndex);
  if (found.isEmpty()) found = QString::fromLatin1(data::kKeys[keyIndex]);
  return found;
}

QString Translations::translate(const QString& key) const {
  const auto it = keyIndex().constFind(key);
  // An unknown key has no index to pass to text(), so it is returned as its own text.
  if (it == keyIndex().constEnd()) return key;
  return text(*it);
}

QStringList Translations::keys() {
  QStringList all;
  all.reserve(data::kKeyCount);
  for (int i = 0; i < data::kKeyCount; ++i) all << QString::fromLatin1(data::kKeys[i]);
  return all;
}

// Skips the fallbacks of translate(), so a gap in one language stays visible as an empty string.
QString Translations::rawText(const QString& languageCode, const QString& key) {
  const auto it = keyIndex().constFind(key);
  if (it == keyIndex().constEnd()) return {};
  return textAt(languageIndex(languageCode), *it);
}

bool usesArabic(const QLocale& locale) {
  return Translations::of(locale).languageCode() == QLatin1String("ar");
}

}  // namespace torvane
