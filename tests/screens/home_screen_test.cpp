/*
 * Tests when the refresh reminder falls due and what the home screen does about it, along with the
 * account name and the catalogue counts it shows. The rule is tested by itself with a fake clock
 * and the preference store; the other cases open a home screen and read its labels or look for its
 * question box. Rule and screen meet in two preferences, the chosen period and the time of the
 * last prompt, so the period must be set before the screen opens.
 */
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "accounts/account_store.h"
#include "catalogue/screens/catalogue_loading_screen.h"
#include "core/preference_keys.h"
#include "core/widgets/navigator.h"
#include "library/auto_refresh_reminder.h"
#include "library/screens/home_screen.h"
#include "platform/preferences_store.h"
#include "screens_fixture.h"
#include "support/fake_clock.h"

namespace torvane {
namespace {

using test::ScreensTest;

// One day in milliseconds, 86,400,000, the unit of the stored prompt time.
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

class HomeTest : public ScreensTest {};

TEST_F(HomeTest, ReminderIsDueByItsPeriod) {
  test::FakeClock clock(1'800'000'000'000LL);
  PreferencesStore& store = prefs();
  // The end of the period itself is due: "daily" is refused at one day less 1 ms and accepted at
  // exactly one day. An unknown setting such as "hourly" acts like none.
  const struct {
    const char* setting;     // nullptr: absent
    qint64 lastPromptAgoMs;  // -1: never prompted
    bool due;
  } cases[] = {
      {nullptr, -1, false},          {"disabled", -1, false},
      {"hourly", -1, false},         {"daily", -1, true},
      {"daily", kDayMs - 1, false},  {"daily", kDayMs, true},
      {"3_days", 2 * kDayMs, false}, {"3_days", 3 * kDayMs, true},
      {"weekly", 6 * kDayMs, false}, {"weekly", 7 * kDayMs + 5, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting ? c.setting : "absent") + " " + std::to_string(c.lastPromptAgoMs));
    if (c.setting)
      EXPECT_TRUE(store.setString(PreferenceKeys::settingsAutoRefresh, QString::fromLatin1(c.setting)));
    else
      EXPECT_TRUE(store.remove(PreferenceKeys::settingsAutoRefresh));
    // Never prompted is stored as 0, which makes the age the whole clock reading and so longer
    // than a day. The "weekly" row that is due stores the clock less 604,800,005.
    const qint64 last = c.lastPromptAgoMs < 0 ? 0 : clock.nowMs() - c.lastPromptAgoMs;
    EXPECT_TRUE(store.setInt(PreferenceKeys::settingsLastRefreshPromptAt, last));
    EXPECT_EQ(takeAutoRefreshPrompt(store, clock), c.due);
    // A due reminder records the prompt first, so it is not due again at once.
    EXPECT_EQ(store.getInt(PreferenceKeys::settingsLastRefreshPromptAt), c.due ? clock.nowMs() : last);
    // The clock has not moved, so the second call sees an age of 0 and must refuse.
    if (c.due) {
      EXPECT_FALSE(takeAutoRefreshPrompt(store, clock));
    }
  }
}

TEST_F(HomeTest, ShowsTheAccountAndTheCatalogueCounts) {
  storeAccount(iptvUrl());
  loadCatalogueNow();
  auto* home = new HomeScreen(*services);
  startApp(home);
  ASSERT_TRUE(test::waitUntil([&] { return home->isLoaded(); }, 20000));
  EXPECT_EQ(home->accountLabel()->text(), "Living room");
  EXPECT_EQ(home->counts(), (CatalogueCounts{24, 40, 12}));
  EXPECT_TRUE(home->countsLabel()->text().contains("40 movies"));
}

TEST_F(HomeTest, DueReminderOffersTheRefreshAndReloadsAfterIt) {
  storeAccount(iptvUrl());
  loadCatalogueNow();
  EXPECT_TRUE(prefs().setString(PreferenceKeys::settingsAutoRefresh, QStringLiteral("daily")));
  auto* home = new HomeScreen(*services);
  startApp(home);
  QMessageBox* box = nullptr;
  // The assignment inside the condition is intended: it keeps the box and ends the wait once one
  // is found.
  ASSERT_TRUE(test::waitUntil([&] { return (box = home->findChild<QMessageBox*>("AutoRefreshQuestion")); }));
  EXPECT_EQ(box->text(), Translations(QStringLiteral("en")).refreshDataMessage());
  // The prompt time is stored while the question is still open, before any answer.
  EXPECT_GT(prefs().getInt(PreferenceKeys::settingsLastRefreshPromptAt).value_or(0), 0);
  QPushButton* yes = nullptr;
  // The button is found by its role, so the test does not depend on its text.
  for (QAbstractButton* b : box->buttons()) {
    if (box->buttonRole(b) == QMessageBox::AcceptRole) yes = qobject_cast<QPushButton*>(b);
  }
  ASSERT_TRUE(yes);
  int reloads = 0;
  QObject::connect(home, &HomeScreen::reloaded, [&] { ++reloads; });
  test::click(yes);
  ASSERT_TRUE(waitForScreen<CatalogueLoadingScreen>());
  EXPECT_EQ(loadingOptions.value(0), CatalogueLoadingOptions::homeRefresh());
  // The refresh closes with true and the home screen, still the same one, reloads.
  ASSERT_TRUE(test::waitUntil([&] { return current<HomeScreen>() == home && reloads > 0; }, 30000));
  EXPECT_EQ(home->counts(), (CatalogueCounts{24, 40, 12}));
}

TEST_F(HomeTest, NoReminderWhenDisabled) {
  storeAccount(iptvUrl());
  auto* home = new HomeScreen(*services);
  startApp(home);
  // Gives a reminder time to appear before its absence is checked; with no period stored, none is
  // due.
  test::pump(200);
  EXPECT_FALSE(home->findChild<QMessageBox*>());
  EXPECT_FALSE(prefs().contains(PreferenceKeys::settingsLastRefreshPromptAt));
}

}  // namespace
}  // namespace torvane
