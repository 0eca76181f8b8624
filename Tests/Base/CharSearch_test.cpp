// Finding a character in a stretch of text: every length around the sixteen-character blocks,
// the character at every place or nowhere, in buffers of exactly the stretch's size, so that the
// sanitizer run catches any read past either end.
#include "Base/CharSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

TEST(CharSearch, FindsTheFirstOccurrenceAndReadsOnlyTheRange) {
  for (int length = 0; length <= 48; ++length) {
    for (int place = -1; place < length; ++place) {
      const auto buffer = std::make_unique<char[]>(static_cast<std::size_t>(length) + 1);
      char* const text = buffer.get() + 1;  // one character before the range, which holds a match
      std::fill(buffer.get(), text + length, 'a');
      buffer[0] = ';';
      if (place >= 0) {
        text[place] = ';';
        if (place + 1 < length) text[length - 1] = ';';  // a later one must not win
      }
      const char* const found = Base::FindChar(text, text + length, ';');
      EXPECT_EQ(found, place >= 0 ? text + place : nullptr) << length << " " << place;
    }
  }
}

TEST(CharSearch, AnEmptyRangeWithoutTextFindsNothing) {
  EXPECT_EQ(Base::FindChar(nullptr, nullptr, ';'), nullptr);
}

}  // namespace
