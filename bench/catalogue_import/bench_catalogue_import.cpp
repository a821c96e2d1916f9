// Imports a generated catalogue (50,000 channels, 150,000 movies, 30,000 series) from answers on
// disk through the real import path (no network, no section pauses), and measures in the same run
// a bare simdjson parse of the same answers and a bare prepared-statement insert of the same rows.
//
//   bench_catalogue_import [--scale <factor>]
//
// Last line: RESULT import_total_s=<s> ratio_to_bare=<x> peak_rss_mib=<MiB> largest_answer_mib=<MiB>
//            restore_1000_marks_s=<s>
#include <malloc.h>
#include <simdjson.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>

#include "accounts/account_keys.h"
#include "accounts/account_record.h"
#include "accounts/backend/backend_domain_service.h"
#include "accounts/playback_block_state.h"
#include "catalogue/catalogue_database.h"
#include "catalogue/catalogue_schema.h"
#include "catalogue/sync/account_content_state_store.h"
#include "catalogue/sync/catalogue_refresh.h"
#include "generated_answers.h"
#include "platform/json.h"
#include "platform/preferences_store.h"
#include "platform/secret_protector.h"

using namespace torvane;
using Stopwatch = std::chrono::steady_clock;

namespace {

double seconds(Stopwatch::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Peak resident set since the last reset, in MiB.
double statusMib(const char* field) {
  // Each status line holds a label, padding and a figure in kB. std::stod skips the padding and
  // stops at the unit, so "VmRSS:   204800 kB" gives 204800 / 1024 = 200 MiB. The label is passed
  // with its colon and must open the line; a label that is not found gives -1.
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, length, field) == 0) return std::stod(line.substr(length)) / 1024.0;
  }
  return -1;
}

// VmHWM is the kernel's high-water mark of the resident set. It does not fall when memory is
// freed, so a figure for one run needs resetPeakRss before it.
double peakRssMib() {
  return statusMib("VmHWM:");
}

// Writing 5 to clear_refs sets the high-water mark back to the present resident size. Memory
// already held therefore still counts in the next peak.
bool resetPeakRss() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  return bool(clear);
}

AnswerBuffer readFile(const std::string& path) {
  // Opened at its end, so that tellg gives the size and the buffer can be reserved once instead of
  // growing while it fills.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const size_t size = size_t(in.tellg());
  in.seekg(0);
  AnswerBuffer buffer;
  buffer.reserve(size);
  std::vector<char> chunk(1 << 16);
  while (in) {
    in.read(chunk.data(), std::streamsize(chunk.size()));
    // The last read usually comes up short and fails the stream, yet its bytes are in the chunk.
    // Appending gcount bytes before the loop tests the stream again keeps that tail; a file of an
    // exact multiple of 65,536 bytes just ends with an append of 0.
    buffer.append(chunk.data(), size_t(in.gcount()));
  }
  return buffer;
}

// Answers from the files, one read when asked for (as one HTTP answer would arrive).
class FileAnswerSource : public CatalogueAnswerSource {
 public:
  explicit FileAnswerSource(std::string folder) : folder_(std::move(folder)) {}
  // The action is the file's base name, so "get_vod_streams" reads get_vod_streams.json as
  // writeAnswers left it. The read blocks and finishes without suspending, and its time counts in
  // the import's.
  QCoro::Task<AnswerBuffer> fetch(QString action) override {
    co_return readFile(folder_ + "/" + action.toStdString() + ".json");
  }

 private:
  std::string folder_;
};

// Drives a coroutine to its end from plain code: a wrapper coroutine awaits the task, puts its
// value or exception in the shared state and stops a local event loop. The caller gets the value,
// or the exception rethrown. The call blocks until then, so a task may refer to the caller's
// locals.
template <typename T>
T run(QCoro::Task<T> task) {
  struct State {
    // std::optional cannot hold void, so a task without a result stores a bool instead.
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr error;
    bool done = false;
  };
  auto state = std::make_shared<State>();
  QEventLoop loop;
  // The lambda captures nothing and takes what it needs as parameters. Those are kept in the
  // coroutine's frame, whereas captures would die with the temporary lambda at the first
  // suspension.
  auto runner = [](std::shared_ptr<State> s, QCoro::Task<T> t, QEventLoop* l) -> QCoro::Task<> {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await std::move(t);
        s->value.emplace(true);
      } else {
        s->value.emplace(co_await std::move(t));
      }
    } catch (...) {
      s->error = std::current_exception();
    }
    s->done = true;
    l->quit();
  }(state, std::move(task), &loop);
  // A QCoro task starts at once and may be finished here already. Its quit() then came before
  // exec() and had no effect, so entering the loop regardless would wait for ever.
  if (!state->done) loop.exec();
  if (state->error) std::rethrow_exception(state->error);
  if constexpr (!std::is_void_v<T>) return std::move(*state->value);
}

// ---- bare parse: simdjson on-demand over each whole answer, reading the fields the import reads ----

double bareParse(const std::vector<std::string>& files) {
  static const std::vector<std::string_view> wanted = {
      "stream_id",     "series_id", "name",          "stream_icon", "cover",
      "rating",        "added",     "last_modified", "category_id", "category_ids",
      "category_name", "parent_id", "direct_source", "tv_archive",  "epg_channel_id"};
  double total = 0;
  size_t checksum = 0;
  // One parser serves all the files, so its internal buffers are reused rather than allocated per
  // answer.
  simdjson::ondemand::parser parser;
  for (const std::string& file : files) {
    // Loading stays outside the stopwatch: the figure is parsing alone. padded_string adds the
    // spare bytes that simdjson needs after the text.
    const simdjson::padded_string json = simdjson::padded_string::load(file);
    const auto start = Stopwatch::now();
    simdjson::ondemand::document doc = parser.iterate(json);
    for (simdjson::ondemand::object item : doc.get_array()) {
      for (simdjson::ondemand::field field : item) {
        const std::string_view key = field.unescaped_key();
        bool read = false;
        for (std::string_view w : wanted) read = read || key == w;
        // On-demand parsing steps over a value nobody asks for, so an unwanted field costs its key
        // and the skip, not a conversion.
        if (!read) continue;
        simdjson::ondemand::value value = field.value();
        switch (value.type()) {
          case simdjson::ondemand::json_type::string:
            // get_string unescapes the text, which is real work for URLs with escaped slashes.
            // Arrays and scalars below are only taken as raw tokens, without converting numbers.
            checksum += std::string_view(value.get_string()).size();
            break;
          case simdjson::ondemand::json_type::array:
            for (simdjson::ondemand::value element : value.get_array())
              checksum += std::string_view(element.raw_json_token()).size();
            break;
          default:
            checksum += std::string_view(value.raw_json_token()).size();
        }
      }
    }
    total += seconds(Stopwatch::now() - start);
  }
  // The checksum has to be used somewhere, or the compiler could drop the reads that feed it. The
  // value compared with has no meaning.
  if (checksum == 42) std::printf(" ");
  return total;
}

// ---- bare insert: one prepared statement per table, re-bound per row, one transaction, indexes built
// after the rows (as the import does) ----

double bareInsert(const QString& path, const bench::GeneratedRows& rows) {
  {
    // The same file set-up as the app's handles: WAL, synchronous NORMAL, the schema with its indexes.
    CatalogueDatabase prepare(path);
    // The select is there to make the handle open the file and set it up. The handle is closed
    // before SQLite opens the same file below, so the timed connection has it to itself.
    run(prepare.rawSelect("SELECT 1"));
    run(prepare.close());
  }
  sqlite3* db = nullptr;
  sqlite3_open(path.toUtf8().constData(), &db);
  // WAL mode is stored in the file, but synchronous belongs to the connection and would fall back
  // to its default on this new one.
  sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
  auto bind = [](sqlite3_stmt* s, int i, const std::string& text) {
    // SQLITE_STATIC makes SQLite keep the pointer instead of copying the text. The string must
    // stay unchanged until the step is done, which holds because it lives in the caller's rows.
    sqlite3_bind_text(s, i, text.data(), int(text.size()), SQLITE_STATIC);
  };
  auto prepare = [db](const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db));
    return s;
  };
  // The timed part runs from here to after the commit: dropping the indexes, the inserts and
  // building the indexes again all count.
  const auto start = Stopwatch::now();
  // IMMEDIATE takes the write lock now rather than at the first write. One transaction also means
  // one commit for all the rows instead of one per insert.
  sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  // The same bulk strategy as the import: indexes set aside during the inserts and built once after.
  std::vector<std::pair<std::string, std::string>> indexes;
  {
    // Indexes that SQLite makes itself for PRIMARY KEY and UNIQUE have a null sql and cannot be
    // dropped, so they are left out and stay active during the inserts.
    sqlite3_stmt* list =
        prepare("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL");
    while (sqlite3_step(list) == SQLITE_ROW) {
      // Copied into strings because the column pointers are valid only until the next step or the
      // finalize.
      indexes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)),
                           reinterpret_cast<const char*>(sqlite3_column_text(list, 1)));
    }
    // The names are collected and the statement ended before the first DROP INDEX, since SQLite
    // refuses to drop an index while a read of the schema table is open.
    sqlite3_finalize(list);
    for (const auto& [name, sql] : indexes)
      sqlite3_exec(db, ("DROP INDEX \"" + name + "\"").c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3_stmt* categories = prepare(
      "INSERT INTO channel_categories (category_id, category_name, parent_id, type) VALUES (?, ?, ?, ?)");
  for (const auto& c : rows.categories) {
    bind(categories, 1, c.id);
    bind(categories, 2, c.name);
    bind(categories, 3, c.parent);
    bind(categories, 4, c.type);
    sqlite3_step(categories);
    // A reset makes the statement ready to run again but keeps its bindings; the next row
    // overwrites every one of them.
    sqlite3_reset(categories);
  }
  sqlite3_stmt* channels = prepare(
      "INSERT INTO channels (stream_id, name, stream_icon, category_id, category_name, direct_source, "
      "tv_archive, "
      "epg_channel_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  for (const auto& c : rows.channels) {
    bind(channels, 1, c.streamId);
    bind(channels, 2, c.name);
    bind(channels, 3, c.icon);
    bind(channels, 4, c.categoryId);
    bind(channels, 5, c.categoryName);
    bind(channels, 6, c.directSource);
    sqlite3_bind_int64(channels, 7, c.tvArchive);
    sqlite3_bind_int64(channels, 8, c.epgChannelId);
    sqlite3_step(channels);
    sqlite3_reset(channels);
  }
  // Both tables take six texts in the same order, so one loop serves them: cover stands in the
  // place of stream_icon, and last_modified in that of added. The pairs hold pointers, which
  // avoids copying the rows inside the timed part.
  for (const auto& [sql, titles] :
       std::vector<std::pair<const char*, const std::vector<bench::GeneratedRows::Title>*>>{
           {"INSERT INTO movies (stream_id, category_id, name, stream_icon, rating, added) VALUES (?, ?, ?, "
            "?, ?, ?)",
            &rows.movies},
           {"INSERT INTO series (series_id, category_id, name, cover, rating, last_modified) VALUES (?, ?, "
            "?, ?, ?, ?)",
            &rows.series}}) {
    sqlite3_stmt* s = prepare(sql);
    for (const auto& t : *titles) {
      bind(s, 1, t.id);
      bind(s, 2, t.categoryId);
      bind(s, 3, t.name);
      bind(s, 4, t.icon);
      bind(s, 5, t.rating);
      bind(s, 6, t.added);
      sqlite3_step(s);
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
  }
  // sqlite3_close refuses a connection that still has unfinalized statements.
  sqlite3_finalize(categories);
  sqlite3_finalize(channels);
  for (const auto& [name, sql] : indexes) sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  const double elapsed = seconds(Stopwatch::now() - start);
  sqlite3_close(db);
  return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  double scale = 1.0;
  // The bound leaves out the last argument, so a --scale without a value is ignored and the full
  // size is used.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--scale") scale = std::stod(argv[i + 1]);
  }
  bench::CatalogueSize size;
  // Only the items scale, and fractions are cut off; the category counts stay. A scale of 0.5
  // gives 25,000 channels, 75,000 movies and 15,000 series.
  size.channels = int(size.channels * scale);
  size.movies = int(size.movies * scale);
  size.series = int(size.series * scale);

  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  const std::vector<std::string> files = bench::writeAnswers(folder, size);
  // The generator's freed heap would otherwise stay in the process and count in the import's peak.
  malloc_trim(0);
  double largestMib = 0;
  for (const std::string& file : files)
    largestMib = std::max(largestMib, QFile(QString::fromStdString(file)).size() / 1048576.0);
  std::printf("answers: %d channels, %d movies, %d series; largest answer %.1f MiB\n", size.channels,
              size.movies, size.series, largestMib);

  PreferencesStore prefs(dir.filePath("preferences.sqlite"));
  const SecretProtector secrets(dir.filePath("secret.key"));
  PlaybackBlockState block(prefs);
  BackendDomainService backend(BackendDomainService::Options(), prefs);
  AsyncMutex storeLock;
  // Holds addresses of the objects above, so they have to outlive the refresh that uses them.
  // Declaring the refresh further down makes it go first.
  const AccountServices services{&prefs, &secrets, &block, &backend, &storeLock};
  AccountRecord account;
  account.userName = "bench";
  account.password = "bench";
  account.dnsUrl = "http://127.0.0.1:1";
  account.providerCode = "http://127.0.0.1:1";
  account.accountType = AccountType::directUrl;

  // The machine is shared: each figure is the best of kRuns runs (the peak RSS the highest).
  constexpr int kRuns = 3;
  std::shared_ptr<CatalogueDatabase> database;
  std::shared_ptr<CatalogueRefresh> refresh;
  double importTotal = 1e9;
  double peakMib = 0;
  bool peakReset = true;
  std::map<int, double> bestSections;
  std::map<int, std::map<int, double>> bestPhases;
  std::map<int, Stopwatch::time_point> sectionStart;
  std::map<int, double> sectionSeconds;
  std::map<int, std::map<int, double>> phaseSeconds;  // section → percent → seconds since its 0 %
  // Each run gets a database file of its own, so it imports into empty tables. The handle of the
  // run before is closed first; the last one stays open for the restore and the second refresh.
  for (int runIndex = 0; runIndex < kRuns; ++runIndex) {
    if (database) run(database->close());
    database =
        std::make_shared<CatalogueDatabase>(dir.filePath(QStringLiteral("velmora-%1.sqlite").arg(runIndex)));
    run(database->rawSelect("SELECT 1"));  // open the file and make the schema outside the timing
    prefs.remove("catalog_account_key");

    sectionStart.clear();
    sectionSeconds.clear();
    phaseSeconds.clear();
    refresh = CatalogueRefresh::create(database, services, {0, false}, [&](const CatalogueLoadStepUpdate& u) {
      // The 0 % update starts the section's clock and must come before its others: for an unknown
      // section the map would supply a zero time point and the differences would be meaningless.
      if (u.percent == 0) sectionStart[u.index] = Stopwatch::now();
      phaseSeconds[u.index][u.percent] = seconds(Stopwatch::now() - sectionStart[u.index]);
      if (u.done && *u.done) sectionSeconds[u.index] = seconds(Stopwatch::now() - sectionStart[u.index]);
    });
    refresh->setAnswerSourceFactory([folder](const AccountRecord&, const QString&, const CancelToken&) {
      return std::make_shared<FileAnswerSource>(folder);
    });

    // The reset stands on the left of && so that it is tried in every run, even after one was
    // refused. One refusal is enough to mark the printed peak.
    peakReset = resetPeakRss() && peakReset;
    const double rssBefore = statusMib("VmRSS:");
    const auto start = Stopwatch::now();
    run(refresh->refresh(account, "http://127.0.0.1:1"));
    const double total = seconds(Stopwatch::now() - start);
    const double runPeak = peakRssMib();
    peakMib = std::max(peakMib, runPeak);
    std::printf("import run %d: %.3f s, RSS before %.1f MiB, peak %.1f MiB\n", runIndex + 1, total, rssBefore,
                runPeak);
    // The section and phase times are copied together with the total, so the parts printed below
    // belong to the same run as the best total.
    if (total < importTotal) {
      importTotal = total;
      bestSections = sectionSeconds;
      bestPhases = phaseSeconds;
    }
  }
  std::printf("import: total %.3f s (live %.3f s, movies %.3f s, series %.3f s); peak RSS %.1f MiB%s\n",
              importTotal, bestSections[kLiveStep], bestSections[kMoviesStep], bestSections[kSeriesStep],
              peakMib, peakReset ? "" : " (peak since start: clear_refs refused)");
  for (const auto& [step, name] : std::vector<std::pair<int, const char*>>{
           {kLiveStep, "live"}, {kMoviesStep, "movies"}, {kSeriesStep, "series"}}) {
    // The marks count from the section's start, so phases are differences: 0.2 s at 35 %, 1.0 s at
    // 80 % and 1.6 s at 100 % print as 0.2, 0.8 and 0.6.
    std::printf("  %s: categories fetched %.3f s, items fetched and checked %.3f s, rows written %.3f s\n",
                name, bestPhases[step][35], bestPhases[step][80] - bestPhases[step][35],
                bestPhases[step][100] - bestPhases[step][80]);
  }

  // 1,000 marks (700 movies with favourites, watched flags and resume points, 200 series, 100
  // channels) restored onto the full catalogue, in a transaction of their own.
  Json snapshot = Json::object();
  // The step of 211 spreads the marks over the table. At full size the largest offset is 699 * 211
  // = 147,489, below 150,000, so the 700 ids are distinct. For i = 4 the movie is 200844:
  // favourite, not watched, at 604 of 5400.
  for (int i = 0; i < 700; ++i) {
    const int n = (i * 211) % size.movies;
    snapshot["movies"][std::to_string(200000 + n)] = {{"favourite", i % 2 == 0},
                                                      {"watched", i % 3 == 0},
                                                      {"progress", i % 4 ? 0 : 600 + i},
                                                      {"duration", i % 4 ? 0 : 5400},
                                                      {"at", i % 4 ? 0 : 1700000000 + i}};
  }
  for (int i = 0; i < 200; ++i)
    snapshot["series"][std::to_string(300000 + (i * 97) % size.series)] = {{"favourite", true},
                                                                           {"watched", i % 2 == 0}};
  for (int i = 0; i < 100; ++i)
    snapshot["channels"][std::to_string(100000 + (i * 37) % size.channels)] = {{"favourite", true}};
  const AccountContentStateStore contentState(prefs);
  // The snapshot is written straight into the preferences under the account's key, outside the
  // timing.
  prefs.setString(AccountContentStateStore::accountContentStateKey(accountKey(account)), dumpJson(snapshot));
  double restoreSeconds = 1e9;
  // The runs share the last import's database, and nothing puts its tables back in between.
  for (int runIndex = 0; runIndex < kRuns; ++runIndex) {
    const auto start = Stopwatch::now();
    run(database->transaction([&](CatalogueDatabase& transaction) -> QCoro::Task<> {
      QCoro::Task<> restoring = contentState.restoreCatalogueUserState(transaction, account);
      co_await std::move(restoring);
    }));
    restoreSeconds = std::min(restoreSeconds, seconds(Stopwatch::now() - start));
  }
  // A movie has one row per category, so DISTINCT counts titles rather than rows. The snapshot
  // marks every second of its 700 movies, which makes 350 at most.
  const QList<QVariantMap> favourites =
      run(database->rawSelect("SELECT COUNT(DISTINCT stream_id) FROM movies WHERE is_favourite"));
  std::printf("restore of 1000 marks: %.3f s (%lld movies now favourite)\n", restoreSeconds,
              favourites.front().first().toLongLong());

  // A run over the full tables (the wipe included), as a later refresh does.
  const auto again = Stopwatch::now();
  // The progress callback fires here too, but it writes to the working maps; the best figures were
  // copied and printed before. This time is not part of the RESULT line.
  run(refresh->refresh(account, "http://127.0.0.1:1"));
  std::printf("refresh over the full catalogue: %.3f s\n", seconds(Stopwatch::now() - again));
  run(database->close());

  double parse = 1e9;
  double insert = 1e9;
  // Made only now, after the last peak was read, so that these rows do not count in the import's
  // memory figure.
  const bench::GeneratedRows rows = bench::generateRows(size);
  for (int runIndex = 0; runIndex < kRuns; ++runIndex) {
    parse = std::min(parse, bareParse(files));
    insert = std::min(insert, bareInsert(dir.filePath(QStringLiteral("bare-%1.sqlite").arg(runIndex)), rows));
  }
  // The two best times may come from different runs. An import of 3.0 s against 0.5 s parsing and
  // 1.5 s inserting gives 1.50.
  const double ratio = importTotal / (parse + insert);
  std::printf("bare simdjson parse %.3f s + bare prepared insert %.3f s (%zu rows) = %.3f s\n", parse, insert,
              rows.categories.size() + rows.channels.size() + rows.movies.size() + rows.series.size(),
              parse + insert);
  // The targets are printed for the reader, not checked: the exit code is 0 whether or not they
  // are met.
  std::printf("targets: total <= 3 s, ratio <= 1.5, peak RSS <= %.1f MiB, restore <= 0.5 s\n",
              2 * largestMib);
  std::printf(
      "RESULT import_total_s=%.3f ratio_to_bare=%.2f peak_rss_mib=%.1f largest_answer_mib=%.1f "
      "restore_1000_marks_s=%.3f\n",
      importTotal, ratio, peakMib, largestMib, restoreSeconds);
  return 0;
}
