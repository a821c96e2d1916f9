/*
 * Builds the prefixed what() text once, while message() keeps the bare text.
 */
#include "accounts/backend/backend_domain_exception.h"

namespace torvane {

BackendDomainException::BackendDomainException(const QString& message)
    : std::runtime_error(QStringLiteral("BackendDomainException: %1").arg(message).toStdString()),
      message_(message) {}

}  // namespace torvane
