// The script lexer: one pass over the text, counting rows and columns from 1.
#include "Platform/Script/ScriptLexer.h"

#include <cctype>
#include <charconv>

namespace Platform {

namespace {

// Turns script text into a token list in one forward pass. Run skips blanks and comments, notes
// the place, then picks a reader by the next character: name, number, text literal or symbol. The
// offset at_ and the row and column in place_ are shared by the methods and move together, only in
// Advance. A bad character, number, literal or comment throws ScriptCompileError with its place,
// so a list that is returned covers the whole text and ends with one end-of-file token.
class Lexer {
 public:
  explicit Lexer(const std::string& source) : text_(source) {}

  std::vector<ScriptToken> Run() {
    std::vector<ScriptToken> tokens;
    for (;;) {
      SkipSpaceAndComments();
      ScriptToken token;
      // Taken after the skip and before any reading, so it names the token's first character.
      token.place = place_;
      if (at_ >= text_.size()) {
        // The kind keeps its default, End, and the text stays empty.
        token.spelling = "end of file";
        tokens.push_back(token);
        return tokens;
      }
      const std::size_t start = at_;
      const char c = text_[at_];
      if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
        while (at_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_'))
          Advance();
        token.kind = ScriptTokenKind::Name;
        token.spelling = text_.substr(start, at_ - start);
        // "Begin" gets the text "begin" and keeps the spelling "Begin". The casts matter: tolower
        // is undefined for the negative values a plain char can hold.
        for (char letter : token.spelling)
          token.text += static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
      } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '$') {
        ReadNumber(token);
      } else if (c == '\'' || c == '#') {
        ReadText(token);
      } else {
        static const char* const pairs[] = {":=", "<>", "<=", ">=", ".."};
        token.kind = ScriptTokenKind::Symbol;
        token.text = std::string(1, c);
        // A pair wins over its first character: at "<=" the text starts as "<" and becomes "<=".
        // At the last character compare sees only one, so no pair matches.
        for (const char* pair : pairs)
          if (text_.compare(at_, 2, pair) == 0) token.text = pair;
        // Testing c alone is enough, since each pair also starts with a listed character. Nothing
        // has been advanced yet, so place_ is still that of c.
        if (std::string("+-*/=<>()[];:,.^@").find(c) == std::string::npos)
          throw ScriptCompileError(place_,
                                   std::string("Illegal character in input file: '") + c + "'");
        for (std::size_t i = 0; i < token.text.size(); ++i) Advance();
        token.spelling = token.text;
      }
      tokens.push_back(token);
    }
  }

 private:
  // Needs at_ < text_.size(); callers check first. A tab counts as one column like any other byte
  // except '\n'.
  void Advance() {
    if (text_[at_] == '\n') {
      ++place_.row;
      place_.column = 1;
    } else {
      ++place_.column;
    }
    ++at_;
  }

  // Comments do not nest: "{ a { b }" ends at its first "}". An unclosed one is reported where it
  // opened, not at the end of the text.
  void SkipSpaceAndComments() {
    while (at_ < text_.size()) {
      const ScriptSourcePlace opened = place_;
      if (std::isspace(static_cast<unsigned char>(text_[at_]))) {
        Advance();
      } else if (text_.compare(at_, 2, "//") == 0) {
        while (at_ < text_.size() && text_[at_] != '\n') Advance();
      } else if (text_[at_] == '{') {
        while (at_ < text_.size() && text_[at_] != '}') Advance();
        if (at_ >= text_.size()) throw ScriptCompileError(opened, "Unterminated comment");
        Advance();
      } else if (text_.compare(at_, 2, "(*") == 0) {
        // Both characters of "(*" are passed before the search, so the star in "(*)" cannot also
        // close the comment.
        Advance();
        Advance();
        while (at_ < text_.size() && text_.compare(at_, 2, "*)") != 0) Advance();
        if (at_ >= text_.size()) throw ScriptCompileError(opened, "Unterminated comment");
        Advance();
        Advance();
      } else {
        return;
      }
    }
  }

  // Reads an unsigned number; a sign before it is a Symbol token of its own.
  void ReadNumber(ScriptToken& token) {
    const std::size_t start = at_;
    const ScriptSourcePlace place = place_;
    if (text_[at_] == '$') {
      Advance();
      while (at_ < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[at_]))) Advance();
      token.kind = ScriptTokenKind::Integer;
      token.spelling = text_.substr(start, at_ - start);
      const auto [end, error] =
          std::from_chars(text_.data() + start + 1, text_.data() + at_, token.integer, 16);
      // A lone "$" leaves no digits to convert, and more than $7FFFFFFFFFFFFFFF does not fit
      // Int64; both are refused.
      if (error != std::errc() || end == text_.data() + start + 1)
        throw ScriptCompileError(place, "Invalid number: " + token.spelling);
      return;
    }
    bool real = false;
    while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) Advance();
    // A '.' followed by a digit makes a real; "1..5" stays an integer and a range.
    if (at_ + 1 < text_.size() && text_[at_] == '.' &&
        std::isdigit(static_cast<unsigned char>(text_[at_ + 1]))) {
      real = true;
      Advance();
      while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) Advance();
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      // Looks ahead without moving, since an 'e' belongs to the number only if a digit follows,
      // with or without a sign. "1e5" is a real, while "2else" gives the integer 2 and the name
      // "else".
      std::size_t look = at_ + 1;
      if (look < text_.size() && (text_[look] == '+' || text_[look] == '-')) ++look;
      if (look < text_.size() && std::isdigit(static_cast<unsigned char>(text_[look]))) {
        real = true;
        while (at_ < look) Advance();
        while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])))
          Advance();
      }
    }
    token.spelling = text_.substr(start, at_ - start);
    const char* first = text_.data() + start;
    const char* last = text_.data() + at_;
    std::errc error;
    if (real) {
      token.kind = ScriptTokenKind::Real;
      error = std::from_chars(first, last, token.real).ec;
    } else {
      token.kind = ScriptTokenKind::Integer;
      error = std::from_chars(first, last, token.integer).ec;
    }
    if (error != std::errc()) throw ScriptCompileError(place, "Invalid number: " + token.spelling);
  }

  void ReadText(ScriptToken& token) {
    const std::size_t start = at_;
    token.kind = ScriptTokenKind::Text;
    // Pieces that touch make one token: 'a'#13'b' has three characters. A blank between them ends
    // it.
    while (at_ < text_.size() && (text_[at_] == '\'' || text_[at_] == '#')) {
      if (text_[at_] == '#') {
        const ScriptSourcePlace place = place_;
        Advance();
        const std::size_t digits = at_;
        while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])))
          Advance();
        int code = 0;
        const auto [end, error] = std::from_chars(text_.data() + digits, text_.data() + at_, code);
        // "#" without digits fails in from_chars, and a code must fit one byte, so #255 passes and
        // #256 does not.
        if (error != std::errc() || code > 255)
          throw ScriptCompileError(place, "Invalid character code");
        token.text += static_cast<char>(code);
        continue;
      }
      const ScriptSourcePlace opened = place_;
      Advance();
      for (;;) {
        if (at_ >= text_.size() || text_[at_] == '\n')
          throw ScriptCompileError(opened, "String exceeds line");
        if (text_[at_] == '\'') {
          // A doubled quote stands for one and keeps the literal open: 'it''s' has the text it's.
          if (at_ + 1 < text_.size() && text_[at_ + 1] == '\'') {
            token.text += '\'';
            Advance();
            Advance();
            continue;
          }
          Advance();
          break;
        }
        token.text += text_[at_];
        Advance();
      }
    }
    token.spelling = text_.substr(start, at_ - start);
  }

  // Not a copy, so the source must outlive the Lexer; the tokens hold their own strings.
  const std::string& text_;
  std::size_t at_ = 0;
  ScriptSourcePlace place_;
};

}  // namespace

std::vector<ScriptToken> SplitScriptTokens(const std::string& source) {
  return Lexer(source).Run();
}

std::string ScriptMessageLine(const char* kind, ScriptSourcePlace place, const std::string& text) {
  return std::string("[") + kind + "] (" + std::to_string(place.row) + ":" +
         std::to_string(place.column) + "): " + text;
}

}  // namespace Platform
