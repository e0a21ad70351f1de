// platform/src/printcore/core_description.cpp - reading a GPD or a PPD for the core stand-in
// Only what plug-ins ask the core about is read: features, options and their defaults,
// display names, the paper entries, master units, the custom page size. Everything else
// in the files is kept as plain entries or skipped.

#include "host/printcore.h"

#include "common/file_stamp.h"
#include "common/text.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

namespace host {

// Turns the text of a GPD or PPD printer description into a CoreDescription and answers questions
// about it. sharedCoreDescription reads a file through a cache checked by file stamp, picks the
// parser by how the text begins and hands out a shared read-only result. The GPD path builds a
// tree of entries and maps it to features; the PPD path collects flat statements by keyword and
// joins them to their features at the end. corePaper then works out paper sizes in microns from an
// option's attributes. Lookups by name return the first match, as a pointer into the description.
const CoreFeature* CoreDescription::feature(std::string_view name) const {
  for (const auto& f : features)
    if (f.name == name) return &f;
  return nullptr;
}

// The two formats name the paper source feature differently; null when the file has none.
const CoreFeature* CoreDescription::inputSlots() const {
  return feature(postScript ? "InputSlot" : "InputBin");
}

// The keyword must be spelled as its parser stored it: GPD keywords keep the star and colon
// ("*PageDimensions:"), PPD ones have neither ("DefaultPageSize").
const std::string* CoreDescription::global(std::string_view keyword) const {
  return findAttribute(globals, keyword);
}

const CoreOption* findOption(const CoreFeature& f, std::string_view name) {
  for (const auto& o : f.options)
    if (o.name == name) return &o;
  return nullptr;
}

// The result points into the vector, so adding attributes may invalidate it.
const std::string* findAttribute(const std::vector<CoreAttribute>& attributes,
                                 std::string_view keyword) {
  for (const auto& a : attributes)
    if (a.keyword == keyword) return &a.value;
  return nullptr;
}

}  // namespace host

namespace {

using host::CoreAttribute;
using host::CoreDescription;
using host::CoreFeature;
using host::CoreOption;

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Blanks are trimmed outside the quotes only, and just one outer pair is removed. A lone quote
// character is kept as it is.
std::string unquote(std::string_view s) {
  s = trim(s);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return std::string(s);
}

/// "PAIR(x, y)" or "(x,y)": the two numbers; false without both.
bool numberPair(std::string_view s, long& x, long& y) {
  auto open = s.find('(');
  if (open == std::string_view::npos) return false;
  auto comma = s.find(',', open);
  if (comma == std::string_view::npos) return false;
  auto close = s.find(')', comma);
  if (close == std::string_view::npos) return false;
  // "PAIR(1200, 600)" gives 1200 and 600. strtol stops at the first character that is not part of
  // a number, and a part with no number at all counts as 0.
  x = std::strtol(std::string(s.substr(open + 1, comma - open - 1)).c_str(), nullptr, 10);
  y = std::strtol(std::string(s.substr(comma + 1, close - comma - 1)).c_str(), nullptr, 10);
  return true;
}

/// The numbers of a blank-separated list ("12 12 583 830").
std::vector<double> numbers(std::string_view s) {
  // Reading stops at the first word that is not a number, so callers must check how many they got.
  std::vector<double> out;
  std::istringstream in{std::string(s)};
  double v;
  while (in >> v) out.push_back(v);
  return out;
}

// ---- GPD ----

/// One GPD entry: "*Keyword:" with its value and, when a brace block follows, its entries.
struct GpdEntry {
  // The keyword keeps its star and colon, as in "*Option:". An empty brace block looks the same as
  // no block, since both leave children empty.
  std::string keyword;
  std::string value;
  std::vector<GpdEntry> children;
};

// A single position moves forward through the text, shared by all levels of the recursion. Only a
// view is held, so the text must outlive the scanner.
class GpdScanner {
 public:
  explicit GpdScanner(std::string_view text) : m_text(text) {}

  /// Entries up to the end or the closing brace of the current block.
  std::vector<GpdEntry> entries(int depth) {
    std::vector<GpdEntry> out;
    while (true) {
      skipBlanks();
      if (m_pos >= m_text.size()) return out;
      char c = m_text[m_pos];
      if (c == '}') {
        ++m_pos;
        // At depth 0 there is no open block to end, so only a nested call returns here.
        if (depth > 0) return out;
        continue;  // a stray close brace at the top is ignored
      }
      if (c == '{') {  // a block with no entry before it: read and drop
        ++m_pos;
        if (depth < kMaxDepth) entries(depth + 1);
        continue;
      }
      if (c == '*' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '%') {
        skipLine();
        continue;
      }
      if (c != '*') {
        skipLine();
        continue;
      }
      GpdEntry e;
      // readEntry has already moved to the line end when it fails, so the loop still makes
      // progress.
      if (!readEntry(e)) continue;
      // Line ends count as blanks, so the opening brace may stand on a later line than its entry.
      skipBlanks();
      if (m_pos < m_text.size() && m_text[m_pos] == '{') {
        ++m_pos;
        if (depth < kMaxDepth) e.children = entries(depth + 1);
      }
      out.push_back(std::move(e));
    }
  }

 private:
  // Bounds the recursion, so that a file with endless open braces cannot exhaust the stack.
  static constexpr int kMaxDepth = 32;

  void skipBlanks() {
    while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' ||
                                     m_text[m_pos] == '\r' || m_text[m_pos] == '\n'))
      ++m_pos;
  }
  void skipLine() {
    while (m_pos < m_text.size() && m_text[m_pos] != '\n') ++m_pos;
  }

  // "*Keyword: value": the value ends at the line end, at a brace or at the next entry
  // on the same line, outside quotes and parentheses.
  bool readEntry(GpdEntry& e) {
    size_t start = m_pos;
    auto colon = m_text.find(':', start);
    auto eol = m_text.find('\n', start);
    // The colon must be on the entry's own line; otherwise the search would have found one
    // belonging to a later entry.
    if (colon == std::string_view::npos || (eol != std::string_view::npos && colon > eol)) {
      skipLine();
      return false;
    }
    e.keyword = std::string(m_text.substr(start, colon - start + 1));
    m_pos = colon + 1;
    size_t v = m_pos;
    bool quoted = false;
    int parens = 0;
    while (m_pos < m_text.size()) {
      char c = m_text[m_pos];
      // The line end closes the value even inside an open quote or parenthesis.
      if (c == '\n') break;
      if (c == '"') quoted = !quoted;
      if (!quoted) {
        if (c == '(') ++parens;
        // An extra closing parenthesis is ignored, so the count cannot go negative and hide later
        // braces.
        if (c == ')' && parens > 0) --parens;
        // The brace is left unread, because entries() decides whether it opens or closes a block.
        // "*Feature: Duplex {" thus gives the value "Duplex".
        if (parens == 0 && (c == '{' || c == '}')) break;
        // A star begins a new entry only after a blank: "*A: 1 *B: 2" gives "1" and leaves "*B:"
        // for the next call, while "2*3" stays whole.
        if (parens == 0 && c == '*' && m_pos > v &&
            (m_text[m_pos - 1] == ' ' || m_text[m_pos - 1] == '\t'))
          break;
      }
      ++m_pos;
    }
    e.value = unquote(m_text.substr(v, m_pos - v));
    return true;
  }

  std::string_view m_text;
  size_t m_pos = 0;
};

// A "*Name:" entry wins wherever it stands; next comes the first "*rcNameID:" without its leading
// "=", and last the entry's own name.
std::u16string gpdDisplayName(const std::vector<GpdEntry>& entries, const std::string& name) {
  for (const auto& e : entries)
    if (e.keyword == "*Name:") return qv::widen(e.value);
  for (const auto& e : entries)
    if (e.keyword == "*rcNameID:") {
      std::string_view id = e.value;
      if (!id.empty() && id.front() == '=') id.remove_prefix(1);
      // Leaving the loop here falls back to the option's own name.
      if (id == "RCID_DMPAPER_SYSTEM_NAME") break;  // the system's name of the paper
      return qv::widen(id);
    }
  return qv::widen(name);
}

// Entries with a non-empty block are left out, since an attribute has room for just a keyword and
// a text.
std::vector<CoreAttribute> plainEntries(const std::vector<GpdEntry>& entries) {
  std::vector<CoreAttribute> out;
  for (const auto& e : entries)
    if (e.children.empty()) out.push_back({e.keyword, e.value});
  return out;
}

// ---- PPD ----

/// One PPD statement: "*Main Option/Translation: value".
struct PpdLine {
  // The main keyword is stored without its star, and parts that are absent stay empty. "*PageSize
  // A4/A4 Paper: x" gives "PageSize", "A4", "A4 Paper" and "x".
  std::string main;
  std::string option;
  std::string translation;
  std::string value;
};

std::vector<PpdLine> ppdLines(std::string_view text) {
  std::vector<PpdLine> out;
  size_t pos = 0;
  // The position is shared with the loop for quoted values below, so lines taken into a value are
  // not read again as statements.
  auto nextLine = [&](std::string_view& line) {
    if (pos >= text.size()) return false;
    auto eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    line = text.substr(pos, eol - pos);
    pos = eol + 1;
    return true;
  };
  std::string_view line;
  while (nextLine(line)) {
    line = trim(line);
    if (line.size() < 2 || line[0] != '*' || line[1] == '%') continue;
    auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;  // "*End" and the like
    PpdLine l;
    std::string_view head = line.substr(1, colon - 1);
    auto blank = head.find_first_of(" \t");
    l.main = std::string(head.substr(0, blank));
    if (blank != std::string_view::npos) {
      std::string_view opt = trim(head.substr(blank));
      auto slash = opt.find('/');
      l.option = std::string(trim(opt.substr(0, slash)));
      if (slash != std::string_view::npos) l.translation = std::string(trim(opt.substr(slash + 1)));
    }
    std::string value(trim(line.substr(colon + 1)));
    // A quoted value runs on over the following lines up to its closing quote.
    if (!value.empty() && value[0] == '"' && value.find('"', 1) == std::string::npos) {
      // Continuation lines are added untrimmed and with their line breaks, which keeps multi-line
      // code in its form. Without a closing quote the value runs to the end of the text.
      std::string_view more;
      while (nextLine(more)) {
        value += '\n';
        value += more;
        if (more.find('"') != std::string_view::npos) break;
      }
      value = std::string(trim(value));
    }
    l.value = unquote(value);
    out.push_back(std::move(l));
  }
  return out;
}

// The position in this list is the index into customSizeParams, so its order must match the
// CUSTOMPARAM_ constants, and CUSTOMPARAM_MAX must not exceed its length. Unknown names give -1.
int customParamIndex(std::string_view name) {
  static constexpr std::string_view kNames[] = {"Width", "Height", "WidthOffset", "HeightOffset",
                                                "Orientation"};
  for (int i = 0; i < CUSTOMPARAM_MAX; ++i)
    if (kNames[i] == name) return i;
  return -1;
}

}  // namespace

namespace host {

// Does not reject any text: one without usable entries gives a description with no features.
std::optional<CoreDescription> parseGpd(std::string_view text) {
  CoreDescription d;
  d.postScript = false;
  GpdScanner scanner(text);
  for (auto& e : scanner.entries(0)) {
    if (e.keyword == "*Feature:") {
      CoreFeature f;
      f.name = e.value;
      f.displayName = gpdDisplayName(e.children, f.name);
      for (const auto& c : e.children) {
        if (c.keyword == "*DefaultOption:") f.defaultOption = c.value;
        if (c.keyword != "*Option:") continue;
        CoreOption o;
        o.name = c.value;
        o.displayName = gpdDisplayName(c.children, o.name);
        o.attributes = plainEntries(c.children);
        f.options.push_back(std::move(o));
      }
      f.attributes = plainEntries(e.children);
      // Without a stated default, the first option in the file stands in for it.
      if (f.defaultOption.empty() && !f.options.empty()) f.defaultOption = f.options[0].name;
      d.features.push_back(std::move(f));
      continue;
    }
    if (e.keyword == "*MasterUnits:") {
      long x = 0, y = 0;
      // Both values must be positive because toMicrons divides by them; otherwise the units keep
      // their initial values.
      if (numberPair(e.value, x, y) && x > 0 && y > 0) {
        d.masterUnitsX = static_cast<DWORD>(x);
        d.masterUnitsY = static_cast<DWORD>(y);
      }
    }
    // "*MasterUnits:" arrives here as well, so it is also kept as a plain global.
    if (e.children.empty()) d.globals.push_back({e.keyword, e.value});
  }
  return d;
}

std::optional<CoreDescription> parsePpd(std::string_view text) {
  CoreDescription d;
  d.postScript = true;
  // PPD lengths are in points, 72 to the inch.
  d.masterUnitsX = d.masterUnitsY = 72;
  // Option entries by main keyword, in file order; features by the order of *OpenUI.
  std::map<std::string, std::vector<const PpdLine*>> byMain;
  std::map<std::string, std::string> defaults;
  // byMain and custom keep pointers into this vector, so it must not change until parsing is done.
  auto lines = ppdLines(text);
  std::string group;
  const PpdLine* custom = nullptr;
  // One zeroed slot for each parameter; the list is emptied again below if the file sets none, so
  // an empty list means no limits were given.
  d.customSizeParams.assign(CUSTOMPARAM_MAX, CUSTOMSIZEPARAM{0, 0, 0});
  bool anyCustomParam = false;
  for (const auto& l : lines) {
    if (l.main == "OpenGroup") {
      // Only the part before the slash is kept: "Finishing/Finishing Options" gives "Finishing".
      group = l.value.substr(0, l.value.find('/'));
    } else if (l.main == "CloseGroup") {
      group.clear();
    } else if (l.main == "OpenUI" || l.main == "JCLOpenUI") {
      CoreFeature f;
      // The option part names the feature with its star, so "*OpenUI *Duplex/Two-Sided: PickOne"
      // gives "Duplex".
      f.name = l.option.size() > 1 && l.option[0] == '*' ? l.option.substr(1) : l.option;
      f.displayName = qv::widen(l.translation.empty() ? f.name : l.translation);
      f.uiType = l.value;
      f.group = group;
      d.features.push_back(std::move(f));
    } else if (l.main == "CloseUI" || l.main == "JCLCloseUI" || l.main == "End") {
    } else if (l.main == "OrderDependency") {
      // For "10 AnySetup *Resolution" numbers() stops at the first word and yields 10; the stream
      // below then steps over that number to reach the section and the keyword.
      auto v = numbers(l.value);
      std::istringstream in(l.value);
      std::string order, section, key;
      in >> order >> section >> key;
      if (!key.empty() && key[0] == '*') key.erase(0, 1);
      // The features read so far are searched, so the statement takes effect only after the
      // feature's *OpenUI.
      for (auto& f : d.features)
        if (f.name == key) {
          f.orderSection = section;
          f.orderValue = v.empty() ? 0 : static_cast<LONG>(v[0]);
        }
    } else if (l.main == "ParamCustomPageSize") {
      int i = customParamIndex(l.option);
      std::istringstream in(l.value);
      double order = 0, lo = 0, hi = 0;
      std::string type;
      // All four parts must be readable, otherwise the slot stays as it was.
      if (i >= 0 && (in >> order >> type >> lo >> hi)) {
        d.customSizeParams[i] = {static_cast<LONG>(order), static_cast<LONG>(std::lround(lo)),
                                 static_cast<LONG>(std::lround(hi))};
        anyCustomParam = true;
      }
    } else if (l.main == "CustomPageSize" && l.option == "True") {
      // Set aside, because it becomes an extra option of PageSize and also adds a feature of its
      // own at the end.
      custom = &l;
    } else if (l.main.rfind("Default", 0) == 0 && l.option.empty()) {
      // The seven letters of "Default" are cut off, so "DefaultPageSize" is filed under
      // "PageSize". A repeated default replaces the earlier one.
      defaults[l.main.substr(7)] = l.value;
      d.globals.push_back({l.main, l.value});
    } else if (!l.option.empty()) {
      // Stored by keyword and joined after the loop, so options are found whether they stand
      // before or after their *OpenUI.
      byMain[l.main].push_back(&l);
    } else {
      d.globals.push_back({l.main, l.value});
    }
  }
  if (!anyCustomParam) d.customSizeParams.clear();
  for (auto& f : d.features) {
    for (const PpdLine* l : byMain[f.name]) {
      CoreOption o;
      o.name = l->option;
      o.displayName = qv::widen(l->translation.empty() ? l->option : l->translation);
      o.invocation = l->value;
      f.options.push_back(std::move(o));
    }
    // The default is taken as written, without a check that an option of that name exists.
    if (auto it = defaults.find(f.name); it != defaults.end()) f.defaultOption = it->second;
    if (f.defaultOption.empty() && !f.options.empty()) f.defaultOption = f.options[0].name;
  }
  // Paper entries belong to the options of PageSize.
  for (auto& f : d.features) {
    if (f.name != "PageSize") continue;
    // Entries are matched by option name: a PaperDimension for A4 goes to the A4 option of
    // PageSize. Entries that match no option are dropped.
    for (const char* key : {"PaperDimension", "ImageableArea"})
      for (const PpdLine* l : byMain[key])
        for (auto& o : f.options)
          if (o.name == l->option) o.attributes.push_back({key, l->value});
    // Added after the fallback for a missing default has run, so that fallback cannot pick it.
    if (custom != nullptr) {
      CoreOption o;
      o.name = "CustomPageSize";
      o.displayName = qv::widen(custom->translation.empty() ? o.name : custom->translation);
      o.invocation = custom->value;
      f.options.push_back(std::move(o));
    }
  }
  // The options the PostScript core adds of its own.
  CoreFeature nup;
  // These features are added to every PPD, whatever the file itself contains.
  nup.name = "%PagePerSheet";
  nup.displayName = qv::widen(nup.name);
  for (const char* n : {"1", "2", "4", "6", "9", "16", "Booklet"})
    nup.options.push_back(CoreOption{n, qv::widen(n), {}, {}});
  nup.defaultOption = "1";
  d.features.push_back(std::move(nup));
  // "Advanced printing features": whether the core spools EMF.
  CoreFeature emf;
  emf.name = "%MetafileSpooling";
  emf.displayName = qv::widen(emf.name);
  for (const char* n : {"True", "False"})
    emf.options.push_back(CoreOption{n, qv::widen(n), {}, {}});
  emf.defaultOption = "True";
  d.features.push_back(std::move(emf));
  if (custom != nullptr) {
    CoreFeature cps;
    cps.name = "%CustomPageSize";
    cps.displayName = qv::widen(cps.name);
    // This feature has no options to choose from; it is present only if the file has a
    // *CustomPageSize True statement.
    cps.takesValue = true;
    d.features.push_back(std::move(cps));
  }
  return d;
}

namespace {

/// The last description read of each file with the text it was parsed from: the core
/// keeps its parsed form too. A file whose stamp has not changed is not read again, one
/// read again with the same text is not parsed again.
struct ParsedDescription {
  qv::FileStamp stamp;
  // While false, a matching stamp is not enough and the file is read again.
  bool trusted = false;
  std::string text;
  // Shared, so a caller may keep using a description after the cache has replaced or dropped it.
  std::shared_ptr<const CoreDescription> parsed;
};
// The lock covers the map and its entries. It is held while a file is read and parsed, so two
// threads do not parse the same file at once.
struct ParsedDescriptions {
  std::mutex lock;
  std::map<std::filesystem::path, ParsedDescription> byFile;
};
ParsedDescriptions& parsedDescriptions() {
  // Deliberately not destroyed, so it can still be used by code that runs while the program exits.
  static auto* p = new ParsedDescriptions;
  return *p;
}

}  // namespace

std::shared_ptr<const CoreDescription> sharedCoreDescription(const std::filesystem::path& file) {
  ParsedDescriptions& all = parsedDescriptions();
  std::lock_guard<std::mutex> g(all.lock);
  auto it = all.byFile.find(file);
  qv::FileStamp stamp;
  if (it != all.byFile.end() && it->second.trusted && qv::currentStamp(file, stamp) &&
      stamp == it->second.stamp)
    return it->second.parsed;
  std::string text;
  bool trusted = false;
  // When the file cannot be read its entry goes too, so an outdated description is not handed out.
  if (!qv::readStampedFile(file, text, stamp, trusted)) {
    if (it != all.byFile.end()) all.byFile.erase(it);
    return nullptr;
  }
  if (it == all.byFile.end()) it = all.byFile.emplace(file, ParsedDescription{}).first;
  ParsedDescription& d = it->second;
  d.stamp = stamp;
  d.trusted = trusted;
  // The new stamp is already stored, so a file rewritten with the same text returns the same
  // object as before and can skip the read next time if its stamp is trusted.
  if (d.parsed && d.text == text) return d.parsed;
  auto first = text.find_first_not_of(" \t\r\n");
  std::optional<CoreDescription> parsed;
  // Leading blanks and empty lines are skipped before the test. Whatever does not begin with this
  // PPD header, an empty text included, goes to the GPD parser.
  if (first != std::string::npos && text.compare(first, 11, "*PPD-Adobe:") == 0)
    parsed = parsePpd(text);
  else
    parsed = parseGpd(text);
  d.parsed = parsed ? std::make_shared<const CoreDescription>(std::move(*parsed)) : nullptr;
  // Moved only after parsing, because both parsers read from this string.
  d.text = std::move(text);
  // A text that does not parse is read and tried again next time.
  if (!d.parsed) d.trusted = false;
  return d.parsed;
}

// Returns a copy that the caller may change without affecting the cached one.
std::optional<CoreDescription> readCoreDescription(const std::filesystem::path& file) {
  auto d = sharedCoreDescription(file);
  if (!d) return std::nullopt;
  return *d;
}

namespace {

// Lengths past what a LONG holds stay at its end.
LONG toMicrons(double v, DWORD unitsPerInch) {
  // An inch is 25400 microns: 595 points at 72 to the inch give 209902.8, rounded to 209903.
  const double m = std::round(v * 25400.0 / unitsPerInch);
  // NaN would pass both range checks below, and converting it, or a value out of range, to LONG is
  // undefined.
  if (std::isnan(m)) return 0;
  if (m <= static_cast<double>(std::numeric_limits<LONG>::min()))
    return std::numeric_limits<LONG>::min();
  if (m >= static_cast<double>(std::numeric_limits<LONG>::max()))
    return std::numeric_limits<LONG>::max();
  return static_cast<LONG>(m);
}

}  // namespace

// Gives nothing when the paper feature, the option or its dimensions are missing. A missing
// printable area is no failure: the whole sheet is used instead.
std::optional<CorePaper> corePaper(const CoreDescription& d, std::string_view option) {
  const CoreFeature* f = d.feature(d.postScript ? "PageSize" : "PaperSize");
  if (f == nullptr) return std::nullopt;
  const CoreOption* o = findOption(*f, option);
  if (o == nullptr) return std::nullopt;
  CorePaper p;
  if (d.postScript) {
    const std::string* dim = findAttribute(o->attributes, "PaperDimension");
    auto wh = dim ? numbers(*dim) : std::vector<double>();
    if (wh.size() < 2) return std::nullopt;
    p.size = {toMicrons(wh[0], 72), toMicrons(wh[1], 72)};
    p.imageableArea = {0, 0, p.size.cx, p.size.cy};
    const std::string* area = findAttribute(o->attributes, "ImageableArea");
    auto a = area ? numbers(*area) : std::vector<double>();
    // The vertical axis is flipped to count from the top edge. With a height of 842 and the area
    // "12 12 583 830", top is 842 - 830 = 12 and bottom is 842 - 12 = 830.
    if (a.size() >= 4)  // lower-left origin in the PPD
      p.imageableArea = {toMicrons(a[0], 72), toMicrons(wh[1] - a[3], 72), toMicrons(a[2], 72),
                         toMicrons(wh[1] - a[1], 72)};
    return p;
  }
  long w = 0, h = 0;
  const std::string* dim = findAttribute(o->attributes, "*PageDimensions:");
  if (dim == nullptr || !numberPair(*dim, w, h)) return std::nullopt;
  // GPD sizes are in master units, which may differ between the two directions, so each is
  // converted with its own.
  p.size = {toMicrons(w, d.masterUnitsX), toMicrons(h, d.masterUnitsY)};
  p.imageableArea = {0, 0, p.size.cx, p.size.cy};
  long x = 0, y = 0, aw = 0, ah = 0;
  const std::string* origin = findAttribute(o->attributes, "*PrintableOrigin:");
  const std::string* area = findAttribute(o->attributes, "*PrintableArea:");
  // Both entries are needed, since the right and bottom edges are origin plus size: origin (100,
  // 50) with area (1000, 2000) ends at (1100, 2050). The sums are made in double so that they
  // cannot overflow a long.
  if (origin && area && numberPair(*origin, x, y) && numberPair(*area, aw, ah))
    p.imageableArea = {toMicrons(x, d.masterUnitsX), toMicrons(y, d.masterUnitsY),
                       toMicrons(double(x) + aw, d.masterUnitsX),
                       toMicrons(double(y) + ah, d.masterUnitsY)};
  return p;
}

}  // namespace host
