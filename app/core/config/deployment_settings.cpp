/*
 * Looks up deployment values by name, with the environment ahead of the conf file, and builds the
 * backend and metadata addresses on top of that lookup. Nothing is cached, so each call may open
 * and scan the file. The provider secret takes a separate path through a JSON file and is the one
 * lookup here that throws by itself.
 */
#include "core/config/deployment_settings.h"

#include <QFile>
#include <stdexcept>

#include "platform/folders.h"
#include "platform/json.h"

namespace torvane::DeploymentSettings {
namespace {

// torvane.conf: `NAME = value` lines; blank lines and lines starting with '#' are skipped.
QString valueFromConfFile(const char* name) {
  QFile file(Folders::config() + QStringLiteral("/torvane.conf"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString wanted = QString::fromLatin1(name);
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // Skips lines without '=' and lines with nothing before it.
    if (eq <= 0) continue;
    if (line.left(eq).trimmed() != wanted) continue;
    // Splits at the first '=' only: `A = b=c` gives "b=c".
    QString value = line.mid(eq + 1).trimmed();
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'))) {
      value = value.mid(1, value.size() - 2).trimmed();
    }
    // The first line with the name wins, even when its value is empty.
    return value;
  }
  return {};
}

}  // namespace

QString value(const char* name) {
  const QString fromEnvironment = qEnvironmentVariable(name).trimmed();
  // A variable that is unset or only blanks falls through to the file.
  if (!fromEnvironment.isEmpty()) return fromEnvironment;
  return valueFromConfFile(name);
}

QString backendOrigin() {
  return value("TORVANE_BACKEND_ORIGIN");
}

QString backendMainDomain() {
  return value("TORVANE_BACKEND_MAIN_DOMAIN");
}

QString backendApiBase() {
  const QString base = value("TORVANE_BACKEND_API_BASE");
  if (!base.isEmpty()) return base;
  const QString origin = backendOrigin();
  if (origin.isEmpty()) return {};
  QString withScheme = origin.contains(QStringLiteral("://")) ? origin : QStringLiteral("https://") + origin;
  while (withScheme.endsWith(QLatin1Char('/'))) withScheme.chop(1);
  return withScheme + QStringLiteral("/api/v1/");
}

QString domainListUrl() {
  return value("TORVANE_DOMAIN_LIST_URL");
}

QString metadataApiOrigin() {
  const QString origin = value("TORVANE_METADATA_API_ORIGIN");
  return origin.isEmpty() ? QStringLiteral("https://api.themoviedb.org") : origin;
}

QString metadataImageOrigin() {
  const QString origin = value("TORVANE_METADATA_IMAGE_ORIGIN");
  return origin.isEmpty() ? QStringLiteral("https://image.tmdb.org") : origin;
}

QString providerSecretsFileKey() {
  const QString name = QStringLiteral("/provider_secrets.json");
  for (const QString& folder : {Folders::assets(), Folders::config()}) {
    QFile file(folder + name);
    if (!file.exists()) continue;
    // The first folder that has the file decides: if it can't be opened or parsed, the second
    // folder is not tried.
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("FileSystemException");
    const std::optional<Json> json = parseJson(file.readAll());
    if (!json || !json->is_object()) return {};
    return jsonText(*json, "PROVIDER_ENCRYPTION_SECRET_KEY").value_or(QString()).trimmed();
  }
  throw std::runtime_error("FileNotFoundException");
}

}  // namespace torvane::DeploymentSettings
