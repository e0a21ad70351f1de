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

class CBitmapCtrl_Indicator : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;

  bool IsPrepared() const { return m_prepared; }

 private:
  bool m_prepared = false;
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

class CActionBitmap_BidiLink : public CActionBitmap {
 public:
  using CActionBitmap::CActionBitmap;

  int32_t GetValue() const { return m_value; }

 private:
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
};

class CSelectOptionBitmap_NoChange : public CSelectOptionBitmap {
 public:
  using CSelectOptionBitmap::CSelectOptionBitmap;
};

}  // namespace Qvpf
