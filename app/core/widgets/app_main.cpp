#include "core/widgets/app_main.h"

#include <QApplication>
#include <QWidget>

namespace torvane {

int runApplication(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("torvane"));
  QWidget window;
  window.setWindowTitle(QStringLiteral("Torvane"));
  window.resize(1200, 760);
  window.show();
  return QApplication::exec();
}

}  // namespace torvane
