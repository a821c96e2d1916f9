#include "catalogue/catalogue_database.h"

#include <QDir>
#include <string>

#include "catalogue/catalogue_schema.h"
#include "catalogue/database_error.h"
#include "platform/folders.h"

namespace torvane {

CatalogueDatabase::Core::Core(QString filePath)
    : path(std::move(filePath)),
      top(std::make_shared<Level>()),
      worker([p = path](SqliteConnection& connection) { openConnection(p, connection); }) {}

CatalogueDatabase::CatalogueDatabase() : CatalogueDatabase(QString()) {}

CatalogueDatabase::CatalogueDatabase(QString filePath) {
  core_ = std::make_shared<Core>(std::move(filePath));
  level_ = core_->top;
}

CatalogueDatabase::CatalogueDatabase(std::shared_ptr<Core> core, std::shared_ptr<Level> level)
    : core_(std::move(core)), level_(std::move(level)) {}

CatalogueDatabase::~CatalogueDatabase() = default;

bool CatalogueDatabase::workerStarted() const {
  return core_->worker.threadStarted();
}
bool CatalogueDatabase::connectionOpen() const {
  return core_->worker.connectionOpen();
}
bool CatalogueDatabase::isClosed() const {
  return core_->closed;
}

void CatalogueDatabase::openConnection(const QString& path, SqliteConnection& connection) {
  QString file = path;
  if (file.isEmpty()) {
    const QString documents = Folders::documents();
    if (documents.isEmpty()) throw DatabaseError("No documents folder for the catalogue database");
    file = QDir(documents).filePath(QString::fromLatin1(kCatalogueFileName));
  }
  connection.open(file);
  sqlite3_busy_timeout(connection.raw(), kBusyTimeoutMs);
  // WAL: a screen's reads go on while another handle's refresh transaction holds the file.
  connection.execute("PRAGMA journal_mode = WAL");
  connection.execute("PRAGMA synchronous = NORMAL");
  // Reads map the file (pages shared with the OS cache and the other handles) instead of copying
  // every page into this connection's cache; sorts and temporary b-trees stay in memory.
  connection.execute("PRAGMA mmap_size = 1073741824");
  connection.execute("PRAGMA temp_store = MEMORY");
  applyCatalogueSchema(connection);
}

QCoro::Task<> CatalogueDatabase::enter(std::shared_ptr<Core> core, std::shared_ptr<Level> level) {
  if (core->closed) throw DatabaseError("The catalogue database is closed");
  if (level->ended) throw DatabaseError("The transaction has already ended");
  if (!level->gate.isFree()) {
    StatementGate::Awaiter wait = level->gate.wait();
    co_await wait;
    if (core->closed) throw DatabaseError("The catalogue database is closed");
  }
}

namespace {
std::string savepointName(int depth) {
  std::string name = "s";
  name.append(std::to_string(depth));  // (`"s" + to_string` trips a GCC 12 -Wrestrict false positive)
  return name;
}
}  // namespace

void CatalogueDatabase::beginTransaction(SqliteConnection& connection, int depth) {
  // IMMEDIATE: take the write lock up front, so a later write in the body cannot fail on a stale
  // read snapshot.
  connection.execute(depth == 0 ? "BEGIN IMMEDIATE" : "SAVEPOINT " + savepointName(depth));
}

void CatalogueDatabase::commitTransaction(SqliteConnection& connection, int depth) {
  connection.execute(depth == 0 ? "COMMIT" : "RELEASE " + savepointName(depth));
}

void CatalogueDatabase::rollbackTransaction(SqliteConnection& connection, int depth) {
  if (depth == 0) {
    if (connection.inTransaction()) connection.execute("ROLLBACK");
  } else {
    connection.execute("ROLLBACK TO " + savepointName(depth) + "; RELEASE " + savepointName(depth));
  }
}

QCoro::Task<qint64> CatalogueDatabase::deleteAll(const TableInfo& table) {
  return runJob([&table](SqliteConnection& c) { return deleteAllRows(c, table); });
}

QCoro::Task<QList<QVariantMap>> CatalogueDatabase::rawSelect(QString sql) {
  return runJob([sql = sql.toStdString()](SqliteConnection& c) { return rawSelectRows(c, sql); });
}

QCoro::Task<> CatalogueDatabase::rawExecute(QString sql) {
  return runJob([sql = sql.toStdString()](SqliteConnection& c) { c.execute(sql); });
}

QCoro::Task<> CatalogueDatabase::close() {
  std::shared_ptr<Core> core = core_;
  if (core->closed) co_return;
  // After a running transaction, like any other statement of the handle.
  if (!core->top->gate.isFree()) {
    StatementGate::Awaiter wait = core->top->gate.wait();
    co_await wait;
  }
  if (core->closed) co_return;
  core->closed = true;
  if (!core->worker.threadStarted()) co_return;
  auto closeConnection = [](DatabaseWorker& w) { w.closeConnection(); };
  WorkerCall<void, decltype(closeConnection)> call(core->worker, closeConnection);
  co_await call;
  core->worker.stop([](DatabaseWorker&) {});
  core->worker.join();  // the thread has nothing left to do
}

std::shared_ptr<CatalogueDatabase> createScreenDatabase() {
  return std::make_shared<CatalogueDatabase>();
}

std::shared_ptr<CatalogueDatabase> resolveDetailsDatabase(std::shared_ptr<CatalogueDatabase> given) {
  return given ? std::move(given) : createScreenDatabase();
}

QCoro::Task<> closeCatalogueDatabase(std::shared_ptr<CatalogueDatabase> database) {
  if (database) {
    QCoro::Task<> closing = database->close();
    co_await closing;
  }
}

}  // namespace torvane
