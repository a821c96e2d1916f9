/*
 * Runs the saved playlists page inside a real app window and checks both what it draws and what it
 * leaves in the preferences. Most tests follow one path: entries are written to the preferences,
 * the page is opened and reads them, a card is clicked, a tile of its menu is picked, and the
 * resulting dialog, snack bar, route or stored value is checked. The stored list has to be in
 * place before the page opens, or be followed by loadSavedPlaylists(). Dialogs are looked up by
 * object name under the shared window, so one has to be gone before the next of that name is
 * awaited.
 */
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "accounts/account_keys.h"
#include "accounts/saved_playlist_entry.h"
#include "accounts/screens/playlist_card.h"
#include "accounts/screens/saved_playlist_formatting.h"
#include "accounts/screens/saved_playlists_screen.h"
#include "core/app_language.h"
#include "core/preference_keys.h"
#include "core/widgets/app_root.h"
#include "core/widgets/navigator.h"
#include "core/widgets/snack_bar_host.h"
#include "library/screens/home_screen.h"
#include "platform/preferences_store.h"
#include "screens_fixture.h"

namespace torvane {
namespace {

using test::ScreensTest;

// Holds two ready-made entries and the steps the tests share. SetUp() only builds the entries in
// memory; nothing reaches the preferences until store() runs, so a test can still change a or b
// before calling openWithAB().
class SavedPlaylistsTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    // Fixes the zone so that expiry dates do not depend on the machine: 1735689600 is midnight UTC
    // on 1 January 2025, which is still 31 December in local time west of UTC. tzset() makes the C
    // library take up the new value.
    qputenv("TZ", "UTC");
    tzset();
    a = entry(QStringLiteral("A"), QStringLiteral("demo"));
    b = entry(QStringLiteral("B"), QStringLiteral("expired"), QStringLiteral("expired"));
  }

  // Builds an entry for the test server. Without a code the portal code is the server's own
  // address; a given code replaces only that field, while the active host stays the test server.
  SavedPlaylistEntry entry(const QString& name, const QString& user,
                           const QString& password = QStringLiteral("demo"),
                           const std::optional<QString>& code = std::nullopt) {
    SavedPlaylistEntry e;
    e.playlistName = name;
    e.username = user;
    e.password = password;
    e.portalCode = code.value_or(iptvUrl());
    e.activeHost = iptvUrl();
    e.streamType = QStringLiteral("m3u_plus");
    e.serverName = QStringLiteral("Torvane");
    return e;
  }
  // Replaces the whole stored list. The selection is stored separately, as the key of an entry and
  // not as its position, so the selected entry need not be in the list. Passing no selection
  // leaves a selected key that is already stored as it was.
  void store(const QList<SavedPlaylistEntry>& entries, const std::optional<SavedPlaylistEntry>& selected) {
    QStringList texts;
    for (const SavedPlaylistEntry& e : entries) texts.append(e.toJsonText(*services->accounts().secrets));
    EXPECT_TRUE(prefs().setStringList(PreferenceKeys::savedPlaylistUsers, texts));
    if (selected) {
      EXPECT_TRUE(prefs().setString(PreferenceKeys::selectedUserKey, savedPlaylistKey(*selected)));
    }
  }
  // A (selected, signed in) and B stored; the page open on top of a home-less root.
  SavedPlaylistsScreen* openWithAB() {
    storeAccount(iptvUrl());
    store({a, b}, a);
    return open();
  }
  // Opens the page on whatever is stored at this moment. The returned pointer is good only while
  // this page is on screen; tests that switch the language fetch the page again with current<>().
  SavedPlaylistsScreen* open() {
    auto* page =
        new SavedPlaylistsScreen(services->accounts(), services->routes(), services->artworkImages());
    startApp(page);
    return page;
  }
  // Polls for a dialog by object name, searching again on each round because the dialog may be
  // created only after the click has been handled. The result is null if none turned up, so
  // callers check it before use.
  QDialog* waitForDialog(const char* name) {
    QDialog* found = nullptr;
    (void)test::waitUntil([&] {
      found = window->findChild<QDialog*>(QString::fromLatin1(name));
      return found && found->isVisible();
    });
    return found;
  }
  // Taps the card and picks a menu tile (0 login, 1 details, 2 delete).
  void pick(SavedPlaylistsScreen* page, int card, int tile) {
    test::click(page->cards()[card]);
    QDialog* menu = waitForDialog("PlaylistActionsDialog");
    // A failed ASSERT returns from this helper only, not from the test. Callers therefore wrap
    // pick() in ASSERT_NO_FATAL_FAILURE, or they would carry on without the menu's effect.
    ASSERT_TRUE(menu);
    const auto tiles = menu->findChildren<QPushButton*>(QStringLiteral("PlaylistActionTile"));
    ASSERT_EQ(tiles.size(), 3);
    test::click(tiles[tile]);
    // Waits until the menu is gone, so that a later lookup of the same name cannot find this one.
    ASSERT_TRUE(test::waitUntil(
        [&] { return !window->findChild<QDialog*>(QStringLiteral("PlaylistActionsDialog")); }));
  }
  // A missing list reads as an empty one, so callers can compare the result or its size directly.
  QStringList storedTexts() {
    return prefs().getStringList(PreferenceKeys::savedPlaylistUsers).value_or(QStringList());
  }

  // Stored as the selected entry by openWithAB().
  SavedPlaylistEntry a;
  // Its user name and password are both "expired"; a switch to it is answered with the message
  // that the subscription is not active.
  SavedPlaylistEntry b;
};

TEST(SavedPlaylistFormatting, ColoursAndExpiryDates) {
  // This test does not use the fixture, so it has to fix the zone itself.
  qputenv("TZ", "UTC");
  tzset();
  // Surrounding spaces and lower-case digits are accepted.
  EXPECT_EQ(parseThemeColorHex(QStringLiteral(" #ff3008 ")), QColor(0xFF, 0x30, 0x08));
  // With eight digits the first pair is the alpha: 80 is the opacity and FFFFFF the colour,
  // whereas QColor takes alpha last.
  EXPECT_EQ(parseThemeColorHex(QStringLiteral("0X80FFFFFF")), QColor(255, 255, 255, 0x80));
  // Refused are wrong lengths (three digits in FFF, seven in FF00000), digits outside hex, and a
  // prefix given twice.
  for (const char* bad : {"", "  ", "FFF", "#GG0000", "##FF0000", "FF00000", "0x0xFF0000"}) {
    EXPECT_FALSE(parseThemeColorHex(QString::fromLatin1(bad))) << bad;
  }
  // The first two rows are the same instant in seconds and in milliseconds, so the formatter has
  // to tell the units apart by size. 23:30 UTC on 31 January would already be 1 February one zone
  // to the east. Text that is no date comes back trimmed but otherwise unchanged.
  const std::pair<const char*, const char*> dates[] = {
      {"1735689600", "01/01/2025"},
      {"1735689600000", "01/01/2025"},
      {"2025-01-31", "31/01/2025"},
      {"2025-01-31T23:30:00Z", "31/01/2025"},
      {" soon ", "soon"},
      {"", ""},
      {"99999999999999999", "99999999999999999"},  // beyond the representable dates
  };
  for (const auto& [text, shown] : dates)
    EXPECT_EQ(formatExpiryDate(QString::fromLatin1(text)), shown) << text;
}

TEST_F(SavedPlaylistsTest, CardsMarkOnlyTheSelectedEntry) {
  // Cleared before openWithAB(), which turns the entry into stored text; a later change to b would
  // not reach the page.
  b.playlistName.clear();
  SavedPlaylistsScreen* page = openWithAB();
  ASSERT_EQ(page->cards().size(), 2);
  PlaylistCard* cardA = page->cards()[0];
  PlaylistCard* cardB = page->cards()[1];
  EXPECT_TRUE(cardA->isCurrent());
  EXPECT_FALSE(cardA->badge()->isHidden());
  EXPECT_EQ(cardA->badge()->text(), "Current");
  EXPECT_EQ(cardA->sign(), PlaylistCard::Sign::home);
  EXPECT_TRUE(cardA->hasGlow());
  EXPECT_FALSE(cardB->isCurrent());
  EXPECT_TRUE(cardB->badge()->isHidden());
  EXPECT_EQ(cardB->sign(), PlaylistCard::Sign::download);
  EXPECT_FALSE(cardB->hasGlow());
  // The signs are painted pictograms (a home, a download arrow), not text glyphs.
  const auto signOf = [](PlaylistCard* card) { return card->findChild<QLabel*>(QStringLiteral("PlaylistSign")); };
  EXPECT_TRUE(signOf(cardA)->text().isEmpty());
  EXPECT_FALSE(signOf(cardA)->pixmap().isNull());
  EXPECT_NE(signOf(cardA)->pixmap().toImage(), signOf(cardB)->pixmap().toImage());
  // No name: the user name stands in, on the card and as the menu's title.
  EXPECT_EQ(cardB->nameText(), "expired");
  test::click(cardB);
  QDialog* menu = waitForDialog("PlaylistActionsDialog");
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->findChild<QLabel*>(QStringLiteral("DialogTitle"))->text(), "expired");
  test::inLoop([&] { menu->reject(); });

  // Only the selected key is removed, while the signed-in account stays stored. No card may be
  // marked after the reload, so the mark follows the key and not the session.
  ASSERT_TRUE(prefs().remove(PreferenceKeys::selectedUserKey));
  page->loadSavedPlaylists();
  for (PlaylistCard* card : page->cards()) EXPECT_FALSE(card->isCurrent());
}

TEST_F(SavedPlaylistsTest, EmptyOrUnreadableListShowsTheEmptyState) {
  // Covers empty text, text that is not JSON, and valid JSON that is an object instead of a list.
  // All are written as a plain string under the list's key.
  for (const char* stored : {"", "not json", "{\"a\":1}"}) {
    ASSERT_TRUE(prefs().setString(PreferenceKeys::savedPlaylistUsers, QString::fromLatin1(stored)));
    SavedPlaylistsScreen* page = open();
    EXPECT_TRUE(page->showsEmptyState()) << stored;
    EXPECT_TRUE(page->emptyIcon()->text().isEmpty());  // a painted people icon, not a glyph
    EXPECT_FALSE(page->emptyIcon()->pixmap().isNull());
    EXPECT_EQ(page->themeColor(), QColor(0x6D, 0x0B, 0x07));
    EXPECT_EQ(page->darkColor(), QColor(0x0C, 0x0C, 0x0C));
    // Tears the window down, so the next round starts a new app that reads the next stored value.
    window.reset();
  }
}

TEST_F(SavedPlaylistsTest, ALongNameEndsInAnEllipsis) {
  a.playlistName = QStringLiteral("Peer performance playlist of the whole family, living room and kitchen");
  SavedPlaylistsScreen* page = openWithAB();
  // The text is shortened to the label's width, which is known only once the card has been laid
  // out and shown.
  ASSERT_TRUE(test::waitUntil([&] { return page->cards()[0]->isVisible(); }));
  const QLabel* name = page->cards()[0]->nameLabel();
  ASSERT_TRUE(test::waitUntil([&] { return name->text().endsWith(QChar(0x2026)); })) << name->text().toStdString();
  // Dropping the last character removes the ellipsis; what remains must be an unaltered beginning
  // of the name.
  EXPECT_TRUE(a.playlistName.startsWith(name->text().chopped(1)));
  // An ellipsis alone does not prove a fit, so the shortened text is measured in the label's own
  // font.
  EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->contentsRect().width());
  EXPECT_EQ(name->toolTip(), a.playlistName);
  EXPECT_EQ(page->cards()[1]->nameLabel()->text(), "B");  // a name that fits stays whole
}

// Latin names and user names start at the card's start in both directions: next to the avatar, not
// at the far side of the text column on an Arabic card (also after a language switch).
TEST_F(SavedPlaylistsTest, CardTextsStartNextToTheAvatarInBothDirections) {
  SavedPlaylistsScreen* page = openWithAB();
  for (const char* language : {"en", "ar"}) {
    appLanguage().set(QString::fromLatin1(language));
    ASSERT_TRUE(test::waitUntil([&] {
      // Fetched again on every poll, because the pointer from before the language switch may no
      // longer be the page on screen.
      page = current<SavedPlaylistsScreen>();
      return page && page->isArabic() == (QLatin1String(language) == "ar") && !page->cards().isEmpty() &&
             page->cards()[1]->isVisible();
    }));
    // A plain-text label would align by its Latin text's direction: the alignment is absolute.
    int lines = 0;
    for (QLabel* label : page->cards()[1]->findChildren<QLabel*>()) {
      if (label->toolTip().isEmpty()) continue;  // the elided lines carry their full text as a tip
      ++lines;
      // Keeps only the horizontal side, so that vertical and absolute flags do not disturb the
      // comparison below.
      const Qt::Alignment side = label->alignment() & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter);
      // Without this flag Qt mirrors left and right in a right-to-left widget, and AlignRight
      // would end up on the left.
      EXPECT_TRUE(label->alignment() & Qt::AlignAbsolute) << language;
      EXPECT_EQ(side, QLatin1String(language) == "ar" ? Qt::AlignRight : Qt::AlignLeft)
          << language << " " << label->text().toStdString();
    }
    EXPECT_EQ(lines, 3);  // name, user, server
    // The menu's tiles keep each icon next to its label: both at the right on a right-to-left page.
    test::click(page->cards()[1]);
    QDialog* menu = waitForDialog("PlaylistActionsDialog");
    ASSERT_TRUE(menu);
    for (QPushButton* tile : menu->findChildren<QPushButton*>(QStringLiteral("PlaylistActionTile"))) {
      const QLabel* icon = tile->findChild<QLabel*>();
      const bool atRight = icon->geometry().center().x() > tile->width() / 2;
      EXPECT_EQ(atRight, QLatin1String(language) == "ar") << language << " " << tile->text().toStdString();
    }
    // Closes the menu before the next language, whose lookup would otherwise find this one.
    test::pressKey(menu, Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !window->findChild<QDialog*>(QStringLiteral("PlaylistActionsDialog")); }));
  }
}

TEST(SavedPlaylistColumns, OneColumnPerStartedTileAndGap) {
  // A column for every started 376 px (a tile of at most 360 px and its 16 px gap).
  const std::pair<int, int> widths[] = {{1, 1}, {376, 1}, {377, 2}, {752, 2}, {753, 3}, {1384, 4}, {1544, 5}};
  // The count is the width divided by 376, rounded up: 752 gives exactly 2 and 753 gives 3. At
  // 1384 the result is 3.68, so 4 columns, each (1384 - 3 * 16) / 4 = 334 px wide and thus within
  // the 360 px limit.
  for (const auto& [width, columns] : widths)
    EXPECT_EQ(SavedPlaylistsScreen::columnsForWidth(width), columns) << width;
}

TEST_F(SavedPlaylistsTest, TheFirstLayoutAndEveryLaterOneUseTheGridsWidth) {
  QList<SavedPlaylistEntry> entries;
  // Seven cards are more than the widest row of five, and six still are after the delete, so a
  // full first row always shows the real column count.
  for (int i = 0; i < 7; ++i)
    entries.append(entry(QStringLiteral("P%1").arg(i), QStringLiteral("user%1").arg(i)));
  storeAccount(iptvUrl());
  ASSERT_NO_FATAL_FAILURE(store(entries, std::nullopt));
  SavedPlaylistsScreen* page = open();
  // Cards in the first row, as laid out on screen.
  const auto firstRow = [&] {
    // Counts the cards that share the first card's vertical position, which is the row as placed
    // and not as calculated.
    int count = 0;
    for (PlaylistCard* card : page->cards()) count += card->y() == page->cards()[0]->y() ? 1 : 0;
    return count;
  };
  // Waits for both the reported count and the placed cards, since the count can change before the
  // cards have moved.
  const auto laidOutFor = [&](int columns) {
    return test::waitUntil([&] {
      return page->cards().size() > 1 && page->cards()[0]->isVisible() && page->columnCount() == columns &&
             firstRow() == columns;
    });
  };
  // 1440 px: the grid is 1384 px wide, which holds four tiles of at most 360 px.
  ASSERT_TRUE(laidOutFor(4)) << page->columnCount() << " " << firstRow();
  for (PlaylistCard* card : page->cards()) EXPECT_LE(card->width(), 360);

  // The window grows by 160 px, which takes the grid from 1384 to 1544 px if its margins stay the
  // same, and 1544 px needs a fifth column.
  window->resize(1600, 1000);
  ASSERT_TRUE(laidOutFor(5)) << page->columnCount() << " " << firstRow();

  // Deletes the last card, which makes the page rebuild its grid; the new one must again use the
  // current width and not the one from the first layout.
  ASSERT_NO_FATAL_FAILURE(pick(page, 6, 2));
  QDialog* question = waitForDialog("DeletePlaylistDialog");
  ASSERT_TRUE(question);
  test::click(question->findChild<QPushButton*>(QStringLiteral("DeleteConfirm")));
  ASSERT_TRUE(test::waitUntil([&] { return page->cards().size() == 6; }));
  ASSERT_TRUE(laidOutFor(5)) << page->columnCount() << " " << firstRow();
}

TEST_F(SavedPlaylistsTest, ADeleteThatCannotBeStoredSaysSoAndChangesNothing) {
  SavedPlaylistsScreen* page = openWithAB();
  const QStringList before = storedTexts();
  // Set only after the page is open, because store() needs to write first.
  prefs().setReadOnly(true);
  ASSERT_NO_FATAL_FAILURE(pick(page, 0, 2));
  QDialog* question = waitForDialog("DeletePlaylistDialog");
  ASSERT_TRUE(question);
  test::click(question->findChild<QPushButton*>(QStringLiteral("DeleteConfirm")));
  ASSERT_TRUE(waitForSnack(
      QStringLiteral("The playlist could not be deleted. Your saved playlists were not changed.")));
  prefs().setReadOnly(false);
  // Comparing raw texts is stricter than comparing entries: protecting an entry again yields a
  // different text, so equality shows that the list was not written anew.
  EXPECT_EQ(storedTexts(), before);
  EXPECT_EQ(prefs().getString(PreferenceKeys::selectedUserKey), savedPlaylistKey(a));
  ASSERT_EQ(page->cards().size(), 2);
  EXPECT_TRUE(page->cards()[0]->isCurrent());
}

TEST_F(SavedPlaylistsTest, DetailsShowTheFilledFields) {
  b.playlistName.clear();
  b.expireDate = QStringLiteral("1735689600000");
  SavedPlaylistsScreen* page = openWithAB();
  ASSERT_NO_FATAL_FAILURE(pick(page, 1, 1));
  QDialog* details = waitForDialog("PlaylistDetailsDialog");
  ASSERT_TRUE(details);
  EXPECT_EQ(details->findChild<QLabel*>(QStringLiteral("DialogTitle"))->text(), "expired");
  QStringList shown;
  // Each field carries its label and value as properties. The full list is compared, so it fixes
  // the order too and shows that the empty name gets no field.
  for (QWidget* field : details->findChildren<QWidget*>(QStringLiteral("PlaylistDetailField"))) {
    shown << field->property("label").toString() + "=" + field->property("value").toString();
  }
  EXPECT_EQ(shown, QStringList({"Username=expired", "Stream Type=m3u_plus", "Server Name=Torvane",
                                "Expire Date=01/01/2025"}));
  test::click(details->findChild<QPushButton*>(QStringLiteral("DetailsClose")));
  EXPECT_TRUE(
      test::waitUntil([&] { return !window->findChild<QDialog*>(QStringLiteral("PlaylistDetailsDialog")); }));
  EXPECT_EQ(current<SavedPlaylistsScreen>(), page);

  // A blank expiry hides its field.
  b.expireDate = QStringLiteral("  ");
  // Rewrites the list under the open page, which shows the change only after loadSavedPlaylists().
  ASSERT_NO_FATAL_FAILURE(store({a, b}, a));
  page->loadSavedPlaylists();
  ASSERT_NO_FATAL_FAILURE(pick(page, 1, 1));
  details = waitForDialog("PlaylistDetailsDialog");
  ASSERT_TRUE(details);
  for (QWidget* field : details->findChildren<QWidget*>(QStringLiteral("PlaylistDetailField"))) {
    EXPECT_NE(field->property("label").toString(), "Expire Date");
  }
  test::inLoop([&] { details->reject(); });
}

TEST_F(SavedPlaylistsTest, DeleteSelectedEntryDropsItsKeysButNotTheSession) {
  // Differs from A only in its name, so deleting A must take this entry along: of three stored
  // entries, only B is left.
  SavedPlaylistEntry twin = a;  // same key as A
  twin.playlistName = QStringLiteral("A again");
  storeAccount(iptvUrl());
  ASSERT_NO_FATAL_FAILURE(store({a, b, twin}, a));
  ASSERT_TRUE(prefs().setString(QStringLiteral("playlist_name"), QStringLiteral("legacy")));
  // Kept for comparison at the end: deleting the selected playlist must not sign the user out.
  const QString currentUser = *prefs().getString(PreferenceKeys::currentUser);
  SavedPlaylistsScreen* page = open();
  const QStringList before = storedTexts();

  // Cancel, and a dismissed menu, change nothing.
  ASSERT_NO_FATAL_FAILURE(pick(page, 0, 2));
  QDialog* question = waitForDialog("DeletePlaylistDialog");
  ASSERT_TRUE(question);
  EXPECT_EQ(question->findChild<QLabel*>(QStringLiteral("DialogTitle"))->text(), "Delete playlist?");
  EXPECT_EQ(question->findChild<QLabel*>(QStringLiteral("DeleteQuestion"))->text(),
            "Are you sure you want to delete A?");
  test::click(question->findChild<QPushButton*>(QStringLiteral("DeleteCancel")));
  test::click(page->cards()[0]);
  QDialog* menu = waitForDialog("PlaylistActionsDialog");
  ASSERT_TRUE(menu);
  test::pressKey(menu, Qt::Key_Escape);
  // Looks for a dialog of any name, so both the cancelled question and the dismissed menu have to
  // be gone.
  ASSERT_TRUE(test::waitUntil([&] { return !window->findChild<QDialog*>(); }));
  EXPECT_EQ(storedTexts(), before);
  EXPECT_TRUE(prefs().contains(PreferenceKeys::selectedUserKey));

  ASSERT_NO_FATAL_FAILURE(pick(page, 0, 2));
  question = waitForDialog("DeletePlaylistDialog");
  ASSERT_TRUE(question);
  test::click(question->findChild<QPushButton*>(QStringLiteral("DeleteConfirm")));
  ASSERT_TRUE(test::waitUntil([&] { return page->cards().size() == 1; }));
  const QStringList after = storedTexts();
  ASSERT_EQ(after.size(), 1);
  // The texts cannot be compared directly, so both are parsed. before[1] is B, as the list was
  // stored in the order A, B, twin.
  EXPECT_EQ(parseSavedPlaylistEntry(after[0], *services->accounts().secrets),
            parseSavedPlaylistEntry(before[1], *services->accounts().secrets));
  EXPECT_EQ(parseSavedPlaylistEntry(after[0], *services->accounts().secrets)->playlistName, "B");
  EXPECT_NE(after[0], before[1]);  // protected again with a fresh nonce
  for (const QString& key :
       {PreferenceKeys::selectedUserKey, PreferenceKeys::activeHost, QStringLiteral("playlist_name")}) {
    EXPECT_FALSE(prefs().contains(key)) << key.toStdString();
  }
  EXPECT_EQ(prefs().getString(PreferenceKeys::currentUser), currentUser);
  // The remaining entry does not inherit the selection.
  EXPECT_FALSE(page->cards()[0]->isCurrent());
}

TEST_F(SavedPlaylistsTest, FailedSwitchesShowTheirMessage) {
  // A password of spaces only counts as missing. The switch is refused on the spot, which the
  // login count of 0 below confirms.
  SavedPlaylistEntry blank = entry(QStringLiteral("Blank"), QStringLiteral("demo"), QStringLiteral("  "));
  SavedPlaylistEntry coded =
      entry(QStringLiteral("Code"), QStringLiteral("demo"), QStringLiteral("demo"), QStringLiteral("acme"));
  storeAccount(iptvUrl());
  ASSERT_NO_FATAL_FAILURE(store({blank, b, coded}, a));
  // Affects only the entry with the code "acme", which is not an address. The expired entry names
  // the test server directly and still gets its answer.
  backendDown();
  SavedPlaylistsScreen* page = open();

  ASSERT_NO_FATAL_FAILURE(pick(page, 0, 0));
  ASSERT_TRUE(waitForSnack(QStringLiteral("Invalid username, password, or server")));
  EXPECT_EQ(service().requestCount("login"), 0);
  // The plain bar along the bottom edge, on #2B2B2B, not the floating one.
  SnackBarHost* host = root()->snackBarHost();
  EXPECT_EQ(host->currentStyle(), SnackBarStyle::edgeBar);
  const QWidget* area = host->bar()->parentWidget();
  EXPECT_EQ(host->bar()->geometry(),
            QRect(0, area->height() - host->bar()->height(), area->width(), host->bar()->height()));
  // As painted over the screen (a grab of the bar alone would fill its corners too).
  const QImage painted = host->bar()->parentWidget()->grab(host->bar()->geometry()).toImage();
  // Checks two opposite corners, because rounded ones would let the screen behind show through.
  for (const QPoint& corner : {QPoint(0, 0), QPoint(painted.width() - 1, painted.height() - 1)})
    EXPECT_EQ(painted.pixelColor(corner), QColor(0x2B, 0x2B, 0x2B)) << corner.x();

  ASSERT_NO_FATAL_FAILURE(pick(page, 1, 0));
  // The key is set while the check is running and must be empty again once the message is up, or
  // the page would still count as switching.
  EXPECT_FALSE(page->switchingKey().isEmpty());
  ASSERT_TRUE(waitForSnack(QStringLiteral("This playlist's subscription is not active.")));
  EXPECT_TRUE(page->switchingKey().isEmpty());

  ASSERT_NO_FATAL_FAILURE(pick(page, 2, 0));
  ASSERT_TRUE(waitForSnack(QStringLiteral("The sign-in service is unavailable. Try switching again shortly."),
                           20000));
  appLanguage().set(QStringLiteral("ar"));
  ASSERT_TRUE(test::waitUntil(
      [&] { return current<SavedPlaylistsScreen>() && current<SavedPlaylistsScreen>()->isArabic(); }));
  // The language switch can replace the page, so the old pointer is not used any further.
  page = current<SavedPlaylistsScreen>();
  ASSERT_NO_FATAL_FAILURE(pick(page, 2, 0));
  ASSERT_TRUE(waitForSnack(
      QStringLiteral("تعذّر التحقق من الحساب لأن خدمة تسجيل الدخول غير متاحة. أعد المحاولة."), 20000));
  EXPECT_EQ(current<SavedPlaylistsScreen>(), page);
  // A failed switch must not leave its card showing the busy sign.
  for (PlaylistCard* card : page->cards()) EXPECT_NE(card->sign(), PlaylistCard::Sign::busy);
}

TEST_F(SavedPlaylistsTest, AllowedSwitchLoadsThatAccount) {
  SavedPlaylistEntry other = entry(QStringLiteral("Other"), QStringLiteral("demo"));
  // The trailing slash makes the host differ from the plain address as text; the switch has to
  // work all the same.
  other.activeHost = iptvUrl() + QStringLiteral("/");
  // Starts signed in as a different user, so finding "demo" at the end proves that the switch took
  // place.
  storeAccount(iptvUrl(), QStringLiteral("expired"), QStringLiteral("expired"));
  ASSERT_NO_FATAL_FAILURE(store({b, other}, b));
  open();
  ASSERT_NO_FATAL_FAILURE(pick(current<SavedPlaylistsScreen>(), 1, 0));
  ASSERT_TRUE(waitForScreen<HomeScreen>(30000));
  // Home has replaced the playlists page instead of being opened on top of it, so there is no way
  // back to the old account's page.
  EXPECT_EQ(navigator()->depth(), 1);
  EXPECT_EQ(accountStore().loadCurrentAccount()->userName, "demo");
  EXPECT_GT(countRows(QStringLiteral("SELECT COUNT(*) FROM channels")), 0);
}

TEST_F(SavedPlaylistsTest, LeavingDuringASwitchDropsItsResult) {
  SavedPlaylistEntry other = entry(QStringLiteral("Other"), QStringLiteral("demo"));
  storeAccount(iptvUrl(), QStringLiteral("expired"), QStringLiteral("expired"));
  ASSERT_NO_FATAL_FAILURE(store({other}, std::nullopt));
  // A plain widget serves as the root, so that Back has a screen to return to and any unwanted
  // route change is easy to spot.
  auto* below = new QWidget;
  startApp(below);
  auto* page = new SavedPlaylistsScreen(services->accounts(), services->routes(), services->artworkImages());
  test::inLoop([&] { navigator()->open(page); });
  // Slows the service's answers, so the check is still under way when Back is clicked; with a
  // quick answer the switch could finish first.
  service().setDelay("", std::chrono::milliseconds(400));
  ASSERT_NO_FATAL_FAILURE(pick(page, 0, 0));
  EXPECT_EQ(page->cards()[0]->sign(), PlaylistCard::Sign::busy);
  // The page may be destroyed once it is left, so the test does not touch it after this click.
  test::click(page->backButton());
  ASSERT_EQ(currentScreen(), below);
  // The check still makes the chosen account current; nothing replaces the route.
  ASSERT_TRUE(
      test::waitUntil([&] { return accountStore().loadCurrentAccount()->userName == "demo"; }, 20000));
  // Gives a late route change time to happen; checking at once could pass before it arrived.
  test::pump(100);
  EXPECT_EQ(currentScreen(), below);
  EXPECT_EQ(navigator()->depth(), 1);
  EXPECT_TRUE(loadingOptions.isEmpty());
}

}  // namespace
}  // namespace torvane
