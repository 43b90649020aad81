/*
 * Turns form text into a tree of objects, properties and values by recursive descent with one
 * token of lookahead. The TParser constructor loads the first token; from then on a grammar method
 * starts with tok_ on its first token and leaves it just past its last one. Next moves pos_ and
 * line_ forward and replaces tok_, so whatever is needed from a token must be copied out before
 * the call. Errors go through Fail, which adds the source, line and current context_ and throws
 * EReadError; parsing does not resume after that.
 */
#include "FormParser.h"

#include <cctype>
#include <limits>

#include "SysUtils.h"

namespace qtk {

std::string FormErrorMessage(std::string_view sourceName, int line, std::string_view context,
                             std::string_view reason) {
  std::string msg;
  if (!sourceName.empty()) {
    msg += sourceName;
    if (line > 0) msg += Fmt("(%d)", {std::to_string(line)});
    msg += ": ";
  }
  if (!context.empty()) {
    msg += context;
    msg += ": ";
  }
  msg += reason;
  return msg;
}

namespace {

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Writes one code point as one to four UTF-8 bytes. The caller must already have rejected
// surrogates and codes above 0x10FFFF. For example, 0xE9 takes the two-byte branch: 0xC0 | 3 and
// 0x80 | 0x29 give C3 A9.
void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// A string as a message quotes it: short, on one line.
std::string Quoted(std::string_view s) {
  constexpr std::size_t kMax = 40;
  std::string out = "'";
  // The limit counts bytes, and control characters such as line breaks become '?'.
  for (std::size_t i = 0; i < s.size() && i < kMax; ++i) out += static_cast<unsigned char>(s[i]) < 32 ? '?' : s[i];
  if (s.size() > kMax) out += "...";
  return out + "'";
}

struct TToken {
  enum class TKind { End, Ident, Integer, String, Symbol };
  TKind Kind = TKind::End;
  std::string Text;  // identifier, decoded string, symbol, or the number as written
  // Unsigned and without a sign: the lexer does not know about a preceding '-', so ParseInteger
  // applies it and checks the signed range.
  std::uint64_t Magnitude = 0;
  int Line = 1;

  bool IsSymbol(char c) const { return Kind == TKind::Symbol && Text.size() == 1 && Text[0] == c; }
  bool IsKeyword(std::string_view word) const { return Kind == TKind::Ident && SameText(Text, word); }
  std::string Describe() const {
    switch (Kind) {
      case TKind::End: return "end of file";
      case TKind::String: return "the string " + Quoted(Text);
      default: return Quoted(Text);
    }
  }
};

class TParser {
 public:
  static constexpr int kMaxNesting = 100;

  TParser(std::string_view text, std::string_view source, std::string context = {})
      : text_(text), source_(source), context_(std::move(context)) {
    Next();
  }

  TFormObject ParseFile() {
    // The keyword is only checked here; ParseObject takes its line number and then steps over it.
    if (!tok_.IsKeyword("object")) Fail("expected 'object', found " + tok_.Describe());
    TFormObject root = ParseObject();
    if (tok_.Kind != TToken::TKind::End) Fail("expected end of file, found " + tok_.Describe());
    return root;
  }

  TFormValue ParseSingleValue() {
    TFormValue v = ParseValue();
    if (tok_.Kind != TToken::TKind::End) Fail("expected end of value, found " + tok_.Describe());
    return v;
  }

 private:
  [[noreturn]] void Fail(const std::string& reason, int line = 0) const {
    throw EReadError(FormErrorMessage(source_, line ? line : tok_.Line, context_, reason));
  }

  // ---- lexer ----

  void SkipBlanks() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f') {
        ++pos_;
      } else {
        break;
      }
    }
  }

  void Next() {
    SkipBlanks();
    // Starting from an empty token matters because the lexing methods append to Text. The line is
    // set before they run, so their errors report where the token began.
    tok_ = TToken{};
    tok_.Line = line_;
    // The end of the file belongs to the last line that holds anything.
    if (pos_ >= text_.size()) {
      tok_.Line = lastLine_;
      return;
    }
    lastLine_ = line_;
    const char c = text_[pos_];
    if (IsIdentStart(c)) {
      const std::size_t start = pos_;
      while (pos_ < text_.size() && IsIdentChar(text_[pos_])) ++pos_;
      tok_.Kind = TToken::TKind::Ident;
      tok_.Text = text_.substr(start, pos_ - start);
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '$') {
      LexNumber();
    } else if (c == '\'' || c == '#') {
      LexString();
    } else {
      // Any other character becomes a one-character symbol, and it is left to the grammar to
      // refuse those it has no use for.
      tok_.Kind = TToken::TKind::Symbol;
      tok_.Text = std::string(1, c);
      ++pos_;
    }
  }

  // Reads decimal digits or, after '$', hexadecimal ones; false when there are none.
  bool ReadDigits(std::uint64_t& value, std::string& written) {
    int base = 10;
    if (pos_ < text_.size() && text_[pos_] == '$') {
      base = 16;
      written += '$';
      ++pos_;
    }
    const std::size_t start = pos_;
    value = 0;
    bool overflow = false;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      int digit;
      if (std::isdigit(static_cast<unsigned char>(c)))
        digit = c - '0';
      else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))
        digit = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
      else
        break;
      // Tests before multiplying, since the unsigned product would wrap unnoticed. With value
      // 1844674407370955161 in base 10, a next digit 5 just fits, while 6 lowers the bound to
      // 1844674407370955160 and sets overflow. The loop still runs on so that the message shows
      // the whole number.
      if (value > (std::numeric_limits<std::uint64_t>::max() - static_cast<unsigned>(digit)) / base) overflow = true;
      value = value * base + static_cast<unsigned>(digit);
      ++pos_;
    }
    written += text_.substr(start, pos_ - start);
    if (overflow) {
      tok_.Text = written;
      Fail("integer " + written + " is out of range");
    }
    return pos_ > start;
  }

  void LexNumber() {
    tok_.Kind = TToken::TKind::Integer;
    // Next calls this only at a digit or '$', so finding no digits means a lone '$'.
    if (!ReadDigits(tok_.Magnitude, tok_.Text)) Fail("expected hexadecimal digits after '$'");
    // Without this check 12ab would pass as the number 12 followed by the identifier ab.
    if (pos_ < text_.size() && IsIdentChar(text_[pos_]))
      Fail("malformed number " + Quoted(tok_.Text + std::string(1, text_[pos_])));
  }

  // Quoted parts ('it''s') and character codes (#13, #$0A) written next to each other.
  void LexString() {
    tok_.Kind = TToken::TKind::String;
    // Parts must touch to form one token: 'a'#13'b' is a single string, while a blank between 'a'
    // and 'b' ends the first, which is how list items are told apart.
    while (pos_ < text_.size()) {
      if (text_[pos_] == '\'') {
        ++pos_;
        for (;;) {
          if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r') Fail("unterminated string");
          if (text_[pos_] == '\'') {
            // A doubled quote stands for one quote character and does not close the part, so
            // 'it''s' decodes to it's.
            if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
              tok_.Text += '\'';
              pos_ += 2;
              continue;
            }
            ++pos_;
            break;
          }
          tok_.Text += text_[pos_++];
        }
      } else if (text_[pos_] == '#') {
        ++pos_;
        std::uint64_t code = 0;
        std::string written;
        if (!ReadDigits(code, written)) Fail("expected a character code after '#'");
        // Checked at full 64-bit width, before the cast below could cut a large code down to a
        // valid-looking one.
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
          Fail("character code #" + written + " is out of range");
        AppendUtf8(tok_.Text, static_cast<std::uint32_t>(code));
      } else {
        break;
      }
    }
  }

  // ---- grammar ----

  std::string ExpectIdent(std::string_view what) {
    if (tok_.Kind != TToken::TKind::Ident) Fail(Fmt("expected %s, found %s", {what, tok_.Describe()}));
    std::string name = tok_.Text;
    Next();
    return name;
  }

  void ExpectSymbol(char c) {
    if (!tok_.IsSymbol(c)) Fail(Fmt("expected '%s', found %s", {std::string(1, c), tok_.Describe()}));
    Next();
  }

  // After the keyword `object`: "Name: TClass", properties and nested objects, then `end`.
  TFormObject ParseObject(int depth = 1) {
    // Deeper nesting than any form needs would only run the stack out.
    if (depth > kMaxNesting) Fail(Fmt("objects nested deeper than %d levels", {std::to_string(kMaxNesting)}));
    TFormObject obj;
    // Taken before Next, so the object's line is that of its `object` keyword.
    obj.Line = tok_.Line;
    Next();
    obj.Name = ExpectIdent("a component name");
    context_ = obj.Name;
    ExpectSymbol(':');
    obj.ClassName = ExpectIdent("a class name");
    for (;;) {
      // A nested object or property leaves its own name in context_; resetting it makes later
      // errors name this object again.
      context_ = obj.Name;
      // Keywords arrive as ordinary identifiers, so `end` and `object` must be tested before the
      // property branch, which would otherwise take them as property names.
      if (tok_.IsKeyword("end")) {
        Next();
        return obj;
      }
      if (tok_.IsKeyword("object")) {
        obj.Children.push_back(ParseObject(depth + 1));
      } else if (tok_.Kind == TToken::TKind::Ident) {
        obj.Properties.push_back(ParseProperty(obj.Name));
      } else if (tok_.Kind == TToken::TKind::End) {
        Fail("expected 'end', found end of file");
      } else {
        Fail("expected a property, 'object' or 'end', found " + tok_.Describe());
      }
    }
  }

  TFormProperty ParseProperty(const std::string& objectName) {
    TFormProperty prop;
    prop.Line = tok_.Line;
    prop.Path = ExpectIdent("a property name");
    context_ = objectName + "." + prop.Path;
    while (tok_.IsSymbol('.')) {
      Next();
      // Joins the parts of a dotted name: Font.Name in Button1 gives the path Font.Name and the
      // context Button1.Font.Name.
      prop.Path.append(1, '.').append(ExpectIdent("a property name after '.'"));
      context_ = objectName + "." + prop.Path;
    }
    ExpectSymbol('=');
    prop.Value = ParseValue();
    return prop;
  }

  TFormValue ParseInteger(bool negative) {
    TFormValue v;
    v.Line = tok_.Line;
    v.Kind = TFormValue::TKind::Integer;
    // Negative numbers reach one further than positive ones: 2^63 is accepted after '-', but only
    // 2^63 - 1 without it.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    if (tok_.Magnitude > limit) Fail(Fmt("integer %s%s is out of range", {negative ? "-" : "", tok_.Text}));
    // Negating while still unsigned avoids signed overflow at the lowest value: 0 - 2^63 wraps to
    // 2^63, which converts to the minimum of int64.
    v.Int = negative ? static_cast<std::int64_t>(0 - tok_.Magnitude) : static_cast<std::int64_t>(tok_.Magnitude);
    Next();
    return v;
  }

  TFormValue ParseValue() {
    TFormValue v;
    v.Line = tok_.Line;
    switch (tok_.Kind) {
      case TToken::TKind::Integer:
        return ParseInteger(false);
      case TToken::TKind::Ident:
        v.Kind = TFormValue::TKind::Identifier;
        v.Text = tok_.Text;
        Next();
        return v;
      case TToken::TKind::String:
        v.Kind = TFormValue::TKind::String;
        v.Text = tok_.Text;
        Next();
        // Strings joined by '+' become one value, also across lines and inside a list: ('a' + 'b'
        // 'c') has two items, ab and c.
        while (tok_.IsSymbol('+')) {
          Next();
          if (tok_.Kind != TToken::TKind::String) Fail("expected a string after '+', found " + tok_.Describe());
          v.Text += tok_.Text;
          Next();
        }
        return v;
      case TToken::TKind::Symbol:
        break;
      case TToken::TKind::End:
        Fail("expected a value, found end of file");
    }
    if (tok_.IsSymbol('-') || tok_.IsSymbol('+')) {
      const bool negative = tok_.IsSymbol('-');
      Next();
      if (tok_.Kind != TToken::TKind::Integer) Fail("expected an integer after the sign, found " + tok_.Describe());
      return ParseInteger(negative);
    }
    if (tok_.IsSymbol('[')) {
      v.Kind = TFormValue::TKind::Set;
      Next();
      // The empty set needs its own case because the loop below demands an identifier first; for
      // the same reason [a,] is an error.
      if (tok_.IsSymbol(']')) {
        Next();
        return v;
      }
      for (;;) {
        TFormValue item;
        item.Line = tok_.Line;
        item.Kind = TFormValue::TKind::Identifier;
        item.Text = ExpectIdent("a set element identifier");
        v.Items.push_back(std::move(item));
        if (tok_.IsSymbol(']')) break;
        if (!tok_.IsSymbol(',')) Fail("expected ',' or ']' in a set, found " + tok_.Describe());
        Next();
      }
      Next();
      return v;
    }
    if (tok_.IsSymbol('(')) {
      v.Kind = TFormValue::TKind::List;
      Next();
      while (!tok_.IsSymbol(')')) {
        if (tok_.Kind == TToken::TKind::End) Fail("expected ')' to close the item list, found end of file");
        // Refusing nested lists and sets keeps the recursion into ParseValue one level deep. Items
        // follow one another without separators, so a comma ends up as an error in ParseValue.
        if (tok_.IsSymbol('(') || tok_.IsSymbol('[')) Fail("expected a list item, found " + tok_.Describe());
        v.Items.push_back(ParseValue());
      }
      Next();
      return v;
    }
    Fail("expected a value, found " + tok_.Describe());
  }

  // Both views point into the caller's memory, which must stay valid while the parser runs; tokens
  // hold their own copies.
  std::string_view text_;
  std::string_view source_;
  std::string context_;
  std::size_t pos_ = 0;
  int line_ = 1;
  // Line on which the latest token began, kept so that an error at the end of the file does not
  // point at trailing blank lines.
  int lastLine_ = 1;
  TToken tok_;
};

}  // namespace

std::string TFormValue::Describe() const {
  switch (Kind) {
    case TKind::Integer: return Quoted(std::to_string(Int));
    case TKind::Identifier: return Quoted(Text);
    case TKind::String: return "the string " + Quoted(Text);
    case TKind::Set: return "a set";
    case TKind::List: return "an item list";
  }
  // Reached only if Kind holds none of the listed enumerators.
  return {};
}

TFormObject ParseFormText(std::string_view text, std::string_view sourceName) {
  return TParser(text, sourceName).ParseFile();
}

// Parses text that holds exactly one value; anything after it is an error. With no source name,
// messages start with `context` and carry no line number.
TFormValue ParseFormValue(std::string_view text, std::string_view context) {
  return TParser(text, {}, std::string(context)).ParseSingleValue();
}

}  // namespace qtk
