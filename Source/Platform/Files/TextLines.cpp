/*
 * Cuts text into lines with one reader that remembers where the next CR and the next LF lie; both
 * split functions collect from it, as copies or as views. Joining is separate and writes CR LF
 * after each line, whatever break the line had before.
 */
#include "Platform/Files/TextLines.h"

#include <algorithm>
#include <cstring>

namespace Platform {

namespace {

// An empty rest is answered without memchr, which must not be given the null pointer of an empty
// view, even for a length of 0.
size_t FindFrom(std::string_view text, size_t from, char c) {
  if (from >= text.size()) return text.size();
  const void* found = std::memchr(text.data() + from, c, text.size() - from);
  return found ? static_cast<size_t>(static_cast<const char*>(found) - text.data()) : text.size();
}

}  // namespace

// text_ is declared before the two break positions, so it is already cut at the zero character
// when they are searched for.
TextLineReader::TextLineReader(std::string_view text)
    : text_(text.substr(0, text.find('\0'))),
      nextCr_(FindFrom(text_, 0, '\r')),
      nextLf_(FindFrom(text_, 0, '\n')) {}

size_t TextLineReader::NextBreak(char breakChar, size_t& cached) const {
  // A break that does not exist is cached as the text's size, which position_ never passes, so it
  // is not searched for again.
  if (cached < position_) cached = FindFrom(text_, position_, breakChar);
  return cached;
}

bool TextLineReader::Next(std::string_view& line) {
  if (position_ >= text_.size()) return false;
  const size_t end = std::min(NextBreak('\r', nextCr_), NextBreak('\n', nextLf_));
  if (end == text_.size()) {
    line = text_.substr(position_);
    position_ = text_.size();
    return true;
  }
  line = text_.substr(position_, end - position_);
  position_ = end + 1;
  // In "a\r\nb" the CR at 1 ends "a" and the LF at 2 is skipped, so reading resumes at 3 and no
  // empty line appears between.
  if (text_[end] == '\r' && position_ < text_.size() && text_[position_] == '\n') ++position_;
  return true;
}

namespace {

template <class Line>
std::vector<Line> SplitInto(std::string_view text) {
  std::vector<Line> lines;
  TextLineReader reader(text);
  for (std::string_view line; reader.Next(line);) lines.emplace_back(line);
  return lines;
}

}  // namespace

std::vector<std::string> SplitTextLines(std::string_view text) {
  return SplitInto<std::string>(text);
}

// The caller's text must outlive the result, which holds no characters of its own.
std::vector<std::string_view> SplitTextLineViews(std::string_view text) {
  return SplitInto<std::string_view>(text);
}

std::string JoinTextLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace Platform
