#pragma once

#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "catalogue/sqlite_connection.h"

class QThread;

namespace torvane {

// One background thread and one SQLite connection. Jobs run one at a time in the order they were
// posted. The thread starts with the first job; the connection opens lazily inside the first job that
// asks for it (and again after a failed opening).
class DatabaseWorker {
 public:
  using Job = std::function<void(DatabaseWorker&)>;
  // Opens `connection` (file, pragmas, schema); throws on failure. Runs on the worker.
  using Opener = std::function<void(SqliteConnection&)>;

  explicit DatabaseWorker(Opener opener);
  DatabaseWorker(const DatabaseWorker&) = delete;
  DatabaseWorker& operator=(const DatabaseWorker&) = delete;
  // Lets the posted jobs finish, closes the connection and joins the thread.
  ~DatabaseWorker();

  void post(Job job);
  // Posts a last job, after which the connection is closed and the thread ends; later posts throw.
  void stop(Job last);
  // Waits for the thread to end (after stop()).
  void join();

  bool threadStarted() const;
  bool connectionOpen() const;

  // On the worker: the open connection (opening it first); throws DatabaseError when it cannot open.
  SqliteConnection& connection();
  // On the worker: closes the connection when it is open.
  void closeConnection();

 private:
  void run();

  Opener opener_;
  SqliteConnection connection_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  bool open_ = false;
  std::unique_ptr<QThread> thread_;
};

}  // namespace torvane
