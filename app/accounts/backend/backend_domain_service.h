#pragma once

#include <QCoroTask>
#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QUrl>
#include <optional>

#include "accounts/backend/backend_domain_exception.h"
#include "accounts/backend/backend_domain_state.h"
#include "platform/async_mutex.h"
#include "platform/clock.h"
#include "platform/http_client.h"

namespace torvane {

class PreferencesStore;

// The one process-wide gate of every backend request: tries the known origins in turn within a
// time budget, remembers the last one that answered, refreshes the list from the domain-list
// document, and refuses requests for a while after every origin failed. All requests run one at a
// time under the service's lock (FIFO, not re-entrant). UI thread only.
class BackendDomainService {
 public:
  static constexpr const char* kStateKey = "backend_domain_state_v1";

  struct Options {
    QString domainListUrl;             // empty: no list download
    qint64 budgetMs = 45000;           // one operation: all origins, the list download, second pass
    qint64 attemptMs = 5000;           // one origin attempt
    qint64 listDownloadMs = 6000;      // the domain-list download
    qint64 configIntervalMs = 900000;  // between list downloads
    qint64 retryBlockMs = 30000;       // refusal after a total failure
    qint64 maxListBytes = 65536;
    HttpClientOptions listClient{4000, 4000, 5000, false, 65536};
    // The default state (configured default origin and main domain) when nothing usable is stored.
    std::optional<BackendDomainState> defaultState;  // none: BackendDomainState::defaults()
  };

  // The app's options: the domain-list address of DeploymentSettings.
  static Options deploymentOptions();

  // The state is stored in `preferences`; both it and `clock` must outlive the service.
  BackendDomainService(Options options, PreferencesStore& preferences, const Clock& clock = Clock::current());
  BackendDomainService(const BackendDomainService&) = delete;
  BackendDomainService& operator=(const BackendDomainService&) = delete;

  // GET `url` (its path and query; the origin is replaced by each candidate) through `client`
  // with `headers`, redirects off, any status accepted. Runs under the lock. Gives the first
  // usable answer, or a non-2xx answer as it came; throws BackendDomainException when the backend
  // is blocked or unreachable, and passes other failures (cancellation, unexpected) unchanged.
  QCoro::Task<HttpResponse> requestViaBackend(HttpClient client, QList<QPair<QByteArray, QByteArray>> headers,
                                              QUrl url, bool allowRefresh = false);

  // Runs `task` (a callable giving a QCoro::Task<T>) under the lock; its result or error passes
  // through. Do not call requestViaBackend or clearBackendRetryAfter from inside: the lock is not
  // re-entrant.
  template <typename Fn>
  auto runBackendExclusive(Fn task) -> decltype(task()) {
    auto guard = co_await lock_.lock();
    co_return co_await task();
  }

  // Lifts a pending retry block. Takes the lock itself (start-up runs it once).
  QCoro::Task<> clearBackendRetryAfter();

  // The state store; callers must hold the lock (inside runBackendExclusive).
  BackendDomainState loadBackendDomainState();
  void saveBackendDomainState(const BackendDomainState& state);

  const Options& options() const { return options_; }

 private:
  struct Operation;
  QCoro::Task<HttpResponse> requestWithFailover(HttpClient client,
                                                QList<QPair<QByteArray, QByteArray>> headers, QUrl url,
                                                bool allowRefresh);
  QCoro::Task<std::optional<HttpResponse>> tryBackendDomains(Operation& op, QStringList candidates);
  QCoro::Task<std::optional<BackendDomainList>> fetchBackendDomainList(qint64 remainingMs);
  QCoro::Task<std::optional<QByteArray>> downloadDomainListBytes(QUrl url, CancelToken cancel);

  PreferencesStore& preferences() const { return preferences_; }
  qint64 nowMs() const;
  BackendDomainState defaultState() const;

  PreferencesStore& preferences_;
  const Clock& clock_;
  Options options_;
  HttpClient listClient_;
  std::optional<BackendDomainState> state_;
  AsyncMutex lock_;
};

}  // namespace torvane
