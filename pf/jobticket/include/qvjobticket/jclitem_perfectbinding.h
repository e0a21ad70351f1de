// pf/jobticket/include/qvjobticket/jclitem_perfectbinding.h - the perfect-binding item
// The block of job attributes a perfect binder needs: binding edge, body, finished and
// cover sizes (each classed as a standard size of the binder or a custom one by the
// description's constraint macros), the trim, the cover's printing, paper, colour and
// tray, and the optional fine adjustments of size, image, trim and cover positions.
#pragma once

#include "qvjobticket/jclitem.h"
#include "qvjobticket/jclitem_codes.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>

namespace Qvpf {

/// Macros listing the binder's standard sizes of each paper.
inline constexpr char kJclFinishingSizeMacro[] =
    "@CM_PaperSize_Fixed_PerfectBinding_FinishingPaper";
inline constexpr char kJclBodySizeMacro[] = "@CM_PaperSize_Fixed_PerfectBinding_BodyPaper";
inline constexpr char kJclCoverSizeMacro[] = "@CM_PaperSize_Fixed_PerfectBinding_CoverPaper";

/// Cover paper types (rows 0-89) and cover colours (rows 90-108), each option with the
/// device's name.
inline constexpr JclCodePair kJclCoverNames[] = {
    {"None", "OFF"},
    {"Bond", "HIGHQUALITY"},
    {"BondBackside", "HIGHQUALITYREV"},
    {"FineThick2", "FINETHICK2"},
    {"Plain", "NORMAL"},
    {"PlainS1", "NORMALS1"},
    {"PlainBackside", "USED"},
    {"PlainBacksideS1", "USEDS1"},
    {"Recycled", "RECYCLE"},
    {"RecycledS1", "RECYCLES1"},
    {"RecycledBackside", "RECYCLEREV"},
    {"Thin", "THIN"},
    {"Thick1", "THICK"},
    {"Thick1Backside", "THICKSIDE2"},
    {"Thick1S1", "THICKS1"},
    {"Thick1A", "THICK1A"},
    {"Thick1ABackside", "THICK1AREV"},
    {"Thick1B", "THICK1B"},
    {"Thick1BBackside", "THICK1BREV"},
    {"Thick1C", "THICK1C"},
    {"Thick1CBackside", "THICK1CREV"},
    {"Thick1S", "THICK1S"},
    {"Thick1SBackside", "THICK1SREV"},
    {"Thick2", "SUPERTHICK"},
    {"Thick2Backside", "SUPERTHICKSIDE2"},
    {"Thick2S1", "SUPERTHICKS1"},
    {"Thick2A", "THICK2A"},
    {"Thick2ABackside", "THICK2AREV"},
    {"Thick2B", "THICK2B"},
    {"Thick2BBackside", "THICK2BREV"},
    {"Thick2C", "THICK2C"},
    {"Thick2CBackside", "THICK2CREV"},
    {"Thick2D", "THICK2D"},
    {"Thick2DBackside", "THICK2DREV"},
    {"Thick2S", "THICK2S"},
    {"Thick2SBackside", "THICK2SREV"},
    {"Thick3", "THICK3"},
    {"Thick3Backside", "THICK3REV"},
    {"Thick4", "THICK4"},
    {"Thick4Backside", "THICK4REV"},
    {"Thick_F", "THICK1FINISHER"},
    {"Thick_FA", "THICK1FINISHERA"},
    {"Thick_FB", "THICK1FINISHERB"},
    {"Thick_FC", "THICK1FINISHERC"},
    {"Thick_FS", "THICK1FINISHERS"},
    {"OHP", "TRANSPARENCY"},
    {"Punched", "PREPUNCHED"},
    {"PunchedThick1", "PREPUNCHEDTHICK1"},
    {"PunchedThick2", "PREPUNCHEDTHICK2"},
    {"PunchedThick3", "PREPUNCHEDTHICK3"},
    {"PunchedThick4", "PREPUNCHEDTHICK4"},
    {"LetterHead", "LETTERHEAD"},
    {"PrePrinted", "PREPRINTED"},
    {"Label", "LABELPAPER"},
    {"Label1", "LABELPAPER1"},
    {"Label2", "LABELPAPER2"},
    {"Label3", "LABELPAPER3"},
    {"Tab1", "TABTHICK1"},
    {"Tab2", "TABTHICK2"},
    {"Tab3", "TABTHICK3"},
    {"Tab4", "TABTHICK4"},
    {"Coated", "COATEDPAPER"},
    {"CoatedBackside", "COATEDPAPERREV"},
    {"Coated1", "COATEDPAPER"},
    {"Coated1Backside", "COATEDPAPERREV"},
    {"Coated1A", "COATEDPAPERA"},
    {"Coated1B", "COATEDPAPERB"},
    {"Coated2", "COATEDPAPER2"},
    {"Coated2Backside", "COATEDPAPER2REV"},
    {"Coated3", "COATEDPAPER3"},
    {"Coated3Backside", "COATEDPAPER3REV"},
    {"Coated_F", "COATING1FINISHER"},
    {"TackFilm", "TACKFILM"},
    {"Envelope", "ENVELOPE"},
    {"Hagaki", "POSTCARD"},
    {"HagakiBackside", "POSTCARDREV"},
    {"Glossy", "EXLUSTERPAPER"},
    {"GlossyBackside", "EXLUSTERPAPERREV"},
    {"Custom_PaperType01", "USER1"},
    {"Custom_PaperType02", "USER2"},
    {"Custom_PaperType03", "USER3"},
    {"Custom_PaperType04", "USER4"},
    {"Custom_PaperType05", "USER5"},
    {"Thin_PrePrinted", "PREPRINTEDTHIN"},
    {"Thick1_PrePrinted", "PREPRINTEDTHICK1"},
    {"Thick2_PrePrinted", "PREPRINTEDTHICK2"},
    {"PlainS1_PrePrinted", "PREPRINTEDS1"},
    {"Thick1S1_PrePrinted", "PREPRINTEDTHICK1S1"},
    {"Thick2S1_PrePrinted", "PREPRINTEDTHICK2S1"},
    {"Other", "OTHER"},
    // Colours.
    {"White", "WHITE"},
    {"Blue", "BLUE"},
    {"Yellow", "YELLOW"},
    {"Green", "GREEN"},
    {"Pink", "PINK"},
    {"Clear", "CLEAR"},
    {"Ivory", "IVORY"},
    {"Gray", "GRAY"},
    {"Buff", "BUFF"},
    {"Goldenrod", "GOLDENROD"},
    {"Red", "RED"},
    {"Orange", "ORANGE"},
    {"Custom01", "CUSTOM1"},
    {"Custom02", "CUSTOM2"},
    {"Custom03", "CUSTOM3"},
    {"Custom04", "CUSTOM4"},
    {"Custom05", "CUSTOM5"},
    {"Other", "OTHER"},
    {"Auto", "UNSPECIFIED"},
};
inline constexpr size_t kJclCoverColourStart = 90;
static_assert(std::size(kJclCoverNames) == 109, "90 cover paper types and 19 colours");
/// The cover paper types and the cover colours of kJclCoverNames.
inline constexpr std::span<const JclCodePair> kJclCoverPaperTypes{kJclCoverNames,
                                                                  kJclCoverColourStart};
inline constexpr std::span<const JclCodePair> kJclCoverColours{
    kJclCoverNames + kJclCoverColourStart, std::size(kJclCoverNames) - kJclCoverColourStart};

/// "CoverPaperTray" options and their PBCT trays.
inline constexpr JclCodePair kJclCoverTrays[] = {
    {"Auto", "AUTO"},
    {"Tray1", "INTRAY1"},
    {"Tray2", "INTRAY2"},
    {"Tray3", "INTRAY3"},
    {"Tray3HC", "INTRAY3"},
    {"Tray4", "INTRAY4"},
    {"Tray4HC", "INTRAY4"},
    {"Bypass", "INTRAY5"},
    {"Tray6", "INTRAY6"},
    {"Tray6A3", "INTRAY6"},
    {"Tray6HCF2", "INTRAY6"},
    {"Tray6A3HCF35", "INTRAY6"},
    {"Tray6A3HCF31", "INTRAY6"},
    {"Tray7", "INTRAY7"},
    {"Tray7A3", "INTRAY7"},
    {"PerfectBindingTray", "INTRAY9"},
};

/// The perfect binder's block of attributes, PBRE to PBAY.
class CJclItem_PerfectBinding : public CJclItem {
 public:
  CJclItem_PerfectBinding(IDeviceModelMgr* manager, JobInfoRecord* jobInfo);
  ~CJclItem_PerfectBinding() override;

  /// Classes and edges of the three sizes, the cut method and the binding position;
  /// false at the first that cannot be had.
  bool LoadSizes();
  /// \p sizeClass "FORMALSIZE" when \p macro lists \p feature's option, "CUSTOM" when it
  /// does not or lists nothing; false when the feature cannot be read or the description
  /// has no such macro.
  bool ClassifySize(const char* feature, const char* macro, std::string& sizeClass) const;
  /// The image shift X, -X, Y, Y: the shift setting with the trim allowance of "Auto"
  /// cutting, by binding position; false when the shift is on and cannot be read.
  bool ComputeImageShift(int32_t& x, int32_t& negX, int32_t& y, int32_t& y2) const;

  void WriteBodyAndFinishing(std::string& header) const;
  void WriteTrimMode(std::string& header) const;
  void WriteCover(std::string& header) const;
  void WriteCoverPrinting(std::string& header) const;
  void WriteCoverTray(std::string& header) const;
  void WriteAdjustments(std::string& header) const;
  void WriteFinishingSizeShift(std::string& header) const;
  void WriteTrimAngleShift(std::string& header) const;
  void WriteTrimPositionShift(std::string& header) const;
  void WriteCoverPositionShift(std::string& header) const;

 protected:
  void Output(std::string& header) override;

 private:
  std::string m_finishingClass;
  std::string m_coverClass;
  std::string m_bodyClass;
  std::pair<int32_t, int32_t> m_finishing;  ///< short, long edge
  std::pair<int32_t, int32_t> m_cover;
  std::pair<int32_t, int32_t> m_body;
  std::string m_cutMethod;
  std::string m_bindingPosition;
};

}  // namespace Qvpf
