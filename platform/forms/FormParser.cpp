/*
 * Turns form text into a tree of objects, properties and values, or raises EReadError at the first
 * thing it can't accept. The two entry functions at the end each build a temporary TParser over
 * the caller's text; it reads one token ahead into tok_, and the grammar methods test that token,
 * then call Next() to replace it. Grammar methods call each other by recursive descent, while
 * pos_, line_ and lineStart_ track the lexer's place. Fail() builds its message from tok_ and
 * context_, so both must be current before a check can fail. The UTF-8 and message helpers above
 * the parser serve both lexing and error text.
 */
#include "FormParser.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "SysUtils.h"

namespace qtk {

// Builds the message from whichever parts are given: ("a.txt", 3, 7, "Label1.Left", "bad") gives
// "a.txt(3:7): Label1.Left: bad". The position is nested under the source name and the column
// under the line, so an empty source drops both numbers and a line of 0 drops the column too.
std::string FormErrorMessage(std::string_view sourceName, int line, int column, std::string_view context,
                             std::string_view reason) {
  std::string msg;
  if (!sourceName.empty()) {
    msg += sourceName;
    if (line > 0) {
      msg += "(" + std::to_string(line);
      if (column > 0) msg += ":" + std::to_string(column);
      msg += ")";
    }
    msg += ": ";
  }
  if (!context.empty()) {
    msg += context;
    msg += ": ";
  }
  msg += reason;
  return msg;
}

std::string FormErrorMessage(std::string_view sourceName, int line, std::string_view context,
                             std::string_view reason) {
  return FormErrorMessage(sourceName, line, 0, context, reason);
}

namespace {

}  // namespace

// The lead byte fixes the length and the top bits of the code; each continuation byte then adds
// six bits. `pos` must be inside `text`, because the first byte is read before any bounds check.
std::size_t Utf8Length(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char c = byte(pos);
  if (c < 0x80) return 1;
  std::size_t n;
  std::uint32_t code;
  // C0 and C1 are left out because they could only start an overlong two-byte form, which is why
  // the later overlong test covers just three and four bytes.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, code = c & 0x1Fu;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, code = c & 0x0Fu;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, code = c & 0x07u;
  } else {
    return 0;
  }
  // Checked before the loop, so a character cut short at the end of the text gives 0 and nothing
  // past the end is read.
  if (pos + n > text.size()) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(pos + i) & 0x3Fu);
  }
  // A code must need the length it was written with: E0 80 80 decodes to 0, below 0x800, and is
  // refused. F4 90 80 80 decodes to 0x110000 and falls to the upper limit instead.
  const bool overlong = (n == 3 && code < 0x800) || (n == 4 && code < 0x10000);
  if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return n;
}

namespace {

std::string HexByte(unsigned char c) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return std::string("$") + kDigits[c >> 4] + kDigits[c & 15];
}

// The cast matters: bytes from 0x80 up may be negative as char, and the <cctype> functions are
// undefined for such values.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Expects a code that is a real character, since it checks nothing itself; LexString has already
// joined surrogate pairs and LexCharCode has bounded the value. For example 0xE9 becomes C3 A9.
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
  // Counted in bytes but tested only between characters, so a multi-byte character that starts
  // before the limit is kept whole and the result may run up to three bytes over.
  constexpr std::size_t kMax = 40;
  std::string out = "'";
  std::size_t i = 0;
  while (i < s.size() && i < kMax) {
    const std::size_t n = Utf8Length(s, i);
    // A byte that is not UTF-8 is replaced alone and the scan resumes at the next one, so the
    // message stays valid UTF-8 whatever the input holds.
    if (n == 0) {
      out += '?';
      ++i;
    } else {
      const unsigned char c = static_cast<unsigned char>(s[i]);
      out += c < 32 || c == 127 ? std::string(1, '?') : std::string(s.substr(i, n));
      i += n;
    }
  }
  if (i < s.size()) out += "...";
  return out + "'";
}

// One lexical unit with the place where it starts. Text holds the decoded content for strings but
// the written form for numbers, so messages can repeat what the user typed.
struct TToken {
  enum class TKind { End, Ident, Integer, Float, String, Symbol };
  TKind Kind = TKind::End;
  std::string Text;  // identifier, decoded string, symbol, or the number as written
  // The number without a sign: '-' is a separate symbol, and ParseInteger applies it together with
  // the signed range check.
  std::uint64_t Magnitude = 0;
  int Line = 1;
  int Column = 1;

  bool IsSymbol(char c) const { return Kind == TKind::Symbol && Text.size() == 1 && Text[0] == c; }
  bool IsKeyword(std::string_view word) const { return Kind == TKind::Ident && SameText(Text, word); }
  std::string Describe() const {
    switch (Kind) {
      case TKind::End: return "end of file";
      case TKind::String: return "the string " + Quoted(Text);
      case TKind::Float: return "the floating-point number " + Text;
      case TKind::Symbol:
        // A valid character outside ASCII takes at least two bytes, so a lone byte from 0x80 up
        // can only be one that Next() could not decode.
        if (Text.size() == 1 && static_cast<unsigned char>(Text[0]) >= 0x80)
          return "the byte " + HexByte(static_cast<unsigned char>(Text[0])) + ", which is not UTF-8";
        return Quoted(Text);
      default: return Quoted(Text);
    }
  }
};

class TParser {
 public:
  // The root counts as level 1, so 100 nested levels parse and the 101st is refused.
  static constexpr int kMaxNesting = 100;

  TParser(std::string_view text, std::string_view source, std::string context = {})
      : text_(text), source_(source), context_(std::move(context)) {
    // Moving lineStart_ along with pos_ keeps the mark out of the column count, so the first
    // character after it is column 1.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = lineStart_ = 3;  // a byte-order mark
    // Loads the first token, which the grammar methods expect to find in tok_. A malformed first
    // token therefore throws from the constructor.
    Next();
  }

  // Accepts exactly one root object; anything but blanks after its `end` is an error. Inheritance
  // is tested first so that those keywords get their own message rather than "expected 'object'".
  TFormObject ParseFile() {
    RefuseInheritance();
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
  // Points at the start of the current token, even when called halfway through lexing it, because
  // Next() stores the position before it reads the token's characters.
  [[noreturn]] void Fail(const std::string& reason) const {
    throw EReadError(FormErrorMessage(source_, tok_.Line, tok_.Column, context_, reason));
  }
  // At the place in the text where the lexer is now (inside a token).
  [[noreturn]] void FailHere(const std::string& reason) const {
    throw EReadError(FormErrorMessage(source_, line_, ColumnAt(pos_), context_, reason));
  }

  // ---- lexer ----

  // Characters, not bytes, from the start of the line.
  int ColumnAt(std::size_t pos) const {
    int column = 1;
    // UTF-8 continuation bytes are skipped, so a two-byte letter moves the column by one. The line
    // is scanned again from its start on each call.
    for (std::size_t i = lineStart_; i < pos && i < text_.size(); ++i)
      if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) ++column;
    return column;
  }

  // LF, CR and CR LF each end a line.
  void SkipBlanks() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n' || c == '\r') {
        ++pos_;
        // Takes the LF of a CR LF pair together with its CR; otherwise the pair would count as two
        // lines.
        if (c == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
        ++line_;
        lineStart_ = pos_;
      } else if (c == ' ' || c == '\t' || c == '\f') {
        ++pos_;
      } else {
        break;
      }
    }
  }

  // The first character after the blanks from `pos_`, without moving; 0 at the end.
  char PeekAfterBlanks() const {
    std::size_t i = pos_;
    while (i < text_.size() && std::isspace(static_cast<unsigned char>(text_[i]))) ++i;
    return i < text_.size() ? text_[i] : '\0';
  }

  // Replaces tok_ with the next token. Callers that still need the old token's text must copy it
  // first. At the end of the text it yields an End token, and calling it again gives the same.
  void Next() {
    SkipBlanks();
    tok_ = TToken{};
    tok_.Line = line_;
    tok_.Column = ColumnAt(pos_);
    // The end of the file belongs to the end of the last line that holds anything.
    if (pos_ >= text_.size()) {
      tok_.Line = lastLine_;
      tok_.Column = lastColumn_;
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
      // A character outside ASCII is one symbol; a byte that is not UTF-8 stands alone.
      const std::size_t n = std::max<std::size_t>(1, Utf8Length(text_, pos_));
      tok_.Kind = TToken::TKind::Symbol;
      tok_.Text = std::string(text_.substr(pos_, n));
      // The length was raised to at least 1, so the lexer moves on even over a byte that is not
      // UTF-8 and can't loop in place.
      pos_ += n;
    }
    lastColumn_ = ColumnAt(pos_);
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
    // Hexadecimal letters count only after '$'; in a decimal number they end the digits and are
    // left for the caller to judge.
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      int digit;
      if (std::isdigit(static_cast<unsigned char>(c)))
        digit = c - '0';
      else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))
        digit = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
      else
        break;
      // Tests before multiplying whether value * base + digit would pass the 64-bit maximum. The
      // loop goes on after an overflow so that the message can show the whole number.
      if (value > (std::numeric_limits<std::uint64_t>::max() - static_cast<unsigned>(digit)) / base) overflow = true;
      value = value * base + static_cast<unsigned>(digit);
      ++pos_;
    }
    written += text_.substr(start, pos_ - start);
    if (overflow) Fail("integer " + written + " is out of range");
    return pos_ > start;
  }

  bool DigitAt(std::size_t i) const {
    return i < text_.size() && std::isdigit(static_cast<unsigned char>(text_[i]));
  }

  void LexNumber() {
    tok_.Kind = TToken::TKind::Integer;
    const std::size_t start = pos_;
    // Can fail only for a lone '$', since Next() otherwise comes here with a digit in front.
    if (!ReadDigits(tok_.Magnitude, tok_.Text)) Fail("expected hexadecimal digits after '$'");
    // 22.5, 1E3, 2.5e-1: a floating-point number, as written.
    if (text_[start] != '$') {
      bool fraction = false;
      // The point belongs to the number only when a digit follows; otherwise it stays in the text
      // as a separate symbol.
      if (pos_ < text_.size() && text_[pos_] == '.' && DigitAt(pos_ + 1)) {
        fraction = true;
        for (++pos_; DigitAt(pos_);) ++pos_;
      }
      if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
        // The comparison adds 1 when a sign follows the 'e', giving the index where the exponent's
        // digits must start. In 2.5e-1 the 'e' is at 3, so digits is 5 and the number ends at 6.
        // Without a digit there, nothing is consumed.
        const std::size_t digits = pos_ + 1 + (pos_ + 1 < text_.size() && (text_[pos_ + 1] == '+' || text_[pos_ + 1] == '-'));
        if (DigitAt(digits)) {
          fraction = true;
          for (pos_ = digits; DigitAt(pos_);) ++pos_;
        }
      }
      if (fraction) {
        tok_.Kind = TToken::TKind::Float;
        tok_.Text = std::string(text_.substr(start, pos_ - start));
      }
    }
    // Catches letters stuck to a number, such as 12px or an exponent without digits like 1E, which
    // would otherwise split into a number and an identifier.
    if (pos_ < text_.size() && IsIdentChar(text_[pos_]))
      Fail("malformed number " + Quoted(tok_.Text + std::string(1, text_[pos_])));
  }

  // Quoted parts ('it''s') and character codes (#13, #$0A) written next to each other.
  void LexString() {
    tok_.Kind = TToken::TKind::String;
    while (pos_ < text_.size()) {
      if (text_[pos_] == '\'') {
        ++pos_;
        for (;;) {
          // A string can't run over a line end, so a forgotten quote is reported at the start of
          // its own string instead of swallowing the lines below.
          if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r') Fail("unterminated string");
          if (text_[pos_] == '\'') {
            if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
              tok_.Text += '\'';
              pos_ += 2;
              continue;
            }
            ++pos_;
            break;
          }
          const std::size_t n = Utf8Length(text_, pos_);
          if (n == 0)
            FailHere("the string holds the byte " + HexByte(static_cast<unsigned char>(text_[pos_])) +
                     ", which is not UTF-8 (form files are UTF-8; write other characters as #codes)");
          tok_.Text += text_.substr(pos_, n);
          pos_ += n;
        }
      } else if (text_[pos_] == '#') {
        // Codes from D800 to DFFF are halves of a UTF-16 pair and not characters by themselves. A
        // second half may appear only directly after a first half, which is handled next.
        std::uint32_t code = LexCharCode();
        if (code >= 0xDC00 && code <= 0xDFFF) Fail("character code " + lastCode_ + " is the second half of a surrogate pair without its first");
        if (code >= 0xD800 && code <= 0xDBFF) {
          // Saved because reading the second code overwrites lastCode_, and the message must name
          // the first.
          const std::string high = lastCode_;
          // 0 stands for "no code follows"; it lies outside DC00 to DFFF, so one test covers both
          // a missing and a wrong second half.
          const std::uint32_t low = pos_ < text_.size() && text_[pos_] == '#' ? LexCharCode() : 0;
          if (low < 0xDC00 || low > 0xDFFF)
            Fail("character code " + high + " is the first half of a surrogate pair, not followed by its second");
          // Each half carries ten bits. #55357#56832 is D83D and DE00: 0x10000 + (0x3D << 10) +
          // 0x200 = 0x1F600.
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(tok_.Text, code);
      } else {
        break;
      }
    }
  }

  // '#' and a code up to U+10FFFF; lastCode_ keeps it as written.
  std::uint32_t LexCharCode() {
    // Steps over '#', leaving ReadDigits to see an optional '$'. Digits are taken greedily, so
    // #1310 is the single code 1310, not 13 followed by 10.
    ++pos_;
    std::uint64_t code = 0;
    std::string written;
    if (!ReadDigits(code, written)) Fail("expected a character code after '#'");
    lastCode_ = "#" + written;
    if (code > 0x10FFFF) Fail("character code " + lastCode_ + " is out of range");
    return static_cast<std::uint32_t>(code);
  }

  // ---- grammar ----

  // What the format has beyond this system: objects that take another form's.
  void RefuseInheritance() {
    // The word counts as a keyword only when a name follows it. In "inline = 1" the next character
    // is '=', so it passes on as an ordinary property name.
    if ((tok_.IsKeyword("inherited") || tok_.IsKeyword("inline")) && IsIdentStart(PeekAfterBlanks()))
      Fail(Fmt("'%s' objects are not supported: write each object in full as 'object'", {tok_.Text}));
  }

  std::string ExpectIdent(std::string_view what) {
    if (tok_.Kind != TToken::TKind::Ident) Fail(Fmt("expected %s, found %s", {what, tok_.Describe()}));
    // Copied before Next(), which overwrites tok_.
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
    // tok_ is still the `object` keyword here, so that is the position the object records.
    obj.Line = tok_.Line;
    obj.Column = tok_.Column;
    Next();
    obj.Name = ExpectIdent("a component name");
    context_ = obj.Name;
    ExpectSymbol(':');
    obj.ClassName = ExpectIdent("a class name");
    if (tok_.IsSymbol('[')) Fail("the order index [n] after the class name is not supported");
    for (;;) {
      // Set again on each round because a nested object or a property leaves its own name in
      // context_; without this, later errors would name the wrong place.
      context_ = obj.Name;
      // Tested before properties, since `end` and `object` are identifiers to the lexer too and
      // would otherwise be read as property names.
      if (tok_.IsKeyword("end")) {
        Next();
        return obj;
      }
      RefuseInheritance();
      if (tok_.IsKeyword("object")) {
        obj.Children.push_back(ParseObject(depth + 1));
      } else if (tok_.Kind == TToken::TKind::Ident) {
        // Properties and children may be mixed in the text, but they go to separate lists, so only
        // the order within each list survives. Repeated names are kept, not merged or refused.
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
    prop.Column = tok_.Column;
    prop.Path = ExpectIdent("a property name");
    // The context grows with each part of the path, so an error in a value reads like
    // "Label1.Font.Size: ...".
    context_ = objectName + "." + prop.Path;
    while (tok_.IsSymbol('.')) {
      Next();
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
    v.Column = tok_.Column;
    v.Kind = TFormValue::TKind::Integer;
    // The negative side reaches one further, to 2^63, as int64 does. $FFFFFFFFFFFFFFFF gets
    // through the lexer but is refused here, not wrapped to -1.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    if (tok_.Magnitude > limit) Fail(Fmt("integer %s%s is out of range", {negative ? "-" : "", tok_.Text}));
    // Subtracting from 0 in unsigned arithmetic wraps by definition, so -9223372036854775808
    // works; negating after a signed cast would overflow for it.
    v.Int = negative ? static_cast<std::int64_t>(0 - tok_.Magnitude) : static_cast<std::int64_t>(tok_.Magnitude);
    Next();
    return v;
  }

  // Starts with tok_ on the value's first token and leaves it on the first token after the value.
  // Whole-token kinds return from the switch; only symbols go on to signs, sets and lists.
  TFormValue ParseValue() {
    TFormValue v;
    v.Line = tok_.Line;
    v.Column = tok_.Column;
    switch (tok_.Kind) {
      case TToken::TKind::Integer:
        return ParseInteger(false);
      case TToken::TKind::Float:
        v.Kind = TFormValue::TKind::Float;
        v.Text = tok_.Text;
        Next();
        return v;
      case TToken::TKind::Ident:
        v.Kind = TFormValue::TKind::Identifier;
        v.Text = tok_.Text;
        Next();
        // A qualified name: Form1.Edit1.
        while (tok_.IsSymbol('.')) {
          Next();
          v.Text.append(1, '.').append(ExpectIdent("a name after '.'"));
        }
        return v;
      case TToken::TKind::String:
        v.Kind = TFormValue::TKind::String;
        v.Text = tok_.Text;
        Next();
        // Blanks, line ends included, may stand around '+', so a long string can be spread over
        // several lines. The parts are joined without a separator.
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
      if (tok_.Kind == TToken::TKind::Float) {
        v.Kind = TFormValue::TKind::Float;
        v.Text = (negative ? "-" : "") + tok_.Text;
        Next();
        return v;
      }
      if (tok_.Kind != TToken::TKind::Integer) Fail("expected a number after the sign, found " + tok_.Describe());
      TFormValue n = ParseInteger(negative);
      // ParseInteger noted the column of the digits, but the value begins at its sign: for -12 in
      // column 5 this restores 5 from 6.
      n.Column = v.Column;
      return n;
    }
    if (tok_.IsSymbol('{')) Fail("binary data {...} is not supported: no property takes it");
    if (tok_.IsSymbol('<')) Fail("collections <...> are not supported: no property takes them");
    if (tok_.IsSymbol('[')) {
      v.Kind = TFormValue::TKind::Set;
      Next();
      // The empty set is handled apart because the loop below demands a name first, which also
      // makes it refuse a trailing comma as in [a,].
      if (tok_.IsSymbol(']')) {
        Next();
        return v;
      }
      for (;;) {
        TFormValue item;
        item.Line = tok_.Line;
        item.Column = tok_.Column;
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
      // Items follow each other with no separator: (1 -2 'a' 'b') has four items, while 'a' + 'b'
      // makes one. A comma is refused by ParseValue.
      while (!tok_.IsSymbol(')')) {
        if (tok_.Kind == TToken::TKind::End) Fail("expected ')' to close the item list, found end of file");
        // Lists and sets can't be items, so ParseValue calls itself only one level deep and needs
        // no depth limit of its own.
        if (tok_.IsSymbol('(') || tok_.IsSymbol('[')) Fail("expected a list item, found " + tok_.Describe());
        v.Items.push_back(ParseValue());
      }
      Next();
      return v;
    }
    Fail("expected a value, found " + tok_.Describe());
  }

  // Both views point into the caller's memory, which must outlive the parser. context_ is an owned
  // string because it is rebuilt during parsing.
  std::string_view text_;
  std::string_view source_;
  std::string context_;
  std::size_t pos_ = 0;
  std::size_t lineStart_ = 0;
  int line_ = 1;
  // The line of the last token and the column just past it, used to place the End token.
  int lastLine_ = 1;
  int lastColumn_ = 1;
  std::string lastCode_;
  TToken tok_;
};

}  // namespace

// Numbers and names are quoted alike, while strings are labelled as such, so a message tells the
// string 'abc' from the identifier 'abc'. Sets and lists are named without their items.
std::string TFormValue::Describe() const {
  switch (Kind) {
    case TKind::Integer: return Quoted(std::to_string(Int));
    case TKind::Identifier: return Quoted(Text);
    case TKind::String: return "the string " + Quoted(Text);
    case TKind::Set: return "a set";
    case TKind::List: return "an item list";
    case TKind::Float: return "the floating-point number " + Text;
  }
  return {};
}

// The parser and its views live only for this call; the returned tree holds its own copies of the
// text.
TFormObject ParseFormText(std::string_view text, std::string_view sourceName) {
  return TParser(text, sourceName).ParseFile();
}

// With no source name, FormErrorMessage leaves out line and column too. The given context stays in
// force throughout, because only the object and property methods change it.
TFormValue ParseFormValue(std::string_view text, std::string_view context) {
  return TParser(text, {}, std::string(context)).ParseSingleValue();
}

}  // namespace qtk
