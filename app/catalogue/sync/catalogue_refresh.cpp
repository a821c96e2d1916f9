/*
 * Replaces the stored catalogue with the current account's inside one database transaction and
 * turns the result into an outcome for the loading screen. Control runs from the lock in
 * loadCatalogue, through the account lookup in runLoad, to refresh, which snapshots the old marks
 * and then imports, restores and writes preferences. Two tokens are shared along the way:
 * cancelled_ is checked between steps, and abort_ goes to the answer source. Errors inside the
 * transaction travel as exceptions, so it rolls back before runLoad turns them into an outcome.
 */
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

namespace {

// The preferences a completed load writes, as they were before it: written back when the
// catalogue's commit fails after them.
class LoadedKeysUndo {
 public:
  // Must be built before the load's batch is committed, since it reads the values as they stand at
  // that moment.
  explicit LoadedKeysUndo(const PreferencesStore& prefs) {
    for (const QString& key : prefs.keys()) {
      if (AccountContentStateStore::isEpisodeProgressKey(key)) before_.append({key, prefs.get(key)});
    }
    // These three are recorded even when absent: the missing value stays an empty optional, which
    // tells apply to remove the key instead of setting it.
    for (const QString& key : {PreferenceKeys::catalogAccountKey, PreferenceKeys::contentCatalogRevision,
                               PreferenceKeys::initialDataLoaded}) {
      before_.append({key, prefs.get(key)});
    }
  }

  // Removals go in before the old values. If the store held progress key A before and the load
  // left B, the batch removes B and sets A; without the first loop B would stay beside the
  // restored catalogue.
  void apply(PreferencesStore& prefs) const {
    PreferencesStore::Batch batch;
    for (const QString& key : prefs.keys()) {
      if (AccountContentStateStore::isEpisodeProgressKey(key)) batch.remove(key);
    }
    for (const auto& [key, value] : before_) {
      if (value) {
        batch.set(key, *value);
      } else {
        batch.remove(key);
      }
    }
    // The write's result is handed to the logger, not thrown, so refresh can still rethrow the
    // error that made the commit fail.
    PreferencesStore::logWriteFailure(prefs.commit(batch), "catalogue keys after a failed commit");
  }

 private:
  QList<std::pair<QString, std::optional<PreferencesStore::Value>>> before_;
};

}  // namespace

// When called on the view of an outer transaction, as refreshCatalogueTables does, the deletes are
// undone if that outer transaction rolls back.
QCoro::Task<> clearCatalogueTables(CatalogueDatabase& database) {
  QCoro::Task<> clearing = database.transaction([](CatalogueDatabase& nested) -> QCoro::Task<> {
    QCoro::Task<> deleting = nested.runJob([](SqliteConnection& c) {
      c.execute(
          "DELETE FROM \"movies\"; DELETE FROM \"series\"; DELETE FROM \"channels\"; "
          "DELETE FROM \"channel_categories\"");
    });
    co_await deleting;
  });
  co_await clearing;
}

std::shared_ptr<CatalogueRefresh> CatalogueRefresh::create(std::shared_ptr<CatalogueDatabase> database,
                                                           AccountServices services,
                                                           CatalogueRefreshOptions options,
                                                           CatalogueProgress progress,
                                                           CancelToken cancelled) {
  // std::make_shared cannot reach the private constructor. The object must be owned by a
  // shared_ptr, because loadCatalogue and refresh call shared_from_this.
  return std::shared_ptr<CatalogueRefresh>(new CatalogueRefresh(std::move(database), services, options,
                                                                std::move(progress), std::move(cancelled)));
}

CatalogueRefresh::CatalogueRefresh(std::shared_ptr<CatalogueDatabase> database, AccountServices services,
                                   CatalogueRefreshOptions options, CatalogueProgress progress,
                                   CancelToken cancelled)
    : database_(std::move(database)),
      services_(services),
      options_(options),
      progress_(std::move(progress)),
      cancelled_(std::move(cancelled)) {
  sourceFactory_ = [](const AccountRecord& account, const QString& apiUrl, const CancelToken& abort) {
    return std::make_shared<PlayerApiAnswerSource>(createCatalogueHttpClient(), apiUrl, account.userName,
                                                   account.password, abort);
  };
}

// The flag is set before the request is aborted, so when the request's error reaches runLoad the
// load already counts as cancelled, not failed.
void CatalogueRefresh::abort(const QString& reason) {
  if (!cancelled_.isCancelled()) cancelled_.cancel(QString::fromLatin1(kCatalogueRefreshCancelled));
  abort_.cancel(reason);
}

void CatalogueRefresh::throwIfCancelled() const {
  if (cancelled_.isCancelled()) throw CatalogueStateError();
}

// The check comes before the pause, so a cancel skips the wait. One that arrives during the delay
// is left to later checks; after the last section that is the throwIfCancelled in
// refreshCatalogueTables.
QCoro::Task<> CatalogueRefresh::pauseAfterSection() {
  throwIfCancelled();
  if (options_.sectionPauseMs > 0) co_await delayMs(options_.sectionPauseMs);
}

QCoro::Task<CatalogueLoadOutcome> CatalogueRefresh::loadCatalogue(
    std::function<void(const AccountRecord&)> onAccount) {
  // Keeps the object alive while this coroutine is suspended, even if the screen drops its
  // pointer.
  const std::shared_ptr<CatalogueRefresh> self = shared_from_this();
  AsyncMutex::Guard exclusive;
  // The guard lives until this coroutine ends, so the next load starts after this one has finished
  // its rollback or commit.
  if (options_.loadLock) exclusive = co_await options_.loadLock->lock();
  QCoro::Task<CatalogueLoadOutcome> loading = runLoad(std::move(onAccount));
  const CatalogueLoadOutcome outcome = co_await loading;
  co_return outcome;
}

QCoro::Task<CatalogueLoadOutcome> CatalogueRefresh::runLoad(
    std::function<void(const AccountRecord&)> onAccount) {
  // Read after the lock is held, so a load that had to wait uses the account that is current when
  // its turn comes.
  const AccountStore accounts(services_);
  const std::optional<AccountRecord> account = accounts.loadCurrentAccount();
  const std::optional<QString> apiUrl = accounts.loadPlayerApiUrl();
  if (cancelled_.isCancelled()) co_return CatalogueLoadOutcome::stopped;
  if (!account || !apiUrl || apiUrl->isEmpty()) co_return CatalogueLoadOutcome::missingUserData;
  if (onAccount) onAccount(*account);
  try {
    QCoro::Task<> refreshing = refresh(*account, *apiUrl);
    co_await refreshing;
  } catch (...) {
    lastErrorTypeName_ = QString::fromLatin1(currentExceptionTypeName());
    qInfo().noquote() << QStringLiteral("Catalogue refresh failed: ") + lastErrorTypeName_;
    // The flag decides, not the exception type: a network error caused by abort also ends as
    // cancelled.
    co_return cancelled_.isCancelled() ? CatalogueLoadOutcome::cancelled : CatalogueLoadOutcome::failed;
  }
  // Reaching this line means refresh returned and the commit is done, so a cancel seen here came
  // too late to undo anything.
  co_return cancelled_.isCancelled() ? CatalogueLoadOutcome::stopped : CatalogueLoadOutcome::completed;
}

// The account and URL are taken by value because the coroutine's frame must own them across its
// suspensions.
QCoro::Task<> CatalogueRefresh::refresh(AccountRecord account, QString apiUrl) {
  const std::shared_ptr<CatalogueRefresh> self = shared_from_this();
  const AccountContentStateStore contentState(prefs());
  const QString currentKey = accountKey(account);
  const std::optional<QString> storedKey = prefs().getString(PreferenceKeys::catalogAccountKey);

  // The marks now in the database belong to the account whose catalogue it holds.
  if (storedKey || options_.snapshotWithoutStoredKey) {
    // If the tables hold account A's catalogue and B is loading, the marks are saved under A's
    // stored key. B's key is used when no key is stored and the option allows it.
    QCoro::Task<> snapshotting =
        contentState.snapshotAccountContentState(*database_, storedKey ? *storedKey : currentKey);
    co_await snapshotting;
  }

  CatalogueImport import(sourceFactory_(account, apiUrl, abort_), progress_, cancelled_);
  // The keys that name the catalogue's account are written as the transaction's last step, as one
  // atomic batch: when that write fails the catalogue rolls back with it. Written after the commit,
  // a failure would leave this account's marks in the database under the previous account's key,
  // and the next load (a Retry) would snapshot them under that key.
  std::optional<LoadedKeysUndo> undo;
  QCoro::Task<> replacing = database_->transaction([this, &account, &import, &contentState, &currentKey,
                                                    &undo](CatalogueDatabase& transaction) -> QCoro::Task<> {
    co_await refreshCatalogueTables(transaction, account, import);
    PreferencesStore::Batch batch;
    contentState.addEpisodeProgressRestore(batch, currentKey);
    batch.set(PreferenceKeys::contentCatalogRevision, QString::number(Clock::current().nowUs()));
    batch.set(PreferenceKeys::initialDataLoaded, true);
    // Captured just before the commit and moved into undo after it succeeds, so an empty undo
    // means the preferences were not changed by this load.
    LoadedKeysUndo before(prefs());
    if (!prefs().commit(batch)) throw PreferencesWriteError();
    undo = std::move(before);
  });
  try {
    co_await replacing;
  } catch (...) {
    // The keys went in but the commit did not: they go back to the catalogue that stays.
    if (undo) undo->apply(prefs());
    throw;
  }
}

// Runs wholly on the transaction's view, so a throw from any step, including a cancel between
// sections, brings back the rows deleted at the start.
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
  const AccountContentStateStore contentState(prefs());
  QCoro::Task<> restoring = contentState.restoreCatalogueUserState(transaction, account);
  co_await restoring;
  // A cancel that came during the restore still rolls the whole refresh back.
  throwIfCancelled();
}

}  // namespace torvane
