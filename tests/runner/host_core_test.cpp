// The engine host's platform-neutral core: paths, loading `app`, the first-frame rule, the
// deferred-delete pump, the start-up's exit seam and the top-level message handling.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "app_library.h"
#include "deferred_delete_pump.h"
#include "first_frame_notifier.h"
#include "host_paths.h"
#include "host_startup.h"
#include "library_beside.h"
#include "top_level_delegates.h"
#include "top_level_window_state.h"

namespace torvane::host {
namespace {

// Runs the event loop's turns until `done` holds (or a generous deadline passes).
template <typename Condition>
bool processUntil(Condition done) {
  QDeadlineTimer deadline(10000);
  while (!done() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  // Asked once more after the loop, so a timeout comes back as false and a condition met in the
  // last turn still counts.
  return done();
}

// Keeps the working directory and puts it back.
class WorkingDirectory {
 public:
  // The old directory is read in the initialiser list, before the body changes it. Swapping the
  // two would store the new directory and restore nothing.
  explicit WorkingDirectory(const QString& path) : previous_(QDir::currentPath()) { QDir::setCurrent(path); }
  // The tests declare this object after their temporary folders, so it is destroyed first and the
  // process has left a folder before that folder is removed.
  ~WorkingDirectory() { QDir::setCurrent(previous_); }

 private:
  QString previous_;
};

TEST(HostPaths, RelativePathsResolveFromTheExecutableFolder) {
  struct Case {
    const char* path;
    const char* expected;
  };
  // Backslashes count as separators on any platform and ".." is folded away, so
  // data\..\other\app.so ends in /opt/torvane/other/app.so. A path with a leading slash or a drive
  // letter is already absolute and does not get the executable folder in front.
  const Case cases[] = {
      {"data\\app.so", "/opt/torvane/data/app.so"},
      {"data\\icudtl.dat", "/opt/torvane/data/icudtl.dat"},
      {"data/assets", "/opt/torvane/data/assets"},
      {"data\\..\\other\\app.so", "/opt/torvane/other/app.so"},
      {"/srv/app.so", "/srv/app.so"},
      {"C:\\Program Files\\Torvane\\data\\app.so", "C:/Program Files/Torvane/data/app.so"},
  };
  QTemporaryDir elsewhere;
  // Moves the process away from the executable folder, so that a result built on the working
  // directory would show up as a wrong prefix.
  WorkingDirectory cwd(elsewhere.path());
  for (const Case& c : cases)
    EXPECT_EQ(resolveHostPath(QStringLiteral("/opt/torvane"), QString::fromUtf8(c.path)),
              QString::fromUtf8(c.expected))
        << c.path;
  const HostPaths paths =
      resolveHostPaths(QStringLiteral("/opt/torvane"), QStringLiteral("data\\assets"),
                       QStringLiteral("data\\icudtl.dat"), QStringLiteral("data\\app.so"));
  EXPECT_EQ(paths.assets, QStringLiteral("/opt/torvane/data/assets"));
  EXPECT_EQ(paths.icuData, QStringLiteral("/opt/torvane/data/icudtl.dat"));
  EXPECT_EQ(paths.programLibrary, QStringLiteral("/opt/torvane/data/app.so"));
}

TEST(HostPaths, LibrariesAreTakenOnlyFromTheExecutableFolder) {
  QTemporaryDir program, elsewhere;
  // Opening for writing creates an empty file, and the temporary QFile closes it at the end of the
  // statement. Only the name and kind of the entry matter here, not its content.
  QFile(program.filePath(QStringLiteral("libmpv-2.dll"))).open(QIODevice::WriteOnly);
  QFile(elsewhere.filePath(QStringLiteral("mpv-2.dll"))).open(QIODevice::WriteOnly);
  WorkingDirectory cwd(elsewhere.path());
  const QStringList names = {QStringLiteral("mpv-2.dll"), QStringLiteral("libmpv-2.dll")};
  // The name listed first exists only in the working directory, so the search has to pass over it
  // and take the second name from the program folder.
  EXPECT_EQ(libraryBeside(program.path(), names), program.filePath(QStringLiteral("libmpv-2.dll")));
  EXPECT_EQ(libraryBeside(program.path(), {QStringLiteral("sqlite3.dll")}), QString());
  // A folder of that name is no library.
  QDir(program.path()).mkdir(QStringLiteral("sqlite3.dll"));
  EXPECT_EQ(libraryBeside(program.path(), {QStringLiteral("sqlite3.dll")}), QString());
}

TEST(AppLibrary, LoadsTheExecutableFoldersAppNeverTheWorkingDirectorys) {
  QTemporaryDir program, other;
  // QFile::copy does not create missing folders, so data has to exist before the copy.
  ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("data")));
  ASSERT_TRUE(
      QFile::copy(QStringLiteral(FAKE_EMBEDDED_APP), program.filePath(QStringLiteral("data/app.so"))));

  {
    // Started from elsewhere: the program's own `app` loads and starts.
    WorkingDirectory cwd(other.path());
    AppLibrary library;
    ASSERT_TRUE(library.load(resolveHostPath(program.path(), QStringLiteral("data\\app.so"))))
        << library.errorString().toStdString();
    // The guarded pointer turns null when the widget dies, which is how the check after stop()
    // sees that stopping destroyed the root. The fake app holds its root as a member, so deleting
    // the app deletes the widget too.
    QPointer<QWidget> root = library.start();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->objectName(), QStringLiteral("FakeAppRoot"));
    library.stop();
    EXPECT_FALSE(root);
  }
  {
    // A program folder without `app`: the working directory's copy is not taken instead.
    WorkingDirectory cwd(program.path());
    // The working directory now does hold data/app.so. Both loads must still fail: the absolute
    // path points into a folder without the file, and a bare relative path is refused. Starting
    // after a failed load gives null.
    AppLibrary library;
    EXPECT_FALSE(library.load(resolveHostPath(other.path(), QStringLiteral("data\\app.so"))));
    EXPECT_FALSE(library.load(QStringLiteral("data/app.so")));
    EXPECT_EQ(library.start(), nullptr);
  }
}

TEST(AppLibrary, TheAppLibraryExportsTheEmbeddedEntryPoints) {
  AppLibrary library;
  // This takes the library named by the build instead of the fake one, and only loads it. Nothing
  // is started, so there is nothing to stop.
  EXPECT_TRUE(library.load(QStringLiteral(TORVANE_APP_LIBRARY))) << library.errorString().toStdString();
}

class PaintCounter : public QObject {
 public:
  int paints = 0;
  // Returning false lets every event go on to the widget, so counting does not change how the root
  // behaves.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST(FirstFrameNotifier, FiresOnceForAHiddenRootAfterLayoutAndOneTurn) {
  QWidget root;
  root.resize(400, 300);
  auto* layout = new QVBoxLayout(&root);
  layout->setContentsMargins(0, 0, 0, 0);
  // Created without a parent: adding it to the layout makes it a child of the root, which then
  // deletes it.
  auto* child = new QWidget;
  layout->addWidget(child);
  PaintCounter painter;
  root.installEventFilter(&painter);

  FirstFrameNotifier notifier;
  int frames = 0;
  // Recorded inside the callback, because the check is about the geometry at the moment of the
  // frame. Qt normally puts off the layout of a hidden widget until it is shown, so the full
  // 400x300 means the layout was run on purpose.
  QRect childAtFrame;
  notifier.arm(&root, [&] {
    ++frames;
    childAtFrame = child->geometry();
  });
  EXPECT_EQ(frames, 0) << "the frame waits for a turn of the event loop";
  ASSERT_TRUE(processUntil([&] { return frames > 0; }));
  EXPECT_EQ(childAtFrame, QRect(0, 0, 400, 300)) << "the root is laid out by the frame";
  EXPECT_FALSE(root.isVisible());
  EXPECT_EQ(painter.paints, 0);
  // One more turn gives a second, unwanted call the chance to show itself before the count is
  // checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(frames, 1);
  EXPECT_FALSE(notifier.isPending());
}

TEST(FirstFrameNotifier, ARootGoneBeforeTheFrameRunsNothingAndReArmingReplaces) {
  FirstFrameNotifier notifier;
  int first = 0, second = 0, gone = 0;
  // The root dies while its callback is still waiting, and the same notifier is then armed twice
  // for another widget. Of the three callbacks only the last may run.
  auto* root = new QWidget;
  notifier.arm(root, [&] { ++gone; });
  delete root;
  QWidget other;
  notifier.arm(&other, [&] { ++first; });
  notifier.arm(&other, [&] { ++second; });
  ASSERT_TRUE(processUntil([&] { return second > 0; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(gone, 0);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);

  // Here nothing is armed after the deletion, so the dead root itself has to cancel the callback.
  // In the first part a later arm() could have replaced it and hidden a failure.
  auto* dying = new QWidget;
  int late = 0;
  notifier.arm(dying, [&] { ++late; });
  delete dying;
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(late, 0);
}

TEST(DeferredDeletePump, DeletesWithoutExec) {
  // This test runs outside exec(), as the host runs under the runner's message loop.
  QPointer<QObject> closed = new QObject;
  // Outside exec(), Qt keeps a deferred delete queued however often processEvents() runs. The
  // check after the loop proves this, since otherwise the pump would have nothing to show.
  closed->deleteLater();
  for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
  ASSERT_TRUE(closed) << "without exec() nothing runs the deferred delete";

  // The object was marked for deletion before the pump existed, so the pump must also clear what
  // is already waiting.
  DeferredDeletePump pump(5);
  EXPECT_TRUE(processUntil([&] { return closed.isNull(); }));

  // Deleted later from inside a Qt event (a queued call), too.
  QPointer<QObject> fromEvent = new QObject;
  // The queued call makes deleteLater() run during event delivery. Qt stores the nesting level
  // with the deferred delete, so this is a separate case from the request made at top level above.
  QMetaObject::invokeMethod(
      fromEvent, [&] { fromEvent->deleteLater(); }, Qt::QueuedConnection);
  EXPECT_TRUE(processUntil([&] { return fromEvent.isNull(); }));
}

TEST(HostStartup, AFailedStartEndsTheProcessWithOneAndAStartedRootIsAttached) {
  // -1 stands for "exit was not called", which keeps a missing call apart from any code the
  // start-up passes.
  int exitCode = -1;
  QWidget* attached = nullptr;
  // The steps are filled by position: start, attach, exit. Exit is only a callback here, so the
  // test carries on after a failed start and can check that attach was skipped.
  HostStartupSteps steps{[] { return static_cast<QWidget*>(nullptr); },
                         [&](QWidget* root) { attached = root; }, [&](int code) { exitCode = code; }};
  EXPECT_EQ(startHostedApp(steps), nullptr);
  EXPECT_EQ(exitCode, 1);
  EXPECT_EQ(attached, nullptr);

  QWidget root;
  exitCode = -1;
  // Only the start step is replaced. The other two still write to the same locals, which is why
  // exitCode was reset first.
  steps.startApp = [&] { return &root; };
  EXPECT_EQ(startHostedApp(steps), &root);
  EXPECT_EQ(attached, &root);
  EXPECT_EQ(exitCode, -1);
}

TEST(TopLevelDelegates, AskedInOrderFirstResultWinsRemovedOnesNeverRun) {
  TopLevelDelegates delegates;
  QStringList calls;
  // Captured by reference, because the id is known only once the third handler has been added. By
  // the time a message is dispatched it holds the real value.
  int third = 0;
  delegates.add([&](const TopLevelMessage& m) -> std::optional<qintptr> {
    calls << QStringLiteral("first");
    // Removing a later handler from inside a handler.
    if (m.message == 2) delegates.remove(third);
    return std::nullopt;
  });
  delegates.add([&](const TopLevelMessage& m) -> std::optional<qintptr> {
    calls << QStringLiteral("second");
    if (m.message == 1) return 42;
    return std::nullopt;
  });
  third = delegates.add([&](const TopLevelMessage&) -> std::optional<qintptr> {
    calls << QStringLiteral("third");
    return 7;
  });

  // Message 1: the first handler declines, the second answers 42, and the third is not asked.
  EXPECT_EQ(delegates.dispatch({0, 1, 0, 0}), std::optional<qintptr>(42));
  EXPECT_EQ(calls, QStringList({QStringLiteral("first"), QStringLiteral("second")}));
  calls.clear();
  // Message 2: the first handler removes the third while the dispatch is under way, and the second
  // declines. The removal has to take effect at once, otherwise the result would be 7.
  EXPECT_EQ(delegates.dispatch({0, 2, 0, 0}), std::nullopt);
  EXPECT_EQ(calls, QStringList({QStringLiteral("first"), QStringLiteral("second")}));
}

TEST(TopLevelWindowState, ActivationMinimiseRestoreAndMinimumSize) {
  struct Step {
    unsigned message;
    quintptr wparam;
    qintptr lparam;
    bool active;
    bool minimized;
    Qt::ApplicationState state;
  };
  // The rows build on each other: each gives the state after its own message and all those before
  // it. Minimised wins over active, so the application is Hidden while minimised, and otherwise
  // Active or Inactive.
  const Step steps[] = {
      {win32::kActivateApp, 0, 0, false, false, Qt::ApplicationInactive},
      {win32::kSize, win32::kSizeMinimized, 0, false, true, Qt::ApplicationHidden},
      {win32::kSize, win32::kSizeMinimized, 0, false, true, Qt::ApplicationHidden},
      {win32::kSize, win32::kSizeRestored, 0, false, false, Qt::ApplicationInactive},
      {win32::kShowWindow, 0, win32::kShowParentClosing, false, true, Qt::ApplicationHidden},
      {win32::kShowWindow, 1, win32::kShowParentOpening, false, false, Qt::ApplicationInactive},
      {win32::kSize, win32::kSizeMinimized, 0, false, true, Qt::ApplicationHidden},
      // Brought to the front while minimised: still hidden until restored.
      {win32::kActivateApp, 1, 0, true, true, Qt::ApplicationHidden},
      {win32::kSize, win32::kSizeMaximized, 0, true, false, Qt::ApplicationActive},
      // Shown for another reason (first show): no change.
      {win32::kShowWindow, 1, 0, true, false, Qt::ApplicationActive},
  };
  TopLevelWindowState state;
  QSignalSpy activeSpy(&state, &TopLevelWindowState::activeChanged);
  QSignalSpy minimizedSpy(&state, &TopLevelWindowState::minimizedChanged);
  QSignalSpy stateSpy(&state, &TopLevelWindowState::applicationStateChanged);
  QList<bool> minimizedSeen;
  for (const Step& step : steps) {
    // An empty result means the message was only watched and is left for others to handle.
    EXPECT_EQ(state.observe({0, step.message, step.wparam, step.lparam}), std::nullopt);
    EXPECT_EQ(state.isActive(), step.active);
    EXPECT_EQ(state.isMinimized(), step.minimized);
    EXPECT_EQ(state.applicationState(), step.state);
  }
  for (const QList<QVariant>& signal : minimizedSpy) minimizedSeen << signal.at(0).toBool();
  EXPECT_EQ(minimizedSeen, QList<bool>({true, false, true, false, true, false}));
  // One change to inactive at the first row and one back to active at the row that brings the
  // window to the front. The state therefore has to start out active.
  ASSERT_EQ(activeSpy.size(), 2);
  // One signal per change of the application state, none for repeats.
  QList<Qt::ApplicationState> states;
  for (const QList<QVariant>& signal : stateSpy) states << signal.at(0).value<Qt::ApplicationState>();
  // Ten rows give seven signals. The repeated minimise, the activation while minimised and the
  // final show message leave the state as it was.
  EXPECT_EQ(states, QList<Qt::ApplicationState>({Qt::ApplicationInactive, Qt::ApplicationHidden,
                                                 Qt::ApplicationInactive, Qt::ApplicationHidden,
                                                 Qt::ApplicationInactive, Qt::ApplicationHidden,
                                                 Qt::ApplicationActive}));

  win32::MinMaxInfo info{};
  // The message carries a pointer to info in its last field, so the answer is written straight
  // into this local. It has to outlive both calls.
  const TopLevelMessage query{0, win32::kGetMinMaxInfo, 0, reinterpret_cast<qintptr>(&info)};
  EXPECT_EQ(state.observe(query), std::nullopt) << "no minimum size: the default answers";
  state.setMinimumSize({1500, 975});
  // Unlike the empty result before, 0 is an answer: the message counts as handled and the sizes
  // have been filled in.
  EXPECT_EQ(state.observe(query), std::optional<qintptr>(0));
  EXPECT_EQ(info.minTrackSize[0], 1500);
  EXPECT_EQ(info.minTrackSize[1], 975);
}

}  // namespace
}  // namespace torvane::host
