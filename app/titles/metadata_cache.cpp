/*
 * Keeps entries in memory in use order and sends their changes to the store in batches. Each entry
 * has a growing order number: a hash finds entries by key, and a map sorted by that number gives
 * the oldest. Changes collect in three sets of keys; one flush loop at a time empties them into a
 * write and then resumes the store() calls that were waiting for it. The coroutines share the
 * state through a shared_ptr, so a write under way outlives the cache object. ensureLoaded()
 * should be awaited before lookups that are meant to see stored entries.
 */
#include "titles/metadata_cache.h"

#include <QHash>
#include <QSet>
#include <map>

#include "platform/async.h"
#include "titles/metadata_cache_store.h"
#include "titles/shared_result.h"

namespace torvane {

// `entries` and `byOrder` must hold the same keys, with each order number belonging to one key;
// code that changes one has to change the other.
struct MetadataCache::State {
  struct Slot {
    Entry entry;
    qint64 order = 0;
  };

  std::unique_ptr<MetadataCacheStore> store;
  QHash<QString, Slot> entries;
  std::map<qint64, QString> byOrder;
  qint64 lastOrder = 0;

  std::optional<SharedResult<bool>> load;

  // Changes not yet handed to a write.
  QSet<QString> written;  // entries to write whole
  QSet<QString> moved;    // entries whose order changed
  QSet<QString> removed;
  bool rewriteAll = false;  // a write failed: the next one writes everything

  bool flushing = false;
  SharedResult<bool> nextWrite;  // set once the changes waiting now are on disk

  bool hasQueued() const { return !written.isEmpty() || !moved.isEmpty() || !removed.isEmpty(); }

  // Leaves the change sets alone; the caller records what the drop means for the disk.
  void drop(const QString& key) {
    const auto found = entries.find(key);
    if (found == entries.end()) return;
    byOrder.erase(found->order);
    entries.erase(found);
  }

  MetadataCacheStore::Changes takeChanges() {
    MetadataCacheStore::Changes changes;
    changes.bound = kMaxEntries;
    changes.replaceAll = std::exchange(rewriteAll, false);
    // A full rewrite needs no reorders or removals: the store empties the table first, and the
    // rows carry their current order.
    if (changes.replaceAll) {
      for (const auto& [order, key] : byOrder) {
        const Slot& slot = entries.find(key).value();
        changes.upserts.push_back({key, slot.entry.data, slot.entry.expires, order});
      }
    } else {
      for (const QString& key : std::as_const(written)) {
        const auto found = entries.constFind(key);
        if (found != entries.cend())
          changes.upserts.push_back({key, found->entry.data, found->entry.expires, found->order});
      }
      for (const QString& key : std::as_const(moved)) {
        const auto found = entries.constFind(key);
        if (found != entries.cend()) changes.reorders.emplace_back(key, found->order);
      }
      changes.removals.assign(removed.cbegin(), removed.cend());
    }
    written.clear();
    moved.clear();
    removed.clear();
    return changes;
  }
};

MetadataCache::MetadataCache(std::unique_ptr<MetadataCacheStore> store) : state_(std::make_shared<State>()) {
  state_->store = std::move(store);
}

MetadataCache::~MetadataCache() = default;

QCoro::Task<> MetadataCache::runLoad(std::shared_ptr<State> state) {
  SharedResult<bool> done = *state->load;
  if (state->store) {
    try {
      auto read = state->store->load(kLoadedEntries);
      std::vector<MetadataCacheStore::Row> rows = co_await read;
      for (MetadataCacheStore::Row& row : rows) {
        // Entries stored while the file was read are newer than the file's.
        if (state->entries.contains(row.key)) continue;
        State::Slot slot;
        slot.entry = {std::move(row.data), row.expires};
        slot.order = row.order;
        // Two stored rows may share a number, or an entry stored during the read may have taken
        // it. Such a row is left out, since byOrder has room for one key per number.
        if (state->byOrder.count(row.order)) continue;
        state->byOrder.emplace(row.order, row.key);
        state->entries.insert(row.key, std::move(slot));
      }
      // Later numbers must sort after the loaded ones: with orders up to 900 read, the next store
      // gets 901.
      for (const auto& [order, key] : state->byOrder) state->lastOrder = std::max(state->lastOrder, order);
    } catch (...) {
      // Unreadable: start empty.
    }
  }
  // Set after a failed read as well, or the callers of ensureLoaded() would wait forever.
  done.set(true);
}

QCoro::Task<> MetadataCache::ensureLoaded() {
  if (!state_->load) {
    state_->load.emplace();
    startDetached(runLoad(state_), "metadata cache load");
  }
  auto wait = state_->load->wait();
  co_await wait;
}

// The pointer leads into the hash and is good only until the entries next change, so it must not
// be kept across a co_await; copy the data pointer instead.
const MetadataCache::Entry* MetadataCache::find(const QString& key) const {
  const auto found = state_->entries.constFind(key);
  return found == state_->entries.cend() ? nullptr : &found->entry;
}

void MetadataCache::moveToEnd(const QString& key) {
  State& s = *state_;
  const auto found = s.entries.find(key);
  // The newest entry stays as it is, so repeated use of one key queues nothing.
  if (found == s.entries.end() || found->order == s.lastOrder) return;
  s.byOrder.erase(found->order);
  found->order = ++s.lastOrder;
  s.byOrder.emplace(found->order, key);
  // An entry that waits to be written whole takes its new order along, so it needs no separate
  // reorder.
  if (!s.written.contains(key)) s.moved.insert(key);
}

QCoro::Task<> MetadataCache::store(QString key, std::shared_ptr<const Json> data, qint64 expires) {
  const std::shared_ptr<State> s = state_;
  // Frees the old order number first; otherwise byOrder would keep a second, stale place for the
  // key.
  s->drop(key);
  State::Slot slot;
  slot.entry = {std::move(data), expires};
  slot.order = ++s->lastOrder;
  s->byOrder.emplace(slot.order, key);
  s->entries.insert(key, std::move(slot));
  s->written.insert(key);
  s->moved.remove(key);
  // The store runs removals after upserts, so a removal still queued from an earlier eviction
  // would delete the new entry.
  s->removed.remove(key);
  // A 513th entry pushes out the one with the lowest number. The entry just stored has the
  // highest, so it is never the one dropped.
  while (s->entries.size() > kMaxEntries) {
    const QString oldest = s->byOrder.begin()->second;
    s->drop(oldest);
    s->written.remove(oldest);
    s->moved.remove(oldest);
    s->removed.insert(oldest);
  }
  if (!s->store) {
    s->written.clear();
    s->moved.clear();
    s->removed.clear();
    co_return;
  }
  // Copied before the flush starts: a QCoro task runs at once up to its first suspension, and by
  // then flush() has put a fresh result in nextWrite.
  SharedResult<bool> written = s->nextWrite;
  if (!s->flushing) startDetached(flush(s), "metadata cache write");
  auto wait = written.wait();
  co_await wait;
}

QCoro::Task<> MetadataCache::flush(std::shared_ptr<State> s) {
  s->flushing = true;
  bool failed = false;
  // After a failed write, only a later store tries again (with everything), so a broken disk
  // costs one attempt per store.
  while (s->hasQueued() || (s->rewriteAll && !failed)) {
    MetadataCacheStore::Changes changes = s->takeChanges();
    // Swapped with no suspension after takeChanges(), so `done` covers exactly the changes taken.
    // Stores that arrive during the write get the new result and wait for the next round.
    SharedResult<bool> done = std::exchange(s->nextWrite, SharedResult<bool>());
    bool ok = true;
    try {
      auto write = s->store->write(std::move(changes));
      co_await write;
    } catch (...) {
      ok = false;
    }
    failed = !ok;
    if (failed) s->rewriteAll = true;
    // Resumes the stores whose changes this write carried; they may store again, which only
    // queues changes for the next round of this loop.
    done.set(ok);
  }
  s->flushing = false;
}

QStringList MetadataCache::keys() const {
  QStringList list;
  for (const auto& [order, key] : state_->byOrder) list.push_back(key);
  return list;
}

// `fn` must not store or move entries, as that would change the map being walked.
void MetadataCache::forEach(const std::function<void(const QString&, const Entry&)>& fn) const {
  for (const auto& [order, key] : state_->byOrder) fn(key, state_->entries.find(key)->entry);
}

int MetadataCache::size() const {
  return int(state_->entries.size());
}

bool MetadataCache::writing() const {
  return state_->flushing;
}

}  // namespace torvane
