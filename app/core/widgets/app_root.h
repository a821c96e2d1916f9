#pragma once

#include <QPointer>
#include <QString>
#include <QTranslator>
#include <QWidget>
#include <functional>
#include <memory>

namespace torvane {

class AppTitleBar;
class Navigator;
class SnackBarHost;

// The top of the screen tree inside the app window: the title bar above the routed area, which
// holds the Navigator and the SnackBarHost. It follows appLanguage: each change sets the
// routed area's locale (one of the eight interface languages; English for any other code) and
// direction (right-to-left for "ar"), loads Qt's own translations of its built-in texts and
// re-labels the open screens, which stay on the stack.
class AppRoot : public QWidget {
  Q_OBJECT

 public:
  // `firstScreen` (required; the app's is the splash) becomes the first route.
  explicit AppRoot(QWidget* firstScreen, QWidget* parent = nullptr);
  ~AppRoot() override;

  AppTitleBar* titleBar() const { return titleBar_; }
  QWidget* routedArea() const { return routedArea_; }
  Navigator* navigator() const { return navigator_; }
  SnackBarHost* snackBarHost() const { return snackBarHost_; }
  QString languageCode() const { return languageCode_; }

 private:
  void applyLanguage(const QString& code);

  AppTitleBar* titleBar_;
  QWidget* routedArea_;
  Navigator* navigator_;
  SnackBarHost* snackBarHost_;
  QString languageCode_;
  std::unique_ptr<QTranslator> qtTranslator_;
};

// Attaches a new AppRoot with `firstScreen` as the content of `window` (replacing any earlier one).
// The window keeps ownership.
AppRoot* runAppRoot(QWidget* window, QWidget* firstScreen);

}  // namespace torvane
