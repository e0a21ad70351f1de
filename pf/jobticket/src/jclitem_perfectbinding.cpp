// pf/jobticket/src/jclitem_perfectbinding.cpp - the perfect-binding item

#include "qvjobticket/jclitem_perfectbinding.h"

#include "jclitem_reads.h"
#include "qvpf/cst.h"
#include "qvpf/papercodes.h"

#include <algorithm>
#include <vector>

namespace Qvpf {

namespace jclitem_perfectbinding_detail {

// Writes the PJL attributes of a perfect-bound book: body, book and cover sizes, trimming, cover
// printing and fine shifts. Output checks the job type, the device and the binding switch, then
// calls LoadSizes, which fills the members that the writing methods share. Those methods read the
// sizes, cut method and binding position without checking them again, so LoadSizes must succeed
// first; if it fails, nothing is written. Several of the shifts change sign or axis with the
// binding position.
constexpr JclCodePair kCoverPrinting[] = {
    {"None", "OFF"}, {"FrontOnly", "OUTSIDE"}, {"BackOnly", "INSIDE"}, {"Both", "BOTH"}};

}  // namespace jclitem_perfectbinding_detail

CJclItem_PerfectBinding::CJclItem_PerfectBinding(IDeviceModelMgr* manager, JobInfoRecord* jobInfo)
    : CJclItem(manager, jobInfo), m_finishing{0, 0}, m_cover{0, 0}, m_body{0, 0} {}

CJclItem_PerfectBinding::~CJclItem_PerfectBinding() = default;

// A size found in the macro's list is FORMALSIZE, and a readable size outside it is CUSTOM. On
// false, sizeClass still holds the preset FORMALSIZE, which then means nothing.
bool CJclItem_PerfectBinding::ClassifySize(const char* feature, const char* macro,
                                           std::string& sizeClass) const {
  sizeClass = "FORMALSIZE";
  std::string option;
  if (!jclreads::Read(m_manager, feature, option)) return false;
  std::vector<std::string> list;
  if (!EvaluateConstraintMacro(m_manager->GetDeviceDescription(), m_manager, macro, "", list))
    return false;
  if (std::find(list.begin(), list.end(), option) == list.end()) sizeClass = "CUSTOM";
  return true;
}

// Stops at the first failure and leaves the later members as they were, so a false result means
// that none of them may be used.
bool CJclItem_PerfectBinding::LoadSizes() {
  return ClassifySize("FinishingSize", kJclFinishingSizeMacro, m_finishingClass) &&
         ClassifySize("BodyPaperSize", kJclBodySizeMacro, m_bodyClass) &&
         ClassifySize("CoverPaperSize", kJclCoverSizeMacro, m_coverClass) &&
         GetPaperDimensionEdges(m_manager, "FinishingSize", &m_finishing) &&
         GetPaperDimensionEdges(m_manager, "BodyPaperSize", &m_body) &&
         GetPaperDimensionEdges(m_manager, "CoverPaperSize", &m_cover) &&
         jclreads::Read(m_manager, "CutMethod", m_cutMethod) &&
         jclreads::Read(m_manager, "BindingPosition", m_bindingPosition);
}

void CJclItem_PerfectBinding::Output(std::string& header) {
  using namespace jclreads;
  if (!IsPrintJob(GetJobType()) || IsTolvar(m_manager) ||
      !IsOptionValue("EnablePerfectBinding", "True"))
    return;
  if (!LoadSizes()) return;
  WriteBodyAndFinishing(header);
  WriteCover(header);
  WriteAdjustments(header);
}

void CJclItem_PerfectBinding::WriteBodyAndFinishing(std::string& header) const {
  // A binding position other than these three still writes PBRE, with an empty value.
  const char* edge = "";
  if (m_bindingPosition == "LeftBind") {
    edge = "LEFT";
  } else if (m_bindingPosition == "TopBind") {
    edge = "TOP";
  } else if (m_bindingPosition == "RightBind") {
    edge = "RIGHT";
  }
  WriteJobAttr(header, "PBRE", edge);
  WriteTrimMode(header);
  WriteJobAttr(header, "PBBP", m_bodyClass);
  WriteJobAttr(header, "PBBW", std::to_string(m_body.first));
  WriteJobAttr(header, "PBBH", std::to_string(m_body.second));
  WriteJobAttr(header, "PBTP", m_finishingClass);
  WriteJobAttr(header, "PBTW", std::to_string(m_finishing.first));
  WriteJobAttr(header, "PBTH", std::to_string(m_finishing.second));
}

void CJclItem_PerfectBinding::WriteTrimMode(std::string& header) const {
  if (m_cutMethod == "Auto") {
    std::string mode;
    // With automatic cutting the trim mode follows from comparing body and finished size. If no
    // name results, PBTC is left out, whereas an unknown cut method below writes it empty.
    if (GetBleedModeName(m_body, m_finishing, &mode)) WriteJobAttr(header, "PBTC", mode);
    return;
  }
  if (m_cutMethod == "CutMinForeEdge") {
    WriteJobAttr(header, "PBTC", "FACE");
  } else if (m_cutMethod == "CutMinThreeEdges") {
    WriteJobAttr(header, "PBTC", "FULLBLEED");
  } else {
    WriteJobAttr(header, "PBTC", "");
  }
}

void CJclItem_PerfectBinding::WriteCoverPrinting(std::string& header) const {
  jclreads::WriteAttrFromTable(*this, header, "PBCI", jclitem_perfectbinding_detail::kCoverPrinting,
                               jclreads::ReadOrEmpty(m_manager, "CoverPaperPrintingOptions"));
}

void CJclItem_PerfectBinding::WriteCoverTray(std::string& header) const {
  std::string tray;
  if (!jclreads::Read(m_manager, "CoverPaperTray", tray)) return;
  const char* code = JclLookupCode(kJclCoverTrays, tray);
  // A tray missing from the table gives an empty PBCT, while an unreadable option gives no line.
  WriteJobAttr(header, "PBCT", code != nullptr ? code : "");
}

void CJclItem_PerfectBinding::WriteCover(std::string& header) const {
  using namespace jclreads;
  WriteCoverPrinting(header);
  WriteJobAttr(header, "PBCP", m_coverClass);
  // The cover's short edge is its height, unlike the body's and the book's.
  WriteJobAttr(header, "PBCH", std::to_string(m_cover.first));
  WriteJobAttr(header, "PBCW", std::to_string(m_cover.second));
  std::string value;
  if (Read(m_manager, "CoverPaperType", value)) {
    if (const char* name = JclLookupCode(kJclCoverPaperTypes, value))
      WriteJobAttr(header, "PBCQ", name);
  }
  if (Read(m_manager, "CoverPaperColor", value)) {
    if (const char* name = JclLookupCode(kJclCoverColours, value))
      WriteJobAttr(header, "PBCC", name);
  }
  WriteCoverTray(header);
}

// Both amounts are read before either is written, so PBAH and PBAW come as a pair.
void CJclItem_PerfectBinding::WriteFinishingSizeShift(std::string& header) const {
  using namespace jclreads;
  std::string headTail, fore;
  if (!IsOptionValue("EnableFinishingSizeShift", "True") ||
      !Read(m_manager, "FinishingSizeShift_HeadTail", headTail) ||
      !Read(m_manager, "FinishingSizeShift_Fore", fore))
    return;
  WriteJobAttr(header, "PBAH", headTail);
  WriteJobAttr(header, "PBAW", fore);
}

// Turns the user's height and width shift into printer axes. Returns false only when the shift is
// enabled but one of its amounts cannot be read; the outputs are then not set.
bool CJclItem_PerfectBinding::ComputeImageShift(int32_t& x, int32_t& negX, int32_t& y,
                                                int32_t& y2) const {
  using namespace jclreads;
  // Half the width trimmed off by automatic cutting: a body of 2160 and a book of 2100 give 30.
  // The integer division drops a remainder, and the other cut methods use 0.
  const int32_t allowance = m_cutMethod == "Auto" ? (m_body.first - m_finishing.first) / 2 : 0;
  int32_t height = 0, width = 0;
  if (IsOptionValue("EnableImagePositionShift", "True") &&
      (!ReadInt(m_manager, "ImagePositionShift_Height", height) ||
       !ReadInt(m_manager, "ImagePositionShift_Width", width)))
    return false;
  // The allowance changes sign with the bound side. With a width shift of 10 and an allowance of
  // 30, right binding gives x = 40 and left binding gives x = -20.
  if (m_bindingPosition == "RightBind") {
    x = width + allowance;
    y = height;
  } else if (m_bindingPosition == "LeftBind") {
    x = width - allowance;
    y = height;
  } else {
    // For top binding, and any other position, the axes trade places: height drives x and width
    // drives y.
    x = height - allowance;
    y = width;
  }
  // The second x value mirrors the first, as in 40 and -40, while both y values are equal.
  negX = -x;
  y2 = y;
  return true;
}

void CJclItem_PerfectBinding::WriteTrimAngleShift(std::string& header) const {
  using namespace jclreads;
  // Right binding exchanges the head and tail values and reverses the sign of the fore-edge value.
  const bool right = m_bindingPosition == "RightBind";
  std::string head, tail;
  if (IsOptionValue("EnableTrimAngleShift_HeadTail", "True") &&
      Read(m_manager, "TrimAngleShift_Head", head) &&
      Read(m_manager, "TrimAngleShift_Tail", tail)) {
    WriteJobAttr(header, "PBAT", right ? tail : head);
    WriteJobAttr(header, "PBAB", right ? head : tail);
  }
  // The fore-edge angle has its own switch, so it can be written without the head and tail pair,
  // and the reverse.
  int32_t fore = 0;
  if (IsOptionValue("EnableTrimAngleShift_Fore", "True") &&
      ReadInt(m_manager, "TrimAngleShift_Fore", fore))
    WriteJobAttr(header, "PBAF", std::to_string(right ? -fore : fore));
}

void CJclItem_PerfectBinding::WriteTrimPositionShift(std::string& header) const {
  int32_t shift = 0;
  // A shift of 5 is written as -5 for right binding and unchanged for the other positions.
  if (IsOptionValue("EnableTrimPositionShift", "True") &&
      jclreads::ReadInt(m_manager, "TrimPositionShift_HeadTail", shift))
    WriteJobAttr(header, "PBAV", std::to_string(m_bindingPosition == "RightBind" ? -shift : shift));
}

void CJclItem_PerfectBinding::WriteCoverPositionShift(std::string& header) const {
  using namespace jclreads;
  int32_t v = 0, h = 0;
  if (!IsOptionValue("EnableCoverPositionShift", "True") ||
      !ReadInt(m_manager, "CoverPositionShift_Vertical", v) ||
      !ReadInt(m_manager, "CoverPositionShift_Horizontal", h))
    return;
  // Starts with the mapping for right binding, which also serves unknown positions. With v = 3 and
  // h = 5 it gives -5 and 3, left binding gives 5 and -3, and top binding swaps the axes to give
  // -3 and -5.
  int32_t px = -h, py = v;
  if (m_bindingPosition == "LeftBind") {
    px = h;
    py = -v;
  } else if (m_bindingPosition == "TopBind") {
    px = -v;
    py = -h;
  }
  WriteJobAttr(header, "PBAX", std::to_string(px));
  WriteJobAttr(header, "PBAY", std::to_string(py));
}

void CJclItem_PerfectBinding::WriteAdjustments(std::string& header) const {
  WriteFinishingSizeShift(header);
  int32_t x = 0, negX = 0, y = 0, y2 = 0;
  // These four lines do not depend on the image shift being enabled. With it switched off the
  // shift counts as 0, but the automatic cutting allowance is still written.
  if (ComputeImageShift(x, negX, y, y2)) {
    WriteJobAttr(header, "ISXO", std::to_string(x));
    WriteJobAttr(header, "ISXT", std::to_string(negX));
    WriteJobAttr(header, "ISYO", std::to_string(y));
    WriteJobAttr(header, "ISYT", std::to_string(y2));
  }
  WriteTrimAngleShift(header);
  WriteTrimPositionShift(header);
  WriteCoverPositionShift(header);
}

}  // namespace Qvpf
