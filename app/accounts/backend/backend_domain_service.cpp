/*
 * Sends a backend request to one origin after another until one gives a usable answer, with the
 * lock held from the first attempt to the last. The remembered active origin goes first, then the
 * other known ones, and, if the caller allows it and the interval has passed, those of a freshly
 * downloaded list. A success becomes the new active origin; total failure can start a block that
 * refuses later requests at once. These decisions live in one state object, cached in memory and
 * written to the preferences at each change.
 */
#include "accounts/backend/backend_domain_service.h"

#include <algorithm>

#include "accounts/backend/backend_log.h"
#include "accounts/backend/deadline_timer.h"
#include "core/config/deployment_settings.h"
#include "platform/clock.h"
#include "platform/preferences_store.h"

namespace torvane {
namespace {

const QString kAttemptTimedOut = QStringLiteral("Backend recovery timed out");
const QString kListTimedOut = QStringLiteral("Domain configuration timed out");

// Failures after which the next origin is tried: the origin is unreachable or broken, not the
// request.
bool isUnreachable(const HttpError& error) {
  switch (error.kind) {
    case HttpError::Kind::connect:
    case HttpError::Kind::connectTimeout:
    case HttpError::Kind::sendTimeout:
    case HttpError::Kind::receiveTimeout:
    case HttpError::Kind::requestTimeout:
    case HttpError::Kind::tls:
    case HttpError::Kind::network:
      return true;
    // These three would not be cured by another origin, so tryBackendDomains rethrows them and the
    // whole request ends there.
    case HttpError::Kind::invalidUrl:
    case HttpError::Kind::cancelled:
    case HttpError::Kind::tooLarge:
      return false;
  }
  return false;
}

bool isFetchableListUrl(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  // Plain http is accepted for a loopback host only, the same rule normalizeBackendDomain applies
  // to origins.
  return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(url.host()));
}

}  // namespace

// What one request carries through both passes. Because the stopwatch and the tried set are
// shared, the second pass gets only the time that is left and does not contact an origin twice.
struct BackendDomainService::Operation {
  HttpClient client;
  QList<QPair<QByteArray, QByteArray>> headers;
  QUrl url;
  qint64 budgetMs;
  QElapsedTimer stopwatch;
  QSet<QString> tried;

  // Goes negative once the budget is overrun, so callers compare with zero rather than test for
  // equality.
  qint64 remainingMs() const { return budgetMs - stopwatch.elapsed(); }
};

BackendDomainService::Options BackendDomainService::deploymentOptions() {
  Options options;
  options.domainListUrl = DeploymentSettings::domainListUrl();
  return options;
}

BackendDomainService::BackendDomainService(Options options, PreferencesStore& preferences, const Clock& clock)
    : preferences_(preferences),
      clock_(clock),
      options_(std::move(options)),
      listClient_(options_.listClient) {}

qint64 BackendDomainService::nowMs() const {
  return clock_.nowMs();
}

BackendDomainState BackendDomainService::defaultState() const {
  return options_.defaultState ? *options_.defaultState : BackendDomainState::defaults();
}

QCoro::Task<HttpResponse> BackendDomainService::requestViaBackend(
    HttpClient client, QList<QPair<QByteArray, QByteArray>> headers, QUrl url, bool allowRefresh) {
  // The guard lives in the coroutine frame, so the lock stays held across every suspension below
  // and is released on a throw as well. Otherwise two requests could interleave their load, change
  // and save of the state.
  auto guard = co_await lock_.lock();
  QCoro::Task<HttpResponse> request =
      requestWithFailover(std::move(client), std::move(headers), std::move(url), allowRefresh);
  HttpResponse response = co_await request;
  co_return response;
}

QCoro::Task<> BackendDomainService::clearBackendRetryAfter() {
  auto guard = co_await lock_.lock();
  BackendDomainState state = loadBackendDomainState();
  // With no block pending the preferences are not written at all.
  if (state.retryAfter != 0) {
    state.retryAfter = 0;
    saveBackendDomainState(state);
  }
}

BackendDomainState BackendDomainService::loadBackendDomainState() {
  // Only the first call reads the preferences; later calls see the last state that was stored
  // successfully.
  if (state_) return *state_;
  const std::optional<QString> text = preferences().getString(QString::fromLatin1(kStateKey));
  std::optional<BackendDomainState> stored;
  if (text && !text->trimmed().isEmpty()) {
    if (const std::optional<Json> json = parseJson(*text)) stored = BackendDomainState::fromJson(*json);
  }
  // A damaged stored state is replaced for this run only; the text stays until the next change.
  state_ = stored ? *stored : defaultState();
  return *state_;
}

void BackendDomainService::saveBackendDomainState(const BackendDomainState& state) {
  // The kept state is always the stored one: a state that could not be stored is not acted on.
  if (!preferences().setString(QString::fromLatin1(kStateKey), dumpJson(state.toJson()))) {
    backendLog(QStringLiteral("Backend domain state could not be stored: PreferencesWriteError"));
    return;
  }
  state_ = state;
}

QCoro::Task<HttpResponse> BackendDomainService::requestWithFailover(
    HttpClient client, QList<QPair<QByteArray, QByteArray>> headers, QUrl url, bool allowRefresh) {
  BackendDomainState state = loadBackendDomainState();
  // A pending block refuses the request before any network use. The end is exclusive: a block
  // until 130000 refuses at 129999 and lets a request through at 130000.
  if (nowMs() < state.retryAfter)
    throw BackendDomainException(BackendDomainException::kTemporarilyUnavailable);
  if (!url.isValid() || url.authority().isEmpty()) {
    throw BackendDomainException(BackendDomainException::kInvalidRequestUrl);
  }

  Operation op{std::move(client), std::move(headers), std::move(url), options_.budgetMs, {}, {}};
  op.stopwatch.start();

  // The active origin normally appears in the domain list too; the tried set drops the repeat.
  // With active B and domains A, B, C the order is B, A, C.
  QStringList firstPass{state.active};
  firstPass += state.domains;
  if (std::optional<HttpResponse> answer = co_await tryBackendDomains(op, firstPass))
    co_return std::move(*answer);

  // A refresh needs the caller's consent, time left in the budget and an elapsed interval.
  if (allowRefresh && op.remainingMs() > 0 && nowMs() >= loadBackendDomainState().nextConfigAttempt) {
    state = loadBackendDomainState();
    // The next download time is stored before the download starts, so a failed or malformed list
    // also waits the full interval, 15 minutes by default, instead of being fetched again on each
    // failing request.
    state.nextConfigAttempt = nowMs() + options_.configIntervalMs;
    saveBackendDomainState(state);

    if (std::optional<BackendDomainList> list = co_await fetchBackendDomainList(op.remainingMs())) {
      state = loadBackendDomainState();
      // Only the list and main domain change here; the active origin stays until one of the new
      // ones answers.
      state.domains = list->domains;
      state.mainDomain = list->mainDomain;
      saveBackendDomainState(state);
      // Origins already tried in the first pass are skipped, so a list that brings nothing new
      // fails without further traffic.
      if (std::optional<HttpResponse> answer = co_await tryBackendDomains(op, state.domains)) {
        co_return std::move(*answer);
      }
    }
  }

  // A call without refresh permission fails without starting a block, so it cannot shut out the
  // requests that follow it.
  if (allowRefresh) {
    state = loadBackendDomainState();
    state.retryAfter = nowMs() + options_.retryBlockMs;
    saveBackendDomainState(state);
  }
  throw BackendDomainException(BackendDomainException::kNoDomainReachable);
}

QCoro::Task<std::optional<HttpResponse>> BackendDomainService::tryBackendDomains(Operation& op,
                                                                                 QStringList candidates) {
  for (const QString& candidate : candidates) {
    const qint64 remaining = op.remainingMs();
    if (remaining <= 0) co_return std::nullopt;
    const std::optional<QString> origin = normalizeBackendDomain(candidate);
    // An unusable candidate is skipped, not treated as an error. Comparing normalized origins
    // makes different spellings of one origin count as a single attempt.
    if (!origin || op.tried.contains(*origin)) continue;
    op.tried.insert(*origin);

    const QUrl originUrl(*origin);
    // Path and query survive while scheme, host and port come from the candidate. When the
    // candidate has no explicit port, port() gives -1 and setPort(-1) removes the one in the
    // request address, so it cannot leak into the attempt.
    QUrl attempt = op.url;
    attempt.setUserInfo(QString());
    attempt.setFragment(QString());
    attempt.setScheme(originUrl.scheme());
    attempt.setHost(originUrl.host());
    attempt.setPort(originUrl.port());

    HttpRequest request;
    request.url = attempt;
    request.headers = op.headers;
    request.followRedirects = false;
    CancelToken cancel;
    request.cancel = cancel;

    std::optional<HttpResponse> response;
    {
      // The attempt gets the smaller of its own limit and the remaining budget: with the defaults
      // and 42000 ms spent, 3000 ms instead of 5000.
      DeadlineTimer deadline(std::min(options_.attemptMs, remaining), cancel, kAttemptTimedOut);
      try {
        response = co_await op.client.get(std::move(request));
      } catch (const HttpException& error) {
        // The deadline stops the request by cancelling it, so its time-out arrives as a
        // cancellation. Only fired() tells it from a cancellation with another cause, which must
        // reach the caller instead of moving on to the next origin.
        const bool ownTimeout = error.error().kind == HttpError::Kind::cancelled && deadline.fired();
        if (!ownTimeout && !isUnreachable(error.error())) throw;
      }
    }
    if (!response) continue;  // unreachable or timed out: next origin

    // Such an answer ends the search but leaves the active origin and the retry time as they were.
    if (!response->ok()) co_return response;               // the caller judges any other status
    if (!isValidBackendPayload(response->body)) continue;  // parked domain, captive portal, HTML

    // Only a 2xx answer with a recognised body gets here. The origin is remembered in its
    // normalized form and goes first next time, even after a restart if the write succeeded.
    BackendDomainState state = loadBackendDomainState();
    state.active = *origin;
    state.retryAfter = 0;
    saveBackendDomainState(state);
    co_return response;
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<BackendDomainList>> BackendDomainService::fetchBackendDomainList(
    qint64 remainingMs) {
  const QUrl url(options_.domainListUrl.trimmed(), QUrl::StrictMode);
  if (!isFetchableListUrl(url)) co_return std::nullopt;

  CancelToken cancel;
  std::optional<QByteArray> bytes;
  {
    // The download shares the request's budget, so it may get less than its own limit.
    DeadlineTimer deadline(std::min(options_.listDownloadMs, remainingMs), cancel, kListTimedOut);
    try {
      bytes = co_await downloadDomainListBytes(url, cancel);
    } catch (...) {
      // The list download never fails the request: network, time-out, anything.
      co_return std::nullopt;
    }
  }
  if (!bytes) co_return std::nullopt;
  co_return BackendDomainList::parse(*bytes);
}

QCoro::Task<std::optional<QByteArray>> BackendDomainService::downloadDomainListBytes(QUrl url,
                                                                                     CancelToken cancel) {
  HttpRequest request;
  request.url = std::move(url);
  request.headers = {{"Accept", "application/json"}};
  request.followRedirects = false;
  request.maxBytes = options_.maxListBytes;
  request.cancel = std::move(cancel);

  const qint64 maxBytes = options_.maxListBytes;
  QByteArray body;
  bool tooLarge = false;
  const HttpResponse response =
      co_await listClient_.getStream(std::move(request), [&](const QByteArray& chunk) {
        // Checked before appending, so the body never grows past the limit: with 65000 bytes held
        // and a limit of 65536, a chunk of 1000 stops the stream. The flag is needed because the
        // body kept so far would otherwise look like a complete short document.
        if (body.size() + chunk.size() > maxBytes) {
          tooLarge = true;
          return false;
        }
        body.append(chunk);
        return true;
      });

  if (tooLarge || !response.ok() || body.isEmpty()) co_return std::nullopt;
  bool lengthOk = false;
  const qint64 announced = response.header("Content-Length").trimmed().toLongLong(&lengthOk);
  // A missing or non-numeric length is accepted, since the bytes were counted while streaming; a
  // readable one above the limit rejects the document.
  if (lengthOk && announced > maxBytes) co_return std::nullopt;
  co_return body;
}

}  // namespace torvane
