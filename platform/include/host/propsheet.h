// platform/include/host/propsheet.h - the host side of property sheets
// A script runs in the modal loop of the next sheet; a sheet still open after it (or one
// with no script) is cancelled as by its close box. Every sheet is recorded with the
// notifications its pages got and their answers.
#pragma once

#include "host/host.h"
#include "win/prsht.h"

#include <functional>
#include <string>
#include <vector>

namespace host {

/// One notification a page got from its sheet.
struct SheetNotice {
  int page = -1;  ///< the page's index in the sheet
  UINT code = 0;  ///< PSN_SETACTIVE, PSN_KILLACTIVE, ...
  LPARAM lParam = 0;
  LRESULT answer = 0;  ///< the page's DWLP_MSGRESULT
};

/// One sheet PropertySheetW ran.
struct SheetRecord {
  std::u16string caption;
  HWND window = nullptr;
  bool scripted = false;
  bool closedByHost = false;  ///< still open when its script ended
  INT_PTR result = 0;         ///< PropertySheetW's answer
  std::vector<SheetNotice> notices;
};

using SheetScript = std::function<void(HWND sheet)>;
/// Runs \p script in the modal loop of the next sheet, after its start page is shown.
void scriptSheet(SheetScript script);
/// The sheets run so far, oldest first (the one still open last).
std::vector<SheetRecord> sheets();

/// Page \p index of \p sheet; null before it was first shown.
HWND sheetPage(HWND sheet, int index);
/// A user's click on tab \p index of \p sheet.
bool clickSheetTab(HWND sheet, int index);
/// A user's click on the sheet's button \p id (IDOK, IDCANCEL, IDC_PSAPPLYNOW).
bool clickSheetButton(HWND sheet, int id);

}  // namespace host
