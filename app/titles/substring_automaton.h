#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace torvane {

// Finds which of a set of patterns occur in a text, all patterns in one pass over the text
// (Aho-Corasick). Lower-case ASCII letters, digits and space take a table step; other UTF-16
// units follow the sparse transitions, and units that occur in no pattern go straight back to
// the root.
class SubstringAutomaton {
 public:
  // Pattern i reports as i; patterns must be distinct and not empty.
  explicit SubstringAutomaton(const std::vector<std::u16string_view>& patterns);

  bool empty() const { return patternCount_ == 0; }

  // Calls found(pattern) for every occurrence of every pattern in the text (a pattern that
  // occurs twice reports twice).
  template <typename Found>
  void scan(std::u16string_view text, Found found) const {
    if (patternCount_ == 0) return;
    int state = 0;
    for (const char16_t c : text) {
      state = step(state, c);
      for (int t = output_[size_t(state)] >= 0 ? state : dictionary_[size_t(state)]; t > 0;
           t = dictionary_[size_t(t)])
        found(output_[size_t(t)]);
    }
  }

 private:
  static constexpr int kDense = 37;  // a-z, 0-9, space
  static int denseSymbol(char16_t c);
  int step(int state, char16_t c) const;
  int addState();
  int child(int state, char16_t c) const;  // -1 when none

  int patternCount_ = 0;
  std::vector<int> dense_;       // state * kDense + symbol -> next state (complete)
  std::vector<int> fail_;
  std::vector<int> output_;      // pattern ending here, else -1
  std::vector<int> dictionary_;  // next state on the failure chain with an output, else 0
  std::unordered_map<std::uint64_t, int> sparse_;  // (state << 16 | unit) -> child
  std::vector<std::uint64_t> sparseUnits_;         // bit set of the units with sparse transitions
};

}  // namespace torvane
