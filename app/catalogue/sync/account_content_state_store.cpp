/*
 * Keeps a JSON copy of the user's marks for each account in the preferences and puts it back
 * later. A snapshot merges the marks in the movies, series and channels tables into the stored
 * copy on the database worker, then adds the episode progress keys from the preferences. Restoring
 * is split in two: catalogue marks go through temporary tables into the database, episode keys
 * into a preferences batch. A snapshot reads whatever rows the catalogue holds, so it must run
 * while they belong to the account of its key.
 */
#include "catalogue/sync/account_content_state_store.h"

#include <QRegularExpression>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include "accounts/account_keys.h"
#include "accounts/account_store.h"
#include "catalogue/sqlite_connection.h"
#include "core/preference_keys.h"

namespace torvane {

namespace {

// Gives the named member, or a shared empty object when it is missing or not an object. The
// reference may point into `snapshot`, which must outlive it.
const Json& memberObject(const Json& snapshot, const char* name) {
  static const Json empty = Json::object();
  const auto it = snapshot.find(name);
  return it != snapshot.end() && it->is_object() ? *it : empty;
}

bool isTrue(const Json& entry, const char* name) {
  const auto it = entry.find(name);
  return it != entry.end() && it->is_boolean() && it->get<bool>();
}

qint64 integerOrZero(const Json& entry, const char* name) {
  const auto it = entry.find(name);
  if (it == entry.end()) return 0;
  // Unsigned is tested first because the JSON library also counts unsigned numbers as integers.
  // Values above the qint64 range are clamped: 9223372036854775808 becomes 9223372036854775807.
  // Fractions, text and other kinds fall through to 0.
  if (it->is_number_unsigned()) {
    const auto value = it->get<std::uint64_t>();
    return value > std::uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                     : qint64(value);
  }
  if (it->is_number_integer()) return it->get<qint64>();
  return 0;
}

std::string utf8(const QString& text) {
  return toStdString(text);
}

std::string columnText(const SqliteStatement& statement, int column) {
  const std::string_view text = statement.textView(column);
  return std::string(text);
}

// ---- snapshot (worker side) ----

// Sets or removes the entries of the titles that are in the database; returns the ids seen.
template <typename Entry>
void mergeRows(SqliteConnection& connection, const char* markedRowsSql, const char* existsSql, Json& member,
               bool foldByTitle, Entry&& entryOf) {
  std::unordered_set<std::string> seen;
  SqliteStatement rows = connection.prepare(markedRowsSql);
  while (rows.step()) {
    const std::string id = columnText(rows, 0);
    // Movies and series fold to the first row of each title; rows without an id are each their own.
    if (foldByTitle && !id.empty() && !seen.insert(id).second) continue;
    seen.insert(id);
    // The callback's answer decides the whole entry. With folding and newest rows first, a title
    // with rows added at 20 and 10 follows the row of 20: if that one is unmarked the entry is
    // erased, even when the older row has marks.
    std::optional<Json> entry = entryOf(rows);
    if (entry) {
      member[id] = std::move(*entry);
    } else {
      member.erase(id);
    }
  }
  // Entries of titles in the database without marks (not among the rows above) go.
  SqliteStatement exists = connection.prepare(existsSql);
  // Ids are gathered first, since erasing during the walk would invalidate its iterators.
  std::vector<std::string> unmarked;
  for (const auto& [id, value] : member.items()) {
    if (seen.count(id)) continue;
    exists.bindText(1, id);
    // Say the stored ids are 7, 9 and 12. If 7 was among the rows it is skipped, 9 exists without
    // marks and is removed, and 12 is not in the database and keeps its stored entry.
    if (exists.step()) unmarked.push_back(id);
    // A statement that has stepped takes no new binding until it is reset.
    exists.reset();
  }
  for (const std::string& id : unmarked) member.erase(id);
}

Json mergeDatabaseMarks(SqliteConnection& connection, Json movies, Json series, Json channels) {
  // The inner SELECT picks ids with a mark on at least one row and the outer one fetches every row
  // of those ids, so an unmarked newest row is seen too.
  mergeRows(
      connection,
      "SELECT \"stream_id\", \"is_favourite\", \"is_watched\", \"watch_progress\", \"watch_duration\", "
      "\"last_watched_at\" FROM \"movies\" WHERE \"stream_id\" IN (SELECT \"stream_id\" FROM \"movies\" "
      "WHERE \"is_favourite\" <> 0 OR \"is_watched\" <> 0 OR \"watch_progress\" <> 0 OR "
      "\"watch_duration\" <> 0 OR \"last_watched_at\" <> 0) ORDER BY \"added\" DESC",
      "SELECT 1 FROM \"movies\" WHERE \"stream_id\" = ? LIMIT 1", movies, true,
      [](const SqliteStatement& row) -> std::optional<Json> {
        const bool favourite = row.integer(1) != 0;
        const bool watched = row.integer(2) != 0;
        const qint64 progress = row.integer(3);
        const qint64 duration = row.integer(4);
        const qint64 at = row.integer(5);
        if (!favourite && !watched && progress == 0 && duration == 0 && at == 0) return std::nullopt;
        Json entry = Json::object();
        entry["favourite"] = favourite;
        entry["watched"] = watched;
        entry["progress"] = progress;
        entry["duration"] = duration;
        entry["at"] = at;
        return entry;
      });
  mergeRows(connection,
            "SELECT \"series_id\", \"is_favourite\", \"is_watched\" FROM \"series\" WHERE \"series_id\" IN "
            "(SELECT \"series_id\" FROM \"series\" WHERE \"is_favourite\" <> 0 OR \"is_watched\" <> 0) "
            "ORDER BY \"last_modified\" DESC",
            "SELECT 1 FROM \"series\" WHERE \"series_id\" = ? LIMIT 1", series, true,
            [](const SqliteStatement& row) -> std::optional<Json> {
              const bool favourite = row.integer(1) != 0;
              const bool watched = row.integer(2) != 0;
              if (!favourite && !watched) return std::nullopt;
              Json entry = Json::object();
              entry["favourite"] = favourite;
              entry["watched"] = watched;
              return entry;
            });
  // Every channel row counts, in id order: the last row of an id decides.
  mergeRows(connection,
            "SELECT \"stream_id\", \"is_favourite\" FROM \"channels\" WHERE \"stream_id\" IN "
            "(SELECT \"stream_id\" FROM \"channels\" WHERE \"is_favourite\" <> 0) ORDER BY \"id\"",
            "SELECT 1 FROM \"channels\" WHERE \"stream_id\" = ? LIMIT 1", channels, false,
            [](const SqliteStatement& row) -> std::optional<Json> {
              // Without folding, each row overwrites the outcome of the one before: for an id with
              // a favourite row 3 and a plain row 8, row 8 comes last and erases the entry.
              if (row.integer(1) == 0) return std::nullopt;
              Json entry = Json::object();
              entry["favourite"] = true;
              return entry;
            });
  Json snapshot = Json::object();
  snapshot["movies"] = std::move(movies);
  snapshot["series"] = std::move(series);
  snapshot["channels"] = std::move(channels);
  return snapshot;
}

Json preferenceJson(const PreferencesStore::Value& value) {
  if (const auto* text = std::get_if<QString>(&value)) return utf8(*text);
  if (const auto* flag = std::get_if<bool>(&value)) return *flag;
  if (const auto* integer = std::get_if<qint64>(&value)) return *integer;
  if (const auto* real = std::get_if<double>(&value)) return *real;
  Json list = Json::array();
  for (const QString& item : std::get<QStringList>(value)) list.push_back(utf8(item));
  return list;
}

// ---- restore (worker side) ----

struct MovieMark {
  std::string streamId;
  bool favourite = false;
  bool watched = false;
  // Set when progress, duration or time is above 0; applyMarks then writes those three columns and
  // marks the movie watched.
  bool hasProgress = false;
  qint64 progress = 0;
  qint64 duration = 0;
  qint64 at = 0;
};

// Serves series and channels; for channels `watched` stays false and is not written.
struct TitleMark {
  std::string id;
  bool favourite = false;
  bool watched = false;
};

struct SnapshotMarks {
  std::vector<MovieMark> movies;
  std::vector<TitleMark> series;
  std::vector<TitleMark> channels;
};

// Entries that are not objects are skipped. Absent or wrongly typed fields become false or 0 and
// are applied as such, so an entry without `favourite` clears that mark on restore.
SnapshotMarks marksOf(const Json& snapshot) {
  SnapshotMarks marks;
  for (const auto& [id, entry] : memberObject(snapshot, "movies").items()) {
    if (!entry.is_object()) continue;
    MovieMark mark;
    mark.streamId = id;
    mark.favourite = isTrue(entry, "favourite");
    mark.watched = isTrue(entry, "watched");
    mark.progress = integerOrZero(entry, "progress");
    mark.duration = integerOrZero(entry, "duration");
    mark.at = integerOrZero(entry, "at");
    // One positive value is enough: progress 0, duration 5400 and time 0 still count as a resume
    // point, while negative values do not.
    mark.hasProgress = mark.progress > 0 || mark.duration > 0 || mark.at > 0;
    marks.movies.push_back(std::move(mark));
  }
  for (const auto& [id, entry] : memberObject(snapshot, "series").items()) {
    if (!entry.is_object()) continue;
    marks.series.push_back({id, isTrue(entry, "favourite"), isTrue(entry, "watched")});
  }
  for (const auto& [id, entry] : memberObject(snapshot, "channels").items()) {
    if (!entry.is_object()) continue;
    marks.channels.push_back({id, isTrue(entry, "favourite"), false});
  }
  return marks;
}

// Per kind: the marks go into a temporary table keyed by id, then one UPDATE ... FROM joins it with
// the catalogue (every row of an id, as the per-title setters do). One statement per kind instead
// of one per mark: at 200,000 rows each per-mark UPDATE costs milliseconds under the write lock.
void applyMarks(SqliteConnection& connection, const SnapshotMarks& marks) {
  // A kind without marks is passed over. Titles that the snapshot does not name match no row of
  // the temporary table, so their marks in the catalogue stay as they are.
  if (!marks.movies.empty()) {
    // A temporary table belongs to the connection and may remain from earlier, so it is created
    // only when missing and then emptied.
    connection.execute(
        "CREATE TEMP TABLE IF NOT EXISTS \"restore_movie_marks\" (\"stream_id\" TEXT PRIMARY KEY NOT NULL, "
        "\"favourite\" INTEGER NOT NULL, \"watched\" INTEGER NOT NULL, \"has_progress\" INTEGER NOT NULL, "
        "\"progress\" INTEGER NOT NULL, \"duration\" INTEGER NOT NULL, \"at\" INTEGER NOT NULL);"
        "DELETE FROM temp.\"restore_movie_marks\"");
    SqliteStatement insert = connection.prepare(
        "INSERT OR REPLACE INTO temp.\"restore_movie_marks\" VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (const MovieMark& mark : marks.movies) {
      insert.bindText(1, mark.streamId);
      insert.bind(2, mark.favourite);
      insert.bind(3, mark.watched);
      insert.bind(4, mark.hasProgress);
      insert.bind(5, mark.progress);
      insert.bind(6, mark.duration);
      insert.bind(7, mark.at);
      insert.runAndReset();
    }
    // A resume point also marks the movie watched; without one the progress columns stay.
    connection.execute(
        "UPDATE \"movies\" SET \"is_favourite\" = m.\"favourite\", "
        "\"is_watched\" = CASE WHEN m.\"has_progress\" THEN 1 ELSE m.\"watched\" END, "
        "\"watch_progress\" = CASE WHEN m.\"has_progress\" THEN m.\"progress\" ELSE "
        "\"movies\".\"watch_progress\" END, "
        "\"watch_duration\" = CASE WHEN m.\"has_progress\" THEN m.\"duration\" ELSE "
        "\"movies\".\"watch_duration\" END, "
        "\"last_watched_at\" = CASE WHEN m.\"has_progress\" THEN m.\"at\" ELSE "
        "\"movies\".\"last_watched_at\" END "
        "FROM temp.\"restore_movie_marks\" AS m WHERE \"movies\".\"stream_id\" = m.\"stream_id\";"
        "DROP TABLE temp.\"restore_movie_marks\"");
  }
  if (!marks.series.empty()) {
    connection.execute(
        "CREATE TEMP TABLE IF NOT EXISTS \"restore_series_marks\" (\"series_id\" TEXT PRIMARY KEY NOT NULL, "
        "\"favourite\" INTEGER NOT NULL, \"watched\" INTEGER NOT NULL);"
        "DELETE FROM temp.\"restore_series_marks\"");
    SqliteStatement insert =
        connection.prepare("INSERT OR REPLACE INTO temp.\"restore_series_marks\" VALUES (?, ?, ?)");
    for (const TitleMark& mark : marks.series) {
      insert.bindText(1, mark.id);
      insert.bind(2, mark.favourite);
      insert.bind(3, mark.watched);
      insert.runAndReset();
    }
    // Series marks carry no resume point, so both flags are copied as they stand, and a false one
    // clears the column.
    connection.execute(
        "UPDATE \"series\" SET \"is_favourite\" = s.\"favourite\", \"is_watched\" = s.\"watched\" "
        "FROM temp.\"restore_series_marks\" AS s WHERE \"series\".\"series_id\" = s.\"series_id\";"
        "DROP TABLE temp.\"restore_series_marks\"");
  }
  if (!marks.channels.empty()) {
    connection.execute(
        "CREATE TEMP TABLE IF NOT EXISTS \"restore_channel_marks\" (\"stream_id\" TEXT PRIMARY KEY NOT NULL, "
        "\"favourite\" INTEGER NOT NULL);"
        "DELETE FROM temp.\"restore_channel_marks\"");
    SqliteStatement insert =
        connection.prepare("INSERT OR REPLACE INTO temp.\"restore_channel_marks\" VALUES (?, ?)");
    for (const TitleMark& mark : marks.channels) {
      insert.bindText(1, mark.id);
      insert.bind(2, mark.favourite);
      insert.runAndReset();
    }
    connection.execute(
        "UPDATE \"channels\" SET \"is_favourite\" = c.\"favourite\" "
        "FROM temp.\"restore_channel_marks\" AS c WHERE \"channels\".\"stream_id\" = c.\"stream_id\";"
        "DROP TABLE temp.\"restore_channel_marks\"");
  }
}

}  // namespace

QString AccountContentStateStore::accountContentStateKey(const QString& accountKey) {
  return PreferenceKeys::accountContentStatePrefix + accountKey;
}

// The pattern is anchored at the start and leaves the end open: "series_progress_12" matches,
// "series_sort" and "my_series_progress_12" do not. Snapshot and restore share this test, so both
// work on the same set of keys.
bool AccountContentStateStore::isEpisodeProgressKey(const QString& key) {
  static const QRegularExpression pattern(
      QStringLiteral("^series_(progress|duration|last_episode|last_season)_"));
  return pattern.match(key).hasMatch();
}

// Missing, unparsable or non-object text gives an empty object, so callers treat it like an
// account without a snapshot.
Json AccountContentStateStore::readAccountContentState(const QString& accountKey) const {
  const std::optional<QString> text = prefs().getString(accountContentStateKey(accountKey));
  if (!text) return Json::object();
  std::optional<Json> parsed = parseJson(*text);
  if (!parsed || !parsed->is_object()) return Json::object();
  return std::move(*parsed);
}

// The key comes by value because the coroutine uses it again after the await, when a caller's
// string might be gone.
QCoro::Task<> AccountContentStateStore::snapshotAccountContentState(CatalogueDatabase& database,
                                                                    QString accountKey) const {
  PreferencesStore& store = prefs();
  const Json stored = readAccountContentState(accountKey);
  QCoro::Task<Json> merging =
      database.runJob([movies = memberObject(stored, "movies"), series = memberObject(stored, "series"),
                       channels = memberObject(stored, "channels")](SqliteConnection& c) {
        return mergeDatabaseMarks(c, movies, series, channels);
      });
  Json snapshot = co_await std::move(merging);
  // Unlike the marks, episodes are rebuilt from nothing: a key no longer in the preferences drops
  // out of the snapshot.
  Json episodes = Json::object();
  for (const QString& key : store.keys()) {
    if (!isEpisodeProgressKey(key)) continue;
    if (const std::optional<PreferencesStore::Value> value = store.get(key))
      episodes[utf8(key)] = preferenceJson(*value);
  }
  snapshot["episodes"] = std::move(episodes);
  if (!store.setString(accountContentStateKey(accountKey), dumpJson(snapshot))) throw PreferencesWriteError();
}

QCoro::Task<> AccountContentStateStore::restoreCatalogueUserState(CatalogueDatabase& database,
                                                                  AccountRecord account) const {
  SnapshotMarks marks = marksOf(readAccountContentState(accountKey(account)));
  // An account without stored marks starts no job, so the catalogue is left untouched.
  if (marks.movies.empty() && marks.series.empty() && marks.channels.empty()) co_return;
  QCoro::Task<> applying = database.runJob([marks = std::move(marks)](SqliteConnection& c) {
    // One transaction spans the three kinds, so a failure in a later one does not leave the
    // earlier ones applied alone.
    CatalogueDatabase::inOwnTransaction(c, [&] { applyMarks(c, marks); });
  });
  co_await std::move(applying);
}

// Only fills the batch: nothing is stored until the caller commits it, which lets these changes go
// together with others.
void AccountContentStateStore::addEpisodeProgressRestore(PreferencesStore::Batch& batch,
                                                         const QString& accountKey) const {
  // Present progress keys are removed first and the snapshot's set afterwards, so a key the
  // snapshot lacks does not remain.
  for (const QString& key : prefs().keys()) {
    if (isEpisodeProgressKey(key)) batch.remove(key);
  }
  const Json snapshot = readAccountContentState(accountKey);
  for (const auto& [name, value] : memberObject(snapshot, "episodes").items()) {
    const QString key = toQString(name);
    // Only the episode player's keys come back: a snapshot never writes any other preference.
    if (!isEpisodeProgressKey(key)) continue;
    // Text and integers up to 9223372036854775807 are set. Larger numbers and entries of another
    // kind are passed over.
    if (value.is_string()) {
      batch.set(key, toQString(value.get<std::string>()));
    } else if (value.is_number_integer() &&
               (!value.is_number_unsigned() ||
                value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<qint64>::max()))) {
      batch.set(key, value.get<qint64>());
    }
  }
  // Set even when the snapshot has no episodes, and in the same batch, so the account key is
  // committed with the progress it belongs to.
  batch.set(PreferenceKeys::catalogAccountKey, accountKey);
}

void AccountContentStateStore::restoreEpisodeProgress(const AccountRecord& account) const {
  PreferencesStore::Batch batch;
  addEpisodeProgressRestore(batch, accountKey(account));
  if (!prefs().commit(batch)) throw PreferencesWriteError();
}

}  // namespace torvane
