/*
 * Looks the key up anew through DeploymentSettings on each call.
 */
#include "core/config/built_in_metadata_key.h"

#include "core/config/deployment_settings.h"

namespace torvane {

QString builtInMetadataKey() {
  return DeploymentSettings::value("TMDB_API_KEY");
}

}  // namespace torvane
