// pf/ui/src/paper/envowiz_controls.cpp - pictures and texts of the envelope guide
// The step pictures with their texts laid over them, the page and guidance texts on the
// window colour, and the object-type and guidance pictures.
#include "qvpf/datamgr.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/featurecontrols/fc_pictures.h"
#include "qvui/featurecontrols/fc_rowclasses.h"
#include "qvui/paper/envowiz.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/resource.h"
#include "win/user.h"

#include <algorithm>
#include <string>

namespace Qvpf {
namespace ewizc {

constexpr int kStatusTextItem = 31109;
constexpr int kGuidanceTextItem = 31163;
constexpr int kStepBitmap = 31120;

// An empty result stands for a null manager as well as a failed read. Callers rely on this: once
// the page equals a real page name, the manager is known to be non-null.
std::string Page(IDataMgr* data) {
  std::string page;
  if (data == nullptr || FAILED(data->GetOptionString("EnvowizStatus", page))) page.clear();
  return page;
}

void ShowAndEnable(HWND window, bool on) {
  if (window == nullptr) return;
  ShowWindow(window, on ? SW_SHOW : SW_HIDE);
  EnableWindow(window, on ? TRUE : FALSE);
}

/// The number kept by the control whose name ends in "_Step1", "_Step2" or "_Step3".
int ByStep(const std::string& name, int first, int second, int third) {
  // The length test comes first because the subtraction is unsigned and would wrap for a name
  // shorter than the tail. With 31103, 31105 and 31107, a name ending in "_Step2" gives 31105, and
  // a name with none of the tails gives 0.
  const auto ends = [&](const char* tail) {
    const std::string t(tail);
    return name.size() >= t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0;
  };
  if (ends("_Step1")) return first;
  if (ends("_Step2")) return second;
  if (ends("_Step3")) return third;
  return 0;
}

// Each corner is converted by itself. In a mirrored dialog the left corner can come out with the
// larger x, so users of the result must not take left as the smaller value.
RECT RectInDialog(HWND window, HWND dialog) {
  RECT r{};
  GetWindowRect(window, &r);
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ScreenToClient(dialog, &a);
  ScreenToClient(dialog, &b);
  return RECT{a.x, a.y, b.x, b.y};
}

}  // namespace ewizc

// --- Step pictures -------------------------------------------------------------------------

CBitmapCtrl_StatusStep::CBitmapCtrl_StatusStep(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                                               const std::string& name)
    : CBitmapCtrl(owner, data, dialog, name) {
  PlaceStepLabel(ewizc::ByStep(name, 31103, 31105, 31107));
}

CBitmapCtrl_StatusStep::~CBitmapCtrl_StatusStep() {
  // The DC goes first because the bitmap is still selected into it, and GDI does not delete a
  // bitmap while a DC holds it.
  if (m_savedDc != nullptr) DeleteDC(m_savedDc);
  if (m_savedBitmap != nullptr) DeleteObject(m_savedBitmap);
}

// Lays the step's label over its picture, sized from bitmap 31120, which is loaded only to be
// measured. A bitmap 121 wide gives a label 100 wide that starts 3 from the picture's left edge
// and leaves 18 free on the right.
void CBitmapCtrl_StatusStep::PlaceStepLabel(int id) {
  IDataMgr* data = GetDataMgr();
  if (data == nullptr) return;
  std::u16string libraries;
  data->GetResourceDllNames(u"Layout", libraries);
  HMODULE module = data->FindResourceModule(libraries, ewizc::kStepBitmap, RT_BITMAP);
  if (module == nullptr) return;
  HBITMAP bitmap = LoadBitmapW(module, MAKEINTRESOURCEW(ewizc::kStepBitmap));
  if (bitmap == nullptr) return;
  BITMAP size{};
  GetObjectW(bitmap, sizeof(size), &size);
  // The dimensions are already copied into size, so the bitmap can be released before the early
  // return below.
  DeleteObject(bitmap);
  HWND item = GetDlgItem(GetDialogWindow(), id);
  HWND picture = GetControlWindow();
  // A label of no width would vanish: a bitmap this narrow leaves it where it is.
  if (item == nullptr || picture == nullptr || size.bmWidth <= 21) return;
  const RECT r = ewizc::RectInDialog(picture, GetDialogWindow());
  // std::min finds the visual left edge in a mirrored dialog as well, where the converted corners
  // are swapped.
  MoveWindow(item, std::min(r.left, r.right) + 3, r.top, size.bmWidth - 21, size.bmHeight, FALSE);
}

bool CBitmapCtrl_StatusStep::Update() {
  GetChangeFlags();
  SubclassWindow();
  if (GetControlWindow() != nullptr) InvalidateRect(GetControlWindow(), nullptr, TRUE);
  return true;
}

bool CBitmapCtrl_StatusStep::CaptureBackground(HDC target, int32_t width, int32_t height) {
  return DrawSavedBackground(target, width, height);
}

// Paints from a copy of the window's pixels that is kept between calls. Only the first call and
// calls for a larger area read the window; the others reuse the copy.
bool CBitmapCtrl_StatusStep::DrawSavedBackground(HDC target, int32_t width, int32_t height) {
  // An empty area counts as done, so no zero-sized bitmap is ever created.
  if (width == 0 || height == 0) return true;
  HWND window = GetControlWindow();
  HDC windowDc = window != nullptr ? GetDC(window) : nullptr;
  if (windowDc == nullptr) return false;
  if (m_savedDc == nullptr || width > m_savedWidth || height > m_savedHeight) {
    if (m_savedDc != nullptr) DeleteDC(m_savedDc);
    if (m_savedBitmap != nullptr) DeleteObject(m_savedBitmap);
    // The copy only grows, each side on its own. With 100 by 20 saved, a request for 80 by 30
    // makes a new one of 100 by 30, so both sizes fit afterwards.
    m_savedWidth = std::max(width, m_savedWidth);
    m_savedHeight = std::max(height, m_savedHeight);
    m_savedDc = CreateCompatibleDC(windowDc);
    m_savedBitmap = CreateCompatibleBitmap(windowDc, m_savedWidth, m_savedHeight);
    if (m_savedDc != nullptr && m_savedBitmap != nullptr) {
      SelectObject(m_savedDc, m_savedBitmap);
      BitBlt(m_savedDc, 0, 0, m_savedWidth, m_savedHeight, windowDc, 0, 0, SRCCOPY);
    }
  }
  if (m_savedDc != nullptr) BitBlt(target, 0, 0, width, height, m_savedDc, 0, 0, SRCCOPY);
  ReleaseDC(window, windowDc);
  return true;
}

// --- Object-type and guidance pictures -----------------------------------------------------

namespace ewizc {

// Shared by the object-type and guidance pictures. The value and the show state are brought up to
// date before Redraw, so the picture is not drawn from the previous choice.
bool RepaintPicture(CBitmapCtrl& picture) {
  picture.GetChangeFlags();
  // The picture is drawn from the value the control holds: read it afresh.
  if (CDspInfo* info = picture.GetDspInfo(); info != nullptr) info->ReadValue();
  picture.SubclassWindow();
  picture.RefreshShowState();
  picture.Redraw();
  return true;
}

}  // namespace ewizc

bool CBitmapCtrl_ObjectType::Update() { return ewizc::RepaintPicture(*this); }

bool CBitmapCtrl_GuidanceBitmap::Update() { return ewizc::RepaintPicture(*this); }

// --- Page, guidance and step texts ---------------------------------------------------------

CStaticText_StatusText::~CStaticText_StatusText() {
  // The control owns this brush. Windows does not free a brush returned for WM_CTLCOLORSTATIC, so
  // it has to live as long as the control and be deleted here.
  if (m_brush != nullptr) DeleteObject(m_brush);
}

int CStaticText_StatusText::OnInitDone() {
  if (m_brush == nullptr) m_brush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  // The brush is made for each control of this class, but only item 31109 gets a text. Its first
  // text is the one for "page1", and the control is centred for it once; Update later changes the
  // text alone.
  if (GetControlId() != ewizc::kStatusTextItem) return 0;
  std::u16string text;
  if (GetDataMgr() == nullptr || !GetDataMgr()->LoadString(31114, text)) text.clear();
  SetWindowTextW(GetControlWindow(), text.c_str());
  CentreTextVertically(GetDialogWindow(), ewizc::kStatusTextItem);
  return 0;
}

bool CStaticText_StatusText::Update() {
  if (GetControlId() != ewizc::kStatusTextItem) return true;
  const std::string page = ewizc::Page(GetDataMgr());
  // An id of 0 means no page, as with "page0" or an unreadable status, and blanks the text. The
  // test for 0 below also keeps LoadString from being called on a null manager, because Page then
  // returns an empty string.
  UINT id = 0;
  if (page == "page1") id = 31114;
  if (page == "page2") id = 31115;
  if (page == "page3") id = 31116;
  std::u16string text;
  if (id == 0 || !GetDataMgr()->LoadString(id, text)) text.clear();
  SetWindowTextW(GetControlWindow(), text.c_str());
  return true;
}

LRESULT CStaticText_StatusText::OnCtlColorStatic(CMsgInfo& message) {
  HDC dc = reinterpret_cast<HDC>(message.GetWParam());
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  // With an opaque background mode the letters would stand in boxes of the DC's own background
  // colour instead of on the returned brush.
  SetBkMode(dc, TRANSPARENT);
  return reinterpret_cast<LRESULT>(m_brush);
}

int CStaticText_GuidanceText::OnInitDone() {
  if (m_brush == nullptr) m_brush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  if (ewizc::Page(GetDataMgr()) == "page1") ewizc::ShowAndEnable(GetControlWindow(), false);
  return 0;
}

bool CStaticText_GuidanceText::Update() {
  IDataMgr* data = GetDataMgr();
  // Passing this test also proves that data is not null, which the calls below depend on.
  if (ewizc::Page(data) != "page3") {
    ewizc::ShowAndEnable(GetControlWindow(), false);
    return true;
  }
  // Other controls of this class are only shown and hidden. This one also gets the display name of
  // the guidance that the Next button may have set; if the name cannot be found it is shown blank.
  if (GetControlId() == ewizc::kGuidanceTextItem) {
    std::string guidance;
    std::u16string name;
    if (FAILED(data->GetOptionString("EnvowizGuidance", guidance)) ||
        !data->GetOptionDisplayName("EnvowizGuidance", guidance, name))
      name.clear();
    SetWindowTextW(GetControlWindow(), name.c_str());
  }
  ewizc::ShowAndEnable(GetControlWindow(), true);
  return true;
}

CStaticText_StatusStep::CStaticText_StatusStep(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                                               const std::string& name,
                                               const std::string& templateName, int32_t suffixId)
    : CStaticText(owner, data, dialog, name, templateName, suffixId) {
  // The text is loaded here but reaches the window only in OnInitDone. A name without a step
  // ending gives 0 and leaves the text empty.
  const int id = ewizc::ByStep(name, 31117, 31118, 31119);
  if (id == 0 || data == nullptr || !data->LoadString(static_cast<UINT>(id), m_text))
    m_text.clear();
}

int CStaticText_StatusStep::OnInitDone() {
  SetWindowTextW(GetControlWindow(), m_text.c_str());
  // Centring measures the text in the window, so it has to follow SetWindowTextW.
  CentreTextVertically(GetDialogWindow(), GetControlId());
  return 0;
}

bool CStaticText_StatusStep::Update() {
  // Once the control fits its text this does nothing, so repeated updates do not make it creep
  // downwards.
  CentreTextVertically(GetDialogWindow(), GetControlId());
  if (GetControlWindow() != nullptr)
    RedrawWindow(GetControlWindow(), nullptr, nullptr, RDW_INVALIDATE);
  return true;
}

LRESULT CStaticText_StatusStep::OnCtlColorStatic(CMsgInfo& message) {
  HDC dc = reinterpret_cast<HDC>(message.GetWParam());
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  // The label lies over the step picture. The null brush paints no background, so the picture
  // stays visible behind the text, and a stock object needs no deleting.
  return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
}

}  // namespace Qvpf
