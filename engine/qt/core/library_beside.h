#pragma once

#include <QString>
#include <QStringList>

namespace torvane::host {

// The absolute path of the first of `names` that exists in `folder` (the executable's folder),
// empty when none does. The loaders take libraries only from there, so that the system's DLL
// search never picks a copy from another folder.
QString libraryBeside(const QString& folder, const QStringList& names);

}  // namespace torvane::host
