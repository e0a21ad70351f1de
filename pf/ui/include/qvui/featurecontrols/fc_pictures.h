// pf/ui/include/qvui/featurecontrols/fc_pictures.h - feature-specific pictures
// The pictures and clickable pictures of particular features with the members each keeps. The
// N-up and booklet preview and the image-type preview are in bitmapctrl_nupbooklet.h and
// bitmapctrl_imagetypepreview.h.
#pragma once

#include "qvui/controls/bitmapctrl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Qvpf {

class CBitmapCtrl_CustomFormPreview : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
};

class CBitmapCtrl_Favorites : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
};

class CBitmapCtrl_GuidanceBitmap : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
};

class CBitmapCtrl_ImageSettingsPreview : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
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

class CBitmapCtrl_Lightness : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
};

class CBitmapCtrl_MixBitmap_Second : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
};

class CBitmapCtrl_ObjectType : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
};

struct BidiLinkPoller;

/// The device-link icon: polls "BidiLink" every 5 seconds while bidirectional
/// communication is on, shows itself only while it reads 1 and starts the status program
/// when clicked.
class CActionBitmap_BidiLink : public CActionBitmap {
 public:
  using CActionBitmap::CActionBitmap;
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

class CActionBitmap_Exceptions : public CActionBitmap {
 public:
  using CActionBitmap::CActionBitmap;
};

class CActionBitmap_Inserts : public CActionBitmap {
 public:
  using CActionBitmap::CActionBitmap;
};

class CBitmapCtrl_OutputColor : public CSelectOptionBitmap {
 public:
  using CSelectOptionBitmap::CSelectOptionBitmap;
  /// The no-finisher shift (once; no label), then the base Init.
  bool Init(CToolTip* tip) override;

 private:
  bool m_shifted = false;
};

class CSelectOptionBitmap_NoChange : public CSelectOptionBitmap {
 public:
  using CSelectOptionBitmap::CSelectOptionBitmap;
};

}  // namespace Qvpf
