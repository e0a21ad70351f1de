// pf/ui/src/controls/bitmapctrl.cpp - picture controls
// A layer is drawn in two steps over the captured background: its mask with SRCPAINT
// (the picture's area turns white, the magenta area keeps the background), then its
// image with SRCAND (magenta made white first, so the background stays there).
#include "qvui/controls/bitmapctrl.h"

#include "control_window.h"
#include "qvpf/codepage.h"
#include "qvpf/cst_message.h"
#include "qvpf/datamgr.h"
#include "qvui/controls/dspinfo.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/resource.h"

#include <algorithm>
#include <cstdlib>

namespace Qvpf {
namespace {

// The decimal number a value starts with (atol's reading); 0 for none.
int32_t LeadingNumber(const std::string& text) {
  // Reading stops at the first character that is no digit, so "12abc" gives 12 and "abc" gives 0.
  return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

// The id of "*Bitmap:" values: the second of exactly two, as a number; else 0.
uint32_t PictureIdOf(const std::vector<std::string>& values) {
  // The count must be exactly two: {"lib", "120"} gives 120, while one value or three give 0 even
  // if a number is among them.
  return values.size() == 2 ? static_cast<uint32_t>(LeadingNumber(values[1])) : 0;
}

}  // namespace

// The scale factors relate the screen's resolution to 96 dpi: 120 dpi gives 1.25. They are read
// once here, so a picture keeps its scale for the object's lifetime.
CBitmapCtrl::CBitmapCtrl(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name)
    : CCtrlBase(owner, data, dialog, name, 3) {
  if (HDC screen = GetDC(nullptr)) {
    m_scaleX = GetDeviceCaps(screen, LOGPIXELSX) / 96.0;
    m_scaleY = GetDeviceCaps(screen, LOGPIXELSY) / 96.0;
    ReleaseDC(nullptr, screen);
  }
}

// The window procedure is put back first, so that no message reaches this object while its cache
// and layers go. The qualified call names this class's version, as no override can run in a
// destructor.
CBitmapCtrl::~CBitmapCtrl() {
  CBitmapCtrl::DetachSubclasses();
  DeleteCache();
  ClearLayers();
}

void CBitmapCtrl::DetachSubclasses() {
  RestoreControlWindow(GetControlWindow(), &ControlWindowProc<CBitmapCtrl>, m_previous, this);
  // A null m_previous marks the window as not hooked, which lets SubclassWindow hook it again.
  m_previous = nullptr;
}

// The DC goes before the bitmap, because GDI does not delete a bitmap that is still selected into
// a DC. The null handles make CaptureBackground build a new cache at its next call.
void CBitmapCtrl::DeleteCache() {
  if (m_cacheDc != nullptr) DeleteDC(m_cacheDc);
  if (m_cacheBitmap != nullptr) DeleteObject(m_cacheBitmap);
  m_cacheDc = nullptr;
  m_cacheBitmap = nullptr;
}

int CBitmapCtrl::OnInitDone() {
  PrepareBitmaps();
  Update();
  return 0;
}

// The stored value is read whatever the change flags say, so the object is current even when the
// flags alone would cause the redraw. The result is Redraw's answer, or false when nothing had to
// be drawn.
bool CBitmapCtrl::Update() {
  const uint8_t flags = GetChangeFlags();
  const bool valueChanged = GetDspInfo() != nullptr && GetDspInfo()->ReadValue();
  // Repeated on each update at no cost: SubclassWindow returns at once when the hook is in place.
  SubclassWindow();
  RefreshShowState();
  if (NeedsRedraw(flags, valueChanged)) return Redraw();
  return false;
}

// The derived CSelectOptionBitmap widens this test with its click flag.
bool CBitmapCtrl::NeedsRedraw(uint8_t flags, bool valueChanged) {
  return flags != 0 || valueChanged;
}

void CBitmapCtrl::SetWindowRect(const RECT& rect) {
  if (GetControlWindow() == nullptr) return;
  // FALSE asks for no repaint: OnPaint calls this after drawing, and a repaint from here would
  // bring on the next WM_PAINT.
  MoveWindow(GetControlWindow(), rect.left, rect.top, rect.right - rect.left,
             rect.bottom - rect.top, FALSE);
}

// The rectangle covers the window and the scaled picture last drawn, so it can grow beyond the
// window but is never smaller. A window from 10 to 50 with a picture 60 wide gives a right edge of
// 70. Mixed pictures keep to the window, since they are composed at its client size.
RECT CBitmapCtrl::GetPictureRect() {
  RECT rect = WindowRectInDialog(GetControlWindow(), GetDialogWindow());
  if (!IsImageMixed()) {
    rect.right = std::max(rect.right, rect.left + m_pictureWidth);
    rect.bottom = std::max(rect.bottom, rect.top + m_pictureHeight);
  }
  return rect;
}

// The area is redrawn through the dialog, not the control alone, because the picture is composed
// over whatever the window shows at that moment.
bool CBitmapCtrl::Redraw() { return RedrawDialogArea(GetDialogWindow(), GetPictureRect()); }

// --- Subclassing -------------------------------------------------------------------------

void CBitmapCtrl::SubclassWindow() {
  // Hooking twice would risk saving this class's own procedure as the previous one, and
  // CallPreviousProc would then call itself without end.
  if (m_previous != nullptr) return;
  m_previous = SubclassControlWindow(GetControlWindow(), &ControlWindowProc<CBitmapCtrl>, this);
}

LRESULT CBitmapCtrl::CallPreviousProc(CMsgInfo& message) {
  return CallSavedProcedure(m_previous, GetControlWindow(), message);
}

LRESULT CBitmapCtrl::OnWindowMessage(CMsgInfo& message) {
  // WM_PAINT ends here: the static control's own painting must not run after the composed picture
  // has been drawn.
  if (message.GetMessage() == WM_PAINT) return OnPaint(message);
  return CallPreviousProc(message);
}

// --- Which picture ------------------------------------------------------------------------

bool CBitmapCtrl::QueryBitmapValues(std::vector<std::string>& values) {
  // A feature with options takes its picture from the current option, one without options from the
  // feature itself. False means no feature information or a failed lookup, and the values must
  // then not be used.
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr) return false;
  if (info->GetOptionCount() > 0)
    return SUCCEEDED(GetDataMgr()->GetOptionKeywordValue(
        info->GetFeatureName(), info->GetOptionName(info->GetCurrentIndex()), "*Bitmap:", values));
  return SUCCEEDED(
      GetDataMgr()->GetFeatureKeywordValue(info->GetFeatureName(), "*Bitmap:", values));
}

uint32_t CBitmapCtrl::GetBitmapId() {
  std::vector<std::string> values;
  return QueryBitmapValues(values) ? PictureIdOf(values) : 0;
}

// The library named in the first "*Bitmap:" value is tried first. If there is none, or it lacks
// this bitmap, the "Layout" libraries are searched. The result is null only when both ways fail.
HMODULE CBitmapCtrl::FindBitmapModule(uint32_t id) {
  std::vector<std::string> values;
  if (QueryBitmapValues(values) && !values.empty()) {
    if (HMODULE module = GetDataMgr()->FindResourceModule(Utf8ToWide(values.front()),
                                                          static_cast<int>(id), RT_BITMAP))
      return module;
  }
  std::u16string libraries;
  if (!GetDataMgr()->GetResourceDllNames(u"Layout", libraries)) return nullptr;
  return GetDataMgr()->FindResourceModule(libraries, static_cast<int>(id), RT_BITMAP);
}

// The caller owns the bitmap and must delete it. The id is cut to 16 bits, the range of a numeric
// resource name.
HBITMAP CBitmapCtrl::LoadPicture(HMODULE module, uint32_t id) {
  return static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(static_cast<WORD>(id)),
                                         IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

// Only the exact text "True" in the first value counts, and a missing keyword means a single
// picture. The setting is looked up at each call, so painting and measuring follow it without any
// stored flag.
bool CBitmapCtrl::IsImageMixed() {
  std::vector<std::string> values;
  return GetDspInfo() != nullptr &&
         SUCCEEDED(GetDataMgr()->GetFeatureKeywordValue(GetDspInfo()->GetFeatureName(),
                                                        "*ImageMixed:", values)) &&
         !values.empty() && values.front() == "True";
}

// The picture is loaded only to read its size and deleted again. The size is in the bitmap's own
// pixels, before ScaleX and ScaleY, and rect is left untouched when the load fails.
bool CBitmapCtrl::GetBitmapSize(RECT& rect) {
  const uint32_t id = GetBitmapId();
  HBITMAP picture = LoadPicture(FindBitmapModule(id), id);
  if (picture == nullptr) return false;
  BITMAP info{};
  GetObjectW(picture, sizeof info, &info);
  DeleteObject(picture);
  rect = RECT{0, 0, info.bmWidth, info.bmHeight};
  return true;
}

// The result says whether the picture is mixed, not whether a size was found. For a single picture
// that cannot be loaded, width and height keep the caller's values, which is why DrawLayers starts
// them at 0.
bool CBitmapCtrl::GetPictureSize(int32_t& width, int32_t& height) {
  if (IsImageMixed()) {
    RECT client{};
    GetClientRect(GetControlWindow(), &client);
    width = client.right;
    height = client.bottom;
    return true;
  }
  RECT rect{};
  if (GetBitmapSize(rect)) {
    width = rect.right;
    height = rect.bottom;
  }
  return false;
}

int32_t CBitmapCtrl::ScaleX(int32_t n) const { return static_cast<int32_t>(n * m_scaleX + 0.5); }
int32_t CBitmapCtrl::ScaleY(int32_t n) const { return static_cast<int32_t>(n * m_scaleY + 0.5); }

// Layers are appended in option order, and DrawLayers draws them in that order, so a later option
// covers an earlier one. OnPaint must empty the list first, or each paint would add the same
// layers again.
bool CBitmapCtrl::CollectMixedLayers() {
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr) return true;
  const std::string feature = info->GetFeatureName();
  for (uint32_t i = 0; i < info->GetOptionCount(); ++i) {
    // Options in state 9 are the ones that give layers here; every other option is passed over.
    if (info->GetOptionState(i) != 9) continue;
    const std::string option = info->GetOptionName(i);
    BitmapLayer layer;
    std::vector<std::string> values;
    if (SUCCEEDED(GetDataMgr()->GetOptionKeywordValue(feature, option, "*Bitmap:", values)))
      layer.id = PictureIdOf(values);
    // Emptied before each query, so that a lookup that adds nothing cannot leave the previous
    // keyword's values to be taken for an offset.
    values.clear();
    if (SUCCEEDED(GetDataMgr()->GetOptionKeywordValue(feature, option, "*XOffset:", values)) &&
        !values.empty())
      layer.x = LeadingNumber(values.front());
    values.clear();
    if (SUCCEEDED(GetDataMgr()->GetOptionKeywordValue(feature, option, "*YOffset:", values)) &&
        !values.empty())
      layer.y = LeadingNumber(values.front());
    m_layers.push_back(layer);
  }
  return true;
}

// --- Painting ------------------------------------------------------------------------------

LRESULT CBitmapCtrl::OnPaint(CMsgInfo&) {
  // The layers are built anew for each paint, so the picture follows the option states of that
  // moment.
  ClearLayers();
  if (IsImageMixed()) {
    CollectMixedLayers();
    PaintLayers(m_layers);
  } else {
    AddLayerAndPaint(GetBitmapId(), 0, 0);
    // This must follow the painting: DrawLayers records the scaled picture size that
    // GetPictureRect uses. The window then grows to the picture, so that later paints are not
    // clipped to a smaller window.
    SetWindowRect(GetPictureRect());
  }
  RefreshShowState();
  return 1;
}

// The whole list is drawn again, not just the new layer, since every paint starts from the bare
// background.
void CBitmapCtrl::AddLayerAndPaint(uint32_t id, int32_t x, int32_t y) {
  m_layers.push_back(BitmapLayer{id, x, y, 1});
  PaintLayers(m_layers);
}

void CBitmapCtrl::PaintLayers(const std::vector<BitmapLayer>& layers) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(GetControlWindow(), &paint);
  if (dc != nullptr) DrawLayers(dc, layers);
  // Called even when no DC came back, to close the BeginPaint. This pair marks the area as
  // painted; without it Windows would keep sending WM_PAINT.
  EndPaint(GetControlWindow(), &paint);
}

// Everything is composed in a memory DC and reaches the window in one copy, which avoids flicker
// between the layers. Mixed pictures are composed at the client size and copied as they are; a
// single picture is composed at its own size and stretched at the end.
void CBitmapCtrl::DrawLayers(HDC dc, const std::vector<BitmapLayer>& layers) {
  int32_t width = 0;
  int32_t height = 0;
  const bool mixed = GetPictureSize(width, height);
  HDC compose = CreateCompatibleDC(dc);
  HBITMAP composeBitmap = CreateCompatibleBitmap(dc, width, height);
  if (compose == nullptr || composeBitmap == nullptr) {
    if (compose != nullptr) DeleteDC(compose);
    if (composeBitmap != nullptr) DeleteObject(composeBitmap);
    return;
  }
  SelectObject(compose, composeBitmap);
  if (CaptureBackground(compose, mixed ? width : ScaleX(width), mixed ? height : ScaleY(height))) {
    for (const BitmapLayer& layer : layers) {
      LayerBitmap loaded;
      if (LoadLayerBitmap(FindBitmapModule(layer.id), layer.id, loaded)) {
        // SRCPAINT is a bitwise OR: the white of the mask forces the picture's area to white, and
        // its black leaves the background as it was. This has to come before the AND below, which
        // needs white under the picture to reproduce its colours.
        BitBlt(compose, layer.x, layer.y, loaded.width, loaded.height, loaded.maskDc, 0, 0,
               SRCPAINT);
        BitBlt(compose, layer.x, layer.y, loaded.width, loaded.height, loaded.imageDc, 0, 0,
               SRCAND);
        if (!mixed) {
          // Kept for GetPictureRect, in screen pixels: at 144 dpi a picture 32 wide is recorded as
          // 48.
          m_pictureWidth = ScaleX(loaded.width);
          m_pictureHeight = ScaleY(loaded.height);
        }
      }
      // Needed after a failed load too, because LoadLayerBitmap can return false with some of its
      // handles already made.
      FreeLayerBitmap(loaded);
    }
    BlitPicture(dc, compose, width, height, mixed);
  }
  // The DC is deleted first, which frees the bitmap selected into it for deletion.
  DeleteDC(compose);
  DeleteObject(composeBitmap);
}

// A single picture 100 wide is stretched to 125 at 120 dpi. Mixed pictures already have the client
// area's size, so scaling them would push them out of the window.
void CBitmapCtrl::BlitPicture(HDC target, HDC compose, int32_t width, int32_t height, bool mixed) {
  if (mixed) {
    BitBlt(target, 0, 0, width, height, compose, 0, 0, SRCCOPY);
    return;
  }
  StretchBlt(target, 0, 0, ScaleX(width), ScaleY(height), compose, 0, 0, width, height, SRCCOPY);
}

// False can leave a partly filled layer behind, so the caller passes it to FreeLayerBitmap
// whatever the result. On success imageDc holds the picture with white surroundings and maskDc the
// mask that belongs to it.
bool CBitmapCtrl::LoadLayerBitmap(HMODULE module, uint32_t id, LayerBitmap& out) {
  out = LayerBitmap{};
  out.image = LoadPicture(module, id);
  if (out.image == nullptr) return false;
  BITMAP info{};
  GetObjectW(out.image, sizeof info, &info);
  out.width = info.bmWidth;
  out.height = info.bmHeight;
  out.imageDc = CreateCompatibleDC(nullptr);
  if (out.imageDc == nullptr) return false;
  SelectObject(out.imageDc, out.image);

  // Magenta becomes white in a monochrome copy, everything else black.
  HDC monoDc = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateBitmap(out.width, out.height, 1, 1, nullptr);
  bool made = monoDc != nullptr && mono != nullptr;
  if (made) {
    SelectObject(monoDc, mono);
    // When GDI copies from colour to monochrome, pixels in the source DC's background colour
    // become white and all others black. Setting the key colour as background therefore picks out
    // the transparent area in a single copy.
    const COLORREF old = SetBkColor(out.imageDc, kPictureKeyColour);
    BitBlt(monoDc, 0, 0, out.width, out.height, out.imageDc, 0, 0, SRCCOPY);
    SetBkColor(out.imageDc, old);
    // The mask: the transparent areas black, the picture white.
    out.mask = CreateCompatibleBitmap(out.imageDc, out.width, out.height);
    out.maskDc = CreateCompatibleDC(nullptr);
    made = out.mask != nullptr && out.maskDc != nullptr;
    if (made) {
      SelectObject(out.maskDc, out.mask);
      // The inversion gives the polarity that the SRCPAINT step needs. MERGEPAINT below ORs the
      // inverted mask into the image, which turns exactly the transparent area white.
      BitBlt(out.maskDc, 0, 0, out.width, out.height, monoDc, 0, 0, NOTSRCCOPY);
    }
  }
  // The monochrome helpers are freed on success and on failure alike; only the handles in out
  // outlive this method.
  if (monoDc != nullptr) DeleteDC(monoDc);
  if (mono != nullptr) DeleteObject(mono);
  if (!made) return false;
  // The image's magenta areas become white.
  BitBlt(out.imageDc, 0, 0, out.width, out.height, out.maskDc, 0, 0, MERGEPAINT);
  return true;
}

// Each handle is tested because a failed load fills only some of them. DCs go before the bitmaps
// selected into them, and the reset at the end makes a second call harmless.
void CBitmapCtrl::FreeLayerBitmap(LayerBitmap& layer) {
  if (layer.imageDc != nullptr) DeleteDC(layer.imageDc);
  if (layer.maskDc != nullptr) DeleteDC(layer.maskDc);
  if (layer.image != nullptr) DeleteObject(layer.image);
  if (layer.mask != nullptr) DeleteObject(layer.mask);
  layer = LayerBitmap{};
}

// Copies what the window shows now into target, by way of the cache DC. False means that no window
// DC was to be had, and DrawLayers then draws nothing.
bool CBitmapCtrl::CaptureBackground(HDC target, int32_t width, int32_t height) {
  // With no picture the size is 0 x 0; there is nothing to copy, and that is no failure.
  if (width == 0 || height == 0) return true;
  HWND window = GetControlWindow();
  HDC windowDc = window != nullptr ? GetDC(window) : nullptr;
  if (windowDc == nullptr) return false;
  int32_t areaWidth = width;
  int32_t areaHeight = height;
  if (IsImageMixed()) {
    // The cache for mixed pictures is made once, at the client size of that moment, and used again
    // for later paints.
    if (m_cacheDc == nullptr) {
      RECT client{};
      GetClientRect(window, &client);
      m_cacheDc = CreateCompatibleDC(windowDc);
      m_cacheBitmap = CreateCompatibleBitmap(windowDc, client.right, client.bottom);
      if (m_cacheDc != nullptr && m_cacheBitmap != nullptr) SelectObject(m_cacheDc, m_cacheBitmap);
    }
  } else {
    const RECT rect = GetPictureRect();
    areaWidth = rect.right - rect.left;
    areaHeight = rect.bottom - rect.top;
    // The cache is made again when there is none or when the picture rectangle is smaller than the
    // area asked for: a rectangle 40 wide with a request for 60 leads to a new cache 60 wide.
    if (m_cacheDc == nullptr || areaWidth < width || areaHeight < height) {
      DeleteCache();
      areaWidth = std::max(areaWidth, width);
      areaHeight = std::max(areaHeight, height);
      m_cacheDc = CreateCompatibleDC(windowDc);
      m_cacheBitmap = CreateCompatibleBitmap(windowDc, areaWidth, areaHeight);
      if (m_cacheDc != nullptr && m_cacheBitmap != nullptr) SelectObject(m_cacheDc, m_cacheBitmap);
    }
  }
  if (m_cacheDc != nullptr) {
    // The window's pixels are copied afresh at each call. The cache saves creating the bitmap, not
    // taking the background.
    BitBlt(m_cacheDc, 0, 0, areaWidth, areaHeight, windowDc, 0, 0, SRCCOPY);
    BitBlt(target, 0, 0, width, height, m_cacheDc, 0, 0, SRCCOPY);
  }
  ReleaseDC(window, windowDc);
  return true;
}

// --- Clickable pictures -----------------------------------------------------------------------

int CClickBitmap::OnInitDone() {
  // PrepareBitmaps is left out here, unlike in the base's version; the first update alone brings
  // the picture up.
  CBitmapCtrl::Update();
  return 0;
}

LRESULT CClickBitmap::OnWindowMessage(CMsgInfo& message) {
  switch (message.GetMessage()) {
    // Answered here and not passed on, since the previous procedure could set its own cursor over
    // the hand.
    case WM_SETCURSOR: OnSetCursor(message); return 1;
    // Without CS_DBLCLKS a second press would come as a press: the class style is the
    // whole "Static" class's, so the double click is taken as that press here.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A result other than 0 means the click is dealt with; only with 0 does the static control
      // see the press.
      if (OnClick(message) != 0) return 1;
      break;
    case WM_PAINT: return OnPaint(message);
  }
  return CallPreviousProc(message);
}

LRESULT CClickBitmap::OnSetCursor(CMsgInfo&) {
  ShowHandCursor(GetControlWindow());
  return 1;
}

bool CSelectOptionBitmap::NeedsRedraw(uint8_t flags, bool valueChanged) {
  // A click asks for a redraw even when neither the flags nor the value report a change.
  return CClickBitmap::NeedsRedraw(flags, valueChanged) || m_clicked;
}

bool CSelectOptionBitmap::Redraw() {
  // Cleared before drawing, so that one click causes one forced redraw and later updates go by the
  // flags again.
  m_clicked = false;
  return CClickBitmap::Redraw();
}

LRESULT CSelectOptionBitmap::OnClick(CMsgInfo& message) {
  auto* info = dynamic_cast<CDspInfo_Select*>(GetDspInfo());
  if (info == nullptr) return 1;
  std::u16string libraries;
  GetDataMgr()->GetResourceDllNames(u"String", libraries);
  CCstMessageCreator creator(GetDataMgr(), libraries, GetDialogWindow());
  // The selection call takes a position among the visible options, not an option index. If option
  // 1 of four is hidden and the next selectable index is 2, the position is 1.
  const uint32_t visible = info->CountVisibleOptions(info->GetNextSelectableIndex());
  if (info->SelectVisibleOptionWithRotateSort(&creator, visible)) {
    // Set only when the selection was accepted; a refused one leaves the picture and the other
    // controls alone.
    m_clicked = true;
    message.RequestUpdate();
  }
  return 1;
}

LRESULT CActionBitmap::OnClick(CMsgInfo& message) {
  std::vector<std::string> action;
  if (GetDspInfo() == nullptr ||
      FAILED(GetDataMgr()->GetFeatureKeywordValue(GetFeatureName(), "*Action:", action)))
    return 1;
  // A dialog is opened only when its name follows.
  if (action.size() >= 2 && action[0] == "OpenDialog") OpenDialog(action[1]);
  // Requested after OpenDialog returns, so that the update can show settings changed there. An
  // action that is not recognised asks for the update as well; a feature without "*Action:" does
  // not get this far.
  message.RequestUpdate();
  return 1;
}

}  // namespace Qvpf
