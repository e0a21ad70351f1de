// platform/include/host/dialog_picture.h - pictures of dialogs and sheets after user actions
// A dialog of a resource library (or a modal sheet of several of its dialogs as pages) is
// shown at a chosen resolution, acted on as a user through the host's input helpers, and
// rendered. The sample's reviewed pictures (tests/fixtures/pictures) are made here, so
// that the tool and the tests that hold them make the same ones.
#pragma once

#include "host/host.h"
#include "host/picture.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// One user action of a dialog script.
struct DialogAction {
  enum class Kind {
    Click,   ///< "click ID": a click on control ID
    Choose,  ///< "choose ID INDEX": item INDEX of list box, combo box, list view or tab ID
    Type,    ///< "type ID TEXT": TEXT (the rest of the line) typed into control ID
    Tab,     ///< "tab N": a sheet's tab N; on a dialog, N presses of the Tab key
  };
  Kind kind = Kind::Click;
  int id = 0;
  int number = 0;  ///< Choose: the index; Tab: N
  std::u16string text;
};

/// Reads a script of one action a line (blank lines and lines starting with "#" are
/// skipped). \returns nothing, with \p error saying the line and what was wrong, for an
/// unknown action, a missing or malformed number, or a line longer than 1000 characters.
std::optional<std::vector<DialogAction>> parseDialogScript(std::string_view script,
                                                           std::string* error = nullptr);

/// Acts one action on the dialog or sheet \p root as a user would (a sheet's tab is a
/// click on its tab). \returns false, with \p error saying why when it can, for a control
/// that is not there or not reached.
bool actOnDialog(HWND root, bool sheet, const DialogAction& action, std::string* error = nullptr);

/// What to show.
struct DialogShot {
  /// Windows path of the resource library; empty: the sample's, installed under
  /// C:\Drivers\TQ from the fixtures.
  std::u16string library;
  /// One id: that dialog (modeless, shown); several: a modal sheet with those pages.
  std::vector<int> dialogs;
  std::u16string sheetCaption = u"Properties";
  int dpi = 96;
  std::vector<DialogAction> actions;
};

/// Shows \p shot, acts its actions (each queue drained after it) and renders the dialog
/// or sheet; the screen's resolution is back at 96 after. List boxes and combo boxes get
/// three items ("Item 1" to "Item 3") so that a choice has something to pick. \returns
/// nothing, with \p error set, for a library or dialog that cannot be loaded, an action
/// on a control that is not there or not reached, or a picture that cannot be made.
std::optional<Picture> shootDialog(const DialogShot& shot, std::string* error = nullptr);

/// One of the sample's reviewed pictures: its file name (without ".png") and how it is
/// made; each maker starts from a reset host.
struct SamplePicture {
  std::string name;
  std::function<std::optional<Picture>(std::string* error)> make;
};
/// The control dialog at 96 and at 144 dpi, a two-page sheet, a tree page and a message box.
std::vector<SamplePicture> samplePictures();

}  // namespace host
