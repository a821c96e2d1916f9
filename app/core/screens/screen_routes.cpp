#include "core/screens/screen_routes.h"

namespace torvane {

CatalogueLoadingOptions CatalogueLoadingOptions::firstLoad() {
  return {.locked = false,
          .sectionPauseMs = 1000,
          .isRefresh = false,
          .snapshotWithoutStoredKey = false,
          .goHomeWhenDone = true};
}

CatalogueLoadingOptions CatalogueLoadingOptions::homeRefresh() {
  return {.locked = false,
          .sectionPauseMs = 1000,
          .isRefresh = true,
          .snapshotWithoutStoredKey = true,
          .goHomeWhenDone = false};
}

CatalogueLoadingOptions CatalogueLoadingOptions::startup() {
  return {.locked = true,
          .sectionPauseMs = 1000,
          .isRefresh = true,
          .snapshotWithoutStoredKey = true,
          .goHomeWhenDone = true};
}

namespace ScreenRoutes {
namespace {
struct Factories {
  ScreenFactory home;
  ScreenFactory login;
  LoadingFactory loading;
};
Factories& factories() {
  static Factories f;
  return f;
}
}  // namespace

void setHomeScreenFactory(ScreenFactory factory) {
  factories().home = std::move(factory);
}
void setLoginScreenFactory(ScreenFactory factory) {
  factories().login = std::move(factory);
}
void setCatalogueLoadingFactory(LoadingFactory factory) {
  factories().loading = std::move(factory);
}

QWidget* homeScreen() {
  return factories().home ? factories().home() : nullptr;
}
QWidget* loginScreen() {
  return factories().login ? factories().login() : nullptr;
}
QWidget* catalogueLoadingScreen(const CatalogueLoadingOptions& options) {
  return factories().loading ? factories().loading(options) : nullptr;
}

QWidget* buildStartupCatalogueLoading() {
  return catalogueLoadingScreen(CatalogueLoadingOptions::startup());
}

}  // namespace ScreenRoutes
}  // namespace torvane
