// pf/ui/include/qvui/featurecontrols/bitmapctrl_imagetypepreview.h - the image-type preview
// CBitmapCtrl_ImageTypePreview turns the option names of the colour, image-type, quality
// and colour-matching settings into a numeric key (one value per option name, ORed) and
// the key into a bitmap number. The picture table is the PostScript one or the PCL one by
// "PDLKind" when the control is made; a key or name not in a table counts 0.
#pragma once

#include "qvui/controls/bitmapctrl.h"

#include <cstdint>
#include <map>
#include <string>

namespace Qvpf {

class CBitmapCtrl_ImageTypePreview : public CBitmapCtrl {
 public:
  /// Fills the picture table for the "PDLKind" read now (a failed read counts as not
  /// "PS"), then the option value table.
  CBitmapCtrl_ImageTypePreview(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                               const std::string& name);

  /// Always: the picture follows settings other than the bound feature.
  bool NeedsRedraw(uint8_t, bool) override { return true; }
  /// The bitmap of the current settings: the PostScript key for "PDLKind" "PS", the PCL
  /// key for "PLW", "PCL" and "HBPL"; 0 (no picture) for any other kind or a key not in
  /// the table.
  uint32_t GetBitmapId() override;

  /// The value of option name \p name; 0 for a name not in the table.
  int32_t ValueOf(const std::string& name) const;
  /// The bitmap number of \p key; 0 for a key not in the table.
  uint32_t PictureOf(int32_t key) const;
  const std::map<int32_t, uint32_t>& GetPictureTable() const { return m_pictures; }
  const std::map<std::string, int32_t>& GetOptionValueTable() const { return m_values; }

 private:
  /// The value of the current option of \p feature; 0 when it cannot be read.
  int32_t ValueOfSetting(const char* feature);

  std::map<int32_t, uint32_t> m_pictures;
  std::map<std::string, int32_t> m_values;
};

}  // namespace Qvpf
