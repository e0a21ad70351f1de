// pf/framework/src/devmode/featureondevmode.cpp - value objects of packed store fields
// Fields are little-endian; wider integers are cut to the field's width on writing, and
// every write zero-fills the whole field first so no old bytes stay behind.
#include "qvpf/featureondevmode.h"

#include "qvpf/codepage.h"
#include "qvpf/textutil.h"

#include "win/error.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace Qvpf {
namespace {

// Element sizes and flags by type id; keep in step with the kDataType ids.
constexpr std::array<DataTypeInfo, 11> kDataTypes = {{
    {"CHAR", kDataTypeChar, 1, false, true, false},
    {"SHORT", kDataTypeShort, 2, false, true, false},
    {"LONG", kDataTypeLong, 4, false, true, false},
    {"FLOAT", kDataTypeFloat, 4, false, false, false},
    {"DOUBLE", kDataTypeDouble, 8, false, false, false},
    {"BOOL", kDataTypeBool, 1, false, true, false},
    {"BIT", kDataTypeBit, 0, true, true, true},
    {"BYTE", kDataTypeByte, 1, false, true, true},
    {"WORD", kDataTypeWord, 2, false, true, false},
    {"DWORD", kDataTypeDword, 4, false, true, false},
    {"STR", kDataTypeStr, 2, false, false, true},
}};

// Limits CHAR text both ways, terminator included, so at most 1023 characters are read or written
// even when the field is larger.
constexpr uint32_t kMaxCharText = 1024;

// Together with IsUnsignedType this sorts the integer types. FLOAT, DOUBLE, BIT and STR belong to
// neither group, so the integer accessors and the pickOne class refuse them.
bool IsSignedType(uint8_t type) {
  return type == kDataTypeChar || type == kDataTypeShort || type == kDataTypeLong;
}
bool IsUnsignedType(uint8_t type) {
  return type == kDataTypeBool || type == kDataTypeByte || type == kDataTypeWord ||
         type == kDataTypeDword;
}

// Layout answers worked out from the description alone, kept with it.
struct LayoutMemo : CDescriptionMemo {
  // Guards both maps, but is held only for lookups and inserts, not while an answer is worked out.
  // Two threads may therefore compute the same answer, and emplace keeps the first.
  std::mutex lock;
  // SelectLayoutFeatures by its arguments: whether the features were found, those kept.
  std::unordered_map<std::string, std::pair<bool, std::vector<VnfNodeHandle>>> selections;
  // FillFeatureLayoutEntry by node: whether it filled, the entry.
  std::unordered_map<uint32_t, std::pair<bool, FeatureLayoutEntry>> entries;
};

// Null means either that the child is missing or that it has no value; callers cannot tell the two
// apart.
const char* AttributeOf(CDeviceDescription_PlugIn& desc, const VnfNodeHandle& node,
                        const char* keyword) {
  VnfNodeHandle child;
  if (desc.FindChild(&node, &child, keyword, 0) != S_OK) return nullptr;
  return desc.GetNodeValue(&child);
}

bool AttributeIs(CDeviceDescription_PlugIn& desc, const VnfNodeHandle& node, const char* keyword,
                 const char* expected, const char* fallback) {
  const char* value = AttributeOf(desc, node, keyword);
  // The fallback stands in for a missing attribute. With a null fallback, a missing attribute
  // matches nothing.
  if (value == nullptr) value = fallback;
  return value != nullptr && std::strcmp(value, expected) == 0;
}

// Position of the first child with \p keyword among the node's children; false when there is
// none or it does not fit a byte.
bool ChildPosition(CDeviceDescription_PlugIn& desc, const VnfNodeHandle& node, uint32_t first,
                   const char* keyword, uint8_t* position) {
  VnfNodeHandle child;
  if (desc.FindChild(&node, &child, keyword, 0) != S_OK) return false;
  const auto index = static_cast<uint32_t>(child.index);
  // The lower bound is tested first because the unsigned subtraction would wrap. With the first
  // child at 120, a child at 130 gets position 10; one at 376 is refused, as 256 does not fit.
  if (index < first || index - first > 0xFF) return false;
  *position = static_cast<uint8_t>(index - first);
  return true;
}

}  // namespace

// --- Data types -----------------------------------------------------------------------

const DataTypeInfo* FindDataType(std::string_view name) {
  // The match is exact and case-sensitive, so "dword" finds nothing.
  for (const DataTypeInfo& row : kDataTypes)
    if (name == row.name) return &row;
  return nullptr;
}

// Uses the code as a row index, which works only while the table rows stay in id order. The code
// must come without the layout flag bits.
const DataTypeInfo* DataTypeOf(uint8_t code) {
  return code < kDataTypes.size() ? &kDataTypes[code] : nullptr;
}

// --- Layout ---------------------------------------------------------------------------

bool ParseDataTypeText(CDeviceDescription_PlugIn& desc, const char* text, uint8_t* code,
                       uint8_t* elementSize, uint16_t* count) {
  // The first word is the type name, the second an optional element count. No text at all means
  // one DWORD, and "LONG" alone means one LONG.
  std::vector<std::string> words;
  if (text == nullptr) {
    words.push_back("DWORD");
  } else {
    desc.SplitList(text, &words);
    // "CHAR 32" is one list item: its blank separates the two words.
    if (words.size() == 1) {
      const size_t blank = words[0].find(' ');
      if (blank != std::string::npos) {
        const size_t next = words[0].find_first_not_of(' ', blank);
        // The second word is copied out before the first is cut. "CHAR 32" has its blank at 4 and
        // gives "CHAR" and "32"; a trailing blank adds no second word.
        if (next != std::string::npos) words.push_back(words[0].substr(next));
        words[0].resize(blank);
      }
    }
  }
  if (words.empty()) return false;
  const DataTypeInfo* type = FindDataType(words[0]);
  if (type == nullptr) return false;
  uint32_t n = 1;
  // The count is stored in 16 bits, so 65536 is refused, while 0 passes and gives a field without
  // bytes. The outputs are written only after this last check and stay untouched on failure.
  if (words.size() > 1 && (words[1].empty() || !ParseUInt(words[1].c_str(), &n) || n > 0xFFFF))
    return false;
  *code = type->code;
  *elementSize = type->elementSize;
  *count = static_cast<uint16_t>(n);
  return true;
}

namespace {

// Fills a local entry and copies it out only on success. The offset is left for
// AssignLayoutOffsets, since it depends on the fields placed before this one.
bool WorkOutLayoutEntry(CDeviceDescription_PlugIn& desc, const VnfNodeHandle& feature,
                        FeatureLayoutEntry* entry) {
  FeatureLayoutEntry e;
  e.node = static_cast<uint32_t>(feature.index);
  uint8_t code = 0;
  if (!ParseDataTypeText(desc, AttributeOf(desc, feature, "*DataType:"), &code, &e.elementSize,
                         &e.count))
    return false;
  // The type code and the flags share this byte, so the flags are added with OR once the code is
  // in place.
  e.typeByte = code;
  if (AttributeIs(desc, feature, "*InputType:", "PickOne", nullptr))
    e.typeByte |= kLayoutPickOneBit;
  if (AttributeIs(desc, feature, "*Security:", "Encrypt", nullptr)) e.typeByte |= kLayoutEncryptBit;
  // The index of the first child, 0 when there is none. The positions below count from it, and
  // GetDefaultText adds it back to find the default node.
  const uint32_t first = desc.HasChildren(&feature);
  if (first == 0) return false;
  // Without a "*DefaultOption:" the first "*Option:" serves as the default; a feature with neither
  // gets no entry.
  if (!ChildPosition(desc, feature, first, "*DefaultOption:", &e.defaultPosition) &&
      !ChildPosition(desc, feature, first, "*Option:", &e.defaultPosition))
    return false;
  VnfNodeHandle order;
  // The order attribute may be missing, but one that is present must have a position that fits a
  // byte.
  if (desc.FindChild(&feature, &order, "*DMOrder:", 0) == S_OK &&
      !ChildPosition(desc, feature, first, "*DMOrder:", &e.orderPosition))
    return false;
  *entry = e;
  return true;
}

}  // namespace

// Answers from the memo where it can. Failures are remembered too, so an unusable feature is
// examined once and then refused straight away; *entry is written only on success.
bool FillFeatureLayoutEntry(CDeviceDescription_PlugIn& desc, const VnfNodeHandle& feature,
                            FeatureLayoutEntry* entry) {
  if (entry == nullptr) return false;
  // Only the index's low 32 bits name the node.
  const auto node = static_cast<uint32_t>(feature.index);
  LayoutMemo& memo = desc.Memo<LayoutMemo>();
  {
    std::lock_guard<std::mutex> lock(memo.lock);
    if (const auto it = memo.entries.find(node); it != memo.entries.end()) {
      if (!it->second.first) return false;
      *entry = it->second.second;
      return true;
    }
  }
  FeatureLayoutEntry e;
  // Worked out with the lock released, so a slow walk through the description does not hold up
  // other threads.
  const bool filled = WorkOutLayoutEntry(desc, feature, &e);
  std::lock_guard<std::mutex> lock(memo.lock);
  memo.entries.emplace(node, std::make_pair(filled, e));
  if (filled) *entry = e;
  return filled;
}

// Returns its own copy of the list, so the caller may change it without touching the memo. A null
// data type selects nothing.
std::vector<VnfNodeHandle> SelectLayoutFeatures(CDeviceDescription_PlugIn& desc,
                                                const char* oemDataType, const char* featureType,
                                                const char* featureProperty, int32_t coreKind) {
  if (oemDataType == nullptr) return {};
  // Every store of every settings object asks again: the answer is kept by its arguments.
  std::string key = oemDataType;
  // The zero characters keep the parts apart, and "=" tells an empty text from a null one.
  // "EXTERNAL" with type "POPUP", no property and core kind 0 gives the parts "EXTERNAL",
  // "=POPUP", an empty part and "0".
  for (const char* text : {featureType, featureProperty}) {
    key += '\0';
    if (text != nullptr) key.append(1, '=').append(text);
  }
  key += '\0';
  key += std::to_string(coreKind);
  LayoutMemo& memo = desc.Memo<LayoutMemo>();
  {
    std::lock_guard<std::mutex> lock(memo.lock);
    if (const auto it = memo.selections.find(key); it != memo.selections.end()) {
      if (!it->second.first) return {};
      return it->second.second;
    }
  }
  std::vector<VnfNodeHandle> features;
  const bool found = desc.FindNodes(nullptr, "*Feature:", &features) == S_OK;
  if (found) {
    // Features with a keyword map for the current core are dropped for every data type but
    // "TEMPORARY". Core kind 0 looks for the GPD map, any other kind for the PPD map.
    const bool keepCoreMapped = std::strcmp(oemDataType, "TEMPORARY") == 0;
    const char* coreMap = coreKind == 0 ? "*GPDKeywordMap:" : "*PPDKeywordMap:";
    std::erase_if(features, [&](const VnfNodeHandle& f) {
      // There is no fallback here: a feature without "*OEMDataType:" belongs to no selection.
      if (!AttributeIs(desc, f, "*OEMDataType:", oemDataType, nullptr)) return true;
      // A feature that names no type counts as DOC_PROPERTY, so it is selected for that type and
      // not for PRINTER_PROPERTY or POPUP.
      if (featureType != nullptr &&
          !AttributeIs(desc, f, "*Featuretype:", featureType, "DOC_PROPERTY"))
        return true;
      // In the same way, a feature without a property counts as DEVICE_OPTIONS and not as
      // DEVICE_COMMUNICATION.
      if (featureProperty != nullptr &&
          !AttributeIs(desc, f, "*FeatureProperty:", featureProperty, "DEVICE_OPTIONS"))
        return true;
      return !keepCoreMapped && AttributeOf(desc, f, coreMap) != nullptr;
    });
  } else {
    // Drops whatever the failed search may have left in the list, so the memo and the caller both
    // get an empty one.
    features.clear();
  }
  std::lock_guard<std::mutex> lock(memo.lock);
  memo.selections.emplace(std::move(key), std::make_pair(found, features));
  return features;
}

// Must run before offsets are assigned, because they follow the order of the vector. The keys
// compare as text, so "10" sorts before "9".
void SortLayoutByDMOrder(CDeviceDescription_PlugIn& desc,
                         std::vector<FeatureLayoutEntry>& entries) {
  // A feature without "*DMOrder:" sorts by the empty text; equal keys keep description order,
  // so every component that lays out the same features gets the same offsets.
  std::vector<std::pair<std::string, FeatureLayoutEntry>> keyed;
  keyed.reserve(entries.size());
  for (const FeatureLayoutEntry& e : entries) {
    // Each key is read once here, so the comparisons need no further search of the description.
    const char* order = AttributeOf(desc, VnfNodeHandle{0, e.node}, "*DMOrder:");
    keyed.emplace_back(order != nullptr ? order : "", e);
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) entries[i] = keyed[i].second;
}

// Packs the fields without padding: CHAR 32 followed by a DWORD gives offsets 0 and 32 and returns
// 36. The result is the end of the last field kept, start included.
uint32_t AssignLayoutOffsets(std::vector<FeatureLayoutEntry>& entries, uint32_t start) {
  uint32_t total = start;
  for (size_t i = 0; i < entries.size(); ++i) {
    const uint32_t size = uint32_t{entries[i].count} * entries[i].elementSize;
    // The first field that does not fit ends the layout, and all later ones go with it, even
    // smaller ones. At total 65530 an 8-byte field would end at 65538, past 65536, and is dropped.
    // The first test also stops a zero-size field at 65536, whose offset would not fit.
    if (total > 0xFFFF || total + size > 0x10000) {  // offsets are 16-bit
      entries.resize(i);
      break;
    }
    entries[i].offset = static_cast<uint16_t>(total);
    total += size;
  }
  return total;
}

// Selects, fills, sorts and then places, each step needing the one before. A feature whose entry
// cannot be filled is left out and takes no space.
uint32_t BuildFeatureLayout(CDeviceDescription_PlugIn& desc, const char* oemDataType,
                            const char* featureType, const char* featureProperty, int32_t coreKind,
                            bool sortByDMOrder, std::vector<FeatureLayoutEntry>& entries) {
  entries.clear();
  for (const VnfNodeHandle& f :
       SelectLayoutFeatures(desc, oemDataType, featureType, featureProperty, coreKind)) {
    FeatureLayoutEntry e;
    if (FillFeatureLayoutEntry(desc, f, &e)) entries.push_back(e);
  }
  if (sortByDMOrder) SortLayoutByDMOrder(desc, entries);
  return AssignLayoutOffsets(entries);
}

// Uses the same data type as store 0 in driversettings.cpp, with no further filter and always
// sorted.
uint32_t BuildPrivateDevmodeLayout(CDeviceDescription_PlugIn& desc, int32_t coreKind,
                                   std::vector<FeatureLayoutEntry>& entries) {
  return BuildFeatureLayout(desc, "OEMDM_MUST", nullptr, nullptr, coreKind, true, entries);
}

// --- CFeatureOnDevmode ----------------------------------------------------------------

CFeatureOnDevmode::CFeatureOnDevmode(CDeviceDescription_PlugIn* desc,
                                     const FeatureLayoutEntry& record)
    : m_node(record.node),
      m_count(record.count),
      m_offset(record.offset),
      m_defaultPosition(record.defaultPosition),
      m_orderPosition(record.orderPosition),
      m_elementSize(record.elementSize),
      m_typeByte(record.typeByte),
      m_desc(desc) {}

CFeatureOnDevmode::~CFeatureOnDevmode() = default;

// The reverse of the constructor. The values are matched by position, so their order here must
// follow the field order of FeatureLayoutEntry.
FeatureLayoutEntry CFeatureOnDevmode::Record() const {
  return {m_node, m_count, m_offset, m_defaultPosition, m_orderPosition, m_elementSize, m_typeByte};
}

// Gives empty text instead of null, so callers can use the result without a test.
const char* CFeatureOnDevmode::Name() const {
  const char* name = m_desc != nullptr ? m_desc->GetValueAt(m_node) : nullptr;
  return name != nullptr ? name : "";
}

// The length is in bytes, not characters. Text as long as the field or longer fills it completely
// and leaves no terminator.
bool CFeatureOnDevmode::SetString(BYTE* data, const char16_t* text, uint32_t byteLength) {
  return GetDataType() == kDataTypeStr && WriteBytes(data, text, byteLength);
}

bool CFeatureOnDevmode::SetReal(BYTE* data, double value) {
  if (m_count != 1) return false;
  if (GetDataType() == kDataTypeFloat) {
    // Converted first, because the leading four bytes of a double are not the float of the same
    // value.
    const auto f = static_cast<float>(value);
    return WriteBytes(data, &f, sizeof f);
  }
  return GetDataType() == kDataTypeDouble && WriteBytes(data, &value, sizeof value);
}

// Passes all four bytes; WriteBytes keeps as many as the field holds, low byte first, so 0x1234 in
// a BYTE field becomes 0x34.
bool CFeatureOnDevmode::SetUnsigned(BYTE* data, uint32_t value) {
  return m_count == 1 && IsUnsignedType(GetDataType()) && WriteBytes(data, &value, sizeof value);
}

bool CFeatureOnDevmode::SetSigned(BYTE* data, int32_t value) {
  return m_count == 1 && IsSignedType(GetDataType()) && WriteBytes(data, &value, sizeof value);
}

// Shorter data leaves zeros behind it: 3 bytes in an 8-byte field are followed by five zeros.
// Longer data is cut to the field. A zero length is refused, so it cannot be used to clear a
// field.
bool CFeatureOnDevmode::WriteBytes(BYTE* data, const void* source, uint32_t length) {
  if (data == nullptr || source == nullptr || length == 0) return false;
  const uint32_t size = GetDataSize();
  std::memset(Field(data), 0, size);
  std::memcpy(Field(data), source, std::min(size, length));
  return true;
}

bool CFeatureOnDevmode::GetString(const BYTE* data, char16_t* buffer, uint32_t byteLength) {
  return GetDataType() == kDataTypeStr && ReadBytes(data, buffer, byteLength);
}

bool CFeatureOnDevmode::GetReal(const BYTE* data, double* value) {
  if (m_count != 1 || value == nullptr) return false;
  if (GetDataType() == kDataTypeFloat) {
    // A FLOAT field is read at its own width and then widened; its four bytes copied into a double
    // would give another number.
    float f = 0;
    if (!ReadBytes(data, &f, sizeof f)) return false;
    *value = f;
    return true;
  }
  return GetDataType() == kDataTypeDouble && ReadBytes(data, value, sizeof *value);
}

// ReadBytes clears all four bytes before copying, so a narrow field arrives with its high bytes
// zero.
bool CFeatureOnDevmode::GetUnsigned(const BYTE* data, uint32_t* value) {
  return m_count == 1 && value != nullptr && IsUnsignedType(GetDataType()) &&
         ReadBytes(data, value, sizeof *value);
}

// Each width is read into its own type so that the sign carries over: the SHORT bytes FE FF give
// -2, where a copy into a cleared 32-bit integer would give 65534.
bool CFeatureOnDevmode::GetSigned(const BYTE* data, int32_t* value) {
  if (m_count != 1 || value == nullptr || data == nullptr) return false;
  switch (GetDataType()) {
    case kDataTypeChar: {
      int8_t v = 0;
      ReadBytes(data, &v, sizeof v);
      *value = v;
      return true;
    }
    case kDataTypeShort: {
      int16_t v = 0;
      ReadBytes(data, &v, sizeof v);
      *value = v;
      return true;
    }
    case kDataTypeLong: return ReadBytes(data, value, sizeof *value);
    default: return false;
  }
}

// Only null is checked, so the data must reach to the end of this field. A buffer larger than the
// field ends in zeros, a smaller one gets the leading bytes.
bool CFeatureOnDevmode::ReadBytes(const BYTE* data, void* buffer, uint32_t length) {
  if (data == nullptr || buffer == nullptr) return false;
  std::memset(buffer, 0, length);
  std::memcpy(buffer, Field(data), std::min(GetDataSize(), length));
  return true;
}

void CFeatureOnDevmode::SetDefaultText(const std::string& text) { m_defaultText = text; }

// Loads the default from the description on first use and keeps it; text given to SetDefaultText
// takes its place. After an empty text was set, the next call reads the description again.
void CFeatureOnDevmode::GetDefaultText(std::string* text) {
  if (m_defaultText.empty() && m_desc != nullptr) {
    const VnfNodeHandle node{0, m_node};
    const uint32_t first = m_desc->HasChildren(&node);
    const char* value = first != 0 ? m_desc->GetValueAt(first + m_defaultPosition) : nullptr;
    if (value != nullptr) m_defaultText = value;
  }
  if (text != nullptr) *text = m_defaultText;
}

// --- CFeatureOnDevmode_pickOne --------------------------------------------------------

CFeatureOnDevmode_pickOne::CFeatureOnDevmode_pickOne(CDeviceDescription_PlugIn* desc,
                                                     const FeatureLayoutEntry& record)
    : CFeatureOnDevmode(desc, record) {}

CFeatureOnDevmode_pickOne::~CFeatureOnDevmode_pickOne() = default;

// Numbers the options from 1, and a "*Value:" restarts the count. Three options of which only the
// second has a value, 5, get the numbers 1, 5 and 6.
void CFeatureOnDevmode_pickOne::BuildOptionTable() {
  if (m_tableBuilt || m_desc == nullptr) return;
  // Set before the search, so a failed one is not repeated and the table stays empty.
  m_tableBuilt = true;
  const VnfNodeHandle feature{0, m_node};
  std::vector<VnfNodeHandle> options;
  if (m_desc->FindNodes(&feature, "*Option:", &options) != S_OK) return;
  int32_t number = 1;
  for (const VnfNodeHandle& option : options) {
    VnfNodeHandle value;
    if (m_desc->FindChild(&option, &value, "*Value:", 0) == S_OK) {
      const char* text = m_desc->GetNodeValue(&value);
      // A missing value or text that is no number counts as 0, and the next option then continues
      // at 1.
      number = text != nullptr ? std::atoi(text) : 0;
    }
    m_options.emplace(number, m_desc->GetNodeValue(&option));  // the first option keeps it
    ++number;
  }
}

// Turns the stored number into the name of the option that carries it. A number with no option
// fails and leaves *text as it was.
bool CFeatureOnDevmode_pickOne::GetValueText(const BYTE* data, const char** text) {
  if (data == nullptr || text == nullptr) return false;
  BuildOptionTable();
  int32_t number = 0;
  const uint8_t type = GetDataType();
  if (IsSignedType(type)) {
    if (!GetSigned(data, &number)) return false;
  } else if (IsUnsignedType(type)) {
    uint32_t u = 0;
    if (!GetUnsigned(data, &u)) return false;
    // The table keys are signed, so a DWORD field holding 0xFFFFFFFF matches an option with the
    // value -1. SetValueText converts back the same way.
    number = static_cast<int32_t>(u);
  } else {
    return false;
  }
  const auto found = m_options.find(number);
  if (found == m_options.end() || found->second == nullptr) return false;
  *text = found->second;
  return true;
}

bool CFeatureOnDevmode_pickOne::SetValueText(BYTE* data, const char* text) {
  if (data == nullptr || text == nullptr) return false;
  BuildOptionTable();
  // Names are compared exactly, with case. An option without a name is passed over.
  const auto found = std::find_if(m_options.begin(), m_options.end(), [&](const auto& option) {
    return option.second != nullptr && std::strcmp(option.second, text) == 0;
  });
  if (found == m_options.end()) return false;
  const uint8_t type = GetDataType();
  if (IsSignedType(type)) return SetSigned(data, found->first);
  if (IsUnsignedType(type)) return SetUnsigned(data, static_cast<uint32_t>(found->first));
  return false;
}

// --- CFeatureOnDevmode_any ------------------------------------------------------------

CFeatureOnDevmode_any::CFeatureOnDevmode_any(CDeviceDescription_PlugIn* desc,
                                             const FeatureLayoutEntry& record)
    : CFeatureOnDevmode(desc, record) {}

CFeatureOnDevmode_any::~CFeatureOnDevmode_any() = default;

// Equal texts share one stored string, so repeated reads of the same value add nothing. The
// pointer stays good as long as m_texts holds the string.
const char* CFeatureOnDevmode_any::Keep(std::string text) {
  return m_texts.insert(std::move(text)).first->c_str();
}

bool CFeatureOnDevmode_any::GetValueText(const BYTE* data, const char** text) {
  if (data == nullptr || text == nullptr) return false;
  char number[64];
  switch (GetDataType()) {
    case kDataTypeChar: {
      // The field's last byte is its terminator.
      const uint32_t n = std::min<uint32_t>(m_count, kMaxCharText);
      const char* field = reinterpret_cast<const char*>(Field(data));
      // Stops at the first zero byte and never takes the field's last byte as text, so a CHAR
      // field of count 1 reads as empty.
      const size_t length = n == 0 ? 0 : strnlen(field, n - 1);
      *text = Keep(std::string(field, length));
      return true;
    }
    case kDataTypeShort:
    case kDataTypeLong: {
      int32_t v = 0;
      // Fails for a count other than 1, so number arrays have no text form here.
      if (!GetSigned(data, &v)) return false;
      std::snprintf(number, sizeof number, "%ld", static_cast<long>(v));
      *text = Keep(number);
      return true;
    }
    case kDataTypeFloat:
    case kDataTypeDouble: {
      double v = 0;
      if (!GetReal(data, &v)) return false;
      // Prints six decimals, so 0.5 becomes "0.500000".
      std::snprintf(number, sizeof number, "%lf", v);
      *text = Keep(number);
      return true;
    }
    case kDataTypeBool: {
      uint32_t v = 0;
      const bool ok = GetUnsigned(data, &v);
      *text = ok && v != 0 ? "True" : "False";
      return ok;
    }
    case kDataTypeByte:
      if (m_count > 1) {
        // Byte arrays read as hex. This buffer is reused, so unlike the kept texts, the pointer is
        // good only until the next read of this kind.
        m_hexText = BytesToHex(Field(data), m_count);
        *text = m_hexText.c_str();
        return true;
      }
      [[fallthrough]];
    case kDataTypeWord:
    case kDataTypeDword: {
      uint32_t v = 0;
      if (!GetUnsigned(data, &v)) return false;
      std::snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(v));
      *text = Keep(number);
      return true;
    }
    case kDataTypeStr: {
      // One extra step beyond the field is not needed: a field without a zero unit gives its full
      // length, and otherwise the text ends at the first zero.
      std::u16string wide(m_count, u'\0');
      if (m_count != 0 && !GetString(data, wide.data(), GetDataSize())) return false;
      const size_t end = wide.find(u'\0');
      if (end != std::u16string::npos) wide.resize(end);
      *text = Keep(WideToUtf8(wide));
      return true;
    }
    default: return false;
  }
}

bool CFeatureOnDevmode_any::SetValueText(BYTE* data, const char* text) {
  if (data == nullptr || text == nullptr) return false;
  switch (GetDataType()) {
    case kDataTypeChar: {
      if (m_count == 0) return false;
      // Leaves room for the terminator: "LetterPlus" in a CHAR field of 8 keeps the 7 characters
      // "LetterP". Empty text still writes one zero byte, which clears the field.
      const size_t keep = std::min<size_t>({std::strlen(text), m_count - 1u, kMaxCharText - 1});
      std::string cut(text, keep);
      return WriteBytes(data, cut.c_str(),
                        static_cast<uint32_t>(std::min<size_t>(keep + 1, m_count)));
    }
    case kDataTypeShort:
    case kDataTypeLong: {
      int32_t v = 0;
      // Text that does not parse leaves the field unchanged.
      return ParseInt(text, &v) && SetSigned(data, v);
    }
    case kDataTypeFloat:
    case kDataTypeDouble: {
      double v = 0;
      // Text that is no number is stored as 0 here, where the integer cases refuse it.
      if (std::sscanf(text, "%lf", &v) != 1) v = 0;
      return SetReal(data, v);
    }
    // Only the exact word "False", as GetValueText writes it, stores 0; any other text stores 1.
    case kDataTypeBool: return SetUnsigned(data, std::strcmp(text, "False") == 0 ? 0 : 1);
    case kDataTypeByte:
      if (m_count > 1) {
        std::vector<BYTE> bytes(GetDataSize());
        uint32_t capacity = static_cast<uint32_t>(bytes.size());
        if (HexToBytes(text, bytes.data(), &capacity) != S_OK) return false;
        // Two digits make a byte and an odd last digit counts as one, so five digits write 3 bytes
        // and WriteBytes zeroes the rest of the field. Empty text writes nothing and fails.
        const auto decoded = static_cast<uint32_t>((std::strlen(text) + 1) / 2);
        return WriteBytes(data, bytes.data(), decoded);
      }
      [[fallthrough]];
    case kDataTypeWord:
    case kDataTypeDword: {
      uint32_t v = 0;
      return ParseUInt(text, &v) && SetUnsigned(data, v);
    }
    case kDataTypeStr: {
      if (m_count == 0) return false;
      std::u16string wide = Utf8ToWide(text);
      // An empty result from text that was not empty means the conversion failed; stopping here
      // keeps the old value from being cleared.
      if (wide.empty() && *text != '\0') return false;
      if (wide.size() > m_count - 1u) wide.resize(m_count - 1u);
      // The length covers the terminator: "A4" writes 6 bytes, and empty text writes 2.
      return SetString(data, wide.c_str(), static_cast<uint32_t>((wide.size() + 1) * 2));
    }
    default: return false;
  }
}

}  // namespace Qvpf
