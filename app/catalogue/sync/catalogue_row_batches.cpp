/*
 * Writes imported categories, channels and titles to SQLite through prepared statements that are
 * reused for each record. Titles need more than the others: a TitleRowWriter keeps a TitleRowIndex
 * from title and category to row id, so a repeated pair updates its row instead of inserting
 * again. The insert functions at the end move a list of records into a database job and run a
 * writer over it there. Bound text is not copied, so records must stay unchanged until their
 * statement has run.
 */
#include "catalogue/sync/catalogue_row_batches.h"

#include <sqlite3.h>

#include "catalogue/database_error.h"

namespace torvane {

namespace {

// The record outlives the step, so SQLite may read the bytes where they are.
void bindText(SqliteStatement& statement, int index, std::string_view text) {
  // The length is passed in bytes, so the view needs no terminating zero. SQLITE_STATIC makes
  // SQLite keep the pointer without copying.
  const int rc =
      sqlite3_bind_text64(statement.raw(), index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (rc != SQLITE_OK) throw DatabaseError("Cannot bind a catalogue value", rc);
}

void bindInt(SqliteStatement& statement, int index, int64_t value) {
  const int rc = sqlite3_bind_int64(statement.raw(), index, value);
  if (rc != SQLITE_OK) throw DatabaseError("Cannot bind a catalogue value", rc);
}

}  // namespace

CategoryRowWriter::CategoryRowWriter(SqliteConnection& connection)
    : insert_(connection.prepare(
          "INSERT OR REPLACE INTO \"channel_categories\" (\"category_id\", \"category_name\", \"parent_id\", "
          "\"type\") VALUES (?, ?, ?, ?)")) {}

void CategoryRowWriter::add(const ImportedCategory& category) {
  bindText(insert_, 1, category.categoryId);
  bindText(insert_, 2, category.categoryName);
  bindText(insert_, 3, category.parentId);
  // The name needs a local variable: bindText stores a pointer into these bytes, and they must
  // last until runAndReset below.
  const QByteArray type = categoryTypeName(category.type).toUtf8();
  bindText(insert_, 4, std::string_view(type.constData(), size_t(type.size())));
  insert_.runAndReset();
  // Counts statements run, not rows left in the table: two categories where the second replaces
  // the first add 2.
  ++rows_;
}

ChannelRowWriter::ChannelRowWriter(SqliteConnection& connection)
    : insert_(connection.prepare(
          "INSERT OR REPLACE INTO \"channels\" (\"stream_id\", \"name\", \"stream_icon\", \"category_id\", "
          "\"category_name\", \"direct_source\", \"tv_archive\", \"epg_channel_id\") VALUES (?, ?, ?, ?, ?, "
          "?, ?, ?)")) {}

void ChannelRowWriter::add(const ImportedChannel& channel) {
  bindText(insert_, 1, channel.streamId);
  bindText(insert_, 2, channel.name);
  bindText(insert_, 3, channel.streamIcon);
  bindText(insert_, 4, channel.categoryId);
  bindText(insert_, 5, channel.categoryName);
  bindText(insert_, 6, channel.directSource);
  bindInt(insert_, 7, channel.tvArchive);
  bindInt(insert_, 8, channel.epgChannelId);
  insert_.runAndReset();
  ++rows_;
}

namespace {

// Both statements take the title id, the category id and then four text fields in the same order,
// which lets write fill either table with one loop.
const char* titleInsertSql(TitleRowWriter::Kind kind) {
  return kind == TitleRowWriter::Kind::movies
             ? "INSERT OR REPLACE INTO \"movies\" (\"stream_id\", \"category_id\", \"name\", "
               "\"stream_icon\", "
               "\"rating\", \"added\") VALUES (?, ?, ?, ?, ?, ?)"
             : "INSERT OR REPLACE INTO \"series\" (\"series_id\", \"category_id\", \"name\", \"cover\", "
               "\"rating\", \"last_modified\") VALUES (?, ?, ?, ?, ?, ?)";
}

// The row is found by its id, and the title and category ids are left alone, since they are the
// pair the row was looked up by.
const char* titleUpdateSql(TitleRowWriter::Kind kind) {
  return kind == TitleRowWriter::Kind::movies
             ? "UPDATE \"movies\" SET \"name\" = ?, \"stream_icon\" = ?, \"rating\" = ?, \"added\" = ? "
               "WHERE \"id\" = ?"
             : "UPDATE \"series\" SET \"name\" = ?, \"cover\" = ?, \"rating\" = ?, \"last_modified\" = ? "
               "WHERE \"id\" = ?";
}

}  // namespace

// The separator makes "1" with "23" and "12" with "3" feed different bytes. The last shifts matter
// because the table picks a slot from the low bits alone.
uint64_t TitleRowIndex::hashOf(std::string_view titleId, std::string_view categoryId) {
  // FNV-1a over both parts with a separator byte mixed in between, then a final avalanche.
  uint64_t hash = 14695981039346656037ULL;
  for (char c : titleId) hash = (hash ^ uint8_t(c)) * 1099511628211ULL;
  hash = (hash ^ 0xFFU) * 1099511628211ULL;
  for (char c : categoryId) hash = (hash ^ uint8_t(c)) * 1099511628211ULL;
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDULL;
  hash ^= hash >> 33;
  return hash;
}

// Sizes the table to a power of two that is at most 70% full, and never shrinks it. For 100
// entries, 128 slots give 896, below 1000, so it takes 256.
void TitleRowIndex::reserve(size_t count) {
  size_t wanted = 16;
  while (wanted * 7 < count * 10) wanted *= 2;
  if (wanted <= slots_.size()) return;
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(wanted, Slot());
  for (const Slot& slot : old) {
    // Row id 0 marks a free slot, so 0 cannot be stored as a row id.
    if (!slot.rowId) continue;
    // The saved hash is enough to place an entry again. Keys need no comparison, as the old
    // entries are already distinct, and their offsets into keys_ stay valid.
    size_t i = slot.hash & (slots_.size() - 1);
    while (slots_[i].rowId) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = slot;
  }
}

// Asks for one entry more than 70% of the present slots, which doubles the table: 16 slots give 12
// entries and so 32 slots. An empty table goes to 16.
void TitleRowIndex::grow() {
  reserve(slots_.size() * 7 / 10 + 1);
}

// Returns the slot holding the pair, or the free slot where it would go, by linear probing. The
// loop ends because the fill limit leaves free slots. The table must not be empty: find checks for
// that and insert grows it first.
size_t TitleRowIndex::slotFor(uint64_t hash, std::string_view titleId, std::string_view categoryId) const {
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (!slot.rowId) return i;
    // The two lengths are compared as well as the text, because keys_ holds both parts joined with
    // nothing between them.
    if (slot.hash == hash && slot.idLength == titleId.size() && slot.categoryLength == categoryId.size() &&
        std::string_view(keys_).substr(slot.offset, slot.idLength) == titleId &&
        std::string_view(keys_).substr(slot.offset + slot.idLength, slot.categoryLength) == categoryId) {
      return i;
    }
  }
}

int64_t TitleRowIndex::find(std::string_view titleId, std::string_view categoryId) const {
  if (slots_.empty()) return 0;
  return slots_[slotFor(hashOf(titleId, categoryId), titleId, categoryId)].rowId;
}

void TitleRowIndex::insert(std::string_view titleId, std::string_view categoryId, int64_t rowId) {
  // Growing comes before the slot is taken, since it replaces slots_ and would leave the reference
  // dangling. With 16 slots the twelfth entry triggers it, 120 being more than 112.
  if ((count_ + 1) * 10 > slots_.size() * 7) grow();
  const uint64_t hash = hashOf(titleId, categoryId);
  Slot& slot = slots_[slotFor(hash, titleId, categoryId)];
  // A pair already present gets the new row id without being counted twice; its text is appended
  // again and the old bytes stay unused in keys_.
  if (!slot.rowId) ++count_;
  slot.hash = hash;
  slot.rowId = rowId;
  slot.offset = uint32_t(keys_.size());
  slot.idLength = uint32_t(titleId.size());
  slot.categoryLength = uint32_t(categoryId.size());
  keys_.append(titleId);
  keys_.append(categoryId);
}

TitleRowWriter::TitleRowWriter(SqliteConnection& connection, Kind kind, size_t expectedTitles)
    : connection_(connection),
      insert_(connection.prepare(titleInsertSql(kind))),
      update_(connection.prepare(titleUpdateSql(kind))) {
  // The index holds one entry per title and category, so it can outgrow the number of titles. The
  // extra eighth turns 8000 expected titles into room for 9000.
  rowIds_.reserve(expectedTitles + expectedTitles / 8);
}

// Counts a title once however many categories it is in: movie 7 in categories 3 and 5 gives 1. A
// first row id of 0 or less gives 0 without a query.
int64_t TitleRowWriter::countTitles(SqliteConnection& connection, Kind kind, int64_t firstRowId) {
  if (firstRowId <= 0) return 0;
  SqliteStatement count = connection.prepare(
      kind == Kind::movies ? "SELECT COUNT(DISTINCT \"stream_id\") FROM \"movies\" WHERE \"id\" >= ?"
                           : "SELECT COUNT(DISTINCT \"series_id\") FROM \"series\" WHERE \"id\" >= ?");
  count.bind(1, qint64(firstRowId));
  return count.step() ? count.integer(0) : 0;
}

// Makes one write for each category id, so ids "3" and "5" give two rows with the same fields. A
// movie without categories is still written once.
void TitleRowWriter::addTitle(const ImportedMovie& movie) {
  const std::string* fields[4] = {&movie.name, &movie.streamIcon, &movie.rating, &movie.added};
  if (movie.categoryIds.empty()) {
    write(movie.streamId, {}, fields);
    return;
  }
  for (const std::string& categoryId : movie.categoryIds) write(movie.streamId, categoryId, fields);
}

void TitleRowWriter::addTitle(const ImportedSeries& series) {
  const std::string* fields[4] = {&series.name, &series.cover, &series.rating, &series.lastModified};
  if (series.categoryIds.empty()) {
    write(series.seriesId, {}, fields);
    return;
  }
  for (const std::string& categoryId : series.categoryIds) write(series.seriesId, categoryId, fields);
}

// Uses the single categoryId and ignores the categoryIds list, unlike addTitle.
void TitleRowWriter::addRow(const ImportedMovie& movie) {
  const std::string* fields[4] = {&movie.name, &movie.streamIcon, &movie.rating, &movie.added};
  write(movie.streamId, movie.categoryId, fields);
}

void TitleRowWriter::addRow(const ImportedSeries& series) {
  const std::string* fields[4] = {&series.name, &series.cover, &series.rating, &series.lastModified};
  write(series.seriesId, series.categoryId, fields);
}

// The four fields must come in the order of the SQL above: name, image, rating, date. A title with
// an empty id is dropped silently.
void TitleRowWriter::write(std::string_view titleId, std::string_view categoryId,
                           const std::string* fields[4]) {
  if (titleId.empty()) return;
  // The index knows just the rows this writer inserted. Updating keeps the row's id, whereas a
  // replacing insert would delete the row and add a new one.
  if (const int64_t known = rowIds_.find(titleId, categoryId)) {
    for (int i = 0; i < 4; ++i) bindText(update_, i + 1, *fields[i]);
    bindInt(update_, 5, known);
    update_.runAndReset();
    return;
  }
  bindText(insert_, 1, titleId);
  bindText(insert_, 2, categoryId);
  for (int i = 0; i < 4; ++i) bindText(insert_, i + 3, *fields[i]);
  insert_.runAndReset();
  // Must be read before anything else is inserted on this connection, or the index would point at
  // another row.
  const int64_t rowId = connection_.lastInsertRowId();
  // Has to precede the index insert, which ends the empty state that identifies the first row.
  if (rowIds_.size() == 0) firstRowId_ = rowId;
  rowIds_.insert(titleId, categoryId, rowId);
}

// The job owns the moved list, so the strings bound by the writer live as long as it runs.
QCoro::Task<> insertCategoryRows(CatalogueDatabase& database, std::vector<ImportedCategory> categories) {
  QCoro::Task<> job = database.runJob([categories = std::move(categories)](SqliteConnection& c) {
    CatalogueDatabase::inOwnTransaction(c, [&] {
      CategoryRowWriter writer(c);
      for (const ImportedCategory& category : categories) writer.add(category);
    });
  });
  co_await std::move(job);
}

QCoro::Task<> insertChannelRows(CatalogueDatabase& database, std::vector<ImportedChannel> channels) {
  QCoro::Task<> job = database.runJob([channels = std::move(channels)](SqliteConnection& c) {
    CatalogueDatabase::inOwnTransaction(c, [&] {
      ChannelRowWriter writer(c);
      for (const ImportedChannel& channel : channels) writer.add(channel);
    });
  });
  co_await std::move(job);
}

// When a movie and category pair occurs twice in the list, the later record's fields win, through
// the writer's update.
QCoro::Task<> insertMovieRows(CatalogueDatabase& database, std::vector<ImportedMovie> movies) {
  QCoro::Task<> job = database.runJob([movies = std::move(movies)](SqliteConnection& c) {
    CatalogueDatabase::inOwnTransaction(c, [&] {
      TitleRowWriter writer(c, TitleRowWriter::Kind::movies);
      for (const ImportedMovie& movie : movies) writer.addRow(movie);
    });
  });
  co_await std::move(job);
}

QCoro::Task<> insertSeriesRows(CatalogueDatabase& database, std::vector<ImportedSeries> series) {
  QCoro::Task<> job = database.runJob([series = std::move(series)](SqliteConnection& c) {
    CatalogueDatabase::inOwnTransaction(c, [&] {
      TitleRowWriter writer(c, TitleRowWriter::Kind::series);
      for (const ImportedSeries& one : series) writer.addRow(one);
    });
  });
  co_await std::move(job);
}

}  // namespace torvane
