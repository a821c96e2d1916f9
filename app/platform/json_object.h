#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torvane {

template <class K>
concept KeyText = std::is_convertible_v<K, std::string_view>;

// The object type of our JSON documents: members stay in insertion order (so stored and hashed
// documents keep their exact text), and lookups go through a hash index once an object is larger
// than a few members, so that reading an object of n members is linear in n. nlohmann's own
// ordered_map scans the members on every insert and lookup (quadratic reading).
//
// Duplicate keys behave as with ordered_map: an insert of a present key leaves it in place, so a
// parsed document keeps the later value at the position of the first occurrence.
template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
struct IndexedObject : std::vector<std::pair<const Key, T>, Allocator> {
  static_assert(std::is_same_v<Key, std::string>, "keys are UTF-8 texts");

  using key_type = Key;
  using mapped_type = T;
  using Container = std::vector<std::pair<const Key, T>, Allocator>;
  using iterator = typename Container::iterator;
  using const_iterator = typename Container::const_iterator;
  using size_type = typename Container::size_type;
  using value_type = typename Container::value_type;
  using key_compare = std::equal_to<>;

  IndexedObject() noexcept(noexcept(Container())) : Container{} {}
  explicit IndexedObject(const Allocator& alloc) noexcept(noexcept(Container(alloc))) : Container{alloc} {}
  template <class It>
  IndexedObject(It first, It last, const Allocator& alloc = Allocator()) : Container{first, last, alloc} {
    catchUp();
  }
  IndexedObject(std::initializer_list<value_type> init, const Allocator& alloc = Allocator())
      : Container{init, alloc} {
    catchUp();
  }

  template <KeyText K>
  std::pair<iterator, bool> emplace(K&& key, T&& value) {
    catchUp();
    if (const auto i = position(std::string_view(key)); i != npos) return {this->begin() + i, false};
    Container::emplace_back(std::forward<K>(key), std::forward<T>(value));
    catchUp();
    return {std::prev(this->end()), true};
  }

  template <KeyText K>
  T& operator[](K&& key) {
    return emplace(std::forward<K>(key), T{}).first->second;
  }
  template <KeyText K>
  const T& operator[](K&& key) const {
    return at(std::forward<K>(key));
  }

  template <KeyText K>
  T& at(K&& key) {
    const auto i = position(std::string_view(key));
    if (i == npos) throw std::out_of_range("key not found");
    return (this->begin() + i)->second;
  }
  template <KeyText K>
  const T& at(K&& key) const {
    const auto i = position(std::string_view(key));
    if (i == npos) throw std::out_of_range("key not found");
    return (this->begin() + i)->second;
  }

  template <KeyText K>
  iterator find(K&& key) {
    const auto i = position(std::string_view(key));
    return i == npos ? this->end() : this->begin() + i;
  }
  template <KeyText K>
  const_iterator find(K&& key) const {
    const auto i = position(std::string_view(key));
    return i == npos ? this->end() : this->begin() + i;
  }

  template <KeyText K>
  size_type count(K&& key) const {
    return position(std::string_view(key)) == npos ? 0 : 1;
  }

  template <KeyText K>
  size_type erase(K&& key) {
    const auto i = position(std::string_view(key));
    if (i == npos) return 0;
    erase(this->begin() + i);
    return 1;
  }
  iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
  iterator erase(iterator first, iterator last) {
    if (first == last) return first;
    const auto removed = std::distance(first, last);
    const auto offset = std::distance(this->begin(), first);
    // The keys are const: shift the later members down by destroying and re-making in place.
    for (auto it = first; std::next(it, removed) != this->end(); ++it) {
      it->~value_type();
      new (&*it) value_type{std::move(*std::next(it, removed))};
    }
    Container::resize(this->size() - static_cast<size_type>(removed));
    dropIndex();
    catchUp();
    return this->begin() + offset;
  }

  void clear() noexcept {
    Container::clear();
    dropIndex();
  }

  std::pair<iterator, bool> insert(value_type&& value) {
    return emplace(value.first, std::move(value.second));
  }
  std::pair<iterator, bool> insert(const value_type& value) {
    catchUp();
    if (const auto i = position(std::string_view(value.first)); i != npos) return {this->begin() + i, false};
    Container::push_back(value);
    catchUp();
    return {std::prev(this->end()), true};
  }
  template <class InputIt,
            class = std::enable_if_t<std::is_convertible_v<
                typename std::iterator_traits<InputIt>::iterator_category, std::input_iterator_tag>>>
  void insert(InputIt first, InputIt last) {
    for (auto it = first; it != last; ++it) insert(*it);
  }

 private:
  static constexpr size_type npos = static_cast<size_type>(-1);
  // Objects up to this size are scanned: cheaper than hashing, and most objects are this small.
  static constexpr size_type kScanLimit = 16;

  // Position of the member with this key, npos when there is none. Never changes the index, so
  // that a document can be read from several threads at once.
  size_type position(std::string_view key) const {
    const size_type n = this->size();
    if (n <= kScanLimit || indexed_ != n) {
      for (size_type i = 0; i < n; ++i)
        if (std::string_view(this->data()[i].first) == key) return i;
      return npos;
    }
    const size_t mask = slots_.size() - 1;
    for (size_t s = std::hash<std::string_view>{}(key)&mask;; s = (s + 1) & mask) {
      const std::uint32_t slot = slots_[s];
      if (slot == 0) return npos;
      if (std::string_view(this->data()[slot - 1].first) == key) return slot - 1;
    }
  }

  // Indexes the members appended since the last change; every change other than an append drops
  // the index. Small objects are not indexed.
  void catchUp() {
    const size_type n = this->size();
    if (indexed_ > n) dropIndex();
    if (n <= kScanLimit) return;
    if (slots_.size() < 2 * n) {
      size_t capacity = 64;
      while (capacity < 2 * n) capacity *= 2;
      slots_.assign(capacity, 0);
      indexed_ = 0;
    }
    const size_t mask = slots_.size() - 1;
    for (; indexed_ < n; ++indexed_) {
      size_t s = std::hash<std::string_view>{}(std::string_view(this->data()[indexed_].first)) & mask;
      while (slots_[s] != 0) s = (s + 1) & mask;
      slots_[s] = static_cast<std::uint32_t>(indexed_ + 1);
    }
  }

  void dropIndex() noexcept {
    slots_.clear();
    indexed_ = 0;
  }

  // Open addressing: 0 is an empty slot, else the member's position + 1.
  std::vector<std::uint32_t> slots_;
  size_type indexed_ = 0;
};

}  // namespace torvane
