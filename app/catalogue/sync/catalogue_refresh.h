#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>

#include "accounts/account_record.h"
#include "accounts/account_services.h"
#include "catalogue/catalogue_database.h"
#include "catalogue/sync/account_content_state_store.h"
#include "catalogue/sync/catalogue_answer_source.h"
#include "catalogue/sync/catalogue_import.h"
#include "catalogue/sync/catalogue_load_progress.h"
#include "platform/async_mutex.h"
#include "platform/cancel_token.h"
#include "platform/preferences_store.h"

namespace torvane {

// The settings of the loading screen that the load itself reads.
struct CatalogueRefreshOptions {
  int sectionPauseMs = 1000;              // pause after each section, inside the transaction
  bool snapshotWithoutStoredKey = false;  // no catalog_account_key: snapshot under the current account
  // Loads holding the same lock run one at a time (the app has one): a load started while an
  // earlier one still unwinds from its cancel waits for it. None: not serialised.
  AsyncMutex* loadLock = nullptr;
};

// How a load ended, for the loading screen.
enum class CatalogueLoadOutcome {
  completed,        // catalogue replaced, marks restored, keys written
  missingUserData,  // no current account or player-API URL: nothing done
  stopped,    // cancelled before it began, or after the commit (the new catalogue stays): do nothing more
  cancelled,  // the cancel stopped it with its state error, logged; nothing changed (no message)
  failed,     // an error, logged by type; the previous catalogue, marks and keys stay
};

// Empties movies, series, channels and channel_categories (in that order) in a nested transaction.
QCoro::Task<> clearCatalogueTables(CatalogueDatabase& database);

// A catalogue load or refresh, without the screen: the loading screen owns one, hands it its
// flags, a progress callback (its updateLoadStep) and its cancelled flag, and shows the outcome.
//
// The marks in the database are snapshotted under the key of the account whose catalogue it
// holds; then one transaction wipes the tables, imports live, movies and series (each followed by
// the section pause), restores the current account's marks and, as its last step, writes the
// preferences as one atomic batch: the episode-progress keys replaced by the account's,
// catalog_account_key, content_catalog_revision and initial_data_loaded. A failure of that write
// rolls the catalogue back; a commit that fails after it puts the keys back. So the database and
// catalog_account_key always name the same account, and a failure or cancel before the commit
// leaves the catalogue, the marks and those keys as they were.
//
// Make it with create(); a running load keeps the object alive. UI thread only.
class CatalogueRefresh : public std::enable_shared_from_this<CatalogueRefresh> {
 public:
  // Makes the answer source for an account (default: the player API over createCatalogueHttpClient).
  using SourceFactory = std::function<std::shared_ptr<CatalogueAnswerSource>(
      const AccountRecord& account, const QString& apiUrl, const CancelToken& abort)>;

  static std::shared_ptr<CatalogueRefresh> create(std::shared_ptr<CatalogueDatabase> database,
                                                  AccountServices services, CatalogueRefreshOptions options,
                                                  CatalogueProgress progress = {},
                                                  CancelToken cancelled = {});

  void setAnswerSourceFactory(SourceFactory factory) { sourceFactory_ = std::move(factory); }

  // The whole run: reads the current account and player-API URL, calls `onAccount` (the screen's
  // branding) and refreshes. Never throws: a failure is logged as "Catalogue refresh failed: " and
  // the error's type name.
  QCoro::Task<CatalogueLoadOutcome> loadCatalogue(std::function<void(const AccountRecord&)> onAccount = {});

  // Snapshot, transaction and key writes for `account`; throws what failed.
  QCoro::Task<> refresh(AccountRecord account, QString apiUrl);

  // The transaction body (on the transaction's view of the database).
  QCoro::Task<> refreshCatalogueTables(CatalogueDatabase& transaction, const AccountRecord& account,
                                       CatalogueImport& import);

  // The screen went away: the load is cancelled and a running request aborted (it then rolls back).
  void abort(const QString& reason = QStringLiteral("The catalogue loading screen was closed"));

  // The type name of the last failure ("" when none).
  QString lastErrorTypeName() const { return lastErrorTypeName_; }

 private:
  CatalogueRefresh(std::shared_ptr<CatalogueDatabase> database, AccountServices services,
                   CatalogueRefreshOptions options, CatalogueProgress progress, CancelToken cancelled);
  QCoro::Task<CatalogueLoadOutcome> runLoad(std::function<void(const AccountRecord&)> onAccount);
  QCoro::Task<> pauseAfterSection();
  void throwIfCancelled() const;
  PreferencesStore& prefs() const { return *services_.prefs; }

  std::shared_ptr<CatalogueDatabase> database_;
  AccountServices services_;
  CatalogueRefreshOptions options_;
  CatalogueProgress progress_;
  CancelToken cancelled_;
  CancelToken abort_;
  SourceFactory sourceFactory_;
  QString lastErrorTypeName_;
};

}  // namespace torvane
