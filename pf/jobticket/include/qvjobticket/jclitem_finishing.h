// pf/jobticket/include/qvjobticket/jclitem_finishing.h - finishing items: staple, punch, fold and
// trim Whether a finisher is used, the staple and punch positions (by orientation, N-up and, with
// mixed paper sizes, by the mixed-size paper and the device's pattern), the punch kind, the fold,
// the booklet trim, the square fold and the rotation of mixed sizes.
#pragma once

#include "qvjobticket/jclitem.h"
#include "qvjobticket/jclitem_codes.h"

#include <cstdint>
#include <string>

namespace Qvpf {

/// A staple position option ("1Staple" or "2Staple"): the STAPLE value on a portrait
/// sheet and on any other.
struct JclStaplePosition {
  const char* option;
  const char* portrait;
  const char* other;
};
/// One staple, one paper size ("1Staple").
inline constexpr JclStaplePosition kJclStapleSingle[] = {
    {"P_TL_L_TL", "TOPLEFT", "BOTTOMLEFT"},      {"P_TL_L_TR", "TOPLEFT", "TOPLEFT"},
    {"P_BL_L_TL", "BOTTOMLEFT", "BOTTOMLEFT"},   {"P_TR_L_BR", "TOPRIGHT", "TOPRIGHT"},
    {"P_BR_L_BL", "BOTTOMRIGHT", "BOTTOMRIGHT"},
};
/// Two staples, one paper size ("2Staple").
inline constexpr JclCodePair kJclStapleDual[] = {
    {"P_L_L_T", "LEFTDUAL"},
    {"P_T_L_R", "TOPDUAL"},
    {"P_B_L_L", "BOTTOMDUAL"},
    {"P_R_L_B", "RIGHTDUAL"},
};
/// Four staples, one paper size (also "2Staple").
inline constexpr JclCodePair kJclStapleQuad[] = {
    {"P_L_L_T", "LEFTQUAD"},
    {"P_T_L_R", "TOPQUAD"},
    {"P_B_L_L", "BOTTOMQUAD"},
    {"P_R_L_B", "RIGHTQUAD"},
};

/// Staples with mixed paper sizes: the value for large mixed paper (null: not consulted),
/// for "Orientation" "Portrait" and for another orientation.
struct JclMixedStaple {
  const char* staple;  ///< "StapleInMenu"
  const char* large;
  const char* portrait;
  const char* other;
};
inline constexpr JclMixedStaple kJclMixedStaples[] = {
    {"Staple1", nullptr, "TOPLEFT", "BOTTOMLEFT"},
    {"Staple2", "LEFTDUAL", "TOPDUAL", "BOTTOMDUAL"},
    {"Staple4", "LEFTQUAD", "TOPQUAD", "BOTTOMQUAD"},
};

/// Staples of the second mixed-size pattern, by "BindPosition" "Pattern1" and large paper.
struct JclSecondPatternStaple {
  bool pattern1;
  bool large;
  const char* single;  ///< "StapleInMenu" "Staple1"
  const char* other;   ///< any other staple value
};
inline constexpr JclSecondPatternStaple kJclSecondPatternStaples[] = {
    {true, true, "TOPLEFT", "LEFTDUAL"},
    {true, false, "TOPRIGHT", "TOPDUAL"},
    {false, true, "BOTTOMLEFT", "LEFTDUAL"},
    {false, false, "TOPLEFT", "TOPDUAL"},
};

/// "MixPageSize_RM" options that are large mixed paper.
inline constexpr const char* kJclLargeMixedPapers[] = {"A3", "B4", "Tabloid", "8KAI", "8KAI_GCO"};

/// The punch edge of one paper size, from "2Staple".
inline constexpr JclCodePair kJclPunchEdges[] = {
    {"P_L_L_T", "LEFT"},
    {"P_T_L_R", "TOP"},
    {"P_B_L_L", "BOTTOM"},
    {"P_R_L_B", "RIGHT"},
};
/// "PunchHoleInMenu" options and their PNHN kinds.
inline constexpr JclCodePair kJclPunchKinds[] = {
    {"2Hole", "TWO"},      {"3Hole", "THREE"},       {"4Hole", "FOUR"},
    {"CoilPunch", "COIL"}, {"CoilPunchTab", "COIL"},
};
/// "FoldingType" options and their FOLD values.
inline constexpr JclCodePair kJclFoldTypes[] = {
    {"Off", "OFF"},
    {"BiFoldSingleInside", "BIFOLDINSIDE"},
    {"BiFoldSingleOutside", "BIFOLDOUTSIDE"},
    {"BiFoldMutiple", "BIFOLDMULTIOUTSIDE"},
    {"BiFoldAndStapleMultiple", "BIFOLDMULTIOUTSIDE"},
    {"CTriFoldSingleInside", "LETTERCFOLDINSIDE"},
    {"CTriFoldSingleOutside", "LETTERCFOLDOUTSIDE"},
    {"ZTriFoldSingleInside", "LETTERZFOLDINSIDE"},
    {"ZTriFoldSingleOutside", "LETTERZFOLDOUTSIDE"},
};
/// "Strength" options and their SQFD levels.
inline constexpr JclCodePair kJclSquareFoldLevels[] = {
    {"Stronger", "LEVEL5"}, {"Strong", "LEVEL4"}, {"Normal", "LEVEL3"},
    {"Weak", "LEVEL2"},     {"Weaker", "LEVEL1"},
};

/// PJL FINISH: whether the finisher is used.
class CJclItem_Finisher : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// PJL STAPLE: saddle, none or the staple position.
class CJclItem_Staple : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
  /// "Orientation" "Portrait" (or unreadable), inverted by a 2, 6, 8 or 32-up layout.
  virtual bool IsSheetPortrait() const;
  /// "MixPageSize_RM" is one of the large mixed papers.
  virtual bool IsLargeMixedPaper() const;
  virtual void WriteMixedSingle(std::string& header);
  virtual void WriteMixedDual(std::string& header);
  virtual void WriteMixedQuad(std::string& header);
  virtual void WriteSingle(std::string& header);
  virtual void WriteDual(std::string& header);
  virtual void WriteQuad(std::string& header);
  /// Mixed sizes under the second pattern, for the "StapleInMenu" value \p staple.
  virtual void WriteSecondPattern(std::string& header, const std::string& staple);

 private:
  void WriteMixed(std::string& header, const JclMixedStaple& row);
};

/// PJL PUNCH: the punch edge.
class CJclItem_PunchPosition : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;

 private:
  void WriteSingleSize(std::string& header) const;
};

/// Attribute PNHN: the punch kind.
class CJclItem_Punch : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// Attribute FOLD: the Z-fold of half sheets or the folding type.
class CJclItem_Folding : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// Attribute TRMR: the booklet trim.
class CJclItem_BookletTrim : public CJclItem {
 public:
  using CJclItem::CJclItem;

  /// Half the long edge of the standard paper (its "PaperDimension" in hundredths, rounded
  /// to whole units) less "TrimWidth"; 0 when a read fails.
  int32_t ComputeTrimValue() const;

 protected:
  void Output(std::string& header) override;
};

/// Attribute SQFD: the square-fold strength.
class CJclItem_SquareFold : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// Attribute MSDA: how mixed paper sizes are rotated (second pattern only).
class CJclItem_MixSizeDirection : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

}  // namespace Qvpf
