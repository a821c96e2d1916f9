/*
 * Works out what playback from the home screen needs: a zap list with its start index, a stream
 * server and a trending scope. The functions keep no state, and both server choices treat an empty
 * string like a missing one.
 */
#include "library/home/home_playback.h"

#include "accounts/account_keys.h"
#include "accounts/account_store.h"
#include "accounts/server_address.h"

namespace torvane {

HomeChannelStart homeChannelStart(const Channel& tapped, const QList<Channel>& liveChannels) {
  HomeChannelStart start;
  // Tapping 7 with live channels 3, 5 gives 7, 3, 5 and index 0; with 3, 7, 5 the list stays as it
  // is and the index is 1.
  const auto sameStream = [&](const Channel& c) { return c.streamId == tapped.streamId; };
  if (std::any_of(liveChannels.begin(), liveChannels.end(), sameStream)) {
    start.channels = liveChannels;
  } else {
    start.channels.reserve(liveChannels.size() + 1);
    start.channels << tapped << liveChannels;
  }
  // The search cannot miss, since both branches leave the tapped id in the list, so the index is
  // in range.
  const auto found = std::find_if(start.channels.cbegin(), start.channels.cend(), sameStream);
  start.index = int(found - start.channels.cbegin());
  return start;
}

std::optional<QString> homeStreamServer(const AccountStore& store) {
  if (std::optional<QString> host = store.loadActiveHost(); host && !host->isEmpty()) return host;
  if (std::optional<QString> api = store.loadPlayerApiUrl()) {
    const QString server = normalizeServerUrl(*api);
    if (!server.isEmpty()) return server;
  }
  return std::nullopt;
}

QString homeTrendingScope(const std::optional<AccountRecord>& account,
                          const std::optional<QString>& activeHost) {
  QString server;
  if (account && account->dnsUrl && !account->dnsUrl->isEmpty())
    server = *account->dnsUrl;
  else
    server = activeHost.value_or(QString());
  return serverUserKey(server, account ? account->userName : QString());
}

}  // namespace torvane
