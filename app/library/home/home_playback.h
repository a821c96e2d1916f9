#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "accounts/account_record.h"
#include "catalogue/channel.h"

namespace torvane {

class AccountStore;

// The zap list and start position of the live player opened from a home channel card.
struct HomeChannelStart {
  QList<Channel> channels;
  int index = 0;
};

// The live section's channels when it holds the tapped one (by stream id), else the tapped
// channel followed by them; the index is that of the first channel with the tapped stream id.
HomeChannelStart homeChannelStart(const Channel& tapped, const QList<Channel>& liveChannels);

// The stream server of the signed-in account: the active host, else the server of the stored
// player-API address (deleting the selected saved playlist removes the active host while the
// account stays signed in). None when neither is stored.
std::optional<QString> homeStreamServer(const AccountStore& store);

// The account scope of the trending catalogue: serverUserKey of the account's saved server
// (else the active host) and its user name; empty without an account or either part.
QString homeTrendingScope(const std::optional<AccountRecord>& account,
                          const std::optional<QString>& activeHost);

}  // namespace torvane
