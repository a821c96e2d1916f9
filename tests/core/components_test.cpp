#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include "core/artwork_cache.h"
#include "core/screens/round_back_button.h"
#include "core/widgets/artwork_image_cache.h"
#include "core/widgets/chip_button.h"
#include "core/widgets/framed_line_edit.h"
#include "core/widgets/highlight_panel.h"
#include "core/widgets/icons.h"
#include "core/widgets/scroll_rail.h"
#include "core/widgets/theme.h"
#include "core/widgets/themed_background.h"
#include "support/http_test_server.h"
#include "support/temp_home.h"

namespace torvane {
namespace {

QScrollArea* strip(int contentWidth) {
  auto* area = new QScrollArea;
  area->setFrameShape(QFrame::NoFrame);
  auto* inner = new QWidget;
  inner->setFixedSize(contentWidth, 80);
  area->setWidget(inner);
  area->setFixedHeight(80);
  return area;
}

struct RailFixture {
  RailFixture(int contentWidth, bool withTitle, Qt::LayoutDirection direction = Qt::LeftToRight,
              QLocale locale = QLocale(QLocale::English)) {
    host.setLocale(locale);
    host.setLayoutDirection(direction);
    host.resize(600, 200);
    auto* layout = new QVBoxLayout(&host);
    rail = new ScrollRail(strip(contentWidth), withTitle ? new QLabel("Title") : nullptr, new QLabel("All"));
    layout->addWidget(rail);
    layout->addStretch();
    host.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }
  QScrollBar* bar() const { return rail->content()->horizontalScrollBar(); }
  QWidget host;
  ScrollRail* rail;
};

TEST(ScrollRail, NarrowContentShowsNoButtons) {
  RailFixture f(300, false);
  EXPECT_FALSE(f.rail->canScrollBack());
  EXPECT_FALSE(f.rail->canScrollForward());
  EXPECT_FALSE(f.rail->buttonGroup()->isVisible());
  EXPECT_EQ(f.rail->content()->geometry().top(), 0) << "without a title the rail holds only the content";
  EXPECT_EQ(f.rail->height(), f.rail->content()->height()) << "the rail takes only the height it needs";
}

TEST(ScrollRail, ButtonsFollowThePositionLeftToRight) {
  RailFixture f(2000, true);
  EXPECT_TRUE(f.rail->buttonGroup()->isVisible());
  EXPECT_FALSE(f.rail->leftButton()->isEnabled());
  EXPECT_TRUE(f.rail->rightButton()->isEnabled());
  f.bar()->setValue(f.bar()->maximum());
  EXPECT_TRUE(f.rail->leftButton()->isEnabled());
  EXPECT_FALSE(f.rail->rightButton()->isEnabled());
  EXPECT_EQ(f.rail->leftButton()->accessibleName(), "Scroll left");

  // A page back from near the end moves 0.8 of the visible width; from near the start it
  // stops exactly at the start.
  const int page = int(std::lround(0.8 * f.rail->content()->viewport()->width()));
  f.bar()->setValue(f.bar()->maximum());
  f.rail->scrollByPage(false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return f.bar()->value() == f.bar()->maximum() - page; }, 5000));
  f.bar()->setValue(10);
  f.rail->scrollByPage(false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return f.bar()->value() == 0; }, 5000));
  f.bar()->setValue(f.bar()->maximum() - 10);
  QTest::mouseClick(f.rail->rightButton(), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return f.bar()->value() == f.bar()->maximum(); }, 5000));
}

TEST(ScrollRail, RightToLeftKeepsTheButtonsLeftToRightAndVisual) {
  RailFixture f(2000, false, Qt::RightToLeft, QLocale(QLocale::Arabic));
  // At the start of a right-to-left strip the content lies to the visual left.
  EXPECT_TRUE(f.rail->leftButton()->isEnabled());
  EXPECT_FALSE(f.rail->rightButton()->isEnabled());
  EXPECT_LT(f.rail->leftButton()->x(), f.rail->rightButton()->x());
  EXPECT_LT(f.rail->buttonGroup()->x(), f.host.width() / 2) << "the end side is the left";
  EXPECT_EQ(f.rail->leftButton()->accessibleName(), QString::fromUtf8("تمرير لليسار"));
  EXPECT_EQ(f.rail->rightButton()->accessibleName(), QString::fromUtf8("تمرير لليمين"));
  QTest::mouseClick(f.rail->leftButton(), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return f.rail->rightButton()->isEnabled(); }, 5000));
}

TEST(ScrollRail, ManyNotificationsInOnePassGiveOneUpdate) {
  RailFixture f(2000, true);
  const int before = f.rail->updateCount();
  for (int i = 0; i < 10; ++i) f.rail->scheduleButtonUpdate();
  QCoreApplication::processEvents();
  EXPECT_EQ(f.rail->updateCount(), before + 1);
}

// A page that scrolls vertically holding rows as the home screen has them: a list view in a row
// flow (which on its own turns a vertical wheel sideways) and a plain scroll area.
struct WheelPage {
  WheelPage() {
    page.resize(600, 300);
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    auto* list = new QListView;
    list->setFlow(QListView::LeftToRight);
    list->setWrapping(false);
    list->setUniformItemSizes(true);
    list->setGridSize(QSize(120, 80));
    QStringList names;
    for (int i = 0; i < 40; ++i) names << QString("Card %1").arg(i);
    list->setModel(new QStringListModel(names, list));
    list->setFixedHeight(100);
    listRail = new ScrollRail(list);
    column->addWidget(listRail);
    areaRail = new ScrollRail(strip(2000));
    column->addWidget(areaRail);
    column->addStretch(1);
    inner->setFixedSize(560, 1200);
    page.setWidget(inner);
    page.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }
  QScrollBar* pageBar() const { return page.verticalScrollBar(); }
  // A wheel as the window system gives it: a spontaneous event to the window, from the event
  // loop; the window finds the widget under the pointer and the event travels up from there.
  void wheel(ScrollRail* rail, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* viewport = rail->content()->viewport();
    const QPointF at(viewport->mapTo(&page, viewport->rect().center()));
    QWindow* window = page.windowHandle();
    QTimer::singleShot(0, &page, [this, window, at, angle, modifiers] {
      QWheelEvent event(at, page.mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                        false);
      QSpontaneKeyEvent::setSpontaneous(&event);
      qApp->notify(window, &event);
    });
  }
  QScrollArea page;
  ScrollRail* listRail;
  ScrollRail* areaRail;
};

TEST(ScrollRail, VerticalWheelScrollsThePageSidewaysWheelTheRow) {
  struct Case {
    const char* row;
    bool list;
    bool atEnd;
  };
  for (const Case& c : {Case{"list at start", true, false}, Case{"list at end", true, true},
                        Case{"area at start", false, false}, Case{"area at end", false, true}}) {
    SCOPED_TRACE(c.row);
    WheelPage f;
    ScrollRail* rail = c.list ? f.listRail : f.areaRail;
    QScrollBar* row = rail->content()->horizontalScrollBar();
    ASSERT_GT(row->maximum(), 0);
    if (c.atEnd) row->setValue(row->maximum());
    const int rowBefore = row->value();

    // Down: the page moves, the row stays.
    f.wheel(rail, QPoint(0, -120));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.pageBar()->value() > 0; }, 5000));
    EXPECT_EQ(row->value(), rowBefore);
    const int pageAfter = f.pageBar()->value();

    // Sideways (a horizontal wheel or a swipe) and Shift+wheel move the row, not the page.
    const int towardsStart = c.atEnd ? 120 : -120;
    f.wheel(rail, QPoint(towardsStart, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->value() != rowBefore; }, 5000));
    EXPECT_EQ(f.pageBar()->value(), pageAfter);
    const int rowAfterSwipe = row->value();
    f.wheel(rail, QPoint(0, c.atEnd ? 120 : -120), Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->value() != rowAfterSwipe; }, 5000));
    EXPECT_EQ(c.atEnd, row->value() < rowAfterSwipe) << "Shift+wheel down moves on, up moves back";
    EXPECT_EQ(f.pageBar()->value(), pageAfter);
  }
}

// The app's style: thin scroll bars without arrow buttons that still page and drag, and every
// menu in the theme's look, Qt's own context menus included.
TEST(ThemeStyle, ThinScrollBarsPageAndDragAndMenusKeepTheLook) {
  Theme::current().applyTo(*qApp);
  QScrollArea area;
  area.setFrameShape(QFrame::NoFrame);
  area.resize(200, 300);
  auto* inner = new QWidget;
  inner->setFixedSize(180, 3000);
  area.setWidget(inner);
  area.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  QScrollBar* bar = area.verticalScrollBar();
  ASSERT_EQ(QRect(bar->mapTo(&area, QPoint(0, 0)), bar->size()), QRect(190, 0, 10, 300));
  ASSERT_EQ(bar->pageStep(), 300);
  // Mouse input as the window system gives it, from the event loop.
  const auto mouse = [&](QEvent::Type type, int y) {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
      QWindow* window = area.windowHandle();
      const QPoint at(195, y);
      if (type == QEvent::MouseButtonPress) QTest::mousePress(window, Qt::LeftButton, {}, at);
      if (type == QEvent::MouseMove) QTest::mouseMove(window, at);
      if (type == QEvent::MouseButtonRelease) QTest::mouseRelease(window, Qt::LeftButton, {}, at);
      QTimer::singleShot(0, &loop, &QEventLoop::quit);
    });
    loop.exec();
  };
  // The handle is 32 px at least (a page in ten would give 30): a press below it pages, and so
  // does one at the very end, where an arrow button would step.
  for (const int y : {200, 298}) {
    const int before = bar->value();
    mouse(QEvent::MouseButtonPress, y);
    mouse(QEvent::MouseButtonRelease, y);
    EXPECT_EQ(bar->value(), before + bar->pageStep()) << "a press at " << y;
  }
  // At 600 of 2700 the handle's 32 px start at 600 / 2700 of the 268 px it can travel.
  const int handleMiddle = 600 * 268 / 2700 + 16;
  mouse(QEvent::MouseButtonPress, handleMiddle);
  mouse(QEvent::MouseMove, handleMiddle + 134);
  mouse(QEvent::MouseButtonRelease, handleMiddle + 134);
  EXPECT_NEAR(bar->value(), 600 + 1350, 15);

  QLineEdit field;
  field.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
  QMenu sortMenu;
  sortMenu.addAction(QStringLiteral("Name"));
  sortMenu.popup(QPoint(0, 0));
  ASSERT_TRUE(QTest::qWaitFor([&] { return sortMenu.isVisible(); }, 5000));
  EXPECT_EQ(sortMenu.styleSheet(), Theme::current().menuStyleSheet());
  sortMenu.close();
  // QLineEdit's own menu runs a loop of its own: a timer in it reads the menu and closes it.
  QString contextSheet;
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      contextSheet = popup->styleSheet();
      popup->close();
      watch.stop();
    }
  });
  watch.start();
  QTimer::singleShot(0, &field, [&] {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), field.mapToGlobal(QPoint(5, 5)));
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(&field, &event);
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !watch.isActive(); }, 5000));
  EXPECT_EQ(contextSheet, Theme::current().menuStyleSheet());
}

// The back button: a round disc, lighter under the pointer, with the arrow in its middle.
TEST(RoundBackButton, ARoundDiscThatLightensUnderThePointer) {
  QWidget host;
  host.setAutoFillBackground(true);
  QPalette palette;
  palette.setColor(QPalette::Window, Qt::black);
  host.setPalette(palette);
  host.resize(100, 100);
  QPushButton* back = makeRoundBackButton(QStringLiteral("Back"), &host);
  back->move(20, 20);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  const auto pixel = [&](QPoint at) { return QColor(back->grab().toImage().pixel(at)); };
  // White at 8 % over black, then 16 % under the pointer; the corners stay the background.
  EXPECT_EQ(pixel(QPoint(22, 4)), QColor(20, 20, 20));
  EXPECT_EQ(pixel(QPoint(2, 2)), QColor(Qt::black));
  EXPECT_GT(pixel(QPoint(22, 22)).lightness(), 200) << "the arrow";
  QTimer::singleShot(0, &host, [&] { QTest::mouseMove(host.windowHandle(), QPoint(42, 42)); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return back->underMouse(); }, 5000));
  EXPECT_EQ(pixel(QPoint(22, 4)), QColor(41, 41, 41));
}

TEST(HighlightPanel, FillAndBorderFollowTheHighlight) {
  HighlightPanel panel;
  EXPECT_EQ(panel.fillColor(), withAlpha(Qt::white, 0.08));
  EXPECT_EQ(panel.borderColor(), withAlpha(Qt::white, 0.10));
  panel.setHighlighted(true);
  EXPECT_EQ(panel.fillColor(), withAlpha(QColor(0x6D, 0x0B, 0x07), 0.28));
  panel.setBackgroundColor(QColor(Qt::blue));
  EXPECT_EQ(panel.fillColor(), QColor(Qt::blue));
  EXPECT_EQ(panel.borderColor(), withAlpha(QColor(0x6D, 0x0B, 0x07), 0.75));
  panel.setHighlighted(false);
  EXPECT_EQ(panel.borderColor(), withAlpha(Qt::white, 0.10));
}

TEST(ChipButton, RunsItsActionAndIsInertWithoutOne) {
  int taps = 0;
  ChipButton chip("Drama", QIcon(), false, [&] { ++taps; });
  chip.show();
  QTest::mouseClick(&chip, Qt::LeftButton);
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(chip.isInteractive());

  ChipButton inert("Info", QIcon(), true);
  EXPECT_FALSE(inert.isInteractive());
  EXPECT_TRUE(inert.testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(inert.iconExtent(), 16);
  EXPECT_EQ(chip.iconExtent(), 18);
  EXPECT_LT(inert.sizeHint().height(), chip.sizeHint().height());
  // A long label wraps to at most two lines when squeezed.
  ChipButton longChip(QString("word ").repeated(40), QIcon(), false, {});
  const int oneLine = longChip.heightForWidth(10000);
  EXPECT_GT(longChip.heightForWidth(200), oneLine);
  EXPECT_EQ(longChip.heightForWidth(120), longChip.heightForWidth(200)) << "never more than two lines";
}

// Every pictogram paints something of its own, in the colour asked for, at the pixel ratio asked for:
// an icon that no family paints (or that falls into another's drawing) shows here.
TEST(Icons, EveryIconPaintsItsOwnPictogramInTheGivenColour) {
  const QColor red(220, 20, 30);
  QList<QImage> painted;
  for (int i = int(Icon::back); i <= int(Icon::tv); ++i) {
    SCOPED_TRACE(i);
    const QPixmap pixmap = iconPixmap(Icon(i), 24, red, 2.0);
    EXPECT_EQ(pixmap.size(), QSize(48, 48));
    EXPECT_EQ(pixmap.devicePixelRatio(), 2.0);
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.alpha() < 128) continue;
        ++inked;
        // Antialiased edges are stored premultiplied: a few steps off.
        const bool ink = std::abs(c.red() - red.red()) <= 6 && std::abs(c.green() - red.green()) <= 6 &&
                         std::abs(c.blue() - red.blue()) <= 6;
        // The filled play circle's mark is translucent black on the disc: a darker shade of the colour.
        const double k = c.redF() / red.redF();
        const bool shade = Icon(i) == Icon::playCircleFilled && std::abs(c.green() - k * red.green()) <= 6 &&
                           std::abs(c.blue() - k * red.blue()) <= 6;
        ASSERT_TRUE(ink || shade) << x << "," << y << " is " << c.name().toStdString();
      }
    }
    EXPECT_GT(inked, 20);
    for (int j = 0; j < painted.size(); ++j) EXPECT_NE(image, painted[j]) << "the same as icon " << j;
    painted.append(image);
  }
}

TEST(Assets, ImagesAreBundled) {
  for (const char* name : {"bg_splash.png", "login_logo.png", "tmdb_logo.png"}) {
    EXPECT_FALSE(QImage(QStringLiteral(":/assets/images/") + name).isNull()) << name;
  }
}

TEST(ThemedBackground, LogoThroughTheArtworkCacheOrNothing) {
  test::HttpTestServer server;
  QImage logo(40, 20, QImage::Format_ARGB32);
  logo.fill(Qt::red);
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
  }
  server.get("/logo.png", test::HttpTestServer::bytes(png.toStdString(), "image/png"));
  server.get("/broken.png", test::HttpTestServer::text("<html>not an image</html>"));

  test::TempDir dir;
  ArtworkCacheSettings settings;
  settings.fileFolder = dir.filePath(QStringLiteral("artwork"));
  settings.indexPath = dir.filePath(QStringLiteral("artwork.json"));
  ArtworkCache files(settings);
  ArtworkImageCache images(files);

  ThemedBackground plain(&images, new QWidget, QColor(0x22, 0x44, 0x66));
  EXPECT_FALSE(plain.hasLogo());
  EXPECT_EQ(server.requestCount(), 0u);

  ThemedBackground branded(&images, nullptr, QColor(0x22, 0x44, 0x66), server.url("/logo.png").toString());
  EXPECT_TRUE(QTest::qWaitFor([&] { return branded.hasLogo(); }, 5000));

  ThemedBackground broken(&images, nullptr, QColor(0x22, 0x44, 0x66), server.url("/broken.png").toString());
  EXPECT_TRUE(QTest::qWaitFor([&] { return server.requestsTo("/broken.png").size() == 1; }, 5000));
  // The answer is stored on disk first and judged after; a load of our own joins the background's
  // request (or repeats it) and is told only once the bytes were judged.
  bool judged = false;
  QObject context;
  images.load(server.url("/broken.png").toString(), &context, [&](const QImage& image) {
    EXPECT_TRUE(image.isNull());
    judged = true;
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return judged; }, 10000));
  EXPECT_FALSE(broken.hasLogo());
  EXPECT_FALSE(files.readCached(server.url("/broken.png")).has_value())
      << "bytes that are no image do not stay on disk";

  // The memory layer answers at once for a decoded image.
  EXPECT_TRUE(images.cached(server.url("/logo.png").toString()).has_value());

  QImage rendered(300, 200, QImage::Format_ARGB32);
  plain.resize(300, 200);
  plain.render(&rendered);
  EXPECT_LT(rendered.pixelColor(150, 195).lightness(), rendered.pixelColor(150, 5).lightness())
      << "the gradient darkens toward the bottom";
}

// A panel tiled from its small picture is the panel drawn at the size, under any region.
TEST(TiledPanel, LooksAsThePanelDrawnAtItsSize) {
  const auto paint = [](QPainter& p, const QRectF& area) {
    QPainterPath panel;
    panel.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    p.fillPath(panel, QColor(255, 255, 255, 14));
    p.setPen(QPen(QColor(255, 255, 255, 22), 1));
    p.drawPath(panel);
  };
  TiledPanel tiled(QStringLiteral("TestPanel"), 18, paint);
  const auto onBlue = [](const QSize& size, const std::function<void(QPainter&)>& draw) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x22, 0x44, 0x66));
    QPainter painter(&image);
    draw(painter);
    return image;
  };
  for (const QSize& size : {QSize(600, 900), QSize(41, 41), QSize(300, 30), QSize(12, 12)}) {
    QPixmap whole;
    const QImage expected = onBlue(size, [&](QPainter& p) {
      p.drawPixmap(0, 0, translucentPicture(whole, size, 1, [&](QPainter& q) { paint(q, QRectF(QPointF(), size)); }));
    });
    const QRegion all(QRect(QPoint(), size));
    EXPECT_EQ(onBlue(size, [&](QPainter& p) { tiled.paint(p, all, size, 1); }), expected)
        << size.width() << "x" << size.height();
    // Under two rectangles, only what lies under them.
    const QRegion part = QRegion(0, 0, size.width() / 2, 10) + QRegion(size.width() / 2, size.height() / 2, 5, 5);
    const QImage painted = onBlue(size, [&](QPainter& p) { tiled.paint(p, part, size, 1); });
    const QImage blue = onBlue(size, [](QPainter&) {});
    for (int y = 0; y < size.height(); ++y) {
      for (int x = 0; x < size.width(); ++x) {
        const QImage& want = part.contains(QPoint(x, y)) ? expected : blue;
        ASSERT_EQ(painted.pixel(x, y), want.pixel(x, y)) << x << "," << y << " of " << size.width();
      }
    }
  }
}

TEST(ThemedBackground, ARepaintOfAnUnevenRegionCopiesTheLayersUnderItOnly) {
  ThemedBackground background(nullptr, nullptr, QColor(0x22, 0x44, 0x66));
  background.resize(300, 200);
  QImage whole(300, 200, QImage::Format_ARGB32_Premultiplied);
  background.render(&whole);
  // Two rectangles apart: painted one at a time, each from its own place in the picture.
  const QRegion region = QRegion(10, 20, 50, 40) + QRegion(200, 120, 60, 70);
  QImage part(300, 200, QImage::Format_ARGB32_Premultiplied);
  part.fill(Qt::magenta);
  background.render(&part, region.boundingRect().topLeft(), region);
  for (const QPoint& at : {QPoint(10, 20), QPoint(59, 59), QPoint(200, 120), QPoint(259, 189)})
    EXPECT_EQ(part.pixel(at), whole.pixel(at)) << at.x() << "," << at.y();
  for (const QPoint& at : {QPoint(100, 100), QPoint(61, 20), QPoint(200, 119)})
    EXPECT_EQ(part.pixelColor(at), QColor(Qt::magenta)) << at.x() << "," << at.y();
}

// The largest difference of a colour channel between two pictures of one size.
int largestDifference(const QImage& a, const QImage& b) {
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
    }
  }
  return largest;
}

// The frame is a picture drawn once per size and state: it must look as the style sheet draws it,
// and be drawn anew when the focus changes the look.
TEST(FramedLineEdit, LooksAsItsStyleSheetDrawsItWithOrWithoutTheFocus) {
  const int flashTime = QApplication::cursorFlashTime();
  QApplication::setCursorFlashTime(0);  // the text cursor shown, not blinking
  const QStringList sheets = {
      "QLineEdit { background: rgba(255,255,255,0.07); color: white; font-size: 15px;"
      " border: 1px solid rgba(255,255,255,0.14); border-radius: 14px; padding: 0 12px; }"
      " QLineEdit:focus { border: 2px solid #bed862; }",
      "QLineEdit { background: rgba(255,255,255,0.08); color: white; border: 1px solid transparent;"
      " border-radius: 14px; padding: 0 8px; font-size: 15px; selection-background-color: #bed862; }"
      " QLineEdit:focus { border: 1.3px solid #bed862; }",
      "QLineEdit { background: rgba(255,255,255,0.08); color: white; border: 1px solid"
      " rgba(255,255,255,0.12); border-radius: 12px; padding: 0 8px; font-size: 14px; }"
      " QLineEdit:focus { border: 1.5px solid #6d0b07; }"};
  for (const QString& sheet : sheets) {
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    QLineEdit* plain = new QLineEdit;
    auto* framed = new FramedLineEdit;
    for (QLineEdit* field : {plain, static_cast<QLineEdit*>(framed)}) {
      field->setFixedSize(260, 46);
      field->setText("sport 1");
      layout->addWidget(field);
    }
    plain->setStyleSheet(sheet);
    framed->setFramedStyleSheet(sheet);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    // As the window paints it, over what lies below.
    const auto looks = [&host](QLineEdit* field) { return host.grab(field->geometry()).toImage(); };

    host.setFocus();
    // Composed through a picture, a translucent pixel may round a step or two apart.
    const QImage unfocused = looks(framed);
    EXPECT_LE(largestDifference(unfocused, looks(plain)), 2) << qPrintable(sheet);
    plain->setFocus();
    const QImage plainFocused = looks(plain);
    framed->setFocus();
    ASSERT_TRUE(framed->hasFocus());
    EXPECT_GT(largestDifference(looks(framed), unfocused), 40) << qPrintable(sheet);
    EXPECT_LE(largestDifference(looks(framed), plainFocused), 2) << qPrintable(sheet);
    host.setFocus();
    EXPECT_LE(largestDifference(looks(framed), unfocused), 0) << qPrintable(sheet);
  }
  QApplication::setCursorFlashTime(flashTime);
}

}  // namespace
}  // namespace torvane
