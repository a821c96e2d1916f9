// The shared sheet frames, the seek badge and the full-screen toggle on the offscreen platform.
#include <gtest/gtest.h>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "player/player_controls_logic.h"
#include "player/widgets/player_sheet.h"
#include "player/widgets/player_shortcuts.h"
#include "player/widgets/seek_badge.h"
#include "player/widgets/sheet_value_row.h"
#include "player/widgets/track_option_sheet.h"

namespace torvane {
namespace {

// The title and the language stay empty unless given, so a test can build a track that has to be
// labelled from whatever is left.
PlayerTrack track(const QString& id, std::optional<QString> title = std::nullopt,
                  std::optional<QString> language = std::nullopt) {
  PlayerTrack t;
  t.id = id;
  t.title = std::move(title);
  t.language = std::move(language);
  return t;
}

// The list starts with the pseudo entries and the stream's own tracks follow with ids from "1". An
// own count of 3 therefore gives five entries with ids "auto", "no", "1", "2" and "3", and 0
// leaves just the pseudo ones.
QList<PlayerTrack> audioTracks(int own) {
  QList<PlayerTrack> tracks = PlayerTracks::pseudoEntries();
  for (int i = 1; i <= own; ++i) tracks << track(QString::number(i), QStringLiteral("Track %1").arg(i));
  return tracks;
}

QStringList rowTexts(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

// A shown player area for sheets and badges.
class PlayerArea : public ::testing::Test {
 protected:
  // Sheets and badges are measured against the host's rectangle, so it gets a fixed size and is on
  // screen before a test opens something over it. A failed wait here is fatal, and the test body
  // is then not run.
  void SetUp() override {
    host.resize(1000, 600);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  }
  // Each test gets a new fixture object and with it a new host, so a resize or a locale set by one
  // test does not reach the next.
  QWidget host;
};

using TrackOptionSheetTest = PlayerArea;

TEST_F(TrackOptionSheetTest, ListsAutoNoAndTheTracksAndEmitsTheTappedOne) {
  // The pseudo entries take indexes 0 and 1, which puts the two own tracks at 2 and 3. The last
  // one has no title, so its row has to show the language "ger" instead.
  QList<PlayerTrack> tracks = PlayerTracks::pseudoEntries();
  tracks << track("1", QStringLiteral("English 440 Hz"), QStringLiteral("eng"))
         << track("2", std::nullopt, "ger");
  auto* sheet = TrackOptionSheet::forTracks(TrackKind::audio, tracks, {});
  // The spies are connected before the sheet opens, so their counts cover its whole life.
  QSignalSpy selected(sheet, &TrackOptionSheet::selected);
  QSignalSpy dismissed(sheet, &PlayerBottomSheet::dismissed);
  QSignalSpy closed(sheet, &PlayerBottomSheet::closed);
  sheet->openOver(&host);
  EXPECT_EQ(sheet->titleText(), QStringLiteral("Audio Tracks"));
  EXPECT_FALSE(sheet->showsEmptyText());
  EXPECT_EQ(rowTexts(sheet->list()), QStringList({"auto", "no", "English 440 Hz", "ger"}));
  EXPECT_TRUE(sheet->list()->selectedItems().isEmpty());  // no row marks the current track

  QListWidget* list = sheet->list();
  // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to the
  // list itself.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(3)).center());
  // This one has to be fatal, because the next line reads the first recorded signal and an empty
  // spy has none.
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected.first().first().value<PlayerTrack>(), tracks[3]);
  // A choice closes the sheet without counting as a dismissal; the two signals let a listener tell
  // a pick from a cancel.
  EXPECT_EQ(closed.size(), 1);
  EXPECT_TRUE(dismissed.isEmpty());
  EXPECT_FALSE(sheet->isOpen());
}

TEST_F(TrackOptionSheetTest, APressOutsideClosesWithoutAChoice) {
  // The guarded pointer turns null once the sheet is deleted, which the last check waits for. A
  // plain pointer would dangle there.
  QPointer<TrackOptionSheet> sheet = TrackOptionSheet::forTracks(TrackKind::subtitle, audioTracks(1), {});
  QSignalSpy selected(sheet.data(), &TrackOptionSheet::selected);
  QSignalSpy dismissed(sheet.data(), &PlayerBottomSheet::dismissed);
  sheet->openOver(&host);
  QWidget* backdrop = sheet->parentWidget();
  ASSERT_NE(backdrop, nullptr);
  // The backdrop covers the host completely, so a point near its top left corner lies outside the
  // sheet, which sits at the bottom edge.
  EXPECT_EQ(backdrop->geometry(), host.rect());
  QTest::mouseClick(backdrop, Qt::LeftButton, {}, QPoint(10, 10));  // above the sheet
  EXPECT_EQ(dismissed.size(), 1);
  EXPECT_TRUE(selected.isEmpty());
  EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.isNull(); }, 5000));  // the backdrop took it along
}

TEST_F(TrackOptionSheetTest, WithoutTracksShowsTheEmptyText) {
  // Title and empty text are passed as text keys and looked up by the sheet: "no_tracks_available"
  // is read back as "No tracks available".
  auto* sheet =
      new TrackOptionSheet(QStringLiteral("subtitle_tracks"), {}, QStringLiteral("no_tracks_available"), {});
  sheet->openOver(&host);
  EXPECT_TRUE(sheet->showsEmptyText());
  EXPECT_EQ(sheet->emptyText(), QStringLiteral("No tracks available"));
  EXPECT_TRUE(sheet->list()->isHidden());
  sheet->dismiss();
}

// Each case adds the two pseudo rows to its own tracks. Three own tracks make 5 rows and leave the
// scroll bar to appear as needed, four make 6 and switch it to always on, and forty make 42, which
// also overflow the height limit.
TEST_F(TrackOptionSheetTest, TheListIsAsTallAsItsRowsWithinTheLimitAndKeepsItsThumbFromSixRows) {
  struct Case {
    int own;  // the stream's own tracks, after "auto" and "no"
    Qt::ScrollBarPolicy policy;
  };
  for (const Case& c :
       {Case{3, Qt::ScrollBarAsNeeded}, Case{4, Qt::ScrollBarAlwaysOn}, Case{40, Qt::ScrollBarAlwaysOn}}) {
    auto* sheet = TrackOptionSheet::forTracks(TrackKind::video, audioTracks(c.own), {});
    sheet->openOver(&host);
    // A short turn of the event loop lets the layout settle before sizes and the scroll range are
    // read.
    QTest::qWait(10);
    const int rows = c.own + 2;
    EXPECT_EQ(sheet->list()->verticalScrollBarPolicy(), c.policy) << rows;
    EXPECT_LE(sheet->height(), int(host.height() * TrackOptionSheet::kMaxHeightFactor)) << rows;
    EXPECT_EQ(sheet->geometry().bottom(), host.rect().bottom()) << rows;
    // Half the host is 300 px. Rows that total less must fit without scrolling and stay below the
    // limit; all others are taken to overflow. A new case near that border needs a look at which
    // branch it lands in.
    if (rows * TrackOptionSheet::kRowHeight < host.height() / 2) {
      EXPECT_LT(sheet->height(), int(host.height() * TrackOptionSheet::kMaxHeightFactor)) << rows;
      EXPECT_EQ(sheet->list()->verticalScrollBar()->maximum(), 0) << rows;
    } else {
      EXPECT_GT(sheet->list()->verticalScrollBar()->maximum(), 0) << rows;  // scrolls inside the limit
    }
    // Each sheet is dismissed before the next case opens its own over the same host.
    sheet->dismiss();
  }
}

TEST_F(TrackOptionSheetTest, ReadsItsTextsAgainWhenTheLanguageChanges) {
  // The label function replaces the default row text. Here it turns the id "auto" into "Auto" and
  // leaves "no" as it is, unlike the plain list in the first test.
  auto* sheet = TrackOptionSheet::forTracks(TrackKind::video, audioTracks(0),
                                            [](const PlayerTrack& t) { return qualityLabel(t.id); });
  sheet->openOver(&host);
  EXPECT_EQ(sheet->titleText(), QStringLiteral("Quality / Video Tracks"));
  EXPECT_EQ(rowTexts(sheet->list()), QStringList({"Auto", "no"}));
  // A widget hands its locale down to children that have none of their own, so the open sheet must
  // refresh its texts without being reopened.
  host.setLocale(QLocale(QLocale::German));
  EXPECT_EQ(sheet->titleText(), QStringLiteral("Qualität / Videospuren"));
  sheet->dismiss();
}

using PlayerSheetTest = PlayerArea;

TEST_F(PlayerSheetTest, TitleThenContentAtMost620WideAnd86PercentHigh) {
  auto* shortContent = new QLabel(QStringLiteral("one row"));
  auto* sheet = new PlayerSheet(QStringLiteral("aspect_ratio"), shortContent);
  sheet->openOver(&host);
  EXPECT_EQ(sheet->titleText(), QStringLiteral("Aspect Ratio"));
  // The host is 1000 px wide, so the width is set by the sheet's cap, and the sheet is centred in
  // what remains.
  EXPECT_EQ(sheet->width(), PlayerBottomSheet::kMaxWidth);
  EXPECT_EQ(sheet->geometry().center().x(), host.rect().center().x());
  EXPECT_EQ(sheet->geometry().bottom(), host.rect().bottom());
  EXPECT_LT(sheet->height(), host.height() / 3);  // as tall as its content
  sheet->dismiss();

  auto* tall = new QWidget;
  // Content of 2000 px cannot fit, which forces the height cap and the scrolling. With the 86
  // percent of the test's name, a 600 px host allows 516 px and a 400 px host 344 px.
  tall->setMinimumHeight(2000);
  sheet = new PlayerSheet(QStringLiteral("aspect_ratio"), tall);
  host.resize(500, 600);
  sheet->openOver(&host);
  QTest::qWait(10);
  EXPECT_EQ(sheet->width(), 500);  // narrower player: its width
  EXPECT_EQ(sheet->height(), int(600 * PlayerSheet::kMaxHeightFactor));
  EXPECT_GT(sheet->scrollArea()->verticalScrollBar()->maximum(), 0);  // the whole sheet scrolls
  host.resize(500, 400);                                              // follows the player's size
  // No event loop runs between the resize and this check, so the sheet has to adapt while the
  // host's resize event is being handled.
  EXPECT_EQ(sheet->height(), int(400 * PlayerSheet::kMaxHeightFactor));
  sheet->dismiss();
}

TEST_F(PlayerSheetTest, ADownwardDragClosesWithoutAChoice) {
  auto* sheet = new PlayerSheet(QStringLiteral("aspect_ratio"), new QLabel(QStringLiteral("x")));
  QSignalSpy dismissed(sheet, &PlayerBottomSheet::dismissed);
  sheet->openOver(&host);
  // The drag starts in the middle of the sheet, 5 px below its top edge, and the moves are offsets
  // from there.
  const QPoint start(sheet->width() / 2, 5);
  QTest::mousePress(sheet, Qt::LeftButton, {}, start);
  QTest::mouseMove(sheet, start + QPoint(0, 30));
  EXPECT_TRUE(dismissed.isEmpty());  // a short drag is not enough
  // This move goes 5 px past the threshold. No release is sent, so the sheet must dismiss during
  // the move itself.
  QTest::mouseMove(sheet, start + QPoint(0, PlayerBottomSheet::kDismissDragPx + 5));
  EXPECT_EQ(dismissed.size(), 1);
}

TEST(SheetValueRowWidget, LabelAndOptionalAccentValueFollowTheLanguage) {
  QWidget parent;
  auto* row = new SheetValueRow(QStringLiteral("subtitle_size"), QStringLiteral("32"), &parent);
  EXPECT_EQ(row->labelText(), QStringLiteral("Subtitle Size"));
  EXPECT_EQ(row->valueText(), QStringLiteral("32"));
  EXPECT_TRUE(row->valueLabel()->styleSheet().contains(QStringLiteral("#bed862")));
  // A row without a value keeps its label and shows an empty value text. The locale change below
  // then has just the label to translate.
  row->setValue(std::nullopt);
  EXPECT_EQ(row->valueText(), QString());
  parent.setLocale(QLocale(QLocale::German));
  EXPECT_EQ(row->labelText(), QStringLiteral("Untertitelgröße"));
}

using SeekBadgeTest = PlayerArea;

TEST_F(SeekBadgeTest, ShowsTenSecondsLeftOrRightOfTheCentreAndTakesNoInput) {
  // The badge lives on the stack although the host is its parent. It is destroyed first and
  // removes itself from the host, so it is not deleted twice.
  SeekBadge badge(&host);
  EXPECT_EQ(badge.geometry(), host.rect());
  EXPECT_TRUE(badge.testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(badge.badgeCount(), 0);  // no state: nothing

  struct Case {
    int offset;
    const char* text;
    bool forward;
  };
  int serial = 0;
  // Just the sign of the offset counts: -30 still reads "-10", and 0 is treated as forward and
  // reads "+10".
  for (const Case& c :
       {Case{-10, "-10", false}, Case{10, "+10", true}, Case{-30, "-10", false}, Case{0, "+10", true}}) {
    // A fresh serial makes each case a new seek, so the badge read next belongs to this case.
    badge.setState(SeekBadgeState{++serial, c.offset});
    SeekBadgeCircle* circle = badge.currentBadge();
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->text(), QString::fromLatin1(c.text)) << c.offset;
    EXPECT_EQ(circle->isForward(), c.forward);
    EXPECT_EQ(circle->size(), QSize(SeekBadge::kDiameter, SeekBadge::kDiameter));
    // Alignment ±0.48: the centre sits 0.48 of the free width away from the middle.
    const int expectedCentre = host.width() / 2 + (c.forward ? 1 : -1) * int(0.48 * (host.width() - 104) / 2);
    // For the 1000 px host the free width is 896 and half of it 448; 0.48 of that is 215, so the
    // centres are expected at 285 and 715. The tolerance covers rounding.
    EXPECT_NEAR(circle->geometry().center().x(), expectedCentre, 2) << c.offset;
    EXPECT_EQ(circle->geometry().center().y(), host.rect().center().y());
  }
}

TEST_F(SeekBadgeTest, ANewSerialReplacesTheBadgeWhichFadesInAndTheOldOneOut) {
  SeekBadge badge(&host);
  badge.setState(SeekBadgeState{1, -10});
  QPointer<SeekBadgeCircle> first = badge.currentBadge();
  // These values are read before the event loop has run, so they show the start of the animation:
  // nearly transparent and slightly shrunken.
  EXPECT_LT(first->opacity(), 0.5);
  EXPECT_NEAR(first->scale(), 0.82, 0.05);
  // The animation ends on a tick of the event loop; a loaded machine may run that tick late.
  EXPECT_TRUE(QTest::qWaitFor([&] { return first->opacity() == 1.0 && first->scale() == 1.0; },
                              SeekBadge::kEnterMs + 5000));
  EXPECT_DOUBLE_EQ(first->opacity(), 1.0);
  EXPECT_DOUBLE_EQ(first->scale(), 1.0);

  badge.setState(SeekBadgeState{1, -10});  // the same state again: the same badge
  EXPECT_EQ(badge.currentBadge(), first);
  // The offset is unchanged, so the new serial alone has to bring a new badge. Two seeks in a row
  // in one direction are thus both visible.
  badge.setState(SeekBadgeState{2, -10});
  QPointer<SeekBadgeCircle> second = badge.currentBadge();
  EXPECT_NE(second, first);
  EXPECT_TRUE(first->isLeaving());
  EXPECT_EQ(badge.badgeCount(), 2);  // the old one fades while the new one comes in
  EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, SeekBadge::kExitMs + 5000));
  EXPECT_EQ(badge.badgeCount(), 1);

  // Clearing the state leaves no current badge at once, but the old one is still counted until its
  // fade-out has ended.
  badge.setState(std::nullopt);
  EXPECT_EQ(badge.currentBadge(), nullptr);
  EXPECT_TRUE(second->isLeaving());
  EXPECT_TRUE(QTest::qWaitFor([&] { return badge.badgeCount() == 0; }, SeekBadge::kExitMs + 5000));
}

TEST(FullScreenToggle, SwitchesTheTopLevelWindowBothWays) {
  QWidget window;
  auto* child = new QWidget(&window);
  window.resize(400, 300);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // A child is passed on purpose: the function has to find the top-level window from it, and the
  // checks read that window.
  toggleWindowFullscreen(child);
  EXPECT_TRUE(window.isFullScreen());
  toggleWindowFullscreen(child);
  EXPECT_FALSE(window.isFullScreen());
  toggleWindowFullscreen(nullptr);  // nothing to switch
}

}  // namespace
}  // namespace torvane
