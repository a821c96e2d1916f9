/*
 * Drives the settings page with clicks in a real window and checks the result where it lands: in
 * the page's own widgets, in the preferences store and, for the watch history, in the catalogue
 * database. Tests that depend on stored state write it before opening the page, then act through
 * the fixture's loop helpers so that handlers and deferred deletes have run before the checks.
 * Failure paths are covered by making the preferences read-only and by holding the database's
 * write lock. The chip label tests need no window or services and work on a bare row of chips.
 */
#include <sqlite3.h>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTextLayout>

#include "accounts/screens/choice_chip_row.h"
#include "accounts/screens/saved_playlists_screen.h"
#include "library/screens/settings_screen.h"
#include "catalogue/catalogue_database.h"
#include "catalogue/sqlite_connection.h"
#include "core/app_language.h"
#include "core/preference_keys.h"
#include "core/widgets/app_root.h"
#include "core/widgets/navigator.h"
#include "core/widgets/snack_bar_host.h"
#include "platform/folders.h"
#include "platform/preferences_store.h"
#include "screens_fixture.h"
#include "support/await.h"
#include "titles/screens/metadata_attribution.h"

namespace torvane {
namespace {

using test::ScreensTest;

class SettingsTest : public ScreensTest {
 protected:
  SettingsScreen* open() {
    // The page is built directly and becomes the first route. Its pointer is good only while that
    // page stays open; after a language change the tests fetch the page again through current().
    auto* page = new SettingsScreen(services->accounts(), services->routes(), services->artworkImages());
    startApp(page);
    return page;
  }
  QDialog* waitForDialog(const char* name) {
    QDialog* found = nullptr;
    (void)test::waitUntil([&] {
      // Looked up afresh on every poll, because the dialog may not exist yet when the wait begins.
      // The last lookup is what gets returned, so null means no dialog of that name was there at
      // the final check.
      found = window->findChild<QDialog*>(QString::fromLatin1(name));
      return found && found->isVisible();
    });
    return found;
  }
  void execute(const QString& sql) {
    // Uses a database object of its own and closes it before returning, so the statement has
    // finished and this connection is gone when the test goes on.
    auto database = createScreenDatabase();
    test::waitForTask(database->rawExecute(sql));
    test::waitForTask(closeCatalogueDatabase(database));
  }
  // The stored user_info with these allowed output formats.
  void allowFormats(const Json& formats) {
    // Needs storeAccount first: both the stored text and its parsed form are dereferenced. Only
    // the format list is replaced, and the rest of the user data is written back as it was.
    Json data = *parseJson(*prefs().getString(PreferenceKeys::userData));
    data["user_info"]["allowed_output_formats"] = formats;
    ASSERT_TRUE(prefs().setString(PreferenceKeys::userData, dumpJson(data)));
  }
};

TEST_F(SettingsTest, ChipsStoreTheirChoiceAtOnce) {
  // Not a player the page offers, so the row has to fall back to auto instead of showing nothing
  // selected.
  ASSERT_TRUE(prefs().setString(PreferenceKeys::selectedPlayerType, QStringLiteral("xyz")));
  ASSERT_TRUE(prefs().setString(PreferenceKeys::liveStreamType, QStringLiteral("m3u8")));
  SettingsScreen* page = open();
  // Asserted without a wait, since the checks below read the rows straight after opening.
  ASSERT_FALSE(page->isLoading());
  EXPECT_EQ(page->playerRow()->selected(), "auto");
  // No user info: only .TS is offered, and a stored m3u8 shows as ts.
  EXPECT_EQ(page->formatRow()->labels(), QStringList({".TS"}));
  EXPECT_EQ(page->formatRow()->selected(), "ts");
  EXPECT_EQ(page->languageRow()->selected(), "en");
  EXPECT_EQ(page->refreshRow()->selected(), "disabled");

  // The click returns only once its handler has run, so a stamp taken by the handler lies between
  // the two clock readings.
  const qint64 before = QDateTime::currentMSecsSinceEpoch();
  test::click(page->refreshRow()->chip(QStringLiteral("weekly")));
  const qint64 after = QDateTime::currentMSecsSinceEpoch();
  EXPECT_EQ(prefs().getString(PreferenceKeys::settingsAutoRefresh), "weekly");
  // A missing stamp becomes 0, which fails the lower bound below instead of dereferencing an empty
  // optional.
  const qint64 stamp = prefs().getInt(PreferenceKeys::settingsLastRefreshPromptAt).value_or(0);
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, after);
  EXPECT_EQ(page->refreshRow()->selectedLabel(), "Every Week");
  // Switching the refresh off has to remove the stamp as well, not just store the new choice.
  test::click(page->refreshRow()->chip(QStringLiteral("disabled")));
  EXPECT_EQ(prefs().getString(PreferenceKeys::settingsAutoRefresh), "disabled");
  EXPECT_FALSE(prefs().contains(PreferenceKeys::settingsLastRefreshPromptAt));

  test::click(page->playerRow()->chip(QStringLiteral("vlc")));
  EXPECT_EQ(prefs().getString(PreferenceKeys::selectedPlayerType), "vlc");
  // The chip already shows as selected while m3u8 is what is stored, so this click proves that
  // choosing the shown value still writes it.
  test::click(page->formatRow()->chip(QStringLiteral("ts")));
  EXPECT_EQ(prefs().getString(PreferenceKeys::liveStreamType), "ts");

  test::click(page->languageRow()->chip(QStringLiteral("tr")));
  EXPECT_EQ(prefs().getString(PreferenceKeys::settingsLanguage), "tr");
  ASSERT_TRUE(waitForSnack(QStringLiteral("Language changed to Turkish")));
  ASSERT_TRUE(test::waitUntil([&] {
    // Fetched on every poll because the page opened above may have been replaced by one in the new
    // language; null in between just means another poll.
    auto* shown = current<SettingsScreen>();
    return shown && shown->titleLabel()->text() == Translations(QStringLiteral("tr")).settings();
  }));
  EXPECT_EQ(current<SettingsScreen>()->languageRow()->selected(), "tr");
  EXPECT_EQ(current<SettingsScreen>()->refreshRow()->selectedLabel(),
            Translations(QStringLiteral("tr")).disabled());

  test::click(current<SettingsScreen>()->changePlaylistButton());
  EXPECT_TRUE(waitForScreen<SavedPlaylistsScreen>());
}

TEST_F(SettingsTest, LiveFormatsFollowTheAccountAndItsColours) {
  // The provider code matters here: only that kind of account is stored with serverDetails, which
  // are dereferenced below.
  storeAccount(iptvUrl(), QStringLiteral("demo"), QStringLiteral("demo"), QStringLiteral("acme"));
  ASSERT_NO_FATAL_FAILURE(allowFormats(Json::array({"m3u8", "ts", "mp4"})));
  AccountRecord account = *accountStore().loadCurrentAccount();
  // Colours are added to a copy of the stored details, so the hosts and the name survive. The
  // edited JSON goes straight into the current user's preference and has to be there before the
  // page opens.
  Json details = *account.serverDetails;
  details["Colors"] = {{"Theme", "#FF3008"}, {"Dark", "#101820"}};
  Json user = *parseJson(*prefs().getString(PreferenceKeys::currentUser));
  user["serverDetails"] = details;
  ASSERT_TRUE(prefs().setString(PreferenceKeys::currentUser, dumpJson(user)));
  ASSERT_TRUE(prefs().setString(PreferenceKeys::liveStreamType, QStringLiteral("m3u8")));
  SettingsScreen* page = open();
  // The account lists m3u8, ts, mp4, yet the chips come out with .TS first, so the page does not
  // simply copy the account's order.
  EXPECT_EQ(page->formatRow()->labels(), QStringList({".TS", ".M3U8 (HLS)", ".MP4"}));
  EXPECT_EQ(page->formatRow()->selected(), "m3u8");
  // Theme gives the accent and Dark the background: "#FF3008" splits into 0xFF, 0x30 and 0x08.
  EXPECT_EQ(page->accentColor(), QColor(0xFF, 0x30, 0x08));
  EXPECT_EQ(page->backgroundColor(), QColor(0x10, 0x18, 0x20));
  // A format without a label of its own falls back to a dot and the name in capitals.
  EXPECT_EQ(SettingsScreen::streamFormatLabel(QStringLiteral("rtmp")), ".RTMP");
}

TEST_F(SettingsTest, DeleteWatchHistoryOnlyWhenConfirmed) {
  storeAccount(iptvUrl());
  loadCatalogueNow();
  // Every movie is made both watched and a favourite, so one total serves twice: all marks must
  // survive the cancel, and all favourites must survive the deletion.
  execute(QStringLiteral("UPDATE movies SET is_watched = 1, watch_progress = 50, is_favourite = 1"));
  execute(QStringLiteral("UPDATE series SET is_watched = 1, is_favourite = 1"));
  // The two series keys belong to the history and have to go; player_volume is the control that
  // has to stay.
  for (const char* key : {"series_progress_1", "series_last_season_9", "player_volume"}) {
    ASSERT_TRUE(prefs().setInt(QString::fromLatin1(key), 5));
  }
  const qint64 movies = countRows(QStringLiteral("SELECT COUNT(*) FROM movies"));
  // With an empty table the comparisons against this total would hold as 0 == 0 and prove nothing.
  ASSERT_GT(movies, 0);
  SettingsScreen* page = open();

  test::click(page->deleteHistoryButton());
  QDialog* question = waitForDialog("DeleteHistoryDialog");
  ASSERT_TRUE(question);
  EXPECT_EQ(question->findChild<QLabel*>(QStringLiteral("DialogTitle"))->text(), "Delete watch history?");
  test::click(question->findChild<QPushButton*>(QStringLiteral("DeleteHistoryCancel")));
  // Waiting until the first dialog is gone also keeps the next waitForDialog from finding it again
  // under the same name.
  ASSERT_TRUE(test::waitUntil([&] { return !window->findChild<QDialog*>(); }));
  EXPECT_EQ(countRows(QStringLiteral("SELECT COUNT(*) FROM movies WHERE is_watched = 1")), movies);
  EXPECT_TRUE(prefs().contains(QStringLiteral("series_progress_1")));

  test::click(page->deleteHistoryButton());
  question = waitForDialog("DeleteHistoryDialog");
  ASSERT_TRUE(question);
  test::click(question->findChild<QPushButton*>(QStringLiteral("DeleteHistoryConfirm")));
  // The message is the signal that the deletion has finished, so the counts below need no polling
  // of their own.
  ASSERT_TRUE(waitForSnack(QStringLiteral("Watch history deleted")));
  EXPECT_EQ(
      countRows(QStringLiteral("SELECT COUNT(*) FROM movies WHERE is_watched = 1 OR watch_progress > 0")), 0);
  EXPECT_EQ(countRows(QStringLiteral("SELECT COUNT(*) FROM series WHERE is_watched = 1")), 0);
  EXPECT_EQ(countRows(QStringLiteral("SELECT COUNT(*) FROM movies WHERE is_favourite = 1")), movies);
  EXPECT_FALSE(prefs().contains(QStringLiteral("series_progress_1")));
  EXPECT_FALSE(prefs().contains(QStringLiteral("series_last_season_9")));
  EXPECT_TRUE(prefs().contains(QStringLiteral("player_volume")));
}

TEST_F(SettingsTest, AChoiceThatCannotBeStoredKeepsThePreviousOneAndSaysSo) {
  SettingsScreen* page = open();
  const QString notSaved = QStringLiteral("The setting could not be saved. The previous choice is kept.");
  // Set only after the page has opened, so the page loads normally and just the writes made by the
  // clicks fail.
  prefs().setReadOnly(true);
  const struct {
    ChoiceChipRow* row;
    const char* choice;
    const char* kept;
  } cases[] = {{page->languageRow(), "tr", "en"},
               {page->refreshRow(), "weekly", "disabled"},
               {page->playerRow(), "vlc", "auto"},
               {page->formatRow(), "ts", "ts"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    // All the cases expect the same text, so a bar left over from the previous one would satisfy
    // the wait before this click had any effect.
    root()->snackBarHost()->hideCurrent();
    test::click(c.row->chip(QString::fromLatin1(c.choice)));
    ASSERT_TRUE(waitForSnack(notSaved));
    EXPECT_EQ(c.row->selected(), QString::fromLatin1(c.kept));
  }
  EXPECT_EQ(appLanguage().value(), "en");
  // A language that could not be stored must not rebuild the page either: the same object is still
  // showing, with its English title.
  EXPECT_EQ(current<SettingsScreen>(), page);
  EXPECT_EQ(page->titleLabel()->text(), "SETTINGS");
  prefs().setReadOnly(false);
  EXPECT_FALSE(prefs().contains(PreferenceKeys::settingsLanguage));
  EXPECT_FALSE(prefs().contains(PreferenceKeys::settingsAutoRefresh));
  EXPECT_FALSE(prefs().contains(PreferenceKeys::settingsLastRefreshPromptAt));
  EXPECT_FALSE(prefs().contains(PreferenceKeys::selectedPlayerType));
  EXPECT_FALSE(prefs().contains(PreferenceKeys::liveStreamType));

  // Writable again: the choice is stored and shown.
  test::click(page->playerRow()->chip(QStringLiteral("vlc")));
  EXPECT_EQ(page->playerRow()->selected(), "vlc");
  EXPECT_EQ(prefs().getString(PreferenceKeys::selectedPlayerType), "vlc");
}

TEST_F(SettingsTest, DeletingTheHistoryFinishesWhenThePageClosesMidway) {
  storeAccount(iptvUrl());
  loadCatalogueNow();
  execute(QStringLiteral("UPDATE movies SET is_watched = 1, watch_progress = 50"));
  ASSERT_TRUE(prefs().setInt(QStringLiteral("series_progress_1_e2"), 300));
  ASSERT_TRUE(prefs().setString(QStringLiteral("series_last_episode_1"), QStringLiteral("e2")));
  // A plain widget serves as the first route, so the back button has a screen to return to and the
  // settings page really closes.
  auto* below = new QWidget;
  startApp(below);
  auto* page = new SettingsScreen(services->accounts(), services->routes(), services->artworkImages());
  test::inLoop([&] { navigator()->open(page); });

  // Another connection holds the write lock, so the deletion waits while the page closes.
  SqliteConnection holder;
  holder.open(Folders::documents() + QStringLiteral("/velmora.sqlite"));
  // Lets this connection wait up to 5000 ms for the lock instead of failing at once if another one
  // is still writing.
  sqlite3_busy_timeout(holder.raw(), 5000);
  // IMMEDIATE takes the write lock now and not at the first write, so the lock is held before the
  // deletion is confirmed although this transaction changes nothing.
  holder.execute("BEGIN IMMEDIATE");
  test::click(page->deleteHistoryButton());
  QDialog* question = waitForDialog("DeleteHistoryDialog");
  ASSERT_TRUE(question);
  test::click(question->findChild<QPushButton*>(QStringLiteral("DeleteHistoryConfirm")));
  test::click(page->backButton());
  // Checked while the lock is still held: the page has left before the deletion can write, so what
  // follows has to finish without it.
  ASSERT_EQ(currentScreen(), below);
  // Nothing was written, so the commit only releases the lock and lets the waiting deletion go on.
  holder.execute("COMMIT");
  holder.close();

  ASSERT_TRUE(test::waitUntil([&] {
    return countRows(
               QStringLiteral("SELECT COUNT(*) FROM movies WHERE is_watched = 1 OR watch_progress > 0")) == 0;
  }));
  // Preferences are a separate store from the database, so clean rows do not prove that the keys
  // are gone yet; they get a wait of their own.
  ASSERT_TRUE(test::waitUntil([&] { return !prefs().contains(QStringLiteral("series_progress_1_e2")); }));
  EXPECT_FALSE(prefs().contains(QStringLiteral("series_last_episode_1")));
  // The absence of a message cannot be awaited as a condition, so a late one is given 50 ms to
  // appear before the check.
  test::pump(50);
  EXPECT_EQ(snackText(), QString());  // the message needs the page
}

TEST(ChoiceChipLabels, KeepTheirOwnDirectionInARightToLeftPage) {
  ChoiceChipRow row({{QStringLiteral(".TS"), QStringLiteral("ts")},
                     {QStringLiteral(".M3U8 (HLS)"), QStringLiteral("m3u8")}},
                    QStringLiteral("ts"), QColor(0x6D, 0x0B, 0x07), 36, [](const QString&) {});
  row.setLayoutDirection(Qt::RightToLeft);
  for (const char* value : {"ts", "m3u8"}) {
    SCOPED_TRACE(value);
    const QString text = row.chip(QString::fromLatin1(value))->text();
    // Laid out as a right-to-left paragraph, as the chip paints it: the dot stays left of the letters.
    QTextLayout layout(text, row.font());
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Wide enough to keep the whole label on one line, so that all positions can be compared on
    // it.
    line.setLineWidth(1000);
    layout.endLayout();
    // Searched for instead of assumed to be first, since the chip's text may carry other
    // characters before the dot.
    const int dot = int(text.indexOf(QLatin1Char('.')));
    ASSERT_GE(dot, 0);
    // Increasing x means left-to-right order. For ".TS" the dot has to start left of the T, and
    // the T left of the S; a dot moved to the right end would break the first comparison.
    EXPECT_LT(line.cursorToX(dot), line.cursorToX(dot + 1));
    EXPECT_LT(line.cursorToX(dot + 1), line.cursorToX(dot + 2));
  }
}

TEST(ChoiceChipLabels, PaintTheSameOnARightToLeftPage) {
  ChoiceChipRow row({{QStringLiteral(".TS"), QStringLiteral("ts")},
                     {QStringLiteral(".M3U8 (HLS)"), QStringLiteral("m3u8")}},
                    QStringLiteral("ts"), QColor(0x6D, 0x0B, 0x07), 36, [](const QString&) {});
  // The row is in no window or layout, so it needs an explicit size before its chips are grabbed.
  row.resize(600, 40);
  for (const char* value : {"ts", "m3u8"}) {
    SCOPED_TRACE(value);
    QPushButton* chip = row.chip(QString::fromLatin1(value));
    // The direction is set on the row and inherited by the chip. The same chip is grabbed both
    // times, so a difference between the images can come only from the direction.
    row.setLayoutDirection(Qt::LeftToRight);
    const QImage leftToRight = chip->grab().toImage();
    row.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(chip->grab().toImage(), leftToRight);
  }
}

TEST_F(SettingsTest, SectionsAndButtonsShowPaintedPictogramsNotTextGlyphs) {
  SettingsScreen* page = open();
  ASSERT_FALSE(page->isLoading());
  QList<QImage> pictures;
  for (QLabel* disc : page->findChildren<QLabel*>(QStringLiteral("SettingsSectionIcon"))) {
    EXPECT_TRUE(disc->text().isEmpty());
    const QImage picture = disc->pixmap().toImage();
    EXPECT_FALSE(picture.isNull());
    // Images compare by content, so two sections that share a picture fail here even if they hold
    // separate pixmaps.
    EXPECT_FALSE(pictures.contains(picture));
    pictures.append(picture);
  }
  // Also guards the loop above, which would check nothing if no icon label were found.
  EXPECT_EQ(pictures.size(), 6);
  for (QPushButton* button : page->findChildren<QPushButton*>(QStringLiteral("SettingsActionButton"))) {
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_FALSE(button->text().front().isSymbol()) << button->text().toStdString();
  }
  EXPECT_FALSE(page->aboutButton()->icon().isNull());
  EXPECT_EQ(page->aboutButton()->text(), "About");
}

TEST_F(SettingsTest, AboutShowsTheProductAndTheAttribution) {
  // The close button's text differs between the languages, while the title and the attribution
  // notice are expected to stay the same in both.
  for (const auto& [language, close] : {std::pair{"en", "Close"}, std::pair{"de", "Schließen"}}) {
    // Set before the page is opened, so the page and its dialog are built in this language from
    // the start.
    appLanguage().set(QString::fromLatin1(language));
    open();
    SettingsScreen* page = waitForScreen<SettingsScreen>();
    ASSERT_TRUE(page);
    test::click(page->aboutButton());
    QDialog* about = waitForDialog("AboutDialog");
    ASSERT_TRUE(about);
    EXPECT_EQ(about->windowTitle(), "Torvane");
    auto* attribution = about->findChild<MetadataAttribution*>();
    ASSERT_TRUE(attribution);
    EXPECT_FALSE(attribution->logo()->pixmap().isNull());
    EXPECT_EQ(attribution->logo()->size(), QSize(100, 28));
    EXPECT_EQ(attribution->notice()->text(),
              "This product uses the TMDB API but is not endorsed or certified by TMDB.");
    // Found by its standard role and not by its text, because the text is what is being compared.
    QPushButton* button = about->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close);
    EXPECT_EQ(button->text(), QString::fromUtf8(close)) << language;
    test::click(button);
    EXPECT_TRUE(test::waitUntil([&] { return !window->findChild<QDialog*>(); }));
    // Closes this round's window, so the next language starts without any screen or dialog from
    // the one before.
    window.reset();
  }
  appLanguage().set(QStringLiteral("en"));
}

}  // namespace
}  // namespace torvane
