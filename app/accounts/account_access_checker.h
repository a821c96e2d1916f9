#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "accounts/account_auth_client.h"
#include "accounts/account_record.h"
#include "accounts/account_store.h"
#include "accounts/backend/provider_code_resolver.h"

namespace torvane {

// The answer of every account check (declared order).
enum class SavedAccess {
  allowed,            // signed in, active, not expired; the login was saved
  blocked,            // the IPTV account's own status blocks it
  unavailable,        // no longer wanted, or an unexpected error
  invalid,            // no code/address, user name or password, or no host accepted them
  backendUnavailable  // the provider-code lookup did not succeed
};
QString savedAccessName(SavedAccess access);

struct AccountCheckOptions {
  std::function<bool()> isCurrent;  // still-wanted test; none means always wanted
  bool allowRefresh = false;        // the provider lookup may refresh the backend domain list
  bool migrateLegacy = false;       // legacy code lookup and content-state move to a changed key
};

// Signs a stored account in again and answers with a SavedAccess; saves a successful login and
// marks a blocked account. Never throws. The checker must outlive its running checks.
class AccountAccessChecker {
 public:
  // Provider codes are looked up through `services.backend` unless a resolver is given.
  explicit AccountAccessChecker(AccountServices services, std::shared_ptr<AccountAuthClient> auth = nullptr,
                                std::optional<ProviderCodeResolver> resolver = std::nullopt);

  QCoro::Task<SavedAccess> checkAccountAccess(AccountRecord account, AccountCheckOptions options = {});

 private:
  QCoro::Task<SavedAccess> validateAccountAccess(AccountRecord account, AccountCheckOptions options);
  QString legacyProviderCode(const AccountRecord& account) const;
  void migrateContentState(const QString& oldKey, const QString& newKey) const;

  std::shared_ptr<AccountAuthClient> auth_;
  ProviderCodeResolver resolver_;
  AccountStore store_;
};

}  // namespace torvane
