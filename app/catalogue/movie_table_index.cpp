/*
 * Reads the whole table once and answers list requests by arranging row positions instead of
 * querying again. current() returns the index cached on the connection or builds one, and the
 * constructor numbers the titles. keptRows() walks a text order, built on first use by column(),
 * and keeps one row per title; sortByRating() may then rearrange those positions. Row positions
 * link all the arrays, so the rows must not change after construction.
 */
#include "catalogue/movie_table_index.h"

#include <QByteArrayView>
#include <QHash>
#include <algorithm>

#include "catalogue/table_statements.h"
#include "catalogue/title_key_map.h"
#include "catalogue/title_order.h"

namespace torvane {

namespace {

// Positions in Movy::fields(), found by column name. An unknown name gives -1, which the cast
// turns into a huge index, so these names must match that list.
const size_t kId = size_t(fieldIndex<Movy>("id"));
const size_t kName = size_t(fieldIndex<Movy>("name"));
const size_t kStreamId = size_t(fieldIndex<Movy>("stream_id"));
const size_t kRating = size_t(fieldIndex<Movy>("rating"));
const size_t kAdded = size_t(fieldIndex<Movy>("added"));

}  // namespace

std::shared_ptr<MovieTableIndex> MovieTableIndex::current(SqliteConnection& connection) {
  struct Cached {
    SqliteConnection::DataVersion version;
    std::shared_ptr<MovieTableIndex> index;
  };
  if (connection.inTransaction()) return std::shared_ptr<MovieTableIndex>(new MovieTableIndex(connection));
  // Taken before the rows are read, so a change during the read makes the next comparison fail
  // instead of marking old rows as current.
  const SqliteConnection::DataVersion version = connection.dataVersion();
  if (const auto cached = connection.attachment<Cached>(); cached && cached->version == version) {
    return cached->index;
  }
  connection.attach<Cached>(nullptr);  // release the old rows before reading new ones
  std::shared_ptr<MovieTableIndex> index(new MovieTableIndex(connection));
  connection.attach(std::make_shared<const Cached>(Cached{version, index}));
  return index;
}

MovieTableIndex::MovieTableIndex(SqliteConnection& connection) {
  SqliteStatement statement = prepareSelect(connection, Movy::table(), SelectQuery{});
  const auto columns = findFieldColumns<Movy>(statement);
  auto rows = std::make_shared<CompactRows<Movy>>();
  while (statement.step()) rows->append(statement, columns);
  const size_t count = size_t(rows->size());

  TitleKeyMap titles(count);
  title_.resize(count);
  for (size_t p = 0; p < count; ++p) {
    // Title numbers must stay below titles.size(), because keptRows() uses them to index a vector
    // of that length.
    title_[p] = titles.titleOf(rows->text(qsizetype(p), kStreamId), rows->integer(qsizetype(p), kId)).first;
  }
  titles_ = titles.size();

  rows_ = std::move(rows);
}

// Turns rating texts into dense ranks in which equal numbers share a rank. If three distinct texts
// parse to 7.5, 8 and 7.5, the sorted distinct numbers are 7.5 and 8, so the texts get ranks 0, 1
// and 0, and each row then swaps its text index for that rank.
void MovieTableIndex::rankRatings() {
  // A catalogue repeats a few dozen rating texts: each distinct text is parsed once.
  QHash<QByteArrayView, quint32> textIndex;
  std::vector<double> textNumber;
  const size_t count = size_t(rows_->size());
  ratingRank_.resize(count);
  for (size_t p = 0; p < count; ++p) {
    const std::string_view text = rows_->text(qsizetype(p), kRating);
    const QByteArrayView key(text.data(), qsizetype(text.size()));
    auto found = textIndex.constFind(key);
    if (found == textIndex.constEnd()) {
      found = textIndex.insert(key, quint32(textNumber.size()));
      textNumber.push_back(ratingNumber(QString::fromUtf8(key)));
    }
    ratingRank_[p] = *found;  // the text's index for now
  }
  std::vector<double> numbers = textNumber;
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  std::vector<quint32> rankOfText(textNumber.size());
  for (size_t t = 0; t < textNumber.size(); ++t) {
    rankOfText[t] =
        quint32(std::lower_bound(numbers.begin(), numbers.end(), textNumber[t]) - numbers.begin());
  }
  for (quint32& rank : ratingRank_) rank = rankOfText[rank];
  ratingRanks_ = quint32(numbers.size());
}

const MovieTableIndex::SortedColumn& MovieTableIndex::column(const OrderTerm& order) {
  const std::string_view name = order.column;
  if (name != "name" && name != "added") throw DatabaseError("No movie list order by " + std::string(name));
  const size_t field = name == "name" ? kName : kAdded;
  SortedColumn& column = name == "name" ? byName_ : byAdded_;
  // A built column holds at least the closing entry, even for an empty table, so empty means not
  // built yet.
  if (!column.runStarts.empty()) return column;
  const size_t count = size_t(rows_->size());
  TitleOrder byText(count);
  for (size_t p = 0; p < count; ++p)
    byText.add(rows_->integer(qsizetype(p), kId), rows_->text(qsizetype(p), field), {});
  column.order.reserve(count);
  for (qsizetype p : byText.sorted(false)) {
    if (column.order.empty() || rows_->text(qsizetype(column.order.back()), field) != rows_->text(p, field)) {
      column.runStarts.push_back(quint32(column.order.size()));
    }
    column.order.push_back(quint32(p));
  }
  // The closing entry gives the last run an end like the others: sorted texts a, a, b yield 0, 2,
  // 3.
  column.runStarts.push_back(quint32(column.order.size()));
  return column;
}

// The first row met in the requested order represents its title, so direction decides which
// duplicate survives: with `added` texts 1 and 5, ascending keeps 1 and descending keeps 5.
std::vector<qsizetype> MovieTableIndex::keptRows(const OrderTerm& order) {
  const SortedColumn& sorted = column(order);
  std::vector<qsizetype> kept;
  kept.reserve(titles_);
  std::vector<bool> seen(titles_);
  auto visit = [&](quint32 row) {
    if (seen[title_[row]]) return;
    seen[title_[row]] = true;
    kept.push_back(row);
  };
  if (!order.descending) {
    for (quint32 row : sorted.order) visit(row);
    return kept;
  }
  // Descending: the runs of equal texts from the last, each still in ascending id order.
  for (size_t run = sorted.runStarts.size() - 1; run-- > 0;) {
    // With run starts 0, 2, 3 this visits position 2, then 0 and 1. Walking the whole order
    // backwards would also reverse the ids within a run.
    for (quint32 i = sorted.runStarts[run]; i < sorted.runStarts[run + 1]; ++i) visit(sorted.order[i]);
  }
  return kept;
}

void MovieTableIndex::sortByRating(std::vector<qsizetype>& rows, bool highFirst) {
  if (ratingRank_.size() != size_t(rows_->size())) rankRatings();
  // A stable counting sort on the rating ranks.
  std::vector<size_t> start(size_t(ratingRanks_) + 1);
  for (qsizetype row : rows) {
    const quint32 rank = ratingRank_[size_t(row)];
    ++start[highFirst ? ratingRanks_ - 1 - rank : rank];
  }
  size_t total = 0;
  // Each count becomes the first output slot of its bucket. With three ranks, high first, rows
  // ranked 2, 0, 2 count as 2, 0, 1, 0 and start at 0, 2, 2, 3, so they land in slots 0, 2 and 1.
  for (size_t& s : start) total += std::exchange(s, total);
  std::vector<qsizetype> sorted(rows.size());
  for (qsizetype row : rows) {
    const quint32 rank = ratingRank_[size_t(row)];
    sorted[start[highFirst ? ratingRanks_ - 1 - rank : rank]++] = row;
  }
  rows = std::move(sorted);
}

MovieList MovieTableIndex::folded(const OrderTerm& order) {
  return MovieList(rows_, keptRows(order));
}

MovieList MovieTableIndex::sorted(MovieSortType sort) {
  std::vector<qsizetype> kept = keptRows(movieOrderTerms(sort));
  // Runs after folding, so the rating never decides which row stands for a title, and equal
  // ratings keep the order from keptRows().
  if (sort == MovieSortType::ratingHighToLow || sort == MovieSortType::ratingLowToHigh) {
    sortByRating(kept, sort == MovieSortType::ratingHighToLow);
  }
  return MovieList(rows_, std::move(kept));
}

}  // namespace torvane
