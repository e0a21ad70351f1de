// platform/include/host/printcore.h - the stand-in core drivers and their helpers
// The host plays the Unidrv and PostScript core drivers: it reads the part of the
// printer's GPD or PPD that plug-ins ask about and answers IPrintCoreHelperUni or
// IPrintCoreHelperPS (win/printcore.h) from it. The option state lives in the DEVMODE's
// core private part (sample_device.h gives its layout).
#pragma once

#include "host/host.h"
#include "win/printcore.h"
#include "win/spooler.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// A keyword entry kept as written: the keyword ("*PageDimensions:" in a GPD,
/// "PaperDimension" in a PPD) and its value text (quotes removed).
struct CoreAttribute {
  std::string keyword;
  std::string value;
};

struct CoreOption {
  std::string name;
  std::u16string displayName;  ///< PPD translation, GPD *Name: or *rcNameID: macro, else the name
  std::string invocation;      ///< PPD: the option's code
  std::vector<CoreAttribute> attributes;  ///< GPD: the option's entries; PPD: per-option keywords
};

struct CoreFeature {
  std::string name;
  std::u16string displayName;
  std::string defaultOption;
  std::string uiType;        ///< PPD: PickOne, PickMany or Boolean
  std::string group;         ///< PPD: the OpenGroup it sits in ("InstallableOptions", ...)
  std::string orderSection;  ///< PPD *OrderDependency: section
  LONG orderValue = 0;
  bool takesValue = false;  ///< set with a text instead of an option ("%CustomPageSize")
  std::vector<CoreOption> options;
  std::vector<CoreAttribute> attributes;  ///< GPD: the feature's own entries
};

/// What the core reads of a GPD or PPD.
struct CoreDescription {
  bool postScript = false;
  std::vector<CoreFeature>
      features;  ///< description order; PPD: then "%PagePerSheet", "%MetafileSpooling",
                 ///< "%CustomPageSize"
  std::vector<CoreAttribute> globals;  ///< top-level entries without an option
  /// GPD *MasterUnits: (units per inch); 1200 when the GPD gives none. PPD: 72.
  DWORD masterUnitsX = 1200;
  DWORD masterUnitsY = 1200;
  /// PPD custom page size: CUSTOMSIZEPARAM ranges as the PPD gives them (points); empty
  /// without *ParamCustomPageSize.
  std::vector<CUSTOMSIZEPARAM> customSizeParams;

  const CoreFeature* feature(std::string_view name) const;
  /// The feature of the input slots: "InputBin" (GPD) or "InputSlot" (PPD).
  const CoreFeature* inputSlots() const;
  /// The value of a global entry; nullptr when missing.
  const std::string* global(std::string_view keyword) const;
};

const CoreOption* findOption(const CoreFeature& f, std::string_view name);
/// The value of an entry of \p attributes; nullptr when missing.
const std::string* findAttribute(const std::vector<CoreAttribute>& attributes,
                                 std::string_view keyword);

/// Reads a GPD or PPD (chosen by the text: "*PPD-Adobe:" begins a PPD). nullopt when the
/// file cannot be read.
std::optional<CoreDescription> readCoreDescription(const std::filesystem::path& file);
/// readCoreDescription's description, shared with every later read of the unchanged file;
/// null when the file cannot be read or parsed.
std::shared_ptr<const CoreDescription> sharedCoreDescription(const std::filesystem::path& file);
std::optional<CoreDescription> parseGpd(std::string_view text);
std::optional<CoreDescription> parsePpd(std::string_view text);

/// Paper geometry of a paper-size option in micrometres: the sheet and its imageable
/// area measured from the sheet's top-left corner. GPD: *PageDimensions:,
/// *PrintableOrigin: and *PrintableArea: in master units; PPD: PaperDimension and
/// ImageableArea in points. nullopt when the option lacks its dimensions.
struct CorePaper {
  SIZEL size{};
  RECTL imageableArea{};
};
std::optional<CorePaper> corePaper(const CoreDescription& d, std::string_view option);

/// Makes the core driver's helper for the printer: IPrintCoreHelperUni when its data file
/// is a GPD, IPrintCoreHelperPS when it is a PPD. The helper's own DEVMODE starts as the
/// printer's default DEVMODE. \returns a new reference, nullptr for an unknown printer
/// or an unreadable data file.
IUnknown* createCoreHelper(std::u16string_view printerName);
/// The helper's own DEVMODE (public part and driver data), and replacing it.
std::vector<uint8_t> coreHelperDevmode(IUnknown* helper);
bool setCoreHelperDevmode(IUnknown* helper, const std::vector<uint8_t>& devmode);

/// The helper calls a test can make fault.
enum class CoreHelperCall {
  GetOption,
  SetOptions,
  EnumFeatures,
  EnumOptions,
  GetFontSubstitution,
  SetFontSubstitution,
  GetGlobalAttribute,
  GetFeatureAttribute,
  GetOptionAttribute,
};
/// The next \p count calls of \p call (on any helper) throw StructuredException with
/// EXCEPTION_ACCESS_VIOLATION (win/exception.h), as an access violation inside the core
/// driver; a negative count makes every call fault, 0 ends it. resetAll() ends them all.
void failCoreHelperCalls(CoreHelperCall call, int count = 1);

/// Seeds the core's font-substitution table of a printer (an empty device font removes
/// the entry); faces compare ignoring case. resetAll() empties every table.
void setCoreFontSubstitution(std::u16string_view printerName, std::u16string_view trueTypeFace,
                             std::u16string_view deviceFont);

/// One SetOptions call a recording core UI received: the object, the flags, the \p cbIn
/// bytes of the option list and \p cbIn itself.
struct CoreUISetOptionsCall {
  const OEMUIOBJ* object = nullptr;
  DWORD flags = 0;
  std::vector<uint8_t> bytes;
  DWORD size = 0;
};

/// A core UI (IPrintCoreUI2) that records its SetOptions calls and answers each with the
/// scripted HRESULT and result word (S_OK and SETOPTION_RESULT_NO_CONFLICT until scripted;
/// a null result pointer is left alone). Its other methods answer E_NOTIMPL. \returns a
/// new reference.
IPrintCoreUI2* createRecordingCoreUI();
/// The SetOptions calls \p ui (made by createRecordingCoreUI) received, oldest first.
std::vector<CoreUISetOptionsCall> coreUISetOptionsCalls(IPrintCoreUI2* ui);
void scriptCoreUISetOptions(IPrintCoreUI2* ui, HRESULT hr, DWORD result);

}  // namespace host
