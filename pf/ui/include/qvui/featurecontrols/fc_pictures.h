// pf/ui/include/qvui/featurecontrols/fc_pictures.h - feature-specific pictures
// The pictures and clickable pictures of particular features with the members each keeps. The
// N-up and booklet preview and the image-type preview are in bitmapctrl_nupbooklet.h and
// bitmapctrl_imagetypepreview.h.
#pragma once

#include "qvui/controls/bitmapctrl.h"
#include "qvui/layout/mixsize.h"
#include "win/bitmap.h"
#include "win/gdi.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Qvpf {

/// The custom size drawn to scale: a rectangle from the top left corner, the maximum size
/// filling the control.
class CBitmapCtrl_CustomFormPreview : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
  ~CBitmapCtrl_CustomFormPreview() override;

  /// The dialog's static brush, the maximum size and the control sized to its proportions.
  int OnInitDone() override;
  /// Subclasses once, then redraws. \returns true.
  bool Update() override;
  /// The background and the rectangle. \returns 1.
  LRESULT OnPaint(CMsgInfo& message) override;

  double GetMaxWidth() const { return m_maxWidth; }
  double GetMaxLength() const { return m_maxLength; }

 private:
  /// One direction of the size search (\p dx, \p dy one of -1, 0, 1). \returns whether a
  /// candidate was found, its size in \p w and \p h.
  bool SearchSize(int dx, int dy, int& w, int& h);

  HBRUSH m_background = nullptr;
  double m_maxWidth = 0;
  double m_maxLength = 0;
};

/// The favourites' picture: it follows the paper/output tab's layout shift.
class CBitmapCtrl_Favorites : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
  bool Init(CToolTip* tip) override;
};

/// The guide's guidance picture ("EnvowizGuidance"), painted again at every refresh.
class CBitmapCtrl_GuidanceBitmap : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
  /// As CBitmapCtrl_ObjectType::Update.
  bool Update() override;
};

/// The colour change of lightness, saturation and contrast as a 3x3 matrix and an offset,
/// each in 16.16 fixed point.
struct ColorAdjustMatrix {
  int32_t coefficients[3][3] = {};  ///< rows red, green, blue; columns red, green, blue
  int32_t offsets[3] = {};          ///< red, green, blue (the same value)

  /// The matrix of \p lightness, \p saturation and \p contrast, each clamped to -100..100.
  void Build(int32_t lightness, int32_t saturation, int32_t contrast);
  /// Applies the matrix to \p count entries, each component clamped to 0..255.
  void Apply(RGBQUAD* entries, size_t count) const;
};

/// The parts of a 256-colour picture resource: its header, colour table and rows.
struct PreviewDib {
  BITMAPINFOHEADER header{};
  RGBQUAD table[256]{};
  const BYTE* bits = nullptr;  ///< in the resource, after the header and the table
};
/// Reads \p size bytes of a bitmap resource as an uncompressed 8-bit picture of 256
/// colours. \returns false (nothing read) for another picture or one shorter than its
/// 40-byte header, 1024-byte colour table and every pixel row.
bool ReadPreviewDib(const void* data, size_t size, PreviewDib& out);

/// The image-settings preview: an 8-bit picture whose colour-table ranges of image, text
/// and graphics follow the lightness, contrast and saturation settings.
class CBitmapCtrl_ImageSettingsPreview : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;

  /// One row of the element table: its colour-table range and settings.
  struct ElementSettings {
    uint16_t first = 0, last = 0;
    int16_t lightness = 0, saturation = 0, contrast = 0;
  };
  enum Element { kAll = 0, kImage = 1, kText = 2, kGraph = 3 };

  /// Its colours depend on other features. \returns true.
  bool NeedsRedraw(uint8_t, bool) override { return true; }
  /// A 256-colour picture with its colour table adjusted; any other unchanged; null when
  /// the resource cannot be had or is shorter than its header, table and rows.
  HBITMAP LoadPicture(HMODULE module, uint32_t id) override;

  /// Adjusts the 256 entries: the All row, or the Image, Text and Graph rows.
  void AdjustColorTable(RGBQUAD* table);
  void AdjustColorRange(RGBQUAD* table, const ElementSettings& settings);
  ElementSettings ReadElementSettings(Element row);
  /// "ColorSwitch" "Mono", or "OutputColor" "Gray".
  bool IsMonochromePreview();
  /// A palette of the header's colour count (none for 24 bits).
  static HPALETTE CreateColorTablePalette(const BITMAPINFO* info);
  /// A device bitmap of the picture with the adjusted table; null on failure.
  HBITMAP CreateDeviceBitmap(const BITMAPINFO* info, const void* bits, HPALETTE palette);
};

/// The density levels of the target colour: three rows (Low, Middle, High) of seven cells
/// (M3 to P3) where the 21 marker items of the dialog lie, filled up to the row's level.
class CBitmapCtrl_Indicator : public CBitmapCtrl {
 public:
  static constexpr int kRows = 3;
  static constexpr int kColumns = 7;

  using CBitmapCtrl::CBitmapCtrl;
  ~CBitmapCtrl_Indicator() override;

  /// Once: the memory picture and the cells, then the family's OnInitDone.
  int OnInitDone() override;
  /// Paints the cells into the memory picture and invalidates the control. \returns true.
  bool Update() override;
  /// Copies the memory picture. \returns 1.
  LRESULT OnPaint(CMsgInfo& message) override;

  bool IsPrepared() const { return m_prepared; }
  /// Cell \p index (row * 7 + column) in client coordinates.
  const RECT& GetCell(size_t index) const { return m_cells[index % (kRows * kColumns)]; }

 private:
  RECT m_cells[kRows * kColumns] = {};
  bool m_prepared = false;
  HBITMAP m_bitmap = nullptr;
  HDC m_memoryDc = nullptr;
  HGDIOBJ m_previousBitmap = nullptr;
};

/// A scale picture beside a spin box: as wide as its control.
class CBitmapCtrl_Lightness : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
  /// The control's client width, whatever \p n is.
  int32_t ScaleX(int32_t n) const override;
};

/// The perfect-binding pictures: a table cell by binding side and cut method.
class CBitmapCtrl_PerfectBinding : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
  /// \returns true: the pictures follow other features.
  bool NeedsRedraw(uint8_t, bool) override { return true; }
  uint32_t GetBitmapId() override;
  /// The cell of binding \p binding and cut \p cut; the first cell for an index above 2.
  virtual uint32_t GetTableBitmapId(uint32_t binding, uint32_t cut) = 0;

  /// "BindingPosition": "LeftBind" 0, "TopBind" 1, "RightBind" 2, anything else 0.
  uint32_t GetBindingIndex();
  /// "CutMethod" ("Auto" resolved): "OFF" 0, "FACE" 1, "FULLBLEED" 2, "CutMinForeEdge" 1,
  /// "CutMinThreeEdges" 2, anything else 0.
  uint32_t GetCutIndex();
  /// The bleed mode of the body and finishing sizes' edges. \returns E_FAIL without one.
  HRESULT ResolveAutoCutMethod(std::string& option);
};

class CBitmapCtrl_CutMethod : public CBitmapCtrl_PerfectBinding {
 public:
  using CBitmapCtrl_PerfectBinding::CBitmapCtrl_PerfectBinding;
  uint32_t GetTableBitmapId(uint32_t binding, uint32_t cut) override;
};

class CBitmapCtrl_FinishingSizeShift : public CBitmapCtrl_PerfectBinding {
 public:
  using CBitmapCtrl_PerfectBinding::CBitmapCtrl_PerfectBinding;
  uint32_t GetTableBitmapId(uint32_t binding, uint32_t cut) override;
};

/// The guide's object-type picture, painted again at every refresh.
class CBitmapCtrl_ObjectType : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
  /// The change flags, the window subclassed, the show state, then invalidated.
  /// \returns true.
  bool Update() override;
};

struct BidiLinkPoller;

/// The device-link icon: polls "BidiLink" every 5 seconds while bidirectional
/// communication is on, shows itself only while it reads 1 and starts the status program
/// when clicked.
class CActionBitmap_BidiLink : public CActionBitmap {
 public:
  // Out of line: the poller's type is complete only there.
  CActionBitmap_BidiLink(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                         const std::string& name);
  /// Frees the poller; timer 1 of the window goes with it.
  ~CActionBitmap_BidiLink() override;

  /// With "BiDirectionalCommunication" "On", the poller and timer 1 (5000 ms), once; then
  /// the base Init.
  bool Init(CToolTip* tip) override;
  /// The picture, shown only for link state 1. \returns true.
  bool Update() override;
  /// The display state; then shown and enabled for link state 1, hidden and disabled
  /// otherwise (each paint applies it too).
  void RefreshShowState() override;
  /// WM_TIMER with a poller: the link state read ("BidiLink", 0 when unreadable) and one
  /// refresh posted to the dialog with the item id. Then the click picture's handling.
  LRESULT OnWindowMessage(CMsgInfo& message) override;
  /// The status program with its update flag. \returns 1.
  LRESULT OnClick(CMsgInfo& message) override;

  /// The link state of the last poll.
  int32_t GetValue() const { return m_value; }
  bool HasPoller() const { return m_poller != nullptr; }

 private:
  std::unique_ptr<BidiLinkPoller> m_poller;
  int32_t m_value = 0;
};

class CActionBitmap_Covers : public CActionBitmap {
 public:
  using CActionBitmap::CActionBitmap;
};

/// Reacts (click, hand cursor) only while the list takes another exception.
class CActionBitmap_Exceptions : public CActionBitmap {
 public:
  using CActionBitmap::CActionBitmap;
  LRESULT OnClick(CMsgInfo& message) override;
  LRESULT OnSetCursor(CMsgInfo& message) override;
};

/// Reacts (click, hand cursor) only while the list takes another insert.
class CActionBitmap_Inserts : public CActionBitmap {
 public:
  using CActionBitmap::CActionBitmap;
  LRESULT OnClick(CMsgInfo& message) override;
  LRESULT OnSetCursor(CMsgInfo& message) override;
};

class CBitmapCtrl_OutputColor : public CSelectOptionBitmap {
 public:
  using CSelectOptionBitmap::CSelectOptionBitmap;
  /// The no-finisher shift (once; no label), then the base Init.
  bool Init(CToolTip* tip) override;

 private:
  bool m_shifted = false;
};

/// The exceptions' duplex picture: in multi-edit "NoChange" shows bitmap 54227.
class CSelectOptionBitmap_NoChange : public CSelectOptionBitmap {
 public:
  using CSelectOptionBitmap::CSelectOptionBitmap;
  bool Init(CToolTip* tip) override;
  /// The option's "*Bitmap:" number; for "NoChange" 54227 when the next option has a
  /// "*Bitmap:"; 0 without a picture.
  uint32_t GetBitmapId() override;
  virtual bool IsMultiEdit();
};

}  // namespace Qvpf
