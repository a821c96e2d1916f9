#pragma once

#include <QCoroTask>

#include "titles/match_titles_to_catalogue.h"

namespace torvane {

// matchTitlesToCatalogue on a one-off worker of the global thread pool; resumes on the calling
// thread. Throws std::runtime_error when the matching failed.
QCoro::Task<TitleMatchOutput> runTitleMatching(TitleMatchInput input);

}  // namespace torvane
