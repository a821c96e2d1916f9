#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace torvane {

// The interface languages, in the order the app offers them.
const QStringList& supportedLanguages();

// The current form of a language code: deprecated subtags are replaced ("in" → "id",
// "iw" → "he", "ji" → "yi", "jw" → "jv", "mo" → "ro", ...). Other codes are returned as they are.
QString canonicalLanguageCode(const QString& code);

// The language the interface shows for a stored code: the canonical code when it is one of the
// supported languages, otherwise "en" (the first supported one).
QString resolveInterfaceLanguage(const QString& code);

// The locale the routed screens run in for a stored language code (language only, no country).
QLocale interfaceLocale(const QString& code);

// The interface texts in one language. Cheap to make; screens make one each time they (re)label:
//
//   const auto t = Translations::of(locale());   // inside a QWidget
//   title->setText(t.settings());
//
// A key missing in the language falls back to English, then to the key itself.
class Translations {
 public:
  explicit Translations(const QString& languageCode);

  // The texts of the locale in effect for a widget (QWidget::locale(), which the routed area
  // sets from the app language).
  static Translations of(const QLocale& locale);
  // The texts of the app language as the root resolves it (for code outside a widget).
  static Translations ofAppLanguage();

  QString languageCode() const { return languageCode_; }
  QString translate(const QString& key) const;

  // Every key of the table, in its order (tests and tools).
  static QStringList keys();
  // The raw text of a key in a language, empty when the table has none.
  static QString rawText(const QString& languageCode, const QString& key);

#include "core/translation_accessors.inc"

 private:
  QString text(int keyIndex) const;
  QString languageCode_;
  int languageIndex_ = -1;
};

// True when the locale in effect is Arabic: the fixed English/Arabic text pairs show Arabic.
bool usesArabic(const QLocale& locale);

}  // namespace torvane
