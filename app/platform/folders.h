#pragma once

#include <QString>

namespace torvane {

// The app's folders, from QStandardPaths (application name "torvane"). Each call creates the
// folder when it is missing. Tests isolate them by pointing HOME and XDG_* at a temporary folder.
namespace Folders {
QString documents();  // the user's documents folder (catalogue database)
QString appData();    // per-user application data (preferences, secret key, artwork index)
QString cache();      // per-user cache (artwork files)
QString config();     // per-user configuration (torvane.conf, provider_secrets.json)
QString temp();       // temporary folder
QString assets();     // folder of the shipped assets next to the app (may not exist)
}  // namespace Folders

}  // namespace torvane
