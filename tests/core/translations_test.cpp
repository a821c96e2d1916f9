/*
 * Checks the translation table as data, then the Translations lookups on top of it, and last the
 * language that the application remembers. The table test compares each language with English,
 * which is also the fallback for unsupported codes. A language code may be kept as it was saved
 * even though the texts come from another language, so the tests look at the stored value and the
 * resolved one separately. The app language object is global, and the last test resets it to
 * English.
 */
#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>

#include "core/app_language.h"
#include "core/preference_keys.h"
#include "core/translations.h"
#include "platform/preferences_store.h"
#include "support/temp_home.h"

namespace torvane {
namespace {

// Collects names with their braces, such as {name}. A set ignores order and repeats, so a
// translation may move a placeholder within the sentence. Only lower-case letters are matched
// between the braces.
QSet<QString> placeholdersOf(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("\\{[a-z]+\\}"));
  QSet<QString> found;
  for (auto it = pattern.globalMatch(text); it.hasNext();) found.insert(it.next().captured());
  return found;
}

// Letters without case, as in Arabic, are not lower case, so such texts pass the capitals check in
// the table test.
bool hasLowerCase(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLower(); });
}

TEST(TranslationTable, EveryLanguageHasEveryKeyWithTheSamePlaceholdersAndCase) {
  const QStringList keys = Translations::keys();
  ASSERT_EQ(keys.size(), 213);
  // The list and the set must have the same size, which rules out duplicate keys. Adding or
  // removing a key means changing both counts.
  EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 213);
  EXPECT_EQ(supportedLanguages(), (QStringList{"en", "ar", "de", "es", "fr", "it", "nl", "tr"}));
  for (const QString& key : keys) {
    const QString english = Translations::rawText(QStringLiteral("en"), key);
    // True when the English text has no lower-case letter at all; the translations must then have
    // none either.
    const bool upperCase = !hasLowerCase(english);
    for (const QString& language : supportedLanguages()) {
      SCOPED_TRACE(QString(language + u' ' + key).toStdString());
      const QString text = Translations::rawText(language, key);
      EXPECT_FALSE(text.trimmed().isEmpty());
      EXPECT_EQ(placeholdersOf(text), placeholdersOf(english));
      if (upperCase) {
        EXPECT_FALSE(hasLowerCase(text)) << text.toStdString();
      }
    }
  }
  // These texts are the same in every language, so a translated value here is an error.
  for (const char* key : {"vlc", "portal_code", "fps", "fps_value", "builtin"}) {
    for (const QString& language : supportedLanguages()) {
      EXPECT_EQ(Translations::rawText(language, key), Translations::rawText("en", key)) << key;
    }
  }
}

TEST(Translations, FallsBackToEnglishThenToTheKey) {
  EXPECT_EQ(Translations("pt").settings(), "SETTINGS");
  EXPECT_EQ(Translations("pt").translate("live_tv"), "LIVE TV");
  EXPECT_EQ(Translations("de").translate("no_such_key"), "no_such_key");
  EXPECT_EQ(Translations("ar").translate("cancel"), QString::fromUtf8("إلغاء"));
  EXPECT_EQ(Translations("de").liveTv(), "LIVE-TV");
}

TEST(Translations, AccessorsNamedAfterKeysIncludingKeywords) {
  const Translations en("en");
  EXPECT_EQ(en.every3Days(), "Every 3 Days");
  // delete, auto and continue are reserved words in C++ and cannot be method names, hence the Text
  // suffix on these accessors.
  EXPECT_EQ(en.deleteText(), "Delete");
  EXPECT_EQ(en.autoText(), "Auto");
  EXPECT_EQ(en.continueText(), "Continue");
  EXPECT_EQ(en.current(), "Current");
  EXPECT_EQ(en.searchChannel(), "Search channel");
  EXPECT_FALSE(en.builtin().isEmpty());
}

TEST(Translations, PlaceholdersAreFilledOnceWithTheArgument) {
  const Translations en("en");
  EXPECT_EQ(en.moviesCount(1), "1 movies");
  EXPECT_EQ(en.seriesCount(12), "12 series");
  EXPECT_EQ(en.resultsCount(0), "0 results");
  EXPECT_EQ(en.seasonNumber("3"), "Season 3");
  EXPECT_EQ(en.fpsValue("29.97"), "29.97 FPS");
  EXPECT_EQ(en.movieWithRating("7.5"), QString::fromUtf8("Movie • ★ 7.5"));
  // The argument looks like the placeholder itself. It must come out unchanged, which shows that
  // inserted text is not scanned again.
  EXPECT_EQ(en.continueWatchingMovieMessage("{name}"),
            "Do you want to continue watching {name} or start from the beginning?");
  EXPECT_EQ(Translations("tr").continueWatchingMovieMessage("Dune"),
            QString::fromUtf8("Dune izlemeye devam etmek mi, yoksa baştan başlamak mı istiyorsunuz?"));
  EXPECT_EQ(Translations("ar").moviesCount(5), QString::fromUtf8("5 فيلم"));
}

TEST(Translations, LanguageOfALocale) {
  struct Case {
    const char* code;
    const char* interfaceLanguage;
  };
  // The lookup is case-sensitive, so AR falls back to English although ar is supported. The older
  // code iw also ends in English, as Hebrew is not among the interface languages.
  for (const Case& c : {Case{"ar", "ar"}, Case{"tr", "tr"}, Case{"pt", "en"}, Case{"", "en"},
                        Case{"iw", "en"}, Case{"AR", "en"}, Case{"xx", "en"}}) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(resolveInterfaceLanguage(c.code), c.interfaceLanguage);
    EXPECT_EQ(Translations::of(interfaceLocale(c.code)).languageCode(), c.interfaceLanguage);
  }
  EXPECT_EQ(canonicalLanguageCode("iw"), "he");
  EXPECT_EQ(canonicalLanguageCode("in"), "id");
  EXPECT_EQ(canonicalLanguageCode("mo"), "ro");
  EXPECT_EQ(canonicalLanguageCode("de"), "de");
  EXPECT_TRUE(usesArabic(QLocale(QLocale::Arabic, QLocale::Egypt)));
  EXPECT_FALSE(usesArabic(QLocale(QLocale::Turkish)));
}

TEST(AppLanguage, RestoredFromPreferencesAndTellsListenersOfChanges) {
  test::TempDir dir;
  PreferencesStore prefs(dir.filePath("prefs.sqlite"));
  QSignalSpy spy(&appLanguage(), &AppLanguage::changed);

  // Moves away from English first, so that the fallback to en below is a real change and sends a
  // signal.
  appLanguage().set("de");
  restoreSavedLanguage(prefs);  // absent → en
  EXPECT_EQ(appLanguage().value(), "en");

  EXPECT_TRUE(prefs.setString(PreferenceKeys::settingsLanguage, "ar"));
  restoreSavedLanguage(prefs);
  EXPECT_EQ(appLanguage().value(), "ar");
  restoreSavedLanguage(prefs);  // same value: no news

  EXPECT_TRUE(prefs.setString(PreferenceKeys::settingsLanguage, "pt"));  // stored as it is, shown in English
  restoreSavedLanguage(prefs);
  EXPECT_EQ(appLanguage().value(), "pt");
  EXPECT_EQ(Translations::ofAppLanguage().languageCode(), "en");

  // The four signals are de, en, ar and pt. Restoring ar a second time adds none, so index 1 is en
  // and index 2 is ar.
  ASSERT_EQ(spy.size(), 4);
  EXPECT_EQ(spy.at(1).at(0).toString(), "en");
  EXPECT_EQ(spy.at(2).at(0).toString(), "ar");
  appLanguage().set("en");
}

}  // namespace
}  // namespace torvane
