// platform/src/user/dialog_template.cpp - reading dialog templates
// Every read is checked against the template's size, so a template cut short or with a
// count past its items is refused rather than read beyond its bytes.

#include "dialog_template.h"

#include "host/host.h"

#include <cstring>

namespace user_impl {
namespace {

// Reads values one after another from a byte range. The first failed read clears m_ok for good and
// later reads give zero or empty values, so the parser can read straight through and test ok() at
// the end.
class TemplateReader {
 public:
  TemplateReader(const BYTE* p, size_t n) : m_p(p), m_n(n) {}
  bool ok() const { return m_ok; }
  template <class T>
  T get() {
    T v{};
    if (!m_ok || m_n - m_at < sizeof(T) || m_at > m_n) {
      m_ok = false;
      return v;
    }
    // Copied and not read through a pointer, since fields may lie at unaligned addresses.
    std::memcpy(&v, m_p + m_at, sizeof(T));
    m_at += sizeof(T);
    return v;
  }
  std::u16string sz() {
    std::u16string s;
    for (;;) {
      const WORD c = get<WORD>();
      // A failed read ends the loop too, so a string without a terminator cannot run on.
      if (!m_ok || c == 0) return s;
      s.push_back(static_cast<char16_t>(c));
    }
  }
  // A name or a 0xFFFF-prefixed ordinal (given as "#<n>" or through \p atomName).
  std::u16string szOrOrd(bool classAtom) {
    if (m_ok && m_n - m_at >= 2 && m_p[m_at] == 0xFF && m_p[m_at + 1] == 0xFF) {
      get<WORD>();
      const WORD ord = get<WORD>();
      if (classAtom) {
        static const char16_t* const kNames[] = {u"Button",  u"Edit",      u"Static",
                                                 u"ListBox", u"ScrollBar", u"ComboBox"};
        // Predefined classes map by offset: 0x80 gives "Button", 0x83 "ListBox", 0x85 "ComboBox".
        // Other ordinals come back as text such as "#101".
        if (ord >= 0x80 && ord <= 0x85) return kNames[ord - 0x80];
      }
      return u"#" + host::fromUtf8(std::to_string(ord));
    }
    return sz();
  }
  void align4() {
    // Rounds up to a multiple of 4 counted from the template's start: 18 becomes 20, 20 stays.
    const size_t a = (m_at + 3) & ~size_t{3};
    if (a > m_n) {
      m_ok = false;
      return;
    }
    m_at = a;
  }
  std::vector<BYTE> bytes(size_t n) {
    if (!m_ok || m_n - m_at < n) {
      m_ok = false;
      return {};
    }
    std::vector<BYTE> v(m_p + m_at, m_p + m_at + n);
    m_at += n;
    return v;
  }

 private:
  const BYTE* m_p;
  size_t m_n;
  size_t m_at = 0;
  bool m_ok = true;
};

constexpr DWORD kDsSetFont = 0x40;

}  // namespace

std::optional<DialogTemplate> parseDialogTemplate(const BYTE* bytes, size_t size) {
  if (bytes == nullptr) return std::nullopt;
  TemplateReader r(bytes, size);
  DialogTemplate t;
  WORD count = 0;
  // The extended form begins with the words 1 and 0xFFFF. The bytes are only looked at here,
  // because in the classic form they are already the style.
  if (size >= 4 && bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0xFF && bytes[3] == 0xFF) {
    t.extended = true;
    r.get<DWORD>();  // version and signature
    r.get<DWORD>();  // help id
    t.exStyle = r.get<DWORD>();
    t.style = r.get<DWORD>();
  } else {
    // The classic form stores style before extended style, the other way round from the extended
    // form; items differ in the same way.
    t.style = r.get<DWORD>();
    t.exStyle = r.get<DWORD>();
  }
  count = r.get<WORD>();
  t.x = r.get<short>();
  t.y = r.get<short>();
  t.cx = r.get<short>();
  t.cy = r.get<short>();
  t.menu = r.szOrOrd(false);
  t.className = r.szOrOrd(false);
  t.title = r.sz();
  // The font fields are present only with this style bit; reading them without it would shift
  // everything that follows.
  if ((t.style & kDsSetFont) != 0) {
    t.pointSize = r.get<WORD>();
    if (t.extended) {
      t.weight = r.get<WORD>();
      t.italic = r.get<BYTE>();
      t.charset = r.get<BYTE>();
    }
    t.face = r.sz();
  }
  // Stops at the first failed read, so a large count in a short template does not add up to 65535
  // empty items.
  for (WORD i = 0; i < count && r.ok(); ++i) {
    r.align4();
    DialogItem it;
    if (t.extended) {
      r.get<DWORD>();  // help id
      it.exStyle = r.get<DWORD>();
      it.style = r.get<DWORD>();
    } else {
      it.style = r.get<DWORD>();
      it.exStyle = r.get<DWORD>();
    }
    it.x = r.get<short>();
    it.y = r.get<short>();
    it.cx = r.get<short>();
    it.cy = r.get<short>();
    it.id = t.extended ? r.get<DWORD>() : r.get<WORD>();
    it.className = r.szOrOrd(true);
    it.title = r.szOrOrd(false);
    const WORD extra = r.get<WORD>();
    // The classic form counts the size word itself in a non-zero count.
    if (extra != 0) it.data = r.bytes(t.extended ? extra : extra - 2u);
    t.items.push_back(std::move(it));
  }
  if (!r.ok()) return std::nullopt;
  return t;
}

// Writes a classic template at position 0, 0. The items count must equal the number of item calls
// that follow, and style must not contain DS_SETFONT, since no font fields are written.
TemplateWriter::TemplateWriter(DWORD style, WORD items, short cx, short cy,
                               std::u16string_view caption) {
  dword(style);
  dword(0);
  word(items);
  for (short v : {short(0), short(0), cx, cy}) word(static_cast<WORD>(v));
  word(0);  // no menu
  word(0);  // the dialog class
  text(caption);
}

// Pads to a multiple of 4 first, matching the reader's align4 before each item.
void TemplateWriter::item(DWORD style, short x, short y, short cx, short cy, WORD id,
                          std::u16string_view cls, std::u16string_view title) {
  while (bytes.size() % 4 != 0) bytes.push_back(0);
  dword(style);
  dword(0);
  for (short v : {x, y, cx, cy}) word(static_cast<WORD>(v));
  word(id);
  if (cls == u"Button") {
    // Writes the ordinal form, which szOrOrd turns back into "Button"; other classes are written
    // by name.
    word(0xFFFF);
    word(0x0080);
  } else {
    text(cls);
  }
  text(title);
  word(0);  // no creation data
}

void TemplateWriter::word(WORD v) {
  // Low byte first, so 0x0080 is stored as 80 00.
  bytes.push_back(static_cast<BYTE>(v));
  bytes.push_back(static_cast<BYTE>(v >> 8));
}

void TemplateWriter::dword(DWORD v) {
  word(static_cast<WORD>(v));
  word(static_cast<WORD>(v >> 16));
}

// Ends with a zero word, so a zero inside the text would cut it short when read back.
void TemplateWriter::text(std::u16string_view t) {
  for (char16_t c : t) word(c);
  word(0);
}

}  // namespace user_impl
