/*
 * Translates a genre id between the two kinds with one fixed switch per direction; an id that a
 * switch does not list passes through unchanged.
 */
#include "titles/map_genre_ids.h"

namespace torvane {

QList<qint64> mapGenreIds(qint64 id, MetadataType from, MetadataType to) {
  if (from == to) return {id};
  if (from == MetadataType::movie) {
    switch (id) {
      case 28:
      case 12:
        return {10759};
      case 14:
      case 878:
        return {10765};
      case 10752:
        return {10768};
      case 36:
      case 27:
      case 10402:
      case 10749:
      case 53:
      case 10770:
        return {};
      default:
        return {id};
    }
  }
  // Not an exact inverse of the switch above: 28 becomes 10759, which comes back as 28 and 12.
  switch (id) {
    case 10759:
      return {28, 12};
    case 10762:
      return {10751};
    case 10765:
      return {878, 14};
    case 10768:
      return {10752};
    case 10763:
    case 10764:
    case 10766:
    case 10767:
      return {};
    default:
      return {id};
  }
}

}  // namespace torvane
