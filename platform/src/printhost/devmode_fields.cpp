// platform/src/printhost/devmode_fields.cpp - an application's public DEVMODE fields by name
// What a script's devmode line and qv-print's --set change: one field of DEVMODEW and its
// dmFields bit, each value checked against what the field can hold.

#include "host/printhost.h"

#include "win/devmode.h"

#include <charconv>
#include <cstring>

namespace host {
namespace {

// Applies one FIELD=VALUE assignment to a DEVMODE held as bytes. The text is split at its first
// equals sign, the name is looked up in kFields, and the value is either one of the field's words
// or a number within its range; formname and mediatype are not shorts and have branches of their
// own. The change is made on a local copy that is written back last, so a rejected assignment
// leaves the caller's bytes as they were. The field's dmFields bit is set together with its value.
struct DevmodeWord {
  const char* word;
  short value;
};

// A short-valued field. Both limits are inclusive, and a value that matches one of the words is
// taken without the range check.
struct DevmodeField {
  const char* name;
  DWORD bit;
  size_t offset;  // of a short in DEVMODEW; formname and mediatype are apart
  short low, high;
  std::initializer_list<DevmodeWord> words;
};

#define QV_DM_SHORT(member) offsetof(DEVMODEW, member)
const DevmodeField kFields[] = {
    {"orientation",
     DM_ORIENTATION,
     QV_DM_SHORT(dmOrientation),
     1,
     2,
     {{"portrait", DMORIENT_PORTRAIT}, {"landscape", DMORIENT_LANDSCAPE}}},
    {"papersize", DM_PAPERSIZE, QV_DM_SHORT(dmPaperSize), 0, 32767, {}},
    {"paperlength", DM_PAPERLENGTH, QV_DM_SHORT(dmPaperLength), 1, 32767, {}},
    {"paperwidth", DM_PAPERWIDTH, QV_DM_SHORT(dmPaperWidth), 1, 32767, {}},
    {"scale", DM_SCALE, QV_DM_SHORT(dmScale), 1, 32767, {}},
    {"copies", DM_COPIES, QV_DM_SHORT(dmCopies), 1, 32767, {}},
    {"defaultsource", DM_DEFAULTSOURCE, QV_DM_SHORT(dmDefaultSource), 0, 32767, {}},
    {"printquality",
     DM_PRINTQUALITY,
     QV_DM_SHORT(dmPrintQuality),
     -4,
     32767,
     {{"draft", DMRES_DRAFT}, {"low", DMRES_LOW}, {"medium", DMRES_MEDIUM}, {"high", DMRES_HIGH}}},
    {"color",
     DM_COLOR,
     QV_DM_SHORT(dmColor),
     1,
     2,
     {{"monochrome", DMCOLOR_MONOCHROME}, {"color", DMCOLOR_COLOR}}},
    {"duplex",
     DM_DUPLEX,
     QV_DM_SHORT(dmDuplex),
     1,
     3,
     {{"simplex", DMDUP_SIMPLEX}, {"vertical", DMDUP_VERTICAL}, {"horizontal", DMDUP_HORIZONTAL}}},
    {"yresolution", DM_YRESOLUTION, QV_DM_SHORT(dmYResolution), 1, 32767, {}},
    {"ttoption", DM_TTOPTION, QV_DM_SHORT(dmTTOption), 1, 4, {}},
    {"collate", DM_COLLATE, QV_DM_SHORT(dmCollate), 0, 1, {{"false", 0}, {"true", 1}}},
};
#undef QV_DM_SHORT

// Changes ASCII capitals alone and ignores the locale, so the bytes of a UTF-8 sequence pass
// through unchanged.
std::string dfLower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

// Takes decimal or 0x-prefixed hexadecimal with an optional minus in front: "-0x10" gives -16.
bool dfNumber(std::string_view s, int64_t& v) {
  bool negative = !s.empty() && s[0] == '-';
  if (negative) s.remove_prefix(1);
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  // At most 12 digits are left after sign and prefix, and 12 hexadecimal digits are 48 bits, so
  // the result fits int64_t.
  if (s.empty() || s.size() > 12) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  // The whole text has to be used up: "12a" stops at the letter and is refused.
  if (ec != std::errc() || p != s.data() + s.size()) return false;
  if (negative) v = -v;
  return true;
}

bool dfFail(std::string* why, std::string text) {
  if (why != nullptr) *why = std::move(text);
  return false;
}

}  // namespace

bool setDevmodeField(std::vector<uint8_t>& devmode, std::string_view assignment, std::string* why) {
  size_t eq = assignment.find('=');
  if (eq == std::string_view::npos || eq == 0)
    return dfFail(why, "not FIELD=VALUE: " + std::string(assignment));
  if (devmode.size() < sizeof(DEVMODEW)) return dfFail(why, "the DEVMODE is too short");
  std::string name = dfLower(assignment.substr(0, eq));
  // The prefix is optional, so dmCopies and copies name the same field.
  if (name.rfind("dm", 0) == 0) name.erase(0, 2);
  std::string_view text = assignment.substr(eq + 1);
  std::string value = dfLower(text);
  DEVMODEW dm;
  std::memcpy(&dm, devmode.data(), sizeof dm);

  if (name == "formname") {
    // Uses the text as typed, not the lower-cased value, so a form name keeps its capitals.
    std::u16string form = fromUtf8(text);
    // The field holds the terminator too, so a name as long as the array is already too long.
    if (form.size() >= CCHFORMNAME) return dfFail(why, "formname longer than 31 characters");
    std::memset(dm.dmFormName, 0, sizeof dm.dmFormName);
    std::memcpy(dm.dmFormName, form.data(), form.size() * sizeof(char16_t));
    dm.dmFields |= DM_FORMNAME;
  } else if (name == "mediatype") {
    int64_t v = 0;
    if (!dfNumber(value, v) || v < 0 || v > 0xFFFFFFFFll)
      return dfFail(why, "mediatype is a number: " + std::string(text));
    dm.dmMediaType = static_cast<DWORD>(v);
    dm.dmFields |= DM_MEDIATYPE;
  } else {
    const DevmodeField* field = nullptr;
    for (const auto& f : kFields)
      if (name == f.name) field = &f;
    if (field == nullptr)
      return dfFail(why, "unknown DEVMODE field " + std::string(assignment.substr(0, eq)));
    int64_t v = 0;
    bool known = false;
    for (const auto& w : field->words)
      if (value == w.word) {
        v = w.value;
        known = true;
      }
    // A print quality is a resolution or one of the four negative levels, never 0.
    if (!known && (!dfNumber(value, v) || v < field->low || v > field->high ||
                   (field->bit == DM_PRINTQUALITY && v == 0)))
      return dfFail(why, std::string(field->name) + " out of range " + std::to_string(field->low) +
                             " to " + std::to_string(field->high) + ": " + std::string(text));
    auto s = static_cast<short>(v);
    std::memcpy(reinterpret_cast<uint8_t*>(&dm) + field->offset, &s, sizeof s);
    dm.dmFields |= field->bit;
  }
  // Replaces the public part alone; private driver bytes after it stay as they are.
  std::memcpy(devmode.data(), &dm, sizeof dm);
  return true;
}

}  // namespace host
