#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include "platform/cancel_token.h"
#include "platform/http_client.h"
#include "player/player_records.h"

namespace torvane {

// Whom the short guide is asked for: the stored player API address and the account's sign-in.
struct ShortEpgAccess {
  QString playerApiAddress;
  QString username;
  QString password;

  bool isComplete() const {
    return !playerApiAddress.isEmpty() && !username.isEmpty() && !password.isEmpty();
  }
};

// A channel's short guide from the player API (`get_short_epg`, 10 programmes): the programmes with
// a title, in answer order. Never throws: an empty list stands for no programmes, a failure and a
// cancellation through `token` alike. No request (and no log line) without a complete access.
// Failures other than a cancellation log "EPG load failed for stream <id>".
QCoro::Task<QList<ShortEpgEntry>> fetchShortEpg(HttpClient client, ShortEpgAccess access, QString streamId,
                                                CancelToken token);

}  // namespace torvane
