/*
 * Moves title matching off the calling thread and brings its result, or its failure, back through
 * a coroutine.
 */
#include "titles/run_title_matching.h"
#include "platform/async.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <stdexcept>

namespace torvane {
namespace {

struct Outcome {
  TitleMatchOutput output;
  // Carries a failure out of the worker as a plain flag; the awaiting side turns it into an
  // exception.
  bool failed = false;
};

}  // namespace

QCoro::Task<TitleMatchOutput> runTitleMatching(TitleMatchInput input) {
  // The worker's lambda shares ownership, so the input outlives the coroutine frame if that is
  // destroyed first.
  auto shared = std::make_shared<const TitleMatchInput>(std::move(input));
  QFuture<Outcome> future = QtConcurrent::run(backgroundPool(), [shared] {
    Outcome outcome;
    try {
      outcome.output = matchTitlesToCatalogue(*shared);
    } catch (...) {
      outcome.failed = true;
    }
    return outcome;
  });
  Outcome outcome = co_await future;
  if (outcome.failed) throw std::runtime_error("Title matching failed");
  co_return std::move(outcome.output);
}

}  // namespace torvane
