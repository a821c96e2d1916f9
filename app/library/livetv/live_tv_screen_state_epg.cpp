// The live TV screen's short guide: the shown entries of the selected channel, the cache shared
// with the live player's loader, and the cancellation of requests no longer wanted.
#include <QDebug>
#include "library/livetv/live_tv_screen_state.h"

#include "platform/async.h"

namespace torvane {

namespace {

const QString kCurrentChannelChanged = QStringLiteral("The current channel changed");
const QString kPlayingChannelChanged = QStringLiteral("The playing channel changed");

// Cancels a running request (when there is one) and forgets its token.
void cancelRequest(std::optional<CancelToken>& token, const QString& reason) {
  // An empty optional means that no request is running. A token that was cancelled earlier gets no
  // second log line, but it is forgotten all the same.
  if (!token) return;
  if (!token->isCancelled()) qDebug().noquote() << "Short guide request cancelled:" << reason;
  token->cancel(reason);
  token.reset();
}

}  // namespace

ShortEpgAccess LiveTvScreenState::epgAccess() const {
  return {playerApiAddress_, accountUser_, accountPassword_};
}

// Each call takes a new generation, so an older call that is still waiting finds itself outdated
// and leaves the shown guide alone. The channel is taken by value because a reference could dangle
// once the coroutine suspends.
QCoro::Task<> LiveTvScreenState::selectEpgChannel(Channel channel, bool debounce) {
  QPointer<LiveTvScreenState> self(this);
  const QString key = channel.streamId;
  const quint64 generation = ++epgGeneration_;
  cancelRequest(epgRequestToken_, kCurrentChannelChanged);
  if (debounce) {
    co_await delayMs(kEpgDebounceMs);
    // `self` is tested first, since no member may be read once the state is gone. With taps at 0
    // and 200 ms, the first call wakes at 450 ms, finds the generation one higher and ends; the
    // second goes on at 650 ms.
    if (!self || disposed_ || epgGeneration_ != generation || selectedStreamId() != key) co_return;
  }
  if (disposed_) co_return;
  if (const auto cached = epgCache_.constFind(key); cached != epgCache_.constEnd()) {
    if (selectedStreamId() == key) {
      shownEpg_ = {{key, *cached}};
      Q_EMIT changed();
    }
    co_return;
  }
  // The old entries go before the fetch starts, so the previous channel's programmes do not stand
  // under the new one while it runs.
  if (selectedStreamId() == key) {
    shownEpg_ = {};
    Q_EMIT changed();
  }
  // The check after the fetch reads this local token, because `epgRequestToken_` may by then be
  // empty or belong to a newer request.
  const CancelToken token;
  epgRequestToken_ = token;
  const quint64 serial = ++epgRequestSerial_;
  QCoro::Task<QList<ShortEpgEntry>> fetching = fetchShortEpg(httpClient_, epgAccess(), key, token);
  QList<ShortEpgEntry> entries = co_await fetching;
  if (!self) co_return;
  if (token.isCancelled() || disposed_ || epgGeneration_ != generation || selectedStreamId() != key)
    co_return;
  // The cache takes its copy before the list is moved into `shownEpg_`; the other way round it
  // would store a moved-from list.
  epgCache_.insert(key, entries);
  shownEpg_ = {{key, std::move(entries)}};
  if (epgRequestSerial_ == serial) epgRequestToken_.reset();
  Q_EMIT changed();
}

// Raising the generation also ends a call that is still in its debounce delay and has no token to
// cancel yet.
void LiveTvScreenState::cancelEpgRequests(bool clearShown) {
  ++epgGeneration_;
  cancelRequest(epgRequestToken_, kCurrentChannelChanged);
  cancelRequest(playerEpgRequestToken_, kPlayingChannelChanged);
  if (!disposed_ && clearShown) {
    shownEpg_ = {};
    Q_EMIT changed();
  }
}

// Serves the live player: it fills the shared cache but leaves `shownEpg_` alone and emits
// nothing. The earlier request is cancelled even when this channel is already cached.
QCoro::Task<QList<ShortEpgEntry>> LiveTvScreenState::loadPlayerShortEpg(QString streamId) {
  QPointer<LiveTvScreenState> self(this);
  cancelRequest(playerEpgRequestToken_, kPlayingChannelChanged);
  if (const auto cached = epgCache_.constFind(streamId); cached != epgCache_.constEnd()) co_return *cached;
  const CancelToken token;
  playerEpgRequestToken_ = token;
  const quint64 serial = ++playerEpgRequestSerial_;
  QCoro::Task<QList<ShortEpgEntry>> fetching = fetchShortEpg(httpClient_, epgAccess(), streamId, token);
  QList<ShortEpgEntry> entries = co_await fetching;
  if (!self) co_return entries;
  // A cancelled fetch gives an empty list, which in the cache would pass for a channel without
  // programmes.
  if (!token.isCancelled()) epgCache_.insert(streamId, entries);
  // If request 5 has replaced request 4, the ending request 4 sees serial 5 and leaves the newer
  // token in place.
  if (playerEpgRequestSerial_ == serial) playerEpgRequestToken_.reset();
  co_return entries;
}

QCoro::Task<QList<ShortEpgEntry>> LiveTvScreenState::loadWeakly(QPointer<LiveTvScreenState> state,
                                                                QString streamId) {
  if (!state || state->disposed_) co_return {};
  QCoro::Task<QList<ShortEpgEntry>> loading = state->loadPlayerShortEpg(std::move(streamId));
  QList<ShortEpgEntry> entries = co_await loading;
  co_return entries;
}

ShortEpgLoader LiveTvScreenState::playerEpgLoader() {
  QPointer<LiveTvScreenState> state(this);
  // The closure only forwards: the coroutine's frame holds its own copies of what it uses.
  return [state](QString streamId) { return loadWeakly(state, std::move(streamId)); };
}

}  // namespace torvane
