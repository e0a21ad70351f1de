// platform/src/printui/device_capabilities.cpp - DeviceCapabilitiesW
// The core answers first from the GPD or PPD (what it knows), then hands its answer to the
// plug-in as the old result; the plug-in's answer counts unless it fails (E_NOTIMPL: the
// core's stands). The core's list reaches the caller's buffer only when its answer stands:
// the caller sized that buffer by the answer to its count query, which may be the plug-in's.

#include "printui/ui_session.h"

#include "host/printcore.h"
#include "host/spooler.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/spooler.h"

#include <cstdlib>
#include <cstring>

namespace qv::printui {
namespace {

// Passed to the plug-in as the old result it becomes 0xFFFFFFFF, and the cast back to int makes it
// -1 again.
constexpr int kCapError = -1;
constexpr DWORD kDefaultMaxCopies = 999;
// Each DC_BINNAMES entry takes this many WCHARs, the terminating null included.
constexpr size_t kBinNameChars = 24;

// Folds ASCII letters only. The narrow byte is widened as unsigned, so a byte above 127 does not
// turn into a sign-extended char16_t.
bool equalsNoCase(std::string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = static_cast<unsigned char>(a[i]), y = b[i];
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

// Null when the description has no such feature; DC_PAPERS then answers with an empty list, count
// 0.
const host::CoreFeature* paperFeature(const host::CoreDescription& d) {
  const host::CoreFeature* f = d.feature(d.postScript ? "PageSize" : "PaperSize");
  return f;
}

/// The paper code of an option: the predefined form of that name, DMPAPER_USER for the
/// custom size, else a driver code after DMPAPER_USER by position.
WORD paperCode(const std::string& option, size_t index) {
  if (lower(option) == "customsize") return DMPAPER_USER;
  const auto& forms = host::predefinedForms();
  // Predefined form codes count from 1, so the form at position 0 has code 1.
  for (size_t i = 0; i < forms.size(); ++i)
    if (equalsNoCase(option, forms[i].name)) return static_cast<WORD>(i + 1);
  // The extra 1 keeps the first option off DMPAPER_USER (256), which stands for the custom size:
  // position 0 gives 257, position 2 gives 259.
  return static_cast<WORD>(DMPAPER_USER + 1 + index);
}

/// The bin code of an input-slot option by its standard name, else DMBIN_USER + position.
WORD binCode(const std::string& option, size_t index) {
  struct Bin {
    const char* name;
    short code;
  };
  static constexpr Bin kBins[] = {
      {"upper", DMBIN_UPPER},         {"tray1", DMBIN_UPPER},
      {"lower", DMBIN_LOWER},         {"tray2", DMBIN_LOWER},
      {"middle", DMBIN_MIDDLE},       {"manual", DMBIN_MANUAL},
      {"envfeed", DMBIN_ENVELOPE},    {"envelope", DMBIN_ENVELOPE},
      {"envmanual", DMBIN_ENVMANUAL}, {"auto", DMBIN_AUTO},
      {"tractor", DMBIN_TRACTOR},     {"smallfmt", DMBIN_SMALLFMT},
      {"largefmt", DMBIN_LARGEFMT},   {"largecapacity", DMBIN_LARGECAPACITY},
      {"cassette", DMBIN_CASSETTE},   {"formsource", DMBIN_FORMSOURCE},
  };
  const std::string l = lower(option);
  for (const Bin& b : kBins)
    if (l == b.name) return static_cast<WORD>(b.code);
  // The position counts every slot of the feature, not just the unnamed ones, so an unknown slot
  // at position 3 gets 256 + 3 = 259 and no two unknown slots share a code.
  return static_cast<WORD>(DMBIN_USER + index);
}

/// "600" "600x600" "600dpi" "PAIR(600, 600)": x and y.
bool parseResolution(const std::string& text, LONG& x, LONG& y) {
  // Skips any prefix such as "PAIR(" up to the first digit. Text without a digit fails and leaves
  // x and y as they were.
  const char* p = text.c_str();
  while (*p != 0 && (*p < '0' || *p > '9')) ++p;
  if (*p == 0) return false;
  char* end = nullptr;
  x = std::strtol(p, &end, 10);
  // One number serves for both axes unless a second one is found below.
  y = x;
  p = end;
  while (*p != 0 && (*p < '0' || *p > '9')) ++p;
  // A later number becomes y unless "dpi" directly follows the first. "600x300" gives 600 and 300;
  // "600dpi" has no later digit and gives 600 twice; in "600dpi 2" the 2 is ignored and y stays
  // 600.
  if (*p != 0 && text.find("dpi") != size_t(end - text.c_str())) y = std::strtol(p, nullptr, 10);
  return x > 0 && y > 0;
}

// Lists the options of the Resolution feature in their order. DefaultResolution is asked only when
// the feature is absent, not when its options fail to parse.
std::vector<std::pair<LONG, LONG>> resolutions(const host::CoreDescription& d) {
  std::vector<std::pair<LONG, LONG>> out;
  LONG x = 0, y = 0;
  if (const host::CoreFeature* f = d.feature("Resolution")) {
    for (const auto& o : f->options) {
      const std::string* dpi = host::findAttribute(o.attributes, "*DPI:");
      // The *DPI: attribute wins over the option's name; the name is tried when the attribute is
      // missing or unreadable, and an option with neither readable is left out.
      if ((dpi != nullptr && parseResolution(*dpi, x, y)) || parseResolution(o.name, x, y))
        out.emplace_back(x, y);
    }
  } else if (const std::string* dr = d.global("DefaultResolution");
             dr != nullptr && parseResolution(*dr, x, y)) {
    out.emplace_back(x, y);
  }
  return out;
}

// Replaces the output with the raw bytes of the values and returns the number of elements, not
// bytes. Callers whose entries span several elements work out their own count.
template <class T>
int writeList(const std::vector<T>& values, std::vector<uint8_t>& output) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(values.data());
  output.assign(bytes, bytes + values.size() * sizeof(T));
  return static_cast<int>(values.size());
}

/// The core's own answer; a list goes to \p output.
int coreAnswer(const host::CoreDescription& d, const std::vector<uint8_t>& devmode, WORD index,
               std::vector<uint8_t>& output) {
  // Starts from zeros, so fields beyond the end of a short DEVMODE read as 0.
  DEVMODEW dm{};
  std::memcpy(&dm, devmode.data(), std::min(devmode.size(), sizeof dm));
  switch (index) {
    case DC_SIZE: return dm.dmSize;
    case DC_EXTRA: return dm.dmDriverExtra;
    case DC_VERSION: return dm.dmSpecVersion;
    case DC_DRIVER: return dm.dmDriverVersion;
    case DC_FIELDS: return static_cast<int>(dm.dmFields);
    case DC_PAPERS: {
      std::vector<WORD> codes;
      if (const host::CoreFeature* f = paperFeature(d))
        for (size_t i = 0; i < f->options.size(); ++i)
          codes.push_back(paperCode(f->options[i].name, i));
      return writeList(codes, output);
    }
    case DC_BINS: {
      std::vector<WORD> codes;
      if (const host::CoreFeature* f = d.inputSlots())
        for (size_t i = 0; i < f->options.size(); ++i)
          codes.push_back(binCode(f->options[i].name, i));
      return writeList(codes, output);
    }
    case DC_BINNAMES: {
      std::vector<WCHAR> names;
      if (const host::CoreFeature* f = d.inputSlots())
        for (const auto& o : f->options) {
          // Cuts to 23 characters and pads with nulls to 24, so even the longest name ends in a
          // null and the entries keep a fixed stride.
          std::u16string n = o.displayName.substr(0, kBinNameChars - 1);
          n.resize(kBinNameChars, u'\0');
          names.insert(names.end(), n.begin(), n.end());
        }
      writeList(names, output);
      // Counts names, not characters: three slots make 72 WCHARs and the answer 3.
      return static_cast<int>(names.size() / kBinNameChars);
    }
    case DC_ENUMRESOLUTIONS: {
      std::vector<LONG> pairs;
      // Each resolution becomes two LONGs, x then y, so the count returned is half the number of
      // values.
      for (auto [x, y] : resolutions(d)) {
        pairs.push_back(x);
        pairs.push_back(y);
      }
      writeList(pairs, output);
      return static_cast<int>(pairs.size() / 2);
    }
    case DC_DUPLEX: {
      const host::CoreFeature* f = d.feature("Duplex");
      // A feature with a single option offers no choice and counts as no duplex.
      return f != nullptr && f->options.size() > 1 ? 1 : 0;
    }
    case DC_COPIES: {
      const std::string* max = d.global("*MaxCopies:");
      return max != nullptr ? std::atoi(max->c_str()) : static_cast<int>(kDefaultMaxCopies);
    }
  }
  return kCapError;
}

}  // namespace
}  // namespace qv::printui

using namespace qv::printui;

int DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR, WORD fwCapability, LPWSTR pOutput,
                        const DEVMODEW* pDevMode) {
  if (pDevice == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  std::u16string name(pDevice);
  auto setup = host::printer(name);
  HANDLE printer = nullptr;
  // The setup is checked first, so no handle is opened for an unknown printer; the closer below
  // takes over only a handle that was opened.
  if (!setup || !OpenPrinterW(name.data(), &printer, nullptr)) return -1;
  struct Closer {
    HANDLE h;
    ~Closer() { ClosePrinter(h); }
  } closer{printer};
  std::u16string file = setup->dataFile;
  // A bare file name is looked up in the driver folder; a name with a backslash or colon is taken
  // as a path already.
  if (file.find_first_of(u"\\:") == std::u16string::npos && !setup->driverFolder.empty())
    file = setup->driverFolder + u"\\" + file;
  auto description = host::readCoreDescription(host::hostPath(file));
  if (!description) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return -1;
  }
  UiSession session;
  // From here a null s means the core answers alone: either no plug-in opened or, on the next
  // check, it could not tell its DEVMODE size.
  UiSession* s = session.open(name, printer) ? &session : nullptr;
  DWORD pluginSize = 0;
  if (s != nullptr && !s->pluginDevmodeSize(pluginSize)) s = nullptr;
  std::vector<uint8_t> devmode;
  WORD core = 0;
  if (!buildDevmode(s, setup->devmode, s != nullptr ? pluginSize : 0, devmode, core)) return -1;
  if (pDevMode != nullptr && s != nullptr) mergeInput(*s, pDevMode, devmode, core, pluginSize);
  std::vector<uint8_t> list;
  const int answer = coreAnswer(*description, devmode, fwCapability, list);
  const auto coreStands = [&] {
    // Copies only for a list with a buffer to take it. A count query passes no buffer, and plain
    // number capabilities leave the list empty.
    if (pOutput != nullptr && !list.empty()) std::memcpy(pOutput, list.data(), list.size());
    return answer;
  };
  if (s == nullptr) return coreStands();
  // Starts as the core's answer, so a plug-in that succeeds without setting it returns that
  // number.
  DWORD result = static_cast<DWORD>(answer);
  auto* dm = reinterpret_cast<PDEVMODEW>(devmode.data());
  const HRESULT hr =
      logged("DeviceCapabilities:" + std::to_string(fwCapability),
             s->oem()->DeviceCapabilities(s->uiObject(), printer, name.data(), fwCapability,
                                          pOutput, dm, devmode.data() + sizeof(DEVMODEW) + core,
                                          static_cast<DWORD>(answer), &result));
  return SUCCEEDED(hr) ? static_cast<int>(result) : coreStands();
}
