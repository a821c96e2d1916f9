// The metadata panels, the person and genre browse screen, and the image gallery.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <thread>

#include "core/widgets/navigator.h"
#include "core/widgets/screen.h"
#include "platform/async.h"
#include "support/http_test_server.h"
#include "titles/metadata_panel_texts.h"
#include "titles/screens/details_widgets.h"
#include "titles/screens/image_gallery.h"
#include "titles/screens/metadata_browse_screen.h"
#include "titles/screens/metadata_panels.h"
#include "titles/screens/more_info_sheet.h"
#include "titles/screens/series_details_screen.h"
#include "titles_screens_fixture.h"

namespace torvane::test {
namespace {

// Both results are dereferenced without a check, so the literal has to be valid JSON that
// fromData() accepts; a typo in a test's record crashes the test instead of failing an
// expectation.
MetadataDetails details(const char* json) {
  return *MetadataDetails::fromData(*parseJson(QByteArray(json)), QStringLiteral("http://127.0.0.1:1"));
}

// The tests come in two kinds. Panel, sheet and gallery tests build the widget themselves on a
// shown host or page. Browse tests prepare the answers of metadataService, open the screen through
// openBrowse(), wait until isLoading() is false and then compare the screen's state with the
// requests the service recorded.
class MetadataPanelsTest : public TitlesScreensTest {
 public:
  // Built anew on each call around the fixture's own db and metadata. The db handle matters later:
  // the details route is expected to receive this very one.
  MetadataLinks links() { return {titleServices(), db, metadata.get(), QColor(205, 174, 80)}; }

  // The screen is already shown when it is returned, so answers have to be set up before this call
  // and results read only after waiting for isLoading() to end.
  MetadataBrowseScreen* openBrowse(MetadataBrowseScreen::Options options) {
    auto* screen = new MetadataBrowseScreen(std::move(options), links());
    show(screen);
    return screen;
  }

  // Only the three genre fields are set and the person is left alone; the person test does the
  // reverse.
  MetadataBrowseScreen::Options genre(qint64 id, MetadataType type) {
    MetadataBrowseScreen::Options options;
    options.genreId = id;
    options.genreName = QStringLiteral("Genre");
    options.genreType = type;
    return options;
  }

  // Gives the page parameter of each recorded request, in the order callsTo() lists them, so {"1",
  // "2", "3"} checks the number of requests and their order at once. The word completes the path:
  // "tv" reads /3/discover/tv.
  std::vector<std::string> discoverCalls(const char* word) {
    std::vector<std::string> pages;
    for (const auto& call : metadataService->callsTo(std::string("/3/discover/") + word))
      pages.push_back(call.param("page"));
    return pages;
  }
};

TEST_F(MetadataPanelsTest, FactLinesFollowTheRecordAndTheServerDirector) {
  // The original name equals the name, so no original title line is expected. The record has no
  // director either, which lets the server's text passed as the second argument fill that line.
  const MetadataDetails dark = details(R"({"id":1,"name":"Dark","original_name":"Dark","production_countries":
      [{"name":"Germany"}],"status":"Ended","number_of_seasons":3,"number_of_episodes":26})");
  EXPECT_EQ(
      metadataFactLines(dark, "B. Odar", false),
      QStringList({"Director: B. Odar", "Country: Germany", "Status: Ended", "Seasons: 3", "Episodes: 26"}));
  // The last argument switches the label to Arabic; the director's name itself stays as it was
  // given.
  EXPECT_EQ(metadataFactLines(dark, "B. Odar", true).first(), QString::fromUtf8("الإخراج: B. Odar"));
  // Here the original title differs and gets a line, and the record's own director wins over
  // "Server text".
  const MetadataDetails withDirector =
      details(R"({"id":2,"title":"A","original_title":"B","director":"Someone"})");
  EXPECT_EQ(metadataFactLines(withDirector, "Server text", false),
            QStringList({"Original title: B", "Director: Someone"}));
  // A record with nothing but a title and no server texts leaves the panel without content.
  MetadataInfoPanel empty(details(R"({"id":3,"title":"Nothing"})"), links(), {}, {}, false);
  EXPECT_TRUE(empty.isEmpty());
}

TEST_F(MetadataPanelsTest, CastCardsWithANumericIdOpenThePerson) {
  // Set before the click, because the browse screen asks for the person as soon as it opens.
  metadataService->answer("/3/person/17", R"({"id":17,"name":"Jane Doe","credits":[]})");
  auto* host = new QWidget;
  show(host);
  // The two ids look alike but differ in type: 17.0 is a JSON number and "17" is a text. Only the
  // number may lead to a person. The host is the panel's parent and so deletes it.
  auto* panel = new MetadataInfoPanel(
      details(R"({"id":1,"title":"T","cast":[{"id":17.0,"name":"Jane Doe","character":"Hero"},
                                             {"id":"17","name":"Text Id","character":"Extra"}]})"),
      links(), {}, QStringLiteral("server cast"), false, host);
  panel->show();
  // An assertion, not an expectation, since the lines below index both cards. The member with the
  // text id still gets a card, only a disabled one.
  ASSERT_EQ(panel->castCards().size(), 2);
  EXPECT_EQ(panel->castFallbackLabel(), nullptr);  // the strip replaces the server's text
  EXPECT_FALSE(panel->castCards()[1]->isEnabled());
  click(panel->castCards()[0]);
  auto* browse = waitForScreen<MetadataBrowseScreen>();
  ASSERT_NE(browse, nullptr);
  ASSERT_TRUE(waitUntil([browse] { return !browse->isLoading(); }));
  // The id written as 17.0 has to end up in the path as 17, without a fraction, and is asked for
  // once.
  EXPECT_EQ(metadataService->callsTo("/3/person/17").size(), 1u);
  EXPECT_EQ(browse->titleText(), "Jane Doe");
}

TEST_F(MetadataPanelsTest, TheSheetRisesOverItsPageAndACastCardShowsThePersonOnTop) {
  metadataService->answer("/3/person/17", R"({"id":17,"name":"Jane Doe","credits":[]})");
  auto* page = new Screen;
  show(page);
  auto* more = new MoreInfoButton(details(R"({"id":1,"title":"T","overview":"O","backdrop_path":"/b.jpg",
                  "cast":[{"id":17,"name":"Jane Doe","character":"Hero"}]})"),
                                  false, links(), false, page);
  // Qt leaves a child hidden when it is created under a parent that is already visible, so it
  // needs its own show().
  more->show();
  click(more);
  // A QPointer, because the sheet is destroyed when it closes: the pointer turns null by itself,
  // which the last wait relies on.
  const QPointer<MoreInfoSheet> sheet = page->findChild<MoreInfoSheet*>();
  ASSERT_TRUE(sheet && sheet->isVisible());
  EXPECT_EQ(sheet->geometry(), page->rect());
  // It starts below the bottom edge and rises to rest on it, 85 % of the page high.
  EXPECT_EQ(sheet->riseAnimation()->startValue().toPoint().y(), page->height());
  // The panel's geometry is final only once the rise has stopped; read earlier, it would be some
  // point on the way up.
  ASSERT_TRUE(waitUntil([&] { return sheet->riseAnimation()->state() == QAbstractAnimation::Stopped; }));
  const QRect panel = sheet->panel()->geometry();
  EXPECT_EQ(panel, MoreInfoSheet::panelPlacement(page->size()));
  EXPECT_EQ(panel.bottom(), page->rect().bottom());
  // The height is cut to a whole number, not rounded: a page 901 high gives 765.85 and the panel
  // is 765.
  EXPECT_EQ(panel.height(), int(page->height() * 0.85));
  // The backdrop is a 16:9 box of at most 360.
  ASSERT_NE(sheet->backdrop(), nullptr);
  // The backdrop gets its size from the layout, which may come later than the end of the rise.
  ASSERT_TRUE(waitUntil([&] { return sheet->backdrop()->height() > 0; }));
  // The height limit decides here: 360 * 16 / 9 = 640, so the box is narrower than the space it
  // could fill.
  EXPECT_EQ(sheet->backdrop()->size(), QSize(640, 360));

  ASSERT_EQ(sheet->infoPanel()->castCards().size(), 1);
  click(sheet->infoPanel()->castCards()[0]);
  auto* person = waitForScreen<MetadataBrowseScreen>();
  ASSERT_NE(person, nullptr);
  EXPECT_TRUE(person->isVisible());
  // The sheet must still exist while the person covers its page. Being hidden is not the same as
  // being closed, and only the first is wanted here.
  ASSERT_TRUE(sheet);
  EXPECT_FALSE(sheet->isVisible());  // it went with its page, under the person
  inLoop([this] { navigator()->pop(); });
  ASSERT_TRUE(waitUntil([&] { return currentScreen() == page; }));
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(sheet->isVisible());  // and is back with it
  click(sheet->closeButton());
  // Closing takes a while, so the test waits for the sheet to be destroyed instead of looking
  // right after the click.
  EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));
}

TEST_F(MetadataPanelsTest, ImageStatesAndFailedPostersShowTheImageIcon) {
  // Placeholder without an address, nothing while loading, the failure painter after a failure.
  QStringList painted;
  // Makes a painter that only notes its name, so the list shows which painters ran and in what
  // order. It holds the list by reference, so the list is declared before the image that keeps the
  // painters.
  auto painter = [&painted](const char* name) {
    return [&painted, name](QPainter&, const QRect&) { painted << QString::fromLatin1(name); };
  };
  HttpTestServer slow;
  // Atomic, because the server's handler reads it on another thread while the test sets it.
  std::atomic<bool> answered{false};
  // The handler keeps the request open until the test lets go, which holds the image in its
  // loading state for as long as the second grab needs. The 404 then turns loading into failure.
  slow.get("/slow.jpg", [&answered](const httplib::Request&, httplib::Response& response) {
    while (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    response.status = 404;
  });
  NetworkImage image(&services->artworkImages(), painter("placeholder"));
  image.resize(40, 40);
  useMetadataImageStates(&image);
  image.setFailurePlaceholder(painter("failure"));
  // A grab paints at once, so each of the three grabs adds its painter's name before the next line
  // runs. This first one has no address yet.
  image.grab();
  image.setUrl(slow.url("/slow.jpg").toString());
  image.grab();
  answered = true;
  ASSERT_TRUE(waitUntil([&image] { return image.failed(); }));
  image.grab();
  // Three grabs but two names: the one taken while loading painted nothing.
  EXPECT_EQ(painted, QStringList({"placeholder", "failure"}));
}

TEST_F(MetadataPanelsTest, TitleLogoBoxFollowsTheFontSize) {
  for (const auto& [size, box] :
       {std::pair<std::optional<double>, int>{50, 108}, {20, 64}, {std::nullopt, 72}}) {
    // The first pair of the list spells out its type so that the bare braces after it can take the
    // same one. The last case has no font size at all and gets 72, between the heights for 20 and
    // 50.
    TitleLogo logo(&services->artworkImages(), "Title", QStringLiteral("http://127.0.0.1:1/logo.png"), size);
    EXPECT_EQ(logo.logoBoxHeight(), box);
  }
  // Without a logo address there is no box, even though a font size is given.
  TitleLogo plain(&services->artworkImages(), "Title", std::nullopt, 40);
  EXPECT_FALSE(plain.hasLogoBox());
}

TEST_F(MetadataPanelsTest, AMovieGenreWithoutATvEquivalentNeverReadsTv) {
  metadataService->answer("/3/discover/movie", R"({"results":[]})");
  auto* screen = openBrowse(genre(27, MetadataType::movie));
  ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
  // One request is enough because the answer has no total_pages, and a missing count is read as a
  // single page.
  EXPECT_EQ(discoverCalls("movie"), std::vector<std::string>({"1"}));  // no total_pages: one page
  EXPECT_TRUE(discoverCalls("tv").empty());
  // Zero pages for series means that list takes no part, so hasMorePages() has nothing left to
  // read on either side.
  EXPECT_EQ(screen->totalPages(MetadataType::series), 0);
  EXPECT_FALSE(screen->hasMorePages());
  EXPECT_EQ(screen->footerMessage()->text(), "No matching titles in your subscription");
  // An empty result is neither a failure to retry nor a list to continue, so the button is gone.
  EXPECT_FALSE(screen->footerButton()->isVisible());
}

TEST_F(MetadataPanelsTest, AnAdventureSeriesGenreReadsBothListsThreePagesAPass) {
  // The catalogue decides what can be shown: metadata results are matched to these rows. The row's
  // name carries the year in brackets, while the metadata has the plain title and a release date
  // in 2021.
  seedMovies({{"1", "Dune (2021)", "1700000000", "8.0"}});
  seedSeries({{"77", "Dark", "100", "8.4"}});
  // The same answer serves each page asked for, so later pages bring only repeats.
  metadataService->answer("/3/discover/movie", R"({"total_pages":1000,"results":[
      {"id":438631,"title":"Dune","release_date":"2021-09-15","poster_path":"/dune.jpg"},
      {"id":5,"title":"Not In The Catalogue"}]})");
  metadataService->answer("/3/discover/tv", R"({"total_pages":1000,"results":[
      {"id":70523,"name":"Dark","first_air_date":"2017-12-01"}]})");
  auto* screen = openBrowse(genre(10759, MetadataType::series));
  ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
  const auto movieCalls = metadataService->callsTo("/3/discover/movie");
  ASSERT_FALSE(movieCalls.empty());
  // The one series genre 10759 becomes two movie genres for the movie list, while the series list
  // keeps the id unchanged.
  EXPECT_EQ(movieCalls[0].param("with_genres"), "28|12");
  EXPECT_EQ(metadataService->callsTo("/3/discover/tv")[0].param("with_genres"), "10759");
  EXPECT_EQ(discoverCalls("tv"), std::vector<std::string>({"1", "2", "3"}));
  // The answer claims 1000 pages; the screen limits that to 500.
  EXPECT_EQ(screen->totalPages(MetadataType::movie), 500);
  // One pass reads pages 1 to 3, so the next one starts at 4.
  EXPECT_EQ(screen->nextPage(MetadataType::movie), 4);
  EXPECT_EQ(screen->footerButton()->text(), "Load more");
  // Every page names the same titles: each is shown once.
  ASSERT_EQ(screen->results().size(), 2);
  // The first pass brings nine entries: three pages with two movies and three pages with one
  // series. The title that has no row in the catalogue drops out and the repeats fold together,
  // which leaves Dune and Dark.
  EXPECT_EQ(screen->resultCards().size(), 2);

  click(screen->chip(MetadataType::series));
  ASSERT_EQ(screen->shownResults().size(), 1);
  EXPECT_EQ(screen->shownResults()[0].localId, "77");
  // With the series chip chosen, loading more moves only the series list on, to pages 4 to 6. The
  // movie list stays at three requests and its next page at 4.
  click(screen->footerButton());
  ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
  EXPECT_EQ(discoverCalls("tv"), std::vector<std::string>({"1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(discoverCalls("movie").size(), 3u);
  EXPECT_EQ(screen->nextPage(MetadataType::movie), 4);
  EXPECT_EQ(screen->results().size(), 2);

  // A matched title opens its details page, through the routes, with this screen's handle.
  click(screen->resultCards()[0]);
  // The series filter is still on, so the first card is Dark, row 77.
  ASSERT_TRUE(waitUntil([this] { return routes.seriesDetails.size() == 1; }));
  EXPECT_EQ(routes.seriesDetails[0].seriesId, "77");
  ASSERT_EQ(routes.detailsDatabases.size(), 1);
  EXPECT_EQ(routes.detailsDatabases[0], db);
  EXPECT_TRUE(waitUntil([this] { return currentScreen() && currentScreen()->objectName() == "SeriesDetails"; }));
}

TEST_F(MetadataPanelsTest, APersonWithoutANumericIdFails) {
  MetadataBrowseScreen::Options options;
  // The id is a text, so there is no person to ask for: the screen fails before any request is
  // sent.
  options.person = Json{{"id", "x"}, {"name", "Nobody"}};
  auto* screen = openBrowse(options);
  ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
  EXPECT_TRUE(screen->hasError());
  EXPECT_EQ(screen->footerMessage()->text(), "Unable to load data");
  EXPECT_EQ(screen->footerButton()->text(), "Retry");
  EXPECT_TRUE(screen->footerButton()->isVisible());
  EXPECT_EQ(metadataService->callCount(), 0u);
}

TEST_F(MetadataPanelsTest, BrowseColumnsAndThemeColours) {
  EXPECT_EQ(MetadataBrowseScreen::columnsForWidth(238), 1);
  // Narrower than the width before, yet still one column: the count does not drop to zero.
  EXPECT_EQ(MetadataBrowseScreen::columnsForWidth(200), 1);
  EXPECT_EQ(MetadataBrowseScreen::columnsForWidth(428), 2);
  EXPECT_EQ(parseBrowseScreenThemeColor("#FF0000"), QColor(255, 0, 0));
  // With the 0x form the first two digits are the alpha, so this is a half transparent red.
  EXPECT_EQ(parseBrowseScreenThemeColor("0x80FF0000"), QColor::fromRgba(0x80FF0000));
  EXPECT_EQ(parseBrowseScreenThemeColor("nope"), std::nullopt);
}

TEST_F(MetadataPanelsTest, GalleryChevronsFollowThePageAndTheDirection) {
  auto* host = new QWidget;
  show(host);
  ImageGallery one(&services->artworkImages(), {"http://127.0.0.1:1/a.jpg"}, 0, host);
  EXPECT_EQ(one.counter()->text(), "1 / 1");
  // The only page is both the first and the last, so neither button has anywhere to go.
  EXPECT_FALSE(one.leftButton()->isEnabled());
  EXPECT_FALSE(one.rightButton()->isEnabled());

  const QStringList three = {"http://127.0.0.1:1/a.jpg", "http://127.0.0.1:1/b.jpg",
                             "http://127.0.0.1:1/c.jpg"};
  // Opened on the last page. Left to right, earlier pages lie to the left, so only the left button
  // works.
  ImageGallery ltr(&services->artworkImages(), three, 2, host);
  EXPECT_EQ(ltr.counter()->text(), "3 / 3");
  EXPECT_TRUE(ltr.leftButton()->isEnabled());
  EXPECT_FALSE(ltr.rightButton()->isEnabled());
  // The same last page right to left: earlier pages now lie to the right, and the enabled button
  // changes sides.
  ImageGallery rtl(&services->artworkImages(), three, 2, host);
  rtl.setLayoutDirection(Qt::RightToLeft);
  EXPECT_FALSE(rtl.leftButton()->isEnabled());
  EXPECT_TRUE(rtl.rightButton()->isEnabled());
  // The buttons' parent stays left to right, so the left button remains on the left; only what it
  // does depends on the direction.
  EXPECT_EQ(rtl.leftButton()->parentWidget()->layoutDirection(), Qt::LeftToRight);

  // A step animates to the page; the counter follows when it lands.
  ltr.show();
  ltr.resize(800, 600);
  click(ltr.leftButton());
  ASSERT_TRUE(waitUntil([&ltr] { return ltr.currentIndex() == 1; }));
  EXPECT_EQ(ltr.counter()->text(), "2 / 3");
  EXPECT_TRUE(ltr.rightButton()->isEnabled());
}

TEST_F(MetadataPanelsTest, GalleryPagesTurnByDragAndBySidewaysWheelInBothDirections) {
  struct Case {
    Qt::LayoutDirection direction;
    int afterLeftDrag;    // from page 1 of 3, a drag to the left
    int afterRightWheel;  // then a sideways wheel towards the right
  };
  auto* host = new QWidget;
  show(host);
  const QStringList three = {"http://127.0.0.1:1/a.jpg", "http://127.0.0.1:1/b.jpg",
                             "http://127.0.0.1:1/c.jpg"};
  // Both cases start on the middle page, index 1, so there is a page on either side. A drag to the
  // left brings in the page on the right, which is index 2 left to right and index 0 right to
  // left.
  for (const Case& c : {Case{Qt::LeftToRight, 2, 2}, Case{Qt::RightToLeft, 0, 0}}) {
    SCOPED_TRACE(c.direction == Qt::RightToLeft ? "right to left" : "left to right");
    ImageGallery gallery(&services->artworkImages(), three, 1, host);
    gallery.setLayoutDirection(c.direction);
    gallery.resize(800, 600);
    gallery.show();
    QWidget* viewport = gallery.pages()->viewport();
    // The middle point and the drag lengths make sense only once the viewport has its real width.
    ASSERT_TRUE(waitUntil([viewport] { return viewport->width() > 400; }));
    // The drags go to the window and not to a widget, so Qt finds the receiver under the pointer
    // as it does for a real mouse.
    QWindow* window = gallery.windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint middle = viewport->mapTo(&gallery, viewport->rect().center());

    // A short drag springs back; a long one turns the page.
    for (const int distance : {60, 400}) {
      inLoop([&] {
        QTest::mousePress(window, Qt::LeftButton, {}, middle);
        QTest::mouseMove(window, middle - QPoint(distance / 2, 0));
        QTest::mouseMove(window, middle - QPoint(distance, 0));
        QTest::mouseRelease(window, Qt::LeftButton, {}, middle - QPoint(distance, 0));
      });
      // Both the spring back and the page turn are animated. The next drag and the checks below
      // must start from a page at rest.
      ASSERT_TRUE(waitUntil([&] { return gallery.animation()->state() == QAbstractAnimation::Stopped; }));
    }
    EXPECT_EQ(gallery.currentIndex(), c.afterLeftDrag);
    EXPECT_EQ(gallery.counter()->text(), QStringLiteral("%1 / 3").arg(c.afterLeftDrag + 1));

    // The vertical wheel zooms the page; it does not turn it.
    QWidget* page = viewport->childAt(viewport->rect().center());
    ASSERT_NE(page, nullptr);
    wheel(page, QPoint(0, 120));
    EXPECT_EQ(gallery.animation()->state(), QAbstractAnimation::Stopped);
    wheel(page, QPoint(0, -120));

    // Back to the middle page (it lies to the left both ways), then a sideways wheel turns it.
    click(gallery.leftButton());
    // The left button leads to index 1 in both cases: back from 2 left to right, on from 0 right
    // to left.
    ASSERT_TRUE(waitUntil([&] { return gallery.currentIndex() == 1; }));
    // The index and the animation are waited for separately, because the wheel below should meet a
    // page at rest.
    ASSERT_TRUE(waitUntil([&] { return gallery.animation()->state() == QAbstractAnimation::Stopped; }));
    // Another page lies in the centre now, so the widget found before the click is the wrong one
    // to turn the wheel over.
    page = viewport->childAt(viewport->rect().center());
    wheel(page, QPoint(-120, 0));
    ASSERT_TRUE(waitUntil([&] { return gallery.currentIndex() == c.afterRightWheel; }));
    EXPECT_EQ(gallery.counter()->text(), QStringLiteral("%1 / 3").arg(c.afterRightWheel + 1));
  }
}

}  // namespace
}  // namespace torvane::test
