// platform/src/resource/reslib.cpp - reading a resource library from its text form
// Each statement becomes one or more resources in the platform's binary forms: string
// bundles of 16, DLGTEMPLATE dialogs, DIBs (bitmap files without their file header),
// icon and cursor groups with their images, and a VS_VERSIONINFO block.

#include "resource/reslib.h"

#include "common/file_stamp.h"
#include "common/text.h"
#include "common/read_file.h"
#include "host/host.h"
#include "win/resource.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace qv {
namespace {

// Turns the text of a resource library into binary resources keyed by type, name and language, and
// finds them again. load() first tries a cache of parsed libraries; otherwise parse() runs
// tokenize() and then Parser::run(), which stores its results through add() and addBitmapFile().
// Strings are gathered while parsing and stored after the last statement. The cache and the loaded
// libraries share one set of types, which ownTypes() copies before a change. Bitmap files are only
// named while parsing; find() reads them on first use and remembers the result in m_read.
constexpr std::string_view kMagic = "QVRES 1";

// Resource types (the platform's numbers).
constexpr WORD kRtCursor = 1, kRtGroupCursor = 12;
constexpr WORD kRtBitmap = 2, kRtIcon = 3, kRtDialog = 5, kRtString = 6, kRtRcdata = 10,
               kRtGroupIcon = 14, kRtVersion = 16;

// Integer ids and text names share one key space: id 5 becomes "#5". resourceKey() builds the same
// form from a caller's argument, so both sides must change together.
std::u16string idKey(unsigned id) { return u"#" + widen(std::to_string(id)); }

// Folds only a to z; other letters must match exactly. Stored names and looked-up names both pass
// through here, which makes lookup ignore ASCII case.
std::u16string upper(std::u16string s) {
  for (auto& c : s)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return s;
}

// The line serves error messages and also syntax: dialog() uses it to tell whether a control has
// an extended style.
struct Token {
  enum Kind { Word, String, Open, Close } kind;
  std::string text;  // UTF-8
  int line;
};

// The line goes in front of the message; load() then puts the file name before that.
class ParseError : public std::runtime_error {
 public:
  ParseError(int line, const std::string& what)
      : std::runtime_error("line " + std::to_string(line) + ": " + what) {}
};

// A word runs until whitespace, a quote or a brace, so a comment is recognised only where a token
// could start: a//b is one word.
std::vector<Token> tokenize(const std::string& src) {
  std::vector<Token> out;
  out.reserve(src.size() / 8);  // about one token in eight bytes of a library's text
  int line = 1;
  size_t i = 0;
  while (i < src.size()) {
    char c = src[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      // Every other whitespace byte (form feed and vertical tab too) only separates.
      ++i;
    } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
      while (i < src.size() && src[i] != '\n') ++i;
    } else if (c == '{' || c == '}') {
      out.push_back({c == '{' ? Token::Open : Token::Close, std::string(1, c), line});
      ++i;
    } else if (c == '"') {
      std::string text;
      // A quoted text may span lines, so the token keeps the line of its opening quote while the
      // counter moves on.
      int start = line;
      ++i;
      for (;;) {
        if (i >= src.size()) throw ParseError(start, "unterminated string");
        char d = src[i++];
        if (d == '"') break;
        if (d == '\n') ++line;
        if (d != '\\') {
          text += d;
          continue;
        }
        if (i >= src.size()) throw ParseError(line, "bad escape");
        char e = src[i++];
        switch (e) {
          case 'n': text += '\n'; break;
          case 't': text += '\t'; break;
          case 'r': text += '\r'; break;
          case '0': text += '\0'; break;
          case '\\': text += '\\'; break;
          case '"': text += '"'; break;
          case 'x': {
            unsigned v = 0;
            int n = 0;
            // Takes up to four digits greedily: \x41 before a "g" gives 0x41, but before "BC" it
            // gives the single unit 0x41BC.
            while (n < 4 && i < src.size() && std::isxdigit(static_cast<unsigned char>(src[i]))) {
              v = v * 16 + static_cast<unsigned>(std::stoi(std::string(1, src[i]), nullptr, 16));
              ++i;
              ++n;
            }
            if (n == 0) throw ParseError(line, "bad \\x escape");
            text += host::toUtf8(std::u16string(1, static_cast<char16_t>(v)));
            break;
          }
          default: throw ParseError(line, std::string("unknown escape \\") + e);
        }
      }
      out.push_back({Token::String, text, start});
    } else {
      size_t j = i;
      while (j < src.size() && !std::isspace(static_cast<unsigned char>(src[j])) && src[j] != '"' &&
             src[j] != '{' && src[j] != '}')
        ++j;
      out.push_back({Token::Word, src.substr(i, j - i), line});
      i = j;
    }
  }
  return out;
}

// Reads numbers joined by '|', each in C notation: "0x10|3" gives 19 and "010" gives 8. On failure
// the output is left untouched.
bool parseNumber(std::string_view s, long long& out) {
  long long total = 0;
  size_t pos = 0;
  // The <= gives a trailing '|' one more round, so "1|" meets an empty part and fails, as does an
  // empty text.
  while (pos <= s.size()) {
    size_t end = s.find('|', pos);
    if (end == std::string_view::npos) end = s.size();
    std::string part(s.substr(pos, end - pos));
    if (part.empty()) return false;
    size_t used = 0;
    long long v = 0;
    try {
      v = std::stoll(part, &used, 0);
    } catch (...) {
      return false;
    }
    // stoll stops at the first character it cannot use; this rejects leftovers such as "12abc".
    if (used != part.size()) return false;
    total |= v;
    pos = end + 1;
  }
  out = total;
  return true;
}

// Low byte first, with bits above 16 dropped: 0x12345 is written as 45 23.
void put16(std::vector<BYTE>& b, unsigned v) {
  b.push_back(static_cast<BYTE>(v));
  b.push_back(static_cast<BYTE>(v >> 8));
}
void put32(std::vector<BYTE>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
void putSz(std::vector<BYTE>& b, std::u16string_view s) {
  for (char16_t c : s) put16(b, c);
  put16(b, 0);
}
// Pads relative to the start of the buffer, so a block built on its own must later be placed at a
// multiple of four, as node() does with its children.
void align4(std::vector<BYTE>& b) {
  while (b.size() % 4 != 0) b.push_back(0);
}
// Fills in a field reserved earlier by put16(); both bytes must already exist.
void set16(std::vector<BYTE>& b, size_t at, unsigned v) {
  b[at] = static_cast<BYTE>(v);
  b[at + 1] = static_cast<BYTE>(v >> 8);
}

// Walks the tokens once, one method per statement. The token vector does not change after
// construction, so references returned by next() stay valid while more tokens are read. The
// library is held by reference and must outlive the parser.
class Parser {
 public:
  Parser(std::vector<Token> tokens, std::filesystem::path folder, ResourceLibrary& lib)
      : m_t(std::move(tokens)), m_folder(std::move(folder)), m_lib(lib) {}

  // The header is checked as two tokens, so blanks or a comment may precede it here, while
  // isLibraryFile() wants the exact bytes at the start of the file.
  void run() {
    if (m_t.size() < 2 || m_t[0].text != "QVRES" || m_t[1].text != "1")
      throw ParseError(1, "not a resource library");
    m_pos = 2;
    while (!atEnd()) statement();
    // String blocks are stored last because several STRINGTABLE statements can fill the same
    // block.
    for (auto& [at, strings] : m_strings) {
      std::vector<BYTE> data;
      for (const auto& s : strings) {
        // Each string is its length followed by its units, with no terminator: "Hi" is 2, H, i. An
        // unused slot is a single zero length, which keeps the position of the other strings in
        // the block.
        put16(data, static_cast<unsigned>(s.size()));
        for (char16_t c : s) put16(data, c);
      }
      m_lib.add(idKey(kRtString), idKey(at.second), std::move(data), at.first);
    }
  }

 private:
  bool atEnd() const { return m_pos >= m_t.size(); }
  // Running out of tokens is reported at the line of the last one, so callers can look ahead
  // without testing atEnd() first.
  const Token& peek() const {
    if (atEnd()) throw ParseError(m_t.empty() ? 1 : m_t.back().line, "unexpected end");
    return m_t[m_pos];
  }
  const Token& next() {
    const Token& t = peek();
    ++m_pos;
    return t;
  }
  bool sameLine(int line) const { return !atEnd() && m_t[m_pos].line == line; }
  void expect(Token::Kind k, const char* what) {
    if (next().kind != k) throw ParseError(m_t[m_pos - 1].line, std::string("expected ") + what);
  }
  long long number() {
    const Token& t = next();
    long long v = 0;
    if (t.kind != Token::Word || !parseNumber(t.text, v))
      throw ParseError(t.line, "expected a number, got '" + t.text + "'");
    return v;
  }
  std::u16string text() {
    const Token& t = next();
    if (t.kind != Token::String) throw ParseError(t.line, "expected a quoted text");
    return host::fromUtf8(t.text);
  }
  // A resource name or type: a number is an integer id, anything else a text.
  std::u16string nameKey() {
    const Token& t = next();
    long long v = 0;
    // Only an unquoted number is an id: 5 gives the key "#5", while a quoted "5" stays the text
    // key "5".
    if (t.kind == Token::Word && parseNumber(t.text, v)) {
      if (v < 1 || v > 0xFFFF) throw ParseError(t.line, "id out of range");
      return idKey(static_cast<unsigned>(v));
    }
    if (t.kind != Token::Word && t.kind != Token::String)
      throw ParseError(t.line, "expected a resource name");
    return upper(host::fromUtf8(t.text));
  }
  std::vector<BYTE> readFile(const std::u16string& name, int line) {
    const std::filesystem::path file = m_folder / host::toUtf8(name);
    std::string bytes;
    FileStamp stamp;
    bool trusted = false;
    if (!readStampedFile(file, bytes, stamp, trusted))
      throw ParseError(line, "cannot read " + host::toUtf8(name));
    std::vector<BYTE> data(bytes.begin(), bytes.end());
    auto& reads = m_lib.filesRead();
    // Each path is recorded once with its bytes and stamp, so load() can later tell whether a
    // cached library is out of date. The data was copied above because the bytes are moved into
    // the record here.
    if (std::none_of(reads.begin(), reads.end(), [&](const auto& r) { return r.path == file; }))
      reads.push_back({file, std::move(bytes), stamp, trusted});
    return data;
  }
  // Either a quoted file name or a block of hexadecimal bytes.
  std::vector<BYTE> dataOperand() {
    int line = peek().line;
    if (peek().kind == Token::String) return readFile(text(), line);
    expect(Token::Open, "'{' or a file name");
    std::vector<BYTE> data;
    while (peek().kind != Token::Close) {
      long long v = 0;
      const Token& t = next();
      // Bytes are written without a prefix, so FF is parsed as 0xFF; a token that already starts
      // with 0x fails.
      std::string hex = "0x" + t.text;
      if (t.kind != Token::Word || !parseNumber(hex, v) || v > 0xFF)
        throw ParseError(t.line, "expected a hexadecimal byte");
      data.push_back(static_cast<BYTE>(v));
    }
    next();
    return data;
  }

  void statement() {
    const Token& t = next();
    if (t.kind != Token::Word) throw ParseError(t.line, "expected a statement");
    if (t.text == "STRINGTABLE") return stringTable();
    if (t.text == "DIALOG") return dialog();
    if (t.text == "BITMAP") return bitmap();
    if (t.text == "ICON") return iconOrCursor(false);
    if (t.text == "CURSOR") return iconOrCursor(true);
    if (t.text == "RCDATA") {
      // The name is read in a statement of its own because C++ does not fix the order in which
      // call arguments are evaluated, and dataOperand() must take the tokens that follow the name.
      auto name = nameKey();
      return m_lib.add(idKey(kRtRcdata), name, dataOperand(), m_language);
    }
    if (t.text == "RESOURCE") {
      auto type = nameKey();
      auto name = nameKey();
      return m_lib.add(type, name, dataOperand(), m_language);
    }
    if (t.text == "VERSIONINFO") return versionInfo();
    if (t.text == "LANGUAGE") {
      // The language of the resources after it, until the next LANGUAGE.
      const long long v = number();
      if (v < 0 || v > 0xFFFF) throw ParseError(t.line, "language out of range");
      m_language = static_cast<WORD>(v);
      return;
    }
    throw ParseError(t.line, "unknown statement '" + t.text + "'");
  }

  void stringTable() {
    expect(Token::Open, "'{'");
    while (peek().kind != Token::Close) {
      int line = peek().line;
      long long id = number();
      // A string's block is id / 16 + 1, a 16-bit resource name: LoadStringW reaches ids
      // above 0xFFFF that way, as the sample's description strings use them.
      if (id < 0 || id / 16 + 1 > 0xFFFF) throw ParseError(line, "string id out of range");
      // Id 35 goes to block 35 / 16 + 1 = 3, slot 35 % 16 = 3. The language in force now is part
      // of the key, so each language fills its own blocks.
      auto& bundle = m_strings[{m_language, static_cast<unsigned>(id / 16 + 1)}];
      // Gives a new block its 16 slots and leaves a filled one as it is. A repeated id in the same
      // language takes the later text.
      bundle.resize(16);
      bundle[id % 16] = text();
    }
    next();
  }

  // Writes the dialog header, then the controls in file order. Options may come in any order
  // before the opening brace, and a repeated option replaces the earlier value.
  void dialog() {
    auto name = nameKey();
    short x = static_cast<short>(number()), y = static_cast<short>(number());
    short cx = static_cast<short>(number()), cy = static_cast<short>(number());
    uint32_t style = 0x80C80080u;  // WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME
    uint32_t exStyle = 0;
    std::u16string caption, face;
    int pointSize = -1;
    while (peek().kind == Token::Word) {
      const Token& opt = next();
      if (opt.text == "STYLE") {
        style = static_cast<uint32_t>(number());
      } else if (opt.text == "EXSTYLE") {
        exStyle = static_cast<uint32_t>(number());
      } else if (opt.text == "CAPTION") {
        caption = text();
      } else if (opt.text == "FONT") {
        pointSize = static_cast<int>(number());
        face = text();
      } else {
        throw ParseError(opt.line, "unknown dialog option '" + opt.text + "'");
      }
    }
    constexpr uint32_t kDsSetFont = 0x40;
    // Done after the loop, so a STYLE that follows FONT cannot clear the bit. The bit decides
    // below whether the font fields are written.
    if (pointSize >= 0) style |= kDsSetFont;
    std::vector<BYTE> d;
    put32(d, style);
    put32(d, exStyle);
    // The number of controls is not known yet: its offset is kept (8, after the two style fields)
    // and set16() fills it in at the end.
    size_t countAt = d.size();
    put16(d, 0);
    put16(d, static_cast<WORD>(x));
    put16(d, static_cast<WORD>(y));
    put16(d, static_cast<WORD>(cx));
    put16(d, static_cast<WORD>(cy));
    put16(d, 0);  // no menu
    put16(d, 0);  // default class
    putSz(d, caption);
    if (style & kDsSetFont) {
      put16(d, static_cast<unsigned>(pointSize));
      putSz(d, face);
    }
    unsigned count = 0;
    expect(Token::Open, "'{'");
    while (peek().kind != Token::Close) {
      const Token& c = next();
      if (c.kind != Token::Word || c.text != "CONTROL")
        throw ParseError(c.line, "expected CONTROL");
      int line = c.line;
      std::u16string title = text();
      long long id = number();
      const Token& cls = next();
      long long cstyle = number();
      // Values in braces are evaluated left to right, so the four numbers keep their order in the
      // file.
      long long v[4] = {number(), number(), number(), number()};
      // The extended style is optional and recognised by position alone: whatever follows the four
      // numbers on the line of CONTROL is read as one.
      long long cex = sameLine(line) ? number() : 0;
      // The platform expects each control's record to start on a four-byte boundary, counted here
      // from the start of the template.
      align4(d);
      put32(d, static_cast<uint32_t>(cstyle));
      put32(d, static_cast<uint32_t>(cex));
      // Negative values keep their 16-bit pattern: -1 is written as 0xFFFF.
      for (long long n : v) put16(d, static_cast<WORD>(static_cast<short>(n)));
      put16(d, static_cast<WORD>(id));
      static const std::pair<const char*, WORD> kAtoms[] = {
          {"BUTTON", 0x80},  {"EDIT", 0x81},      {"STATIC", 0x82},
          {"LISTBOX", 0x83}, {"SCROLLBAR", 0x84}, {"COMBOBOX", 0x85}};
      WORD atom = 0;
      for (const auto& [n, a] : kAtoms)
        if (cls.kind == Token::Word && cls.text == n) atom = a;
      // An unquoted class name from the table is written as 0xFFFF and its atom. Other names, and
      // quoted or lower-case spellings of these, are written as text.
      if (atom != 0) {
        put16(d, 0xFFFF);
        put16(d, atom);
      } else {
        putSz(d, host::fromUtf8(cls.text));
      }
      putSz(d, title);
      put16(d, 0);  // no creation data
      ++count;
    }
    next();
    set16(d, countAt, count);
    m_lib.add(idKey(kRtDialog), name, std::move(d), m_language);
  }

  // A library names many more pictures than a program shows: each is read when first found.
  void bitmap() {
    auto name = nameKey();
    // The folder joined as the path's "/" joins it, without splitting the result.
    const std::string file = host::toUtf8(text());
    const std::string& folder = m_folder.native();
    // Only the path is stored, so a file that is missing goes unnoticed until find() reads it. The
    // path does not enter filesRead() either, so the cache check in load() ignores changes to it.
    m_lib.addBitmapFile(name,
                        folder.empty() || (!file.empty() && file[0] == '/') ? file
                        : folder.back() == '/'                              ? folder + file
                                                                            : folder + '/' + file,
                        m_language);
  }

  // An .ico file becomes one RT_GROUP_ICON directory and one RT_ICON per image; a .cur
  // file one RT_GROUP_CURSOR directory and one RT_CURSOR per image (its hot spot, then
  // the image), the directory counting each image twice as high, for its two masks.
  void iconOrCursor(bool cursor) {
    auto name = nameKey();
    int line = peek().line;
    auto file = readFile(text(), line);
    const char* what = cursor ? "cursor" : "icon";
    // These readers do not check bounds; the size tests before each use must cover every byte they
    // touch.
    auto rd16 = [&](size_t at) { return static_cast<unsigned>(file[at] | file[at + 1] << 8); };
    auto rd32 = [&](size_t at) { return static_cast<uint32_t>(rd16(at) | rd16(at + 2) << 16); };
    const unsigned kind = cursor ? 2 : 1;
    if (file.size() < 6 || rd16(0) != 0 || rd16(2) != kind)
      throw ParseError(line, cursor ? "not a cursor file" : "not an icon file");
    unsigned n = rd16(4);
    // The header takes 6 bytes and each directory entry 16, so two images need at least 38 bytes.
    if (file.size() < 6 + 16 * n) throw ParseError(line, std::string("short ") + what + " file");
    std::vector<BYTE> group;
    put16(group, 0);
    put16(group, kind);
    put16(group, n);
    for (unsigned i = 0; i < n; ++i) {
      size_t e = 6 + 16 * i;
      uint32_t size = rd32(e + 8), offset = rd32(e + 12);
      // The offset is tested first so that the subtraction cannot wrap below zero. A cursor image
      // needs 16 bytes because its bit count is read from bytes 14 and 15.
      if (offset > file.size() || size > file.size() - offset || (cursor && size < 16))
        throw ParseError(line, std::string(what) + " image outside the file");
      // Image ids run on through the whole library, with separate counters for icons and cursors,
      // so the images of a second file do not replace those of the first.
      const unsigned imageId = cursor ? ++m_cursorIds : ++m_iconIds;
      std::vector<BYTE> image;
      if (cursor) {
        // A size byte of 0 stands for 256, which fits the cursor directory's 16-bit fields. A 32
        // by 32 cursor is listed as 32 by 64.
        put16(group, file[e] == 0 ? 256 : file[e]);
        put16(group, (file[e + 1] == 0 ? 256 : file[e + 1]) * 2);
        put16(group, 1);                  // planes
        put16(group, rd16(offset + 14));  // the image's bit count
        // The stored image is four bytes longer than in the file because the two hot spot words go
        // in front.
        put32(group, size + 4);
        put16(image, rd16(e + 4));  // hot spot x, y
        put16(image, rd16(e + 6));
      } else {
        // Copies 12 of the entry's 16 bytes; the file offset that follows them is replaced by the
        // 16-bit image id, giving 14 bytes per image.
        group.insert(group.end(), file.begin() + e,
                     file.begin() + e + 12);  // w h colours res planes bits size
      }
      put16(group, imageId);
      image.insert(image.end(), file.begin() + offset, file.begin() + offset + size);
      m_lib.add(idKey(cursor ? kRtCursor : kRtIcon), idKey(imageId), std::move(image), m_language);
    }
    m_lib.add(idKey(cursor ? kRtGroupCursor : kRtGroupIcon), name, std::move(group), m_language);
  }

  // One VS_VERSIONINFO node: length, value length, type, key, value, children.
  static std::vector<BYTE> node(std::u16string_view key, const std::vector<BYTE>& value,
                                unsigned valueLength, bool text,
                                const std::vector<std::vector<BYTE>>& children) {
    std::vector<BYTE> b;
    put16(b, 0);
    put16(b, valueLength);
    put16(b, text ? 1 : 0);
    putSz(b, key);
    // The value starts on a four-byte boundary. For the key "Translation" the header (6) and the
    // key with its terminator (24) make 30 bytes, padded to 32.
    align4(b);
    b.insert(b.end(), value.begin(), value.end());
    for (const auto& c : children) {
      align4(b);
      b.insert(b.end(), c.begin(), c.end());
    }
    // The length covers this node and its children, but not the padding the parent adds before the
    // next sibling.
    set16(b, 0, static_cast<unsigned>(b.size()));
    return b;
  }

  // Collects the statements into locals in any order, then builds the tree from the leaves up,
  // because node() copies finished children and fixes its length at once.
  void versionInfo() {
    uint32_t fileMS = 0, fileLS = 0, prodMS = 0, prodLS = 0, fileType = 2;
    std::vector<std::vector<BYTE>> tables;
    std::vector<BYTE> translations;
    auto quad = [&](uint32_t& ms, uint32_t& ls) {
      const Token& t = next();
      unsigned a = 0, b = 0, c = 0, d = 0;
      // The four numbers must arrive as one token, so an unquoted version has no spaces. 1,2,3,4
      // gives 0x00010002 and 0x00030004.
      if (std::sscanf(t.text.c_str(), "%u,%u,%u,%u", &a, &b, &c, &d) != 4)
        throw ParseError(t.line, "expected a,b,c,d");
      ms = (a << 16) | (b & 0xFFFF);
      ls = (c << 16) | (d & 0xFFFF);
    };
    expect(Token::Open, "'{'");
    while (peek().kind != Token::Close) {
      const Token& t = next();
      if (t.text == "FILEVERSION") {
        quad(fileMS, fileLS);
      } else if (t.text == "PRODUCTVERSION") {
        quad(prodMS, prodLS);
      } else if (t.text == "FILETYPE") {
        fileType = static_cast<uint32_t>(number());
      } else if (t.text == "TRANSLATION") {
        put16(translations, static_cast<unsigned>(number()));
        put16(translations, static_cast<unsigned>(number()));
      } else if (t.text == "BLOCK") {
        std::u16string lang = text();
        std::vector<std::vector<BYTE>> strings;
        expect(Token::Open, "'{'");
        while (peek().kind != Token::Close) {
          const Token& v = next();
          if (v.text != "VALUE") throw ParseError(v.line, "expected VALUE");
          std::u16string key = text(), val = text();
          std::vector<BYTE> bytes;
          putSz(bytes, val);
          // Text values count their length in UTF-16 units with the terminator: "1.0" gives 4.
          // Binary values, such as the translations below, count bytes.
          strings.push_back(node(key, bytes, static_cast<unsigned>(val.size() + 1), true, {}));
        }
        next();
        tables.push_back(node(lang, {}, 0, true, strings));
      } else {
        throw ParseError(t.line, "unknown version statement '" + t.text + "'");
      }
    }
    next();
    std::vector<BYTE> fixed;
    // Thirteen 32-bit fields make 52 bytes, the value length passed to the root node below; a
    // change here must change that number too.
    for (uint32_t v : {0xFEEF04BDu, 0x00010000u, fileMS, fileLS, prodMS, prodLS, 0x3Fu, 0u,
                       0x00040004u, fileType, 0u, 0u, 0u})
      put32(fixed, v);
    std::vector<std::vector<BYTE>> children;
    children.push_back(node(u"StringFileInfo", {}, 0, true, tables));
    // The node is written only if at least one TRANSLATION was given.
    if (!translations.empty()) {
      children.push_back(node(u"VarFileInfo", {}, 0, true,
                              {node(u"Translation", translations,
                                    static_cast<unsigned>(translations.size()), false, {})}));
    }
    // The name is fixed at 1, so a second VERSIONINFO in the same language replaces the first.
    m_lib.add(idKey(kRtVersion), idKey(1), node(u"VS_VERSION_INFO", fixed, 52, false, children),
              m_language);
  }

  std::vector<Token> m_t;
  size_t m_pos = 0;
  std::filesystem::path m_folder;
  ResourceLibrary& m_lib;
  // Keyed by language and block number; run() turns each entry into one string resource.
  std::map<std::pair<WORD, unsigned>, std::vector<std::u16string>> m_strings;
  // Stays 0, the neutral language, until the first LANGUAGE statement.
  WORD m_language = 0;
  unsigned m_iconIds = 0;
  unsigned m_cursorIds = 0;
};

}  // namespace

std::u16string resourceKey(LPCWSTR typeOrName) {
  // Small integers travel in the pointer itself, so this test must come before the text is read.
  // Null counts as id 0 and gives "#0", a key the parser does not produce.
  if (IS_INTRESOURCE(typeOrName))
    return idKey(static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(typeOrName)));
  std::u16string s(typeOrName);
  if (s.size() > 1 && s[0] == u'#') {
    unsigned v = 0;
    bool digits = true;
    for (size_t i = 1; i < s.size(); ++i) {
      if (s[i] < u'0' || s[i] > u'9')
        digits = false;
      else
        v = v * 10 + (s[i] - u'0');
    }
    // "#5" and the integer 5 reach the same key, and larger numbers keep their low 16 bits:
    // "#65541" gives "#5". With any other character, as in "#5a", the text is treated as a plain
    // name.
    if (digits) return idKey(v & 0xFFFF);
  }
  return upper(std::move(s));
}

bool ResourceLibrary::isLibraryFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string first(kMagic.size(), '\0');
  // Compares only the leading bytes; a file that cannot be opened or is too short gives false.
  return in.read(first.data(), static_cast<std::streamsize>(first.size())) && first == kMagic;
}

namespace {

// A file the cache of parsed libraries depends on, as it was read.
using KeptFile = ResourceLibrary::FileRead;

// The file still holds the kept bytes: its trusted stamp says so, else it is read again.
bool unchanged(KeptFile& f) {
  FileStamp now;
  // With a matching stamp the contents are not read at all.
  if (f.trusted && currentStamp(f.path, now) && now == f.stamp) return true;
  std::string bytes;
  bool trusted = false;
  // When the bytes prove equal, the stamp is renewed below, so a file that was only touched can
  // take the short way next time.
  if (!readStampedFile(f.path, bytes, now, trusted) || bytes != f.bytes) return false;
  f.stamp = now;
  f.trusted = trusted;
  return true;
}

// Libraries parsed before, by file: a library and the files its text named unchanged
// since give the same resources, so a library loaded again (a plug-in's resource module,
// once per session) is parsed once.
struct KeptLibrary {
  KeptFile file;
  // The files readFile() recorded during the parse; one changed file is enough to make the library
  // be parsed again.
  std::vector<KeptFile> named;
  std::shared_ptr<ResourceLibrary::Types> types;
};

// One lock for the whole cache. load() holds it while parsing too, so threads asking for the same
// library do not parse it twice.
std::mutex& keptLock() {
  static std::mutex m;
  return m;
}

std::map<std::filesystem::path, KeptLibrary>& keptLibraries() {
  // Allocated and not destroyed, so the cache can still be used while other static objects are
  // being torn down.
  static auto* kept = new std::map<std::filesystem::path, KeptLibrary>;  // to the end
  return *kept;
}

}  // namespace

// A null argument gets an empty map, so the other methods can use m_types without a test.
ResourceLibrary::ResourceLibrary(std::shared_ptr<Types> types)
    : m_types(types ? std::move(types) : std::make_shared<Types>()) {}

// The resources are shared with the cache of load: a change copies them first.
ResourceLibrary::Types& ResourceLibrary::ownTypes() {
  // A library still being parsed is the only owner and is filled without copying. Once load() has
  // put the types in the cache, the next change makes a private copy and the cached resources stay
  // as parsed.
  if (m_types.use_count() > 1) m_types = std::make_shared<Types>(*m_types);
  return *m_types;
}

std::shared_ptr<ResourceLibrary> ResourceLibrary::load(const std::filesystem::path& file,
                                                       std::string* error) {
  std::lock_guard<std::mutex> hold(keptLock());
  auto& kept = keptLibraries();
  auto it = kept.find(file);
  auto sameNamed = [&] {
    for (auto& f : it->second.named)
      if (!unchanged(f)) return false;
    return true;
  };
  // The order matters: the lambda uses the iterator, which may be used only once it is known not
  // to be end(). A hit wraps the cached types in a new library without parsing.
  if (it != kept.end() && unchanged(it->second.file) && sameNamed())
    return std::make_shared<ResourceLibrary>(it->second.types);
  KeptFile read{file, {}, {}, false};
  if (!readStampedFile(file, read.bytes, read.stamp, read.trusted)) {
    if (error) *error = "cannot open " + file.string();
    return nullptr;
  }
  std::string why;
  auto lib = parse(read.bytes, file.parent_path(), &why);
  if (lib == nullptr) {
    if (error) *error = file.filename().string() + ": " + why;
    return nullptr;
  }
  // Replaces an older entry for this path. Entries are made only after a successful parse, so
  // failures are not cached.
  kept[file] = KeptLibrary{std::move(read), std::move(lib->m_filesRead), lib->m_types};
  // A moved-from vector has no promised contents, so it is emptied explicitly.
  lib->m_filesRead.clear();
  return lib;
}

// Works without the cache. Any standard exception from the tokenizer or parser becomes a null
// result and a message, and the half-filled library is dropped.
std::shared_ptr<ResourceLibrary> ResourceLibrary::parse(const std::string& text,
                                                        const std::filesystem::path& folder,
                                                        std::string* error) {
  auto lib = std::make_shared<ResourceLibrary>();
  try {
    Parser(tokenize(text), folder, *lib).run();
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return nullptr;
  }
  return lib;
}

// Picks the first requested language that exists, then language 0, then 0x0409, and failing those
// the first form stored. typeFound lets the caller tell a missing type from a missing name.
const Resource* ResourceLibrary::find(LPCWSTR type, LPCWSTR name, bool* typeFound,
                                      const std::vector<WORD>& languages) const {
  auto t = m_types->find(resourceKey(type));
  if (typeFound) *typeFound = t != m_types->end();
  if (t == m_types->end()) return nullptr;
  auto n = t->second.find(resourceKey(name));
  if (n == t->second.end() || n->second.empty()) return nullptr;
  const auto& forms = n->second;
  const Resource* form = &forms.begin()->second;
  bool chosen = false;
  for (WORD language : languages) {
    if (auto f = forms.find(language); f != forms.end()) {
      form = &f->second;
      chosen = true;
      break;
    }
  }
  for (WORD language : {WORD{0}, WORD{0x0409}}) {
    if (chosen) break;
    if (auto f = forms.find(language); f != forms.end()) {
      form = &f->second;
      chosen = true;
    }
  }
  // Resources already in memory are returned without the lock; only forms that name a bitmap file
  // go on.
  if (form->pendingFile.empty()) return form->unreadable ? nullptr : form;
  std::lock_guard<std::mutex> hold(m_pendingLock);
  WORD language = 0;
  // The form may have been taken as the fallback, so its language is recovered by comparing
  // addresses.
  for (const auto& [l, f] : forms)
    if (&f == form) language = l;
  // Only the first lookup finds the entry fresh and reads the file. A failure is remembered as
  // well, so a bad file is not tried again until the resource is replaced.
  auto [read, fresh] = m_read.try_emplace({t->first, n->first, language});
  Resource& r = read->second;
  if (fresh) {
    std::vector<BYTE> file;
    if (std::ifstream(form->pendingFile, std::ios::binary))
      file = qv::readWholeFile<std::vector<BYTE>>(form->pendingFile);
    // Requires the 14-byte file header and a 40-byte info header, 54 bytes in all. The file header
    // is cut off because a bitmap resource starts at the info header.
    if (file.size() >= 14 + 40 && file[0] == 'B' && file[1] == 'M')
      r.data.assign(file.begin() + 14, file.end());
    else
      r.unreadable = true;
  }
  return r.unreadable ? nullptr : &r;
}

void ResourceLibrary::addBitmapFile(std::u16string nameKey, std::string file, WORD language) {
  std::lock_guard<std::mutex> hold(m_pendingLock);
  // Forgets what was read for the resource being replaced, and must run before the name is moved
  // from on the next line.
  m_read.erase({idKey(kRtBitmap), nameKey, language});
  Resource& r = ownTypes()[idKey(kRtBitmap)][std::move(nameKey)][language];
  // Clears the fields of an earlier definition, so old bytes or a failure mark do not survive; the
  // last definition wins.
  r = Resource{};
  r.pendingFile = std::move(file);
}

void ResourceLibrary::add(std::u16string typeKey, std::u16string nameKey, std::vector<BYTE> data,
                          WORD language) {
  std::lock_guard<std::mutex> hold(m_pendingLock);
  // A bitmap file read earlier under this key must not outlive its replacement. The keys are still
  // whole here and are moved below.
  m_read.erase({typeKey, nameKey, language});
  Resource& r = ownTypes()[std::move(typeKey)][std::move(nameKey)][language];
  r = Resource{};
  r.data = std::move(data);
}

}  // namespace qv
