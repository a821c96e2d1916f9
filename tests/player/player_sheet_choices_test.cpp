// The shared choice sheets (aspect, speed, subtitle style), the help and the information sheets,
// awaited as the players await them, on the offscreen platform.
#include <gtest/gtest.h>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include "core/widgets/theme.h"
#include "player/player_kind.h"
#include "player/player_sheet_texts.h"
#include "player/widgets/aspect_mode_sheet.h"
#include "player/widgets/playback_speed_sheet.h"
#include "player/widgets/player_sheets.h"
#include "player/widgets/sheet_choice_row.h"
#include "player/widgets/sheet_value_row.h"
#include "player/widgets/shortcuts_help_sheet.h"
#include "player/widgets/subtitle_preview.h"
#include "player/widgets/subtitle_style_sheet.h"
#include "support/await.h"

namespace torvane {
namespace {

// A shown player area; sheets open over it.
class SheetHost : public ::testing::Test {
 protected:
  // The host gets a fixed size and is waited for until exposed, so that sheets are laid out in a
  // known area and can receive clicks.
  void SetUp() override {
    host.resize(1000, 700);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  }
  // Searches the host's children by type until a sheet appears. After 5 s it records a failure and
  // returns null, so callers must check the pointer before using it.
  template <typename Sheet>
  Sheet* waitForSheet() {
    Sheet* sheet = nullptr;
    // The assignment inside the condition is intended: the pointer found by the successful check
    // is the one returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return (sheet = host.findChild<Sheet*>()) != nullptr; }, 5000));
    return sheet;
  }
  // Runs `task` until it has opened its sheet, lets `interact` work on the sheet, then waits for
  // the result.
  template <typename T, typename Sheet>
  T run(QCoro::Task<T> task, const std::function<void(Sheet*)>& interact) {
    // An optional is used because T may have no default value. T is often an optional itself, so
    // "not finished yet" and "finished with nothing" remain two different states.
    std::optional<T> result;
    bool done = false;
    // The coroutine refers to local variables of this function, which is why the function may not
    // return before the coroutine has finished.
    auto runner = [&]() -> QCoro::Task<> {
      // Moves the task into the coroutine's own frame, where it stays alive for as long as it is
      // awaited.
      QCoro::Task<T> awaited = std::move(task);
      result.emplace(co_await awaited);
      done = true;
    };
    // QCoro tasks start running when called, so the sheet is requested here and not at a later
    // await.
    QCoro::Task<> running = runner();
    Sheet* sheet = waitForSheet<Sheet>();
    if (sheet) interact(sheet);
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    // The flag is set just before the coroutine's end; waiting for the task itself lets it finish
    // before its captured variables go away.
    test::waitForTask(std::move(running));
    return std::move(*result);
  }
  QWidget host;
};

TEST(PlayerSheetTexts, SpeedsDelaysAndAspectLabels) {
  struct Speed {
    double rate;
    const char* text;
  };
  // Trailing zeros are dropped, so 1.0 gives "1". 1.75 has no row in the speed sheet but must
  // still be formatted.
  for (const Speed& c : {Speed{0.5, "0.5"}, Speed{1.0, "1"}, Speed{1.25, "1.25"}, Speed{1.5, "1.5"},
                         Speed{2.0, "2"}, Speed{1.75, "1.75"}}) {
    EXPECT_EQ(formatSpeed(c.rate), QString::fromLatin1(c.text)) << c.rate;
  }
  struct Delay {
    int ms;
    const char* text;
  };
  // Positive delays get a plus sign and zero gets none. -20 ms is -0.02 s and rounds to zero,
  // where the minus must disappear too.
  for (const Delay& c : {Delay{1500, "+1.5 s"}, Delay{0, "0.0 s"}, Delay{-2000, "-2.0 s"},
                         Delay{-5000, "-5.0 s"}, Delay{5000, "+5.0 s"}, Delay{-20, "0.0 s"}}) {
    EXPECT_EQ(formatSubtitleDelay(c.ms), QString::fromUtf8(c.text)) << c.ms;
  }
  const Translations en(QStringLiteral("en"));
  QStringList labels;
  // The labels follow the order of allAspectModes(), so this checks the order as well as the
  // texts.
  for (PlayerAspectMode mode : allAspectModes()) labels << aspectModeLabel(mode, en);
  EXPECT_EQ(labels, QStringList({"Fit", "Fill", "16:9", "4:3", "Zoom"}));
  EXPECT_EQ(aspectModeLabel(PlayerAspectMode::fill, Translations(QStringLiteral("de"))),
            QStringLiteral("Füllen"));
}

TEST(PlayerSheetTexts, VideoTrackLabelsDifferPerPlayer) {
  // The fields are filled by position: id, title, language, width, height, fps.
  PlayerTrack sized{QStringLiteral("1"), std::nullopt, std::nullopt, 1920, 1080, 25.0};
  // This title is present but empty, which is not the same as a missing one; the players treat the
  // two differently.
  PlayerTrack emptyTitle{QStringLiteral("2"), QString(), std::nullopt, 1280, 720, std::nullopt};
  PlayerTrack titled{QStringLiteral("3"), QStringLiteral("Main"), QStringLiteral("eng"),
                     std::nullopt,        std::nullopt,           std::nullopt};
  PlayerTrack languageOnly{QStringLiteral("4"), std::nullopt, QStringLiteral("ger"),
                           std::nullopt,        std::nullopt, std::nullopt};
  const PlayerTrack autoEntry = PlayerTracks::pseudoEntries()[0];
  const PlayerTrack noEntry = PlayerTracks::pseudoEntries()[1];
  struct Case {
    PlayerKind player;
    PlayerTrack track;
    const char* label;
  };
  // The live player skips an empty title and shows the id, the other two show the empty title. An
  // untitled track with a size shows its id in the live and movie players but its resolution in
  // the episode player. There the "no" entry, having neither title nor size, ends up as "auto".
  for (const Case& c : {
           Case{PlayerKind::live, sized, "1"},
           Case{PlayerKind::live, emptyTitle, "2"},
           Case{PlayerKind::live, titled, "Main"},
           Case{PlayerKind::movie, sized, "1"},
           Case{PlayerKind::movie, emptyTitle, ""},  // an empty title gives an empty row
           Case{PlayerKind::movie, noEntry, "no"},
           Case{PlayerKind::episode, sized, "1920x1080"},
           Case{PlayerKind::episode, emptyTitle, ""},
           Case{PlayerKind::episode, titled, "Main"},
           Case{PlayerKind::episode, autoEntry, "auto"},
           Case{PlayerKind::episode, noEntry, "auto"},
       }) {
    // The enum is printed as a number because GoogleTest messages need a type that can be
    // streamed.
    EXPECT_EQ(trackPickerLabel(c.player, TrackKind::video, c.track), QString::fromLatin1(c.label))
        << int(c.player) << " " << c.track.id.toStdString();
  }
  // Audio and subtitle rows: title, else language, else id, in every player.
  for (PlayerKind player : {PlayerKind::live, PlayerKind::movie, PlayerKind::episode}) {
    EXPECT_EQ(trackPickerLabel(player, TrackKind::audio, titled), QStringLiteral("Main"));
    EXPECT_EQ(trackPickerLabel(player, TrackKind::subtitle, languageOnly), QStringLiteral("ger"));
    EXPECT_EQ(trackPickerLabel(player, TrackKind::audio, sized), QStringLiteral("1"));
    EXPECT_EQ(trackPickerLabel(player, TrackKind::subtitle, noEntry), QStringLiteral("no"));
  }
}

using AspectSheetTest = SheetHost;

TEST_F(AspectSheetTest, MarksTheCurrentModeAndGivesTheTappedOne) {
  // The result is optional because a sheet can also be closed without a choice.
  const auto chosen = run<std::optional<PlayerAspectMode>, AspectModeSheet>(
      showAspectModeSheet(&host, PlayerAspectMode::fill), [](AspectModeSheet* sheet) {
        EXPECT_EQ(sheet->titleText(), QStringLiteral("Aspect Ratio"));
        QStringList texts;
        QList<bool> marked;
        for (SheetChoiceRow* row : sheet->rows()) {
          texts << row->text();
          marked << row->isMarked();
        }
        EXPECT_EQ(texts, QStringList({"Fit", "Fill", "16:9", "4:3", "Zoom"}));
        // Compares the whole list of marks, so a second marked row would fail as well as a missing
        // one.
        EXPECT_EQ(marked, QList<bool>({false, true, false, false, false}));
        // Row 4 is "Zoom". The tap both chooses the mode and ends the await, so no separate
        // confirmation follows.
        QTest::mouseClick(sheet->rows()[4], Qt::LeftButton);
      });
  EXPECT_EQ(chosen, PlayerAspectMode::zoom);
}

TEST_F(AspectSheetTest, APressOutsideOrThePlayerGoingGivesNothing) {
  auto outside = run<std::optional<PlayerAspectMode>, AspectModeSheet>(
      showAspectModeSheet(&host, PlayerAspectMode::fit), [](AspectModeSheet* sheet) {
        // The sheet's parent covers the area around it, and the point (5, 5) lies in that area's
        // corner, away from the sheet.
        QTest::mouseClick(sheet->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
      });
  EXPECT_EQ(outside, std::nullopt);

  // The player screen is deleted while its sheet is open: the awaiting action resumes with nothing.
  auto* screen = new QWidget(&host);
  screen->resize(host.size());
  screen->show();
  // The outer optional is filled when the coroutine resumes, the inner one is the sheet's answer.
  // With a single optional, a coroutine that never resumed would look the same as one that got
  // nothing.
  std::optional<std::optional<PlayerAspectMode>> result;
  auto runner = [&]() -> QCoro::Task<> {
    QCoro::Task<std::optional<PlayerAspectMode>> sheet = showAspectModeSheet(screen, PlayerAspectMode::fit);
    result.emplace(co_await sheet);
  };
  QCoro::Task<> running = runner();
  // The sheet must be open before the screen is deleted, otherwise the test would not cover an
  // await that is already under way.
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->findChild<AspectModeSheet*>() != nullptr; }, 5000));
  // Qt deletes child widgets with their parent, so the sheet goes without having been answered.
  delete screen;
  // The wait looks at the outer optional, proving that the coroutine resumed; the next check looks
  // at the answer inside.
  ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
  EXPECT_EQ(*result, std::nullopt);
  test::waitForTask(std::move(running));
}

using SpeedSheetTest = SheetHost;

TEST_F(SpeedSheetTest, MarksOnlyAnExactRateAndGivesTheTappedRate) {
  struct Case {
    double current;
    int marked;
  };
  // 1.0 and 2.0 match rows 1 and 4. 1.75 lies between two rows and marks none, which markedRow()
  // reports as -1.
  for (const Case& c : {Case{1.75, -1}, Case{1.0, 1}, Case{2.0, 4}}) {
    const auto chosen = run<std::optional<double>, PlaybackSpeedSheet>(
        showPlaybackSpeedSheet(&host, c.current), [&](auto* sheet) {
          EXPECT_EQ(sheet->titleText(), QStringLiteral("Playback Speed"));
          QStringList texts;
          for (SheetChoiceRow* row : sheet->rows()) texts << row->text();
          EXPECT_EQ(texts, QStringList({"0.5×", "1×", "1.25×", "1.5×", "2×"}));
          EXPECT_EQ(sheet->markedRow(), c.marked) << c.current;
          // The 1× row is tapped in each case, including the one where it is already marked, so
          // tapping the current speed must also give a result.
          QTest::mouseClick(sheet->rows()[1], Qt::LeftButton);
        });
    // Stops here if the sheet gave nothing, because reading an empty optional on the next line
    // would be undefined.
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, 1.0);
  }
}

using SubtitleSheetTest = SheetHost;

TEST_F(SubtitleSheetTest, CancelAfterMovingTheSlidersGivesNothing) {
  // Kept outside the sheet so that the edited copy can be compared with the style it started from.
  const SubtitleStyle start;
  const auto result = run<std::optional<SubtitleStyle>, SubtitleStyleSheet>(
      showSubtitleStyleSheet(&host, start), [&](SubtitleStyleSheet* sheet) {
        // Changes the size, the timing and the colour, so cancelling has several edits to discard.
        sheet->sizeSlider()->setValue(0);
        sheet->timingSlider()->setValue(sheet->timingSlider()->minimum());
        QTest::mouseClick(sheet->swatches()[1], Qt::LeftButton);
        EXPECT_NE(sheet->copy(), start);  // the copy moved ...
        QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
      });
  EXPECT_EQ(result, std::nullopt);  // ... and nothing left the sheet
}

TEST_F(SubtitleSheetTest, ControlsEditTheCopyAndConfirmGivesIt) {
  const auto result = run<std::optional<SubtitleStyle>, SubtitleStyleSheet>(
      showSubtitleStyleSheet(&host, SubtitleStyle{}), [](SubtitleStyleSheet* sheet) {
        EXPECT_EQ(sheet->titleText(), QStringLiteral("Subtitle Settings"));
        EXPECT_EQ(sheet->sizeRow()->valueText(), QStringLiteral("32"));
        // The default opacity lies between the slider's steps of 10%. The text shows the real
        // value, not the nearest step, so opening the sheet does not change the style.
        EXPECT_EQ(sheet->backgroundRow()->valueText(), QStringLiteral("67%"));  // until the slider moves
        EXPECT_EQ(sheet->timingRow()->valueText(), QStringLiteral("0.0 s"));
        EXPECT_TRUE(sheet->swatches()[0]->isChecked());
        EXPECT_EQ(sheet->preview()->viewStyle(), subtitleViewStyle(SubtitleStyle{}));

        QSlider* timing = sheet->timingSlider();
        // 20 steps of 0.5 s make 10 s, the distance from -5 s to +5 s.
        EXPECT_EQ(timing->maximum() - timing->minimum(), 20);  // 20 divisions of 0.5 s
        timing->setValue(timing->maximum());
        EXPECT_EQ(sheet->timingRow()->valueText(), QStringLiteral("+5.0 s"));
        // The slider is left at this end, which is where the -5000 ms in the final result comes
        // from.
        timing->setValue(timing->minimum());
        EXPECT_EQ(sheet->timingRow()->valueText(), QStringLiteral("-5.0 s"));

        QSlider* background = sheet->backgroundSlider();
        QStringList steps;
        // Goes through each slider position, so the eleven texts prove the step size as well as
        // both ends.
        for (int v = background->minimum(); v <= background->maximum(); ++v) {
          background->setValue(v);
          steps << sheet->backgroundRow()->valueText();
        }
        EXPECT_EQ(steps,
                  QStringList({"0%", "10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "90%", "100%"}));
        // Position 3 stands for 30%, checked as 0.3 in the confirmed style.
        background->setValue(3);

        QSlider* size = sheet->sizeSlider();
        // 52 - 18 is 34, and steps of 2 make 17 of them. One step above the minimum is therefore
        // 20, the size that the preview and the result are checked for.
        EXPECT_EQ(size->maximum() - size->minimum(), 17);  // steps of 2 from 18 to 52
        size->setValue(size->maximum());
        EXPECT_EQ(sheet->sizeRow()->valueText(), QStringLiteral("52"));
        size->setValue(size->minimum() + 1);
        EXPECT_EQ(sheet->sizeRow()->valueText(), QStringLiteral("20"));

        QTest::mouseClick(sheet->swatches()[2], Qt::LeftButton);
        // Choosing a colour must also release the one chosen before, so both swatches are checked.
        EXPECT_TRUE(sheet->swatches()[2]->isChecked());
        EXPECT_FALSE(sheet->swatches()[0]->isChecked());
        // The preview follows the copy at once.
        EXPECT_EQ(sheet->preview()->viewStyle().color, 0xFF00E5FFu);
        EXPECT_EQ(sheet->preview()->viewStyle().fontSize, 20);
        // The font's pixel size is checked as well as the style, since a preview could hold the
        // new style and still draw with the old font.
        EXPECT_EQ(sheet->preview()->sampleFont().pixelSize(), 20);
        EXPECT_EQ(sheet->preview()->sampleFont().weight(), QFont::Bold);
        QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
      });
  // The checks below cover all four edits, which shows that confirming gives the edited copy and
  // not the style passed in.
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->delayMs, -5000);
  EXPECT_EQ(result->fontSize, 20);
  EXPECT_EQ(result->color, 0xFF00E5FFu);
  // Compared with a small tolerance, because tenths have no exact binary form and a computed 0.3
  // can differ in its last bits.
  EXPECT_DOUBLE_EQ(result->backgroundOpacity, 0.3);
}

using HelpSheetTest = SheetHost;

TEST_F(HelpSheetTest, RowsFollowTheChannelAndSeekFlags) {
  const QPair<QString, QString> playPause{QStringLiteral("Space / K"), QStringLiteral("Play / Pause")};
  const QPair<QString, QString> rewind{QStringLiteral("← / J"), QStringLiteral("Rewind 10 seconds")};
  const QPair<QString, QString> forward{QStringLiteral("→ / L"), QStringLiteral("Forward 10 seconds")};
  const QPair<QString, QString> mute{QStringLiteral("M"), QStringLiteral("Mute / Unmute")};
  const QPair<QString, QString> previous{QStringLiteral("↑ / Page Up"),
                                         QStringLiteral("Previous channel or episode")};
  const QPair<QString, QString> next{QStringLiteral("↓ / Page Down"),
                                     QStringLiteral("Next channel or episode")};
  const QPair<QString, QString> full{QStringLiteral("F"), QStringLiteral("Toggle fullscreen")};
  const QPair<QString, QString> exit{QStringLiteral("Esc"), QStringLiteral("Exit player")};
  const QPair<QString, QString> help{QStringLiteral("? / F1"), QStringLiteral("Keyboard Shortcuts")};
  struct Case {
    PlayerKind player;
    QList<QPair<QString, QString>> rows;
  };
  // The live player has channel keys but no seek keys, the movie player the reverse, and the
  // episode player has both. That gives 7, 7 and 9 rows, in the same relative order each time.
  for (const Case& c : {
           Case{PlayerKind::live, {playPause, mute, previous, next, full, exit, help}},
           Case{PlayerKind::movie, {playPause, rewind, forward, mute, full, exit, help}},
           Case{PlayerKind::episode, {playPause, rewind, forward, mute, previous, next, full, exit, help}},
       }) {
    bool finished = false;
    // The fixture's run() needs a task with a result. This one gives none, so the coroutine is
    // written out here with a flag for its end.
    auto runner = [&]() -> QCoro::Task<> {
      QCoro::Task<> help =
          showShortcutsHelp(&host, helpShowsChannelKeys(c.player), helpShowsSeekKeys(c.player));
      co_await help;
      finished = true;
    };
    QCoro::Task<> running = runner();
    ShortcutsHelpSheet* sheet = waitForSheet<ShortcutsHelpSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->titleText(), QStringLiteral("Keyboard Shortcuts"));
    EXPECT_EQ(sheet->rowTexts(), c.rows) << int(c.player);
    // Closing the sheet is what lets the awaiting coroutine go on; without it the wait below would
    // time out.
    sheet->dismiss();
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 5000));
    test::waitForTask(std::move(running));
    // Lets pending events run, deferred deletions among them, so that the next pass does not find
    // the sheet just closed.
    QTest::qWait(0);
  }
}

using InfoSheetTest = SheetHost;

TEST_F(InfoSheetTest, TheLiveFrameFitsItsRowsTheOthersScrollWithinTheLimit) {
  QList<InfoRow> rows;
  for (int i = 0; i < 10; ++i)
    rows << InfoRow{QStringLiteral("Label %1").arg(i), QStringLiteral("Value %1").arg(i)};
  for (PlayerInfoSheet::Frame frame :
       {PlayerInfoSheet::Frame::fitsContent, PlayerInfoSheet::Frame::scrolling}) {
    // The small height is the point of the test: the rows do not fit, so each frame has to show
    // how it deals with too little room.
    host.resize(1000, 300);  // shorter than ten rows
    bool finished = false;
    auto runner = [&]() -> QCoro::Task<> {
      // The title is passed as a translation key, and the sheet shows its text, "Stream Info".
      QCoro::Task<> info = showInfoSheet(&host, QStringLiteral("stream_info"), rows, frame);
      co_await info;
      finished = true;
    };
    QCoro::Task<> running = runner();
    PlayerInfoSheet* sheet = waitForSheet<PlayerInfoSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->titleText(), QStringLiteral("Stream Info"));
    EXPECT_EQ(sheet->rows(), rows);
    // Runs the event loop once so that the layout is done before heights are measured.
    QTest::qWait(0);
    if (frame == PlayerInfoSheet::Frame::scrolling) {
      // The limit is a share of the host's 300 pixels, cut to a whole number. Only an upper bound
      // is checked, as the sheet may be smaller.
      EXPECT_LE(sheet->height(), int(300 * PlayerInfoSheet::kScrollingMaxHeightFactor));
      ASSERT_NE(sheet->scrollArea(), nullptr);
      EXPECT_EQ(sheet->scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    } else {
      // This frame has no scroll area at all, so callers must expect null here. Its height stops
      // at the host's 300 pixels although the rows would need more.
      EXPECT_EQ(sheet->scrollArea(), nullptr);
      EXPECT_EQ(sheet->height(), 300);  // as tall as it can: no scrolling
    }
    // Closed in both frames before the next pass, so that the following search by type finds the
    // new sheet.
    sheet->dismiss();
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 5000));
    test::waitForTask(std::move(running));
  }
}

}  // namespace
}  // namespace torvane
