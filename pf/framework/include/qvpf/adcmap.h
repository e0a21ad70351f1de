// pf/framework/include/qvpf/adcmap.h - device answers as feature options
// The device configuration asks the device through a channel (qvpf/adcif.h) for the
// installable options the description lists, its colour limit, diffusion values and tray
// records, and turns the answers into option texts of the printer's features. Nothing is
// applied here but the custom-name settings of papers and colours; the run applies the
// maps. A query counts as answered when it gives 0 or 8; an unanswered one adds no entry
// unless its rule writes a fallback.
#pragma once

#include "qvpf/adcif.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Qvpf {

class IDataMgr;

/// Feature name -> option text, in ascending byte order of the names.
using AnswerMap = std::map<std::string, std::string>;

/// The device being asked: the settings facade, the channel and the open device.
struct AdcDevice {
  IDataMgr* dm = nullptr;
  CADCInterface* channel = nullptr;
  void* handle = nullptr;

  /// "True" or "False", empty when unanswered.
  std::string QueryBooleanText(const char* name) const;
  /// \returns whether the integer \p name was answered.
  bool QueryInteger(const char* name, int32_t* value) const;
};

/// The per-name mapping over \p names (the options of "InstallableOptionList").
void MapInstallableOptions(const AdcDevice& device, const std::vector<std::string>& names,
                           AnswerMap* map);
void MapRomVersion(const AdcDevice& device, AnswerMap* map);
void MapTrayComposition(const AdcDevice& device, AnswerMap* map);
void MapFinisher(const AdcDevice& device, AnswerMap* map);
void MapHolePunch(const AdcDevice& device, AnswerMap* map);
void MapNormalCreepSize(const AdcDevice& device, AnswerMap* map);
void MapThickCreepSize(const AdcDevice& device, AnswerMap* map);
void MapDualColorPrint(const AdcDevice& device, AnswerMap* map);
/// The nine "Config_DiffusionValue_..." settings.
void MapDiffusionValues(const AdcDevice& device, AnswerMap* map);

/// A "*Corvath_ROMLimit:" text a.b.c packed as a × 65536 + b × 256 + c; 0 for a text of 32
/// characters or more or without a first number.
uint32_t ParseRomLimit(const std::string& text);

/// The tray entries ("PaperSize_Tray<n>" ...) of the device's tray records into \p trays,
/// after clearing the ten custom-name settings. \p answers is the answer map (for
/// "TrayComposition"). \returns 0, or 1 with \p trays emptied when a count or record is
/// unanswered or the count is above 256.
int32_t MapTrayInformation(const AdcDevice& device, const AnswerMap& answers, AnswerMap* trays);

/// The "PaperSize" option of a tray of \p d1 × \p d2 (thousandths of a millimetre):
/// "*Undefined", an option, or "*Size:<short>,<long>".
std::string FindPaperSizeOption(IDataMgr* dm, int64_t d1, int64_t d2, int64_t mediumCode);
/// The "PaperType" option of a device media-type name; a custom paper's name in
/// parentheses is stored under the result + "_CustomName".
std::string MapPaperType(IDataMgr* dm, const std::string& name);
/// The "PaperColor" option of a device colour name, as MapPaperType.
std::string MapPaperColor(IDataMgr* dm, const std::string& name);

}  // namespace Qvpf
