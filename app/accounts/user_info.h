#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/json.h"

namespace torvane {

// The player API's `user_info` record. Texts are the values' text forms (empty when absent or
// null, not trimmed); exp_date is seconds since the epoch.
struct UserInfo {
  QString username;
  QString password;
  QString message;
  QString host;
  QString auth;
  QString status;
  QString expDate;
  QString isTrial;
  QString activeCons;
  QString createdAt;
  QString maxConnections;
  QStringList allowedOutputFormats;

  static UserInfo fromJson(const Json& map);
  Json toJson() const;  // the twelve keys in order; the password in the clear (the store protects it)

  // auth "0"; status expired/disabled/banned/inactive (any case); or exp_date (> 0) reached
  // by the current time of Clock::current().
  bool isBlocked() const;
  // auth "1" and not blocked.
  bool isActive() const;

  bool operator==(const UserInfo&) const = default;
};

// The whole sign-in answer: {"user_info": {...}}. Saved under `user_data`.
struct UserInfoResponse {
  UserInfo userInfo;

  static UserInfoResponse fromJson(const Json& map);
  // The player API's answer as sent, read as fromJson(parseJson(body)) reads it, in one pass that
  // keeps only the record's members (an answer may carry many others). Empty when the body is not
  // a JSON object.
  static std::optional<UserInfoResponse> fromAnswer(const QByteArray& body);
  Json toJson() const;
  bool isActive() const { return userInfo.isActive(); }

  bool operator==(const UserInfoResponse&) const = default;
};

// A list, an object's values, or a text holding JSON or comma-separated tokens → texts.
QStringList parseAllowedOutputFormats(const Json& value);

// True when `expDate` reads as a whole number > 0 and now (ms) is at or past expDate × 1000.
bool expDatePassed(const QString& expDate);

}  // namespace torvane
