#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace torvane {

// One programme of a channel's archive table, in the order the server listed it.
struct ArchiveProgramme {
  QString title;  // decoded and trimmed, never empty
  std::optional<QDateTime> start;
  std::optional<QDateTime> end;
  bool operator==(const ArchiveProgramme&) const = default;
};

}  // namespace torvane
