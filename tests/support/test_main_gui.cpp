// GoogleTest entry for widget tests: one QApplication, offscreen unless told otherwise.
#include <gtest/gtest.h>
#include <QApplication>

#include "platform/http_client.h"
#include "support/temp_home.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  torvane::test::isolateHomeForProcess();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("torvane"));
  const int result = RUN_ALL_TESTS();
  torvane::HttpClient::closeThreadManager();
  return result;
}
