// pf/ui/src/paper/finisherpictures.cpp - the two pictures of the finished output
#include "qvui/paper/finisherpictures.h"

#include "qvpf/datamgr.h"
#include "win/error.h"

#include <utility>

namespace Qvpf {
namespace {

struct PictureRow {
  const char* value;
  uint32_t bitmap;
};

// Returns the bitmap of the first row whose value is the feature's current option. No match gives
// 0, which stands for no picture throughout these functions.
template <size_t N>
uint32_t Lookup(IDataMgr* data, const char* feature, const PictureRow (&rows)[N]) {
  for (const PictureRow& row : rows)
    if (FeatureValueEquals(data, feature, row.value)) return row.bitmap;
  return 0;
}

// The values are compared letter for letter with the options, so their spelling must not be
// changed here alone. The BiFold rows for several sheets share pictures 55680 and 55681 with the
// booklet table.
constexpr PictureRow kFolding[] = {
    {"BiFoldSingleInside", 55678},   {"BiFoldSingleOutside", 55679},
    {"BiFoldMutiple", 55680},        {"BiFoldAndStapleMultiple", 55681},
    {"CTriFoldSingleInside", 55682}, {"CTriFoldSingleOutside", 55683},
    {"ZTriFoldSingleInside", 55684}, {"ZTriFoldSingleOutside", 55685}};
constexpr PictureRow kBooklet[] = {{"Fold", 55680}, {"FoldAndStaple", 55681}};
constexpr PictureRow kOneStaple[] = {{"P_TL_L_TL", 58014},
                                     {"P_TL_L_TR", 55122},
                                     {"P_BL_L_TL", 55120},
                                     {"P_TR_L_BR", 55123},
                                     {"P_BR_L_BL", 55121}};
constexpr PictureRow kTwoStaples[] = {
    {"P_L_L_T", 55151}, {"P_T_L_R", 55152}, {"P_B_L_L", 55153}, {"P_R_L_B", 55154}};
// The keys are those of the two-staple table, because the position is read from "2Staple" in both
// cases; only the pictures differ.
constexpr PictureRow kFourStaples[] = {
    {"P_L_L_T", 58005}, {"P_T_L_R", 58007}, {"P_B_L_L", 58004}, {"P_R_L_B", 58006}};
constexpr PictureRow kCollate[] = {{"On", 10022}, {"Off", 10023}};
constexpr PictureRow kPunchSet1[] = {
    {"P_L_L_T", 55189}, {"P_T_L_R", 55190}, {"P_B_L_L", 55191}, {"P_R_L_B", 55192}};
constexpr PictureRow kPunchSet2[] = {
    {"P_L_L_T", 55193}, {"P_T_L_R", 55194}, {"P_B_L_L", 55195}, {"P_R_L_B", 55196}};

bool Is(IDataMgr* data, const char* feature, const char* value) {
  return FeatureValueEquals(data, feature, value);
}

// Left binding (or the rotated pattern) is asked before right binding.
enum class Binding { Left, Right, Neither };

// A rotated pattern counts as left binding whatever the orientation says: rotated together with
// "RightBind" still gives Left.
Binding ZFoldBinding(IDataMgr* data, bool rotated) {
  if (rotated || Is(data, "ZFoldHalfSheetOrientation", "LeftBind")) return Binding::Left;
  if (Is(data, "ZFoldHalfSheetOrientation", "RightBind")) return Binding::Right;
  return Binding::Neither;
}

uint32_t ByBinding(Binding binding, uint32_t left, uint32_t right) {
  return binding == Binding::Left ? left : binding == Binding::Right ? right : 0;
}

uint32_t StaplePicture(IDataMgr* data) {
  if (Is(data, "StapleInMenu", "Staple1")) return Lookup(data, "1Staple", kOneStaple);
  if (Is(data, "StapleInMenu", "Staple2")) return Lookup(data, "2Staple", kTwoStaples);
  // Four staples have no position setting of their own here and take it from "2Staple".
  if (Is(data, "StapleInMenu", "Staple4")) return Lookup(data, "2Staple", kFourStaples);
  return 0;
}

uint32_t ZFoldPicture(IDataMgr* data, bool rotated) {
  const Binding binding = ZFoldBinding(data, rotated);
  // Without staples this picture appears only if nothing is punched either: 55252 for left
  // binding, 55239 for right. With punching it gives 0 and leaves the Z-fold to the second
  // picture.
  if (Is(data, "StapleInMenu", "Off"))
    return Is(data, "PunchHoleInMenu", "None") ? ByBinding(binding, 55252, 55239) : 0;
  if (Is(data, "StapleInMenu", "Staple1")) {
    // For mixed sizes the binding alone decides and the staple position is not asked.
    if (Is(data, "EnableMixSizePrint", "True")) return ByBinding(binding, 55240, 55241);
    if (binding == Binding::Left) {
      // The same position can lead to different pictures: "P_TL_L_TL" gives 55240 under left
      // binding and 55241 under right. Positions not named for a binding give 0.
      if (Is(data, "1Staple", "P_TL_L_TL") || Is(data, "1Staple", "P_BL_L_TL")) return 55240;
      if (Is(data, "1Staple", "P_BR_L_BL")) return 55243;
    } else if (binding == Binding::Right) {
      if (Is(data, "1Staple", "P_TL_L_TL") || Is(data, "1Staple", "P_TL_L_TR")) return 55241;
      if (Is(data, "1Staple", "P_TR_L_BR")) return 55242;
    }
    return 0;
  }
  if (Is(data, "StapleInMenu", "Staple2")) return ByBinding(binding, 55244, 55245);
  if (Is(data, "StapleInMenu", "Staple4")) return ByBinding(binding, 55246, 55247);
  return 0;
}

// Chooses one of two picture sets from the hole settings, then the picture in it from the edge
// held in "2Staple".
uint32_t PunchPicture(IDataMgr* data) {
  const bool notQV = !Is(data, "pfsst_FeatureSet", "QV");
  int set = 0;
  if (Is(data, "HolePunchingSettings", "2_Holes") || Is(data, "HolePunchingSettings", "3_Holes") ||
      Is(data, "HolePunchingSettings", "2_3_Holes") ||
      (notQV && Is(data, "HolePunchingSettings", "None") && Is(data, "CoilPunch", "True"))) {
    set = 1;
  } else if (Is(data, "HolePunchingSettings", "2_4_Holes")) {
    // Coil punching moves "2_4_Holes" to the first set, except when the feature set is "QV". With
    // "P_T_L_R" and "CoilPunch" the result is 55190 normally and 55194 for "QV".
    set = notQV && (Is(data, "PunchHoleInMenu", "CoilPunch") ||
                    Is(data, "PunchHoleInMenu", "CoilPunchTab"))
              ? 1
              : 2;
  }
  if (set == 0 || Is(data, "PunchHoleInMenu", "None")) return 0;
  return set == 1 ? Lookup(data, "2Staple", kPunchSet1) : Lookup(data, "2Staple", kPunchSet2);
}

// The edge does not matter here: the hole settings choose the pair of pictures and the binding the
// one within it.
uint32_t ZFoldPunchPicture(IDataMgr* data, bool rotated) {
  if (Is(data, "PunchHoleInMenu", "None")) return 0;
  const Binding binding = ZFoldBinding(data, rotated);
  if (Is(data, "HolePunchingSettings", "2_Holes") || Is(data, "HolePunchingSettings", "3_Holes") ||
      Is(data, "HolePunchingSettings", "2_3_Holes"))
    return ByBinding(binding, 55248, 55249);
  if (Is(data, "HolePunchingSettings", "2_4_Holes")) return ByBinding(binding, 55250, 55251);
  return 0;
}

}  // namespace

// A setting that cannot be read equals nothing, not even "Off" or "None". A negated test such as
// !Is(data, "FoldingType", "Off") is therefore true for it, and the lookup that follows ends in 0.
bool FeatureValueEquals(IDataMgr* data, const std::string& feature, const std::string& value) {
  std::string current;
  return data != nullptr && SUCCEEDED(data->GetOptionString(feature, current)) && current == value;
}

bool IsRotatedMixedSize(IDataMgr* data) {
  return Is(data, "pfsst_MixSizeSettingPattern", "Second") && Is(data, "FitToOrientation", "On") &&
         Is(data, "EnableMixSizePrint", "True");
}

// The first active feature decides, in the order folding, Z-fold, booklet, staples, punching. It
// ends the search even if it has no picture: "ZTriFoldSingleInside" with "Staple1" gives 55684,
// and the staple is not shown.
uint32_t GetFinisherPictureA(IDataMgr* data, bool rotated) {
  if (!Is(data, "FoldingType", "Off")) return Lookup(data, "FoldingType", kFolding);
  if (Is(data, "ZFoldHalfSheet", "On")) return ZFoldPicture(data, rotated);
  if (!Is(data, "BookletFinishing", "Off")) return Lookup(data, "BookletFinishing", kBooklet);
  if (!Is(data, "StapleInMenu", "Off")) return StaplePicture(data);
  // With punching alone this picture shows the collation, 10022 or 10023, while the holes are left
  // to the second picture.
  if (!Is(data, "PunchHoleInMenu", "None")) return Lookup(data, "Collate", kCollate);
  return 0;
}

// Shows punching only, so it can stand beside the first picture. The Z-fold has its own punch
// pictures and is asked first.
uint32_t GetFinisherPictureB(IDataMgr* data, bool rotated) {
  if (Is(data, "ZFoldHalfSheet", "On")) return ZFoldPunchPicture(data, rotated);
  if (Is(data, "PunchHoleInMenu", "None")) return 0;
  return PunchPicture(data);
}

uint32_t CBitmapCtrl_FinisherSummaryA::GetBitmapId() {
  // The flag is worked out anew for every request and kept in the member, so it belongs to the
  // same settings as the id returned.
  m_rotated = IsRotatedMixedSize(GetDataMgr());
  return GetFinisherPictureA(GetDataMgr(), m_rotated);
}

uint32_t CBitmapCtrl_FinisherSummaryB::GetBitmapId() {
  m_rotated = IsRotatedMixedSize(GetDataMgr());
  return GetFinisherPictureB(GetDataMgr(), m_rotated);
}

}  // namespace Qvpf
