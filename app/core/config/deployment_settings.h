#pragma once

#include <QString>

namespace torvane {

// Settings of the deployment, never committed values: the backend's addresses and the keys.
// Each is read from the environment first, then from the optional `torvane.conf` in
// Folders::config() (lines `NAME = value`, `#` comments). Read on every call, so a change of
// the environment or the file is seen by the next request.
//
//   TORVANE_BACKEND_ORIGIN       default backend origin (https; http only for loopback)
//   TORVANE_BACKEND_MAIN_DOMAIN  default main domain
//   TORVANE_BACKEND_API_BASE     backend API base, e.g. https://host/api/v1/ (default: the
//                                backend origin followed by /api/v1/)
//   TORVANE_DOMAIN_LIST_URL      address of the domain-list document
//   TMDB_API_KEY                 the metadata service key (see builtInMetadataKey)
//   TORVANE_METADATA_API_ORIGIN    the metadata service's API origin (default: the service's own)
//   TORVANE_METADATA_IMAGE_ORIGIN  the metadata service's image origin (default: the service's own)
//
// The provider encryption key is read by providerSecretsFileKey() below and by the backend
// client from the environment; it is deliberately not taken from torvane.conf.
namespace DeploymentSettings {

QString backendOrigin();
QString backendMainDomain();
QString backendApiBase();
QString domainListUrl();
QString metadataApiOrigin();
QString metadataImageOrigin();

// The value of `name` from the environment (trimmed, when non-empty), else from torvane.conf,
// else the empty text. Never logs the value.
QString value(const char* name);

// `PROVIDER_ENCRYPTION_SECRET_KEY` of `provider_secrets.json` in Folders::assets(), else in
// Folders::config(), trimmed. Empty when the file holds no object or no such entry. Throws
// std::runtime_error (URL- and key-free text) when neither file exists or can be read.
QString providerSecretsFileKey();

}  // namespace DeploymentSettings

}  // namespace torvane
