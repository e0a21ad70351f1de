// pf/ui/src/screens/dspprepare.cpp - settings preparation and the page option rules
// The preparation runs once per data manager: step 4's load sets the mark that the check
// of step 1 reads. Every rule reads and writes settings through the data manager only.
#include "qvui/screens/dspprepare.h"

#include "qvpf/adcinfo.h"
#include "qvpf/codepage.h"
#include "qvpf/cst.h"
#include "qvpf/cst_messages.h"
#include "qvpf/customize.h"
#include "qvpf/datamgr.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/forms.h"
#include "qvpf/modifydevmode.h"
#include "qvpf/paperinfo.h"
#include "qvpf/preconfig.h"
#include "qvpf/qmbinfo.h"
#include "qvui/controls/systemuiinfo.h"
#include "qvui/docevent/docpropfile.h"
#include "qvui/paper/jobhelpers.h"
#include "qvui/paper/margins.h"
#include "qvui/paper/posterchecker.h"
#include "win/error.h"
#include "win/spooler.h"
#include "win/system.h"
#include "win/text.h"
#include "win/user.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace Qvpf {
namespace {

// The settings an application's DEVMODE may bring, reconciled in this order.
constexpr const char* kReconciledSettings[] = {
    "PaperSize", "PaperType", "Resolution",   "Duplex",   "Collate",   "Orientation",
    "ColorMode", "InputBin",  "AppZoomValue", "TTOption", "ICMMethod", "ICMIntent"};

// Compared with the origin that GetSheetOrigin reports; only such a sheet takes over the
// application's DEVMODE features.
constexpr int kApplicationSheetOrigin = 3;
// Compared with the store kind of the device model manager. It has the same value as
// kApplicationSheetOrigin but measures something else, so the two must not be swapped.
constexpr int32_t kApplicationSettingsKind = 3;
// Entries are numbered from 1, so the margins rule visits 1 to 6.
constexpr int32_t kMarginEntries = 6;

// A setting's text; false (and nothing matches) when it cannot be read.
bool ReadSetting(IDataMgr* data, const char* feature, std::string& value) {
  return data != nullptr && SUCCEEDED(data->GetOptionString(feature, value));
}

// A null data manager or a failed read gives false, so a rule that requires a value does not fire
// on a setting it cannot read.
bool SettingIs(IDataMgr* data, const char* feature, const char* expected) {
  std::string value;
  return ReadSetting(data, feature, value) && value == expected;
}

// "PDLKind" is "PS"; one that cannot be read is not.
bool IsPostScriptKind(IDataMgr* data) { return SettingIs(data, "PDLKind", "PS"); }

// On false, option keeps the caller's value; on true it holds the first of the listed defaults.
bool FirstDefaultOption(IDataMgr* data, const std::string& feature, std::string& option) {
  std::vector<std::string> defaults;
  if (FAILED(data->GetFeatureKeywordValue(feature, "DefaultOption", defaults)) || defaults.empty())
    return false;
  option = defaults.front();
  return true;
}

// Changes are written in list order, so if a feature occurs twice its later entry is written last.
void WriteChanges(IDataMgr* data, CFinalSolutionsInfo& solutions) {
  for (const auto& change : solutions.GetList())
    data->SetOptionString(change.feature, change.option);
}

std::u16string StringLibraries(IDataMgr* data) {
  std::u16string libraries;
  if (!data->GetResourceDllNames(u"String", libraries)) libraries.clear();
  return libraries;
}

bool IsCustomizedDriver(IDataMgr* data) {
  IDeviceModelMgr* manager = data->GetDeviceModelMgr();
  return manager != nullptr && manager->IsDriverCustomized();
}

// Without a manager the result is -1, which differs from kApplicationSettingsKind, so the rules
// that ask for that kind do not apply.
int32_t LastSettingsKind(IDataMgr* data) {
  IDeviceModelMgr* manager = data->GetDeviceModelMgr();
  return manager != nullptr ? manager->GetCurrentStoreKind() : -1;
}

// Whether the printer opens with full access for this user; the handle is closed at once.
bool IsPrinterAdministrator(HANDLE printer) {
  DWORD needed = 0;
  // This call has no buffer and only asks for the size, so its result is ignored. A size below the
  // structure means that the printer could not be read.
  GetPrinterW(printer, 1, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_1W)) return false;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, 1, buffer.data(), needed, &needed)) return false;
  const auto* info = reinterpret_cast<const PRINTER_INFO_1W*>(buffer.data());
  if (info->pName == nullptr) return false;
  PRINTER_DEFAULTSW defaults{};
  // The right is tested by asking for it: the spooler refuses the open when the user lacks full
  // access.
  defaults.DesiredAccess = PRINTER_ALL_ACCESS;
  HANDLE full = nullptr;
  if (!OpenPrinterW(info->pName, &full, &defaults) || full == nullptr) return false;
  ClosePrinter(full);
  return true;
}

// The user's decimal separator as "DecimalComma", when it is one character.
void ApplyDecimalSeparator(IDataMgr* data) {
  WCHAR text[8] = {};
  const int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, text, 8);
  // A comma gives length 2 and is accepted; a separator of two characters gives 3, and a failed
  // call gives 0, so both leave the setting alone.
  if (length != 2 || text[0] == 0) return;  // the count includes the terminator
  const std::u16string separator(1, text[0]);
  const std::string narrow = WideToUtf8(separator);
  // On a double-byte code page the first UTF-8 byte of a non-ASCII separator can count as a lead
  // byte; such a separator is not stored.
  if (narrow.empty() || IsDBCSLeadByte(static_cast<BYTE>(narrow[0]))) return;
  data->SetOptionWide("DecimalComma", separator);
}

void AddSettingFeatures(const std::vector<CWhyCstInfo::Setting>& settings,
                        std::vector<std::string>& features) {
  for (const auto& setting : settings) features.push_back(setting.feature);
}

// After an unresolved "DocProp" "OPEN" pass: whether a printer property the administrator
// locked stands in the way, so that the sheet must become read-only.
bool MustBecomeReadOnly(CDspBase& screen, CFinalSolutionsInfo& solutions) {
  IDataMgr* data = screen.GetDataMgr();
  CCustomizeInfo customize(data->GetDeviceModelMgr());
  for (const auto& change : solutions.GetList()) {
    if (!customize.IsNotChangeable(change.feature)) continue;
    std::string current;
    // A value that cannot be read is examined as empty text.
    if (FAILED(data->GetOptionString(change.feature, current))) current.clear();
    if (IsPrinterPropertyInvolved(screen, change.feature, current)) return true;
    // Only the first locked feature in the list is examined; if it does not involve a printer
    // property, the "DocProp" test below decides.
    break;
  }
  return IsPrinterPropertyInvolved(screen, "DocProp", "OPEN");
}

}  // namespace

// --- CDspDeferredMessage -----------------------------------------------------------------

CDspDeferredMessage::CDspDeferredMessage(std::unique_ptr<CCstMessage> message)
    : m_message(std::move(message)) {}
// Defined here because deleting through the unique_ptr needs the complete CCstMessage type.
CDspDeferredMessage::~CDspDeferredMessage() = default;

// The message received its parent window when it was built, so the window passed here is not
// needed.
void CDspDeferredMessage::Run(HWND) {
  if (m_message != nullptr) m_message->Show();
}

// --- The preparation ---------------------------------------------------------------------

void CDspBase::PrepareSettings(bool check, HWND window) {
  IDataMgr* data = GetDataMgr();
  CSystemUIInfo* info = GetUIInfo();
  if (data == nullptr || info == nullptr) return;
  // With check false the whole preparation runs again, even on a data manager that already carries
  // the mark.
  if (check && data->HasSavedChanges()) return;
  // Stored before the rules run, because ApplyOpenEventRules posts its deferred message to this
  // window.
  info->SetSheetWindow(window);
  const int origin = info->GetSheetOrigin(window, nullptr);

  const HANDLE printer = data->GetPrinterHandle();
  CDocPropFile(printer).CleanUpStale();
  // The later steps read and change the loaded settings, so nothing that writes a setting may move
  // above this load.
  data->LoadSettingsOfKind(printer, origin, true, false);
  IDeviceModelMgr* manager = data->GetDeviceModelMgr();
  if (manager != nullptr && manager->GetQmbInfo() != nullptr)
    manager->GetQmbInfo()->Load(printer, origin);
  if (IsBidiQueryAllowed(data)) {
    CADCInfomationControl run(GetParentWindow(), data);
    std::string address;
    run.Run(CADCInfomationControl::kModeSilent, address);
  }
  if (CForm* forms = CForm::GetInstance(manager)) forms->ReloadAll();
  // The application's values are merged and their conflicts reset before the open rules, so that
  // those rules work on reconciled settings.
  if (origin == kApplicationSheetOrigin) {
    CModifyDevmode modify(manager, nullptr);
    modify.ApplyApplicationDevmodeFeatures();
    ResetConflictingPublicSettings(*this);
  }
  // Returns no status: the two steps below also run when this one has made the sheet read-only.
  ApplyOpenEventRules(*this);
  ApplyHeaderFooterLimit(*this);
  ApplyDecimalSeparator(data);
}

// kNone means that no DEVMODE could be had, kInvalid that there is one whose place or sizes do not
// fit. With kValid the pointer leads into buffer, so the caller must keep the buffer alive and
// unchanged while using it.
PrinterDevmodeState ReadPrinterDevmode(HANDLE printer, std::vector<BYTE>& buffer,
                                       const DEVMODEW** devmode) {
  *devmode = nullptr;
  buffer.clear();
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return PrinterDevmodeState::kNone;
  buffer.resize(needed);
  // The printer's data can grow between the two calls; the second then fails and the result is
  // kNone.
  if (!GetPrinterW(printer, 2, buffer.data(), needed, &needed) || needed > buffer.size())
    return PrinterDevmodeState::kNone;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  if (info->pDevMode == nullptr) return PrinterDevmodeState::kNone;
  // The DEVMODE must lie in the buffer the spooler filled, with the sizes it claims.
  const auto* begin = buffer.data();
  const auto* at = reinterpret_cast<const BYTE*>(info->pDevMode);
  // A pointer exactly at the end passes this test but leaves no room, so the size test below
  // refuses it.
  if (at < begin || at > begin + buffer.size()) return PrinterDevmodeState::kInvalid;
  const size_t room = static_cast<size_t>(begin + buffer.size() - at);
  // dmDriverExtra follows dmSize, so its end covers both fields. It lies at byte 72: 64 bytes of
  // device name and four WORDs.
  constexpr size_t kSizesEnd = offsetof(DEVMODEW, dmDriverExtra) + sizeof(WORD);
  if (room < kSizesEnd) return PrinterDevmodeState::kInvalid;
  WORD size = 0, extra = 0;
  // Copied bytewise, since nothing so far has shown that the pointer is aligned for a DEVMODEW.
  std::memcpy(&size, at + offsetof(DEVMODEW, dmSize), sizeof size);
  std::memcpy(&extra, at + offsetof(DEVMODEW, dmDriverExtra), sizeof extra);
  // The private data follows the public part, so both must fit together: with a size of 220 and
  // 1000 extra bytes, at least 1220 must be left in the buffer. The sum is formed as size_t and
  // cannot wrap at 65536.
  if (size < sizeof(DEVMODEW) || size_t{size} + extra > room) return PrinterDevmodeState::kInvalid;
  *devmode = info->pDevMode;
  return PrinterDevmodeState::kValid;
}

void ResetConflictingPublicSettings(CDspBase& screen) {
  IDataMgr* data = screen.GetDataMgr();
  if (data == nullptr || data->GetCstHandler() == nullptr) return;
  bool unresolved = false;
  for (const char* feature : kReconciledSettings) {
    std::string current;
    if (!ReadSetting(data, feature, current)) continue;
    std::string initial;
    // A setting that already has its initial value needs no check, and one without a known initial
    // value has nothing to go back to.
    if (!GetInitialOption(screen, feature, initial) || current == initial) continue;
    CWhyCstInfo why;
    data->CheckOptionRefreshing(0, 0, feature, current.c_str(), why);
    if (why.GetState() == kCstNormal) continue;
    // The initial value is put back first; the pass is then asked about the application's value.
    // If it resolves, its changes are written, otherwise the initial value stays.
    data->SetOptionString(feature, initial);
    CFinalSolutionsInfo solutions;
    if (data->RunConstraintPass(0, 0, feature, current.c_str(), solutions)) {
      WriteChanges(data, solutions);
    } else if (IsCustomizedDriver(data) && solutions.GetWarning()) {
      unresolved = true;
    }
  }
  // Shown once after the loop, however many settings stayed unresolved, and only for a customized
  // driver whose pass gave a warning.
  if (unresolved) CCstMessage_113(data, StringLibraries(data), screen.GetParentWindow()).Show();
}

// Looks for the initial value in a fixed order: the customized default, the printer's DEVMODE,
// then the feature's "DefaultOption". A DEVMODE that does not fit ends the search with false,
// while a missing one lets it go on to the last source.
bool GetInitialOption(CDspBase& screen, const std::string& feature, std::string& option) {
  IDataMgr* data = screen.GetDataMgr();
  if (data == nullptr) return false;
  CCustomizeInfo customize(data->GetDeviceModelMgr());
  if (customize.HasCustomizedDefault(feature))
    return customize.GetCustomizedDefault(feature, &option);

  std::vector<BYTE> buffer;
  const DEVMODEW* devmode = nullptr;
  switch (ReadPrinterDevmode(data->GetPrinterHandle(), buffer, &devmode)) {
    case PrinterDevmodeState::kInvalid: return false;
    case PrinterDevmodeState::kValid: {
      const char* text = nullptr;
      // The public and the private part together; ReadPrinterDevmode has checked that this many
      // bytes lie in the buffer.
      const DWORD size = DWORD{devmode->dmSize} + devmode->dmDriverExtra;
      if (FAILED(data->GetDevmodeOption(devmode, size, feature.c_str(), &text)) || text == nullptr)
        return false;
      // Copied into the caller's string because the buffer with the DEVMODE ends with this call.
      option = text;
      return true;
    }
    case PrinterDevmodeState::kNone: break;
  }
  FirstDefaultOption(data, feature, option);
  return true;
}

// --- The open-event rules ----------------------------------------------------------------

void ApplyOpenEventRules(CDspBase& screen) {
  IDataMgr* data = screen.GetDataMgr();
  if (data == nullptr || data->GetCstHandler() == nullptr) return;
  CFinalSolutionsInfo solutions;
  data->RunConstraintPass(0, 0, "AllProp", "OPEN", solutions);
  // Written whatever the pass returned, and for every kind of sheet; the rules after the next test
  // are for document sheets only.
  WriteChanges(data, solutions);

  CSystemUIInfo* info = screen.GetUIInfo();
  if (info == nullptr || info->GetSheetKind() != kSheetKindDocument) return;
  ApplyJobTypeRule(screen);
  // Posted, not sent, so the message queued by the job-type rule is shown later from the message
  // loop and not in the middle of these rules.
  PostMessageW(info->GetSheetWindow(), kRunDeferredMessage, 0, 0);
  ApplyOutputPaperSizeRule(screen);
  ApplyTraySelectionRule(screen);

  // The same record: the "AllProp" changes stay in it.
  const bool resolved = data->RunConstraintPass(0, 0, "DocProp", "OPEN", solutions);
  // An unresolved pass without a warning is treated like a resolved one. With a warning its
  // changes are not written, and the sheet becomes read-only only if a printer property is
  // involved; otherwise the remaining rules still run.
  if (resolved || !solutions.GetWarning()) {
    WriteChanges(data, solutions);
  } else if (MustBecomeReadOnly(screen, solutions)) {
    CCstMessage_114(data, StringLibraries(data), screen.GetParentWindow()).Show();
    info->SetMayChangeSettings(false);
    // The remaining rules may change settings, so they are skipped on a sheet that has just become
    // read-only.
    return;
  }
  ApplySecurePrintPasscodeRule(screen);
  ApplyMarginsRule(screen);
  CCstPosterChecker poster(data, nullptr);
  // The result is shown only if BeginCheck returns true for the same feature and option.
  if (poster.BeginCheck("DocProp", "OPEN")) poster.ShowResult("DocProp", "OPEN");
}

bool IsPrinterPropertyInvolved(CDspBase& screen, const std::string& feature,
                               const std::string& option) {
  IDataMgr* data = screen.GetDataMgr();
  if (data == nullptr || data->GetCstHandler() == nullptr) return false;
  CWhyCstInfo why;
  // The features that constrain the option and those traced on the way are tested as one list, so
  // a single printer property in either is enough.
  data->CheckOptionCollecting(0, 0, feature.c_str(), option.c_str(), why);
  std::vector<std::string> features;
  AddSettingFeatures(why.GetConstrainingSettings(), features);
  AddSettingFeatures(why.GetTracedSettings(), features);
  return HasPrinterPropertyFeature(screen, features);
}

bool HasPrinterPropertyFeature(CDspBase& screen, const std::vector<std::string>& features) {
  IDataMgr* data = screen.GetDataMgr();
  if (data == nullptr) return false;
  // An empty list gives false, and so does a feature whose type cannot be read.
  return std::any_of(features.begin(), features.end(), [data](const std::string& feature) {
    // Searching from position 0 only tests for the prefix, so "pfsst_UseToolTip" is left out.
    // These features and "PDLKind" do not count as printer properties, whatever type they declare.
    if (feature.rfind("pfsst_", 0) == 0 || feature == "PDLKind") return false;
    std::vector<std::string> type;
    return SUCCEEDED(data->GetFeatureKeywordValue(feature, "*Featuretype:", type)) &&
           !type.empty() && type.front() == "PRINTER_PROPERTY";
  });
}

// --- The job-type rules ------------------------------------------------------------------

void ApplyJobTypeRule(CDspBase& screen) {
  IDataMgr* data = screen.GetDataMgr();
  if (data == nullptr) return;
  // A job type locked by customization is not to be changed, so no change is offered.
  if (IsCustomizedDriver(data) &&
      CCustomizeInfo(data->GetDeviceModelMgr()).IsNotChangeable("JobType"))
    return;
  // Either condition is enough: a PLW sample print with a single copy, or a job that still lacks
  // its user ID.
  if (!IsPlwSampleSingleCopy(screen) && !NeedsSecurePrintUserID(screen)) return;
  // JobType is not written here; the message carries the proposed change to "NormalPrint".
  CCstMessage::Settings changes(1);
  changes.front().feature = "JobType";
  changes.front().option = "NormalPrint";
  auto message = std::make_unique<CCstMessage_16>(data, StringLibraries(data),
                                                  screen.GetParentWindow(), changes);
  // Ownership goes to the screen, which frees the object in DeleteOwnedObjects.
  screen.AddOwnedObject(new CDspDeferredMessage(std::move(message)));
}

bool IsPlwSampleSingleCopy(CDspBase& screen) {
  IDataMgr* data = screen.GetDataMgr();
  // The number of copies is compared as text, so only "1" itself matches.
  return SettingIs(data, "PDLKind", "PLW") && SettingIs(data, "JobType", "SamplePrint") &&
         SettingIs(data, "Copies", "1");
}

bool NeedsSecurePrintUserID(CDspBase& screen) {
  IDataMgr* data = screen.GetDataMgr();
  if (data == nullptr) return false;
  CCustomizeInfo customize(data->GetDeviceModelMgr());
  const CPreConfigInfo preConfig(data->GetPrinterHandle());
  // The administrator's or the pre-configuration's job type needs no prompt here.
  if (customize.IsLockedToOption("JobType", "SamplePrint") ||
      customize.IsLockedToOption("JobType", "SecurePrint") ||
      customize.IsCustomizedDefaultCurrent("JobType", "SamplePrint") ||
      customize.IsCustomizedDefaultCurrent("JobType", "SecurePrint") ||
      preConfig.IsDefaultCurrent(*data, "JobType", "SamplePrint") ||
      preConfig.IsEnforcedCurrent(*data, "JobType", "SamplePrint") ||
      preConfig.IsDefaultCurrent(*data, "JobType", "SecurePrint") ||
      preConfig.IsEnforcedCurrent(*data, "JobType", "SecurePrint"))
    return false;
  std::string jobType, userId;
  // The ID must be readable and empty; one that cannot be read gives false and so leads to no
  // prompt.
  return SettingIs(data, "PDLKind", "PLW") && ReadSetting(data, "JobType", jobType) &&
         (jobType == "SamplePrint" || jobType == "SecurePrint") &&
         ReadSetting(data, "SecurePrintUserID", userId) && userId.empty();
}

void ApplySecurePrintPasscodeRule(CDspBase& screen) {
  IDataMgr* data = screen.GetDataMgr();
  std::string passcode, enforced;
  if (!SettingIs(data, "JobType", "SecurePrint") ||
      !ReadSetting(data, "SecurePrintPasscode", passcode))
    return;
  // With a minimum of 4, a passcode of three characters goes on to the reset below and one of four
  // stays. The length is made signed before the comparison.
  if (static_cast<int64_t>(passcode.size()) >= GetMinDigitPasscode(data)) return;
  // Only the existence of an enforced job type matters, not its value: an enforced one is not
  // overwritten with "NormalPrint".
  if (CPreConfigInfo(data->GetPrinterHandle()).GetEnforcedValue("JobType", enforced)) return;
  data->SetOptionString("JobType", "NormalPrint");
}

// --- The paper rules ---------------------------------------------------------------------

void ApplyMarginsRule(CDspBase& screen) {
  IDataMgr* data = screen.GetDataMgr();
  if (data == nullptr || IsPostScriptKind(data)) return;
  CMargins margins(data);
  IDeviceModelMgr* manager = data->GetDeviceModelMgr();
  for (int32_t n = 1; n <= kMarginEntries; ++n) {
    const std::string paper = margins.GetEntryPaperSize(n);
    // An entry without a paper has no margins to test.
    if (paper.empty() || paper == "NotDefined") continue;
    std::unique_ptr<CPaperInfo> info(CPaperInfo::Create(&manager, paper));
    // A paper without readable dimensions gives no extent to compare with.
    if (info == nullptr || info->GetWidth() <= 0 || info->GetLength() <= 0) continue;
    CMargins::Entry entry;
    if (!margins.GetEntryMargins(n, entry)) continue;
    // Rounds to the nearest hundred before dividing: 215949 becomes 2159 and 215950 becomes 2160.
    const int64_t width = (int64_t{info->GetWidth()} + 50) / 100;
    const int64_t height = (int64_t{info->GetLength()} + 50) / 100;
    // Margins that just meet count as too large, since they leave nothing between them: 1000 and
    // 1159 on a width of 2159 reset the entry. One bad direction resets the whole entry, and the
    // 64-bit sums cannot overflow.
    if (int64_t{entry.left} + entry.right >= width || int64_t{entry.top} + entry.bottom >= height)
      margins.ResetEntryToDefaults(n);
  }
}

void ApplyTraySelectionRule(CDspBase& screen) {
  IDataMgr* data = screen.GetDataMgr();
  std::string kind;
  // A kind that cannot be read ends the rule just as "PS" does; IsPostScriptKind would treat it as
  // not PostScript and go on.
  if (!ReadSetting(data, "PDLKind", kind) || kind == "PS") return;
  if (LastSettingsKind(data) != kApplicationSettingsKind) return;
  // Both settings must match before the input bin is set to "Auto".
  if (SettingIs(data, "PaperTraySelectionMethod", "Application") &&
      SettingIs(data, "DefaultSource", "FormSource"))
    data->SetOptionString("InputBin", "Auto");
}

void ApplyOutputPaperSizeRule(CDspBase& screen) {
  IDataMgr* data = screen.GetDataMgr();
  std::string output;
  if (!SettingIs(data, "PDLKind", "PLW") || !SettingIs(data, "VerdantoPrint", "On") ||
      !ReadSetting(data, "OutputPaperSize", output) || data->GetCstHandler() == nullptr)
    return;
  std::vector<std::string> sizes;
  // If the macro cannot be evaluated there is no list to judge by, so the settings stay as they
  // are.
  if (!data->EvaluateMacro("@CM_OutputPaperSize_CanSelectPaperSize", "OutputPaperSize", sizes))
    return;
  // The size is no longer selectable. "VerdantoPrint" is switched off even when no default is
  // found to replace the size.
  if (std::find(sizes.begin(), sizes.end(), output) == sizes.end()) {
    std::string option;
    if (FirstDefaultOption(data, "OutputPaperSize", option))
      data->SetOptionString("OutputPaperSize", option);
    data->SetOptionString("VerdantoPrint", "Off");
    return;
  }
  // Only when the output follows the paper size does the paper size itself have to be tested.
  if (output != kSameAsPaperSize) return;
  std::vector<std::string> refused;
  std::string paper, option;
  // The order matters: the list and the current paper size must be read before they are compared,
  // and the default is fetched only for a refused size. If any step fails, the paper size stays.
  if (data->EvaluateMacro("@CM_PaperSize_ForcePaperType_CannotSelectBy_BypassPaperType",
                          "PaperSize", refused) &&
      ReadSetting(data, "PaperSize", paper) &&
      std::find(refused.begin(), refused.end(), paper) != refused.end() &&
      FirstDefaultOption(data, "PaperSize", option))
    data->SetOptionString("PaperSize", option);
}

void ApplyHeaderFooterLimit(CDspBase& screen) {
  IDataMgr* data = screen.GetDataMgr();
  if (data == nullptr || IsPostScriptKind(data)) return;
  const bool administrator = IsPrinterAdministrator(data->GetPrinterHandle());
  // Applies to application settings for everyone and to other settings only for users without full
  // printer access. An administrator with another settings kind therefore keeps the value as it
  // is.
  if ((LastSettingsKind(data) == kApplicationSettingsKind || !administrator) &&
      SettingIs(data, "HeaderFooterLimit", "On"))
    data->SetOptionString("IsEnableChangeHF", "True");
}

}  // namespace Qvpf
