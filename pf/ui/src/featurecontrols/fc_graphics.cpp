// pf/ui/src/featurecontrols/fc_graphics.cpp - colour and image-quality controls
// The print-position summary and the application-zoom controls of the graphics tab, the
// toner-save titles, the colour corrections that only matter in the "Expert" graphics mode,
// the density indicator and the density spins' range message.
// The catalogue headers take the data manager as declared here.
#include "qvpf/datamgr.h"
#include "qvui/featurecontrols/fc_checkboxes.h"
#include "qvui/featurecontrols/fc_combos.h"
#include "qvui/featurecontrols/fc_decorators.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "qvui/featurecontrols/fc_pictures.h"
#include "qvui/featurecontrols/fc_sliders.h"

#include "qvpf/attrquery.h"
#include "qvpf/cst.h"
#include "qvpf/cst_messages.h"
#include "qvpf/textutil.h"
#include "qvui/controls/dspinfo.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/user.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace Qvpf {
namespace {

// Keeps the graphics controls in step with the settings they depend on: option values decide what
// is shown, enabled, written out or drawn. The density indicator works in stages. OnInitDone makes
// an off-screen bitmap and measures the cells, Update draws the levels into that bitmap, and
// OnPaint only copies it to the window, so a changed level appears only after Update. Its tables
// are matched by position, so marker items, settings and fill colours must all keep the order Low,
// Middle, High.
std::u16string GraphicsAscii(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

// An unreadable option counts as a mismatch, so callers treat it like any other value.
bool GraphicsReadsAs(IDataMgr* data, const char* feature, const char* value) {
  std::string option;
  return SUCCEEDED(data->GetOptionString(feature, option)) && option == value;
}

// The dialog item of layout name \p name's "Resource", or null.
HWND GraphicsResourceWindow(const CCtrlBase& control, const std::string& name) {
  std::u16string libraries;
  uint32_t id = 0;
  if (!control.GetDataMgr()->GetResource(name, "Resource", libraries, id)) return nullptr;
  // This is null too when the resource exists but the dialog has no such item, so callers test the
  // window and not the name.
  return GetDlgItem(control.GetDialogWindow(), static_cast<int>(id));
}

// A toner-save control's title text follows it while bound to \p titleFeature.
void ApplyTonerSaveTitle(CCtrlBase& control, const char* titleFeature) {
  const int32_t state = control.GetShowState(nullptr);
  std::string feature;
  // The check box and the combo box share one title item. The feature the title is bound to names
  // the control that drives it, so the other one cannot overwrite its state.
  if (control.GetDataMgr()->GetFeature("TXT_T005_TonerSave", feature) && feature == titleFeature)
    if (HWND title = GraphicsResourceWindow(control, "TXT_T005_TonerSave"))
      control.SetShowState(state, title);
  control.ApplyShowState(nullptr);
}

// Dialog items that take on the zoom slider's show state.
constexpr int kAppZoomItems[] = {10533, 10534, 10535, 10536, 10537};

// The indicator's marker items, row by row (Low, Middle, High), M3 to P3.
constexpr const char* kIndicatorCells[] = {
    "BMP_D023_Low_M3",  "BMP_D023_Low_M2",        "BMP_D023_Low_M1",       "BMP_D023_Low_Standard",
    "BMP_D023_Low_P1",  "BMP_D023_Low_P2",        "BMP_D023_Low_P3",       "BMP_D023_Mid_M3",
    "BMP_D023_Mid_M2",  "BMP_D023_Mid_M1",        "BMP_D023_Mid_Standard", "BMP_D023_Mid_P1",
    "BMP_D023_Mid_P2",  "BMP_D023_Mid_P3",        "BMP_D023_High_M3",      "BMP_D023_High_M2",
    "BMP_D023_High_M1", "BMP_D023_High_Standard", "BMP_D023_High_P1",      "BMP_D023_High_P2",
    "BMP_D023_High_P3"};
// This guards only the number of entries. Their order matters as well: Update finds a cell at row
// * kColumns + column, so a swapped pair would light the wrong marker.
static_assert(std::size(kIndicatorCells) ==
              CBitmapCtrl_Indicator::kRows * CBitmapCtrl_Indicator::kColumns);

// One target colour: its three settings and fill colours, Low, Middle and High.
struct IndicatorColour {
  const char* name;
  // Both arrays are indexed by the indicator's row, so a setting and its fill colour must sit at
  // the same place.
  const char* settings[3];
  COLORREF fills[3];
};
// Keep in step: the last entry is the colour any other value counts as.
constexpr IndicatorColour kIndicatorColours[] = {
    {"Cyan",
     {"LowDensity_Cyan", "MiddleDensity_Cyan", "HighDensity_Cyan"},
     {RGB(164, 249, 249), RGB(0, 255, 255), RGB(48, 205, 205)}},
    {"Magenta",
     {"LowDensity_Magenta", "MiddleDensity_Magenta", "HighDensity_Magenta"},
     {RGB(249, 164, 249), RGB(255, 0, 255), RGB(205, 30, 205)}},
    {"Black",
     {"LowDensity_Black", "MiddleDensity_Black", "HighDensity_Black"},
     {RGB(120, 120, 120), RGB(70, 70, 70), RGB(0, 0, 0)}},
    {"Yellow",
     {"LowDensity_Yellow", "MiddleDensity_Yellow", "HighDensity_Yellow"},
     {RGB(249, 249, 164), RGB(255, 255, 0), RGB(205, 205, 48)}},
};

const IndicatorColour& IndicatorTargetColour(IDataMgr* data) {
  std::string target;
  if (FAILED(data->GetOptionString("TargetColor", target))) target.clear();
  for (const IndicatorColour& c : kIndicatorColours)
    if (target == c.name) return c;
  return kIndicatorColours[std::size(kIndicatorColours) - 1];
}

// A rectangle with the black one-pixel border, filled with \p fill.
void DrawIndicatorCell(HDC dc, const RECT& r, COLORREF fill) {
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  // The old pen and brush are put back before the delete, because a brush still selected must not
  // be deleted. The pen is a stock object and needs no delete.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
}

}  // namespace

// --- Decorator
// ------------------------------------------------------------------------------------

int32_t CCstHandler_GraphicsMode::GetFeatureState(const char* feature) {
  // The colour corrections are hidden while the simple graphics mode is on.
  if (GraphicsReadsAs(GetDataMgr(), "GraphicsMode", "General")) return kCstHide;
  // In other modes the wrapped handler decides; without one the answer is 0.
  ICstHandler* wrapped = GetWrappedHandler();
  return wrapped != nullptr ? wrapped->GetFeatureState(feature) : 0;
}

// --- CEditBox_ImageShiftSummary
// -------------------------------------------------------------------

std::u16string CEditBox_ImageShiftSummary::FormatShiftValue(int32_t value, bool inches) const {
  // Inches get one more decimal place than millimetres. Any count other than 2 is written with one
  // place.
  const int places = m_value + (inches ? 1 : 0);
  const int64_t divisor = places == 2 ? 100 : 10;
  const int64_t magnitude = std::llabs(static_cast<int64_t>(value));
  std::string fraction = std::to_string(magnitude % divisor);
  // Pads the fraction: with two places 105 is "1.05", where the bare remainder would give "1.5".
  if (places == 2 && fraction.size() < 2) fraction.insert(0, "0");
  std::string text = std::to_string(magnitude / divisor) + "." + fraction;
  // The sign is added last because the division would lose it for small values: -5 with one place
  // has the whole part 0 but must read "-0.5".
  if (value < 0) text.insert(0, "-");
  return GraphicsAscii(text);
}

bool CEditBox_ImageShiftSummary::Update() {
  const uint8_t flags = GetChangeFlags();
  CEditBox::UpdateLabel(flags, false);
  IDataMgr* data = GetDataMgr();
  std::u16string text;
  std::string position;
  if (SUCCEEDED(data->GetOptionString("SpecifyPrintPosition", position))) {
    std::u16string title, option;
    if (!data->GetFeatureDisplayName("PrintPositionTitle", title)) title.clear();
    if (!data->GetOptionDisplayName("SpecifyPrintPosition", position, option)) option.clear();
    text += RemoveAcceleratorMarks(title) + u": " + option + u"\r\n";
  }
  if (GraphicsReadsAs(data, "PrintPosition", "Adjust")) {
    std::vector<std::string> defaults;
    // Millimetres are used unless the first default of "Units" reads "Inches", so a failed or
    // empty read also means millimetres.
    const bool inches =
        SUCCEEDED(data->GetFeatureKeywordValue("Units", "DefaultOption", defaults)) &&
        !defaults.empty() && defaults.front() == "Inches";
    const std::u16string unit = inches ? u"\"" : u"mm";
    auto shift = [&](const char* feature) {
      int32_t v = 0;
      if (FAILED(data->GetOptionInt(feature, v))) v = 0;
      if (inches) {
        // Hundredths of an inch, rounded half up in magnitude.
        const int64_t m = (std::llabs(static_cast<int64_t>(v)) * 1000 / 254 + 5) / 10;
        v = static_cast<int32_t>(v < 0 ? -m : m);
      }
      return FormatShiftValue(v, inches) + unit;
    };
    std::u16string adjust;
    if (!data->GetFeatureDisplayName("AdjustPrintPosition", adjust)) adjust.clear();
    text += adjust + u": X:" + shift("LeftRightShift") + u", Y:" + shift("UpDownShift");
  }
  if (GetControlWindow() != nullptr) SetWindowTextW(GetControlWindow(), text.c_str());
  RefreshShowState();
  return true;
}

// --- Application zoom
// -----------------------------------------------------------------------------

void CSliderCtrl_AppZoomValue::RefreshShowState() {
  // The state is read once and given to the related items first, then the slider applies its own,
  // so they all change together.
  const int32_t state = GetShowState(nullptr);
  for (int id : kAppZoomItems)
    if (HWND item = GetDlgItem(GetDialogWindow(), id)) SetShowState(state, item);
  ApplyShowState(nullptr);
}

bool CEditBox_AppZoomValue::IsValid() {
  std::string screen;
  // The value is checked only while the graphics tab is the current display; on another tab, or if
  // the display cannot be read, it passes.
  if (FAILED(GetDataMgr()->GetOptionString("CurrentDisplay", screen)) ||
      screen.find("TAB_T005_Graphics") == std::string::npos)
    return true;
  return CEditBox_Value::IsValid();
}

// --- Toner save
// -----------------------------------------------------------------------------------

void CCheckBox_TonerSave::RefreshShowState() { ApplyTonerSaveTitle(*this, "TonerSaveTitle"); }

void CComboBox_TonerSave::RefreshShowState() {
  ApplyTonerSaveTitle(*this, "TonerSaveTitleComboBox");
}

// --- Colour correction
// ----------------------------------------------------------------------------

void CComboBox_RGBColorCorrection::RefreshShowState() {
  // In this mode the box and its title stay visible but disabled, whatever display state the
  // feature has, and the usual path is skipped.
  if (GraphicsReadsAs(GetDataMgr(), "GraphicsMode", "General")) {
    for (HWND w : {GetControlWindow(), GetTitleWindow()}) {
      if (w == nullptr) continue;
      ShowWindow(w, SW_SHOW);
      EnableWindow(w, FALSE);
    }
    return;
  }
  CDspInfo* info = GetDspInfo();
  SetShowState(info != nullptr ? info->GetDisplayState() : kDspNormal, nullptr);
}

// --- CBitmapCtrl_Indicator
// ------------------------------------------------------------------------

CBitmapCtrl_Indicator::~CBitmapCtrl_Indicator() {
  // Must come first: OnPaint uses the memory device context that is released below.
  DetachSubclasses();
  if (m_memoryDc != nullptr) {
    // The first bitmap goes back in so that m_bitmap is no longer selected when it is deleted.
    SelectObject(m_memoryDc, m_previousBitmap);
    DeleteDC(m_memoryDc);
  }
  if (m_bitmap != nullptr) DeleteObject(m_bitmap);
}

int CBitmapCtrl_Indicator::OnInitDone() {
  // A second call would make a new bitmap and device context and lose the handles of the first.
  if (m_prepared) return 1;
  HWND window = GetControlWindow();
  if (window != nullptr) {
    RECT client{};
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    m_memoryDc = CreateCompatibleDC(dc);
    // Made from the window's device context: a new memory one holds a monochrome bitmap, and a
    // bitmap compatible with that would have no colour.
    m_bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
    m_previousBitmap = SelectObject(m_memoryDc, m_bitmap);
    DrawIndicatorCell(m_memoryDc, client, RGB(255, 255, 255));
    ReleaseDC(window, dc);
    for (size_t i = 0; i < std::size(kIndicatorCells); ++i) {
      RECT cell{};
      if (HWND marker = GraphicsResourceWindow(*this, kIndicatorCells[i])) {
        GetWindowRect(marker, &cell);
        POINT corners[2] = {{cell.left, cell.top}, {cell.right, cell.bottom}};
        // The marker rectangles come in screen coordinates; they are turned into this control's
        // client coordinates, which are also those of the bitmap.
        ScreenToClient(window, &corners[0]);
        ScreenToClient(window, &corners[1]);
        cell = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
      }
      // A missing marker leaves an empty rectangle, so the other cells keep their places in the
      // array.
      m_cells[i] = cell;
    }
  }
  m_prepared = true;
  return CBitmapCtrl::OnInitDone();
}

bool CBitmapCtrl_Indicator::Update() {
  IDataMgr* data = GetDataMgr();
  const IndicatorColour& colour = IndicatorTargetColour(data);
  std::string device;
  if (FAILED(data->GetOptionString("pfsst_DevicePF", device))) device.clear();
  // A "Tolvar" device shows the levels only while the colour balance is adjusted.
  const bool shown = device != "Tolvar" || IsFeatureValue(data, "AdjustColorBalance", "On");
  if (m_memoryDc != nullptr) {
    for (int row = 0; row < kRows; ++row) {
      int32_t value = 0;
      // An unreadable level shows as the standard one.
      if (FAILED(data->GetOptionInt(colour.settings[row], value))) value = 0;
      // Levels run from -3 to 3 and columns from 0 to 6. Level 0 gives 3 and fills columns 0 to 3,
      // -3 fills the first alone, and 3 fills all seven.
      const int32_t level = value + 3;
      for (int column = 0; column < kColumns; ++column) {
        const bool filled = shown && column <= level;
        // Unfilled cells are drawn white rather than skipped, which clears what a higher level
        // left in the bitmap.
        DrawIndicatorCell(m_memoryDc, m_cells[row * kColumns + column],
                          filled ? colour.fills[row] : RGB(255, 255, 255));
      }
    }
  }
  SubclassWindow();
  RefreshShowState();
  if (GetControlWindow() != nullptr)
    RedrawWindow(GetControlWindow(), nullptr, nullptr, RDW_INVALIDATE);
  return true;
}

LRESULT CBitmapCtrl_Indicator::OnPaint(CMsgInfo&) {
  HWND window = GetControlWindow();
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  if (dc != nullptr && m_memoryDc != nullptr) {
    const RECT& r = paint.rcPaint;
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, m_memoryDc, r.left, r.top,
           SRCCOPY);
  }
  // Runs even when nothing was copied: BeginPaint needs its matching call.
  EndPaint(window, &paint);
  return 1;
}

// --- CSpinEditBox_Density
// -------------------------------------------------------------------------

void CSpinEditBox_Density::ShowInputError() {
  IDataMgr* data = GetDataMgr();
  std::u16string libraries;
  data->GetResourceDllNames(u"String", libraries);
  CCstMessage_01 box(data, libraries, GetDialogWindow());
  int32_t maximum = 0, minimum = 0;
  // The maximum comes first in this call, while the message below takes the minimum first.
  GetDisplayRange(maximum, minimum);
  CDspInfo* info = GetDspInfo();
  std::u16string name = RemoveAcceleratorMarks(info != nullptr ? info->GetFeatureText() : u"");
  // Cuts the title down to a name: only the first line, without leading blanks, and nothing from
  // "%s" on, so " Cyan%s" becomes "Cyan".
  if (const size_t at = name.find(u'\n'); at != std::u16string::npos) name.erase(at);
  // A title of blanks alone gives npos, which the minimum turns into the full length, so the name
  // ends up empty.
  name.erase(0, std::min(name.find_first_not_of(u' '), name.size()));
  if (const size_t at = name.find(u"%s"); at != std::u16string::npos) name.erase(at);
  box.ShowMessage(name, FormatValue(minimum), FormatValue(maximum));
}

}  // namespace Qvpf
