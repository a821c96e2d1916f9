/*
 * Builds a trie of the patterns, then adds failure links breadth first so that a scan never backs
 * up in the text. Units with a dense symbol use a table row per state; the others use a hash map
 * and walk the failure links. State 0 is the root and also means "none" in the dictionary links.
 */
#include "titles/substring_automaton.h"

#include <deque>

namespace torvane {

int SubstringAutomaton::denseSymbol(char16_t c) {
  if (c >= u'a' && c <= u'z') return c - u'a';
  if (c >= u'0' && c <= u'9') return 26 + (c - u'0');
  if (c == u' ') return 36;
  return -1;
}

int SubstringAutomaton::addState() {
  const int state = int(fail_.size());
  dense_.resize(dense_.size() + kDense, -1);
  fail_.push_back(0);
  output_.push_back(-1);
  dictionary_.push_back(0);
  return state;
}

int SubstringAutomaton::child(int state, char16_t c) const {
  const int symbol = denseSymbol(c);
  if (symbol >= 0) return dense_[size_t(state) * kDense + size_t(symbol)];
  const auto found = sparse_.find((std::uint64_t(state) << 16) | c);
  return found == sparse_.end() ? -1 : found->second;
}

SubstringAutomaton::SubstringAutomaton(const std::vector<std::u16string_view>& patterns)
    : patternCount_(int(patterns.size())), sparseUnits_(65536 / 64, 0) {
  addState();
  // The trie.
  for (int p = 0; p < patternCount_; ++p) {
    int state = 0;
    for (const char16_t c : patterns[size_t(p)]) {
      int next = child(state, c);
      if (next < 0) {
        next = addState();
        const int symbol = denseSymbol(c);
        if (symbol >= 0) {
          dense_[size_t(state) * kDense + size_t(symbol)] = next;
        } else {
          // The unit fills the low 16 bits: state 3 with unit 0x00E9 gives key 0x300E9.
          sparse_.emplace((std::uint64_t(state) << 16) | c, next);
          sparseUnits_[c / 64] |= std::uint64_t(1) << (c % 64);
        }
      }
      state = next;
    }
    // A repeated pattern would overwrite the earlier index here, and an empty one would mark the
    // root, which scan() never reports.
    output_[size_t(state)] = p;
  }
  // Failure links breadth first; the dense table is completed along the way.
  std::vector<std::vector<std::pair<char16_t, int>>> sparseChildren(fail_.size());
  for (const auto& [key, next] : sparse_) sparseChildren[size_t(key >> 16)].emplace_back(char16_t(key & 0xffff), next);
  std::deque<int> queue;
  for (int s = 0; s < kDense; ++s) {
    int& next = dense_[size_t(s)];
    if (next < 0) {
      next = 0;
    } else {
      queue.push_back(next);
    }
  }
  for (const auto& [c, next] : sparseChildren[0]) queue.push_back(next);
  while (!queue.empty()) {
    const int state = queue.front();
    queue.pop_front();
    const int failure = fail_[size_t(state)];
    // The failure state is shallower, so its own link is already settled. With "she" and "he", the
    // end of "she" links to the end of "he", and scan() reports both.
    dictionary_[size_t(state)] = output_[size_t(failure)] >= 0 ? failure : dictionary_[size_t(failure)];
    for (int s = 0; s < kDense; ++s) {
      int& next = dense_[size_t(state) * kDense + size_t(s)];
      const int viaFailure = dense_[size_t(failure) * kDense + size_t(s)];
      if (next < 0) {
        // The failure state's row is already complete, so copying its entry spares step() any walk
        // for dense symbols.
        next = viaFailure;
      } else {
        fail_[size_t(next)] = viaFailure;
        queue.push_back(next);
      }
    }
    for (const auto& [c, next] : sparseChildren[size_t(state)]) {
      // Safe before the pass ends because step() visits only states shallower than `next`, whose
      // links are set.
      fail_[size_t(next)] = step(failure, c);
      queue.push_back(next);
    }
  }
}

int SubstringAutomaton::step(int state, char16_t c) const {
  const int symbol = denseSymbol(c);
  if (symbol >= 0) return dense_[size_t(state) * kDense + size_t(symbol)];
  if (!(sparseUnits_[c / 64] & (std::uint64_t(1) << (c % 64)))) return 0;
  for (;;) {
    const auto found = sparse_.find((std::uint64_t(state) << 16) | c);
    if (found != sparse_.end()) return found->second;
    // Each failure link leads to a shallower state, so the walk ends here at the latest.
    if (state == 0) return 0;
    state = fail_[size_t(state)];
  }
}

}  // namespace torvane
