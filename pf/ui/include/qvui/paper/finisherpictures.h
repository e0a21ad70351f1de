// pf/ui/include/qvui/paper/finisherpictures.h - the two pictures of the finished output
// Beside the finishing summary picture A shows folding, Z-folding, booklet, stapling or
// collation and picture B hole punching; each is a bitmap of the resource libraries chosen
// by number from the current finishing settings, and both are redrawn at every refresh.
#pragma once

#include "qvui/controls/bitmapctrl.h"

#include <cstdint>
#include <string>

namespace Qvpf {

class IDataMgr;

/// The feature's current option text equals \p value; false when it cannot be read.
bool FeatureValueEquals(IDataMgr* data, const std::string& feature, const std::string& value);

/// The rotated mixed-size pattern: "pfsst_MixSizeSettingPattern" "Second",
/// "FitToOrientation" "On" and "EnableMixSizePrint" "True".
bool IsRotatedMixedSize(IDataMgr* data);

/// Picture A: folding, Z-fold, booklet, staple or collate picture; 0 for none.
uint32_t GetFinisherPictureA(IDataMgr* data, bool rotated);
/// Picture B: the punch picture (Z-folded or not); 0 for none.
uint32_t GetFinisherPictureB(IDataMgr* data, bool rotated);

class CBitmapCtrl_FinisherSummaryA : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;

  bool NeedsRedraw(uint8_t, bool) override { return true; }
  /// Stores the rotated-pattern flag, then the number of GetFinisherPictureA.
  uint32_t GetBitmapId() override;
  bool IsRotated() const { return m_rotated; }

 private:
  bool m_rotated = false;
};

class CBitmapCtrl_FinisherSummaryB : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;

  bool NeedsRedraw(uint8_t, bool) override { return true; }
  /// Stores the rotated-pattern flag, then the number of GetFinisherPictureB.
  uint32_t GetBitmapId() override;
  bool IsRotated() const { return m_rotated; }

 private:
  bool m_rotated = false;
};

}  // namespace Qvpf
