// platform/src/sample/sample_pictures.cpp - the sample's reviewed pictures
// What a person checks of the window system: the control dialog after a few user
// actions at 96 and 144 dpi, a sheet of two pages with its second tab picked, a tree
// page of the common sheet, and a message box. tests/fixtures/pictures holds them.

#include "host/dialog_picture.h"

#include "host/compstui.h"
#include "host/messagebox.h"
#include "host/printhost.h"
#include "host/propsheet.h"
#include "host/sample_device.h"
#include "win/compstui.h"
#include "win/user.h"

namespace sample_pictures_impl {

// Each picture starts from a reset host with the fonts package's families.
void freshHost() {
  host::resetAll();
  host::setFontFamilies(host::systemFontFamilies());
}

// The control dialog: the box ticked, the list's second item chosen, copies typed.
constexpr char kControlsScript[] =
    "click 1201\n"
    "choose 1206 1\n"
    "type 1205 3\n";

std::optional<host::Picture> controlsAt(int dpi, std::string* error) {
  freshHost();
  host::DialogShot shot;
  shot.dialogs = {1200};
  shot.dpi = dpi;
  shot.actions = *host::parseDialogScript(kControlsScript);
  return host::shootDialog(shot, error);
}

// A tree page: a heading with a list, a number and a push item under it.
struct SampleTree {
  char16_t a4[3] = u"A4", letter[7] = u"Letter", a3[3] = u"A3";
  char16_t heading[17] = u"Document Options", size[11] = u"Paper Size", copies[7] = u"Copies",
           more[11] = u"Details...", tab[9] = u"Advanced",
           title[28] = u"TQ7140 Document Properties";
  OPTPARAM sizes[3]{};
  OPTPARAM range[2]{};
  OPTPARAM push[1]{};
  OPTTYPE list{}, updown{}, pushType{};
  OPTITEM items[4]{};
  DLGPAGE page{};
  COMPROPSHEETUI ui{};

  SampleTree() {
    LPWSTR names[3] = {a4, letter, a3};
    for (int i = 0; i < 3; ++i) {
      sizes[i].cbSize = sizeof(OPTPARAM);
      sizes[i].pData = names[i];
    }
    for (OPTPARAM& r : range) r.cbSize = sizeof(OPTPARAM);
    range[1].lParam = 999;
    push[0].cbSize = sizeof(OPTPARAM);
    list = {sizeof(OPTTYPE), TVOT_LISTBOX, 0, 3, 0, sizes, 0, {}, {}};
    updown = {sizeof(OPTTYPE), TVOT_UDARROW, 0, 2, 0, range, 0, {}, {}};
    pushType = {sizeof(OPTTYPE), TVOT_PUSHBUTTON, 0, 1, 0, push, 0, {}, {}};
    auto item = [](OPTITEM& it, BYTE level, LPWSTR name, POPTTYPE type, LONG sel) {
      it.cbSize = sizeof(OPTITEM);
      it.Level = level;
      it.pName = name;
      it.pOptType = type;
      it.Sel = sel;
    };
    item(items[0], 0, heading, nullptr, 0);
    item(items[1], 1, size, &list, 0);
    item(items[2], 1, copies, &updown, 1);
    item(items[3], 1, more, &pushType, 0);
    page.cbSize = sizeof(DLGPAGE);
    page.pTabName = tab;
    page.DlgTemplateID = DP_STD_TREEVIEWPAGE;
    ui.cbSize = sizeof(COMPROPSHEETUI);
    ui.pOptItem = items;
    ui.cOptItem = 4;
    ui.pDlgPage = &page;
    ui.cDlgPage = 1;
    ui.CallerVersion = ui.OptItemVersion = 0x100;
  }
};

LONG CALLBACK SampleTreeSheetUI(PPROPSHEETUI_INFO info, LPARAM lp) {
  auto* t = reinterpret_cast<SampleTree*>(info->lParamInit);
  if (info->Reason == PROPSHEETUI_REASON_INIT) {
    LONG added = 0;
    const LONG_PTR handle =
        info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PCOMPROPSHEETUIW,
                              reinterpret_cast<LPARAM>(&t->ui), reinterpret_cast<LPARAM>(&added));
    info->Result = 0;
    return handle != 0 && added == CPSUI_OK ? 1 : 0;
  }
  if (info->Reason == PROPSHEETUI_REASON_GET_INFO_HEADER)
    reinterpret_cast<PPROPSHEETUI_INFO_HEADER>(lp)->pTitle = t->title;
  return 1;
}

std::optional<host::Picture> treePage(std::string* error) {
  freshHost();
  SampleTree tree;
  std::optional<host::Picture> picture;
  host::scriptSheet([&](HWND sheet) { picture = host::renderWindow(sheet); });
  DWORD result = 0;
  CommonPropertySheetUIW(nullptr, SampleTreeSheetUI, reinterpret_cast<LPARAM>(&tree), &result);
  if (!picture && error != nullptr) *error = "the tree page's sheet was not shown";
  return picture;
}

std::optional<host::Picture> messageBox(std::string* error) {
  freshHost();
  std::optional<host::Picture> picture;
  host::watchMessageBoxes([&](HWND box) { picture = host::renderWindow(box); });
  host::queueMessageBoxAnswer(IDOK);
  MessageBoxW(nullptr, u"The selected paper size is not available in the selected tray.",
              u"Ravelline TQ7140", MB_OKCANCEL);
  host::watchMessageBoxes(nullptr);
  if (!picture && error != nullptr) *error = "the message box was not shown";
  return picture;
}

}  // namespace sample_pictures_impl

namespace host {

std::vector<SamplePicture> samplePictures() {
  using namespace sample_pictures_impl;
  return {
      {"controls_96dpi", [](std::string* e) { return controlsAt(96, e); }},
      {"controls_144dpi", [](std::string* e) { return controlsAt(144, e); }},
      {"sheet_two_pages",
       [](std::string* e) {
         freshHost();
         DialogShot shot;
         shot.dialogs = {1000, 1010};
         shot.sheetCaption = u"TQ7140 Document Properties";
         shot.actions = {DialogAction{DialogAction::Kind::Tab, 0, 1, {}}};
         return shootDialog(shot, e);
       }},
      {"tree_page", treePage},
      {"message_box", messageBox},
  };
}

}  // namespace host
