// pf/ui/include/qvui/controls/bitmapctrl.h - picture controls
// CBitmapCtrl shows the bitmap of a feature's current option ("*Bitmap:" libraries and
// id), or for a mixed image ("*ImageMixed:" "True") every hidden option's bitmap at its
// own offset, drawn over a copy of what lies behind the control with magenta as the
// transparent colour and scaled to the screen's resolution. The control window is
// subclassed so that its paint goes to the control. CClickBitmap adds the hand cursor and
// a click; CSelectOptionBitmap steps the feature to its next selectable option on each
// click; CActionBitmap runs the feature's "*Action:".
#pragma once

#include "qvui/controls/ctrlbase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Qvpf {

/// The transparent colour of pictures.
inline constexpr COLORREF kPictureKeyColour = RGB(255, 0, 255);

/// One bitmap of a picture at its place; the flag is always 1 here.
struct BitmapLayer {
  uint32_t id = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t flag = 1;
};

/// A loaded layer: the image (magenta made white) and its mask (picture white, the
/// transparent areas black), each in a memory DC of its own.
struct LayerBitmap {
  HDC imageDc = nullptr;
  HBITMAP image = nullptr;
  HDC maskDc = nullptr;
  HBITMAP mask = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};

class CBitmapCtrl : public CCtrlBase {
 public:
  /// Label suffix 3; the scales are LOGPIXELSX and LOGPIXELSY of the screen over 96.
  CBitmapCtrl(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name);
  /// Puts the window's procedure back while it is still this control's, then frees the
  /// background cache.
  ~CBitmapCtrl() override;
  /// The window's own procedure back (see the destructor).
  void DetachSubclasses() override;

  /// PrepareBitmaps, then Update. \returns 0.
  int OnInitDone() override;
  /// The change flags and the value read, the window subclassed, the show state applied;
  /// \returns Redraw's answer when NeedsRedraw, else false.
  bool Update() override;

  /// MoveWindow of the control window to \p rect (dialog client coordinates), no repaint.
  virtual void SetWindowRect(const RECT& rect);
  /// WM_PAINT to OnPaint, everything else to the previous procedure.
  virtual LRESULT OnWindowMessage(CMsgInfo& message);
  /// Rebuilds the layers from the current settings and paints them; a single picture
  /// grows the control to its scaled size. \returns 1.
  virtual LRESULT OnPaint(CMsgInfo& message);
  /// The control's rectangle in the dialog's client coordinates; for a single picture at
  /// least the size of the last picture drawn.
  virtual RECT GetPictureRect();
  /// Invalidates and erases the dialog over GetPictureRect, children and frames too.
  virtual bool Redraw();
  virtual bool NeedsRedraw(uint8_t flags, bool valueChanged);
  /// Loads bitmap \p id of \p module into \p out with its mask. \returns false, \p out
  /// holding only what was made (FreeLayerBitmap frees it), when anything fails.
  virtual bool LoadLayerBitmap(HMODULE module, uint32_t id, LayerBitmap& out);
  virtual void FreeLayerBitmap(LayerBitmap& layer);
  /// Installs the control's procedure once (the object kept in GWLP_USERDATA).
  virtual void SubclassWindow();
  /// The saved procedure; DefWindowProcW while none is saved.
  virtual LRESULT CallPreviousProc(CMsgInfo& message);
  /// BeginPaint on the control window, DrawLayers, EndPaint.
  virtual void PaintLayers(const std::vector<BitmapLayer>& layers);
  virtual void AddLayerAndPaint(uint32_t id, int32_t x, int32_t y);
  /// Composes the layers over the captured background and puts the result on \p dc:
  /// a mixed image 1:1, a single picture stretched by the scales.
  virtual void DrawLayers(HDC dc, const std::vector<BitmapLayer>& layers);
  /// Bitmap \p id (16 bits) of \p module at its natural size; null when missing.
  virtual HBITMAP LoadPicture(HMODULE module, uint32_t id);
  /// Nothing here; derived pictures load their data.
  virtual void PrepareBitmaps() {}
  /// The second of exactly two "*Bitmap:" values of the current option (of the feature
  /// when it has no options) as a number; 0 otherwise.
  virtual uint32_t GetBitmapId();
  /// A layer for every option in state 9, in option order, at its "*XOffset:" and
  /// "*YOffset:". \returns true.
  virtual bool CollectMixedLayers();
  /// Copies what the control window shows over the picture's area into the cache, then
  /// \p width x \p height of it into \p target. \returns true without drawing for an
  /// empty size, false when the window has no DC.
  virtual bool CaptureBackground(HDC target, int32_t width, int32_t height);
  /// The first library of the "*Bitmap:" list holding bitmap \p id, else the first
  /// "Layout" library holding it; null when none does.
  virtual HMODULE FindBitmapModule(uint32_t id);
  virtual void ClearLayers() { m_layers.clear(); }
  /// "*ImageMixed:" of the feature is "True".
  virtual bool IsImageMixed();
  /// A mixed image: the client size, true. A single picture: the bitmap's size (left
  /// as it was when it cannot be loaded), false.
  virtual bool GetPictureSize(int32_t& width, int32_t& height);
  virtual int32_t ScaleX(int32_t n) const;
  virtual int32_t ScaleY(int32_t n) const;
  /// The size of GetBitmapId's bitmap as right and bottom. \returns false when it cannot
  /// be loaded.
  virtual bool GetBitmapSize(RECT& rect);
  /// \p compose (\p width x \p height) onto \p target: 1:1 for a mixed image, stretched
  /// by the scales for a single picture.
  virtual void BlitPicture(HDC target, HDC compose, int32_t width, int32_t height, bool mixed);

  const std::vector<BitmapLayer>& GetLayers() const { return m_layers; }
  double GetScaleX() const { return m_scaleX; }
  double GetScaleY() const { return m_scaleY; }
  int32_t GetPictureWidth() const { return m_pictureWidth; }
  int32_t GetPictureHeight() const { return m_pictureHeight; }

 protected:
  /// The "*Bitmap:" values of the current option, or of the feature without options.
  bool QueryBitmapValues(std::vector<std::string>& values);
  void SetScales(double x, double y) {
    m_scaleX = x;
    m_scaleY = y;
  }

 private:
  void DeleteCache();

  std::vector<BitmapLayer> m_layers;
  double m_scaleX = 1.0;
  double m_scaleY = 1.0;
  HDC m_cacheDc = nullptr;
  HBITMAP m_cacheBitmap = nullptr;
  WNDPROC m_previous = nullptr;
  int32_t m_pictureWidth = 0;
  int32_t m_pictureHeight = 0;
};

/// A picture that takes clicks; a double click counts as a second click.
class CClickBitmap : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;

  /// Update without PrepareBitmaps. \returns 0.
  int OnInitDone() override;
  /// WM_SETCURSOR to OnSetCursor (1); a press, or the second press of a double click, to
  /// OnClick (1 when it answers so); else as the picture.
  LRESULT OnWindowMessage(CMsgInfo& message) override;
  /// The hand cursor while the window is enabled and visible. \returns 1.
  virtual LRESULT OnSetCursor(CMsgInfo& message);
  /// \returns 1, nothing done.
  LRESULT OnClick(CMsgInfo&) override { return 1; }
};

/// A picture whose click selects the feature's next selectable option, wrapping.
class CSelectOptionBitmap : public CClickBitmap {
 public:
  using CClickBitmap::CClickBitmap;

  /// Clears the clicked flag, then redraws.
  bool Redraw() override;
  bool NeedsRedraw(uint8_t flags, bool valueChanged) override;
  /// The next selectable option through the collation-aware choice; a change sets the
  /// clicked flag and asks one refresh. \returns 1.
  LRESULT OnClick(CMsgInfo& message) override;

  bool IsClicked() const { return m_clicked; }

 private:
  bool m_clicked = false;
};

/// A picture whose click runs the feature's "*Action:" "OpenDialog" <name>.
class CActionBitmap : public CClickBitmap {
 public:
  using CClickBitmap::CClickBitmap;

  /// Opens the dialog of "OpenDialog" <name>; asks one refresh whenever "*Action:" reads.
  /// \returns 1.
  LRESULT OnClick(CMsgInfo& message) override;
};

}  // namespace Qvpf
