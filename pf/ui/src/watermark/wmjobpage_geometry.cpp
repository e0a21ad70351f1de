// pf/ui/src/watermark/wmjobpage_geometry.cpp - CWMJobPage: setting tests, areas and papers
// Dots are micrometres times the resolution (in 64 bits, so that a negative value keeps its
// sign) over 1000 and 25.4 in single precision, rounded half up and cut towards zero.
#include "qvui/watermark/wmjobpage.h"

#include "qvpf/devicemodelmgr.h"
#include "qvpf/paperinfo.h"
#include "qvpf/papercodes.h"
#include "win/error.h"

#include <cstdlib>
#include <vector>

namespace Qvpf {

// The manager's value wins; the DEVMODE is consulted only if that value cannot be read or is
// empty. The result is true only with a non-empty option.
bool CWMJobPage::ReadOption(const char* feature, std::string& option) const {
  option.clear();
  if (m_manager == nullptr) return false;
  if (SUCCEEDED(m_manager->GetOptionString(feature, option)) && !option.empty()) return true;
  if (m_devmode == nullptr) return false;
  // The full DEVMODE size is the public part plus the driver's private data behind it.
  const DWORD size = DWORD{m_devmode->dmSize} + DWORD{m_devmode->dmDriverExtra};
  const char* text = nullptr;
  if (FAILED(m_manager->GetOptionInDevmode(m_devmode, size, feature, &text)) || text == nullptr)
    return false;
  option = text;
  return !option.empty();
}

bool CWMJobPage::OptionEquals(const char* feature, const char* text) const {
  std::string option;
  return ReadOption(feature, option) && option == text;
}

// This is not the negation of OptionEquals: both return false when the option cannot be read.
// Replacing one by the negated other changes what happens for a missing setting.
bool CWMJobPage::OptionIsNot(const char* feature, const char* text) const {
  std::string option;
  return ReadOption(feature, option) && option != text;
}

uint16_t CWMJobPage::GetNupCount() const {
  std::string option;
  // Asks the manager only, without the DEVMODE fallback of ReadOption. Unreadable or unlisted
  // values count as one page per sheet.
  if (m_manager == nullptr || FAILED(m_manager->GetOptionString("MultipleUp", option))) return 1;
  if (option == "2Up") return 2;
  if (option == "4Up") return 4;
  if (option == "6Up") return 6;
  if (option == "9Up") return 9;
  if (option == "16Up") return 16;
  return 1;
}

bool CWMJobPage::IsTurned() const {
  // Repeating over a 2Up or 6Up sheet swaps the orientation: a portrait page then counts as
  // turned, and a landscape page does not.
  const bool sideways = OptionEquals("wmRepeatOnWholePage", "On") &&
                        (OptionEquals("MultipleUp", "2Up") || OptionEquals("MultipleUp", "6Up"));
  return (m_landscape != 0) != sideways;
}

void CWMJobPage::GetDrawingSize(int32_t& width, int32_t& height) const {
  // The stored paper size is in tenths of a millimetre, so 2100 becomes 210000 micrometres.
  width = int32_t{m_paperWidth} * 100;
  height = int32_t{m_paperLength} * 100;
  if (IsTurned()) std::swap(width, height);
}

int32_t CWMJobPage::ToDots(int32_t micrometres) const {
  // At 600 dpi, 210000 micrometres give about 4960.63, and adding 0.5 and cutting gives 4961. For
  // negative values the cut goes towards zero, so -1.7 becomes -1.
  const float q = static_cast<float>(int64_t{micrometres} * m_resolution) / 1000 / 25.4f;
  return static_cast<int32_t>(static_cast<double>(q) + 0.5);
}

void CWMJobPage::GetDrawingSizeDots(int32_t& width, int32_t& height) const {
  GetDrawingSize(width, height);
  width = ToDots(width);
  height = ToDots(height);
}

WMArea CWMJobPage::GetImageableArea() const {
  const WMArea& a = m_imageable;
  // Turning only exchanges the axes and mirrors nothing: left 1, top 2, right 3, bottom 4 becomes
  // 2, 1, 4, 3.
  if (IsTurned()) return {a.top, a.left, a.bottom, a.right};
  return a;
}

WMArea CWMJobPage::GetImageableAreaDots() const {
  const WMArea a = GetImageableArea();
  return {ToDots(a.left), ToDots(a.top), ToDots(a.right), ToDots(a.bottom)};
}

int32_t CWMJobPage::HeightPoints() const {
  // A height of 2970 tenths of a millimetre is 841.89 points and becomes 842.
  const double h = IsTurned() ? m_paperWidth : m_paperLength;
  return static_cast<int32_t>(h / 10 / 25.399999618530273 * 72 + 0.5);
}

int32_t CWMJobPage::HeightPointsSingle() const {
  int32_t width = 0, height = 0;
  GetDrawingSize(width, height);
  // Computes the same height as HeightPoints, but in single precision from micrometres. Near a
  // half point the two may round differently, so they are not freely interchangeable.
  const float q = static_cast<float>(height) * 72 / 25.4f / 1000;
  return static_cast<int32_t>(static_cast<double>(q) + 0.5);
}

bool CWMJobPage::ReadDocumentPaper(std::string& paper) const {
  paper.clear();
  // The document paper comes from the DEVMODE alone; the manager's current PaperSize is not asked.
  if (m_manager == nullptr || m_devmode == nullptr) return false;
  const char* text = nullptr;
  const DWORD size = DWORD{m_devmode->dmSize} + DWORD{m_devmode->dmDriverExtra};
  if (FAILED(m_manager->GetOptionInDevmode(m_devmode, size, "PaperSize", &text)) || text == nullptr)
    return false;
  paper = text;
  return !paper.empty();
}

bool CWMJobPage::ReadOutputPaper(std::string& paper) const {
  paper.clear();
  if (m_manager == nullptr || m_devmode == nullptr) return false;
  // Booklet layout takes precedence over FitToNewPage. After that, the "Tolvar" family with
  // "SameAsPaperSize" reads PaperSize, because that option value is not itself the name of a
  // paper.
  if (OptionEquals("BookletLayout", "On")) return GetBookletOutputPaper(paper);
  const char* feature = OptionEquals("FitToNewPage", "On") ? "OutputPaperSize" : "PaperSize";
  std::string family;
  if (m_manager != nullptr && SUCCEEDED(m_manager->GetOptionString("pfsst_DevicePF", family)) &&
      family == "Tolvar" && OptionEquals("OutputPaperSize", "SameAsPaperSize"))
    feature = "PaperSize";
  const char* text = nullptr;
  const DWORD size = DWORD{m_devmode->dmSize} + DWORD{m_devmode->dmDriverExtra};
  if (FAILED(m_manager->GetOptionInDevmode(m_devmode, size, feature, &text)) || text == nullptr)
    return false;
  paper = text;
  return !paper.empty();
}

bool CWMJobPage::UsesOutputPaper() const {
  // Holds only for one page per sheet, and only when both papers can be read and differ; any
  // failed read means the document paper is used.
  if (GetNupCount() != 1) return false;
  std::string document, output;
  if (!ReadDocumentPaper(document)) return false;
  if (!ReadOutputPaper(output)) return false;
  return document != output;
}

bool CWMJobPage::GetBookletOutputPaper(std::string& name) const {
  if (GetNupCount() != 1 || m_manager == nullptr) return false;
  std::string booklet, document;
  if (FAILED(m_manager->GetOptionString("BookletOutputPaperSize", booklet))) return false;
  if (!ReadDocumentPaper(document)) return false;
  return GetPSSignaturePaperSize(m_manager, document, booklet, &name);
}

int32_t CWMJobPage::GetFitZoom() const {
  std::string document, output;
  // Zero stands for a zoom that could not be determined, and PlaceOnOutputPaper then draws
  // nothing.
  if (!ReadDocumentPaper(document) || !ReadOutputPaper(output)) return 0;
  // The local copy provides the address of a plain pointer, which the member cannot give inside a
  // const method.
  IDeviceModelMgr* manager = m_manager;
  return CalcFitZoomPercent(&manager, document, output);
}

bool CWMJobPage::OutputPaperName(std::string& name) const {
  name.clear();
  // Call this only after UsesOutputPaper has returned true: that also proves m_manager is set,
  // which the reads below rely on.
  if (OptionEquals("BookletLayout", "On")) return GetBookletOutputPaper(name);
  if (FAILED(m_manager->GetOptionString("OutputPaperSize", name))) return false;
  std::string family;
  if (SUCCEEDED(m_manager->GetOptionString("pfsst_DevicePF", family)) && family == "Tolvar" &&
      name == "SameAsPaperSize" && FAILED(m_manager->GetOptionString("PaperSize", name)))
    return false;
  return !name.empty();
}

namespace {

/// The decimal texts of an attribute as numbers; false unless there are \p count.
bool WmNumbers(const std::vector<std::string>& texts, size_t count, std::vector<int32_t>& out) {
  // Extra entries are ignored, and so is text after the digits, so "12x" counts as 12. On failure
  // the output may be partly filled and must not be used.
  if (texts.size() < count) return false;
  out.clear();
  for (size_t i = 0; i < count; ++i) {
    char* end = nullptr;
    const long v = std::strtol(texts[i].c_str(), &end, 10);
    if (end == texts[i].c_str()) return false;
    out.push_back(static_cast<int32_t>(v));
  }
  return true;
}

}  // namespace

WMArea CWMJobPage::GetOutputImageableArea() const {
  if (!UsesOutputPaper()) return GetImageableArea();
  std::string name;
  std::vector<std::string> texts;
  std::vector<int32_t> e;
  // The tests run in order, each using what the one before filled in. If one fails, the document's
  // own area is used.
  if (!OutputPaperName(name) ||
      FAILED(m_manager->GetOptionKeywordValue("PaperSize", name, "ImageableArea", texts)) ||
      !WmNumbers(texts, 4, e))
    return GetImageableArea();
  // The attribute's entries serve as bottom, top, right, left. With 2900, 40, 2000, 50, portrait
  // gives left 50, top 40, right 2000, bottom 2900; landscape exchanges the axes to 40, 50, 2900,
  // 2000.
  if (m_landscape != 0) return {e[1], e[3], e[0], e[2]};
  return {e[3], e[1], e[2], e[0]};
}

WMArea CWMJobPage::GetOutputImageableAreaDots() const {
  const WMArea a = GetOutputImageableArea();
  return {ToDots(a.left), ToDots(a.top), ToDots(a.right), ToDots(a.bottom)};
}

void CWMJobPage::GetOutputPaperSize(int32_t& width, int32_t& height) const {
  std::string name;
  std::vector<std::string> texts;
  std::vector<int32_t> e;
  // Falls back to the document's drawing size if any step fails, so the caller gets a size in
  // every case.
  if (!UsesOutputPaper() || !OutputPaperName(name) ||
      FAILED(m_manager->GetOptionKeywordValue("OutputPaperSize", name, "PaperDimension", texts)) ||
      !WmNumbers(texts, 2, e)) {
    GetDrawingSize(width, height);
    return;
  }
  width = e[0];
  height = e[1];
  if (m_landscape != 0) std::swap(width, height);
}

}  // namespace Qvpf
