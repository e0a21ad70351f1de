// tools/qv-prefs/prefs_script.h - the script a settings sheet is played with
// One step a line: the dialog actions (click ID, choose ID INDEX, type ID TEXT, tab N),
// the tree page's items ("item choose INDEX VALUE", "item check INDEX", "item push
// INDEX"), the answer of the next box ("answer ok|cancel|yes|no"), the dialog actions of
// the next modal dialog (between "dialog" and "end", as "click 1" for its OK), and how the
// sheet ends (ok, cancel, apply). Blank lines and lines starting with "#" are skipped.
#pragma once

#include "host/dialog_picture.h"

#include <string>
#include <string_view>
#include <vector>

namespace prefs {

struct Step {
  enum class Kind { Action, Choose, Check, Push, Answer, Dialog, Ok, Cancel, Apply };
  Kind kind = Kind::Action;
  int line = 0;
  host::DialogAction action;                 ///< Action
  int item = 0;                              ///< Choose, Check, Push: the tree item's index
  int value = 0;                             ///< Choose: the value; Answer: the button (IDOK...)
  std::vector<host::DialogAction> inDialog;  ///< Dialog: the actions in the next dialog
};

/// Reads \p text. \returns false, with \p error naming the line and what was wrong, for an
/// unknown step, a missing, malformed or extra number, a line the dialog actions refuse, or
/// a dialog block that is nested, empty or not ended.
bool parseSteps(std::string_view text, std::vector<Step>& steps, std::string& error);

}  // namespace prefs
