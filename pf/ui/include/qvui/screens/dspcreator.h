// pf/ui/include/qvui/screens/dspcreator.h - the screens made by their template names
// CDspCreator turns a layout template name into a screen: CreateTab for the tabs of the
// printer's sheet, CreateDialog for modal dialogs and dialog-hosted sheets, CreatePropPage
// for the pages of such a sheet. Each compares the name with its fixed table in order,
// exactly (case-sensitive, whole text); a name not in the table gets the plain base
// screen when the layout gives the template the factory's type, and nothing otherwise.
// The factories hold no state: callers make a CDspCreator on the stack.
#pragma once

#include "win/types.h"

#include <string>

namespace Qvpf {

class CDspBase;
class CDspDlg;
class CDspPropPage;
class CSystemUIInfo;
class IDataMgr;

/// Layout types of templates (IDataMgr::GetLayoutTypeID).
inline constexpr int32_t kLayoutTypeTab = 1;
inline constexpr int32_t kLayoutTypeDialog = 2;
inline constexpr int32_t kLayoutTypePropSheet = 3;
inline constexpr int32_t kLayoutTypePropPage = 4;

class CDspCreator {
 public:
  CDspCreator() = default;
  virtual ~CDspCreator() = default;

  /// A tab of the printer's sheet (its page not added yet). \returns a new screen owned
  /// by the caller; null for a name that is neither in the table nor of layout type 1,
  /// and when the screen cannot be made.
  CDspBase* CreateTab(CSystemUIInfo* info, IDataMgr* data, bool mayChange, const std::string& name);
  /// A modal dialog: a table class, or by layout type a CDspPropSheet with its pages
  /// made (3) or a plain CDspDlg (2). \returns a new screen owned by the caller, or null.
  CDspDlg* CreateDialog(CSystemUIInfo* info, IDataMgr* data, bool mayChange,
                        const std::string& name);
  /// A page of a modal sheet; the layout type is asked first, a name not in the table
  /// gets a plain CDspPropPage when it is 4. \returns a new page owned by the caller, or
  /// null.
  CDspPropPage* CreatePropPage(CSystemUIInfo* info, IDataMgr* data, bool mayChange,
                               const std::string& name);
};

/// Whether the selected "JobType" has its entries: a mailbox number and, for a manual
/// retrieval, a document name ("SaveToMailBox"); a user id ("SamplePrint",
/// "PublicMailBox"); a user id, then a passcode of GetMinDigitPasscode characters
/// ("SecurePrint", "PrivateMailBox"); a form name ("Form"). A missing one shows its
/// message over \p owner and opens its job dialog on its field (pf/ui/src/paper). A
/// mailbox number that cannot be read fails silently. \returns false when one is
/// missing.
bool CheckJobTypeSettings(IDataMgr* data, CSystemUIInfo* info, HWND owner);

}  // namespace Qvpf
