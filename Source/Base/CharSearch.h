// Finding a character in the short stretches of text that item lines are made of (a key, a value),
// inline and sixteen characters at a time: a call to memchr costs more than the search itself
// there. Depends on nothing (SSE2 where the target has it).
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>

namespace Base {

// The first c in [p, end), or nullptr when there is none. Reads no character outside the range.
inline const char* FindChar(const char* p, const char* end, char c) {
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(c);
  const auto matches = [&](const char* block) {
    return static_cast<unsigned>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block)), wanted)));
  };
  const char* const start = p;
  for (; end - p >= 16; p += 16) {
    if (const unsigned found = matches(p)) return p + std::countr_zero(found);
  }
  if (p == end) return nullptr;
  if (end - start >= 16) {
    // The characters left are the last ones of the sixteen that end at end.
    const unsigned found = matches(end - 16) >> (16 - (end - p));
    return found != 0 ? p + std::countr_zero(found) : nullptr;
  }
#endif
  for (; p != end; ++p) {
    if (*p == c) return p;
  }
  return nullptr;
}

}  // namespace Base
