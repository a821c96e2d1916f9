// The movie details page against the fake player API and the fake metadata service.
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include "accounts/playback_block_state.h"
#include "library/screens/settings_screen.h"
#include "accounts/server_address.h"
#include "core/app_language.h"
#include "core/widgets/app_root.h"
#include "core/widgets/navigator.h"
#include "core/widgets/snack_bar_host.h"
#include "platform/async.h"
#include "titles/screens/continue_watching_dialog.h"
#include "titles/screens/details_page_sizes.h"
#include "titles/screens/details_screen_base.h"
#include "titles/screens/details_widgets.h"
#include "titles/screens/metadata_panels.h"
#include "titles/screens/more_info_sheet.h"
#include "titles/screens/movie_details_screen.h"
#include "titles_screens_fixture.h"

namespace torvane::test {
namespace {

// Each test seeds one movie row, opens its details page and waits for the answers it needs. The
// provider's details come from playerApi and the metadata from metadataService, and the two can
// arrive in either order. Players are not really run: the requests land in routes.moviePlayers,
// where the tests read them.
class MovieDetailsTest : public TitlesScreensTest {
 public:
  // Stores the row and reads it back, so the page gets what the database holds and not the
  // literals. A progress above zero gives the movie a resume point; the rating is a text and may
  // be empty.
  Movy seededMovie(qint64 progress = 0, const QString& rating = "6.5") {
    seedMovies({{"123", "Zorro", "1700000000", rating, "1", false, false, progress}});
    return *movieRow("123");
  }

  // Returns with the page already shown and its loads possibly running, so values are to be read
  // only after waiting for isLoading() or metadata().
  MovieDetailsScreen* open(const Movy& movie) {
    auto* screen = new MovieDetailsScreen(movie, titleServices(), nullptr, metadata.get());
    show(screen);
    return screen;
  }

  // The lookup takes two steps: the search finds id 55 for the title, then the record is read
  // under that id. Both answers are needed for the page to get its metadata.
  void answerMetadata(double rating) {
    metadataService->answer("/3/search/movie", R"({"results":[{"id":55,"title":"Zorro"}]})");
    metadataService->answer("/3/movie/55",
                            QString(R"({"id":55,"title":"Zorro: The Legend","overview":"A masked hero.",
        "runtime":129,"vote_average":%1,"release_date":"2005-10-24","genres":[{"id":28,"name":"Action"}]})")
                                .arg(rating)
                                .toStdString());
  }

  // After a time-out this returns whatever the last look found, which can be null, so callers
  // check it before clicking.
  ContinueWatchingDialog* waitForDialog() {
    ContinueWatchingDialog* dialog = nullptr;
    waitUntil([&] {
      dialog = window->findChild<ContinueWatchingDialog*>();
      return dialog && dialog->isVisible();
    });
    return dialog;
  }
};

TEST_F(MovieDetailsTest, AsksForTheVodInfoAndPlaysWithTheProviderValues) {
  signIn();
  // Each field tests one rule: the plot has spaces around it, the name and the extension are only
  // spaces, and the cast is empty while actors has a value.
  playerApi->setVodInfo(R"({"info":{"plot":" A plot. ","director":"D","cast":"","actors":"A, B"},
      "movie_data":{"name":"  ","container_extension":" "}})");
  auto* screen = open(seededMovie());
  ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
  const auto requests = playerApi->requestsFor("get_vod_info");
  ASSERT_EQ(requests.size(), 1u);
  // The plus sign has to travel as %2B, since a bare plus in a query is read as a space. The
  // decoded value on the next line shows that the server gets p+1 back.
  EXPECT_EQ(requests[0].rawQuery, "username=u&password=p%2B1&action=get_vod_info&vod_id=123");
  EXPECT_EQ(requests[0].param("password"), "p+1");
  EXPECT_EQ(screen->values().name, "Zorro");  // a blank name keeps the row's
  // A blank extension counts as none, and mp4 takes its place.
  EXPECT_EQ(screen->values().containerExtension, "mp4");
  EXPECT_EQ(screen->values().plot, "A plot.");
  EXPECT_EQ(screen->values().cast, "");  // an empty cast is not replaced by the actors

  click(screen->playButton());
  ASSERT_TRUE(waitUntil([this] { return routes.moviePlayers.size() == 1; }));
  const MoviePlayerRequest played = routes.moviePlayers.front();
  EXPECT_EQ(played.movie.streamId, "123");
  EXPECT_EQ(played.server, normalizeServerUrl(playerApi->baseUrl()));
  EXPECT_EQ(played.userName, "u");
  EXPECT_EQ(played.password, "p+1");
  EXPECT_EQ(played.containerExtension, "mp4");
  // The row has no progress, so no question is asked and the player starts from the beginning.
  EXPECT_FALSE(played.resume);
  // Playing also marks the movie as watched, both on the page and in the stored row.
  EXPECT_TRUE(screen->isWatched());
  EXPECT_EQ(screen->watchLineText(), "This movie has been watched");
  EXPECT_TRUE(movieRow("123")->isWatched);
}

TEST_F(MovieDetailsTest, MetadataThatArrivesFirstStillWinsOverTheProviderAnswer) {
  signIn();
  answerMetadata(7.46);
  playerApi->setVodInfo(R"({"info":{"plot":"Provider plot","genre":"Drama","duration":"01:40:00"},
      "movie_data":{"name":"Provider name","container_extension":"mkv"}})");
  // Held before the page opens, so that the metadata surely arrives first. The order is the point
  // of the test: the later provider answer must not overwrite what is already shown.
  playerApi->hold(true);
  auto* screen = open(seededMovie());
  ASSERT_TRUE(waitUntil([screen] { return screen->metadata().has_value(); }));
  // The page still counts as loading with the metadata in place, because the provider's answer is
  // outstanding.
  ASSERT_TRUE(screen->isLoading());
  playerApi->hold(false);
  ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
  EXPECT_EQ(screen->values().name, "Zorro: The Legend");
  EXPECT_EQ(screen->values().plot, "A masked hero.");
  EXPECT_EQ(screen->values().genre, "Action");
  // The record's runtime of 129 replaces the provider's 01:40:00.
  EXPECT_EQ(screen->values().duration, "129 min");
  EXPECT_EQ(screen->values().releaseDate, "2005-10-24");
  // The metadata record says nothing about the file type, so here the provider's value is used
  // even though it came last.
  EXPECT_EQ(screen->values().containerExtension, "mkv");
  // Shown with one decimal, rounded: 7.46 becomes 7.5.
  EXPECT_EQ(screen->ratingChipText(), "7.5");
  ASSERT_NE(screen->metadataPanel(), nullptr);
}

TEST_F(MovieDetailsTest, ARatingOfZeroFallsBackToTheRowThenToNoRating) {
  // The record's rating is 0 in both rounds and counts as no rating. The row's 6.5 is used in the
  // first; in the second the row is empty too.
  for (const auto& [rowRating, shown] : {std::pair<QString, QString>{"6.5", "6.5"}, {"", "No Rating"}}) {
    SCOPED_TRACE(rowRating.toStdString());
    answerMetadata(0);
    // Clears the row of the round before, so that the new one with the same id is stored with its
    // own rating.
    waitForTask(db->rawExecute("DELETE FROM movies"));
    auto* screen = open(seededMovie(0, rowRating));
    ASSERT_TRUE(waitUntil([screen] { return screen->metadata().has_value() && !screen->isLoading(); }));
    EXPECT_EQ(screen->ratingChipText(), shown);
    // Destroys the page with its window. Waiting for the detached tasks afterwards keeps one
    // round's work from running into the next.
    window.reset();
    ASSERT_TRUE(waitUntil([] { return runningDetachedTasks() == 0; }));
  }
}

TEST_F(MovieDetailsTest, AResumePointAsksWhetherToContinue) {
  struct Case {
    const char* choice;
    bool resume;
  };
  signIn();
  const Movy movie = seededMovie(30);
  // Dismissing the question does not cancel playing: the player opens all the same, from the
  // beginning, just as with starting over.
  for (const Case& c : {Case{"start over", false}, Case{"continue", true}, Case{"dismissed", false}}) {
    SCOPED_TRACE(c.choice);
    // Emptied so that a size of 1 below means a player opened in this round.
    routes.moviePlayers.clear();
    auto* screen = open(movie);
    ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
    click(screen->playButton());
    ContinueWatchingDialog* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    if (std::string(c.choice) == "start over") {
      click(dialog->startOverButton());
    } else if (std::string(c.choice) == "continue") {
      click(dialog->continueButton());
    } else {
      // Ends the dialog without either button.
      inLoop([dialog] { dialog->reject(); });
    }
    ASSERT_TRUE(waitUntil([this] { return routes.moviePlayers.size() == 1; }));
    EXPECT_EQ(routes.moviePlayers.front().resume, c.resume);
    window.reset();
    ASSERT_TRUE(waitUntil([] { return runningDetachedTasks() == 0; }));
  }
}

TEST_F(MovieDetailsTest, ADoubleClickOnPlayOpensOnePlayer) {
  signIn();
  auto* screen = open(seededMovie());
  ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
  // The page's own loads (the metadata lookups) end first: only play sequences are left to count.
  ASSERT_TRUE(waitUntil([] { return runningDetachedTasks() == 0; }));
  PillButton* play = screen->playButton();
  // Both clicks are sent within one call, so the second arrives while the sequence started by the
  // first is still under way.
  inLoop([play] {
    QTest::mouseClick(play, Qt::LeftButton);
    QTest::mouseClick(play, Qt::LeftButton);
  });
  ASSERT_TRUE(waitUntil([this] { return routes.moviePlayers.size() == 1; }));
  // The second tap started nothing: only the running sequence waits (for the player to close).
  EXPECT_EQ(runningDetachedTasks(), 1);
  // Leaving the player ends the waiting sequence. The count is checked once more afterwards, in
  // case the second click had only been put off.
  inLoop([this] { navigator()->pop(); });
  ASSERT_TRUE(waitUntil([] { return runningDetachedTasks() == 0; }));
  EXPECT_EQ(routes.moviePlayers.size(), 1);
}

TEST_F(MovieDetailsTest, RefreshesKeepTheOpenSheetAndTheInfoScrollPosition) {
  signIn();
  // 27 characters repeated 400 times make 10800, enough text to give the info area a long way to
  // scroll.
  const QString overview = QString("A masked hero rides again. ").repeated(400);
  metadataService->answer("/3/search/movie", R"({"results":[{"id":55,"title":"Zorro"}]})");
  // The two records differ only in their title, so the text stays equally long and the scroll
  // position has the same meaning before and after.
  const auto record = [&](const char* title) {
    return QString(R"({"id":55,"title":"%1","overview":"%2","backdrop_path":"/b.jpg",
        "genres":[{"id":28,"name":"Action"}]})")
        .arg(title, overview)
        .toStdString();
  };
  metadataService->answer("/3/movie/55", record("Zorro"));
  playerApi->setVodInfo(R"({"info":{"director":"Campbell","actors":"A, B"},"movie_data":{}})");
  // Keeps the provider's answer back so that it can arrive later as a refresh of its own. The page
  // is refreshed in three ways in turn: by a resize, by this answer and by a new metadata record.
  playerApi->hold(true);
  auto* screen = open(seededMovie());
  ASSERT_TRUE(waitUntil([screen] { return screen->metadata().has_value(); }));
  QScrollBar* bar = screen->infoScrollArea()->verticalScrollBar();
  // The range has to be larger than the wheel step below, or the position would stop at the end.
  ASSERT_TRUE(waitUntil([bar] { return bar->maximum() > 400; }));
  wheel(screen->infoScrollArea()->viewport(), QPoint(0, -240));
  const int scrolled = bar->value();
  // At zero the later checks would prove nothing, since a position that was reset would look the
  // same as one that was kept.
  ASSERT_GT(scrolled, 0);

  MoreInfoButton* more = nullptr;
  // Takes the first chip that is a MoreInfoButton; qobject_cast gives null for the others and the
  // search goes on.
  for (ChipButton* chip : screen->chips()) more = more ? more : qobject_cast<MoreInfoButton*>(chip);
  ASSERT_NE(more, nullptr);
  click(more);
  const QPointer<MoreInfoSheet> sheet = screen->findChild<MoreInfoSheet*>();
  ASSERT_TRUE(sheet && sheet->isVisible());

  window->resize(1280, 820);  // a resize refreshes the page
  ASSERT_TRUE(waitUntil([screen] { return screen->width() == 1280; }));
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(sheet->isVisible());
  // The open sheet has to follow the page's new size and not just survive it.
  EXPECT_EQ(sheet->geometry(), screen->rect());
  EXPECT_EQ(bar->value(), scrolled);

  playerApi->hold(false);  // the late provider answer
  ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
  // An empty turn of the event loop before looking again, for work that the answer left queued.
  inLoop([] {});
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(sheet->isVisible());
  // The metadata record has no director, so this value can come only from the late provider answer
  // and shows that the refresh took place.
  EXPECT_EQ(screen->values().director, "Campbell");
  EXPECT_EQ(bar->value(), scrolled);

  // A metadata answer with another record: the chips and the panel are made again, the sheet stays.
  metadataService->answer("/3/movie/55", record("Zorro Returns"));
  // Changing the language makes the page ask for its metadata again. The new record was put in
  // place first, and its title tells when it has arrived.
  appLanguage().set(QStringLiteral("ar"));
  ASSERT_TRUE(
      waitUntil([screen] { return screen->metadata() && screen->metadata()->title() == "Zorro Returns"; }));
  inLoop([] {});
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_EQ(bar->value(), scrolled);

  inLoop([this] { QTest::keyClick(window->windowHandle(), Qt::Key_Escape); });  // to the focused widget
  EXPECT_TRUE(waitUntil([&sheet] { return sheet.isNull(); }));
}

TEST_F(MovieDetailsTest, AFailedWriteKeepsThePageAsItWasAndSaysSo) {
  signIn();
  auto* screen = open(seededMovie());
  ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
  // Set after the page has loaded, so that the writes caused by the clicks below are the ones to
  // fail.
  failWritesTo("movies");
  const Translations t(QStringLiteral("en"));

  click(screen->favouriteButton());
  ASSERT_TRUE(waitForSnack(t.favouriteChangeFailed()));
  EXPECT_FALSE(screen->isFavourite());
  // The page and its button each hold the state, and neither may show a favourite that was not
  // stored.
  EXPECT_FALSE(screen->favouriteButton()->isFavourite());
  EXPECT_FALSE(movieRow("123")->isFavourite);

  // The watched mark is written before the player opens, so a failed write ends the sequence
  // there.
  click(screen->playButton());
  ASSERT_TRUE(waitForSnack(t.watchedMarkFailed()));
  // Only when the sequence is over does an empty list of players mean that none will open.
  ASSERT_TRUE(waitUntil([] { return runningDetachedTasks() == 0; }));
  EXPECT_FALSE(screen->isWatched());
  EXPECT_EQ(screen->watchLineText(), "");
  EXPECT_TRUE(routes.moviePlayers.isEmpty());  // nothing stored, nothing played
  EXPECT_FALSE(movieRow("123")->isWatched);
}

TEST_F(MovieDetailsTest, TheBlockedNoticeWaitsBehindTheBarShown) {
  signInBlocked();
  auto* screen = open(seededMovie());
  ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
  // Occupies the bar, so that the notice of the refused playback has to queue behind it.
  inLoop([screen] { showSnackBar(screen, QStringLiteral("Earlier notice")); });
  click(screen->playButton());
  EXPECT_EQ(snackText(), "Earlier notice");
  // The notice neither replaces the bar being shown nor gets lost; it waits its turn and is seen
  // afterwards.
  EXPECT_EQ(root()->snackBarHost()->waitingCount(), 1);
  EXPECT_TRUE(waitForSnack(PlaybackBlockState::blockedNoticeText(false)));
  // A blocked account gets no player, and the movie is not marked as watched either.
  EXPECT_TRUE(routes.moviePlayers.isEmpty());
  EXPECT_FALSE(screen->isWatched());
}

TEST_F(MovieDetailsTest, TheArabicPlayLabelFitsItsButton) {
  appLanguage().set(QStringLiteral("ar"));
  auto* screen = open(seededMovie());
  // The page takes up the new language on its own time, so the label is waited for before it is
  // used as the sample.
  ASSERT_TRUE(waitUntil([screen] { return screen->playButton()->text() == QString::fromUtf8("تشغيل"); }));
  // Every button height the page may give (its label is 0.3 of it): eliding to the label's own
  // advance cut the word at several of these sizes.
  for (int height = 40; height <= 84; ++height) {
    SCOPED_TRACE(height);
    // A button of its own for each of the 45 heights, so the page need not be resized. The label's
    // size runs from 12 at a height of 40 to 25.2 at 84.
    PillButton button;
    button.setLayoutDirection(Qt::RightToLeft);
    button.setPillHeight(height, 0.52);
    button.setText(screen->playButton()->text());
    button.resize(280, height);
    // shownText() is the label after eliding, so a match means that nothing was cut.
    EXPECT_EQ(button.shownText(), QString::fromUtf8("تشغيل"));
  }
  EXPECT_EQ(screen->playButton()->shownText(), QString::fromUtf8("تشغيل"));
}

// Whether a back arrow's icon points left: its head's upper stroke lies on the left half.
bool pointsLeft(const QAbstractButton* button) {
  // The loops use the image's own size, since the pixmap may hold more pixels than the 22 asked
  // for on a screen with a higher density.
  const QImage icon = button->icon().pixmap(22, 22).toImage();
  double sum = 0;
  int count = 0;
  // Only the top third is read, rows 0 to 6 of 22, where the head's upper stroke lies without its
  // mirror image below or most of the shaft.
  for (int y = 0; y < icon.height() / 3; ++y) {
    for (int x = 0; x < icon.width(); ++x) {
      // Pixels less than half opaque are left out, so soft edges do not shift the average.
      if (qAlpha(icon.pixel(x, y)) < 128) continue;
      sum += x;
      ++count;
    }
  }
  // Compares the average column with the middle, 11 for an icon 22 wide. An icon with no visible
  // pixel gives false and is kept from a division by zero.
  return count > 0 && sum / count < icon.width() / 2.0;
}

TEST_F(MovieDetailsTest, BackArrowsFollowTheLanguageBothWays) {
  auto* settings = new SettingsScreen(services->accounts(), services->routes(), services->artworkImages());
  show(settings);
  // Opened on top of the settings, so that one visible page and one covered page are both alive
  // when the language changes.
  inLoop([this] {
    navigator()->open(new MovieDetailsScreen(seededMovie(), titleServices(), nullptr, metadata.get()));
  });
  auto* details = waitForScreen<MovieDetailsScreen>();
  ASSERT_NE(details, nullptr);
  const QList<const QAbstractButton*> arrows = {details->backButton(), settings->backButton()};
  // English comes a second time so that the way back from Arabic is tested too.
  for (const auto& [language, left] :
       {std::pair<const char*, bool>{"en", true}, {"ar", false}, {"en", true}}) {
    SCOPED_TRACE(language);
    appLanguage().set(QString::fromLatin1(language));
    const Qt::LayoutDirection direction = left ? Qt::LeftToRight : Qt::RightToLeft;
    // The covered page has to turn as well, although nobody sees it at that moment.
    ASSERT_TRUE(waitUntil(
        [&] { return details->layoutDirection() == direction && settings->layoutDirection() == direction; }));
    inLoop([] {});
    for (const QAbstractButton* arrow : arrows)
      EXPECT_EQ(pointsLeft(arrow), left) << arrow->objectName().toStdString();
  }
}

TEST_F(MovieDetailsTest, WideFrom820) {
  // The limit itself belongs to the wide layout; the smallest step below it does not.
  EXPECT_TRUE(isMovieDetailsWide(820));
  EXPECT_FALSE(isMovieDetailsWide(819.9));
  auto* screen = open(seededMovie());
  EXPECT_TRUE(screen->isWideLayout());  // 1440 wide
  window->resize(819, 900);
  ASSERT_TRUE(waitUntil([screen] { return screen->width() == 819; }));
  EXPECT_FALSE(screen->isWideLayout());
}

// A details panel's pixel over `under`: black at 0.42 over it; on the 1 px border, white at 0.10
// over that.
QRgb panelPixel(QRgb under, bool border) {
  // A channel of 200 gives 200 * 0.58 = 116 in the middle. On the border that becomes 116 * 0.9 +
  // 25.5 = 129.9, so 130. Rounding happens once, at the end; rounding after the first step could
  // be off by one.
  const auto channel = [border](int v) {
    return int(std::lround(border ? v * (1 - 0.42) * (1 - 0.10) + 255 * 0.10 : v * (1 - 0.42)));
  };
  return qRgb(channel(qRed(under)), channel(qGreen(under)), channel(qBlue(under)));
}

TEST_F(MovieDetailsTest, TheInfoPanelShowsTheBackdropThroughItsShadeAndBorder) {
  signIn();
  auto* screen = open(seededMovie());
  ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
  auto* panel = screen->findChild<QFrame*>(QStringLiteral("MovieInfoPanel"));
  ASSERT_TRUE(panel);
  ASSERT_GT(panel->width(), 64);
  QImage backdrop(screen->size(), QImage::Format_RGB32);
  // Without the flag for children, render() leaves the panel out, which gives the pixels that lie
  // under it.
  screen->render(&backdrop, QPoint(), QRegion(), QWidget::DrawWindowBackground);  // the page alone
  // Brought to the same format as the backdrop, so the two can be compared value by value.
  const QImage look = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The panel's pixels count from its own corner and the backdrop's from the page's, so each x and
  // y is shifted by this origin.
  const QPoint origin = panel->mapTo(screen, QPoint(0, 0));
  // Half way down, the row is clear of the panel's corners, where the simple formula does not
  // hold.
  const int y = look.height() / 2;
  // The border, then a run of the middle inside the padding: more pixels than one step of the pass.
  const int xs[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, look.width() - 1};
  for (const int x : xs) {
    const QRgb under = backdrop.pixel(origin + QPoint(x, y));
    const bool border = x == 0 || x == look.width() - 1;
    EXPECT_EQ(look.pixel(x, y), panelPixel(under, border)) << "x " << x << " under " << std::hex << under;
  }
}

TEST(DetailsPanelLookTest, EveryPixelOfTheMiddleAndBorderIsTheBackdropShaded) {
  // Noise, so that a pixel taken from the wrong place or a channel from the wrong pixel shows.
  QImage noise(160, 90, QImage::Format_RGB32);
  // A fixed start makes the noise the same in each run, so a failure can be repeated.
  quint32 state = 12345;
  for (int y = 0; y < noise.height(); ++y) {
    for (int x = 0; x < noise.width(); ++x) {
      // The product overflows on purpose: unsigned arithmetic wraps, and that is part of how the
      // sequence is made. The shift below drops the lowest eight bits, which vary least in such
      // generators.
      state = state * 1664525u + 1013904223u;
      noise.setPixel(x, y, 0xff000000u | (state >> 8));
    }
  }
  // Inside the backdrop, and over its right edge (read as black there).
  for (const QRect area : {QRect(7, 5, 123, 80), QRect(100, 20, 70, 60)}) {
    // The second area starts at column 100 and is 70 wide, so it reaches 10 columns past the
    // backdrop's 160.
    const QImage look = detailsPanelLook(QPixmap::fromImage(noise), area).toImage();
    ASSERT_EQ(look.size(), area.size());
    // For an area 80 high this leaves rows 26 to 53, for one 60 high rows 26 to 33.
    for (int y = 26; y < look.height() - 26; ++y) {  // below and above the corners
      for (int x = 0; x < look.width(); ++x) {
        const QPoint at = area.topLeft() + QPoint(x, y);
        // Black outside the backdrop still gets the border's white: the last column of the second
        // area expects 25.5, rounded to 26.
        const QRgb under = noise.rect().contains(at) ? noise.pixel(at) : qRgb(0, 0, 0);
        ASSERT_EQ(look.pixel(x, y), panelPixel(under, x == 0 || x == look.width() - 1))
            << "at " << x << "," << y << " of " << area.x() << "," << area.y();
      }
    }
  }
}

// Over a backdrop of one colour a row, as a page's first frame has, the look is the same as
// worked out pixel by pixel.
TEST(DetailsPanelLookTest, APlainBackdropGivesThePixelByPixelLook) {
  QImage rows(160, 90, QImage::Format_RGB32);
  // Each row has its own colour, so a row taken from the wrong height shows. The values stay
  // within a byte: red goes up to 178, green down to 77 and blue up to 129.
  for (int y = 0; y < rows.height(); ++y)
    std::fill_n(reinterpret_cast<QRgb*>(rows.scanLine(y)), rows.width(), qRgb(2 * y, 255 - 2 * y, 40 + y));
  const QPixmap backdrop = QPixmap::fromImage(rows);
  for (const QRect area : {QRect(7, 5, 123, 80), QRect(100, 20, 70, 60)}) {
    // The flag states that each row is of one colour. Whole images are compared, corners included,
    // and the second area passes the right edge, where a row is not of one colour any more.
    EXPECT_EQ(detailsPanelLook(backdrop, area, true).toImage(), detailsPanelLook(backdrop, area).toImage())
        << area.x() << "," << area.y();
  }
}

TEST_F(MovieDetailsTest, LeavingDuringTheVodInfoRequestEndsIt) {
  signIn();
  playerApi->hold(true);
  auto* screen = open(seededMovie());
  // The request has to have reached the server before the page goes, or the test would only show
  // that a request not yet sent can be dropped.
  ASSERT_TRUE(waitUntil([this] { return playerApi->requestsFor("get_vod_info").size() == 1; }));
  ASSERT_TRUE(screen->isLoading());
  // The raw pointer cannot tell whether the page still exists; this one turns null when it is
  // destroyed.
  const QPointer<MovieDetailsScreen> watched(screen);
  window.reset();  // the page goes while its answer is still held by the server
  EXPECT_TRUE(watched.isNull());
  // The request ends at once (cancelled), long before its 14 s time-out.
  EXPECT_TRUE(waitUntil([] { return runningDetachedTasks() == 0; }, 5000));
}

}  // namespace
}  // namespace torvane::test
