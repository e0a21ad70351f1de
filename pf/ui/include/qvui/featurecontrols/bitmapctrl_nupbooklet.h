// pf/ui/include/qvui/featurecontrols/bitmapctrl_nupbooklet.h - the N-up and booklet preview
// CBitmapCtrl_NupBooklet holds the two tables that map a picture key, a short text made
// of one letter per setting, to a bitmap number of the screens' resource library: the
// layout table (256 booklet keys 40028-40283, 424 N-up keys 40300-40723) and the poster
// table (80 keys 21000-21079). It composes the keys from the current settings and looks
// them up. GetBitmapId picks the family from "PageLayout": the N-up picture for "None"
// (the booklet dialog's fold pictures 40284/40285 while it is open), the booklet or the
// booklet N-up picture (14000-14167) for "Booklet", the poster picture otherwise.
#pragma once

#include "qvui/controls/bitmapctrl.h"

#include <cstdint>
#include <map>
#include <string>

namespace Qvpf {

class CBitmapCtrl_NupBooklet : public CBitmapCtrl {
 public:
  /// Fills both tables, the layout table first.
  CBitmapCtrl_NupBooklet(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                         const std::string& name);

  /// Always: the picture follows several settings, not only the bound feature.
  bool NeedsRedraw(uint8_t, bool) override { return true; }
  /// The picture of the current settings; 0 (none) when the key is in no table.
  uint32_t GetBitmapId() override;
  /// The booklet N-up picture: 2, 4, 6 or 8 pages a side, by order, orientation,
  /// finishing and outlines; 0 for "2Up" with a vertical order.
  virtual uint32_t GetBookletNupId();

  /// Colour, finishing, orientation, binding edge, subsets, staple, rotation, and the
  /// outline letter only while "MultipleUp" is not "None": 7 or 8 letters.
  virtual std::string ComposeBookletKey();
  /// Colour, pages per sheet (none for an unlisted "MultipleUp"), orientation, page
  /// order, outlines, rotation: 6 letters, or 5.
  virtual std::string ComposeNupKey();
  /// "CP"/"MB", orientation, tiling, crop marks, rotation: 6 or 7 letters.
  virtual std::string ComposePosterKey();
  /// The number of \p key in the layout table (exact match); 0 when it is not there.
  int32_t LookUpLayoutPicture(const std::string& key) const;
  /// The number of \p key in the poster table; 0 when it is not there.
  int32_t LookUpPosterPicture(const std::string& key) const;

  const std::map<std::string, int32_t>& GetLayoutPictureTable() const { return m_layoutPictures; }
  const std::map<std::string, int32_t>& GetPosterPictureTable() const { return m_posterPictures; }

 protected:
  /// The current option of \p feature; empty when it cannot be read.
  std::string Current(const char* feature);
  /// "C" for "OutputColor" "Auto", else "M".
  std::string ColourLetter();
  /// "P" for "Orientation" "Portrait", else "L".
  std::string OrientationLetter();
  /// "R" when "ImageRotation" is "Orientation"'s option or "All", else "N".
  std::string RotationLetter();

 private:
  std::map<std::string, int32_t> m_layoutPictures;
  std::map<std::string, int32_t> m_posterPictures;
};

}  // namespace Qvpf
