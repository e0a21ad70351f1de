// pf/ui/src/paper/profilepage.cpp - the colour profile page and its controls
// A monitor and an input-image profile, each an option of the description or a file of
// the system's colour folder. A file is stored only when CCommCheckICCProFile accepts
// it; every page activation and every constraint pass over the related choices checks
// the stored file again and drops one that no longer passes, with its message.
#include "qvui/paper/paperscreens.h"

#include "qvpf/cst.h"
#include "qvpf/cst_messages.h"
#include "qvpf/datamgr.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/filedialog.h"
#include "qvui/featurecontrols/fc_buttons.h"
#include "qvui/featurecontrols/fc_combos.h"
#include "qvui/featurecontrols/fc_decorators.h"
#include "qvui/iccprofile/checkiccprofile.h"
#include "win/file.h"
#include "win/user.h"

#include <string>
#include <vector>

namespace Qvpf {

// Keeps two profile paths and the options that refer to them consistent in the data manager, the
// state shared by the page, constraint handlers, combo boxes and buttons. The browse button writes
// a path and then the option "FileName"; the combo boxes show that file's title as an extra last
// entry. CheckFile reduces a check to 0 or a negative code, and the callers test for below zero.
// The page and the constraint pass then empty the refused path and report it through
// ShowProfileFileError.
std::u16string OpenButtonDisplayText(CCtrlBase& button);

namespace {

constexpr char kMonitorPath[] = "MonitorICCSetting";
constexpr char kInputPath[] = "InputImageICCSetting";
constexpr DWORD kBrowseFlags = 0x1804;  // OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST
constexpr UINT kErrorStyle = 0x30;      // MB_OK | MB_ICONEXCLAMATION
// Filter descriptions (with "%s") and their patterns.
constexpr UINT kFilterText1 = 20375, kFilterText2 = 20376, kFilterPattern1 = 20377,
               kFilterPattern2 = 20378;

std::string Option(IDataMgr* data, const char* feature) {
  std::string option;
  // A failed read gives an empty string, which equals none of the option names compared in this
  // code, so it acts as "not chosen".
  if (FAILED(data->GetOptionString(feature, option))) option.clear();
  return option;
}

std::u16string Path(IDataMgr* data, const char* feature) {
  std::u16string path;
  // Callers take an empty path to mean that no file is stored, and a failed read ends up the same
  // way.
  if (FAILED(data->GetOptionWide(feature, path))) path.clear();
  return path;
}

/// The part after the last backslash; empty without one.
std::u16string FileTitle(const std::u16string& path) {
  const size_t slash = path.rfind(u'\\');
  return slash == std::u16string::npos ? std::u16string() : path.substr(slash + 1);
}

/// 0 when \p setting's file passes, else the check's negative code.
int32_t CheckFile(IDataMgr* data, const char* setting, const std::u16string& path) {
  CCommCheckICCProFile check(setting, path, data->GetDeviceModelMgr());
  if (check.CheckProfileFile()) return 0;
  // The result must be negative after a refusal, because callers test for below zero. If the check
  // fails but leaves a code of 0 or more, -2 is returned instead.
  return check.ResultCode() < 0 ? check.ResultCode() : -2;
}

/// 0 unless the choice is \p chosen, \p choice is "FileName" and \p setting holds a path;
/// then the file's check.
int32_t CheckStored(IDataMgr* data, bool chosen, const char* choice, const char* setting) {
  // The tests run from cheap to costly: without the right choice neither the stored option nor the
  // path is read, and the file is not opened for checking.
  if (!chosen || Option(data, choice) != "FileName") return 0;
  const std::u16string path = Path(data, setting);
  return path.empty() ? 0 : CheckFile(data, setting, path);
}

bool Is(const char* value, const char* wanted) {
  // The null test comes first because building a std::string from a null pointer is undefined; a
  // null name simply doesn't match.
  return value != nullptr && std::string(value) == wanted;
}

/// A refused stored file in a constraint pass: emptied, shown, the choice's default added.
void FixStored(IDataMgr* data, HWND owner, int32_t code, const char* setting, const char* choice,
               CFinalSolutionsInfo& solutions) {
  if (code >= 0) return;
  // The path is copied before the setting is emptied, since the message still has to name the
  // file.
  const std::u16string path = Path(data, setting);
  data->SetOptionWide(setting, u"");
  ShowProfileFileError(data, owner, path, code);
  std::vector<std::string> defaults;
  // The first default listed becomes the solution. When the lookup fails or lists nothing, no
  // solution is added, though the path has already been emptied.
  if (SUCCEEDED(data->GetFeatureKeywordValue(choice, "*DefaultOption:", defaults)) &&
      !defaults.empty())
    solutions.SetSolution(choice, defaults.front());
}

int64_t ResetProfileDefaults(CButton& button) {
  button.GetDataMgr()->SetOptionWide(kMonitorPath, u"");
  button.GetDataMgr()->SetOptionWide(kInputPath, u"");
  // The qualified name fixes the call to CButton's version. The two default buttons at the end
  // implement their ResetToDefault with this function, so dispatching to theirs would lead
  // straight back here.
  return button.CButton::ResetToDefault();
}

}  // namespace

void ShowProfileFileError(IDataMgr* data, HWND owner, const std::u16string& path, int32_t code) {
  // With no path there is no file to name, so no message appears.
  if (path.empty()) return;
  // A path without a backslash is named whole: the refusal is never silent.
  std::u16string name = FileTitle(path);
  if (name.empty()) name = path;
  std::u16string libraries;
  if (!data->GetResourceDllNames(u"String", libraries)) libraries.clear();
  // This pair serves every code other than the two tested below; caption and text must be changed
  // together.
  UINT caption = 4093, text = 4094;
  if (code == CCommCheckICCProFile::kCannotOpen)
    caption = 4087, text = 4088;
  else if (code == CCommCheckICCProFile::kBadName)
    caption = 4091, text = 4092;
  CCstMessage_10(data, libraries, owner, name, kErrorStyle).ShowMessage(caption, text);
}

// --- Page ----------------------------------------------------------------------------------

LRESULT CDlgProFileSettings::OnSetActive(CMsgInfo& message) {
  IDataMgr* data = GetDataMgr();
  // Both paths are copied up front, so each message can still name its file after the setting has
  // been emptied.
  const std::u16string monitor = Path(data, kMonitorPath);
  const std::u16string input = Path(data, kInputPath);
  // The files matter only under "ICCFile", and each one only while its own option is "FileName";
  // otherwise a stored path is left untouched.
  if (Option(data, "ProFileSettings") == "ICCFile") {
    if (!monitor.empty() && Option(data, "ProfileMonitor") == "FileName") {
      if (const int32_t code = CheckFile(data, kMonitorPath, monitor); code < 0) {
        data->SetOptionWide(kMonitorPath, u"");
        // Emptying the path alone would leave "FileName" pointing at nothing, so the option moves
        // too: to "None" here, to "Monitor" for the input image. Both are stored before the
        // message appears.
        data->SetOptionString("ProfileMonitor", "None");
        ShowProfileFileError(data, GetParentWindow(), monitor, code);
      }
    }
    if (!input.empty() && Option(data, "ProfileInputImage") == "FileName") {
      if (const int32_t code = CheckFile(data, kInputPath, input); code < 0) {
        data->SetOptionWide(kInputPath, u"");
        data->SetOptionString("ProfileInputImage", "Monitor");
        ShowProfileFileError(data, GetParentWindow(), input, code);
      }
    }
  }
  // The base class activates the page last, after the settings have been corrected.
  return CDspTab::OnSetActive(message);
}

// --- Constraint views ----------------------------------------------------------------------

bool CCstHandler_ProFile::CheckOption(UINT_PTR a, DWORD b, const char* feature, const char* option,
                                      CWhyCstInfo& why, bool refresh) {
  // A refusal by the base class ends the check before a file is looked at.
  if (!CCstHandler_Override::CheckOption(a, b, feature, option, why, refresh)) return false;
  // A bad file doesn't turn the result into false; it marks the state. Nothing is emptied or
  // reported here, as FixStored does that in GetFinalSolutions. If the monitor file fails, the
  // input file isn't checked.
  if (CheckMonitorProfile(feature, option) < 0 || CheckInputImageProfile(feature, option) < 0)
    why.SetState(kCstSilentChange);
  return true;
}

bool CCstHandler_ProFile::GetFinalSolutions(UINT_PTR a, DWORD b, const char* feature,
                                            const char* option, CFinalSolutionsInfo& solutions) {
  // When the data manager's pass fails, the stored files are neither checked nor repaired.
  if (!m_data->RunConstraintPass(a, b, feature, option, solutions)) return false;
  // The two repairs are independent, so one pass can empty both paths and show two messages. That
  // needs the radio button handler; the combo box handler matches one feature per call and so
  // checks at most one file.
  FixStored(m_data, m_window, CheckMonitorProfile(feature, option), kMonitorPath, "ProfileMonitor",
            solutions);
  FixStored(m_data, m_window, CheckInputImageProfile(feature, option), kInputPath,
            "ProfileInputImage", solutions);
  return true;
}

int32_t CCstHandler_ProFile_RadioButtons::CheckMonitorProfile(const char* feature,
                                                              const char* option) {
  // One radio choice brings both files into use, so both checks of this handler test the same
  // feature and option. CheckStored then asks whether the matching combo box is on "FileName".
  const bool chosen = Is(feature, "ProFileSettings") && Is(option, "ICCFile");
  return CheckStored(m_data, chosen, "ProfileMonitor", kMonitorPath);
}

int32_t CCstHandler_ProFile_RadioButtons::CheckInputImageProfile(const char* feature,
                                                                 const char* option) {
  const bool chosen = Is(feature, "ProFileSettings") && Is(option, "ICCFile");
  return CheckStored(m_data, chosen, "ProfileInputImage", kInputPath);
}

int32_t CCstHandler_ProFile_ComboBox::CheckMonitorProfile(const char* feature, const char* option) {
  // Here the option under test is the combo box's own choice, so the argument decides and the
  // stored option isn't read, unlike in the radio button handler.
  const bool chosen = Is(feature, "ProfileMonitor") && Is(option, "FileName");
  if (!chosen) return 0;
  const std::u16string path = Path(m_data, kMonitorPath);
  return path.empty() ? 0 : CheckFile(m_data, kMonitorPath, path);
}

int32_t CCstHandler_ProFile_ComboBox::CheckInputImageProfile(const char* feature,
                                                             const char* option) {
  // A call for "ProfileMonitor" returns 0 here, just as a call for this feature returns 0 in the
  // monitor check.
  const bool chosen = Is(feature, "ProfileInputImage") && Is(option, "FileName");
  if (!chosen) return 0;
  const std::u16string path = Path(m_data, kInputPath);
  return path.empty() ? 0 : CheckFile(m_data, kInputPath, path);
}

// --- Combo boxes ---------------------------------------------------------------------------

std::u16string CComboBox_ProFile::GetProfileFileTitle() {
  // The feature name picks the path. Another feature, an empty path or a path without a backslash
  // gives an empty title, which ApplyChanges takes as "no file entry".
  const std::string feature = GetFeatureName();
  if (feature == "ProfileMonitor") return FileTitle(Path(GetDataMgr(), kMonitorPath));
  if (feature == "ProfileInputImage") return FileTitle(Path(GetDataMgr(), kInputPath));
  return {};
}

bool CComboBox_ProFile::IsShownFileTitleStale(const std::u16string& title) {
  if (Option(GetDataMgr(), GetFeatureName().c_str()) != "FileName") return false;
  HWND box = GetControlWindow();
  const LRESULT selected = SendMessageW(box, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL answers -1 when nothing is selected, and then there is no shown text to compare.
  if (selected < 0) return false;
  const LRESULT length = SendMessageW(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0);
  if (length < 0) return false;
  // CB_GETLBTEXT writes a terminator that CB_GETLBTEXTLEN doesn't count. For "a.icc" the length is
  // 5 and the buffer 6; the resize afterwards drops the extra character so that the comparison is
  // exact.
  std::u16string shown(static_cast<size_t>(length) + 1, u'\0');
  SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(selected),
               reinterpret_cast<LPARAM>(shown.data()));
  shown.resize(static_cast<size_t>(length));
  return shown != title;
}

void CComboBox_ProFile::ApplyChanges(uint8_t flags, bool valueChanged) {
  CDspInfo* info = GetDspInfo();
  HWND box = GetControlWindow();
  const std::u16string title = GetProfileFileTitle();
  // Picking another file leaves the option at "FileName", so the change may not show in the flags.
  // Adding kChangeFeature makes both the refill and the selection below run.
  if (IsShownFileTitleStale(title)) flags |= kChangeFeature;
  if (info != nullptr && ((flags & (kChangeFeature | kChangeOptionStates)) != 0 || valueChanged)) {
    FillOptionTexts(info, false, true);
    // The title goes in after the option texts, which makes it the last entry; the selection below
    // depends on that position.
    if (!title.empty()) SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title.c_str()));
  }
  // Only the file's title is measured; without one the list keeps the box's width.
  CalcDroppedWidth(title.empty() ? 0 : MeasureText(title));
  if (info != nullptr && (flags != 0 || valueChanged)) {
    // The list holds visible options, so the option index is turned into a count of visible ones.
    // For a stored file the last entry is taken instead: with five entries, position 4.
    LRESULT position = info->CountVisibleOptions(info->GetCurrentIndex());
    if (!title.empty() && Option(GetDataMgr(), GetFeatureName().c_str()) == "FileName")
      position = SendMessageW(box, CB_GETCOUNT, 0, 0) - 1;
    SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
  }
  // The base class receives the flags with the bit added above, not the caller's original value.
  CCtrlBase::ApplyChanges(flags, valueChanged);
  UpdateToolTipText();
}

void CComboBox_ProFile::GetCurrentOptionText(std::u16string& out) {
  out.clear();
  const std::string feature = GetFeatureName();
  const std::string option = Option(GetDataMgr(), feature.c_str());
  // The file's own title is given in place of the option's display name, in line with the entry
  // the list selects.
  if (option == "FileName") {
    out = GetProfileFileTitle();
    return;
  }
  if (!GetDataMgr()->GetOptionDisplayName(feature, option, out)) out.clear();
}

// --- Buttons -------------------------------------------------------------------------------

LRESULT CButton_BrowseProFile::OnCommand(CMsgInfo& message) {
  BrowseForProfile();
  // The update is requested after a cancelled dialog as well, since BrowseForProfile returns no
  // result.
  message.RequestUpdate();
  return 1;
}

std::u16string CButton_BrowseProFile::GetDisplayText() { return OpenButtonDisplayText(*this); }

void CButton_BrowseProFile::BrowseForProfile() {
  IDataMgr* data = GetDataMgr();
  CCommOpenFileDlg dialog(GetControlWindow(), data, false);
  dialog.SetFlags(kBrowseFlags);
  for (const auto& [text, patternId] :
       {std::pair{kFilterText1, kFilterPattern1}, std::pair{kFilterText2, kFilterPattern2}}) {
    std::u16string description, pattern;
    if (!data->LoadString(text, description)) description.clear();
    if (!data->LoadString(patternId, pattern)) pattern.clear();
    // The first "%s" is replaced by the pattern, so "Profiles (%s)" with "*.icm" reads "Profiles
    // (*.icm)". A description without the mark stays as it is.
    if (const size_t mark = description.find(u"%s"); mark != std::u16string::npos)
      description.replace(mark, 2, pattern);
    dialog.AddFilter(description, pattern);
  }
  std::u16string folder(260, u'\0');
  const UINT length = GetSystemDirectoryW(reinterpret_cast<LPWSTR>(folder.data()), 260);
  // GetSystemDirectoryW returns 0 on failure and the needed size when the buffer is too small, so
  // 260 or more isn't a usable length. The dialog then starts with an empty folder.
  if (length == 0 || length >= 260) {
    folder.clear();
  } else {
    // Cuts the padding before the subfolder is appended. "C:\Windows\System32" has 19 characters,
    // and without the cut the rest of the 260 would stand between the two parts.
    folder.resize(length);
    folder += u"\\Spool\\Drivers\\Color";
  }
  dialog.SetInitialFolder(folder);
  std::u16string title;
  if (!data->GetFeatureDisplayName("ProFileBrowseTitle", title)) title.clear();
  dialog.SetTitle(title);

  // A control with another name than this one sets the input-image profile.
  const bool monitor = GetControlName() == "BTN_C002_Pro_BrowseMonitor";
  const char* setting = monitor ? kMonitorPath : kInputPath;
  // A refused file is reported and the dialog opens again. The loop ends by cancelling, which
  // leaves the settings unchanged, or with a file that passes.
  for (;;) {
    std::u16string chosenFolder, file;
    if (!dialog.Show(chosenFolder, file)) return;
    // No separator is added, so the folder has to end with its own backslash.
    const std::u16string path = chosenFolder + file;
    if (const int32_t code = CheckFile(data, setting, path); code < 0) {
      ShowProfileFileError(data, GetDialogWindow(), path, code);
      continue;
    }
    // The path is stored first, so "FileName" isn't set before the file it refers to is in place.
    data->SetOptionWide(setting, path);
    data->SetOptionString(monitor ? "ProfileMonitor" : "ProfileInputImage", "FileName");
    return;
  }
}

// Both default buttons empty the two stored paths before the base reset, because the paths are
// settings separate from the options.
int64_t CButton_DefaultProFile::ResetToDefault() { return ResetProfileDefaults(*this); }

int64_t CButton_DefaultColor::ResetToDefault() { return ResetProfileDefaults(*this); }

}  // namespace Qvpf
