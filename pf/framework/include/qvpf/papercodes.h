// pf/framework/include/qvpf/papercodes.h - paper, orientation and finishing codes
// Free functions that turn the current paper, orientation and finishing settings into the
// small numbers and names other parts agree on: the staple, punch and fold codes of the
// finishing pictures and rules, the booklet (signature) sheet size, the paper number of
// the settings interface, paper edges and the bleed mode. Settings are read through the
// device-model manager; a feature that cannot be read counts as an empty text.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace Qvpf {

class IDeviceModelMgr;

/// The PaperSize option name of no paper.
inline constexpr char kPaperSizeNotDefined[] = "NotDefined";

/// "Portrait" or "Landscape" for the sheet: "Orientation" as it is with "MultipleUp"
/// "None", "4Up", "9Up", "16Up", flipped with any other "MultipleUp".
std::string GetSheetOrientation(IDeviceModelMgr* manager);

/// The staple picture code, 0 to 15 ("StapleInMenu", "1Staple", "2Staple", the folding and
/// mixed-size features and the sheet orientation); 0 when "StapleInMenu" cannot be read.
uint16_t GetStapleLayoutCode(IDeviceModelMgr* manager);
/// The punch picture code, 0 to 5 ("PunchHoleInMenu", "2Staple", mixed sizes "True").
uint16_t GetPunchLayoutCode(IDeviceModelMgr* manager);
/// The fold picture code, 0 to 6 ("FoldingType", "ZFoldHalfSheet", mixed sizes "True").
uint16_t GetFoldLayoutCode(IDeviceModelMgr* manager);

/// False only when "pfsst_A3Device" reads "False"; true without a manager.
bool IsA3Device(IDeviceModelMgr* manager);
/// Whether (\p paper, \p sheet) is a booklet pair of the device's class (A3 or not).
bool IsSignaturePaperPair(IDeviceModelMgr* manager, const std::string& paper,
                          const std::string& sheet);
/// The booklet sheet for \p paper and the booklet output size \p output: the paper itself
/// when the pair (or, fitting to the tray's paper, the paper alone) is of the device's
/// table, else the output size or the regional default. \returns true.
bool SelectSignaturePaperSize(IDeviceModelMgr* manager, const std::string& paper,
                              const std::string& output, std::string* sheet);
/// SelectSignaturePaperSize, then "A4" in place of a Tabloid/Letter sheet or a Statement
/// sheet the PostScript booklet cannot take ("*CapSupport_PSSignatureSizeTabloid:",
/// "*CapSupport_PSSignatureSizeLetter:" "False"). \returns true.
bool GetPSSignaturePaperSize(IDeviceModelMgr* manager, const std::string& paper,
                             const std::string& output, std::string* sheet);

/// The settings-interface paper number of PaperSize \p option as decimal text: its
/// "*DdmMap:" (256 without one) for a standard size, 20000 + position for a common or
/// emulation form, 10000 + position for a local form; "0" for "NotDefined" or a list that
/// cannot be read.
std::string GetPaperSizeDdmValue(IDeviceModelMgr* manager, const std::string& option);
/// The PaperSize option of a paper number (the inverse of GetPaperSizeDdmValue);
/// "NotDefined" when there is none.
std::string GetPaperSizeFromDdmValue(IDeviceModelMgr* manager, const std::string& number);

/// The short and long edge of \p feature's current option in its "PaperDimension"
/// divided by 100. \returns false, \p edges untouched, when either cannot be read.
bool GetPaperDimensionEdges(IDeviceModelMgr* manager, const std::string& feature,
                            std::pair<int32_t, int32_t>* edges);
/// "OFF" for a finished size equal to the paper, "FACE" when only the short edge is
/// smaller, "FULLBLEED" when both are. \returns false with an empty text otherwise.
bool GetBleedModeName(const std::pair<int32_t, int32_t>& paper,
                      const std::pair<int32_t, int32_t>& finished, std::string* mode);

}  // namespace Qvpf
