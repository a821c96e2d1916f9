#pragma once

#include <QCoroTask>
#include <QList>
#include <memory>

#include "titles/catalogue_match.h"

namespace torvane {

class CatalogueDatabase;

// Finds the local movies and series that service titles name. The local rows are read at the
// first non-empty match and kept for the matcher's life (a failed read fails every later match
// the same way); the comparison runs on a one-off worker. The matcher keeps the database handle.
class CatalogueMatcher {
 public:
  explicit CatalogueMatcher(std::shared_ptr<CatalogueDatabase> database);
  ~CatalogueMatcher();
  CatalogueMatcher(const CatalogueMatcher&) = delete;
  CatalogueMatcher& operator=(const CatalogueMatcher&) = delete;

  // Matched movies first, then matched series, each in the items' order, each local title once.
  // Throws when the rows cannot be read or the worker fails.
  QCoro::Task<QList<CatalogueMatch>> match(QList<MetadataItem> items);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace torvane
