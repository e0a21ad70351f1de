// pf/ui/include/qvui/screens/dspprepare.h - settings preparation and the page option rules
// Before the first tab of a sheet shows, CDspBase::PrepareSettings makes the settings of
// its data manager consistent: stale hand-over files removed, the stored settings of the
// sheet's origin loaded, anti-copy marking data and forms reloaded, a silent device
// configuration run, an application's DEVMODE reconciled with the constraint rules, the
// administrator's open-event rules and the rules the constraint engine cannot express.
// The steps below are its parts; each works on the screen's data manager, UI information
// and owned objects. A setting that cannot be read matches no value a rule compares with.
#pragma once

#include "qvui/screens/dspbase.h"
#include "win/devmode.h"
#include "win/types.h"

#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

class CCstMessage;

/// A message queued on a screen and shown when the screen runs its deferred objects.
class CDspDeferredMessage : public IDspOwnedObject {
 public:
  explicit CDspDeferredMessage(std::unique_ptr<CCstMessage> message);
  ~CDspDeferredMessage() override;
  void Run(HWND window) override;
  CCstMessage* GetMessage() const { return m_message.get(); }

 private:
  std::unique_ptr<CCstMessage> m_message;
};

/// What the printer's PRINTER_INFO_2 holds as its DEVMODE.
enum class PrinterDevmodeState {
  kNone,     ///< no DEVMODE (or the printer cannot be read)
  kValid,    ///< \p devmode points into \p buffer, its sizes within what GetPrinterW gave
  kInvalid,  ///< dmSize below the public size, or dmSize + dmDriverExtra past the buffer
};
/// Reads PRINTER_INFO_2 of \p printer into \p buffer; \p devmode is set only for kValid.
PrinterDevmodeState ReadPrinterDevmode(HANDLE printer, std::vector<BYTE>& buffer,
                                       const DEVMODEW** devmode);

/// Reconciles the twelve public settings after an application's DEVMODE: a constrained one
/// goes back to its initial option and is chosen again through the constraint pass, whose
/// changes are written when it resolves. Message 113 once when a pass stays unresolved on
/// an administrator-customised driver.
void ResetConflictingPublicSettings(CDspBase& screen);
/// The administrator's default, else the option in the printer's DEVMODE (false when that
/// DEVMODE cannot be used or read), else the first "DefaultOption" (true, \p option left
/// as it was when there is none).
bool GetInitialOption(CDspBase& screen, const std::string& feature, std::string& option);
/// The "AllProp" "OPEN" changes (always written); on a document sheet the job-type rule,
/// WM_APP+2 to the sheet window, the output-size and tray rules, the "DocProp" "OPEN" pass
/// (a locked printer property it cannot resolve makes the sheet read-only with message
/// 114 and ends the rules), the passcode and margins rules and the opening poster check.
void ApplyOpenEventRules(CDspBase& screen);
/// Queues the CHANGE message {"JobType", "NormalPrint"} on the screen when a "PLW" sample
/// print of one copy or a job that needs a user id is set; nothing while an
/// administrator-customised driver locks "JobType".
void ApplyJobTypeRule(CDspBase& screen);
/// "PDLKind" "PLW", "JobType" "SamplePrint" and "Copies" "1".
bool IsPlwSampleSingleCopy(CDspBase& screen);
/// False when the administrator or the pre-configuration set the job type to sample or
/// secure print (locked, customised default current, default or enforced current); else
/// true on a "PLW" device with a sample or secure print and an empty "SecurePrintUserID".
bool NeedsSecurePrintUserID(CDspBase& screen);
/// A secure print whose passcode is shorter (in bytes) than the minimum becomes a normal
/// print, unless the pre-configuration enforces a job type.
void ApplySecurePrintPasscodeRule(CDspBase& screen);
/// Off "PS": a margin entry whose pair of margins reaches its paper's extent
/// ((extent + 50) / 100) goes back to its default margins.
void ApplyMarginsRule(CDspBase& screen);
/// Off "PS", for the settings of an application's sheet: an application-chosen tray by
/// form ("PaperTraySelectionMethod" "Application", "DefaultSource" "FormSource") becomes
/// "InputBin" "Auto".
void ApplyTraySelectionRule(CDspBase& screen);
/// On "PLW" with "VerdantoPrint" "On": an output size the device cannot take goes back to
/// its default and Verdanto print off; with "SameAsPaperSize", a paper size the bypass
/// rule refuses goes back to its default.
void ApplyOutputPaperSizeRule(CDspBase& screen);
/// Off "PS": "IsEnableChangeHF" "True" when "HeaderFooterLimit" is "On" and the sheet is
/// an application's or the user does not administer the printer.
void ApplyHeaderFooterLimit(CDspBase& screen);
/// Whether the settings a check of \p option for \p feature involves hold a printer
/// property (HasPrinterPropertyFeature).
bool IsPrinterPropertyInvolved(CDspBase& screen, const std::string& feature,
                               const std::string& option);
/// Whether one of \p features is a printer property ("*Featuretype:" "PRINTER_PROPERTY")
/// other than a driver switch ("pfsst_...") and "PDLKind".
bool HasPrinterPropertyFeature(CDspBase& screen, const std::vector<std::string>& features);

}  // namespace Qvpf
