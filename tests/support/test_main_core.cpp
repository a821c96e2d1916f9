// GoogleTest entry for logic tests: one QCoreApplication for the whole executable.
#include <gtest/gtest.h>
#include <QCoreApplication>

#include "platform/http_client.h"
#include "support/temp_home.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  torvane::test::isolateHomeForProcess();
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("torvane"));
  const int result = RUN_ALL_TESTS();
  torvane::HttpClient::closeThreadManager();
  return result;
}
