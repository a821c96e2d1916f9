/*
 * Checks how account details are formatted and how the account page shows them, against a test
 * service whose login answer the cases can set. The page tests share one path: store an account,
 * prepare the service, open the page and wait until it has stopped loading, then read the panel's
 * badge, tiles and labels. The service has to be prepared first, because opening the page starts
 * the fetch. Some cases also render widgets to images, to compare icons and text positions between
 * left-to-right and right-to-left layouts.
 */
#include <QLabel>
#include <QLayout>
#include <QStyle>
#include <mutex>

#include "accounts/screens/account_details_panel.h"
#include "accounts/screens/account_info_formatting.h"
#include "accounts/screens/account_info_screen.h"
#include "accounts/screens/account_status_badge.h"
#include "core/preference_keys.h"
#include "platform/preferences_store.h"
#include "screens_fixture.h"
#include "support/painted_ink.h"

namespace torvane {
namespace {

using test::inkOf;
using test::ScreensTest;

// Collects the log lines written while it lives.
class LogCapture {
 public:
  LogCapture() {
    // The list is static and outlives each instance, so clearing it here keeps the lines of an
    // earlier capture out of this one.
    lines().clear();
    // A Qt message handler is a plain function pointer, so the lambda can capture nothing and
    // reaches its storage through the static functions. Messages may come from any thread, hence
    // the lock.
    previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
      std::lock_guard lock(mutex());
      lines().append(text);
    });
  }
  ~LogCapture() { qInstallMessageHandler(previous_); }
  // Returns a copy taken under the lock, so the caller can loop over it while further messages
  // arrive.
  static QStringList all() {
    std::lock_guard lock(mutex());
    return lines();
  }

 private:
  static QStringList& lines() {
    static QStringList list;
    return list;
  }
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  QtMessageHandler previous_;
};

class AccountInfoTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    // The created date is a Unix time shown as a calendar day, so the zone is pinned: 1704067200
    // is midnight UTC on 01/01/2024 and would fall on the day before in zones west of it. tzset
    // makes the C library read the variable again.
    qputenv("TZ", "UTC");
    tzset();
  }
  // Returns once loading has ended, whether the fetch succeeded or failed. Store the account and
  // set the service's answer before calling it.
  AccountInfoScreen* open() {
    auto* page = new AccountInfoScreen(services->accounts(), services->artworkImages());
    startApp(page);
    EXPECT_TRUE(test::waitUntil([&] { return !page->isLoading(); }));
    return page;
  }
  // Builds a login answer in which only the status varies. The blank connection fields make the
  // tile show its fallbacks.
  void answer(const char* status) {
    service().setErrorAnswer(
        "", std::string(R"({"user_info":{"username":"alice","status":")") + status +
                R"(","exp_date":"0","is_trial":"TRUE","active_cons":"","max_connections":"",)"
                R"("created_at":"1704067200"}})");
  }
};

TEST(AccountInfoFormatting, DatesAndYesNo) {
  qputenv("TZ", "UTC");
  tzset();
  // Only a usable positive time becomes a date. "0", "-5", "soon" and the run of nines come back
  // as written, while an empty text becomes "Unknown".
  const std::pair<const char*, const char*> dates[] = {
      {"1704067200", "01/01/2024"},        {"0", "0"}, {"-5", "-5"}, {"", "Unknown"}, {"soon", "soon"},
      {"99999999999999", "99999999999999"}};
  for (const auto& [text, shown] : dates)
    EXPECT_EQ(formatEpochDate(QString::fromLatin1(text)), shown) << text;
  // Letter case does not matter, as "TRUE" and "False" show, and an unrecognised word is returned
  // unchanged.
  const std::pair<const char*, const char*> flags[] = {{"TRUE", "yes"}, {"1", "yes"},    {"False", "no"},
                                                       {"0", "no"},     {"", "unknown"}, {"maybe", "maybe"}};
  for (const auto& [text, shown] : flags) EXPECT_EQ(formatYesNo(QString::fromLatin1(text)), shown) << text;
  const Translations ar(QStringLiteral("ar"));
  // "ACTIVE" is translated despite its capitals, while "Expired" stays as the service wrote it.
  EXPECT_EQ(translateAccountValue(QStringLiteral("ACTIVE"), ar), ar.active());
  EXPECT_EQ(translateAccountValue(QStringLiteral("Expired"), ar), "Expired");
}

TEST_F(AccountInfoTest, ShowsTheFreshUserInfo) {
  storeAccount(iptvUrl());
  answer("Active");
  AccountInfoScreen* page = open();
  AccountDetailsPanel* panel = page->panel();
  EXPECT_EQ(panel->usernameText(), "alice");
  EXPECT_TRUE(panel->badge()->isActive());
  EXPECT_EQ(panel->badge()->badgeColor(), page->themeColor());
  EXPECT_TRUE(panel->badge()->text().endsWith("Active"));
  EXPECT_EQ(panel->tileValue(0), "01/01/2024");
  // An empty active count reads as "0" and an empty maximum as "--".
  EXPECT_EQ(panel->tileValue(2), "0 / --");
  EXPECT_EQ(panel->tileValue(3), "0");
  EXPECT_EQ(panel->tileValue(4), "Yes");
  EXPECT_EQ(service().requestCount("login"), 1);
  // Closes the first window before a second page is opened with another answer; the panel pointer
  // belongs to the first page and is not read after this.
  window.reset();

  answer("Expired");
  page = open();
  EXPECT_FALSE(page->panel()->badge()->isActive());
  EXPECT_EQ(page->panel()->badge()->badgeColor(), QColor(0xFF, 0x52, 0x52));
  EXPECT_TRUE(page->panel()->badge()->text().endsWith("Expired"));
}

// How many pixels of `image` are (nearly) `colour`.
int pixelsOf(const QImage& image, const QColor& colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Each match adds one. A channel may differ by up to 11, which admits slightly blended
      // pixels: a red of 100 matches 89 to 111.
      count += std::abs(c.red() - colour.red()) < 12 && std::abs(c.green() - colour.green()) < 12 &&
               std::abs(c.blue() - colour.blue()) < 12;
    }
  }
  return count;
}

TEST_F(AccountInfoTest, AvatarTilesAndBadgeShowPaintedIconsAtTheStartSide) {
  storeAccount(iptvUrl());
  answer("Active");
  AccountInfoScreen* page = open();
  AccountDetailsPanel* panel = page->panel();
  // No provider logo: a person icon in the theme colour, not a text glyph.
  EXPECT_TRUE(panel->avatar()->text().isEmpty());
  EXPECT_GT(pixelsOf(panel->avatar()->pixmap().toImage(), page->themeColor()), 20);
  const QList<QLabel*> icons = panel->findChildren<QLabel*>(QStringLiteral("TileIcon"));
  ASSERT_EQ(icons.size(), 5);
  QList<QImage> pictures;
  for (QLabel* icon : icons) {
    const QImage picture = icon->pixmap().toImage();
    EXPECT_GT(pixelsOf(picture, page->themeColor()), 20);
    // Each picture is compared with those before it, so two tiles sharing an icon fail.
    EXPECT_FALSE(pictures.contains(picture));
    pictures.append(picture);
  }
  // The badge's icon sits at the start: mirrored on a right-to-left page.
  AccountStatusBadge* badge = panel->badge();
  // The box repeats the badge's own geometry and has to change with it: an icon half the badge
  // high, centred vertically, 14 pixels from the left. A badge 40 high gives a 20 pixel icon at y
  // 10.
  const int icon = badge->height() / 2;
  const QRect leftBox(14, (badge->height() - icon) / 2, icon, icon);
  const QImage leftToRight = badge->grab().toImage();
  EXPECT_GT(pixelsOf(leftToRight.copy(leftBox), badge->badgeColor()), 10);
  page->setLayoutDirection(Qt::RightToLeft);
  test::pump(20);
  const QImage rightToLeft = badge->grab().toImage();
  // Mirrors the box inside the badge: with a badge 120 wide and a 20 pixel icon, the left edge
  // moves from 14 to 86. The picture must be identical, so it is moved but not flipped.
  const QRect rightBox = QStyle::visualRect(Qt::RightToLeft, badge->rect(), leftBox);
  EXPECT_EQ(rightToLeft.copy(rightBox), leftToRight.copy(leftBox));
}

TEST_F(AccountInfoTest, FailedFetchLogsNoSecret) {
  // The password starts with a recognisable plain part, so the search for "s3cret" finds it even
  // if the "+" was percent-encoded.
  storeAccount(iptvUrl(), QStringLiteral("demo"), QStringLiteral("s3cret+pw"));
  service().setStatus("", 500);
  // Starts before the page opens, so that the failing fetch falls within the capture.
  LogCapture log;
  AccountInfoScreen* page = open();
  QStringList failures;
  for (const QString& line : LogCapture::all()) {
    if (line.contains(QStringLiteral("Account data load failed"))) failures << line;
  }
  ASSERT_EQ(failures.size(), 1) << failures.join('\n').toStdString();
  EXPECT_TRUE(failures[0].startsWith("Account data load failed: "));
  EXPECT_TRUE(failures[0].contains("500"));
  for (const QString& line : LogCapture::all()) {
    EXPECT_FALSE(line.contains("s3cret")) << line.toStdString();
    EXPECT_FALSE(line.contains("password=")) << line.toStdString();
  }
  // Without a fresh answer the panel shows the stored user name, while the created date, known
  // only from the answer, stays unknown.
  EXPECT_EQ(page->panel()->usernameText(), "demo");
  EXPECT_EQ(page->panel()->tileValue(0), "Unknown");
}

TEST_F(AccountInfoTest, NoAddressSendsNothing) {
  storeAccount(iptvUrl());
  ASSERT_TRUE(prefs().remove(PreferenceKeys::playerApiUrl));
  AccountInfoScreen* page = open();
  EXPECT_EQ(service().requestCount("login"), 0);
  EXPECT_EQ(page->panel()->tileValue(0), "Unknown");
  EXPECT_EQ(page->panel()->tileValue(1), "Unknown");
  // With no answer at all both halves stay empty, unlike blank fields within an answer, which give
  // "0 / --".
  EXPECT_EQ(page->panel()->tileValue(2), " / ");
  EXPECT_EQ(page->panel()->tileValue(4), "Unknown");
}

TEST_F(AccountInfoTest, LatinValuesReadAsWrittenFromTheStartOfARightToLeftPage) {
  service().setErrorAnswer("", R"({"user_info":{"username":"alice","status":"Active","exp_date":"0",)"
                               R"("is_trial":"0","active_cons":"0","max_connections":"1","created_at":"0"}})");
  storeAccount(iptvUrl());
  AccountInfoScreen* page = open();
  const QList<QLabel*> values = page->panel()->findChildren<QLabel*>(QStringLiteral("TileValue"));
  ASSERT_EQ(values.size(), 5);
  QLabel* connections = nullptr;
  for (QLabel* value : values) {
    // The connections tile is found by its slash. Both dates in the answer are "0" and shown as
    // such, so no formatted date can be mistaken for it.
    if (value->text().contains(QLatin1Char('/'))) connections = value;
  }
  ASSERT_TRUE(connections);
  EXPECT_EQ(connections->text(), "0 / 1");
  const auto [leftBox, leftInk] = inkOf(connections);
  ASSERT_FALSE(leftBox.isEmpty());
  // The painted ink is measured rather than the label's box, since the label may be much wider
  // than its text.
  EXPECT_LT(leftBox.center().x(), connections->width() / 2);

  page->setLayoutDirection(Qt::RightToLeft);
  test::pump(20);
  const auto [rightBox, rightInk] = inkOf(connections);
  EXPECT_GT(rightBox.center().x(), connections->width() / 2);  // starts at the page's right
  // and still reads "0 / 1": the same ink, up to the anti-aliasing of another sub-pixel offset
  ASSERT_LE(std::abs(rightInk.width() - leftInk.width()), 1);
  int unlike = 0;
  const int width = std::min(rightInk.width(), leftInk.width());
  for (int y = 0; y < std::min(rightInk.height(), leftInk.height()); ++y) {
    // Counts pixels whose grey differs by more than 8 levels. Fewer than a tenth of the area may
    // do so: ink of 30 by 10 pixels allows 29.
    for (int x = 0; x < width; ++x) unlike += std::abs(qGray(rightInk.pixel(x, y)) - qGray(leftInk.pixel(x, y))) > 8;
  }
  EXPECT_LT(unlike, width * leftInk.height() / 10);
}

TEST_F(AccountInfoTest, PanelFollowsItsWidth) {
  storeAccount(iptvUrl());
  AccountInfoScreen* page = open();
  AccountDetailsPanel* panel = page->panel();
  // The cases give the width inside the margins, so both margins are added back when the panel is
  // sized.
  const int margins = panel->layout()->contentsMargins().left() + panel->layout()->contentsMargins().right();
  // Widths on either side of each breakpoint: the header stops stacking at 520 and the second tile
  // column appears at 650. With margins of 24 in total, the 519 case makes the panel 543 wide.
  const struct {
    int inner;
    bool stacked;
    int columns;
  } cases[] = {{519, true, 1}, {520, false, 1}, {649, false, 1}, {650, false, 2}};
  for (const auto& c : cases) {
    panel->setFixedWidth(c.inner + margins);
    test::pump(20);
    EXPECT_EQ(panel->headerStacked(), c.stacked) << c.inner;
    EXPECT_EQ(panel->tileColumns(), c.columns) << c.inner;
  }
}

}  // namespace
}  // namespace torvane
