// pf/jobticket/include/qvjobticket/jclitem_paper.h - paper, tray, cover-sheet and separator items
// The input tray and tray change, the paper type of the job and of the bypass tray, the
// paper colour, the feed direction and orientation, the size-mismatch handling, the
// substitute tray, slip sheets, separators, the interposer paper type and the banner
// sheet; and the tab-or-coated paper test of the face-up decision. Each item maps the
// current option of a feature to a device code; an option outside its table writes nothing.
#pragma once

#include "qvjobticket/jclitem.h"
#include "qvjobticket/jclitem_codes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Qvpf {

/// One paper type: its APSP code ("PaperType") and MSIP code ("BypassPaperType"); a null
/// code writes nothing.
struct JclPaperTypeRow {
  const char* option;
  const char* apsp;
  const char* msip;
};

/// The paper types in the order they are tested.
inline constexpr JclPaperTypeRow kJclPaperTypes[] = {
    {"None", "OFF", "OFF"},
    {"Bond", "HIGHQUALITY", "HIGHQUALITY"},
    {"BondBackside", "HIGHQUALITYREV", "HIGHQUALITYREV"},
    {"FineThick2", "FINETHICK2", "FINETHICK2"},
    {"Plain", "NORMAL", "NORMAL"},
    {"PlainS1", "NORMALS1", "NORMALS1"},
    {"PlainBackside", "USED", "USED"},
    {"PlainBacksideS1", "USEDS1", "USEDS1"},
    {"Recycled", "RECYCLE", "RECYCLE"},
    {"RecycledS1", "RECYCLES1", "RECYCLES1"},
    {"RecycledBackside", "RECYCLEREV", "RECYCLEREV"},
    {"Thin", "THIN", "THIN"},
    {"Thick1", "THICK", "THICK"},
    {"Thick1Backside", "THICKSIDE2", "THICKSIDE2"},
    {"Thick1S1", "THICKS1", "THICKS1"},
    {"Thick1A", "THICK1A", "THICK1A"},
    {"Thick1ABackside", "THICK1AREV", "THICK1AREV"},
    {"Thick1B", "THICK1B", "THICK1B"},
    {"Thick1BBackside", "THICK1BREV", "THICK1BREV"},
    {"Thick1C", "THICK1C", "THICK1C"},
    {"Thick1CBackside", "THICK1CREV", "THICK1CREV"},
    {"Thick1S", "THICK1S", "THICK1S"},
    {"Thick1SBackside", "THICK1SREV", "THICK1SREV"},
    {"Thick2", "THICK2", "THICK2"},
    {"Thick2Backside", "THICK2SIDE2", "THICK2SIDE2"},
    {"Thick2S1", "SUPERTHICKS1", "SUPERTHICKS1"},
    {"Thick2A", "THICK2A", "THICK2A"},
    {"Thick2ABackside", "THICK2AREV", "THICK2AREV"},
    {"Thick2B", "THICK2B", "THICK2B"},
    {"Thick2BBackside", "THICK2BREV", "THICK2BREV"},
    {"Thick2C", "THICK2C", "THICK2C"},
    {"Thick2CBackside", "THICK2CREV", "THICK2CREV"},
    {"Thick2D", "THICK2D", "THICK2D"},
    {"Thick2DBackside", "THICK2DREV", "THICK2DREV"},
    {"Thick2S", "THICK2S", "THICK2S"},
    {"Thick2SBackside", "THICK2SREV", "THICK2SREV"},
    {"Thick3", "THICK3", "THICK3"},
    {"Thick3Backside", "THICK3REV", "THICK3REV"},
    {"Thick4", "THICK4", "THICK4"},
    {"Thick4Backside", "THICK4REV", "THICK4REV"},
    {"Thick_F", "THICK1FINISHER", "THICK1FINISHER"},
    {"Thick_FA", "THICK1FINISHERA", "THICK1FINISHERA"},
    {"Thick_FB", "THICK1FINISHERB", "THICK1FINISHERB"},
    {"Thick_FC", "THICK1FINISHERC", "THICK1FINISHERC"},
    {"Thick_FS", "THICK1FINISHERS", "THICK1FINISHERS"},
    {"OHP", "TRANSPARENCY", "TRANSPARENCY"},
    {"Punched", "PREPUNCHED", "PREPUNCHED"},
    {"PunchedThick1", "PREPUNCHEDTHICK1", "PREPUNCHEDTHICK1"},
    {"PunchedThick2", "PREPUNCHEDTHICK2", "PREPUNCHEDTHICK2"},
    {"PunchedThick3", "PREPUNCHEDTHICK3", "PREPUNCHEDTHICK3"},
    {"PunchedThick4", "PREPUNCHEDTHICK4", "PREPUNCHEDTHICK4"},
    {"LetterHead", "LETTERHEAD", "LETTERHEAD"},
    {"PrePrinted", "PREPRINTED", "PREPRINTED"},
    {"Label", "LABELPAPER", "LABELPAPER"},
    {"Label1", "LABELPAPER1", "LABELPAPER1"},
    {"Label2", "LABELPAPER2", "LABELPAPER2"},
    {"Label3", "LABELPAPER3", "LABELPAPER3"},
    {"Tab1", "TABTHICK1", "TABTHICK1"},
    {"Tab2", "TABTHICK2", "TABTHICK2"},
    {"Tab3", "TABTHICK3", "TABTHICK3"},
    {"Tab4", "TABTHICK4", "TABTHICK4"},
    {"Coated", "COATEDPAPER", "COATEDPAPER"},
    {"CoatedBackside", "COATEDPAPERREV", "COATEDPAPERREV"},
    {"Coated1", "COATEDPAPER", "COATEDPAPER"},
    {"Coated1Backside", "COATEDPAPERREV", "COATEDPAPERREV"},
    {"Coated1A", "COATEDPAPERA", "COATEDPAPERA"},
    {"Coated1B", "COATEDPAPERB", "COATEDPAPERB"},
    {"Coated2", "COATEDPAPER2", "COATEDPAPER2"},
    {"Coated2Backside", "COATEDPAPER2REV", "COATEDPAPER2REV"},
    {"Coated3", "COATEDPAPER3", "COATEDPAPER3"},
    {"Coated3Backside", "COATEDPAPER3REV", "COATEDPAPER3REV"},
    {"Coated_F", "COATING1FINISHER", "COATING1FINISHER"},
    {"TackFilm", "TACKFILM", "TACKFILM"},
    {"Envelope", "ENVELOPE", "ENVELOPE"},
    {"EnvelopeBackside", nullptr, "ENVELOPEREV"},
    {"Hagaki", "POSTCARD", "POSTCARD"},
    {"HagakiBackside", "POSTCARDREV", "POSTCARDREV"},
    {"Glossy", "EXLUSTERPAPER", "EXLUSTERPAPER"},
    {"GlossyBackside", "EXLUSTERPAPERREV", "EXLUSTERPAPERREV"},
    {"Colored", "COLOR", "COLOR"},
    {"ColoredBackside", "COLORREV", "COLORREV"},
    {"Special", "SPECIAL", "SPECIAL"},
    {"SpecialBackside", "SPECIALREV", "SPECIALREV"},
    {"LetterHeadBackside", "LETTERHEADREV", "LETTERHEADREV"},
    {"PrePrintedBackside", "PREPRINTEDREV", "PREPRINTEDREV"},
    {"PunchedBackside", "PUNCHEDREV", "PREPUNCHEDREV"},
    {"Define1Backside", "DEFINE1REV", "USER1REV"},
    {"Custom_PaperType01", "USER1", "USER1"},
    {"Custom_PaperType02", "USER2", "USER2"},
    {"Custom_PaperType03", "USER3", "USER3"},
    {"Custom_PaperType04", "USER4", "USER4"},
    {"Custom_PaperType05", "USER5", "USER5"},
    {"Thin_PrePrinted", "PREPRINTEDTHIN", "PREPRINTEDTHIN"},
    {"Thick1_PrePrinted", "PREPRINTEDTHICK1", "PREPRINTEDTHICK1"},
    {"Thick2_PrePrinted", "PREPRINTEDTHICK2", "PREPRINTEDTHICK2"},
    {"PlainS1_PrePrinted", "PREPRINTEDS1", "PREPRINTEDS1"},
    {"Thick1S1_PrePrinted", "PREPRINTEDTHICK1S1", "PREPRINTEDTHICK1S1"},
    {"Thick2S1_PrePrinted", "PREPRINTEDTHICK2S1", "PREPRINTEDTHICK2S1"},
    {"Other", "OTHER", "OTHER"},
};

static_assert(std::size(kJclPaperTypes) == 99, "the paper types of the device");

/// A paper type whose code the description may replace: the alternative is written when
/// the keyword's text is exactly that alternative.
struct JclPaperTypeOverride {
  const char* option;
  const char* keyword;
  const char* alternative;
};
inline constexpr JclPaperTypeOverride kJclPaperTypeOverrides[] = {
    {"PlainBackside", "*PJLPaperType_PlainBackside:", "NORMALREV"},
    {"Recycled", "*PJLPaperType_Recycled:", "RECYCLED"},
    {"Label", "*PJLPaperType_Label:", "LABEL"},
    {"Coated2", "*PJLPaperType_Coated2:", "COAT2"},
};

/// One tray option: its INPT ("InputBin"), SPRT ("Separators") and SLIPSHEETFEEDER
/// ("OHPPaperTray") codes; a null code writes nothing.
struct JclTrayRow {
  const char* option;
  const char* inpt;
  const char* sprt;
  const char* feeder;
};
inline constexpr JclTrayRow kJclTrays[] = {
    {"Auto", nullptr, nullptr, "AUTO"},
    {"NoSeparators", nullptr, "NONE", nullptr},
    {"Tray1", "INTRAY1", "INTRAY1", "TRAY1"},
    {"Tray2", "INTRAY2", "INTRAY2", "TRAY2"},
    {"Tray3", "INTRAY3", "INTRAY3", "TRAY3"},
    {"Tray3HC", "INTRAY3", "INTRAY3", "TRAY3"},
    {"Tray4", "INTRAY4", "INTRAY4", "TRAY4"},
    {"Tray4HC", "INTRAY4", "INTRAY4", "TRAY4"},
    {"Tray5", nullptr, "INTRAY5", nullptr},
    {"Tray6", "INTRAY6", "INTRAY6", "TRAY6"},
    {"Tray6A3", "INTRAY6", "INTRAY6", "TRAY6"},
    {"Tray6HCF2", "INTRAY6", "INTRAY6", "TRAY6"},
    {"Tray6A3HCF35", "INTRAY6", "INTRAY6", "TRAY6"},
    {"Tray6A3HCF31", "INTRAY6", "INTRAY6", "TRAY6"},
    {"Tray7", "INTRAY7", "INTRAY7", "TRAY7"},
    {"Tray7A3", "INTRAY7", "INTRAY7", "TRAY7"},
    {"Tray8", nullptr, "INTRAY8", nullptr},
    {"Bypass", nullptr, nullptr, "SMH"},
};

/// "PaperColor" options and the text of the colour comment.
inline constexpr JclCodePair kJclPaperColors[] = {
    {"White", "White"},         {"Blue", "Blue"},        {"Yellow", "Yellow"},
    {"Green", "Green"},         {"Pink", "Pink"},        {"Clear", "Clear"},
    {"Ivory", "Ivory"},         {"Gray", "Gray"},        {"Buff", "Buff"},
    {"Goldenrod", "Goldenrod"}, {"Red", "Red"},          {"Orange", "Orange"},
    {"Other", "Other"},         {"Custom01", "Custom1"}, {"Custom02", "Custom2"},
    {"Custom03", "Custom3"},    {"Custom04", "Custom4"}, {"Custom05", "Custom5"},
    {"Auto", "Unspecified"},
};

/// "SubstituteTray" options and their SPSE codes (null: no line).
inline constexpr JclCodePair kJclSubstituteTrays[] = {
    {"Printer", "AUTO"},       {"Display", "OFF"},  {"BypassTray", "SMH"},   {"Nearest", "NEAR2"},
    {"EqualNearest", nullptr}, {"Larger", nullptr}, {"EqualLarger", "BIG1"},
};

/// The comment lines of the default medium colour.
inline constexpr char kJclColourBegin[] = "@PJL COMMENT ZBTbegin";
inline constexpr char kJclColourLine[] = "@PJL COMMENT OID_ATT_DEFAULT_MEDIUM_COLOUR \"";
inline constexpr char kJclColourEnd[] = "@PJL COMMENT ZBTend";

/// The code of paper type \p option for APSP (\p bypass false) or MSIP, with the
/// description's overrides; null when the option writes nothing.
const char* GetJclPaperTypeCode(const CJclItem& item, std::string_view option, bool bypass);

/// True for "Tab1" to "Tab4".
bool IsTabPaperType(std::string_view option);
/// Whether the job's paper is tab or coated stock for the face-up decision: the bypass
/// tab stock (PCL XL or PLW from "Bypass"), else the paper type's tab or "Coated1"
/// kinds, else the two "SP_CNST_PaperType_" switches.
bool IsTabOrCoatedPaper(IDeviceModelMgr* manager, int32_t pdlKind);

/// Attribute INPT: the selected input tray.
class CJclItem_InputTray : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// Attribute TRCH: whether the device may change trays ("InputBin" "Auto").
class CJclItem_TRCH : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// Attribute APSP: the job's paper type; "OFF" for a job saved to a mailbox.
class CJclItem_PaperType : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// Attribute MSIP: the bypass tray's paper type.
class CJclItem_BypassPaperType : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// Three PJL comment lines naming the default medium colour.
class CJclItem_PaperColor : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// PJL PAPERDIRECTION: the bypass feed edge by the device's feed direction.
class CJclItem_FeedDirection : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// Attribute FDRT: whether the feed orientation is specified.
class CJclItem_FeedOrientation : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// Attribute PSMD: what the device does when the paper size does not match.
class CJclItem_PaperSizeMismatch : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// Attribute SPSE: the substitute tray; the bypass tray for a tab margin shift.
class CJclItem_SubstituteTray : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// PJL SLIPSHEET and SLIPSHEETFEEDER: slip sheets between transparencies.
class CJclItem_SlipSheet : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;

 private:
  void WriteFeeder(std::string& header) const;
};

/// Attribute SPRT: the separator sheets' tray.
class CJclItem_Separators : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// Attribute TABD: the interposer's paper type.
class CJclItem_InterposerPaperType : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// Attribute BANR: the banner sheet.
class CJclItem_BannerSheet : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

}  // namespace Qvpf
