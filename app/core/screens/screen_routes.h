#pragma once

#include <QWidget>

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

// The screens of the main road, made for screens in modules that cannot link them (the loading
// screen opens the home screen, the home screen the loading screen). The composition root
// implements it and outlives every screen it hands it to. Each call makes a new screen, owned by
// whoever places it in a navigator; none gives null.
class ScreenRoutes {
 public:
  virtual ~ScreenRoutes() = default;

  virtual QWidget* homeScreen() = 0;
  virtual QWidget* loginScreen() = 0;
  virtual QWidget* catalogueLoadingScreen(const CatalogueLoadingOptions& options) = 0;

  // The loading screen of start-up, re-check and playlist switch (CatalogueLoadingOptions::startup).
  QWidget* startupCatalogueLoading() { return catalogueLoadingScreen(CatalogueLoadingOptions::startup()); }
};

}  // namespace torvane
