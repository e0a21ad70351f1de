// platform/src/printhost/devmode_fields.cpp - an application's public DEVMODE fields by name
// What a script's devmode line and qv-print's --set change: one field of DEVMODEW and its
// dmFields bit, each value checked against what the field can hold.

#include "host/printhost.h"

#include "win/devmode.h"

#include <charconv>
#include <cstddef>
#include <cstring>

namespace host {
namespace {

struct DevmodeWord {
  const char* word;
  short value;
};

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

std::string dfLower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

bool dfNumber(std::string_view s, int64_t& v) {
  bool negative = !s.empty() && s[0] == '-';
  if (negative) s.remove_prefix(1);
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty() || s.size() > 12) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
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
  if (name.rfind("dm", 0) == 0) name.erase(0, 2);
  std::string_view text = assignment.substr(eq + 1);
  std::string value = dfLower(text);
  DEVMODEW dm;
  std::memcpy(&dm, devmode.data(), sizeof dm);

  if (name == "formname") {
    std::u16string form = fromUtf8(text);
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
  std::memcpy(devmode.data(), &dm, sizeof dm);
  return true;
}

std::optional<std::vector<uint8_t>> devmodeFromBytes(const std::vector<uint8_t>& bytes,
                                                     std::string* why) {
  constexpr size_t kAtSize = offsetof(DEVMODEW, dmSize);
  constexpr size_t kLeast = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);
  if (bytes.size() < kLeast) {
    dfFail(why, "too short for a DEVMODE: " + std::to_string(bytes.size()) + " bytes");
    return std::nullopt;
  }
  size_t size = bytes[kAtSize] | (bytes[kAtSize + 1] << 8);
  size_t extra = bytes[kAtSize + 2] | (bytes[kAtSize + 3] << 8);
  if (size < kLeast || size > sizeof(DEVMODEW) || bytes.size() < size + extra) {
    dfFail(why, "dmSize " + std::to_string(size) + " and dmDriverExtra " + std::to_string(extra) +
                    " do not fit " + std::to_string(bytes.size()) + " bytes");
    return std::nullopt;
  }
  std::vector<uint8_t> dm(sizeof(DEVMODEW) + extra, 0);
  std::memcpy(dm.data(), bytes.data(), size);
  std::memcpy(dm.data() + sizeof(DEVMODEW), bytes.data() + size, extra);
  DEVMODEW pub;
  std::memcpy(&pub, dm.data(), sizeof pub);
  pub.dmSize = sizeof(DEVMODEW);
  // The fields a shorter part ends before are not given, whatever its dmFields says.
  struct Tail {
    size_t end;
    DWORD bits;
  };
  const Tail tails[] = {
      {offsetof(DEVMODEW, dmOrientation) + 2, DM_ORIENTATION},
      {offsetof(DEVMODEW, dmPaperSize) + 2, DM_PAPERSIZE},
      {offsetof(DEVMODEW, dmPaperLength) + 2, DM_PAPERLENGTH},
      {offsetof(DEVMODEW, dmPaperWidth) + 2, DM_PAPERWIDTH},
      {offsetof(DEVMODEW, dmScale) + 2, DM_SCALE},
      {offsetof(DEVMODEW, dmCopies) + 2, DM_COPIES},
      {offsetof(DEVMODEW, dmDefaultSource) + 2, DM_DEFAULTSOURCE},
      {offsetof(DEVMODEW, dmPrintQuality) + 2, DM_PRINTQUALITY},
      {offsetof(DEVMODEW, dmColor) + 2, DM_COLOR},
      {offsetof(DEVMODEW, dmDuplex) + 2, DM_DUPLEX},
      {offsetof(DEVMODEW, dmYResolution) + 2, DM_YRESOLUTION},
      {offsetof(DEVMODEW, dmTTOption) + 2, DM_TTOPTION},
      {offsetof(DEVMODEW, dmCollate) + 2, DM_COLLATE},
      {offsetof(DEVMODEW, dmFormName) + sizeof pub.dmFormName, DM_FORMNAME},
      {offsetof(DEVMODEW, dmLogPixels) + sizeof pub.dmLogPixels, DM_LOGPIXELS},
      {offsetof(DEVMODEW, dmDisplayFrequency) + sizeof pub.dmDisplayFrequency,
       DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFLAGS | DM_NUP |
           DM_DISPLAYFREQUENCY},
      {offsetof(DEVMODEW, dmICMMethod) + sizeof pub.dmICMMethod, DM_ICMMETHOD},
      {offsetof(DEVMODEW, dmICMIntent) + sizeof pub.dmICMIntent, DM_ICMINTENT},
      {offsetof(DEVMODEW, dmMediaType) + sizeof pub.dmMediaType, DM_MEDIATYPE},
      {offsetof(DEVMODEW, dmDitherType) + sizeof pub.dmDitherType, DM_DITHERTYPE},
      {offsetof(DEVMODEW, dmPanningWidth) + sizeof pub.dmPanningWidth, DM_PANNINGWIDTH},
      {offsetof(DEVMODEW, dmPanningHeight) + sizeof pub.dmPanningHeight, DM_PANNINGHEIGHT},
  };
  for (const auto& t : tails)
    if (size < t.end) pub.dmFields &= ~t.bits;
  std::memcpy(dm.data(), &pub, sizeof pub);
  return dm;
}

}  // namespace host
