// platform/src/format.cpp - printf-style wide formatting and FormatMessageW
// One formatter serves wvsprintfW, the StringCch* functions and the printf conversions of
// FormatMessageW inserts; it reads its arguments through a small source interface, so a
// va_list and an insert array are read alike.

#include "win/text.h"
#include "win/error.h"
#include "win/memory.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Turns printf-style formats and message texts into wide strings. A format is parsed into a Spec,
// which then draws its value from this interface and appends the result to a growing string; only
// the public functions at the end cut or copy that string into the caller's buffer. Each read
// takes one argument and cannot be undone, so width, precision and value must be read in that
// order. Messages collect their inserts in a first pass, because numbered inserts may appear in
// any order while a va_list can only be read forwards.
class ArgSource {
 public:
  virtual ~ArgSource() = default;
  virtual int32_t nextInt32() = 0;
  virtual int64_t nextInt64() = 0;
  virtual intptr_t nextIntPtr() = 0;
  virtual double nextDouble() = 0;
  virtual const void* nextPointer() = 0;
};

class VaSource final : public ArgSource {
 public:
  // Works on a copy, so the caller's list is not advanced and the caller still has to end it.
  explicit VaSource(va_list args) { va_copy(m_args, args); }
  ~VaSource() override { va_end(m_args); }
  // Each method must name the type that was passed after the usual promotions: characters and
  // shorts arrive as int, float as double.
  int32_t nextInt32() override { return va_arg(m_args, int32_t); }
  int64_t nextInt64() override { return va_arg(m_args, int64_t); }
  intptr_t nextIntPtr() override { return va_arg(m_args, intptr_t); }
  double nextDouble() override { return va_arg(m_args, double); }
  const void* nextPointer() override { return va_arg(m_args, const void*); }

 private:
  va_list m_args;
};

// One value of an insert array, read as whatever the conversion asks.
struct ArgValue {
  // Integers and pointers, with 32-bit values zero-extended. The readers cut them back, so -1 kept
  // as 0xFFFFFFFF comes out of nextInt32 as -1.
  uint64_t bits = 0;
  double real = 0;
};

// Reads forwards from a chosen value. The vector is held by reference and must outlive the source.
class ArraySource final : public ArgSource {
 public:
  ArraySource(const std::vector<ArgValue>& values, size_t first)
      : m_values(values), m_next(first) {}
  int32_t nextInt32() override { return static_cast<int32_t>(next().bits); }
  int64_t nextInt64() override { return static_cast<int64_t>(next().bits); }
  intptr_t nextIntPtr() override { return static_cast<intptr_t>(next().bits); }
  double nextDouble() override { return next().real; }
  const void* nextPointer() override {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(next().bits));
  }

 private:
  // Reading past the end gives zero instead of touching memory outside the vector.
  ArgValue next() { return m_next < m_values.size() ? m_values[m_next++] : ArgValue{}; }
  const std::vector<ArgValue>& m_values;
  size_t m_next;
};

// How wide the argument is. Long is 32 bits for integers, as on Windows; for characters and
// strings Long and Short choose between wide and narrow text.
enum class Size { Default, Short, Long, LongLong, Int64, Int32, IntPtr };

struct Spec {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  int width = 0;
  // -1 means no precision was given, which differs from 0: zero printed with "%.0d" gives no
  // digits, with "%d" it gives "0".
  int precision = -1;
  Size size = Size::Default;
  // Stays 0 when the format ends before a conversion letter.
  WCHAR conv = 0;
};

// Parses the conversion after '%'; \returns the position after it.
const WCHAR* parseSpec(const WCHAR* p, Spec& spec, ArgSource* args) {
  // Flags may come in any order and be repeated. A '0' is a flag only here; after another digit it
  // belongs to the width.
  for (;; ++p) {
    if (*p == u'-')
      spec.left = true;
    else if (*p == u'+')
      spec.plus = true;
    else if (*p == u' ')
      spec.space = true;
    else if (*p == u'#')
      spec.alt = true;
    else if (*p == u'0')
      spec.zero = true;
    else
      break;
  }
  if (*p == u'*') {
    // Without a source, as when kindOf only wants the type, a '*' counts as 0 and nothing is read.
    spec.width = args != nullptr ? args->nextInt32() : 0;
    // A negative width from an argument means left alignment: -8 becomes width 8 with the left
    // flag.
    if (spec.width < 0) {
      spec.left = true;
      spec.width = -spec.width;
    }
    ++p;
  } else {
    while (*p >= u'0' && *p <= u'9') spec.width = spec.width * 10 + (*p++ - u'0');
  }
  if (*p == u'.') {
    ++p;
    // A dot without digits means precision 0. A negative value from '*' acts as if no precision
    // had been given, since later code only tests for its sign.
    spec.precision = 0;
    if (*p == u'*') {
      spec.precision = args != nullptr ? args->nextInt32() : 0;
      ++p;
    } else {
      while (*p >= u'0' && *p <= u'9') spec.precision = spec.precision * 10 + (*p++ - u'0');
    }
  }
  // The longer prefixes are tested before the shorter ones. Were a lone 'I' taken first, "I64d"
  // would leave '6' as the conversion letter; "ll" comes before 'l' for the same reason.
  if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
    spec.size = Size::Int64;
    p += 3;
  } else if (p[0] == u'I' && p[1] == u'3' && p[2] == u'2') {
    spec.size = Size::Int32;
    p += 3;
  } else if (*p == u'I' || *p == u'z' || *p == u't' || *p == u'j') {
    spec.size = *p == u'j' ? Size::Int64 : Size::IntPtr;
    ++p;
  } else if (p[0] == u'l' && p[1] == u'l') {
    spec.size = Size::LongLong;
    p += 2;
  } else if (*p == u'l' || *p == u'w' || *p == u'L') {
    spec.size = Size::Long;
    ++p;
  } else if (*p == u'h') {
    spec.size = Size::Short;
    ++p;
    if (*p == u'h') ++p;
  }
  spec.conv = *p;
  // At the end of the text the position stays on the terminator, so that the calling loop stops
  // there.
  return *p == 0 ? p : p + 1;
}

void pad(std::u16string& out, size_t n, WCHAR c) { out.append(n, c); }

// The width is a minimum: "%5s" with "ab" gives three spaces and "ab", while longer text is never
// cut here.
void emitField(std::u16string& out, const Spec& spec, std::u16string_view body) {
  size_t w = spec.width > 0 ? size_t(spec.width) : 0;
  if (!spec.left && body.size() < w) pad(out, w - body.size(), u' ');
  out += body;
  if (spec.left && body.size() < w) pad(out, w - body.size(), u' ');
}

// Builds the digits, fills them up to the precision, chooses the sign or base prefix and only then
// pads to the width. The sign comes separately because the magnitude is unsigned.
void emitInteger(std::u16string& out, const Spec& spec, uint64_t magnitude, bool negative) {
  const char* digits = spec.conv == u'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  unsigned base = spec.conv == u'x' || spec.conv == u'X' ? 16 : spec.conv == u'o' ? 8 : 10;
  std::u16string num;
  // Digits are put in front one by one, lowest first. Zero leaves the string empty, and the next
  // step adds a "0" only when no precision was given.
  for (uint64_t v = magnitude; v != 0; v /= base) num.insert(num.begin(), digits[v % base]);
  if (spec.precision < 0 && num.empty()) num = u"0";
  if (spec.precision >= 0 && num.size() < size_t(spec.precision))
    num.insert(0, size_t(spec.precision) - num.size(), u'0');
  std::u16string prefix;
  if (negative)
    prefix = u"-";
  else if (spec.plus && (spec.conv == u'd' || spec.conv == u'i'))
    prefix = u"+";
  else if (spec.space && (spec.conv == u'd' || spec.conv == u'i'))
    prefix = u" ";
  // Hexadecimal zero gets no prefix. Octal gets one leading zero unless the precision has already
  // put one there.
  if (spec.alt && magnitude != 0 && base == 16) prefix += spec.conv == u'X' ? u"0X" : u"0x";
  if (spec.alt && base == 8 && (num.empty() || num[0] != u'0')) num.insert(0, 1, u'0');
  size_t w = spec.width > 0 ? size_t(spec.width) : 0;
  // Fill zeros go between prefix and digits: -42 with "%05d" gives "-0042", and 255 with "%#06x"
  // gives "0x00ff". Left alignment or a precision switches the fill off.
  if (spec.zero && !spec.left && spec.precision < 0 && prefix.size() + num.size() < w)
    num.insert(0, w - prefix.size() - num.size(), u'0');
  emitField(out, spec, prefix + num);
}

std::u16string narrowToWide(const char* s, int precision) {
  size_t n = 0;
  while (s[n] != 0 && (precision < 0 || n < size_t(precision))) ++n;
  // Empty text returns early, since MultiByteToWideChar treats a length of zero as an error.
  if (n == 0) return {};
  // The first call only asks for the length, the second one converts into a string of that size.
  int chars = MultiByteToWideChar(CP_ACP, 0, s, int(n), nullptr, 0);
  std::u16string w(size_t(chars > 0 ? chars : 0), u'\0');
  if (chars > 0) MultiByteToWideChar(CP_ACP, 0, s, int(n), w.data(), chars);
  return w;
}

// Each conversion must read exactly the arguments that belong to it, or those after it would
// receive the wrong values. The floats flag is false for wvsprintfW alone.
void formatOne(std::u16string& out, Spec spec, ArgSource& args, bool floats) {
  switch (spec.conv) {
    case u'd':
    case u'i': {
      int64_t v = spec.size == Size::Int64 || spec.size == Size::LongLong ? args.nextInt64()
                  : spec.size == Size::IntPtr                             ? args.nextIntPtr()
                                                                          : args.nextInt32();
      // Only the low 16 bits count: 65535 printed with "%hd" gives -1.
      if (spec.size == Size::Short) v = static_cast<int16_t>(v);
      // Negating as unsigned also works for the lowest 64-bit value, whose magnitude
      // 9223372036854775808 does not fit a signed number.
      uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
      emitInteger(out, spec, mag, v < 0);
      return;
    }
    case u'u':
    case u'x':
    case u'X':
    case u'o': {
      // The cast to 32 bits unsigned comes before widening, so -1 printed with "%u" gives
      // 4294967295 and not a 64-bit number.
      uint64_t v = spec.size == Size::Int64 || spec.size == Size::LongLong
                       ? static_cast<uint64_t>(args.nextInt64())
                   : spec.size == Size::IntPtr ? static_cast<uintptr_t>(args.nextIntPtr())
                                               : static_cast<uint32_t>(args.nextInt32());
      if (spec.size == Size::Short) v = static_cast<uint16_t>(v);
      emitInteger(out, spec, v, false);
      return;
    }
    case u'p': {
      Spec s = spec;
      s.conv = u'X';
      // The precision fills up with zeros to the full pointer width, 16 digits in a 64-bit
      // program, whatever precision the format asked for.
      s.precision = int(2 * sizeof(void*));
      emitInteger(out, s, reinterpret_cast<uintptr_t>(args.nextPointer()), false);
      return;
    }
    case u'c':
    case u'C': {
      // 'c' is wide unless 'h' is given, and 'C' is narrow unless 'l' is given. The string
      // conversions below follow the same rule.
      bool narrow = spec.size == Size::Short || (spec.conv == u'C' && spec.size != Size::Long);
      int32_t v = args.nextInt32();
      char16_t c = static_cast<char16_t>(v);
      if (narrow) {
        char b = static_cast<char>(v);
        std::u16string w = narrowToWide(&b, 1);
        c = w.empty() ? u'\0' : w[0];
      }
      emitField(out, spec, std::u16string_view(&c, 1));
      return;
    }
    case u's':
    case u'S': {
      bool narrow = spec.size == Size::Short || (spec.conv == u'S' && spec.size != Size::Long);
      const void* p = args.nextPointer();
      if (p == nullptr) {
        std::u16string_view text = u"(null)";
        // A null string is cut by the precision like any other text: "%.3s" prints "(nu".
        if (spec.precision >= 0 && size_t(spec.precision) < text.size())
          text = text.substr(0, size_t(spec.precision));
        emitField(out, spec, text);
        return;
      }
      if (narrow) {
        emitField(out, spec, narrowToWide(static_cast<const char*>(p), spec.precision));
        return;
      }
      auto* w = static_cast<const WCHAR*>(p);
      size_t n = 0;
      while (w[n] != 0 && (spec.precision < 0 || n < size_t(spec.precision))) ++n;
      emitField(out, spec, std::u16string_view(w, n));
      return;
    }
    case u'e':
    case u'E':
    case u'f':
    case u'F':
    case u'g':
    case u'G':
    case u'a':
    case u'A': {
      // Without float support the letter itself is printed and no argument is read.
      if (!floats) {
        out += spec.conv;
        return;
      }
      // The specification is rebuilt as a narrow format for snprintf. Widths and precisions given
      // by '*' are already numbers by now, and the size prefix is left out because the value is
      // read as a double.
      std::string f = "%";
      if (spec.left) f += '-';
      if (spec.plus) f += '+';
      if (spec.space) f += ' ';
      if (spec.alt) f += '#';
      if (spec.zero) f += '0';
      if (spec.width > 0) f += std::to_string(spec.width);
      if (spec.precision >= 0) f += "." + std::to_string(spec.precision);
      f += static_cast<char>(spec.conv);
      char buf[512];
      int n = std::snprintf(buf, sizeof buf, f.c_str(), args.nextDouble());
      // snprintf returns the length the full text would have, so the second limit stops at the 511
      // characters the buffer holds. A negative result adds nothing.
      for (int i = 0; i < n && i < int(sizeof buf) - 1; ++i) out += static_cast<char16_t>(buf[i]);
      return;
    }
    // The pointer is still taken, so that the conversions after it read their own arguments.
    case u'n': args.nextPointer(); return;  // never writes through the argument
    case 0: return;
    // An unknown letter is printed as it stands and takes no argument.
    default: out += spec.conv; return;
  }
}

void formatInto(std::u16string& out, const WCHAR* format, ArgSource& args, bool floats) {
  for (const WCHAR* p = format; *p != 0;) {
    if (*p != u'%') {
      out += *p++;
      continue;
    }
    ++p;
    // Only a second '%' directly after the first is a literal percent sign; anything else goes
    // through the parser.
    if (*p == u'%') {
      out += *p++;
      continue;
    }
    Spec spec;
    p = parseSpec(p, spec, &args);
    formatOne(out, spec, args, floats);
  }
}

// Bad sizes are refused before anything is written. Text that does not fit is still copied as far
// as possible and terminated, so the caller has a usable string together with the error.
HRESULT copyBounded(LPWSTR dst, size_t dstChars, std::u16string_view text) {
  if (dst == nullptr || dstChars == 0 || dstChars > STRSAFE_MAX_CCH)
    return STRSAFE_E_INVALID_PARAMETER;
  // The terminator needs a place of its own: five characters into a buffer of five leave four and
  // the terminator.
  if (text.size() >= dstChars) {
    text.copy(dst, dstChars - 1);
    dst[dstChars - 1] = 0;
    return STRSAFE_E_INSUFFICIENT_BUFFER;
  }
  text.copy(dst, text.size());
  dst[text.size()] = 0;
  return S_OK;
}

// Counts the terminator, so wvsprintfW writes at most 1023 characters of text.
constexpr size_t kWsprintfMax = 1024;

// The printf conversion of an insert ("%1!d!"), or "s" when it has none.
struct Insert {
  size_t index = 0;  // 1-based
  std::u16string conversion = u"s";
};

// Reads "%<digits>[!fmt!]" at \p p (just after '%'); \returns the end, or null when the
// text there is not an insert.
const WCHAR* parseInsert(const WCHAR* p, Insert& insert) {
  // Inserts start at 1, which leaves "%0" to be read as the end of the message.
  if (*p < u'1' || *p > u'9') return nullptr;
  insert.index = size_t(*p++ - u'0');
  // At most two digits are taken: "%123" is insert 12 followed by the character '3'.
  if (*p >= u'0' && *p <= u'9') insert.index = insert.index * 10 + size_t(*p++ - u'0');
  if (*p == u'!') {
    const WCHAR* end = p + 1;
    while (*end != 0 && *end != u'!') ++end;
    // Without a closing '!' the whole text is no insert, not even its number.
    if (*end == 0) return nullptr;
    insert.conversion.assign(p + 1, end);
    p = end + 1;
  }
  return p;
}

// The kind of value a conversion reads, for taking inserts from a va_list in order.
enum class Kind { Int32, Int64, IntPtr, Real, Pointer };

Kind kindOf(const std::u16string& conversion) {
  // Passing no source lets the parser find letter and size without using up an argument.
  Spec spec;
  parseSpec(conversion.c_str(), spec, nullptr);
  switch (spec.conv) {
    case u's':
    case u'S':
    case u'p':
    case u'n': return Kind::Pointer;
    case u'e':
    case u'E':
    case u'f':
    case u'F':
    case u'g':
    case u'G':
    case u'a':
    case u'A': return Kind::Real;
    default:
      return spec.size == Size::Int64 || spec.size == Size::LongLong ? Kind::Int64
             : spec.size == Size::IntPtr                             ? Kind::IntPtr
                                                                     : Kind::Int32;
  }
}

// Both passes must agree on what an insert is, so both use parseInsert. False is returned only
// when the text has inserts but no arguments came; a text without inserts may pass null.
bool formatMessage(DWORD flags, const WCHAR* source, va_list* args, std::u16string& out) {
  bool ignoreInserts = (flags & FORMAT_MESSAGE_IGNORE_INSERTS) != 0;
  // First pass: the inserts the text uses, so that a va_list can be read in order.
  std::vector<ArgValue> values;
  if (!ignoreInserts) {
    std::vector<Kind> kinds;
    for (const WCHAR* p = source; *p != 0; ++p) {
      if (*p != u'%') continue;
      Insert ins;
      const WCHAR* end = parseInsert(p + 1, ins);
      if (end == nullptr) {
        // Skips the character after '%', so that "%%1" is a percent sign and a 1 and not insert 1.
        if (p[1] != 0) ++p;
        continue;
      }
      // A number the text skips still takes a place in the list and is read as a pointer: with
      // only %1 and %3, three values are read. If an insert is used more than once, its last use
      // decides the kind.
      if (kinds.size() < ins.index) kinds.resize(ins.index, Kind::Pointer);
      kinds[ins.index - 1] = kindOf(ins.conversion);
      // One before the end, because the loop steps forward once more.
      p = end - 1;
    }
    if (!kinds.empty() && args == nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    if ((flags & FORMAT_MESSAGE_ARGUMENT_ARRAY) != 0) {
      // With this flag the argument is really the address of an array of pointer-sized values. It
      // is read up to the highest insert number in the text.
      auto* array = reinterpret_cast<const DWORD_PTR*>(args);
      for (size_t i = 0; i < kinds.size(); ++i) values.push_back(ArgValue{array[i], 0});
    } else if (!kinds.empty()) {
      VaSource va(*args);
      for (Kind k : kinds) {
        ArgValue v;
        switch (k) {
          // Going through the unsigned type of the same width keeps the upper bits zero.
          case Kind::Int32: v.bits = static_cast<uint32_t>(va.nextInt32()); break;
          case Kind::Int64: v.bits = static_cast<uint64_t>(va.nextInt64()); break;
          case Kind::IntPtr: v.bits = static_cast<uintptr_t>(va.nextIntPtr()); break;
          case Kind::Real: v.real = va.nextDouble(); break;
          case Kind::Pointer: v.bits = reinterpret_cast<uintptr_t>(va.nextPointer()); break;
        }
        values.push_back(v);
      }
    }
  }
  for (const WCHAR* p = source; *p != 0;) {
    if (*p != u'%') {
      out += *p++;
      continue;
    }
    WCHAR next = p[1];
    Insert ins;
    const WCHAR* end = parseInsert(p + 1, ins);
    if (end != nullptr) {
      if (ignoreInserts) {
        // Ignored inserts are copied unchanged, conversion included, so the result can be
        // formatted later.
        out.append(p, end);
      } else {
        // A new source starting at the insert's own value lets inserts come in any order and
        // repeat.
        ArraySource src(values, ins.index - 1);
        std::u16string conv = ins.conversion;
        Spec spec;
        parseSpec(conv.c_str(), spec, &src);
        formatOne(out, spec, src, true);
      }
      p = end;
      continue;
    }
    switch (next) {
      case u'0': return true;  // ends the message, no line break after it
      case u'n': out += u"\r\n"; break;
      case u'r': out += u'\r'; break;
      case u't': out += u'\t'; break;
      // A lone '%' at the end of the text is dropped.
      case 0: return true;
      default: out += next; break;  // "%%", "%.", "%!", "% " and the like
    }
    p += 2;
  }
  return true;
}

}  // namespace

// The buffer's size is not passed, so the caller must have room for up to 1024 characters. The
// result is the length without the terminator; a null buffer or format gives 0.
int wvsprintfW(LPWSTR dst, LPCWSTR format, va_list args) {
  if (dst == nullptr || format == nullptr) return 0;
  std::u16string out;
  VaSource src(args);
  formatInto(out, format, src, false);
  if (out.size() >= kWsprintfMax) out.resize(kWsprintfMax - 1);
  out.copy(dst, out.size());
  dst[out.size()] = 0;
  return static_cast<int>(out.size());
}

int wsprintfW(LPWSTR dst, LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  int n = wvsprintfW(dst, format, args);
  va_end(args);
  return n;
}

HRESULT StringCchVPrintfW(LPWSTR dst, size_t dstChars, LPCWSTR format, va_list args) {
  if (dst == nullptr || dstChars == 0 || dstChars > STRSAFE_MAX_CCH)
    return STRSAFE_E_INVALID_PARAMETER;
  if (format == nullptr) {
    // The buffer is known to hold at least one character here, so a null format leaves an empty
    // string behind.
    dst[0] = 0;
    return STRSAFE_E_INVALID_PARAMETER;
  }
  std::u16string out;
  VaSource src(args);
  formatInto(out, format, src, true);
  return copyBounded(dst, dstChars, out);
}

HRESULT StringCchPrintfW(LPWSTR dst, size_t dstChars, LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  HRESULT hr = StringCchVPrintfW(dst, dstChars, format, args);
  va_end(args);
  return hr;
}

HRESULT StringCchCopyNW(LPWSTR dst, size_t dstChars, LPCWSTR src, size_t srcChars) {
  if (src == nullptr) src = u"";
  // The count is tested before the character is read, so the source needs no terminator within
  // srcChars.
  size_t n = 0;
  while (n < srcChars && src[n] != 0) ++n;
  return copyBounded(dst, dstChars, std::u16string_view(src, n));
}

HRESULT StringCchCopyW(LPWSTR dst, size_t dstChars, LPCWSTR src) {
  return StringCchCopyNW(dst, dstChars, src, STRSAFE_MAX_CCH);
}

HRESULT StringCchCatW(LPWSTR dst, size_t dstChars, LPCWSTR src) {
  if (dst == nullptr || dstChars == 0 || dstChars > STRSAFE_MAX_CCH)
    return STRSAFE_E_INVALID_PARAMETER;
  size_t have = 0;
  while (have < dstChars && dst[have] != 0) ++have;
  // The buffer must already hold a terminated string; without a terminator it is left unchanged.
  // With "abcdef" in a buffer of ten, four places are passed on, for three characters and the
  // terminator.
  if (have == dstChars) return STRSAFE_E_INVALID_PARAMETER;
  return StringCchCopyW(dst + have, dstChars - have, src);
}

HRESULT StringCchLengthW(LPCWSTR s, size_t maxChars, size_t* length) {
  if (s == nullptr || maxChars > STRSAFE_MAX_CCH) {
    if (length != nullptr) *length = 0;
    return STRSAFE_E_INVALID_PARAMETER;
  }
  size_t n = 0;
  while (n < maxChars && s[n] != 0) ++n;
  // The terminator must lie within maxChars: "abc" gives length 3 with a limit of 4 but fails with
  // 3. A limit of 0 fails as well.
  if (n == maxChars) {
    if (length != nullptr) *length = 0;
    return STRSAFE_E_INVALID_PARAMETER;
  }
  if (length != nullptr) *length = n;
  return S_OK;
}

LPWSTR StrFormatByteSizeW(LONGLONG size, LPWSTR buffer, UINT chars) {
  if (buffer == nullptr || chars == 0) return nullptr;
  static constexpr const char16_t* kUnits[] = {u"KB", u"MB", u"GB", u"TB", u"PB", u"EB"};
  WCHAR text[32];
  // Negative sizes are shown as 0 bytes.
  uint64_t v = size < 0 ? 0 : static_cast<uint64_t>(size);
  if (v < 1024) {
    wsprintfW(text, u"%I64u bytes", v);
  } else {
    int unit = 0;
    uint64_t scale = 1024;
    // Moves up while the number would have four digits from 1024 on: 1048575 stays "1023 KB", and
    // 1048576 becomes "1.00 MB". The last unit has a scale of 2 to the 60th, so the scale cannot
    // overflow.
    while (unit < 5 && v / scale >= 1024) {
      scale *= 1024;
      ++unit;
    }
    // Hundredths of the unit, cut; the remainder times 100 may not fit 64 bits.
    uint64_t whole = v / scale;
    auto frac = static_cast<uint64_t>(static_cast<long double>(v % scale) * 100 / scale);
    // Shows three digits where it can, cut and not rounded: 1536 gives "1.50 KB", 12800 gives
    // "12.5 KB" and 150000 gives "146 KB".
    if (whole < 10)
      wsprintfW(text, u"%I64u.%02I64u %s", whole, frac, kUnits[unit]);
    else if (whole < 100)
      wsprintfW(text, u"%I64u.%I64u %s", whole, frac / 10, kUnits[unit]);
    else
      wsprintfW(text, u"%I64u %s", whole, kUnits[unit]);
  }
  // A text too long for the buffer is cut and terminated, and the buffer is returned all the same.
  StringCchCopyW(buffer, chars, text);
  return buffer;
}

DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD /*messageId*/, DWORD /*languageId*/,
                     LPWSTR buffer, DWORD size, va_list* args) {
  // Only texts supplied by the caller are formatted; there is no lookup by message number.
  if ((flags & FORMAT_MESSAGE_FROM_STRING) == 0) {
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
  }
  if (source == nullptr || buffer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string out;
  if (!formatMessage(flags, static_cast<const WCHAR*>(source), args, out)) return 0;
  if ((flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) != 0) {
    // Here the size is a minimum: five characters with a size of 64 allocate 64 places, and with a
    // size of 0 they allocate six.
    size_t chars = out.size() + 1 > size ? out.size() + 1 : size;
    // The buffer argument is really the address of a pointer, which receives this block. The
    // caller owns it and frees it with LocalFree.
    auto* block = static_cast<WCHAR*>(LocalAlloc(LMEM_FIXED, chars * sizeof(WCHAR)));
    if (block == nullptr) return 0;
    out.copy(block, out.size());
    block[out.size()] = 0;
    *reinterpret_cast<LPWSTR*>(buffer) = block;
    return static_cast<DWORD>(out.size());
  }
  // Nothing is cut in this mode: if text and terminator do not fit, the caller's buffer stays
  // untouched and the result is 0.
  if (out.size() + 1 > size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  out.copy(buffer, out.size());
  buffer[out.size()] = 0;
  return static_cast<DWORD>(out.size());
}
