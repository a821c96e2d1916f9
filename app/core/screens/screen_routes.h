#pragma once

#include <QWidget>
#include <functional>

namespace torvane {

// How a catalogue loading screen runs and where it goes when done.
struct CatalogueLoadingOptions {
  bool locked = false;                    // no exit button, back navigation refused
  int sectionPauseMs = 1000;              // pause after each section, inside the transaction
  bool isRefresh = false;                 // false: a first load (exit signs out, done replaces)
  bool snapshotWithoutStoredKey = false;  // no catalog_account_key: snapshot under this account
  bool goHomeWhenDone = false;            // a refresh: clear the stack down to a new home screen

  bool operator==(const CatalogueLoadingOptions&) const = default;

  // After a sign-in: may be left (signing out), replaced by the home screen when done.
  static CatalogueLoadingOptions firstLoad();
  // The home screen's refresh: pushed and awaited, closes with true or false.
  static CatalogueLoadingOptions homeRefresh();
  // Start-up, library re-check and playlist switch: locked, the home screen becomes the only route.
  static CatalogueLoadingOptions startup();
};

// The screens of the main road that live in modules linking this one (home, login, loading).
// The library module fills the factories at start-up (registerMainRoad); until then a factory
// gives null. Each call makes a new screen, owned by whoever places it in a navigator.
namespace ScreenRoutes {

using ScreenFactory = std::function<QWidget*()>;
using LoadingFactory = std::function<QWidget*(const CatalogueLoadingOptions&)>;

void setHomeScreenFactory(ScreenFactory factory);
void setLoginScreenFactory(ScreenFactory factory);
void setCatalogueLoadingFactory(LoadingFactory factory);

QWidget* homeScreen();
QWidget* loginScreen();
QWidget* catalogueLoadingScreen(const CatalogueLoadingOptions& options);

// The loading screen of start-up, re-check and playlist switch (CatalogueLoadingOptions::startup).
QWidget* buildStartupCatalogueLoading();

}  // namespace ScreenRoutes

}  // namespace torvane
