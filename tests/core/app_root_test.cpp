/*
 * Builds the application's frame in a real window and drives it as a user would: navigation
 * between screens, language changes, title bar clicks, dialogs and snack bars. Tests get their
 * window from start(), which puts a first screen at the bottom of the navigator, and then push
 * further screens on top. Pushes and dialogs return coroutine tasks, so a test acts first and
 * awaits the task afterwards to see what it ended with. The language is global to the program, so
 * the fixture sets it to English before and after each test.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QCoroTask>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "core/widgets/app_root.h"
#include "core/widgets/app_title_bar.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/navigator.h"
#include "core/widgets/screen.h"
#include "core/widgets/snack_bar_host.h"
#include "support/await.h"

namespace torvane {
namespace {

// A screen that labels itself from the table, as every routed screen does.
class LabelScreen : public Screen {
 public:
  // The label has to exist before retranslate() writes to it. The call from the constructor
  // reaches this class's own version, because virtual calls do not go further down during
  // construction.
  LabelScreen() {
    label = new QLabel(this);
    // A layout created with the widget as parent installs itself, which is why layout() finds it
    // on the next line.
    new QVBoxLayout(this);
    layout()->addWidget(label);
    retranslate();
  }
  QLabel* label;

 protected:
  void retranslate() override { label->setText(texts().settings()); }
};

class AppRootTest : public ::testing::Test {
 protected:
  void SetUp() override { appLanguage().set("en"); }
  void TearDown() override {
    // The window goes before the language is set back, so no open screen is relabelled during the
    // teardown.
    window.reset();
    appLanguage().set("en");
    QCoreApplication::processEvents();
  }

  // The default argument is evaluated on each call, so every window gets a fresh first screen. A
  // second call within a test destroys the window before it, and with it the earlier root and its
  // screens; pointers to them must not be used afterwards.
  AppRoot* start(QWidget* firstScreen = new QWidget) {
    window = std::make_unique<QWidget>();
    window->resize(1200, 760);
    AppRoot* root = runAppRoot(window.get(), firstScreen);
    window->show();
    return root;
  }

  std::unique_ptr<QWidget> window;
};

TEST_F(AppRootTest, FrameHasTheTitleBarAboveTheRoutedArea) {
  AppRoot* root = start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  EXPECT_EQ(root->titleBar()->height(), 38);
  EXPECT_EQ(root->titleBar()->titleLabel()->text(), "Torvane");
  // The bar takes the top 38 pixels and the routed area all the rest, so a window 760 high leaves
  // 722.
  EXPECT_EQ(root->routedArea()->geometry().top(), 38);
  EXPECT_EQ(root->routedArea()->height(), window->height() - 38);
  // The first screen counts as a route, so the depth starts at 1 and not at 0.
  EXPECT_EQ(root->navigator()->depth(), 1);
}

TEST_F(AppRootTest, FirstScreenIsTheFirstRoute) {
  auto* first = new LabelScreen;
  AppRoot* root = start(first);
  EXPECT_EQ(root->navigator()->currentScreen(), first);
}

TEST_F(AppRootTest, ArabicIsRightToLeftAndOtherCodesAreEnglishLeftToRight) {
  struct Case {
    const char* stored;
    Qt::LayoutDirection direction;
    const char* text;
  };
  // "pt" stands for a code without texts of its own and falls back to English, while "de" has its
  // own. Only Arabic turns the layout round.
  for (const Case& c :
       {Case{"ar", Qt::RightToLeft, "الإعدادات"}, Case{"pt", Qt::LeftToRight, "SETTINGS"},
        Case{"en", Qt::LeftToRight, "SETTINGS"}, Case{"de", Qt::LeftToRight, "EINSTELLUNGEN"}}) {
    SCOPED_TRACE(c.stored);
    // Set before start(), so the frame is built in this language and not switched to it later.
    appLanguage().set(c.stored);
    AppRoot* root = start();
    auto* screen = new LabelScreen;
    root->navigator()->open(screen);
    EXPECT_EQ(root->routedArea()->layoutDirection(), c.direction);
    EXPECT_EQ(screen->layoutDirection(), c.direction);
    EXPECT_EQ(screen->label->text(), QString::fromUtf8(c.text));
  }
}

TEST_F(AppRootTest, LanguageChangeRelabelsOpenScreensWhichStayOnTheStack) {
  AppRoot* root = start();
  auto* below = new LabelScreen;
  auto* top = new LabelScreen;
  root->navigator()->open(below);
  root->navigator()->open(top);
  ASSERT_EQ(top->label->text(), "SETTINGS");

  appLanguage().set("ar");
  // The first screen from start() and the two opened here: the change must not rebuild the stack.
  EXPECT_EQ(root->navigator()->depth(), 3);
  EXPECT_EQ(root->navigator()->currentScreen(), top);
  EXPECT_EQ(top->label->text(), QString::fromUtf8("الإعدادات"));
  EXPECT_EQ(below->label->text(), QString::fromUtf8("الإعدادات"));
  EXPECT_EQ(top->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(QLocale().language(), QLocale::Arabic) << "dialogs made later start in Arabic too";

  // From Arabic to a left-to-right language, which shows that the direction is set back as well.
  appLanguage().set("tr");
  EXPECT_EQ(top->label->text(), "AYARLAR");
  EXPECT_EQ(top->layoutDirection(), Qt::LeftToRight);
  // Qt's own texts follow (the translator for qtbase_tr is installed).
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("İptal"));
}

TEST_F(AppRootTest, CloseButtonClosesTheWindow) {
  AppRoot* root = start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  QTest::mouseClick(root->titleBar()->closeButton(), Qt::LeftButton);
  // Closing hides the window, but the fixture still owns it, so it can be asked.
  EXPECT_FALSE(window->isVisible());
}

TEST_F(AppRootTest, DoubleClickOnTheBarTogglesMaximised) {
  AppRoot* root = start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  QWidget* drag = root->titleBar()->dragArea();
  // A y of 19 is the middle of the 38-pixel bar.
  QTest::mouseDClick(drag, Qt::LeftButton, {}, QPoint(200, 19));
  EXPECT_TRUE(window->isMaximized());
  QTest::mouseDClick(drag, Qt::LeftButton, {}, QPoint(200, 19));
  EXPECT_FALSE(window->isMaximized());
}

TEST_F(AppRootTest, NavigatorPushAwaitsThePoppedResult) {
  AppRoot* root = start();
  Navigator* navigator = root->navigator();
  auto* screen = new LabelScreen;
  QSignalSpy changed(navigator, &Navigator::currentScreenChanged);
  // The task is kept and not awaited yet: it ends only when the screen is popped, so waiting here
  // would block the test.
  auto result = navigator->push(screen);
  EXPECT_EQ(navigator->currentScreen(), screen) << "the push happens at once";
  QPointer<LabelScreen> guard(screen);
  closeCurrentScreen(screen->label);  // the shared back action, from deep inside the screen
  EXPECT_EQ(navigator->depth(), 1);
  // Closed without a value, so the awaiter gets an invalid QVariant, which a caller can tell apart
  // from a real result.
  EXPECT_FALSE(QCoro::waitFor(std::move(result)).isValid());
  // Deferred deletions wait for the event loop to handle them; this carries them out now, so the
  // guard can be checked on the next line.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull()) << "a popped screen is deleted";

  auto picked = navigator->push(new LabelScreen);
  navigator->pop(QVariant(42));
  EXPECT_EQ(QCoro::waitFor(std::move(picked)).toInt(), 42);
  // Two pushes and two pops, each with one signal.
  EXPECT_EQ(changed.size(), 4);
}

TEST_F(AppRootTest, NavigatorReplaceAndPushAndClear) {
  AppRoot* root = start();
  Navigator* navigator = root->navigator();
  auto first = navigator->push(new LabelScreen);
  auto* replacement = new LabelScreen;
  // Takes the place of the top route, so the depth stays 2. Whoever awaited the replaced screen
  // gets the value given here.
  navigator->replace(replacement, QStringLiteral("replaced"));
  EXPECT_EQ(navigator->depth(), 2);
  EXPECT_EQ(navigator->currentScreen(), replacement);
  EXPECT_EQ(QCoro::waitFor(std::move(first)).toString(), "replaced");

  auto second = navigator->push(new LabelScreen);
  auto* home = new LabelScreen;
  navigator->pushAndClear(home);
  EXPECT_EQ(navigator->depth(), 1);
  EXPECT_EQ(navigator->currentScreen(), home);
  // Clearing the stack must also end the tasks of the routes it removes, here without a result.
  EXPECT_FALSE(QCoro::waitFor(std::move(second)).isValid());

  // The last screen is never popped: the window would be left empty.
  EXPECT_FALSE(navigator->pop());
  EXPECT_EQ(navigator->currentScreen(), home);
}

TEST_F(AppRootTest, AwaitersOfARouteResumeWithoutAResultWhenTheNavigatorGoes) {
  AppRoot* root = start();
  QCoro::Task<QVariant> pending = root->navigator()->push(new LabelScreen);
  // Destroys the navigator while the push is still pending; the task must end all the same, and
  // the time limit below turns a hang into a failure.
  window.reset();  // as closing the window does
  EXPECT_FALSE(test::waitForTask(std::move(pending), std::chrono::seconds(5)).isValid());
}

TEST_F(AppRootTest, AwaitedDialogsEndWithTheirButtonOrAsDismissed) {
  AppRoot* root = start();
  auto* box = new QMessageBox(QMessageBox::Question, "Question", "Refresh?", QMessageBox::NoButton, root);
  QPushButton* yes = box->addButton("Yes", QMessageBox::AcceptRole);
  box->setAttribute(Qt::WA_DeleteOnClose);
  QCoro::Task<DialogOutcome> answered = openDialog(box);
  // Clicked from inside the event loop, as a user does; the box deletes itself on close.
  QTimer::singleShot(0, yes, [yes] { QTest::mouseClick(yes, Qt::LeftButton); });
  const DialogOutcome outcome = test::waitForTask(std::move(answered), std::chrono::seconds(5));
  EXPECT_FALSE(outcome.dismissed);
  // Only the address is compared. The button belongs to the box, which deletes itself on close, so
  // the pointer must not be followed any more.
  EXPECT_EQ(outcome.clicked, yes);

  auto* orphan = new QMessageBox(QMessageBox::Question, "Question", "Refresh?", QMessageBox::Ok, root);
  QCoro::Task<DialogOutcome> dismissed = openDialog(orphan);
  // No button was clicked, so the outcome has to say dismissed and the task must not wait for a
  // box that no longer exists.
  window.reset();  // the parent goes while the question is open
  EXPECT_TRUE(test::waitForTask(std::move(dismissed), std::chrono::seconds(5)).dismissed);
}

TEST_F(AppRootTest, SnackBarsReplaceOrWaitBehind) {
  AppRoot* root = start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  auto* screen = new LabelScreen;
  root->navigator()->open(screen);
  SnackBarHost* host = SnackBarHost::of(screen);
  ASSERT_EQ(host, root->snackBarHost());

  showSnackBar(screen, "first");
  EXPECT_EQ(host->currentText(), "first");
  showSnackBar(screen, "second");  // replaces at once
  EXPECT_EQ(host->currentText(), "second");
  // Queued instead of shown: "second" stays up and the count of waiting bars goes to 1.
  host->show("blocked", SnackBarBehavior::waitBehind);
  EXPECT_EQ(host->currentText(), "second");
  EXPECT_EQ(host->waitingCount(), 1);
  host->hideCurrent();  // what the 4 s timer does
  EXPECT_EQ(host->currentText(), "blocked");
  host->hideCurrent();
  EXPECT_FALSE(host->isShowingBar());

  // The only case that lets a bar's own timer run, shortened to 50 ms; the wait allows 2 seconds
  // for slow machines.
  host->show("short", SnackBarBehavior::replaceCurrent, 50);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !host->isShowingBar(); }, 2000));

  // The bar floats at the bottom of the routed area, inside it.
  host->show("placed");
  const QWidget* bar = host->parentWidget()->findChild<QWidget*>("SnackBar");
  ASSERT_NE(bar, nullptr);
  // Together the two checks place the bar in the lower half of the area and not past its bottom
  // edge.
  EXPECT_LE(bar->geometry().bottom(), root->routedArea()->height());
  EXPECT_GT(bar->geometry().top(), root->routedArea()->height() / 2);
}

}  // namespace
}  // namespace torvane
