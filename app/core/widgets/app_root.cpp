/*
 * Builds the widget tree inside the window, a title bar over a routed area, and keeps locale, text
 * direction and Qt's own translator in step with the app language. The constructor creates the
 * widgets, applies the language once by hand and then listens for changes, so the first screen
 * opens with locale and direction already set. runAppRoot empties the window's layout before it
 * puts a new root there.
 */
#include "core/widgets/app_root.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "core/translations.h"
#include "core/widgets/app_title_bar.h"
#include "core/widgets/navigator.h"
#include "core/widgets/snack_bar_host.h"
#include "core/widgets/theme.h"

namespace torvane {

AppRoot::AppRoot(QWidget* firstScreen, QWidget* parent) : QWidget(parent) {
  Q_ASSERT_X(firstScreen, "AppRoot", "the app root needs a first screen");
  setObjectName(QStringLiteral("AppRoot"));
  setAutoFillBackground(true);
  QPalette pal = Theme::current().palette();
  setPalette(pal);

  titleBar_ = new AppTitleBar(this);
  routedArea_ = new QWidget(this);
  routedArea_->setObjectName(QStringLiteral("RoutedArea"));
  navigator_ = new Navigator(routedArea_);
  auto* routedLayout = new QVBoxLayout(routedArea_);
  routedLayout->setContentsMargins(0, 0, 0, 0);
  routedLayout->addWidget(navigator_);
  snackBarHost_ = new SnackBarHost(routedArea_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(titleBar_);
  layout->addWidget(routedArea_, 1);

  applyLanguage(appLanguage().value());
  connect(&appLanguage(), &AppLanguage::changed, this, &AppRoot::applyLanguage);

  navigator_->open(firstScreen);
}

AppRoot::~AppRoot() {
  // Taken out while the translator still exists; the unique_ptr frees it right after this body.
  if (qtTranslator_) QCoreApplication::removeTranslator(qtTranslator_.get());
}

void AppRoot::applyLanguage(const QString& code) {
  const QString language = resolveInterfaceLanguage(code);
  const bool changed = language != languageCode_;
  languageCode_ = language;
  const QLocale locale = interfaceLocale(language);
  const Qt::LayoutDirection direction = language == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight;

  // Dialogs and widgets made before they are placed in the tree start in the right language.
  QLocale::setDefault(locale);
  setLocale(locale);
  setLayoutDirection(direction);
  // The routed screens get an explicit direction of their own.
  routedArea_->setLocale(locale);
  routedArea_->setLayoutDirection(direction);

  // The same language with a translator in place needs no reload. After a failed load
  // qtTranslator_ is null, so the load is tried again even for an unchanged code.
  if (!changed && qtTranslator_) return;
  if (qtTranslator_) {
    QCoreApplication::removeTranslator(qtTranslator_.get());
    qtTranslator_.reset();
  }
  auto translator = std::make_unique<QTranslator>();
  if (translator->load(QStringLiteral("qtbase_") + language,
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator.get());
    qtTranslator_ = std::move(translator);
  }
}

AppRoot* runAppRoot(QWidget* window, QWidget* firstScreen) {
  QLayout* layout = window->layout();
  if (!layout) {
    layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  // takeAt hands over the layout item but not its widget. The item is deleted here, the old widget
  // later from the event loop, in case one of its own handlers is still running.
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* old = item->widget()) old->deleteLater();
    delete item;
  }
  auto* root = new AppRoot(firstScreen, window);
  layout->addWidget(root);
  root->show();
  return root;
}

}  // namespace torvane
