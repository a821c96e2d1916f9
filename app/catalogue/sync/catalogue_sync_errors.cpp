#include "catalogue/sync/catalogue_sync_errors.h"

#include <new>

#include "accounts/account_store.h"
#include "catalogue/database_error.h"
#include "platform/cancel_token.h"
#include "platform/http_client.h"

namespace torvane {

CatalogueFormatError CatalogueFormatError::invalidResponse(const QString& action) {
  return CatalogueFormatError("Invalid catalogue response for " + action.toStdString());
}

CatalogueFormatError CatalogueFormatError::malformedJson(const QString& action, const char* detail) {
  return CatalogueFormatError("Malformed JSON in the answer to " + action.toStdString() + ": " + detail);
}

QString catalogueErrorTypeName(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const CatalogueStateError&) {
    return QStringLiteral("CatalogueStateError");
  } catch (const CatalogueFormatError&) {
    return QStringLiteral("CatalogueFormatError");
  } catch (const HttpException&) {
    return QStringLiteral("HttpException");
  } catch (const CancelledException&) {
    return QStringLiteral("CancelledException");
  } catch (const DatabaseError&) {
    return QStringLiteral("DatabaseError");
  } catch (const PreferencesWriteError&) {
    return QStringLiteral("PreferencesWriteError");
  } catch (const std::bad_alloc&) {
    return QStringLiteral("bad_alloc");
  } catch (const std::exception&) {
    return QStringLiteral("std::exception");
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

}  // namespace torvane
