// pf/ui/src/favorites/favorite_tree.cpp - the settings tree of the favourites editor
// Nodes are made afresh at each rebuild, their lines computed while the favourite's values
// are in the live settings; a guard restores the settings on every way out.
#include "qvui/favorites/favorite_tree.h"

#include "qvpf/attrquery.h"
#include "qvpf/codepage.h"
#include "qvpf/datamgr.h"
#include "qvpf/environment.h"
#include "qvpf/lengthvalue.h"
#include "qvpf/preconfig.h"
#include "qvpf/quenlib.h"
#include "qvpf/textutil.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/favorites/favorite_cache.h"
#include "qvui/featurecontrols/fc_lists.h"
#include "qvui/layout/mixsizepartner.h"
#include "qvui/paper/trimwidth.h"
#include "qvui/screens/uicommand.h"
#include "qvui/specialpages/sp_listviewdisplayinfo.h"
#include "qvui/specialpages/spelement.h"
#include "win/error.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <list>
#include <set>
#include <stdexcept>

namespace Qvpf {

namespace {

// The tree grows from the tabs under this sheet. CTreeView_Favorite::Update puts the chosen
// favourite's values into the live settings, then has the nodes built through CFavNodeCreator,
// which picks a node class by control name, feature or target. Nodes compute their lines from the
// favourites cache and the live settings, and note whether they differ from the default. Inserting
// the items then opens the branches that hold such a difference. The values must be in place
// before the first node is made, and the guard puts the user's settings back afterwards.
constexpr const char* kDocumentSheets = "DOCPROP";
// Indexed by FavoriteFontStyleId: the first pair is for normal weight, the second for bold, and
// within a pair the italic one comes second.
constexpr uint32_t kStyleStrings[] = {20632, 20633, 20634, 20635};
constexpr uint32_t kFaceString = 20629, kHeightString = 20630, kStyleString = 20631;
constexpr uint32_t kDefaultHeaderFont = 20540;
constexpr uint32_t kRegularHorizontal = 13423, kConverseHorizontal = 13424;
// The layout of a LOGFONTW: 28 bytes of numbers and flags, then 32 UTF-16 units of face name, 28 +
// 64 = 92.
constexpr size_t kLogFontBytes = 92, kFaceOffset = 28, kFaceUnits = 32;

bool IsOneOf(const std::string& value, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return value == n; });
}

bool IsPaperSizeFeature(const std::string& feature) {
  return IsOneOf(feature, {"PaperSize", "OutputPaperSize", "BookletOutputPaperSize",
                           "wmPreviewPaperSize", "SPPaperSize", "SPPaperSize2nd", "BodyPaperSize",
                           "FinishingSize", "CoverPaperSize"});
}

// A missing keyword and a failed read both give an empty string, so callers that must tell a
// missing keyword apart ask HasKeyword first.
std::string FirstKeywordValue(IDataMgr* data, const std::string& feature, const char* keyword) {
  std::vector<std::string> values;
  if (FAILED(data->GetFeatureKeywordValue(feature, keyword, values)) || values.empty()) return {};
  return values.front();
}

bool HasKeyword(IDataMgr* data, const std::string& feature, const char* keyword) {
  std::vector<std::string> values;
  return SUCCEEDED(data->GetFeatureKeywordValue(feature, keyword, values)) && !values.empty();
}

std::u16string String(IDataMgr* data, uint32_t id) {
  std::u16string text;
  // Id 0 stands for no string; FavoriteFontStyleId relies on this for weights that have no name.
  if (id == 0 || !data->LoadString(static_cast<UINT>(id), text)) return {};
  return text;
}

std::u16string Ascii(const char* text) { return Utf8ToWide(text); }

void RemoveLineFeeds(std::u16string& text) {
  text.erase(std::remove(text.begin(), text.end(), u'\n'), text.end());
}

bool IsKnownFeature(IDataMgr* data, const std::string& feature) {
  std::vector<std::string> names;
  return SUCCEEDED(data->GetFeatureNames(names)) &&
         std::find(names.begin(), names.end(), feature) != names.end();
}

/// Offers each entry (with its extra pointer) to a fresh factory and hands every node whose
/// Init succeeds to \p keep.
template <typename Keep>
void OfferEntries(CSystemUIInfo* owner, IDataMgr* data, CFavoriteDataCache* favorites, HWND dialog,
                  HWND tree, const FavoriteLayoutEntries& entries,
                  const std::vector<const void*>& extras, Keep&& keep) {
  CFavNodeCreator creator(owner, data, favorites);
  for (size_t i = 0; i < entries.size(); ++i) {
    // The extras run parallel to the entries. A shorter list, such as the empty one most callers
    // pass, gives null for the rest.
    auto node =
        creator.CreateNode(dialog, entries[i], tree, i < extras.size() ? extras[i] : nullptr);
    // A node whose Init fails is destroyed here, which is how a node class keeps a line out of the
    // tree at run time.
    if (node != nullptr && node->Init(nullptr)) keep(std::move(node));
  }
}

}  // namespace

// --- Helpers ---------------------------------------------------------------------------------

bool IsFavoriteSettingFeature(IDataMgr* data, const std::string& feature) {
  // These four count as settings whatever keywords they carry. Others need a driver keyword map,
  // or an OEM data type that is neither NODATA nor TEMPORARY.
  if (IsOneOf(feature, {"SeparatorLocations", "MixPageSize", "Booklet", "WarningDisplaying"}))
    return true;
  if (HasKeyword(data, feature, "*GPDKeywordMap:") || HasKeyword(data, feature, "*PPDKeywordMap:"))
    return true;
  if (!HasKeyword(data, feature, "*OEMDataType:")) return false;
  const std::string type = FirstKeywordValue(data, feature, "*OEMDataType:");
  return type != "NODATA" && type != "TEMPORARY";
}

bool IsEncryptedFeature(IDataMgr* data, const std::string& feature) {
  return FirstKeywordValue(data, feature, "*Security:") == "Encrypt";
}

// Removes the places that a dialog would fill in, since a tree line shows the value itself. "Width
// [%s - %s]" becomes "Width ": the bracket and its contents go in one jump. An unclosed bracket
// and marks other than %s stay as they are.
std::u16string StripFormatMarks(const std::u16string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] == u's') {
      ++i;
      continue;
    }
    if (text[i] == u'[') {
      const size_t close = text.find(u']', i);
      if (close != std::u16string::npos) {
        // The loop's own increment then steps past the closing bracket.
        i = close;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::u16string FormatFavoriteTime(int32_t value) {
  char text[16] = {};
  // The second byte goes before the colon and the lowest byte after it: 0x0D1E gives 13 and 30,
  // thus "13:30".
  std::snprintf(text, sizeof text, "%d:%d", (value >> 8) & 0xFF, value & 0xFF);
  text[5] = '\0';  // five characters at most
  return Ascii(text);
}

std::u16string FormatFavoriteScale(int32_t value) {
  char text[32] = {};
  // The value is in hundredths, and two digits are kept after the point: 12505 gives "125.05".
  std::snprintf(text, sizeof text, "%d%c%02d", value / 100, '.', value % 100);
  text[9] = '\0';  // nine characters at most
  return Ascii(text);
}

// Turns a stored length into text in the user's unit. The factor brings the value to thousandths
// of a millimetre and kind sets the decimals, with one more for inches. A value of 254 with factor
// 100 becomes 25400, which is 25.4 mm, and 100000 in the inch field, which is one inch. An unknown
// unit name gives an empty text.
std::u16string FormatFavoriteLength(int32_t value, int kind, uint32_t factor,
                                    const std::string& units) {
  int unit = 0, decimals = 0;
  if (units == "Inches") {
    unit = LengthValue::kInches;
    decimals = kind + 1;
  } else if (units == "Millimeter") {
    unit = LengthValue::kMillimetres;
    decimals = kind;
  } else {
    return {};
  }
  // Widened before negation, because the lowest int32_t has no positive counterpart in 32 bits.
  // The sign is put back in front of the finished text.
  const uint64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  LengthValue length;
  length.separator = '.';
  // The product is formed in 64 bits and capped at the largest 32-bit value instead of wrapping.
  length.millimetres = static_cast<uint32_t>(std::min<uint64_t>(magnitude * factor, UINT32_MAX));
  length.inches = static_cast<uint32_t>(uint64_t{length.millimetres} * 1000000 / 254000);
  length.round = true;
  char text[64] = {};
  length.Format(text, decimals, unit);
  return Ascii(value < 0 ? "-" : "") + Ascii(text);
}

// Chooses the notation by feature name. Lengths differ in their stored step and decimals, the two
// scale features are hundredths, and whatever is not named here is printed as a plain integer. A
// new length feature must be added to one of the groups, or its raw stored number is shown.
std::u16string FormatFavoriteNumber(IDataMgr* data, const std::string& feature, int32_t value) {
  // Built once, at the first call. The loop below adds four sides for six entries, from
  // MarginsEntry1_Left to MarginsEntry6_Bottom.
  static const std::set<std::string> kTenths = [] {
    std::set<std::string> names = {"LeftRightShift",
                                   "UpDownShift",
                                   "Margins_Left",
                                   "Margins_Right",
                                   "Margins_Top",
                                   "Margins_Bottom",
                                   "TrimWidth",
                                   "TabMarginShiftValue",
                                   "FinishingSizeLength",
                                   "FinishingSizeWidth",
                                   "FinishingSizeShift_HeadTail",
                                   "FinishingSizeShift_Fore",
                                   "ImagePositionShift_Height",
                                   "ImagePositionShift_Width",
                                   "CoverPositionShift_Vertical",
                                   "CoverPositionShift_Horizontal",
                                   "TrimPositionShift_HeadTail",
                                   "TrimAngleShift_Head",
                                   "TrimAngleShift_Tail",
                                   "TrimAngleShift_Fore"};
    for (int entry = 1; entry <= 6; ++entry)
      for (const char* side : {"Left", "Right", "Top", "Bottom"})
        names.insert("MarginsEntry" + std::to_string(entry) + "_" + side);
    return names;
  }();
  int kind = -1;
  uint32_t factor = 100;
  if (kTenths.count(feature) != 0) {
    kind = 1;
  } else if (IsOneOf(feature, {"MarginShiftSide1", "MarginShiftSide2", "wmHorizontal", "wmVertical",
                               "CenterMarginWidth", "CreepMarginSize"})) {
    // The factor stays at 100, so these share the stored step of the first group and differ only
    // in showing no decimals in millimetres.
    kind = 0;
  } else if (IsOneOf(feature, {"ScaleHorizontal", "ScaleVertical"})) {
    return FormatFavoriteScale(value);
  } else if (IsOneOf(feature, {"NormalPaperCreepSize", "ThickPaperCreepSize", "CreepSize"})) {
    kind = 2;
    // These are stored ten times finer: 25 becomes 250 thousandths, which is 0.25 mm, and hence
    // the two decimals.
    factor = 10;
  } else {
    return Ascii(IntToString(value).c_str());
  }
  // Must come before the formatting, which expects the converted value.
  if (feature == "TrimWidth") value = ConvertTrimWidthValue(value, data);
  std::string units = "Millimeter";
  // TabMarginShiftValue is shown in millimetres whatever the user's unit is. For the others a
  // failed read clears the unit, and the value part of the line is then empty.
  if (feature != "TabMarginShiftValue" && FAILED(data->GetOptionString("Units", units)))
    units.clear();
  return FormatFavoriteLength(value, kind, factor, units);
}

FavoriteFont ReadFavoriteFont(const std::string& hex) {
  std::array<BYTE, kLogFontBytes> bytes{};
  // Whole bytes only, at most one LOGFONTW; the rest stays zero.
  std::string_view digits(hex);
  // An odd last digit is dropped and at most 184 digits are taken, so the 92-byte buffer cannot be
  // overrun. A shorter text fills the front of the structure.
  digits = digits.substr(0, std::min(digits.size() & ~size_t{1}, kLogFontBytes * 2));
  uint32_t capacity = static_cast<uint32_t>(bytes.size());
  // A failed conversion may have written some bytes; clearing them gives an empty font instead of
  // a half-read one.
  if (FAILED(HexToBytes(digits, bytes.data(), &capacity))) bytes.fill(0);
  // Copied with memcpy because the byte array gives no promise of alignment for an int32_t.
  auto int32At = [&](size_t offset) {
    int32_t v = 0;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
  };
  FavoriteFont font;
  font.height = int32At(0);
  // Offsets 16 and 20 are lfWeight and lfItalic of LOGFONTW.
  font.weight = int32At(16);
  font.italic = (bytes[20] & 1) != 0;
  for (size_t i = 0; i < kFaceUnits; ++i) {
    // Joins two bytes, low one first, to a UTF-16 unit. The loop ends at the terminator or after
    // 32 units, so an unterminated name is still bounded.
    const char16_t unit =
        static_cast<char16_t>(bytes[kFaceOffset + 2 * i] | (bytes[kFaceOffset + 2 * i + 1] << 8));
    if (unit == 0) break;
    font.face += unit;
  }
  return font;
}

uint32_t FavoriteFontStyleId(const FavoriteFont& font) {
  const int italic = font.italic ? 1 : 0;
  // Weight 0 means "don't care" and is named like 400, the normal weight. Weight 700 with italic
  // gives index 2 + 1, the last string. Other weights give 0 and so an empty style name.
  if (font.weight == 0 || font.weight == 400) return kStyleStrings[italic];
  if (font.weight == 700) return kStyleStrings[2 + italic];
  return 0;
}

// --- CTreeView_Favorite ----------------------------------------------------------------------

CTreeView_Favorite::~CTreeView_Favorite() = default;

int CTreeView_Favorite::OnInitDone() {
  SetLabelText();
  Update();
  return 1;
}

// Compares the current favourite's name with the one in m_text and stores the new name in the same
// step. The call therefore uses up the change: asking again for the same named favourite gives 0.
// While m_text is empty the answer is 1, so the first call leads to a build.
uint8_t CTreeView_Favorite::GetChangeFlags() {
  if (m_favorites == nullptr) return 0;
  const FavoriteEntry* entry =
      m_favorites->GetEntry(static_cast<size_t>(std::max(0, m_favorites->GetCurrentIndex())));
  const std::u16string name = entry != nullptr ? entry->loadName : std::u16string();
  if (!m_text.empty() && name == m_text) return 0;
  m_text = name;
  return 1;
}

bool CTreeView_Favorite::Update() {
  if (GetChangeFlags() == 0) return false;
  IDataMgr* data = GetDataMgr();
  CUICmd_SettingsBackup backup(data);
  // The snapshot must be taken before the first feature is set, or it would hold the favourite's
  // values instead of the user's.
  backup.Execute();
  // Back to the live settings on every way out, a failing node included. The snapshot
  // holds option texts only: the texts of the features set here are kept beside it.
  struct Restore {
    IDataMgr* data;
    CUICmd_SettingsBackup& backup;
    std::vector<std::pair<std::string, std::u16string>> texts;
    ~Restore() {
      backup.Restore();
      backup.FreeSnapshot();
      // Runs backwards like an undo list. If a feature was set twice, its second saved text is
      // already the favourite's, and the first one, written last, wins. Texts that are already
      // right are not set again.
      for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
        const auto& [feature, text] = *it;
        std::u16string now;
        if (FAILED(data->GetOptionWide(feature, now)) || now != text)
          data->SetOptionWide(feature, text);
      }
    }
  } restore{data, backup, {}};

  const FavoriteEntry* entry =
      m_favorites->GetEntry(static_cast<size_t>(std::max(0, m_favorites->GetCurrentIndex())));
  CUICmd_Favorite& store = m_favorites->GetStore();
  for (const std::string& feature : store.GetFeatureScope()) {
    std::u16string value;
    bool isDefault = true;
    if (!m_favorites->GetWideValue(feature, value, isDefault)) continue;
    std::u16string live;
    // Saved before the feature is overwritten. A feature that cannot be read is still set, but
    // leaves no entry here.
    if (SUCCEEDED(data->GetOptionWide(feature, live))) restore.texts.emplace_back(feature, live);
    if (!isDefault) {
      // A stored paper value is matched to the favourite's form first; defaults need no such step.
      // A stored value that is empty, or becomes so, leaves the live setting alone.
      if (entry != nullptr) store.MatchPaperForm(entry->loadName, feature, value);
      if (value.empty()) continue;
    }
    data->SetOptionWide(feature, value);
  }
  // Nodes and tree items both have to go, since the new items are inserted at the root and would
  // otherwise stand beside the old ones.
  DeleteChildNodes();
  SendDlgItemMessageW(GetDialogWindow(), GetControlId(), TVM_DELETEITEM, 0,
                      reinterpret_cast<LPARAM>(TVI_ROOT));
  // Must run while the favourite's values are live: CreateNode and several node classes read the
  // settings directly.
  BuildChildNodes();
  if (GetChildNodes().empty()) SetShowState(kDspHidden, nullptr);
  for (const auto& child : GetChildNodes()) child->InsertTreeItems(TVI_ROOT);
  const LPARAM root = SendMessageW(GetTreeWindow(), TVM_GETNEXTITEM, TVGN_ROOT, 0);
  // TVGN_FIRSTVISIBLE scrolls to the root without selecting it. It is needed because opening the
  // marked branches during insertion can move the view.
  if (root != 0) SendMessageW(GetTreeWindow(), TVM_SELECTITEM, TVGN_FIRSTVISIBLE, root);
  return false;
}

std::u16string CTreeView_Favorite::GetDisplayText() {
  std::u16string libraries, label;
  uint32_t id = 0;
  // The label and its suffix come from the same libraries. If the name resource is missing, the
  // shown text is left unchanged.
  if (!GetDataMgr()->GetResource(GetControlName(), "Name", libraries, id) ||
      !GetDataMgr()->LoadString(libraries, static_cast<int>(id), label))
    return {};
  std::u16string text;
  SelectTextForControl(text, label);
  std::u16string suffix;
  if (GetLabelSuffixId() != 0 && GetDataMgr()->LoadString(libraries, GetLabelSuffixId(), suffix))
    text += suffix;
  SetShownText(text);
  return text;
}

void CTreeView_Favorite::BuildChildNodes() {
  std::list<std::string> tabs;
  GetDataMgr()->EnumTabs(kDocumentSheets, tabs);
  FavoriteLayoutEntries entries;
  // A tab is entered as a target with no name or feature, so the factory makes it a group node
  // unless one of its special cases applies.
  for (const std::string& tab : tabs) entries.push_back({kLayoutTab, {}, {}, tab});
  OfferEntries(GetUIInfo(), GetDataMgr(), m_favorites, GetDialogWindow(), GetTreeWindow(), entries,
               {},
               [&](std::unique_ptr<CNodeItem_Favorite> node) { AddChildNode(std::move(node)); });
}

// --- CNodeItem_Favorite ----------------------------------------------------------------------

CNodeItem_Favorite::CNodeItem_Favorite(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                                       const std::string& name, HWND tree,
                                       CFavoriteDataCache* favorites, std::string feature)
    : CNodeItem(owner, data, dialog, name, 3),
      m_favorites(favorites),
      m_feature(std::move(feature)) {
  SetTreeWindow(tree);
}

CNodeItem_Favorite::~CNodeItem_Favorite() = default;

const CPreConfigInfo& CNodeItem_Favorite::PreConfig() {
  // Made at the first request and kept for this node, so nodes that do not ask never open the
  // printer's configuration.
  if (m_preConfig == nullptr)
    m_preConfig = std::make_unique<CPreConfigInfo>(GetDataMgr()->GetPrinterHandle());
  return *m_preConfig;
}

void CNodeItem_Favorite::InsertTreeItems(HTREEITEM parent) {
  // The base call comes first, because the expansion below needs the item's handle and its
  // children in the tree.
  CNodeItem::InsertTreeItems(parent);
  const bool marked =
      std::any_of(GetChildNodes().begin(), GetChildNodes().end(), [](const auto& c) {
        const auto* node = dynamic_cast<const CNodeItem_Favorite*>(c.get());
        return node != nullptr && node->IsMarked();
      });
  if (!marked) return;
  SendMessageW(GetTreeWindow(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(GetTreeItem()));
  // The mark is passed on, so that the same check on the parent finds this node marked and the
  // path opens down to the changed setting.
  SetMarked(true);
}

void CNodeItem_Favorite::BuildChildNodes() {
  FavoriteLayoutEntries entries;
  CollectChildEntries(entries);
  OfferEntries(GetUIInfo(), GetDataMgr(), m_favorites, GetDialogWindow(), GetTreeWindow(), entries,
               {},
               [&](std::unique_ptr<CNodeItem_Favorite> node) { AddChildNode(std::move(node)); });
}

// Turns the layout below this control into entries for the factory. Names with neither a favourite
// setting nor a target to descend into are dropped, and so are repeated features and targets. Only
// the first control of a repeated setting gets a line, so the order of the enumeration decides
// which one that is.
void CNodeItem_Favorite::CollectChildEntries(FavoriteLayoutEntries& entries) {
  IDataMgr* data = GetDataMgr();
  const bool sheet = data->GetLayoutTypeID(GetControlName()) == kLayoutPropSheet;
  std::list<std::string> names;
  if (sheet)
    data->EnumLayoutSorted(GetControlName(), names, 0);
  else
    data->EnumLayout(GetControlName(), names, true);
  std::set<std::string> seen;
  bool scalingLooked = false;
  for (const std::string& name : names) {
    FavoriteLayoutEntry entry;
    entry.type = data->GetLayoutTypeID(name);
    entry.name = name;
    if (!data->GetFeature(name, entry.feature)) entry.feature.clear();
    if (sheet) {
      entry.templ = name;
    } else if (!entry.feature.empty()) {
      std::vector<std::string> action;
      // A control that opens a dialog or menu leads on to it: the second word of the action
      // becomes the target, whose own controls are listed below this node.
      if (SUCCEEDED(data->GetFeatureKeywordValue(entry.feature, "*Action:", action)) &&
          action.size() >= 2 && (action[0] == "OpenDialog" || action[0] == "OpenMenu") &&
          !action[1].empty())
        entry.templ = action[1];
    }
    if (entry.type >= 20 && entry.type <= 23) continue;
    // A feature that is no setting itself still passes if it has a target, because the dialog
    // behind it may contain settings.
    if (!entry.feature.empty() && entry.templ.empty() &&
        !IsFavoriteSettingFeature(data, entry.feature))
      continue;
    // Structural entries skip the duplicate test: two groups may share a feature or target without
    // being the same line.
    const bool structural = entry.type == kLayoutTreeNode || entry.type == kLayoutTreeView ||
                            entry.type == kLayoutMenu || entry.type == kLayoutTab ||
                            entry.type == kLayoutPropSheet || entry.type == kLayoutPropPage ||
                            entry.type == kLayoutDialog;
    if (!structural) {
      // Features and targets share one set. If two buttons open the same dialog, the second is
      // skipped and the dialog's contents are listed once.
      if ((!entry.feature.empty() && seen.count(entry.feature) != 0) ||
          (!entry.templ.empty() && seen.count(entry.templ) != 0))
        continue;
      if (!entry.feature.empty()) seen.insert(entry.feature);
      if (!entry.templ.empty()) seen.insert(entry.templ);
    }
    // Whether this feature is shown depends on the printer's configuration, which is asked once
    // per list. The name is already in the seen set by now, so after a refusal later plain
    // controls for the same feature are dropped as duplicates.
    if (!scalingLooked && entry.feature == "IndependentScaling") {
      scalingLooked = true;
      if (!PreConfig().IsShown(entry.feature)) continue;
    }
    entries.push_back(std::move(entry));
  }
}

// A FavoriteName resource on the control takes precedence over the feature's general name. False
// means neither exists, and most line classes then return an empty text.
bool CNodeItem_Favorite::GetFeatureTitle(const std::string& feature, std::u16string& title) {
  std::u16string libraries;
  uint32_t id = 0;
  if (GetDataMgr()->GetResource(GetControlName(), "FavoriteName", libraries, id) &&
      GetDataMgr()->LoadString(libraries, static_cast<int>(id), title))
    return true;
  title.clear();
  return GetDataMgr()->GetFeatureDisplayName(feature, title);
}

std::u16string CNodeItem_Favorite::GetNodeText() {
  std::u16string libraries, text;
  uint32_t id = 0;
  // FavoriteName is the wording meant for this tree; Name, the control's ordinary label, serves
  // when there is none.
  for (const char* attribute : {"FavoriteName", "Name"}) {
    if (GetDataMgr()->GetResource(GetControlName(), attribute, libraries, id) &&
        GetDataMgr()->LoadString(libraries, static_cast<int>(id), text))
      return Shown(text);
  }
  return {};
}

std::u16string CNodeItem_Favorite::Shown(const std::u16string& text) {
  std::u16string variant;
  return RemoveAcceleratorMarks(SelectTextForControl(variant, text));
}

// Returns the star for a changed value and also sets m_marked, which InsertTreeItems reads later
// to open the branch. Leaving out the call would therefore lose both the star and the expansion.
std::u16string CNodeItem_Favorite::Mark(bool isDefault) {
  if (isDefault) return {};
  m_marked = true;
  return u"*";
}

std::u16string CNodeItem_Favorite::Display(const std::u16string& option,
                                           const std::string& feature) {
  // An empty feature means the node's own. Another one is passed when the option belongs
  // elsewhere, as the mix size node does with PaperSize.
  std::u16string name;
  if (!GetDataMgr()->GetOptionDisplayName(feature.empty() ? m_feature : feature, WideToUtf8(option),
                                          name))
    return {};
  return name;
}

std::u16string CNodeItem_Favorite::Value(const std::string& feature, bool& isDefault) {
  std::u16string value;
  isDefault = true;
  // Without a cache or a value the setting counts as default, so a failed read does not put a star
  // on the line.
  if (m_favorites == nullptr || !m_favorites->GetWideValue(feature, value, isDefault)) {
    isDefault = true;
    return {};
  }
  return value;
}

std::u16string CNodeItem_Favorite::PaperValue(const std::string& feature, bool& isDefault) {
  std::u16string value = Value(feature, isDefault);
  // Defaults are returned as they are. Stored values go through the same form matching as in
  // Update, so that the line names the paper that was put into the settings.
  if (isDefault || m_favorites == nullptr) return value;
  const FavoriteEntry* entry =
      m_favorites->GetEntry(static_cast<size_t>(std::max(0, m_favorites->GetCurrentIndex())));
  if (entry != nullptr) m_favorites->GetStore().MatchPaperForm(entry->loadName, feature, value);
  return value;
}

// --- The factory -----------------------------------------------------------------------------

template <typename Node, typename... More>
std::unique_ptr<CNodeItem_Favorite> CFavNodeCreator::Make(HWND dialog, const std::string& name,
                                                          HWND tree, const std::string& feature,
                                                          More&&... more) {
  // Passes the arguments common to the node classes; what a class needs beyond them follows at the
  // end.
  return std::make_unique<Node>(m_owner, m_data, dialog, name, tree, m_favorites, feature,
                                std::forward<More>(more)...);
}

std::unique_ptr<CNodeItem_Favorite> CFavNodeCreator::CreateNode(HWND dialog,
                                                                const FavoriteLayoutEntry& entry,
                                                                HWND tree, const void* extra) {
  // These dialogs handle the favourites themselves, and the two controls are likewise kept out of
  // the tree.
  if (IsOneOf(entry.templ, {"DLG_D018_SaveSetting", "DLG_D019_LoadSetting", "DLG_D048_EditSetting",
                            "DLG_D058_SaveSetting"}) ||
      IsOneOf(entry.name, {"CMB_T003_SelectFavoriteName", "TXT_T016_OutputBin"}))
    return nullptr;
  // The watermark details are left out when no watermark is named. The name is read from the live
  // settings, which hold the favourite's values during the build.
  if (entry.templ == "MN_SelectWatermark" || entry.name == "ND_T014_OpenEditWatermark") {
    std::u16string watermark;
    if (FAILED(m_data->GetOptionWide("wmName", watermark)) || watermark.empty()) return nullptr;
  }
  if (entry.name == "ND_T007_UseTobrin_Favorite" && entry.feature == "UseTobrin") {
    // The library is loaded merely to find out whether it is there, and is released at once.
    // Without it the line is not offered.
    QuenlibDll* binding = QuenlibLoader_Init(nullptr);
    if (binding == nullptr) return nullptr;
    QuenlibLoader_Uninit(binding);
    return Make<CNodeItem_Favorite_UseTobrin>(dialog, entry.name, tree, entry.feature);
  }
  if (entry.name == "ND_T007_CheckBufferSize_Favorite" && entry.feature == "CheckBufferSize" &&
      IsWindowsVistaOrLater())
    return nullptr;
  // These controls get no line even though they may carry a setting.
  if (IsOneOf(entry.name, {"LST_T017_DualColorHue", "RBN_T017_DualColorMode",
                           "CMB_T011_DualColorHue", "RBN_T011_DualColorMode"}))
    return nullptr;
  // The special classes are tried first; a null result means that none fits and the generic choice
  // follows.
  if (auto node = CreateFeatureNode(dialog, entry, tree, extra)) return node;
  return CreateGenericNode(dialog, entry, tree, extra);
}

std::unique_ptr<CNodeItem_Favorite> CFavNodeCreator::CreateFeatureNode(
    HWND dialog, const FavoriteLayoutEntry& entry, HWND tree, const void* extra) {
  const std::string& f = entry.feature;
  const std::string& n = entry.name;
  const int component = extra != nullptr ? *static_cast<const int*>(extra) : 0;
  // The extra is a component number for this feature and the next. Without one the node is the
  // group, and with 1 to 3 it is one of the group's lines.
  if (f == "wmColor") return Make<CNodeItem_Favorite_Color>(dialog, n, tree, f, component);
  if (f == "wmLogfont") return Make<CNodeItem_Favorite_Font>(dialog, n, tree, f, component);
  if (f == "DelayedPrintTime") return Make<CNodeItem_Favorite_DelayedPrintTime>(dialog, n, tree, f);
  if (f == "SeparatorLocations")
    return Make<CNodeItem_Favorite_SeparatorLocations>(dialog, n, tree, f);
  if (f == "OutputPaperSize") return Make<CNodeItem_Favorite_PickOne>(dialog, n, tree, f);
  // Here the extra is an element of the special pages model, or null for the group. The target is
  // passed as the name, because the group uses that name to route its children back to this class.
  if (IsOneOf(entry.templ, {"TAB_T010_SpecialPages", "DLG_D045_SpecialPages"}))
    return Make<CNodeItem_Favorite_SpecialPages>(dialog, entry.templ, tree, f,
                                                 static_cast<const CSPElement*>(extra), entry.type);
  if (f == "MixPageSize") return Make<CNodeItem_Favorite_MixPageSize>(dialog, n, tree, f);
  for (int i = 1; i <= 6; ++i)
    if (f == "MarginsEntry" + std::to_string(i) + "_PaperSize")
      return Make<CNodeItem_Favorite_MarginsEntry>(dialog, n, tree, f);
  if (n == "ND_D071_Margins_PaperSize")
    return Make<CNodeItem_Favorite_MarginsEntryOtherSize>(dialog, n, tree, f);
  if (f == "ProfileInputImage" || f == "ProfileMonitor")
    return Make<CNodeItem_Favorite_ProfileName>(dialog, n, tree, f);
  if (f == "ImageOrder") return Make<CNodeItem_Favorite_ImageOrder>(dialog, n, tree, f);
  if (f == "HFFont") return Make<CNodeItem_Favorite_HFFont>(dialog, n, tree, f);
  if (IsOneOf(f, {"BodyPaperSize", "FinishingSize", "CoverPaperSize"}))
    return Make<CNodeItem_Favorite_PickOne>(dialog, n, tree, f);
  // Matches the twelve names from LowDensity_Black to HighDensity_Yellow.
  for (const char* level : {"Low", "Middle", "High"})
    for (const char* colour : {"Black", "Cyan", "Magenta", "Yellow"})
      if (f == std::string(level) + "Density_" + colour)
        return Make<CNodeItem_Favorite_Density>(dialog, n, tree, f);
  if (f == "AppSpecifiedColorWhenOutputColorGray")
    return Make<CNodeItem_Favorite_AppSpecifiedColorWhenOutputColorGray>(dialog, n, tree, f);
  return nullptr;
}

std::unique_ptr<CNodeItem_Favorite> CFavNodeCreator::CreateGenericNode(
    HWND dialog, const FavoriteLayoutEntry& entry, HWND tree, const void*) {
  if (!entry.templ.empty()) {
    std::string id;
    try {
      // A target can name another layout entry through *FavoriteID:, whose label is then used and
      // whose contents are listed in its place. The node gets no feature and is thus a pure group.
      m_data->GetLayoutAttrID(id, "*FavoriteID:", entry.templ);
    } catch (const std::invalid_argument&) {
      return nullptr;  // a target the layout does not describe has nothing to list
    }
    return Make<CNodeItem_Favorite>(dialog, id.empty() ? entry.templ : id, tree, {});
  }
  // With neither target nor feature the node is a heading for what lies below it.
  if (entry.feature.empty()) return Make<CNodeItem_Favorite>(dialog, entry.name, tree, {});
  const std::string type = FirstKeywordValue(m_data, entry.feature, "*InputType:");
  if (type == "Integer")
    return Make<CNodeItem_Favorite_Number>(dialog, entry.name, tree, entry.feature);
  if (type == "PickOne")
    return Make<CNodeItem_Favorite_PickOne>(dialog, entry.name, tree, entry.feature);
  // Input types other than Integer and PickOne, a missing one included, are shown as plain text.
  return Make<CNodeItem_Favorite_Text>(dialog, entry.name, tree, entry.feature);
}

// --- Lines -----------------------------------------------------------------------------------

std::u16string CNodeItem_Favorite_Text::GetNodeText() {
  std::u16string title;
  if (!GetFeatureTitle(GetNodeFeature(), title)) return {};
  bool isDefault = true;
  std::u16string value = Value(GetNodeFeature(), isDefault);
  // An encrypted setting shows one star per character: a value of four characters gives "****".
  // The star in front of the title is separate and still tells whether the value was changed.
  if (IsEncryptedFeature(GetDataMgr(), GetNodeFeature())) value.assign(value.size(), u'*');
  return Mark(isDefault) + Shown(title) + u" : " + value;
}

std::u16string CNodeItem_Favorite_PickOne::GetNodeText() {
  std::u16string title;
  if (!GetFeatureTitle(GetNodeFeature(), title)) return {};
  const bool paper = IsPaperSizeFeature(GetNodeFeature());
  bool isDefault = true;
  const std::u16string value =
      paper ? PaperValue(GetNodeFeature(), isDefault) : Value(GetNodeFeature(), isDefault);
  std::u16string line = Mark(isDefault) + Shown(title) + u" : ";
  // An empty paper value has no option to look up, so the line ends after the colon. For other
  // features the empty value is still looked up.
  if (paper && value.empty()) return line;
  std::u16string display = Display(value);
  // A paper without a proper name is left blank instead of showing the word.
  if (paper && display == u"unknown") display.clear();
  return line + Shown(display);
}

std::u16string CNodeItem_Favorite_PickOne::ChoiceLineText() {
  std::u16string title;
  if (!GetFeatureTitle(GetNodeFeature(), title)) return {};
  bool isDefault = true;
  const std::u16string value = Value(GetNodeFeature(), isDefault);
  // Unlike GetNodeText, this uses the stored value without paper matching and forces the title
  // onto one line. A doubled ampersand left after the first pass is put through the mark removal
  // again.
  std::u16string line = Mark(isDefault) + Shown(title);
  if (line.find(u"&&") != std::u16string::npos) line = RemoveAcceleratorMarks(line);
  RemoveLineFeeds(line);
  return line + u" : " + Shown(Display(value));
}

std::u16string CNodeItem_Favorite_Number::GetNodeText() {
  std::u16string title;
  if (!GetFeatureTitle(GetNodeFeature(), title)) return {};
  bool isDefault = true;
  int32_t value = 0;
  // If the read fails the value stays 0 and the line is unmarked.
  if (GetFavorites() == nullptr || !GetFavorites()->GetIntValue(GetNodeFeature(), value, isDefault))
    isDefault = true;
  // Titles of number fields can contain a range or a placeholder meant for the dialog, which would
  // be noise next to the value.
  std::u16string line = Mark(isDefault) + StripFormatMarks(Shown(title));
  RemoveLineFeeds(line);
  return line + u" : " + FormatFavoriteNumber(GetDataMgr(), GetNodeFeature(), value);
}

void CNodeItem_Favorite_Color::BuildChildNodes() {
  // Only the group has children. They are made from the same entry as the group, so without this
  // stop the build would recurse without end.
  if (m_component != 0) return;
  static const int kComponents[] = {1, 2, 3};
  const FavoriteLayoutEntry self{
      GetDataMgr()->GetLayoutTypeID(GetControlName()), GetControlName(), GetNodeFeature(), {}};
  OfferEntries(GetUIInfo(), GetDataMgr(), GetFavorites(), GetDialogWindow(), GetTreeWindow(),
               {self, self, self}, {&kComponents[0], &kComponents[1], &kComponents[2]},
               [&](std::unique_ptr<CNodeItem_Favorite> node) { AddChildNode(std::move(node)); });
}

std::u16string CNodeItem_Favorite_Color::GetNodeText() {
  if (m_component == 0) {
    std::u16string name;
    GetDataMgr()->GetFeatureDisplayName(GetNodeFeature(), name);
    return Shown(name);
  }
  int32_t value = 0;
  bool isDefault = true;
  if (GetFavorites() == nullptr || !GetFavorites()->GetIntValue(GetNodeFeature(), value, isDefault))
    isDefault = true;
  // The cache tells whether the whole colour is the default, but not which part differs, so the
  // default is split in the same way for comparison.
  const int32_t fallback = StringToLong(WideToUtf8(
      GetFavorites() != nullptr ? GetFavorites()->GetStore().GetDefaultValue(GetNodeFeature())
                                : std::u16string()));
  // A COLORREF holds red in the lowest byte: component 1 shifts by 0, 2 by 8, 3 by 16. The value
  // 0x00FF8000 gives R 0, G 128, B 255; against a default of 0x00FF0000 only the line "G : 128"
  // gets a star.
  const int shift = 8 * (m_component - 1);
  const int32_t byte = (value >> shift) & 0xFF;
  const bool differs = byte != ((fallback >> shift) & 0xFF);
  static const char16_t* kNames[] = {u"R", u"G", u"B"};
  return Mark(isDefault || !differs) + kNames[m_component - 1] + u" : " +
         Ascii(std::to_string(byte).c_str());
}

void CNodeItem_Favorite_Font::BuildChildNodes() {
  if (m_component != 0) return;
  // The numbers are those the switch in GetNodeText uses; the order here is the order of the lines
  // in the tree.
  static const int kComponents[] = {1, 3, 2};  // face, style, size
  const FavoriteLayoutEntry self{
      GetDataMgr()->GetLayoutTypeID(GetControlName()), GetControlName(), GetNodeFeature(), {}};
  OfferEntries(GetUIInfo(), GetDataMgr(), GetFavorites(), GetDialogWindow(), GetTreeWindow(),
               {self, self, self}, {&kComponents[0], &kComponents[1], &kComponents[2]},
               [&](std::unique_ptr<CNodeItem_Favorite> node) { AddChildNode(std::move(node)); });
}

std::u16string CNodeItem_Favorite_Font::GetNodeText() {
  IDataMgr* data = GetDataMgr();
  if (m_component == 0) {
    std::u16string name;
    data->GetFeatureDisplayName(GetNodeFeature(), name);
    return Shown(name);
  }
  bool isDefault = true;
  const FavoriteFont font = ReadFavoriteFont(WideToUtf8(Value(GetNodeFeature(), isDefault)));
  // Each part is compared with the default font on its own. If only the height was changed, the
  // size line gets the star while face and style stay unmarked.
  const FavoriteFont fallback = ReadFavoriteFont(WideToUtf8(
      GetFavorites() != nullptr ? GetFavorites()->GetStore().GetDefaultValue(GetNodeFeature())
                                : std::u16string()));
  switch (m_component) {
    case 1:
      return Mark(font.face == fallback.face) + String(data, kFaceString) + u" : " + font.face;
    case 2:
      return Mark(font.height == fallback.height) + String(data, kHeightString) + u" : " +
             Ascii(std::to_string(font.height).c_str());
    default:
      // Weight and slant form one style line, so a change in either marks it.
      return Mark(font.weight == fallback.weight && font.italic == fallback.italic) +
             String(data, kStyleString) + u" : " + String(data, FavoriteFontStyleId(font));
  }
}

std::u16string CNodeItem_Favorite_SeparatorLocations::GetNodeText() {
  std::u16string title;
  GetDataMgr()->GetFeatureDisplayName(GetNodeFeature(), title);
  FeatureList features;
  // Builds SeparatorLocation01 to SeparatorLocation20; the longest name needs 20 bytes with its
  // terminator, which fits the buffer.
  for (int i = 1; i <= 20; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "SeparatorLocation%02d", i);
    features.push_back(name);
  }
  const std::u16string text =
      GetFavorites() != nullptr ? GetFavorites()->JoinNonZeroValues(features) : std::u16string();
  // The mark depends on whether there is a location to show, not on a comparison with stored
  // defaults.
  return Mark(text.empty()) + Shown(title) + u" : " + text;
}

bool CNodeItem_Favorite_SpecialPages::Init(CToolTip*) {
  SetNodeText(GetNodeText());
  // A feature that the driver does not know removes the node. An element line has no feature and
  // passes this test.
  if (!GetNodeFeature().empty() && !IsKnownFeature(GetDataMgr(), GetNodeFeature())) return false;
  BuildChildNodes();
  return true;
}

void CNodeItem_Favorite_SpecialPages::BuildChildNodes() {
  if (!IsGroup()) return;
  IDataMgr* data = GetDataMgr();
  // The model is shared through the display info map, so its contents must be replaced before they
  // are listed.
  CSP_ListViewDisplayInfo* model = GetSPDisplayInfo(GetSPDisplayInfoMap(), 1);
  if (model == nullptr) return;
  // The summary's option codes are read through the model's maps.
  model->FillOptionCodeMaps(data);
  DWORD size = 0;
  // The first call, without a buffer, asks for the size. If it leaves 0, or the second call fails
  // or returns nothing, the model is cleared so that no earlier pages appear under this favourite.
  data->GetBinaryValue("SpecialPagesSummary", nullptr, &size);
  std::vector<BYTE> bytes(size);
  if (size != 0 && SUCCEEDED(data->GetBinaryValue("SpecialPagesSummary", bytes.data(), &size)) &&
      size != 0)
    model->ParseSummaryValue(data, bytes.data(), size);
  else
    model->Clear();
  FavoriteLayoutEntries entries;
  std::vector<const void*> extras;
  for (const auto& element : model->Elements()) {
    // The group's own name as target leads the factory back to this class, this time with an
    // element.
    entries.push_back({m_layoutType, {}, {}, GetControlName()});
    // The model keeps ownership of the elements, so the pointers handed on are good only as long
    // as it holds them.
    extras.push_back(element.get());
  }
  OfferEntries(GetUIInfo(), data, GetFavorites(), GetDialogWindow(), GetTreeWindow(), entries,
               extras,
               [&](std::unique_ptr<CNodeItem_Favorite> node) { AddChildNode(std::move(node)); });
}

std::u16string CNodeItem_Favorite_SpecialPages::GetNodeText() {
  if (IsGroup()) return CNodeItem_Favorite::GetNodeText();
  // An inserted page is in itself a departure from the default, so its line is marked without a
  // comparison and the group opens.
  SetMarked(true);
  IDataMgr* data = GetDataMgr();
  return m_element->GetPositionText(data) + u" : " + m_element->GetKindText(data) + u" : " +
         m_element->GetPaperText(data);
}

std::u16string CNodeItem_Favorite_MixPageSize::GetNodeText() {
  std::u16string title;
  if (!GetFeatureTitle(GetNodeFeature(), title)) return {};
  bool isDefault = true;
  // The line depends on PaperSize, not on the node's own feature: the second size follows from the
  // first, and the star reflects whether that paper was changed.
  const std::u16string paper = Value("PaperSize", isDefault);
  std::u16string line = Mark(isDefault) + Shown(title) + u" : ";
  std::string partner;
  // A paper without a partner size leaves the value blank.
  if (!GetMixSizePartnerPaper(WideToUtf8(paper), partner)) return line;
  return line + Shown(Display(Utf8ToWide(partner), "PaperSize"));
}

bool CNodeItem_Favorite_MarginsEntry::Init(CToolTip* tip) {
  bool isDefault = true;
  // The entry gets no line if margins are off, if margins by paper size are off, or if this entry
  // has no paper assigned. The flag merely satisfies the call and is not used.
  if (Value("SpecifyMargins", isDefault) == u"Off" ||
      Value("SpecifyMarginsPaperSize", isDefault) == u"Off" ||
      Value(GetNodeFeature(), isDefault) == u"NotDefined")
    return false;
  return CNodeItem_Favorite::Init(tip);
}

std::u16string CNodeItem_Favorite_MarginsEntry::GetNodeText() {
  bool isDefault = true;
  const std::u16string value = PaperValue(GetNodeFeature(), isDefault);
  std::u16string line = Mark(isDefault);
  // This line is the paper name alone, without a title, because it heads the margins of that
  // paper.
  if (value.empty()) return line;
  std::u16string display = Display(value);
  if (display == u"unknown") display.clear();
  return line + Shown(display);
}

bool CNodeItem_Favorite_MarginsEntryOtherSize::Init(CToolTip* tip) {
  bool isDefault = true;
  if (Value("SpecifyMargins", isDefault) == u"Off") return false;
  return CNodeItem_Favorite::Init(tip);
}

std::u16string CNodeItem_Favorite_MarginsEntryOtherSize::GetNodeText() {
  bool isDefault = true;
  // With margins set by paper size, this group covers the sizes without an entry of their own and
  // is named accordingly. Otherwise it keeps its ordinary label.
  if (Value("SpecifyMarginsPaperSize", isDefault) != u"On")
    return CNodeItem_Favorite::GetNodeText();
  std::u16string name;
  GetDataMgr()->GetFeatureDisplayName("MarginsEntry_OtherSize", name);
  std::u16string variant;
  return SelectTextForControl(variant, name);
}

std::u16string CNodeItem_Favorite_DelayedPrintTime::GetNodeText() {
  std::u16string title;
  GetDataMgr()->GetFeatureDisplayName(GetNodeFeature(), title);
  int32_t value = 0;
  bool isDefault = true;
  if (GetFavorites() == nullptr || !GetFavorites()->GetIntValue(GetNodeFeature(), value, isDefault))
    isDefault = true;
  return Mark(isDefault) + Shown(title) + u" : " + FormatFavoriteTime(value);
}

std::u16string CNodeItem_Favorite_ProfileName::GetNodeText() {
  std::u16string title;
  if (!GetFeatureTitle(GetNodeFeature(), title)) return {};
  std::string current;
  std::string setting = GetNodeFeature();
  // With "FileName" chosen, the useful information is the file in the companion setting, so value
  // and star are both taken from there. The choice is read from the live settings, which hold the
  // favourite's values while the tree is built.
  if (SUCCEEDED(GetDataMgr()->GetOptionString(GetNodeFeature(), current)) && current == "FileName")
    setting =
        GetNodeFeature() == "ProfileInputImage" ? "InputImageICCSetting" : "MonitorICCSetting";
  bool isDefault = true;
  const std::u16string value = Value(setting, isDefault);
  std::u16string line = Mark(isDefault) + Shown(title) + u" : ";
  // A file name is shown as stored, while an option is translated to its display name.
  return line + (setting == GetNodeFeature() ? Shown(Display(value)) : value);
}

std::u16string CNodeItem_Favorite_ImageOrder::GetNodeText() {
  std::u16string title;
  if (!GetFeatureTitle(GetNodeFeature(), title)) return {};
  bool isDefault = true;
  const std::u16string value = Value(GetNodeFeature(), isDefault);
  std::u16string line = Mark(isDefault) + Shown(title) + u" : ";
  std::string up;
  std::u16string shown;
  // Two horizontal orders have a wording of their own when two pages go on a sheet. This first
  // condition also reads the page count, and the next branch relies on it, so the read must stay
  // in front.
  if (SUCCEEDED(GetDataMgr()->GetOptionString("MultipleUp", up)) && up == "2Up" &&
      value == u"Regular_Horz")
    shown = String(GetDataMgr(), kRegularHorizontal);
  else if (up == "2Up" && value == u"Converse_Horz")
    shown = String(GetDataMgr(), kConverseHorizontal);
  else
    shown = Display(value);
  return line + Shown(shown);
}

std::u16string CNodeItem_Favorite_HFFont::GetNodeText() {
  std::u16string title;
  if (!GetFeatureTitle(GetNodeFeature(), title)) return {};
  bool isDefault = true;
  std::u16string value = Value(GetNodeFeature(), isDefault);
  const std::u16string standard = String(GetDataMgr(), kDefaultHeaderFont);
  std::u16string mark;
  // An empty name stands for the standard font, which is shown by name and without a star. A
  // stored name equal to the standard is unmarked as well; another name gets the star if the cache
  // does not call it the default.
  if (value.empty())
    value = standard;
  else if (value != standard)
    mark = Mark(isDefault);
  return mark + Shown(title) + u" : " + value;
}

std::u16string CNodeItem_Favorite_Density::GetNodeText() {
  std::u16string title;
  if (!GetFeatureTitle(GetNodeFeature(), title)) return {};
  const size_t feed = title.find(u'\n');
  // Only the first line of the title is used; the rest would break the tree line.
  if (feed != std::u16string::npos) title.resize(feed);
  int32_t value = 0;
  bool isDefault = true;
  if (GetFavorites() == nullptr || !GetFavorites()->GetIntValue(GetNodeFeature(), value, isDefault))
    isDefault = true;
  return Mark(isDefault) + Shown(title) + u" : " + Ascii(std::to_string(value).c_str());
}

}  // namespace Qvpf
