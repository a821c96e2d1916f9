#include "catalogue/sync/catalogue_refresh.h"

#include <QDebug>

#include "accounts/account_keys.h"
#include "accounts/account_store.h"
#include "catalogue/sync/catalogue_sync_errors.h"
#include "catalogue/sync/player_api_answer_source.h"
#include "core/preference_keys.h"
#include "platform/async.h"
#include "platform/clock.h"

namespace torvane {

QCoro::Task<> clearCatalogueTables(CatalogueDatabase& database) {
  co_await database.transaction([](CatalogueDatabase& nested) -> QCoro::Task<> {
    co_await nested.runJob([](SqliteConnection& c) {
      c.execute(
          "DELETE FROM \"movies\"; DELETE FROM \"series\"; DELETE FROM \"channels\"; "
          "DELETE FROM \"channel_categories\"");
    });
  });
}

std::shared_ptr<CatalogueRefresh> CatalogueRefresh::create(std::shared_ptr<CatalogueDatabase> database,
                                                           PreferencesStore* prefs,
                                                           CatalogueRefreshOptions options,
                                                           CatalogueProgress progress,
                                                           CancelToken cancelled) {
  return std::shared_ptr<CatalogueRefresh>(
      new CatalogueRefresh(std::move(database), prefs, options, std::move(progress), std::move(cancelled)));
}

CatalogueRefresh::CatalogueRefresh(std::shared_ptr<CatalogueDatabase> database, PreferencesStore* prefs,
                                   CatalogueRefreshOptions options, CatalogueProgress progress,
                                   CancelToken cancelled)
    : database_(std::move(database)),
      prefs_(prefs),
      options_(options),
      progress_(std::move(progress)),
      cancelled_(std::move(cancelled)) {
  sourceFactory_ = [](const AccountRecord& account, const QString& apiUrl, const CancelToken& abort) {
    return std::make_shared<PlayerApiAnswerSource>(createCatalogueHttpClient(), apiUrl, account.userName,
                                                   account.password, abort);
  };
}

void CatalogueRefresh::abort(const QString& reason) {
  abort_.cancel(reason);
}

void CatalogueRefresh::throwIfCancelled() const {
  if (cancelled_.isCancelled()) throw CatalogueStateError();
}

QCoro::Task<> CatalogueRefresh::pauseAfterSection() {
  throwIfCancelled();
  if (options_.sectionPauseMs > 0) co_await delayMs(options_.sectionPauseMs);
}

QCoro::Task<CatalogueLoadOutcome> CatalogueRefresh::loadCatalogue(
    std::function<void(const AccountRecord&)> onAccount) {
  const std::shared_ptr<CatalogueRefresh> self = shared_from_this();
  const AccountStore accounts(prefs_);
  const std::optional<AccountRecord> account = accounts.loadCurrentAccount();
  const std::optional<QString> apiUrl = accounts.loadPlayerApiUrl();
  if (cancelled_.isCancelled()) co_return CatalogueLoadOutcome::stopped;
  if (!account || !apiUrl || apiUrl->isEmpty()) co_return CatalogueLoadOutcome::missingUserData;
  if (onAccount) onAccount(*account);
  try {
    co_await refresh(*account, *apiUrl);
  } catch (...) {
    lastErrorTypeName_ = catalogueErrorTypeName(std::current_exception());
    qInfo().noquote() << QStringLiteral("Catalogue refresh failed: ") + lastErrorTypeName_;
    co_return cancelled_.isCancelled() ? CatalogueLoadOutcome::cancelled : CatalogueLoadOutcome::failed;
  }
  co_return cancelled_.isCancelled() ? CatalogueLoadOutcome::stopped : CatalogueLoadOutcome::completed;
}

QCoro::Task<> CatalogueRefresh::refresh(AccountRecord account, QString apiUrl) {
  const std::shared_ptr<CatalogueRefresh> self = shared_from_this();
  const AccountContentStateStore contentState(prefs_);
  const QString currentKey = accountKey(account);
  const std::optional<QString> storedKey = prefs().getString(PreferenceKeys::catalogAccountKey);

  // The marks now in the database belong to the account whose catalogue it holds.
  if (storedKey) {
    co_await contentState.snapshotAccountContentState(*database_, *storedKey);
  } else if (options_.snapshotWithoutStoredKey) {
    co_await contentState.snapshotAccountContentState(*database_, currentKey);
  }

  CatalogueImport import(sourceFactory_(account, apiUrl, abort_), progress_, cancelled_);
  QCoro::Task<> replacing =
      database_->transaction([this, &account, &import](CatalogueDatabase& transaction) -> QCoro::Task<> {
        co_await refreshCatalogueTables(transaction, account, import);
      });
  co_await std::move(replacing);

  // Committed: the preferences follow as one atomic write.
  PreferencesStore::Batch batch;
  contentState.addEpisodeProgressRestore(batch, currentKey);
  batch.set(PreferenceKeys::contentCatalogRevision, QString::number(Clock::current().nowUs()));
  batch.set(PreferenceKeys::initialDataLoaded, true);
  if (!prefs().commit(batch)) throw PreferencesWriteError();
}

QCoro::Task<> CatalogueRefresh::refreshCatalogueTables(CatalogueDatabase& transaction,
                                                       const AccountRecord& account,
                                                       CatalogueImport& import) {
  co_await clearCatalogueTables(transaction);
  co_await import.importLiveCatalogue(transaction);
  co_await pauseAfterSection();
  co_await import.importMovieCatalogue(transaction);
  co_await pauseAfterSection();
  co_await import.importSeriesCatalogue(transaction);
  co_await pauseAfterSection();
  throwIfCancelled();
  const AccountContentStateStore contentState(prefs_);
  QCoro::Task<> restoring = contentState.restoreCatalogueUserState(transaction, account);
  co_await std::move(restoring);
}

}  // namespace torvane
