// pf/framework/include/qvpf/paperinfo.h - paper geometry services, country paper defaults,
// default folders
// Lengths are signed 32-bit micrometres (A4 is 210000 by 297000). The device-model
// manager is reached through a holder, a pointer to the caller's manager pointer. Missing
// features count as not equal in every test; missing sizes count as 0.
#pragma once

#include "qvpf/reshandler.h"
#include "win/types.h"

#include <cstdint>
#include <span>
#include <string>

namespace Qvpf {

class CDeviceDescription_PlugIn;
class IDeviceModelMgr;

/// The option name that stands for the current "PaperSize".
inline constexpr char kSameAsPaperSize[] = "SameAsPaperSize";

/// Size and margins of one "PaperSize" option, read from the manager.
class CPaperInfo {
 public:
  /// A new paper information of \p paperName ("SameAsPaperSize": the current "PaperSize"),
  /// filled by Init (numbers it could not read stay 0); null when memory runs out.
  /// The caller deletes it.
  static CPaperInfo* Create(IDeviceModelMgr** holder, const std::string& paperName);
  CPaperInfo(const CPaperInfo&) = delete;
  CPaperInfo& operator=(const CPaperInfo&) = delete;
  virtual ~CPaperInfo() = default;

  /// Reads "PaperDimension" and "ImageableArea" of the option. \returns true when both
  /// were read.
  bool Init();

  const std::string& GetPaperName() const { return m_paperName; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetLength() const { return m_length; }
  int32_t GetImageableWidth() const { return m_imageableWidth; }
  int32_t GetImageableLength() const { return m_imageableLength; }
  int32_t GetLeft() const { return m_left; }
  int32_t GetTop() const { return m_top; }
  int32_t GetRight() const { return m_right; }
  int32_t GetBottom() const { return m_bottom; }

 private:
  CPaperInfo(IDeviceModelMgr* manager, std::string paperName)
      : m_manager(manager), m_paperName(std::move(paperName)) {}

  IDeviceModelMgr* m_manager;
  std::string m_paperName;
  int32_t m_width = 0;
  int32_t m_length = 0;
  int32_t m_imageableWidth = 0;
  int32_t m_imageableLength = 0;
  int32_t m_left = 0;
  int32_t m_top = 0;
  int32_t m_right = 0;
  int32_t m_bottom = 0;
};

/// True when \p feature's current option is exactly \p value; false when it cannot be read.
bool IsFeatureValue(IDeviceModelMgr** holder, const std::string& feature, const std::string& value);

/// 1/1200 inch to micrometres: value x 254 / 12 in unsigned 32 bits, rounding down.
inline int32_t PrintableOriginToMicrometres(uint32_t value) {
  return static_cast<int32_t>(value * 254u / 12u);
}

/// The "*PrintableOrigin:" "(x,y)" of option \p paperName of "PaperSize", in micrometres.
bool GetPrintableOrigin(IDeviceModelMgr** holder, const std::string& paperName, int32_t& x,
                        int32_t& y);
/// \p keyword ("*CustPrintableOriginX:" or "*CustPrintableOriginY:") of option
/// "SpecifySize" of "PaperSize", in micrometres.
bool GetCustomPrintableOrigin(IDeviceModelMgr** holder, const char* keyword, int32_t& value);

/// The printable size of \p paperName as the job uses it: the imageable area under the
/// PostScript PDL, else the paper less twice its printable origin, or the whole paper
/// when "Margins" is "None".
bool GetPrintableSize(IDeviceModelMgr** holder, const std::string& paperName,
                      const CPaperInfo& info, int32_t& width, int32_t& length);
/// "PosterMode" "<m>x<n>": \p first = m, \p second = n.
bool GetPosterTiles(IDeviceModelMgr** holder, uint16_t& first, uint16_t& second);
/// The size of the document's paper.
bool GetSourcePaperSize(IDeviceModelMgr** holder, const std::string& paperName, int32_t& width,
                        int32_t& length);
/// The size of the sheet printed on, after margin shift and poster tiling.
bool GetOutputPaperSize(IDeviceModelMgr** holder, const std::string& paperName, int32_t& width,
                        int32_t& length);
/// The zoom in percent that fits \p source onto \p output (the smaller of the two axes);
/// 0 when a size cannot be had.
int32_t CalcFitZoomPercent(IDeviceModelMgr** holder, const std::string& source,
                           const std::string& output);

/// Regional paper defaults of one telephone country code.
struct CountryPaperDefaults {
  int32_t country;
  const char* regionalPaperSetting;
  const char* switchPaperSize;
};
/// The 68 entries in ascending order of country code.
std::span<const CountryPaperDefaults> CountryPaperDefaultsTable();
/// The entry of the user's country (LOCALE_ICOUNTRY), or null.
const CountryPaperDefaults* FindCountryPaperDefaults();

/// The default folders that the UI's file dialogs open.
class CDefaultFolder : public CResourceHandler {
 public:
  /// \p folderId names the folder's string resource (0: none).
  CDefaultFolder(CDeviceDescription_PlugIn* description, UINT folderId);
  ~CDefaultFolder() override = default;

  /// Common Documents, "\" root folder name, "\" folder name; empty parts are left out.
  std::u16string GetSharedFolderPath();
  std::u16string GetCommonDocumentsPath();
  /// String 20836 of the description's string libraries.
  std::u16string GetRootFolderName();
  /// The string of the held id; empty when the id is 0.
  std::u16string GetFolderName();
  std::u16string GetUserDocumentsPath();

 private:
  CDeviceDescription_PlugIn* m_description;
  UINT m_folderId;
};

/// True when \p format formatted with the arguments (printf style) has fewer than 260
/// characters; a text that would not fit 264 characters is false and nothing is written
/// beyond them.
bool FitsMaxPath(const WCHAR* format, ...);

}  // namespace Qvpf
