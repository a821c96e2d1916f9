/*
 * Checks the refresh reminder, from the rule that decides when it is due to the dialog and the
 * refresh that follows. Two preferences drive it: the chosen period and the time of the last
 * prompt. Tests write them before opening the home screen, because the check runs as the screen
 * comes up, and then wait for reminderChecked() or for the dialog. A dialog raised by the reminder
 * stamps the time, whereas one opened from the refresh tile leaves the stamp alone.
 */
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include "core/preference_keys.h"
#include "home_fixture.h"
#include "library/auto_refresh_reminder.h"
#include "library/widgets/home_action_tile.h"
#include "platform/preferences_store.h"
#include "support/fake_clock.h"
#include "support/temp_home.h"

namespace torvane {
namespace {

using test::HomeTest;

constexpr qint64 kHourMs = 60LL * 60 * 1000;
constexpr qint64 kDayMs = 24 * kHourMs;

// Returns null when no dialog is up, which the tests use as an answer and not as an error.
QDialog* refreshDialog(QWidget* home) {
  return home->findChild<QDialog*>(QStringLiteral("HomeRefreshDialog"));
}

// Looks buttons up by object name, so the lookup does not depend on the language of their texts.
QPushButton* dialogButton(QDialog* dialog, const char* name) {
  return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
}

class HomeReminderTest : public HomeTest {
 public:
  // A null setting or an empty stamp removes the preference, so absent values can be tested as
  // well. The stamp is counted back from the fake clock: 6 * kDayMs means a prompt six days ago,
  // and a negative value puts it in the future.
  void setReminder(const char* setting, std::optional<qint64> stampAgoMs) {
    PreferencesStore& store = prefs();
    if (setting)
      ASSERT_TRUE(store.setString(PreferenceKeys::settingsAutoRefresh, QString::fromLatin1(setting)));
    else
      ASSERT_TRUE(store.remove(PreferenceKeys::settingsAutoRefresh));
    if (stampAgoMs)
      ASSERT_TRUE(store.setInt(PreferenceKeys::settingsLastRefreshPromptAt, clock.nowMs() - *stampAgoMs));
    else
      ASSERT_TRUE(store.remove(PreferenceKeys::settingsLastRefreshPromptAt));
  }
  std::optional<qint64> stamp() { return prefs().getInt(PreferenceKeys::settingsLastRefreshPromptAt); }

  // The home screen's stamps are compared with nowMs() exactly, so this clock must move only when
  // a test advances it.
  test::FakeClock clock{1'800'000'000'000LL};
};

TEST_F(HomeReminderTest, TheDialogComesWhenThePeriodHasPassed) {
  storeAccount(iptvUrl());
  // The limit is inclusive: weekly is quiet at six days and due at exactly seven. A known period
  // without a stamp is due at once, while "monthly" is not acted on, just like an absent setting.
  const struct {
    const char* setting;  // nullptr: absent
    std::optional<qint64> stampAgoMs;
    bool dialog;
  } cases[] = {
      {"weekly", 6 * kDayMs, false},  {"weekly", 7 * kDayMs, true},
      {"weekly", std::nullopt, true}, {"daily", 23 * kHourMs, false},
      {"3_days", 3 * kDayMs, true},   {"disabled", std::nullopt, false},
      {nullptr, std::nullopt, false}, {"monthly", std::nullopt, false},
      {"weekly", -kDayMs, true},      // a stamp a day ahead: the clock was set back
      {"weekly", -30 * 1000, false},  // a small step stays quiet
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting ? c.setting : "absent") + " " +
                 (c.stampAgoMs ? std::to_string(*c.stampAgoMs) : std::string("none")));
    setReminder(c.setting, c.stampAgoMs);
    // Read before the screen opens, because opening it may write a new stamp.
    const std::optional<qint64> before = stamp();
    HomeScreen* home = openHome(false);
    // A missing dialog means something only after the check has ended; the pump then lets a queued
    // dialog appear.
    ASSERT_TRUE(test::waitUntil([&] { return home->reminderChecked(); }));
    test::pump(0);
    EXPECT_EQ(refreshDialog(home) != nullptr, c.dialog);
    // Stamped before any answer when the dialog shows; untouched otherwise.
    EXPECT_EQ(stamp(), c.dialog ? std::optional<qint64>(clock.nowMs()) : before);
    window.reset();
  }
}

TEST_F(HomeReminderTest, CancelKeepsItQuietForAPeriod) {
  storeAccount(iptvUrl());
  setReminder("weekly", std::nullopt);
  HomeScreen* home = openHome(false);
  QDialog* dialog = nullptr;
  // The lambda assigns the pointer while it polls, so dialog is set once the wait succeeds.
  ASSERT_TRUE(test::waitUntil([&] { return (dialog = refreshDialog(home)); }));
  test::click(dialogButton(dialog, "HomeRefreshCancel"));
  ASSERT_TRUE(test::waitUntil([&] { return !refreshDialog(home); }));
  EXPECT_TRUE(routes.loadingOptions.isEmpty());
  window.reset();

  // The stamp was written when the dialog appeared, so after six days a weekly reminder is still a
  // day short.
  clock.advanceMs(6 * kDayMs);
  home = openHome(false);
  ASSERT_TRUE(test::waitUntil([&] { return home->reminderChecked(); }));
  test::pump(0);
  EXPECT_FALSE(refreshDialog(home));
}

TEST_F(HomeReminderTest, TheRefreshTileConfirmsAndReloadsAfterTheLoadingScreen) {
  storeAccount(iptvUrl());
  writeFixtureCatalogue();
  // A two-day-old stamp keeps the weekly reminder quiet, so the dialog found later must come from
  // the tile.
  setReminder("weekly", 2 * kDayMs);
  const std::optional<qint64> before = stamp();
  HomeScreen* home = openHome();
  ASSERT_TRUE(test::waitUntil([&] { return home->reminderChecked(); }));
  ASSERT_FALSE(refreshDialog(home));

  test::click(home->actionTiles().at(1));
  // Read without waiting: the tile has to show its dialog by the time the click returns.
  QDialog* dialog = refreshDialog(home);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(stamp(), before) << "the tile never stamps";
  EXPECT_EQ(dialogButton(dialog, "HomeRefreshConfirm")->text(), "Confirm");

  // Connected after the first load, so the list holds only the reload that follows the loading
  // screen.
  QStringList order;
  QObject::connect(home, &HomeScreen::headerApplied, [&] { order << "header"; });
  QObject::connect(home, &HomeScreen::rowsApplied, [&] { order << "rows"; });
  test::click(dialogButton(dialog, "HomeRefreshConfirm"));
  ASSERT_TRUE(test::waitUntil([&] { return currentScreen()->objectName() == "fake:catalogueLoading"; }));
  EXPECT_EQ(routes.loadingOptions, QList<CatalogueLoadingOptions>{CatalogueLoadingOptions::homeRefresh()});

  // Leaving the loading screen with its back button (false) reloads all the same.
  execCatalogue(QStringLiteral("UPDATE channels SET is_favourite = 1 WHERE stream_id = '7'"));
  popTop(false);
  ASSERT_TRUE(test::waitUntil([&] { return order.contains("rows"); }));
  EXPECT_EQ(order, (QStringList{"header", "rows"}));
  // Channels 3, 22 and 25 were favourites already; channel 7, changed while the loading screen was
  // up, makes four and proves that the rows were read again.
  EXPECT_EQ(home->favouriteChannels().size(), 4);
  EXPECT_EQ(stamp(), before);
}

// The reminder over the app's own routes: confirming runs the real refresh, which closes with
// true, and the same home screen reloads.
TEST_F(HomeTest, AConfirmedReminderRunsTheRefreshAndTheSameHomeReloads) {
  storeAccount(iptvUrl());
  loadCatalogueNow();
  ASSERT_TRUE(prefs().setString(PreferenceKeys::settingsAutoRefresh, QStringLiteral("daily")));
  // Takes the screen from the app's own routes, since openHome() would wire it to placeholder
  // pages and no refresh would run.
  auto* home = qobject_cast<HomeScreen*>(services->routes().homeScreen());
  startApp(home);
  QDialog* dialog = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (dialog = refreshDialog(home)); }));
  EXPECT_EQ(dialog->findChild<QLabel*>("HomeRefreshMessage")->text(),
            Translations(QStringLiteral("en")).refreshDataMessage());
  // This test has no fake clock, so it asks for a stamp above zero and not for an exact time.
  EXPECT_GT(prefs().getInt(PreferenceKeys::settingsLastRefreshPromptAt).value_or(0), 0);
  QSignalSpy rows(home, &HomeScreen::rowsApplied);
  // Taken after the catalogue was first loaded, so the later comparison counts the refresh alone:
  // exactly one more request.
  const int loadsBefore = service().requestCount("get_live_streams");
  test::click(dialogButton(dialog, "HomeRefreshConfirm"));
  ASSERT_TRUE(test::waitUntil([&] { return currentScreen() != home; }));
  EXPECT_EQ(loadingOptions.value(0), CatalogueLoadingOptions::homeRefresh());
  // Waits for the rows signal as well as the page, because the home screen can be on top before
  // its rows have been read again.
  ASSERT_TRUE(test::waitUntil([&] { return current<HomeScreen>() == home && !rows.isEmpty(); }, 30000));
  EXPECT_EQ(service().requestCount("get_live_streams"), loadsBefore + 1);
  EXPECT_EQ(home->liveChannels().size(), 20);
}

TEST(AutoRefreshReminder, DueByPeriodOrAStampAhead) {
  test::TempDir dir;
  PreferencesStore store(dir.filePath(QStringLiteral("prefs.sqlite")));
  test::FakeClock clock(1'800'000'000'000LL, false);
  // A period is due from its exact end: daily at kDayMs but not at kDayMs - 1. A stamp up to
  // 60,000 ms ahead is tolerated, and one of 60,001 ms makes the reminder due. "hourly" is not due
  // even when no prompt was ever recorded.
  const struct {
    const char* setting;
    qint64 lastPromptAgoMs;  // 0: never prompted (stored as 0)
    bool due;
  } cases[] = {
      {"disabled", 0, false},
      {"hourly", 0, false},
      {"daily", 0, true},
      {"daily", kDayMs - 1, false},
      {"daily", kDayMs, true},
      {"3_days", 2 * kDayMs, false},
      {"3_days", 3 * kDayMs, true},
      {"weekly", 6 * kDayMs, false},
      {"weekly", 7 * kDayMs + 5, true},
      {"weekly", -60 * 1000, false},
      {"weekly", -60 * 1000 - 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " " + std::to_string(c.lastPromptAgoMs));
    ASSERT_TRUE(store.setString(PreferenceKeys::settingsAutoRefresh, QString::fromLatin1(c.setting)));
    // Without this special case, 0 would become nowMs() - 0, a prompt made this instant, and
    // "daily" would not be due.
    const qint64 last = c.lastPromptAgoMs == 0 ? 0 : clock.nowMs() - c.lastPromptAgoMs;
    ASSERT_TRUE(store.setInt(PreferenceKeys::settingsLastRefreshPromptAt, last));
    EXPECT_EQ(takeAutoRefreshPrompt(store, clock), c.due);
    // A due reminder records the prompt first, so it is not due again at once.
    EXPECT_EQ(store.getInt(PreferenceKeys::settingsLastRefreshPromptAt), c.due ? clock.nowMs() : last);
    if (c.due) EXPECT_FALSE(takeAutoRefreshPrompt(store, clock));
  }
}

}  // namespace
}  // namespace torvane
