/*
 * Runs queued jobs one at a time on a background thread. post() and stop() queue them under the
 * mutex and create the thread on first use; run() takes them out, and jobs call back into
 * connection() for the database. The mutex guards the queue, the flags and the thread pointer but
 * not the connection, so connection() and closeConnection() belong on the worker's thread.
 */
#include "catalogue/database_worker.h"

#include <QThread>

#include "catalogue/database_error.h"

namespace torvane {

DatabaseWorker::DatabaseWorker(Opener opener) : opener_(std::move(opener)) {}

DatabaseWorker::~DatabaseWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  join();
}

void DatabaseWorker::post(Job job) {
  std::unique_lock lock(mutex_);
  if (stopping_) throw DatabaseError("The catalogue database is closed");
  jobs_.push_back(std::move(job));
  // A new thread needs no wake-up: its first wait finds the job already queued.
  if (!thread_) {
    thread_.reset(QThread::create([this] { run(); }));
    thread_->setObjectName(QStringLiteral("catalogue-db"));
    lock.unlock();
    thread_->start();
    return;
  }
  lock.unlock();
  wake_.notify_one();
}

void DatabaseWorker::stop(Job last) {
  std::unique_lock lock(mutex_);
  if (stopping_) throw DatabaseError("The catalogue database is closed");
  jobs_.push_back(std::move(last));
  stopping_ = true;
  if (!thread_) {
    thread_.reset(QThread::create([this] { run(); }));
    lock.unlock();
    thread_->start();
    return;
  }
  lock.unlock();
  wake_.notify_one();
}

void DatabaseWorker::join() {
  QThread* thread = nullptr;
  {
    std::lock_guard lock(mutex_);
    thread = thread_.get();
  }
  if (thread) thread->wait();
}

bool DatabaseWorker::threadStarted() const {
  std::lock_guard lock(mutex_);
  return thread_ != nullptr;
}

bool DatabaseWorker::connectionOpen() const {
  std::lock_guard lock(mutex_);
  return open_;
}

SqliteConnection& DatabaseWorker::connection() {
  if (!connection_.isOpen()) {
    try {
      opener_(connection_);
    } catch (...) {
      // A failed opener may leave the handle open; closing it makes the next call start afresh.
      connection_.close();
      throw;
    }
    std::lock_guard lock(mutex_);
    open_ = true;
  }
  return connection_;
}

void DatabaseWorker::closeConnection() {
  connection_.close();
  std::lock_guard lock(mutex_);
  open_ = false;
}

void DatabaseWorker::run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
      // Stopping alone does not end the loop; jobs still queued run first.
      if (jobs_.empty()) break;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Called without the lock, because connection() takes the same non-recursive mutex.
    job(*this);  // jobs report their own failures
  }
  closeConnection();
}

}  // namespace torvane
