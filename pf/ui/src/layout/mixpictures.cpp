// pf/ui/src/layout/mixpictures.cpp - the mixed-size previews
#include "qvui/layout/mixsize.h"
#include "mixsizetables.h"
#include "qvpf/datamgr.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/user.h"

#include <array>
#include <string_view>

namespace Qvpf {

namespace mixpictures_cpp {

using namespace mixsize;

// Chooses the preview pictures for mixed-size printing from the current settings, in three forms.
// The first adds up a code from eight settings and looks it up in a map that LoadCodeTable fills;
// the second searches a pattern table for a code made of hex digits. The PLW form turns the
// settings into table indexes in ComputeState, and ComposeLayers stacks layers from them. Its
// Update keeps the last state in m_state and redraws when a fresh one differs. Each form shows a
// plain picture, chosen by Orientation, when mixed sizes are off.
constexpr uint32_t kPlainPortrait = 56568;
constexpr uint32_t kPlainOther = 56569;
// Lies far above the largest index ComputeState can build, 255 for sizeIndex, so it cannot be
// taken for a real row.
constexpr uint16_t kNoIndex = 0x7FFF;

// A null data manager counts as a failed read. The value is cleared on failure, so callers do not
// see a stale or half-written string.
bool Read(IDataMgr* data, const char* feature, std::string& value) {
  if (data != nullptr && SUCCEEDED(data->GetOptionString(feature, value))) return true;
  value.clear();
  return false;
}

std::string Value(IDataMgr* data, const char* feature) {
  std::string value;
  Read(data, feature, value);
  return value;
}

// An unreadable orientation, or a null data manager, gives an empty value and therefore the
// picture for the non-portrait case.
uint32_t PlainPicture(IDataMgr* data) {
  return Value(data, "Orientation") == "Portrait" ? kPlainPortrait : kPlainOther;
}

// The keyword codes of the PLW picture; papers past the ten mixed ones count as no family.
struct KeywordCode {
  std::string_view keyword;
  int32_t code;
};
// One list serves several settings, so a code has meaning only together with its feature:
// Portrait, Letter, On, Staple1 and 4Hole all give 1. None and 2Hole share 0, which is why
// ComputeState also looks at the punch keyword itself.
constexpr KeywordCode kKeywordCodes[] = {
    {"Portrait", 1},
    {"Landscape", 2},
    {"A3", 8},
    {"A4", 9},
    {"B4", 12},
    {"B5", 13},
    {"Letter", 1},
    {"Tabloid", 3},
    {"8KAI", 257},
    {"8KAI_GCO", 282},
    {"16KAI", 258},
    {"16KAI_GCO", 283},
    {"On", 1},
    {"Off", 0},
    {"Staple1", 1},
    {"Staple2", 2},
    {"Staple4", 2},
    {"None", 0},
    {"2Hole", 0},
    {"3Hole", 2},
    {"4Hole", 1},
    {"Kanban_S", 1001},
    {"Kanban", 1002},
    {"Kanban_L", 1003},
    {"Tag", 1004},
    {"Tag_L", 1005},
    {"A1", 1006},
    {"A2", 1007},
    {"A5", 11},
    {"A6", 70},
    {"ISO_B5", 1008},
    {"B6", 88},
    {"ISO_B6", 1009},
    {"DT_S_A3", 1010},
    {"SRA3", 1011},
    {"S_A4", 1012},
    {"A4_Cover", 1013},
    {"4x6", 1014},
    {"5x7", 1015},
    {"Statement", 6},
    {"Executive", 7},
    {"8x10", 1016},
    {"846x124", 1017},
    {"Folio", 14},
    {"Legal", 5},
    {"Letter_Cover", 1018},
    {"10x11", 1019},
    {"11x15", 1020},
    {"12x18", 1021},
    {"12x19", 1022},
    {"126x192", 1023},
    {"13x18", 1024},
    {"13x19", 1025},
    {"Postcard", 43},
    {"Postcard_Double", 69},
    {"JEnv_Kaku2", 1026},
    {"JEnv_Chou3", 1027},
    {"JEnv_Chou3_YOU", 1028},
    {"Env_YOU2", 1029},
    {"Env_YOU3", 1030},
    {"Env_YOU4", 1031},
    {"Env_C4", 30},
    {"Env_C5", 28},
    {"Env_COM10", 20},
    {"Env_DL", 27},
    {"Env_MONARCH", 37},
    {"LONG", 1032},
    {"LONG_A", 1033},
    {"LONG_Ax3", 1034},
    {"LONG_Ax4", 1035},
    {"LONG_B", 1036},
    {"LONG_Bx3", 1037},
    {"LONG_Bx4", 1038},
    {"SpecifySize", 256},
    {"JEnv_Kaku20", 1039},
    {"JEnv_Kaku6", 1040},
    {"JEnv_Chou4", 1041},
};
// Rotation needs a list of its own because Landscape and Portrait carry the opposite codes here, 1
// and 2 instead of 2 and 1.
constexpr KeywordCode kRotationCodes[] = {
    {"Off", 0}, {"Landscape", 1}, {"Portrait", 2}, {"All", 3}};

// Compares whole keywords, case included. On a miss code keeps its earlier value.
template <size_t N>
bool Code(const KeywordCode (&list)[N], const std::string& keyword, int32_t& code) {
  for (const KeywordCode& row : list) {
    if (row.keyword == keyword) {
      code = row.code;
      return true;
    }
  }
  return false;
}

// The setting's code, \p fallback when it cannot be read or is not listed.
template <size_t N>
int32_t SettingCode(IDataMgr* data, const KeywordCode (&list)[N], const char* feature,
                    int32_t fallback) {
  std::string value;
  int32_t code = fallback;
  if (Read(data, feature, value) && Code(list, value, code)) return code;
  return fallback;
}

// The letters a paper adds to a key; none for the papers outside the mixed pairs.
std::string_view SizeLetters(const std::string& paper) {
  // The GCO papers share the letters of their plain sizes and so find the same keyed pictures.
  static constexpr std::pair<std::string_view, std::string_view> kLetters[] = {
      {"A3", "A3"},     {"A4", "A4"},   {"B4", "B4"},       {"B5", "B5"},     {"Tabloid", "L11"},
      {"Letter", "LT"}, {"8KAI", "8K"}, {"8KAI_GCO", "8K"}, {"16KAI", "16K"}, {"16KAI_GCO", "16K"},
  };
  for (const auto& [size, letters] : kLetters)
    if (size == paper) return letters;
  return {};
}

BitmapLayer LayerOf(const Entry& entry) { return BitmapLayer{entry.id, entry.x, entry.y, 3}; }

}  // namespace mixpictures_cpp

using namespace mixpictures_cpp;

// --- The first form --------------------------------------------------------------------------

CBitmapCtrl_MixBitmap::~CBitmapCtrl_MixBitmap() {
  m_codes.clear();
  if (m_memoryBitmap != nullptr) DeleteObject(m_memoryBitmap);
  if (m_memoryDc != nullptr) DeleteDC(m_memoryDc);
}

// One static list shared by all controls of this class. GetCodedBitmapId writes each value it
// reads back into it, so a setting that cannot be read later keeps its last known value, or at
// first the default listed here.
std::vector<std::pair<std::string, std::string>>& CBitmapCtrl_MixBitmap::Pairs() {
  static std::vector<std::pair<std::string, std::string>> pairs = {
      {"PunchHoleInMenu", "None"},
      {"ZFoldHalfSheet", "Off"},
      {"ZFoldHalfSheetOrientation", "LeftBind"},
      {"MixPageOrientation", "Portrait"},
      {"Orientation", "Portrait"},
      {"ImageRotation", "Off"},
      {"StapleInMenu", "Off"},
      {"PaperSize", "A4"},
  };
  return pairs;
}

// Follows the check box in the dialog, not the stored setting. Without data, resource or item the
// box counts as unchecked and the plain picture is used.
uint32_t CBitmapCtrl_MixBitmap::GetBitmapId() {
  IDataMgr* data = GetDataMgr();
  std::u16string libraries;
  uint32_t item = 0;
  const bool checked =
      data != nullptr &&
      data->GetResource("CHK_D010_EnableMixSizePrint", "Resource", libraries, item) && item != 0 &&
      IsDlgButtonChecked(GetDialogWindow(), static_cast<int>(item & 0xFFFF)) == BST_CHECKED;
  return checked ? GetCodedBitmapId() : PlainPicture(data);
}

// Each setting adds its weight, shifted to its own place, and the sum is the key into m_codes. A
// value without a weight row ends in the portrait picture, an unlisted sum in the plain one for
// the orientation. While m_codes is empty every sum is unlisted, so LoadCodeTable has to run
// first.
uint32_t CBitmapCtrl_MixBitmap::GetCodedBitmapId() {
  IDataMgr* data = GetDataMgr();
  uint32_t code = 0;
  for (auto& [feature, value] : Pairs()) {
    std::string read;
    if (Read(data, feature.c_str(), read)) value = read;
    const WeightRow* row = nullptr;
    for (const WeightRow& w : kWeights) {
      if (feature == w.feature && value == w.value) {
        row = &w;
        break;
      }
    }
    if (row == nullptr) return kPlainPortrait;
    code += row->weight << row->shift;
  }
  auto it = m_codes.find(code);
  return it != m_codes.end() ? it->second : PlainPicture(data);
}

void CBitmapCtrl_MixBitmap::LoadCodeTable() {
  // The table is filled once; later calls keep it.
  if (!m_codes.empty()) return;
  constexpr uint32_t Z = 4, R = 8, M = 16, L = 32;
  constexpr std::array<uint32_t, 8> kPlain = {0, R, M, R | M, L, R | L, M | L, R | M | L};
  constexpr std::array<uint32_t, 8> kZ = {Z,     Z | R,     Z | M,     Z | R | M,
                                          Z | L, Z | R | L, Z | M | L, Z | R | M | L};
  // The blocks of staple 0 and punch 0 list their Z-fold codes in the pictures' own order.
  constexpr std::array<uint32_t, 8> kZSmall = {Z,     Z | M,     Z | R | L, Z | R | M | L,
                                               Z | R, Z | R | M, Z | L,     Z | M | L};
  constexpr std::array<uint32_t, 8> kZBig = {Z | R, Z | R | M, Z | L,     Z | M | L,
                                             Z,     Z | M,     Z | R | L, Z | R | M | L};
  // The ids are handed out in sequence, so the nesting and order of these loops are part of the
  // data: swapping two values would pair codes with the wrong pictures. 3 staples, 2 punches, 2
  // papers, 4 rotations and 16 bit sets give 768 codes, ids 55800 to 56567, ending just before
  // kPlainPortrait.
  uint32_t id = 55800;
  for (uint32_t staple : {0u, 1u, 2u}) {
    for (uint32_t punch : {0u, 1u}) {
      for (uint32_t paper : {1024u, 2048u}) {
        for (uint32_t rotation : {0u, 2u, 1u, 3u}) {
          // The parts occupy separate bits, so no two combinations share a code. For staple 0,
          // punch 0, paper 1024 and rotation 2 the base is 1024 + 128 = 1152; with bit 8 added the
          // code is 1160. That is the second code of the second block of 16, so its id is 55800 +
          // 16 + 1 = 55817.
          const uint32_t base = paper | (staple << 8) | (rotation << 6) | punch;
          const bool special = staple == 0 && punch == 0;
          const auto& zOrder = !special ? kZ : paper == 1024 ? kZSmall : kZBig;
          for (uint32_t bits : kPlain) m_codes[base | bits] = id++;
          for (uint32_t bits : zOrder) m_codes[base | bits] = id++;
        }
      }
    }
  }
  // Both codes lie above the loops' highest, 2813, so they replace none of the entries made there.
  m_codes[4096] = kPlainPortrait;
  m_codes[4097] = kPlainOther;
}

int CBitmapCtrl_MixBitmap::PaintBackground(HDC dc, int32_t width, int32_t height) {
  HWND window = GetControlWindow();
  // GetDC with a null window would return the DC of the whole screen, so the window is tested
  // first.
  HDC screen = window != nullptr ? GetDC(window) : nullptr;
  if (screen == nullptr) return 0;
  RECT client{};
  GetClientRect(window, &client);
  // Made on the first paint at the client size of that moment, then reused until the destructor.
  if (m_memoryDc == nullptr) {
    m_memoryDc = CreateCompatibleDC(screen);
    m_memoryBitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    if (m_memoryDc != nullptr && m_memoryBitmap != nullptr)
      SelectObject(m_memoryDc, m_memoryBitmap);
  }
  if (m_memoryDc != nullptr && m_memoryBitmap != nullptr) {
    BitBlt(m_memoryDc, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
    StretchBlt(dc, 0, 0, width, height, m_memoryDc, 0, 0, client.right, client.bottom, SRCCOPY);
  }
  // Pairs with the GetDC above. The result is 1 even when the memory DC or bitmap could not be
  // made and nothing was copied.
  ReleaseDC(window, screen);
  return 1;
}

// --- The second form -------------------------------------------------------------------------

uint32_t CBitmapCtrl_MixBitmap_Second::PatternCode(IDataMgr* data) {
  // All five settings must be readable, even BindPosition, which is unused when FitToOrientation
  // is Off. The result 0 means no pattern; a real code cannot be 0, since the paper size alone
  // adds 1 or 2.
  std::string orientation, other, rotation, fit, bind;
  if (!Read(data, "Orientation", orientation) || !Read(data, "MixPageOrientation", other) ||
      !Read(data, "ImageRotation", rotation) || !Read(data, "FitToOrientation", fit) ||
      !Read(data, "BindPosition", bind))
    return 0;
  uint32_t code = 0;
  if (IsPaperSizeInMacro(data, "@CM_PaperSize_Small"))
    code = 1;
  else if (IsPaperSizeInMacro(data, "@CM_PaperSize_Big"))
    code = 2;
  else
    return 0;
  // Each setting fills hex digits of its own, so the sums stay distinct. A small paper with
  // Portrait, a Landscape mixed page, rotation Off and fit Off gives 1 + 0x10 + 0x200 + 0x1000 +
  // 0x20000 = 0x21211.
  code += orientation == "Portrait" ? 0x10 : 0x20;
  code += other == "Portrait" ? 0x100 : 0x200;
  code += rotation == "Off"         ? 0x1000
          : rotation == "Portrait"  ? 0x2000
          : rotation == "Landscape" ? 0x4000
                                    : 0x8000;
  code += fit == "Off" ? 0x20000 : bind == "Pattern1" ? 0x110000 : 0x210000;
  return code;
}

uint32_t CBitmapCtrl_MixBitmap_Second::GetBitmapId() {
  IDataMgr* data = GetDataMgr();
  const uint32_t plain = Value(data, "Orientation") == "Portrait" ? 27264 : 27265;
  // Only the exact value "False" stops here; an unreadable setting goes on to the pattern search,
  // which itself ends in the plain picture if no row matches.
  if (Value(data, "EnableMixSizePrint") == "False") return plain;
  const uint32_t code = PatternCode(data);
  if (code == 0) return plain;
  for (const PatternRow& row : kPatterns)
    if (row.code == code) return row.id;
  return plain;
}

// --- The PLW form ----------------------------------------------------------------------------

CBitmapCtrl_MixBitmap_PLW::CBitmapCtrl_MixBitmap_PLW(CSystemUIInfo* owner, IDataMgr* data,
                                                     HWND dialog, const std::string& name)
    : CFinishingBitmap(owner, data, dialog, name),
      m_keys(std::make_unique<std::map<std::string, BitmapLayer>>()) {
  // Copied into a map so that AddKeyed can find a picture by its composed name. If a key were
  // listed twice, the later entry would win.
  for (const KeyEntry& key : kKeys) (*m_keys)[key.key] = LayerOf(key.entry);
}

CBitmapCtrl_MixBitmap_PLW::~CBitmapCtrl_MixBitmap_PLW() {
  m_state.reset();
  m_keys.reset();
}

// Fails only without a data manager. Unreadable or unlisted settings take fallbacks: portrait, A4,
// no staple, no rotation and no Z-fold.
bool CBitmapCtrl_MixBitmap_PLW::ComputeState(IDataMgr* data, MixBitmapPlwState& state) {
  if (data == nullptr) return false;
  const int32_t orientation = SettingCode(data, kKeywordCodes, "Orientation", 1);
  const int32_t other = SettingCode(data, kKeywordCodes, "MixPageOrientation", 1);
  const int32_t paper = SettingCode(data, kKeywordCodes, "PaperSize", 9);
  const int32_t staple = SettingCode(data, kKeywordCodes, "StapleInMenu", 0);
  const int32_t rotation = SettingCode(data, kRotationCodes, "ImageRotation", 0);
  const int32_t zFold = SettingCode(data, kKeywordCodes, "ZFoldHalfSheet", 0);
  std::string punchValue;
  int32_t punchCode = 0;
  const bool punchOn = Read(data, "PunchHoleInMenu", punchValue) &&
                       Code(kKeywordCodes, punchValue, punchCode) && punchValue != "None";

  // The two sizes of a mixed pair share a family and differ in big. Other papers keep -1, which
  // leaves sizeIndex at kNoIndex, and count as big in the remaining indexes.
  int32_t family = -1;
  bool big = true;
  switch (paper) {
    case 1: family = 2, big = false; break;
    case 3: family = 2; break;
    case 8: family = 0; break;
    case 9: family = 0, big = false; break;
    case 12: family = 1; break;
    case 13: family = 1, big = false; break;
    case 257:
    case 282: family = 3; break;
    case 258:
    case 283: family = 3, big = false; break;
    default: break;
  }
  const int b = big ? 1 : 0;
  const int s = big ? (orientation == 1 ? 1 : 0) : (orientation != 1 ? 1 : 0);
  // m describes the pages of the small size and g those of the big one, 1 meaning not portrait.
  // The selected paper takes Orientation and its partner MixPageOrientation, so the two sources
  // swap with big.
  const int m = big ? (other != 1 ? 1 : 0) : (orientation != 1 ? 1 : 0);
  const int g = big ? (orientation != 1 ? 1 : 0) : (other != 1 ? 1 : 0);
  const int r = rotation >= 1 && rotation <= 3 ? rotation : 0;
  const int z = zFold != 0 ? 1 : 0;
  const int t = staple == 1 ? 1 : staple == 2 ? 2 : 0;
  // Maps 2Hole, 3Hole and 4Hole to columns 1, 2 and 3, leaving 0 for no holes.
  const int p = !punchOn ? 0 : punchCode == 0 ? 1 : punchCode == 2 ? 2 : punchCode == 1 ? 3 : 0;

  // Each index packs its parts like digits, in the row order of its table. A3 portrait with
  // landscape mixed pages, no rotation or Z-fold, Staple1 and 2Hole has b, s and m at 1 and g at
  // 0. That gives sheetIndex 2 + 1 = 3, sizeIndex 8 + 16 = 24, stapleIndex 3 + 6 + 1 = 10 and
  // punchIndex 1 + 4 + 8 = 13.
  state.sheetIndex = static_cast<uint16_t>(4 * z + 2 * b + s);
  state.sizeIndex = family < 0
                        ? kNoIndex
                        : static_cast<uint16_t>(r + 4 * g + 8 * m + 16 * b + 32 * family + 128 * z);
  state.zFoldIndex = z == 1 && b == 1 && g == 1 ? 0 : kNoIndex;
  state.stapleIndex = static_cast<uint16_t>(3 * s + 6 * b + t);
  state.punchIndex = static_cast<uint16_t>(p + 4 * s + 8 * b);
  state.mixedSize = Value(data, "EnableMixSizePrint") == "True" &&
                            (IsPaperSizeInMacro(data, "@CM_PaperSize_Small") ||
                             IsPaperSizeInMacro(data, "@CM_PaperSize_Big"))
                        ? 1
                        : 0;
  // 0 means no Z-fold, 1 left binding; any other value, an unreadable one included, counts as 2.
  state.zFoldBinding = z == 0 ? 0 : Value(data, "ZFoldHalfSheetOrientation") == "LeftBind" ? 1 : 2;
  return true;
}

bool CBitmapCtrl_MixBitmap_PLW::Update() {
  GetChangeFlags();
  // The first call needs a state to compare with. If none can be computed, it returns before the
  // window is touched, and the next call tries again.
  if (m_state == nullptr) {
    auto first = std::make_unique<MixBitmapPlwState>();
    if (!ComputeState(GetDataMgr(), *first)) return false;
    m_state = std::move(first);
  }
  SubclassWindow();
  RefreshShowState();
  MixBitmapPlwState fresh;
  if (ComputeState(GetDataMgr(), fresh) && !(fresh == *m_state)) {
    *m_state = fresh;
    ++m_redraws;
    // This call only marks the window for painting, and m_state already holds the new values by
    // then, so the later paint composes from them.
    RedrawWindow(GetControlWindow(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ERASE | RDW_FRAME);
  }
  return true;
}

// Adds no layer on a miss, so that the caller can fall back to the index tables.
bool CBitmapCtrl_MixBitmap_PLW::AddKeyed(const std::string& key) {
  auto it = m_keys->find(key);
  if (it == m_keys->end()) return false;
  Layers().push_back(it->second);
  return true;
}

bool CBitmapCtrl_MixBitmap_PLW::ComposeLayers() {
  IDataMgr* data = GetDataMgr();
  std::vector<BitmapLayer>& layers = Layers();
  layers.clear();
  MixBitmapPlwState state;
  // Prefers the state Update stored and computes one only if Update has not yet done so.
  if (m_state != nullptr)
    state = *m_state;
  else if (!ComputeState(data, state))
    return false;
  const std::string orientation = Value(data, "Orientation");
  if (state.mixedSize == 0) {
    layers.push_back({orientation == "Portrait" ? kPlainPortrait : kPlainOther, 0, 0, 3});
    return true;
  }
  bool valid = true;
  // An index of kNoIndex adds no layer and makes the whole composition return false, yet the later
  // steps still run.
  const auto fromTable = [&](const Entry* table, uint16_t index) {
    if (index == kNoIndex) {
      valid = false;
      return;
    }
    layers.push_back(LayerOf(table[index]));
  };
  const std::string other = Value(data, "MixPageOrientation");
  const std::string rotation = Value(data, "ImageRotation");
  const std::string paper = Value(data, "PaperSize");
  std::string partner;
  GetMixSizePartnerPaper(paper, partner);
  // The named pictures apply only to a Z-fold without staples or holes. Each step then tries its
  // key first and uses the table when the key is missing.
  const bool keyed = state.zFoldBinding != 0 && Value(data, "StapleInMenu") == "Off" &&
                     Value(data, "PunchHoleInMenu") == "None";
  // Keys start with the binding letter. Left-bound A3 portrait looks for "lpl" in step 1, "lbp" in
  // step 3 and "lp" for the overlay; A4 portrait uses "lsp" and "lpu" in steps 1 and 3.
  const std::string bind = state.zFoldBinding == 1 ? "l" : "r";
  const std::string ol = orientation == "Portrait" ? "p" : "l";
  const std::string mol = other == "Portrait" ? "p" : "l";
  const bool bigPaper = IsPaperSizeInMacro(data, "@CM_PaperSize_Big");
  const bool smallPaper = IsPaperSizeInMacro(data, "@CM_PaperSize_Small");

  // 1: the selected sheet.
  if (!keyed || !AddKeyed(bigPaper ? bind + ol + "l" : bind + "s" + ol))
    fromTable(kSheet1, state.sheetIndex);
  // 2: the small sheet's pages.
  const std::string partnerKey = bind + std::string(SizeLetters(partner)) + ol + mol +
                                 (rotation == other || rotation == "All" ? "r" : "");
  if (!keyed || !AddKeyed(partnerKey)) fromTable(kSmallSheet, state.sizeIndex);
  // 3: the other sheet.
  if (!keyed || !AddKeyed(smallPaper ? bind + ol + "u" : bind + "b" + ol))
    fromTable(kSheet2, state.sheetIndex);
  // 4: the big sheet's pages.
  fromTable(kBigSheet, state.sizeIndex);
  // 5: the selected paper's pages.
  const std::string paperKey = bind + std::string(SizeLetters(paper)) + ol +
                               (rotation == orientation || rotation == "All" ? "r" : "");
  // The final "r" marks pages that the rotation setting covers. This key compares it with
  // Orientation and the partner's key with MixPageOrientation, so with A3 portrait and landscape
  // mixed pages, rotation "Landscape" gives "lA3p" here but an "r" on the partner's key.
  if (!keyed || !AddKeyed(paperKey)) fromTable(kPage, state.sizeIndex);
  // 6: the Z-fold overlay.
  if (!(bigPaper && state.zFoldBinding != 0 && AddKeyed(bind + ol)))
    fromTable(kZFoldOverlay, state.zFoldIndex);
  // 7 and 8: staples and holes.
  fromTable(kStaple, state.stapleIndex);
  fromTable(kPunch, state.punchIndex);
  return valid;
}

}  // namespace Qvpf
