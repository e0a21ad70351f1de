// platform/src/printcore/core_helper.cpp - IPrintCoreHelperUni and IPrintCoreHelperPS
// One helper per call of host::createCoreHelper, over the printer's GPD or PPD. Option
// state is one byte per feature in the DEVMODE's core private part (index + 1, 0 for the
// default); the PostScript custom page size keeps its five numbers at the part's end.

#include "host/printcore.h"

#include "common/text.h"
#include "host/sample_device.h"
#include "host/spooler.h"
#include "win/error.h"
#include "win/exception.h"
#if defined(QV_HAVE_LIBXML2)
#include "xml/msxml_objects.h"
#endif

#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

namespace {

using host::CoreDescription;
using host::CoreFeature;
using host::CoreHelperCall;
using host::CoreOption;

// ---- host state: the fault switch and the font-substitution tables ----

struct CoreHostState {
  // Guards both maps and is not recursive, so a method holding it must not call faultPoint or
  // setCoreFontSubstitution, which take it themselves.
  std::mutex lock;
  // Throws still owed per call: a positive number counts down to 0, 0 throws nothing, and a
  // negative number keeps throwing until it is replaced or the host state is reset.
  std::map<CoreHelperCall, int> faults;
  // Outer key is the printer, inner key the TrueType face; the value is the device font exactly as
  // it was given.
  std::map<std::u16string, std::map<std::u16string, std::u16string>> fonts;  // folded names
};

// Built on first use, so static initialisers may reach it in whatever order they run.
CoreHostState& hostState() {
  static CoreHostState s;
  return s;
}

// Initialising this constant is what registers the callback, so it happens at load without a call
// from elsewhere.
const bool kCoreHelperResetRegistered = host::registerReset([] {
  std::lock_guard<std::mutex> g(hostState().lock);
  hostState().faults.clear();
  hostState().fonts.clear();
});

/// Throws the access violation a test asked for.
void faultPoint(CoreHelperCall call) {
  // The guard is released by unwinding when the exception leaves, so a later call can lock again.
  // With a count of 2 the next two calls throw and the third passes.
  std::lock_guard<std::mutex> g(hostState().lock);
  auto it = hostState().faults.find(call);
  if (it == hostState().faults.end() || it->second == 0) return;
  if (it->second > 0) --it->second;
  throw StructuredException{EXCEPTION_ACCESS_VIOLATION};
}

// ---- the core private part ----

constexpr size_t kCustomSizeBytes = 20;  // PScript5: five LONGs at the part's end

// Offsets count from the start of the core private part. Option bytes fill optionsOffset up to,
// but not including, optionsEnd; in the PostScript layout the custom page size starts right at
// optionsEnd.
struct CoreLayout {
  // Compared as four bytes, without the terminating zero.
  const char* signature;
  WORD size;
  size_t sizeOffset;
  size_t optionsOffset;
  size_t optionsEnd;
};

// The PostScript option area stops 20 bytes before the end of the part, which keeps option bytes
// from running into the custom size. The Unidrv area runs to the very end.
CoreLayout layoutOf(bool ps) {
  if (ps)
    return {"PSCR", host::kPScriptCorePrivateSize, kPScriptPrivateSizeOffset,
            host::kPScriptCoreOptionsOffset, host::kPScriptCorePrivateSize - kCustomSizeBytes};
  return {"UNID", host::kUnidrvCorePrivateSize, kUnidrvPrivateSizeOffset,
          host::kUnidrvCoreOptionsOffset, host::kUnidrvCorePrivateSize};
}

/// The core private part of a whole DEVMODE of \p cbSize bytes; nullptr when the DEVMODE
/// is not one of this core.
BYTE* corePart(const DEVMODEW* dm, DWORD cbSize, const CoreLayout& l) {
  // The size is checked before a field is read, since dmSize and dmDriverExtra are themselves
  // inside the buffer.
  if (dm == nullptr || cbSize < sizeof(DEVMODEW)) return nullptr;
  // The public part must reach through dmFields, both parts together must fit in cbSize, and the
  // private part must hold at least the core's share. A longer private part is accepted.
  if (dm->dmSize < offsetof(DEVMODEW, dmFields) + 4 ||
      static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra > cbSize || dm->dmDriverExtra < l.size)
    return nullptr;
  auto* p = const_cast<BYTE*>(DevmodeDriverExtra(dm));
  // Put together from single bytes, low byte first, so the field needs no alignment: bytes 0x34
  // 0x12 give 0x1234.
  WORD size = static_cast<WORD>(p[l.sizeOffset] | p[l.sizeOffset + 1] << 8);
  // Signature and size must both match, which makes a PostScript helper refuse a Unidrv DEVMODE
  // and the reverse.
  if (std::memcmp(p, l.signature, 4) != 0 || size != l.size) return nullptr;
  return p;
}

// The position is the stored feed number: LongEdge is 0 and ShortEdge is 1. parseCustomSize and
// customSizeText both depend on this order.
const char* const kFeedNames[] = {"LongEdge", "ShortEdge"};

// ---- the shared state of a helper ----

class CoreState {
 public:
  CoreState(std::shared_ptr<const CoreDescription> d, std::u16string printer,
            std::vector<uint8_t> devmode)
      : m_shared(fitted(std::move(d))),
        m_printer(std::move(printer)),
        m_devmode(std::move(devmode)),
        m_layout(layoutOf(m_desc.postScript)) {
    // The lists store pointers into the description's own strings, which m_shared keeps alive.
    // They are filled only here, so the arrays that enumFeatures and enumOptions hand out do not
    // move afterwards.
    for (const auto& f : m_desc.features) {
      m_featureNames.push_back(f.name.c_str());
      auto& list = m_optionNames[f.name];
      for (const auto& o : f.options) list.push_back(o.name.c_str());
    }
  }

  const CoreDescription& desc() const { return m_desc; }
  std::vector<uint8_t>& devmode() { return m_devmode; }
  const CoreLayout& layout() const { return m_layout; }

  // Reads the option byte of the feature and turns it into a name. The output is cleared before
  // the other arguments are checked, so a failure after that leaves it null.
  HRESULT getOption(const DEVMODEW* dm, DWORD cb, PCSTR feature, PCSTR* option) {
    faultPoint(CoreHelperCall::GetOption);
    if (option == nullptr) return E_POINTER;
    *option = nullptr;
    if (feature == nullptr) return E_INVALIDARG;
    const BYTE* part = partOf(dm, cb);
    if (part == nullptr) return E_INVALIDARG;
    int i = indexOf(feature);
    if (i < 0) return E_INVALIDARG;
    const CoreFeature& f = m_desc.features[i];
    // A value feature has no option byte to read; its text is composed from the five numbers and
    // kept in the helper, because the caller only receives a pointer.
    if (f.takesValue) {
      *option = keep(customSizeText(part));
      return S_OK;
    }
    BYTE v = part[m_layout.optionsOffset + i];
    // The byte is the option index plus 1. With three options, 2 means options[1], while 0 or 4
    // falls back to the default instead of failing.
    if (v == 0 || v > f.options.size()) {
      *option = f.defaultOption.c_str();
      return S_OK;
    }
    *option = f.options[v - 1].name.c_str();
    return S_OK;
  }

  // Works in two passes, first resolving every pair into a Change and then writing them, so a bad
  // pair anywhere leaves the DEVMODE untouched.
  HRESULT setOptions(DEVMODEW* dm, DWORD cb, const PRINT_FEATURE_OPTION* pairs, DWORD count,
                     DWORD* written, DWORD* result) {
    faultPoint(CoreHelperCall::SetOptions);
    // Both outputs are optional and are set before the checks, so a refused call reports 0
    // written. Constraints are not evaluated, hence the result stays at no conflict.
    if (written != nullptr) *written = 0;
    if (result != nullptr) *result = SETOPTION_RESULT_NO_CONFLICT;
    if (pairs == nullptr || count == 0) return E_INVALIDARG;
    BYTE* part = partOf(dm, cb);
    if (part == nullptr) return E_INVALIDARG;
    // All pairs are checked before any is written.
    struct Change {
      int feature;
      BYTE value;
      LONG custom[5];
    };
    std::vector<Change> changes;
    for (DWORD k = 0; k < count; ++k) {
      if (pairs[k].pszFeature == nullptr || pairs[k].pszOption == nullptr) return E_INVALIDARG;
      int i = indexOf(pairs[k].pszFeature);
      if (i < 0) return E_INVALIDARG;
      const CoreFeature& f = m_desc.features[i];
      Change c{i, 0, {}};
      // Only one half of a Change is used: custom for a value feature, value for the rest. The
      // second pass makes the same distinction through takesValue.
      if (f.takesValue) {
        if (!parseCustomSize(pairs[k].pszOption, c.custom)) return E_INVALIDARG;
      } else {
        const CoreOption* o = host::findOption(f, pairs[k].pszOption);
        // The pointer distance is the option's index. Index 254 is stored as 255, the largest
        // byte; index 255 would wrap to 0 and read back as the default, so it is refused.
        if (o == nullptr || o - f.options.data() >= 255) return E_INVALIDARG;
        c.value = static_cast<BYTE>(o - f.options.data() + 1);
      }
      changes.push_back(c);
    }
    // Changes are applied in the caller's order, so when a feature appears twice the later pair
    // wins, although both are counted in written.
    for (const auto& c : changes) {
      if (m_desc.features[c.feature].takesValue)
        std::memcpy(part + m_layout.optionsEnd, c.custom, sizeof c.custom);
      else
        part[m_layout.optionsOffset + c.feature] = c.value;
    }
    if (written != nullptr) *written = count;
    return S_OK;
  }

  HRESULT enumFeatures(PCSTR** list, DWORD* count) {
    faultPoint(CoreHelperCall::EnumFeatures);
    if (list == nullptr || count == nullptr) return E_POINTER;
    *list = m_featureNames.data();
    *count = static_cast<DWORD>(m_featureNames.size());
    return S_OK;
  }

  // The returned array belongs to the helper and holds the names in description order, the same
  // order the stored option bytes count in.
  HRESULT enumOptions(PCSTR feature, PCSTR** list, DWORD* count) {
    faultPoint(CoreHelperCall::EnumOptions);
    if (list == nullptr || count == nullptr) return E_POINTER;
    *list = nullptr;
    *count = 0;
    // A null name takes the same path as an unknown one, without being turned into a string_view.
    int i = feature == nullptr ? -1 : indexOf(feature);
    if (i < 0) return E_INVALIDARG;
    // A feature that takes a value is known but has no list to choose from, so it gets a different
    // error from an unknown feature.
    if (m_desc.features[i].takesValue) return E_NOTIMPL;
    // The constructor made an entry for each feature, so this lookup finds one and does not
    // insert.
    auto& names = m_optionNames[m_desc.features[i].name];
    *list = names.data();
    *count = static_cast<DWORD>(names.size());
    return S_OK;
  }

  HRESULT getFontSubstitution(PCWSTR face, PCWSTR* device) {
    faultPoint(CoreHelperCall::GetFontSubstitution);
    if (device == nullptr) return E_POINTER;
    *device = nullptr;
    if (face == nullptr || *face == 0) return E_INVALIDARG;
    // Copied while the lock is held, because another thread may replace or erase the table entry
    // as soon as it is released.
    std::u16string answer;
    {
      std::lock_guard<std::mutex> g(hostState().lock);
      // A printer without substitutions gets an empty table here, which changes no answer.
      auto& table = hostState().fonts[qv::folded(m_printer)];
      if (auto it = table.find(qv::folded(face)); it != table.end()) answer = it->second;
    }
    // A face without a substitution yields an empty string and S_OK, not a null pointer.
    m_wide.push_back(std::move(answer));
    *device = m_wide.back().c_str();
    return S_OK;
  }

  HRESULT setFontSubstitution(PCWSTR face, PCWSTR device) {
    faultPoint(CoreHelperCall::SetFontSubstitution);
    if (face == nullptr || *face == 0) return E_INVALIDARG;
    // The table belongs to the host, keyed by printer, so other helpers of the same printer see
    // the change. An empty device name removes the entry.
    host::setCoreFontSubstitution(m_printer, face, qv::view(device));
    return S_OK;
  }

  // ---- PostScript attributes ----

  HRESULT globalAttribute(PCSTR name, PDWORD type, PBYTE* data, PDWORD size) {
    faultPoint(CoreHelperCall::GetGlobalAttribute);
    if (type == nullptr || data == nullptr || size == nullptr) return E_POINTER;
    // A null name asks for the list of attribute names instead of one value; the feature and
    // option attribute methods follow the same convention.
    if (name == nullptr) {
      std::vector<std::string> names;
      for (const auto& a : m_desc.globals) names.push_back(a.keyword);
      return answerList(names, type, data, size);
    }
    const std::string* v = m_desc.global(name);
    if (v == nullptr) return E_INVALIDARG;
    std::string_view key = name;
    // The value decides before the keyword does: whatever the attribute is called, exactly True or
    // False is answered as a BOOL. The keywords below only sort out what remains.
    if (*v == "True" || *v == "False") return answerLong(kADT_BOOL, *v == "True", type, data, size);
    if (key == "LanguageLevel" || key == "FreeVM")
      return answerLong(kADT_DWORD, std::strtol(v->c_str(), nullptr, 10), type, data, size);
    if (key == "NickName" || key == "ModelName") return answerWide(qv::widen(*v), type, data, size);
    return answerText(*v, type, data, size);
  }

  HRESULT featureAttribute(PCSTR feature, PCSTR name, PDWORD type, PBYTE* data, PDWORD size) {
    faultPoint(CoreHelperCall::GetFeatureAttribute);
    if (type == nullptr || data == nullptr || size == nullptr) return E_POINTER;
    int i = feature == nullptr ? -1 : indexOf(feature);
    if (i < 0) return E_INVALIDARG;
    const CoreFeature& f = m_desc.features[i];
    bool installable = f.group == "InstallableOptions";
    bool ordered = !f.orderSection.empty();
    // Each name is listed under the same condition that guards its answer below. Change the two
    // together, or the list will offer a name that is then refused.
    if (name == nullptr) {
      std::vector<std::string> names{"DisplayName"};
      if (!f.takesValue) names.push_back("DefaultOption");
      if (!f.uiType.empty()) names.push_back("OpenUIType");
      if (installable) names.push_back("OpenGroupType");
      if (ordered) names.insert(names.end(), {"OrderDependencySection", "OrderDependencyValue"});
      return answerList(names, type, data, size);
    }
    std::string_view key = name;
    if (key == "DisplayName") return answerWide(f.displayName, type, data, size);
    if (key == "DefaultOption" && !f.takesValue)
      return answerText(f.defaultOption, type, data, size);
    if (key == "OpenUIType" && !f.uiType.empty()) return answerText(f.uiType, type, data, size);
    if (key == "OpenGroupType" && installable) return answerText(f.group, type, data, size);
    if (key == "OrderDependencySection" && ordered)
      return answerText(f.orderSection, type, data, size);
    if (key == "OrderDependencyValue" && ordered)
      return answerLong(kADT_LONG, f.orderValue, type, data, size);
    return E_INVALIDARG;
  }

  HRESULT optionAttribute(PCSTR feature, PCSTR option, PCSTR name, PDWORD type, PBYTE* data,
                          PDWORD size) {
    faultPoint(CoreHelperCall::GetOptionAttribute);
    if (type == nullptr || data == nullptr || size == nullptr) return E_POINTER;
    int i = feature == nullptr ? -1 : indexOf(feature);
    if (i < 0 || option == nullptr) return E_INVALIDARG;
    const CoreFeature& f = m_desc.features[i];
    const CoreOption* o = host::findOption(f, option);
    if (o == nullptr) return E_INVALIDARG;
    bool page = f.name == "PageSize";
    bool custom = page && o->name == "CustomPageSize";
    // Set only for a PageSize option other than CustomPageSize whose size can be found; without it
    // neither PaperDimension nor ImageableArea is offered or answered.
    auto paper = page && !custom ? host::corePaper(m_desc, o->name) : std::nullopt;
    const std::string* margins = m_desc.global("HWMargins");
    if (name == nullptr) {
      std::vector<std::string> names{"DisplayName", "Invocation"};
      if (paper) names.push_back("PaperDimension");
      if (paper && host::findAttribute(o->attributes, "ImageableArea"))
        names.push_back("ImageableArea");
      // The custom page has no fixed dimensions, so it lists limits and margins taken from the
      // printer's global attributes, each only when present.
      if (custom) {
        if (margins != nullptr) names.push_back("HWMargins");
        if (m_desc.global("MaxMediaWidth")) names.push_back("MaxMediaWidth");
        if (m_desc.global("MaxMediaHeight")) names.push_back("MaxMediaHeight");
        if (!m_desc.customSizeParams.empty()) names.push_back("ParamCustomPageSize");
      }
      return answerList(names, type, data, size);
    }
    std::string_view key = name;
    if (key == "DisplayName") return answerWide(o->displayName, type, data, size);
    if (key == "Invocation") {
      // The invocation is returned as raw bytes without a terminating zero, so the caller has to
      // go by the size.
      auto& b = m_bytes.emplace_back(o->invocation.begin(), o->invocation.end());
      return answer(kADT_BINARY, b, type, data, size);
    }
    if (paper && key == "PaperDimension") {
      // Already in the unit of the answer, so it is not passed through points().
      LONG v[2] = {paper->size.cx, paper->size.cy};
      return answerLongs(kADT_SIZE, v, 2, type, data, size);
    }
    if (paper && key == "ImageableArea") {
      // As the PPD gives it, from the lower-left corner: "top" is the upper edge.
      const std::string* area = host::findAttribute(o->attributes, "ImageableArea");
      // The source order is left, bottom, right, top, while the answer is left, top, right,
      // bottom. An area of "0 0 612 792" becomes 0, 279400, 215900, 0.
      double llx = 0, lly = 0, urx = 0, ury = 0;
      std::istringstream in(area ? *area : std::string());
      // Fewer than four readable numbers, or no text at all, is refused rather than answered with
      // a partial rectangle.
      if (!(in >> llx >> lly >> urx >> ury)) return E_INVALIDARG;
      LONG v[4] = {points(llx), points(ury), points(urx), points(lly)};
      return answerLongs(kADT_RECT, v, 4, type, data, size);
    }
    if (custom && key == "HWMargins" && margins != nullptr) {
      // Reordered like ImageableArea: "9 18 9 36" gives 3175, 12700, 3175, 6350. Numbers missing
      // from the end stay 0 here and do not fail the call.
      std::istringstream in(*margins);  // left bottom right top, points
      double l = 0, b = 0, r = 0, t = 0;
      in >> l >> b >> r >> t;
      LONG v[4] = {points(l), points(t), points(r), points(b)};
      return answerLongs(kADT_RECT, v, 4, type, data, size);
    }
    if (custom && (key == "MaxMediaWidth" || key == "MaxMediaHeight")) {
      const std::string* v = m_desc.global(key);
      if (v == nullptr) return E_INVALIDARG;
      return answerLong(kADT_DWORD, points(std::strtod(v->c_str(), nullptr)), type, data, size);
    }
    if (custom && key == "ParamCustomPageSize" && !m_desc.customSizeParams.empty()) {
      std::vector<LONG> v;
      // Relies on a non-empty parameter list holding an entry for each index below
      // CUSTOMPARAM_MAX. The result is a flat run of order, minimum and maximum per parameter.
      for (int k = 0; k < CUSTOMPARAM_MAX; ++k) {
        CUSTOMSIZEPARAM p = m_desc.customSizeParams[k];
        // Orientation is a choice and not a length, so its limits are passed on unscaled.
        if (k != CUSTOMPARAM_ORIENTATION) p = {p.dwOrder, points(p.lMinVal), points(p.lMaxVal)};
        v.insert(v.end(), {p.dwOrder, p.lMinVal, p.lMaxVal});
      }
      return answerLongs(kADT_CUSTOMSIZEPARAMS, v.data(), v.size(), type, data, size);
    }
    return E_INVALIDARG;
  }

 private:
  // Converts points to micrometres, 72 points being one inch or 25400 micrometres, rounded to the
  // nearest: 612 points become 215900.
  static LONG points(double v) { return static_cast<LONG>(std::lround(v * 25400.0 / 72.0)); }

  // A null DEVMODE selects the helper's own copy, and cb is then ignored. Either buffer is checked
  // again on each call, so the stored one is not assumed to be well formed.
  const BYTE* partOf(const DEVMODEW* dm, DWORD cb) {
    if (dm == nullptr) {
      return corePart(reinterpret_cast<const DEVMODEW*>(m_devmode.data()),
                      static_cast<DWORD>(m_devmode.size()), m_layout);
    }
    return corePart(dm, cb, m_layout);
  }
  // Casting const away is sound here because the bytes lie either in the caller's writable DEVMODE
  // or in m_devmode.
  BYTE* partOf(DEVMODEW* dm, DWORD cb) {
    return const_cast<BYTE*>(partOf(static_cast<const DEVMODEW*>(dm), cb));
  }

  // The position found doubles as the offset of the feature's option byte, so the order of
  // features decides the storage. Names are compared with case.
  int indexOf(std::string_view feature) const {
    for (size_t i = 0; i < m_desc.features.size(); ++i)
      if (m_desc.features[i].name == feature) return static_cast<int>(i);
    return -1;
  }

  // Appending to a deque does not move its existing elements, so earlier c_str() pointers hold
  // even for short strings stored inside the string object. A vector would break them when it
  // grows.
  const char* keep(std::string s) {
    m_texts.push_back(std::move(s));
    return m_texts.back().c_str();
  }

  // "%CustomPageSize": width, height, width offset and height offset in points, then the
  // feed direction (a name or its number).
  static bool parseCustomSize(std::string_view text, LONG out[5]) {
    // "612 792 0 0 ShortEdge" is read as 612, 792, 0, 0, 1.
    std::istringstream in{std::string(text)};
    for (int k = 0; k < 4; ++k) {
      double v = 0;
      // Negative numbers are refused, and the upper bound keeps the rounded value well inside a
      // LONG.
      if (!(in >> v) || v < 0 || v > 1e6) return false;
      out[k] = static_cast<LONG>(std::lround(v));
    }
    std::string feed, rest;
    // Exactly one word must follow the four numbers; anything after it makes the whole text
    // invalid.
    if (!(in >> feed) || (in >> rest)) return false;
    for (LONG k = 0; k < 2; ++k)
      if (feed == kFeedNames[k]) {
        out[4] = k;
        return true;
      }
    // A feed direction may also be a single digit from 0 to 3; 2 and 3 have no name and can only
    // be given this way.
    if (feed.size() == 1 && feed[0] >= '0' && feed[0] <= '3') {
      out[4] = feed[0] - '0';
      return true;
    }
    return false;
  }

  std::string customSizeText(const BYTE* part) const {
    LONG v[5];
    // Copied out because the position inside the DEVMODE need not be aligned for a LONG.
    std::memcpy(v, part + m_layout.optionsEnd, sizeof v);
    std::string s;
    for (int k = 0; k < 4; ++k) s += std::to_string(v[k]) + " ";
    // The reverse of parseCustomSize: 0 and 1 are written as names, any other stored number as
    // digits, so 2 and 3 can be read back too.
    s += v[4] >= 0 && v[4] < 2 ? std::string(kFeedNames[v[4]]) : std::to_string(v[4]);
    return s;
  }

  // Hands out a pointer into bytes without copying, so the vector must be an element of m_bytes; a
  // local one would leave the caller with a dangling pointer.
  HRESULT answer(DWORD t, const std::vector<BYTE>& bytes, PDWORD type, PBYTE* data, PDWORD size) {
    *type = t;
    *data = const_cast<BYTE*>(bytes.data());
    *size = static_cast<DWORD>(bytes.size());
    return S_OK;
  }
  HRESULT answerLongs(DWORD t, const LONG* v, size_t n, PDWORD type, PBYTE* data, PDWORD size) {
    auto& b = m_bytes.emplace_back(n * sizeof(LONG));
    std::memcpy(b.data(), v, b.size());
    return answer(t, b, type, data, size);
  }
  HRESULT answerLong(DWORD t, LONG v, PDWORD type, PBYTE* data, PDWORD size) {
    return answerLongs(t, &v, 1, type, data, size);
  }
  // The reported size includes the terminating zero.
  HRESULT answerText(const std::string& s, PDWORD type, PBYTE* data, PDWORD size) {
    auto& b = m_bytes.emplace_back(s.begin(), s.end());
    b.push_back(0);
    return answer(kADT_ASCII, b, type, data, size);
  }
  HRESULT answerWide(const std::u16string& s, PDWORD type, PBYTE* data, PDWORD size) {
    // The buffer starts zeroed with room for one extra character, which becomes the terminator.
    // The size is in bytes, so "A4" reports 6.
    auto& b = m_bytes.emplace_back((s.size() + 1) * sizeof(WCHAR), 0);
    std::memcpy(b.data(), s.data(), s.size() * sizeof(WCHAR));
    return answer(kADT_UNICODE, b, type, data, size);
  }
  // Builds a multi-string: each name ends in a zero and one more zero closes the list, so "A" and
  // "B" take five bytes. An empty list is a single zero.
  HRESULT answerList(const std::vector<std::string>& names, PDWORD type, PBYTE* data, PDWORD size) {
    auto& b = m_bytes.emplace_back();
    for (const auto& n : names) {
      b.insert(b.end(), n.begin(), n.end());
      b.push_back(0);
    }
    b.push_back(0);
    return answer(kADT_ASCII, b, type, data, size);
  }

  // The features the DEVMODE part has room for; only a description with more is copied.
  static std::shared_ptr<const CoreDescription> fitted(std::shared_ptr<const CoreDescription> d) {
    const CoreLayout layout = layoutOf(d->postScript);
    const size_t room = layout.optionsEnd - layout.optionsOffset;
    // Room is counted in bytes, which equals features because each one takes a single byte.
    if (d->features.size() <= room) return d;
    // The description may be shared with other helpers, so the excess features are dropped from a
    // private copy.
    auto cut = std::make_shared<CoreDescription>(*d);
    cut->features.resize(room);
    return cut;
  }

  // Declaration order matters: m_desc binds to this object, and m_layout is computed from m_desc,
  // so both must come after it.
  std::shared_ptr<const CoreDescription> m_shared;
  const CoreDescription& m_desc = *m_shared;
  std::u16string m_printer;
  std::vector<uint8_t> m_devmode;
  CoreLayout m_layout;
  std::vector<PCSTR> m_featureNames;
  std::map<std::string, std::vector<PCSTR>> m_optionNames;
  // Answers handed out stay valid while the helper lives.
  std::deque<std::string> m_texts;
  std::deque<std::u16string> m_wide;
  std::deque<std::vector<BYTE>> m_bytes;
};

// Host-only interface to reach a helper's state from its IUnknown.
constexpr IID kIID_CoreState = {
    0x51c0a0e1, 0x7d42, 0x4b6e, {0x9a, 0x31, 0x0c, 0x5e, 0x2f, 0x14, 0x88, 0x03}};

/// The COM object: reference counting and the IPrintCoreHelper methods, each one line
/// into CoreState.
template <class Iface>
class HelperBase : public Iface {
 public:
  explicit HelperBase(std::unique_ptr<CoreState> s) : m_s(std::move(s)) {}
  virtual ~HelperBase() = default;

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    // Lets stateOf recognise a helper made here. The pointer is a plain CoreState and not an
    // interface, so it must not be released and is good only while the helper lives.
    if (riid == kIID_CoreState) {
      *ppv = m_s.get();  // no reference: the caller holds the helper
      return S_OK;
    }
    // iid() is supplied by the derived class, so each helper answers for its own interface and
    // refuses that of the other core.
    if (riid == IID_IUnknown || riid == IID_IPrintCoreHelper || riid == iid()) {
      *ppv = static_cast<Iface*>(this);
      this->AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    // The count is copied first, since the member no longer exists once the object deletes itself.
    ULONG r = --m_refs;
    if (r == 0) delete this;
    return r;
  }

  HRESULT GetOption(const DEVMODEW* dm, DWORD cb, PCSTR feature, PCSTR* option) override {
    return m_s->getOption(dm, cb, feature, option);
  }
  // The BOOL is not passed on; setOptions applies the pairs in the same way for either value.
  HRESULT SetOptions(DEVMODEW* dm, DWORD cb, BOOL, const PRINT_FEATURE_OPTION* pairs, DWORD n,
                     DWORD* written, DWORD* result) override {
    return m_s->setOptions(dm, cb, pairs, n, written, result);
  }
  HRESULT EnumConstrainedOptions(const DEVMODEW*, DWORD, PCSTR, PCSTR**, DWORD*) override {
    return E_NOTIMPL;
  }
  HRESULT WhyConstrained(const DEVMODEW*, DWORD, PCSTR, PCSTR, const PRINT_FEATURE_OPTION**,
                         DWORD*) override {
    return E_NOTIMPL;
  }
  HRESULT EnumFeatures(PCSTR** list, DWORD* n) override { return m_s->enumFeatures(list, n); }
  HRESULT EnumOptions(PCSTR feature, PCSTR** list, DWORD* n) override {
    return m_s->enumOptions(feature, list, n);
  }
  HRESULT GetFontSubstitution(PCWSTR face, PCWSTR* device) override {
    return m_s->getFontSubstitution(face, device);
  }
  HRESULT SetFontSubstitution(PCWSTR face, PCWSTR device) override {
    return m_s->setFontSubstitution(face, device);
  }
  HRESULT CreateInstanceOfMSXMLObject(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID riid,
                                      LPVOID* ppv) override {
#if defined(QV_HAVE_LIBXML2)
    return qv::xml::createMsxmlObject(clsid, outer, context, riid, ppv);
#else
    (void)clsid, (void)outer, (void)context, (void)riid;
    if (ppv != nullptr) *ppv = nullptr;
    return REGDB_E_CLASSNOTREG;
#endif
  }

 protected:
  virtual const IID& iid() const = 0;
  std::unique_ptr<CoreState> m_s;

 private:
  // Starts at 1: the creator owns the first reference and gives it up with Release.
  ULONG m_refs = 1;
};

class UniHelper final : public HelperBase<IPrintCoreHelperUni> {
 public:
  using HelperBase::HelperBase;
  HRESULT CreateGDLSnapshot(DEVMODEW*, DWORD, DWORD, IStream** s) override {
    // The stream pointer is cleared even though the call is not implemented, so the caller does
    // not keep a stale value.
    if (s != nullptr) *s = nullptr;
    return E_NOTIMPL;
  }
  HRESULT CreateDefaultGDLSnapshot(DWORD, IStream** s) override {
    if (s != nullptr) *s = nullptr;
    return E_NOTIMPL;
  }

 private:
  const IID& iid() const override { return IID_IPrintCoreHelperUni; }
};

class PsHelper final : public HelperBase<IPrintCoreHelperPS> {
 public:
  using HelperBase::HelperBase;
  HRESULT GetGlobalAttribute(PCSTR name, PDWORD type, PBYTE* data, PDWORD size) override {
    return m_s->globalAttribute(name, type, data, size);
  }
  HRESULT GetFeatureAttribute(PCSTR feature, PCSTR name, PDWORD type, PBYTE* data,
                              PDWORD size) override {
    return m_s->featureAttribute(feature, name, type, data, size);
  }
  HRESULT GetOptionAttribute(PCSTR feature, PCSTR option, PCSTR name, PDWORD type, PBYTE* data,
                             PDWORD size) override {
    return m_s->optionAttribute(feature, option, name, type, data, size);
  }

 private:
  const IID& iid() const override { return IID_IPrintCoreHelperPS; }
};

// Gives nullptr for a null helper and for an object that does not know the private IID, which the
// host functions below use to tell foreign objects apart.
CoreState* stateOf(IUnknown* helper) {
  void* p = nullptr;
  if (helper == nullptr || FAILED(helper->QueryInterface(kIID_CoreState, &p))) return nullptr;
  return static_cast<CoreState*>(p);
}

}  // namespace

namespace host {

// Returns a helper holding one reference that the caller must release, or nullptr when the printer
// is unknown or its description cannot be loaded.
IUnknown* createCoreHelper(std::u16string_view printerName) {
  auto setup = printer(printerName);
  if (!setup) return nullptr;
  std::u16string file = setup->dataFile;
  // A bare file name is looked up in the driver folder; one containing a backslash or a colon
  // already carries a path and is used as it is.
  if (file.find_first_of(u"\\:") == std::u16string::npos && !setup->driverFolder.empty())
    file = setup->driverFolder + u"\\" + file;
  auto desc = sharedCoreDescription(hostPath(file));
  if (!desc) return nullptr;
  // Read now because desc is moved into the state before the choice of helper is made.
  bool ps = desc->postScript;
  std::vector<uint8_t> dm = setup->devmode;
  // A printer without a stored DEVMODE gets the default one of the matching core, since corePart
  // would refuse an empty buffer.
  if (dm.empty()) dm = defaultDevmode(setup->name, ps ? CoreDriver::PScript5 : CoreDriver::Unidrv);
  auto state = std::make_unique<CoreState>(std::move(desc), setup->name, std::move(dm));
  if (ps) return static_cast<IPrintCoreHelperPS*>(new PsHelper(std::move(state)));
  return static_cast<IPrintCoreHelperUni*>(new UniHelper(std::move(state)));
}

// Returns a copy, so later SetOptions calls do not alter it; an object that is no helper gives an
// empty vector.
std::vector<uint8_t> coreHelperDevmode(IUnknown* helper) {
  CoreState* s = stateOf(helper);
  return s ? s->devmode() : std::vector<uint8_t>();
}

bool setCoreHelperDevmode(IUnknown* helper, const std::vector<uint8_t>& devmode) {
  CoreState* s = stateOf(helper);
  // Checked against this helper's own layout before the replacement, so a DEVMODE that is refused
  // leaves the current one in place.
  if (s == nullptr || corePart(reinterpret_cast<const DEVMODEW*>(devmode.data()),
                               static_cast<DWORD>(devmode.size()), s->layout()) == nullptr)
    return false;
  s->devmode() = devmode;
  return true;
}

void failCoreHelperCalls(CoreHelperCall call, int count) {
  std::lock_guard<std::mutex> g(hostState().lock);
  // Replaces the number still owed instead of adding to it, so a count of 0 switches the fault
  // off.
  hostState().faults[call] = count;
}

void setCoreFontSubstitution(std::u16string_view printerName, std::u16string_view trueTypeFace,
                             std::u16string_view deviceFont) {
  std::lock_guard<std::mutex> g(hostState().lock);
  // Both names are folded exactly as getFontSubstitution folds them; a difference between the two
  // would make entries impossible to find.
  auto& table = hostState().fonts[qv::folded(printerName)];
  if (deviceFont.empty())
    table.erase(qv::folded(trueTypeFace));
  else
    table[qv::folded(trueTypeFace)] = std::u16string(deviceFont);
}

}  // namespace host
