// Text split into lines the way the engine's text formats expect: a line ends at CR, at LF or at
// the pair CR LF, and a zero character ends the text. A last line without a line break counts; a
// break at the very end adds no empty line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// Walks the lines of a text without copying them.
class TextLineReader {
 public:
  explicit TextLineReader(std::string_view text);
  // The next line, or false after the last one. The view points into the text.
  bool Next(std::string_view& line);

 private:
  // The first breakChar at or after position_ (the text's size when there is none). Each
  // break's place is found by memchr and kept until the reading passes it, so the text is
  // searched once for CR and once for LF however its lines end.
  size_t NextBreak(char breakChar, size_t& cached) const;

  std::string_view text_;
  size_t position_ = 0;
  size_t nextCr_ = 0;
  size_t nextLf_ = 0;
};

std::vector<std::string> SplitTextLines(std::string_view text);
// The same lines as views into the text.
std::vector<std::string_view> SplitTextLineViews(std::string_view text);

// The lines joined, each followed by CR LF.
std::string JoinTextLines(const std::vector<std::string>& lines);

}  // namespace Platform
