// pf/ui/include/qvui/layout/finishingpreview.h - the finishing preview picture
// A sheet with its pages (N-up, booklet or poster), colour, duplex, staples, punch holes and
// binding, and a strip of icons for orientation, collation, covers, watermark, mixed sizes
// and folding; composed on every paint from bitmap layers that the current settings choose
// out of constant tables, presented over the pattern of bitmap 24257. Hovering an icon
// shows the settings behind it.
#pragma once

#include "qvui/controls/bitmapctrl.h"
#include "qvui/controls/statictext.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

class CToolTip;

/// The settings the picture shows; every field a fill does not set is 0. Compared as a
/// whole: the record has no padding.
struct FinishingPreviewSettings {
  uint16_t nupOrientation = 0;
  uint16_t orientation = 0;
  uint16_t sheetOrientation = 0;
  uint16_t pad0 = 0;
  uint32_t collate = 0;
  uint16_t duplex = 0;
  uint16_t mono = 0;
  uint32_t transparencies = 0;
  uint16_t nup = 0;
  uint16_t imageOrder = 0;
  uint32_t drawOutlines = 0;
  uint16_t pageLayout = 0;
  uint16_t posterMode = 0;
  uint32_t posterCropMarks = 0;
  uint8_t watermark = 0;
  uint8_t pad1 = 0;
  uint16_t stapleCode = 0;
  uint16_t punchCode = 0;
  uint16_t bindEdge = 0;
  uint8_t divide = 0;
  uint8_t imageRotation = 0;
  uint8_t transparencyPrint = 0;
  uint8_t punchHoles = 0;
  uint32_t foldAndStaple = 0;
  uint8_t bannerSheet = 0;
  uint8_t pad2 = 0;
  uint16_t frontCover = 0;
  uint32_t printOnFrontCover = 0;
  uint16_t frontCoverSides = 0;
  uint16_t backCover = 0;
  uint16_t separators = 0;
  uint8_t formOverlay = 0;
  uint8_t pad3 = 0;
  uint32_t mixedSize = 0;
  uint8_t foldCode = 0;
  uint8_t zFoldSide = 0;
  uint8_t outsideFold = 0;
  uint8_t pad4 = 0;
  uint32_t headerFooter = 0;
  uint32_t perfectBinding = 0;
  uint8_t bindingPosition = 0;
  uint8_t pad5[3] = {};

  bool operator==(const FinishingPreviewSettings&) const = default;
};

/// False for "ColorMode" "Mono", or "OutputColor" "Gray" with "ColorMode" "Color".
bool IsColourPreview(IDataMgr* data);
/// The settings of \p data for a device of PDL kind \p pdlKind. \returns false without a
/// data manager.
bool FillFinishingPreviewSettings(IDataMgr* data, const std::string& pdlKind,
                                  FinishingPreviewSettings& out);
/// Appends the layers for \p settings to \p layers. \returns false when a rule met a value
/// outside its range (the other steps still add theirs).
bool CollectFinishingLayers(const FinishingPreviewSettings& settings, const std::string& pdlKind,
                            std::vector<BitmapLayer>& layers);

class CFinishingBitmap;

/// The six tip areas over the icon strip of one finishing picture.
class CFinishingBitmapTT {
 public:
  static constexpr int kAreas = 6;
  static constexpr int kAreaLength = 256;
  static constexpr UINT_PTR kFirstTool = 23300;

  /// None is owned.
  CFinishingBitmapTT(CToolTip* tip, IDataMgr* data, CFinishingBitmap* picture)
      : m_tip(tip), m_data(data), m_picture(picture) {}

  /// Six tools 23300-23305 with empty rectangles and the areas' texts.
  void AddTools();
  /// Rebuilds the texts and places the tools. \returns 0 when \p parent is null or the
  /// areas were never made, else 1.
  int UpdateTools(HWND parent, int32_t itemId);

  bool HasText(int area) const { return m_areas != nullptr && (*m_areas)[area].flag != 0; }
  std::u16string Text(int area) const;

 private:
  struct Area {
    uint32_t flag = 0;
    char16_t text[kAreaLength] = {};
  };
  void Append(Area& area, const std::u16string& piece);
  /// Feature name, 26300, option name; false when a name cannot be read.
  bool AppendItem(Area& area, const std::string& feature);
  bool AppendNamed(Area& area, const std::u16string& name, const std::u16string& value);
  std::u16string Clean(const std::u16string& text);
  std::u16string UiString(UINT id);
  bool Is(const char* feature, const char* option);
  bool BuildArea(int index, Area& area);

  CToolTip* m_tip;
  IDataMgr* m_data;
  CFinishingBitmap* m_picture;
  std::unique_ptr<std::array<Area, kAreas>> m_areas;
};

class CFinishingBitmap : public CBitmapCtrl {
 public:
  /// Reads "PDLKind"; the scales are 203 and 132 over the client size.
  CFinishingBitmap(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name);
  ~CFinishingBitmap() override;

  /// Binds the feature once; makes the tip areas when \p tip is given.
  bool Init(CToolTip* tip) override;
  /// The tip tools, then the client edge and the first update. \returns 0.
  int OnInitDone() override;
  /// Keeps the settings and invalidates the window when they changed; places the tips.
  /// \returns false only when the first fill failed.
  bool Update() override;
  /// Composes the layers of the kept settings and presents them over the pattern.
  LRESULT OnPaint(CMsgInfo& message) override;
  /// Adds WS_EX_CLIENTEDGE and applies it.
  void PrepareBitmaps() override { AddClientEdge(); }
  void AddClientEdge();
  /// Appends the layers of the kept settings. \returns false when a rule failed.
  virtual bool CollectLayers();
  /// Fills (0, 0, width, height) with magenta. \returns false without a brush.
  virtual bool FillBackground(HDC dc, int32_t width, int32_t height);
  /// The composed picture over the pattern 24257, its magenta made see-through.
  virtual void PresentComposed(HDC window, int32_t width, int32_t height, HDC composed,
                               int32_t sourceWidth, int32_t sourceHeight);

  bool IsImageMixed() override { return true; }
  bool IsToolTipEnabled() override { return true; }
  void SetWindowRect(const RECT&) override {}

  const FinishingPreviewSettings* GetSettings() const { return m_settings.get(); }
  CFinishingBitmapTT* GetTips() const { return m_tips.get(); }
  const std::string& GetPdlKind() const { return m_pdlKind; }
  /// The number of invalidations since construction.
  int InvalidationCount() const { return m_invalidations; }

 protected:
  std::vector<BitmapLayer>& Layers() { return m_collected; }

 private:
  std::unique_ptr<FinishingPreviewSettings> m_settings;
  std::unique_ptr<CFinishingBitmapTT> m_tips;
  std::string m_pdlKind;
  std::vector<BitmapLayer> m_collected;
  int m_invalidations = 0;
};

}  // namespace Qvpf
