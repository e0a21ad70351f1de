// tests/pf/ui/controls/ctrcreator_tables_test.cpp - the control name tables
// One row per table row, written from the tables: the names, the table that serves them
// (so the order of the tables shows: a name of two tables comes from the earlier), the
// class built (its dynamic type) and the values it is built with. Then the conditions read
// at construction, the favourite prerequisite, exact matching, the named menu entries, and
// every control name of the sample's layout templates built as a screen builds it.
#include "qvui/controls/ctrcreator.h"

#include "control_bench.h"
#include "qvpf/cst.h"
#include "qvpf/forms.h"
#include "qvui/controls/ctrcreator_hooks.h"
#include "qvui/controls/listview.h"
#include "qvui/favorites/favorite_cache.h"
#include "qvui/featurecontrols/about_controls.h"
#include "qvui/featurecontrols/bitmapctrl_imagetypepreview.h"
#include "qvui/featurecontrols/bitmapctrl_nupbooklet.h"
#include "qvui/featurecontrols/fc_buttons.h"
#include "qvui/featurecontrols/fc_checkboxes.h"
#include "qvui/featurecontrols/fc_combos.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "qvui/featurecontrols/fc_lists.h"
#include "qvui/featurecontrols/fc_menus.h"
#include "qvui/featurecontrols/fc_pictures.h"
#include "qvui/featurecontrols/fc_radios.h"
#include "qvui/featurecontrols/fc_rowclasses.h"
#include "qvui/featurecontrols/fc_sliders.h"
#include "qvui/featurecontrols/fc_statics.h"
#include "qvui/featurecontrols/maintab_controls.h"
#include "qvui/paper/finisherpictures.h"
#include "qvui/paper/printerstatus.h"
#include "qvui/paper/traytexts.h"
#include "qvui/specialpages/editbox_pages.h"
#include "qvui/watermark/watermarklist.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace ctrcreator_tables_test {
namespace {

using namespace Qvpf;

// Template name that ByName passes to the creator. No row's fixed summaryTemplate equals it, so
// CheckValues can tell a class that keeps the template it is given (this name) from one that the
// table binds to a fixed template such as "TAB_T003_PaperOutput".
constexpr char kTemplate[] = "DLG_D900_ControlBench";

/// What a row's kept objects are compared with.
struct Context {
  // Must be the manager the controls were created over: WmList and Forms look up their shared
  // lists through it and compare pointers, so another manager could yield another list and fail a
  // correct control.
  IDataMgr* data;
  // Compared by address only. The row checks hold when the control kept exactly the pointer handed
  // to CreateByName.
  void* favoriteInfo;
  // This pointer and the next are the marker addresses that PartsOfTestInfo hands out, not real
  // objects. They may be compared but must not be dereferenced.
  CFavoriteRegInfo* regInfo;
  CFavoriteUIInfo* uiInfo;
};

/// "" when the kept objects are right, else what is wrong.
using KeptCheck = std::string (*)(CCtrlBase&, const Context&);

// Expected drawing parameters of a CIconicListBox. CheckValues compares them with the list's
// getters and joins the five comparisons into one message, so a failure does not say which field
// differs.
struct IconList {
  uint32_t icon;
  // The constants below are positional: {28242, 32, 34, 53, 12} means icon 28242, size 32, height
  // 34, text at 53 and icon at 12. Reordering these fields would silently change what the two
  // lists expect.
  uint16_t size, height, textLeft, iconLeft;
};
// Expected for "LST_T017_DualColorHue". The item height is the icon size plus 2, here 32 + 2 = 34,
// and the same holds for the image type list with 36 + 2 = 38.
constexpr IconList kDualColorHueIcons{28242, 32, 34, 53, 12};
constexpr IconList kImageTypeIcons{22142, 36, 38, 57, 18};

/// A row's construction values; what a row leaves unset must be absent from its class.
struct Values {
  // A value of 0 is a real expectation and is compared; -1 skips the comparison, so a row with {}
  // says nothing about its label suffix.
  int32_t suffix = -1;  // label suffix; -1: the class's own
  // Doubles as the mark of a decimal row: a CEditBox_Decimal whose row leaves -1 fails, and a row
  // with places fails when the control built is no value box at all.
  int16_t places = -1;  // decimal boxes: places, scale, unit-dependent
  // Written out in each decimal row because it does not follow from the places: kDec1 has 1 place
  // and kDec0 has 0, yet both expect a scale of 10, while the rows with 2 places expect 100.
  int32_t scale = 0;
  // True suits nearly all decimal rows, so a row states it only to clear it, as the two scale
  // boxes of D074 do.
  bool unitDependent = true;
  // Three states are needed: unset means the class is no tray box, while true and false are both
  // flags that real rows expect (true for "CMB_T016_InputBin", false for "CMB_D060_OHPPaperTray").
  std::optional<bool> jobPaper = std::nullopt;
  // Expected icon position of a CClickIconCtrl. Like jobPaper it is checked both ways: a click
  // icon without it fails, and so does another class with it.
  std::optional<POINT> icon = std::nullopt;
  // Left null on a summary button, it demands that the screen's template is kept.
  // "BTN_D036_InsertSelectPaper" is such a row: it names its summary control but expects kTemplate
  // as its template.
  const char* summaryTemplate = nullptr;  // summary buttons; null: the template argument
  // Name of the edit box a CButtonSummary writes its summary for. Null makes CheckValues fail for
  // that class, so each summary button row has to state it.
  const char* summary = nullptr;
  // Read for CButton_SP_Move alone. The rows of tables 20 and 33 expect 0 for the increase button
  // and 1 for the decrease button; this pair is all that tells the two apart, as they share one
  // class.
  int32_t direction = -1;
  // Required for the margin boxes of D071: the left and right boxes expect "Portrait", the top and
  // bottom ones "Landscape".
  const char* orientation = nullptr;
  // Points at one of the constants above, which outlive the rows. Null fails for a CIconicListBox.
  const IconList* icons = nullptr;
  const char* keyword = nullptr;  // the favourite chooser's picture keyword
  // Extra check for objects the control holds or shares. It is a plain function pointer, so the
  // helpers below are templates on the control class and capture nothing; what they need comes in
  // through Context.
  KeptCheck kept = nullptr;
};

// One expectation shared by one or more control names. Group names in a row only if table, class
// and every value agree; a name that differs in one of them, like the two move buttons, needs a
// row of its own.
struct Row {
  // Number as FindNameTable reports it, counted from 1. It has to change here when a table is
  // inserted before it or a name moves to another table.
  int table;
  // String literals, so the pointers stay valid for the whole run. FindRow copies them into
  // std::string keys, and comparisons with control names go by content rather than by address.
  std::vector<const char*> names;
  // Address of a type_info, which lives as long as the program. The tests wrap it in
  // std::type_index before comparing, because the language does not promise a single type_info
  // object, and so a single address, per type.
  const std::type_info* made;
  Values values;
};

// Turns a condition into the text form that CheckValues collects: empty for success, the given
// words for failure. The words are used on failure alone, but must not be null.
std::string Expect(bool holds, const char* what) { return holds ? std::string() : what; }

// The static_cast is unchecked, so a row that uses this helper must name the same class T in its
// made and kept entries. T needs a GetWaterMarkList method.
template <class T>
std::string WmList(CCtrlBase& c, const Context& x) {
  CWaterMarkList* list = static_cast<T&>(c).GetWaterMarkList();
  // Equality with GetInstance shows that the control works on the list shared through this data
  // manager and not on a private copy. The null test comes first so that two null pointers do not
  // count as a match.
  return Expect(list != nullptr && list == CWaterMarkList::GetInstance(x.data), "watermark list");
}
// Same contract as WmList, for classes with GetForms: the class in the row and the template
// argument have to agree.
template <class T>
std::string Forms(CCtrlBase& c, const Context& x) {
  CForm* forms = static_cast<T&>(c).GetForms();
  // The form list is looked up by the device model manager, not by the data manager itself. This
  // works because Attach gives the test's data manager the fixture's device model manager.
  return Expect(forms != nullptr && forms == CForm::GetInstance(x.data->GetDeviceModelMgr()),
                "form list");
}
// Checks that the favourite information arrives in the control unchanged. The D048 rows use it,
// whose controls keep the pointer itself; the D018 and D019 rows take it apart and are checked by
// FavoriteParts.
template <class T>
std::string Favorites(CCtrlBase& c, const Context& x) {
  return Expect(static_cast<T&>(c).GetFavoriteInfo() == x.favoriteInfo, "favourite information");
}
// For rows whose table entry first splits the favourite information through the hook. Both parts
// are compared, and as the two marker addresses differ, parts stored the wrong way round are
// caught as well.
template <class T>
std::string FavoriteParts(CCtrlBase& c, const Context& x) {
  auto& t = static_cast<T&>(c);
  return Expect(t.GetFavoriteRegInfo() == x.regInfo && t.GetFavoriteUIInfo() == x.uiInfo,
                "favourite parts");
}
// There is no outside object to compare with here, hence the unused Context: the check is just
// that the button has its GDI information once it is constructed.
std::string OwnsGdi(CCtrlBase& c, const Context&) {
  return Expect(static_cast<CButton_OpenStampFont&>(c).GetGDIInfo() != nullptr, "GDIInfo");
}
// Like OwnsGdi, a presence check without anything to compare with. It fits
// CButton_OpenQuillmarkSettings alone, since the cast names that class.
std::string OwnsQmb(CCtrlBase& c, const Context&) {
  return Expect(static_cast<CButton_OpenQuillmarkSettings&>(c).GetQmbHandler() != nullptr,
                "CQmbHandler");
}
// The summary box must hold display information apart from the one every control reaches through
// GetDspInfo. A non-null pointer is therefore not enough: returning the common object would pass a
// null test but fail here.
std::string OwnsPaperInfo(CCtrlBase& c, const Context&) {
  CDspInfo* info = static_cast<CEditBox_PaperSummary&>(c).GetPaperInfo();
  return Expect(info != nullptr && info != c.GetDspInfo(), "second display information");
}
// The factory loads the code table right after construction.
std::string MixCodes(CCtrlBase& c, const Context&) {
  const auto& codes = static_cast<CBitmapCtrl_MixBitmap&>(c).GetCodeTable();
  // Size and one sample key are tested together, so an empty table, a partly loaded one and one of
  // the right size with other keys, lacking 1024, are all reported.
  return Expect(codes.size() == 770 && codes.count(1024) == 1, "code table not loaded");
}

// Shorthand for the made column. It takes the address of the type_info, which typeid returns as an
// lvalue of static lifetime. The macro is undefined again after Rows so that such a short name
// does not leak into the code below.
#define T(C) &typeid(C)
// One decimal place in millimetres at scale 10, following the unit because unitDependent stays
// true. Designated initialisers have to follow the order of the members in Values, also when a row
// combines them with kept or orientation.
const Values kDec1{.places = 1, .scale = 10};
// Whole millimetres, but still scale 10 and still following the unit; this is a CEditBox_Decimal,
// not one of the whole-number boxes whose scale must be 1.
const Values kDec0{.places = 0, .scale = 10};
// Requires suffix 0, which is stricter than {}: static text rows written with {} leave the suffix
// unchecked.
const Values kText0{.suffix = 0};
// Equal in value to kText0 and kCheck. A button row needing more, such as a kept check or a
// direction, has to spell out .suffix = 0 again, because designated initialisers cannot extend an
// existing constant.
const Values kButton{.suffix = 0};
// Radio groups expect suffix 3, where buttons, check boxes and most texts of the tables expect 0.
const Values kRadio{.suffix = 3};
const Values kCheck{.suffix = 0};

// The expected contents of the name tables, built on the first call and unchanged afterwards, so
// the pointers FindRow keeps into the vector stay valid. Each name should stand in one row, under
// the table that serves it first. Tables are numbered as FindNameTable counts them, and the row
// order itself has no effect on the test of all rows.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      // 1: D001, D030
      {1, {"CMB_D001_AccountingSystem"}, T(CComboBox_AccountingSystem), {}},
      {1, {"CMB_D001_SpecifyJobOwnerName"}, T(CComboBox_SpecifyJobOwnerName), {}},
      {1, {"EDT_D001_JobOwnerName"}, T(CEditBox_JobOwnerName_Init), {}},
      {1,
       {"EDT_D001_JobOwnerNamePassword", "EDT_D030_JobOwnerNamePassword_Popup"},
       T(CEditBox_JobOwnerNamePassword),
       {}},
      {1, {"EDT_D001_AccountID"}, T(CEditBoxSBCS), {}},
      {1, {"EDT_D001_BillingID"}, T(CEditBox_BillingID), {}},
      {1,
       {"EDT_D001_BillingIDPassword", "EDT_D030_BillingIDPassword_Popup"},
       T(CEditBox_BillingIDPassword),
       {}},
      {1, {"EDT_D030_JobOwnerName_Popup"}, T(CEditBox_JobOwnerName_Popup), {}},
      {1, {"EDT_D030_AccountID_Popup"}, T(CEditBox_AccountID_Popup), {}},
      {1, {"EDT_D030_BillingID_Popup"}, T(CEditBox_BillingID_Popup), {}},
      {1, {"BTN_D030_OK"}, T(CButton_EnterUserDetailsOk), kButton},
      {1, {"BTN_D001_Defaults"}, T(CButton_DefaultAccounting), kButton},
      // 2: D002 to D005, D092, D093
      {2,
       {"EDT_D002_SecurePrintUserID", "EDT_D003_SecurePrintUserID", "EDT_D093_SecurePrintUserID"},
       T(CEditBox_SecurePrintUserID),
       {}},
      {2, {"EDT_D092_SecurePrintUserID"}, T(CEditBox_PrivateMailboxUserID), {}},
      {2,
       {"EDT_D002_SecurePrintPasscode", "EDT_D092_SecurePrintPasscode"},
       T(CEditBox_SecurePrintPasscode),
       {}},
      {2,
       {"EDT_D002_RetrieveDocName", "EDT_D003_RetrieveDocName", "EDT_D004_RetrieveDocName",
        "EDT_D005_RetrieveDocName", "EDT_D092_RetrieveDocName", "EDT_D093_RetrieveDocName"},
       T(CEditBoxMBCS_DocName),
       {}},
      {2, {"EDT_D005_MailboxNumber"}, T(CEditBox_MailBoxNumber), {}},
      {2, {"EDT_D005_MailboxPassword"}, T(CEditBoxSBCS), {}},
      // 3: paper summaries
      {3,
       {"EDT_D007_PaperSummary", "EDT_D009_PaperSummary", "EDT_T003_PaperSummary"},
       T(CEditBox_PaperSummary),
       {.kept = OwnsPaperInfo}},
      // 4: D008
      {4, {"EDT_D008_SeparatorLocations"}, T(CEditBox_SeparatorLocations), {}},
      {4,
       {"CMB_D008_FrontCoverTray", "CMB_D008_BackCoverTray", "CMB_D008_SeparatorTray"},
       T(CComboBox_InputBinAndPaperInfo),
       {.jobPaper = true}},
      // 5: D010 (the picture with the sample's settings: no pattern, "PDLKind" HBPL)
      {5, {"TXT_D010_MixPageSize"}, T(CStaticText_MixPageSize), {.suffix = 3}},
      {5, {"TXT_D010_MixSizeInfo"}, T(CStaticText_MixPageInfo), kText0},
      {5, {"BMP_D010_MixBitmap"}, T(CBitmapCtrl_MixBitmap), {.kept = MixCodes}},
      // 6: D016, D025
      {6,
       {"EDT_D016_SheetsPerSubsets", "EDT_D025_SheetsPerSubsets"},
       T(CEditBox_SheetsPerSubsets),
       {}},
      {6, {"RBN_D016_Units"}, T(CRadioButtons_BookletCreationUnits), kRadio},
      {6, {"RBN_D025_Units"}, T(CRadioButtons_BookletFinishingUnits), kRadio},
      {6, {"TXT_D025_CenterMarginsUnit"}, T(CStaticText_BookletFinishingUnits), kText0},
      {6, {"RBN_D016_Divide", "RBN_D025_Divide"}, T(CRadioButtons_Divide), kRadio},
      {6,
       {"RBN_D016_BookletFinishing", "RBN_D025_BookletFinishing"},
       T(CRadioButtons_BookletFinishing),
       kRadio},
      {6, {"TXT_D016_CenterMarginsUnit"}, T(CStaticText_BookletCreationUnits), kText0},
      // 7: D023
      {7, {"BMP_D023_INDICATOR"}, T(CBitmapCtrl_Indicator), {}},
      {7,
       {"SPN_D023_LowDensity", "SPN_D023_MiddleDensity", "SPN_D023_HighDensity"},
       T(CSpinEditBox_Density),
       {}},
      // 8: D024 with C006 and T005
      {8, {"SPN_D024_LeftRightShift", "SPN_D024_UpDownShift"}, T(CSpinEditBox_Decimal), kDec1},
      {8,
       {"TXT_D024_LeftRightShift", "TXT_D024_UpDownShift"},
       T(CStaticText_PrintPositionUnits),
       kText0},
      {8, {"RBN_D024_Units"}, T(CRadioButtons_PrintPositionUnits), kRadio},
      {8,
       {"BTN_C006_Defaults", "BTN_D024_Defaults", "BTN_T005_Defaults"},
       T(CButton_PrintPosition_Default),
       kButton},
      // 9: D027
      {9, {"EDT_D027_EMailAddress"}, T(CEditBox_EmailAddress), {}},
      {9, {"BTN_D027_OK"}, T(CButton_EmailAddressOk), kButton},
      // 10: D028
      {10,
       {"SPN_D028_MarginShiftSide1", "SPN_D028_MarginShiftSide2"},
       T(CSpinEditBox_Decimal),
       kDec0},
      {10,
       {"TXT_D028_MarginShiftSide1_Units", "TXT_D028_MarginShiftSide2_Units"},
       T(CStaticText_Units),
       kText0},
      {10, {"RBN_D028_Units"}, T(CRadioButtons_Units), kRadio},
      // 11: D029
      {11,
       {"TXT_D029_AboutModelName", "TXT_D029_VersionInfo", "TXT_D029_CommentInfo",
        "TXT_D029_CopyRightInfo"},
       T(CStaticText_VersionInfo),
       {}},
      {11, {"BTN_D029_ExecuteWebSite"}, T(CButton_ExecuteWebSite), kButton},
      {11, {"BMP_D029_CORPORATELOGO2"}, T(CActionBitmap_Corporation), {}},
      {11, {"BMP_D029_CORPORATELOGO"}, T(CBitmapCtrl_CorporationLogo), {}},
      // 12: D032
      {12, {"LST_D032_InstallableOptionList"}, T(CListBox_OptionList), {}},
      {12, {"ST_D032_ProductName"}, T(CStaticText_ProductName), kText0},
      {12, {"CMB_D032_SettingsToChange"}, T(CComboBox_SettingsToChange), {}},
      {12, {"BTN_D032_OptionsDefault"}, T(CButton_DefaultOptions), kButton},
      // 13: T003
      {13, {"EDT_T003_FinishingSummary"}, T(CEditBox_FinishingSummary), {}},
      {13, {"BTN_T003_InvokeEWS"}, T(CButton_PrinterStatus), kButton},
      {13, {"BTN_T003_LoadSetting"}, T(CButton_OpenLoadSetting), kButton},
      {13,
       {"BTN_T003_SelectPaper"},
       T(CButton_SelectPaper),
       {.suffix = 0,
        .summaryTemplate = "TAB_T003_PaperOutput",
        .summary = "EDT_T003_PaperSummary"}},
      {13, {"BMP_T003_Corporation"}, T(CActionBitmap_Corporation), {}},
      {13, {"BMP_T003_BidiLink"}, T(CActionBitmap_BidiLink), {}},
      {13, {"CMB_T003_OutputMethod"}, T(CComboBox_OutputMethod), {}},
      {13, {"CMB_T003_OutputColor"}, T(CComboBox_OutputColor), {}},
      {13, {"BMP_T003_OutputColor"}, T(CBitmapCtrl_OutputColor), {}},
      {13, {"BMP_T003_Favorites"}, T(CBitmapCtrl_Favorites), {}},
      {13, {"TXT_T003_Favorites"}, T(CStaticText_Favorites), {.suffix = 3}},
      {13,
       {"CMB_T003_SelectFavoriteName"},
       T(CComboBox_SelectFavoriteName),
       {.keyword = "*Bitmap:"}},
      {13, {"BTN_T003_SaveSetting"}, T(CButton_OpenSaveSetting), kButton},
      {13, {"BTN_T003_EditSetting"}, T(CButton_OpenEditSetting), kButton},
      {13, {"BMP_T003_SelectFinishingA"}, T(CBitmapCtrl_FinisherSummaryA), {}},
      {13, {"BMP_T003_SelectFinishingB"}, T(CBitmapCtrl_FinisherSummaryB), {}},
      {13,
       {"BTN_T003_SelectFinishing"},
       T(CButtonSummary),
       {.suffix = 0,
        .summaryTemplate = "TAB_T003_PaperOutput",
        .summary = "EDT_T003_FinishingSummary"}},
      {13, {"BTN_PaperOutputDefaults"}, T(CButton_DefaultPaperOutput), kButton},
      {13, {"BTN_T003_JobTypeSetup"}, T(CButton_DOT), kButton},
      // 14: T005 with T020 and T017
      {14, {"EDT_T005_ImageShiftSummary"}, T(CEditBox_ImageShiftSummary), {}},
      {14, {"CHK_T020_ApplicationZoom"}, T(CCheckBox_AppZoom), kCheck},
      {14, {"EDT_T020_SpecifyZoomValue"}, T(CEditBox_AppZoom), {}},
      {14, {"SPN_T005_Brightness"}, T(CSpinEditBox_Density), {}},
      {14, {"EDT_T005_AppZoomValue"}, T(CEditBox_AppZoomValue), {}},
      {14, {"SLD_T005_AppZoomValue"}, T(CSliderCtrl_AppZoomValue), {.suffix = 3}},
      {14, {"CHK_T005_TonerSave"}, T(CCheckBox_TonerSave), kCheck},
      {14, {"CMB_T005_TonerSave"}, T(CComboBox_TonerSave), {}},
      {14, {"LST_T017_DualColorHue"}, T(CListBox_DualColorHue), {.icons = &kDualColorHueIcons}},
      // 15: T006
      {15, {"CMB_T006_ImageOrder"}, T(CComboBox_ImageOrder), {}},
      {15, {"BMP_T006_BookletFinishingBitmap"}, T(CBitmapCtrl_NupBooklet), {}},
      {15, {"EDT_T006_Watermark"}, T(CEditBox_WatermarkSummary), {}},
      {15,
       {"BTN_T006_Watermark"},
       T(CButtonSummary),
       {.suffix = 0,
        .summaryTemplate = "TAB_T006_LayoutWatermark",
        .summary = "EDT_T006_Watermark"}},
      {15, {"RBN_T006_PageLayout"}, T(CRadioButtons_PageLayout), kRadio},
      {15, {"BTN_T006_Defaults"}, T(CButton_DefaultLayoutWatermark), kButton},
      {15, {"BTN_T006_OpenBookletFinishing"}, T(CButton_OpenBookletFinishing), kButton},
      // 16: D018, D019 (with favourite information)
      {16,
       {"CMB_D018_SaveSettingName"},
       T(CEditComboBox_Favorite_PS),
       {.kept = FavoriteParts<CEditComboBox_Favorite_PS>}},
      {16,
       {"BTN_D018_DeleteSetting", "BTN_D019_DeleteSetting"},
       T(CButton_DeleteSetting),
       {.suffix = 0, .kept = FavoriteParts<CButton_DeleteSetting>}},
      {16, {"BTN_D018_SaveSetting"}, T(CButton_FavoriteOk_PS), kButton},
      {16,
       {"CMB_D019_LoadSettingName"},
       T(CComboBox_Favorite_PS),
       {.kept = FavoriteParts<CComboBox_Favorite_PS>}},
      // 17: D022
      {17,
       {"CMB_D022_RGBColorCorrection", "CMB_D022_CMYKColorCorrection"},
       T(CComboBox_RGBColorCorrection),
       {}},
      // 18: D026
      {18, {"BTN_D026_wmOpenStampColor"}, T(CButton_OpenStampColor), kButton},
      {18, {"BTN_D026_wmOpenStampFont"}, T(CButton_OpenStampFont), {.suffix = 0, .kept = OwnsGdi}},
      {18, {"BTN_D026_wmOpenSelectBitmap"}, T(CButton_OpenSelectBitmap), kButton},
      {18, {"BMP_D026_wmPreviewBitmap"}, T(CBitmapCtrl_WatermarkPreview), {}},
      {18, {"SPN_D026_wmHorizontal", "SPN_D026_wmVertical"}, T(CSpinEditBox_Decimal), kDec0},
      {18, {"RBN_D026_wmPosition"}, T(CRadioButtons_WmPosition), kRadio},
      {18, {"EDT_D026_wmName", "EDT_D026_wmText"}, T(CEditBox_WmName), {}},
      {18,
       {"BTN_D026_Defaults"},
       T(CButton_DefaultWatermark),
       {.suffix = 0, .kept = WmList<CButton_DefaultWatermark>}},
      {18, {"RBN_D026_wmUnits"}, T(CRadioButtons_Units), kRadio},
      // 19: D038
      {19, {"BTN_D038_GetPrinterInfomation"}, T(CButton_GetprinterInfomation), kButton},
      {19,
       {"RBN_D038_BiDirectionalCommunication"},
       T(CRadioButtons_BiDirectionalCommunication),
       kRadio},
      {19, {"EDT_D038_ADCResult"}, T(CEdit_ADCResult), {}},
      // 20: T010
      {20, {"LST_T010_SpecialPagesSummary"}, T(CListView_SP_Summary), {.suffix = 3}},
      {20, {"BTN_T010_SpecialPagesEdit"}, T(CButton_SP_Edit), kButton},
      {20, {"BTN_T010_SpecialPagesDelete"}, T(CButton_SP_Delete), kButton},
      {20, {"BTN_T010_SpecialPagesDeleteAll"}, T(CButton_SP_DeleteAll), kButton},
      {20, {"BTN_T010_IncreasePageOrder"}, T(CButton_SP_Move), {.suffix = 0, .direction = 0}},
      {20, {"BTN_T010_DecreasePageOrder"}, T(CButton_SP_Move), {.suffix = 0, .direction = 1}},
      {20, {"BTN_T010_SpecialPagesUndo"}, T(CButton_SP_Undo), kButton},
      {20, {"BTN_T010_AddCovers"}, T(CButton_SP_AddCovers), kButton},
      {20, {"BTN_T010_AddInserts"}, T(CButton_SP_AddInserts), kButton},
      {20, {"BTN_T010_AddExceptions"}, T(CButton_SP_AddExceptions), kButton},
      {20, {"BMP_T010_AddCovers"}, T(CActionBitmap_Covers), {}},
      {20, {"BMP_T010_AddInserts"}, T(CActionBitmap_Inserts), {}},
      {20, {"BMP_T010_AddExceptions"}, T(CActionBitmap_Exceptions), {}},
      {20, {"BTN_T010_SpecialPagesHelp"}, T(CButton_SP_Help), kButton},
      // 21: D035
      {21,
       {"EDT_D035_CoverPaperSummary", "EDT_D035_JobSettingReferenceSummary",
        "EDT_D035_BackCoverPaperSummary"},
       T(CEditBox_SPPaperSummary),
       {}},
      {21,
       {"BTN_D035_CoverSelectPaper"},
       T(CButton_SPSelectPaper),
       {.suffix = 0,
        .summaryTemplate = "DLG_D035_AddCovers",
        .summary = "EDT_D035_CoverPaperSummary"}},
      {21,
       {"BTN_D035_BackCoverSelectPaper"},
       T(CButton_SPSelectPaper),
       {.suffix = 0,
        .summaryTemplate = "DLG_D035_AddCovers",
        .summary = "EDT_D035_BackCoverPaperSummary"}},
      {21, {"BTN_D035_Defaults"}, T(CButton_DefaultSPPaper), kButton},
      {21, {"CMB_D035_CoverOptions"}, T(CComboBox_CoverOptions), {}},
      // 22: D036 (the select button keeps the screen's template name)
      {22,
       {"EDT_D036_InsertPaperSummary", "EDT_D036_JobSettingReferenceSummary"},
       T(CEditBox_SPPaperSummary),
       {}},
      {22, {"CMB_D036_InsertOptions"}, T(CComboBox_InsertOptions), {}},
      {22, {"EDT_D036_InsertPages"}, T(CEditBox_Pages), {}},
      {22,
       {"BTN_D036_InsertSelectPaper"},
       T(CButton_SPSelectPaper),
       {.suffix = 0, .summary = "EDT_D036_InsertPaperSummary"}},
      {22, {"BTN_D036_OK"}, T(CButton_AddSPPages), kButton},
      {22, {"BTN_D036_Defaults"}, T(CButton_DefaultSPPaper), kButton},
      // 23: D037
      {23,
       {"EDT_D037_ExceptionPaperSummary", "EDT_D037_JobSettingReferenceSummary"},
       T(CEditBox_SPPaperSummary),
       {}},
      {23, {"EDT_D037_ExceptionPages"}, T(CEditBox_Pages), {}},
      {23,
       {"BTN_D037_ExceptionSelectPaper"},
       T(CButton_SPSelectPaper),
       {.suffix = 0,
        .summaryTemplate = "DLG_D037_AddExceptions",
        .summary = "EDT_D037_ExceptionPaperSummary"}},
      {23, {"BMP_D037_ExceptionDuplex"}, T(CSelectOptionBitmap_NoChange), {}},
      {23, {"CMB_D037_ExceptionDuplex"}, T(CComboBox_NoChange), {}},
      {23, {"BTN_D037_OK"}, T(CButton_AddSPPages), kButton},
      {23, {"BTN_D037_Defaults"}, T(CButton_DefaultSPPaper), kButton},
      // 24: T009, T011
      {24,
       {"BMP_T009_ImageTypePreview", "BMP_T011_ImageTypePreview"},
       T(CBitmapCtrl_ImageTypePreview),
       {}},
      {24,
       {"LST_T009_RGBColorCorrection", "LST_T009_CMYKColorCorrection"},
       T(CListBox_GraphicsMode),
       {}},
      {24, {"BTN_T011_Defaults"}, T(CButton_DefaultColor), kButton},
      // 25: D007
      {25, {"CMB_D007_PaperSize"}, T(CComboBox_PaperSize), {}},
      {25, {"TXT_D007_ZoomInfo"}, T(CStaticText_ZoomInfo_AdvancePaperSelection), {}},
      // 26: D034
      {26,
       {"SPN_D034_CustomPageWidth", "SPN_D034_CustomPageLength"},
       T(CSpinEditBox_Decimal),
       kDec1},
      {26,
       {"TXT_D034_UNITCUSTOMPAGEWIDTH", "TXT_D034_UNITCUSTOMPAGELENGTH"},
       T(CStaticText_Units),
       kText0},
      {26, {"RBN_D034_CustomPageUnits"}, T(CRadioButtons_Units), kRadio},
      // 27: D039
      {27,
       {"CMB_D039_SPPaperSize", "CMB_D039_SPPaperSize2nd", "CMB_D039_SPPaperColor",
        "CMB_D039_SPPaperColor2nd", "CMB_D039_SPPaperType", "CMB_D039_SPPaperType2nd"},
       T(CComboBox_NoChange),
       {}},
      {27,
       {"EDT_D039_SPPaperSummary", "EDT_D039_SPPaperSummary2nd"},
       T(CEditBox_SPPaperSummary),
       {}},
      {27, {"BTN_D039_Defaults", "BTN_D039_Defaults2nd"}, T(CButton_DefaultSPPaper), kButton},
      // 28: D040
      {28,
       {"SPN_D040_CustomPageWidth", "SPN_D040_CustomPageWidth2nd", "SPN_D040_CustomPageLength",
        "SPN_D040_CustomPageLength2nd"},
       T(CSpinEditBox_Decimal),
       kDec1},
      {28,
       {"TXT_D040_CustomPageWidth_Unit", "TXT_D040_CustomPageWidth_Unit2nd",
        "TXT_D040_CustomPageLength_Unit", "TXT_D040_CustomPageLength_Unit2nd"},
       T(CStaticText_Units),
       kText0},
      {28,
       {"RBN_D040_CustomPageUnits", "RBN_D040_CustomPageUnits2nd"},
       T(CRadioButtons_Units),
       kRadio},
      // 29: D046
      {29, {"SPN_D046_TabMarginShiftValue"}, T(CSpinEditBox_TabMarginShiftValue), kDec1},
      {29, {"RBN_D046_Units"}, T(CRadioButtons_TabMarginShiftUnits), kRadio},
      {29, {"CMB_D046_TabMarginShift"}, T(CComboBox_TabMarginShift), {}},
      {29, {"TXT_D046_TabMarginShiftUnit"}, T(CStaticText_TabMarginShiftUnitsText), kText0},
      // 30: D054
      {30, {"CMB_D054_FontSetupNotAppFontSize"}, T(CEditComboBox_FontSize), {}},
      // 31, 32: the booklet pictures and centre margins of D016 and D025
      {31, {"BMP_D016_BookletFinishingBitmap"}, T(CBitmapCtrl_NupBooklet), {}},
      {31, {"SPN_D016_CenterMarginWidth"}, T(CSpinEditBox_CenterMarginWidth), kDec0},
      {32, {"BMP_D025_BookletFinishingBitmap"}, T(CBitmapCtrl_NupBooklet), {}},
      {32, {"SPN_D025_CenterMarginWidth"}, T(CSpinEditBox_CenterMarginWidth), kDec0},
      // 33: D045
      {33, {"LST_D045_SpecialPagesSummary"}, T(CListView_SP_Summary), {.suffix = 3}},
      {33, {"BTN_D045_SpecialPagesEdit"}, T(CButton_SP_Edit), kButton},
      {33, {"BTN_D045_SpecialPagesDelete"}, T(CButton_SP_Delete), kButton},
      {33, {"BTN_D045_SpecialPagesDeleteAll"}, T(CButton_SP_DeleteAll), kButton},
      {33, {"BTN_D045_IncreasePageOrder"}, T(CButton_SP_Move), {.suffix = 0, .direction = 0}},
      {33, {"BTN_D045_DecreasePageOrder"}, T(CButton_SP_Move), {.suffix = 0, .direction = 1}},
      {33, {"BTN_D045_SpecialPagesUndo"}, T(CButton_SP_Undo), kButton},
      {33, {"BTN_D045_AddCovers"}, T(CButton_SP_AddCovers), kButton},
      {33, {"BTN_D045_AddInserts"}, T(CButton_SP_AddInserts), kButton},
      {33, {"BTN_D045_AddExceptions"}, T(CButton_SP_AddExceptions), kButton},
      {33, {"BMP_D045_AddCovers"}, T(CActionBitmap_Covers), {}},
      {33, {"BMP_D045_AddInserts"}, T(CActionBitmap_Inserts), {}},
      {33, {"BMP_D045_AddExceptions"}, T(CActionBitmap_Exceptions), {}},
      {33, {"BTN_D045_SpecialPagesHelp"}, T(CButton_SP_Help), kButton},
      // 34: D047, D053, T014's browse button
      {34,
       {"BTN_D047_Browse", "BTN_D053_Browse", "BTN_T014_Browse"},
       T(CButton_BrowseForm),
       kButton},
      {34, {"EDT_D047_FormName"}, T(CEditBox_FormName), {}},
      {34, {"EDT_D053_FormOverlayName"}, T(CEditBox_FormOverlayName), {}},
      {34, {"EDT_D047_Folder", "EDT_D053_Folder"}, T(CEditBox_FormFolder), {}},
      // 35: D052
      {35,
       {"SPN_D052_CustomFormWidth", "SPN_D052_CustomFormLength"},
       T(CSpinEditBox_Decimal_CustomForm),
       {.places = 1, .scale = 10, .kept = Forms<CSpinEditBox_Decimal_CustomForm>}},
      {35,
       {"TXT_D052_UNITCUSTOMFORMWIDTH", "TXT_D052_UNITCUSTOMFORMLENGTH"},
       T(CStaticText_Units),
       kText0},
      {35,
       {"TXT_D052_CustomFormSizeInfo"},
       T(CStaticText_FormSizeInfo),
       {.suffix = 0, .kept = Forms<CStaticText_FormSizeInfo>}},
      {35, {"RBN_D052_CustomFormUnits"}, T(CRadioButtons_Units), kRadio},
      {35,
       {"LST_D052_CustomFormListView"},
       T(CListView_FormList),
       {.suffix = 3, .kept = Forms<CListView_FormList>}},
      {35,
       {"BTN_D052_SaveCustomForm"},
       T(CButton_SaveCustomForm),
       {.suffix = 0, .kept = Forms<CButton_SaveCustomForm>}},
      {35,
       {"BTN_D052_DeleteCustomForm"},
       T(CButton_DeleteCustomForm),
       {.suffix = 0, .kept = Forms<CButton_DeleteCustomForm>}},
      {35, {"TXT_D052_CustomFormInfo"}, T(CStaticText_FormInfo), kText0},
      {35, {"BTN_D052_OK"}, T(CButton_CustomFormOK), kButton},
      {35, {"BTN_D052_Cancel"}, T(CButton_CustomFormCancel), kButton},
      {35,
       {"CHK_D052_AddCustomForm"},
       T(CCheckBox_AddCustomForm),
       {.suffix = 0, .kept = Forms<CCheckBox_AddCustomForm>}},
      {35,
       {"CHK_D052_ShareCustomForm"},
       T(CCheckBox_ShareCustomForm),
       {.suffix = 0, .kept = Forms<CCheckBox_ShareCustomForm>}},
      {35, {"EDT_D052_CustomFormName"}, T(CEditBox_CustomFormName), {}},
      {35, {"BMP_D052_CustomFormPreview"}, T(CBitmapCtrl_CustomFormPreview), {}},
      // 36: D056
      {36, {"LST_D056_HFPrintedItems"}, T(CListBox_HFPrintedItems), {}},
      {36, {"CMB_D056_HFFont"}, T(CComboBox_HFFont), {}},
      {36, {"CMB_D056_HFFontSize"}, T(CEditComboBox_HFFontSize), {}},
      {36, {"CHK_D056_HFFontBold", "CHK_D056_HFFontItalic"}, T(CCheckBox_HFFontBoldItalic), kCheck},
      {36, {"CMB_D056_HFFontColor"}, T(CComboBox_HFFontColor), {}},
      // 37: C002
      {37,
       {"BTN_C002_Pro_BrowseMonitor", "BTN_C002_InputImage"},
       T(CButton_BrowseProFile),
       kButton},
      {37, {"CMB_C002_PRO_MONITOR", "CMB_C002_PRO_INPUTIMAGE"}, T(CComboBox_ProFile), {}},
      {37, {"RBN_C002_ProFileSettings"}, T(CRadioButtons_ProFileSettings), kRadio},
      {37, {"BTN_C002_Defaults"}, T(CButton_DefaultProFile), kButton},
      // 38: D049 with pictures of T009 and T017
      {38, {"BMP_D049_ImageSettingsPreview"}, T(CBitmapCtrl_ImageSettingsPreview), {}},
      {38,
       {"SPN_D049_Lightness", "SPN_D049_Contrast", "SPN_D049_Saturation"},
       T(CSpinEditBox_Density),
       {}},
      {38,
       {"BMP_D049_Lightness", "BMP_D049_Contrast", "BMP_D049_Saturation", "BMP_T009_Brightness",
        "BMP_T017_Lightness", "BMP_T017_Contrast"},
       T(CBitmapCtrl_Lightness),
       {}},
      // 39: D048 (the favourite information kept as it comes)
      {39,
       {"BTN_D048_FavoriteFileRead"},
       T(CButton_FavoriteFileRead),
       {.suffix = 0, .kept = Favorites<CButton_FavoriteFileRead>}},
      {39,
       {"BTN_D048_FavoriteFileSave"},
       T(CButton_OpenFavoriteFileSave),
       {.suffix = 0, .kept = Favorites<CButton_OpenFavoriteFileSave>}},
      {39,
       {"LST_D048_FavoriteList"},
       T(CListBox_FavoriteList),
       {.kept = Favorites<CListBox_FavoriteList>}},
      {39,
       {"EDT_D048_FavoriteNameEdit"},
       T(CEditBox_SettingName),
       {.kept = Favorites<CEditBox_SettingName>}},
      {39,
       {"EDT_D048_FavoriteCommentEdit"},
       T(CEditBox_CommentEdit),
       {.kept = Favorites<CEditBox_CommentEdit>}},
      {39,
       {"BTN_D048_FavoriteUp"},
       T(CButton_FavoriteUp),
       {.suffix = 0, .kept = Favorites<CButton_FavoriteUp>}},
      {39,
       {"BTN_D048_FavoriteDown"},
       T(CButton_FavoriteDown),
       {.suffix = 0, .kept = Favorites<CButton_FavoriteDown>}},
      {39,
       {"BTN_D048_FavoriteDelete"},
       T(CButton_FavoriteDelete),
       {.suffix = 0, .kept = Favorites<CButton_FavoriteDelete>}},
      {39,
       {"TV_D048_FavoriteTreeView"},
       T(CTreeView_Favorite),
       {.suffix = 3, .kept = Favorites<CTreeView_Favorite>}},
      // 40: D058
      {40, {"CMB_D058_SaveSettingName"}, T(CEditComboBox_Favoriate_PCLPLW), {}},
      {40, {"EDT_D058_FavoriteCommentSave"}, T(CEditBox_CommentSave), {}},
      // 41: D059
      {41, {"CHK_D059_BookletTrim"}, T(CCheckBox_TrimWidth), kCheck},
      {41, {"SPN_D059_TrimWidth"}, T(CSpinEditBox_TrimWidth), kDec1},
      {41, {"TXT_D059_DisplayTrimWidth"}, T(CStaticText_DisplayTrimWidth), kText0},
      {41, {"TXT_D059_UnitTrimWidth"}, T(CStaticText_Units), kText0},
      {41, {"RBN_D059_Units"}, T(CRadioButtons_Units), kRadio},
      // 42: T013 with the zoom texts of D060 and D061
      {42,
       {"CMB_T013_SelectFavoriteName"},
       T(CComboBox_SelectFavoriteName),
       {.keyword = "*Bitmap:"}},
      {42,
       {"CMB_T013_SelectFavoriteName_Kestro"},
       T(CComboBox_SelectFavoriteName_Kestro),
       {.keyword = "*Bitmap2:"}},
      {42, {"CMB_T013_ImageOrder"}, T(CIconicComboBox_ImageOrder), {}},
      {42, {"BTN_T013_InvokeEWS"}, T(CButton_PrinterStatus), kButton},
      {42,
       {"TXT_T013_PaperSizeZoomInfo", "TXT_D060_PaperSizeZoomInfo", "TXT_D061_PaperSizeZoomInfo"},
       T(CStaticText_ZoomInfo_AdvancePaperSelection),
       {}},
      {42, {"BTN_T013_Defaults", "BTN_GeneralDefaults"}, T(CButton_DefaultPaperOutput), kButton},
      {42, {"BMP_T013_FinishingBitmap"}, T(CFinishingBitmap), {}},
      {42, {"CHK_T013_ApplicationZoom"}, T(CCheckBox_ApplicationZoom), kCheck},
      {42, {"CMB_T013_PaperSize", "CMB_T013_OutputPaperSize"}, T(CComboBox_PaperSizePLW), {}},
      {42, {"EDT_T013_SpecifyZoomValue"}, T(CEditBox_ApplicationZoom), {}},
      {42, {"BTN_T013_JobTypeSetup"}, T(CButton_JobType), kButton},
      {42, {"CMB_T013_JobType"}, T(CComboBox_JobType), {}},
      {42, {"SPN_T013_Copies"}, T(CSpinEditBox_Copies), {}},
      {42, {"SPN_T013_Copies_Kestro"}, T(CSpinEditBox_Copies_Kestro), {}},
      {42, {"CMB_T013_Booklet"}, T(CComboBox_Booklet), {}},
      {42, {"CLI_T013_BOOKLET"}, T(CClickIconCtrl_Booklet), {.icon = POINT{8, 8}}},
      {42, {"CLI_T013_COLORMODE"}, T(CClickIconCtrl), {.icon = POINT{9, 9}}},
      {42, {"CMB_T013_DualColorHue"}, T(CIconicComboBox_DualColorHue), {}},
      // 43: T014
      {43,
       {"BTN_T014_NewWatermark"},
       T(CButton_NewWM),
       {.suffix = 0, .kept = WmList<CButton_NewWM>}},
      {43, {"BTN_T014_EditWatermark"}, T(CButton_EditWM), kButton},
      {43,
       {"BTN_T014_DeleteWatermark"},
       T(CButton_DelWM),
       {.suffix = 0, .kept = WmList<CButton_DelWM>}},
      {43, {"BTN_T014_Defaults"}, T(CButton_DefaultT014), kButton},
      {43, {"LST_T014_Watermark"}, T(CListBox_WaterMark), {}},
      {43, {"BMP_T014_wmPreviewBitmap"}, T(CBitmapCtrl_WatermarkPreview), {}},
      {43, {"EDT_T014_FormOverlayName"}, T(CEditBox_FormOverlayName), {}},
      {43, {"BTN_T014_RegisterForm"}, T(CButton_OpenRegisterForm), kButton},
      {43,
       {"BTN_T014_OpenQuillmarkSettings"},
       T(CButton_OpenQuillmarkSettings),
       {.suffix = 0, .kept = OwnsQmb}},
      // 44: T016
      {44,
       {"CMB_T016_SelectFavoriteName_Kestro"},
       T(CComboBox_SelectFavoriteName_Kestro),
       {.keyword = "*Bitmap2:"}},
      {44, {"BTN_T016_InvokeEWS"}, T(CButton_PrinterStatus), kButton},
      {44, {"TXT_T016_PaperSizeZoomInfo"}, T(CStaticText_ZoomInfo_AdvancePaperSelection), {}},
      {44, {"CMB_T016_InputBin"}, T(CComboBox_InputBinAndPaperInfo), {.jobPaper = true}},
      {44, {"BMP_T016_FinishingBitmap"}, T(CFinishingBitmap), {}},
      {44, {"TXT_T016_OutputBin"}, T(CStaticText_OutputBin), kText0},
      {44, {"BTN_T016_OpenStapleOrPunch"}, T(CButton_DOT), kButton},
      {44, {"CLI_T016_BOOKLET"}, T(CClickIconCtrl_Booklet), {.icon = POINT{8, 8}}},
      {44, {"CLI_T016_COLORMODE"}, T(CClickIconCtrl), {.icon = POINT{9, 9}}},
      // 45: D066
      {45, {"CMB_D066_InputBin"}, T(CComboBox_InputBinAndPaperInfo), {.jobPaper = true}},
      // 46: D014
      {46, {"SPN_D014_TrimWidth"}, T(CSpinEditBox_TrimWidth), kDec1},
      {46, {"TXT_D014_TrimmingSize"}, T(CStaticText_TrimmingSize), kText0},
      {46, {"TXT_D014_UnitTrimWidth"}, T(CStaticText_Units), kText0},
      {46, {"RBN_D014_Units"}, T(CRadioButtons_Units), kRadio},
      {46, {"RBN_D014_FoldingType"}, T(CRadioButtons_FoldingType), kRadio},
      {46,
       {"TXT_D014_BIFOLDSINGLETITLE", "TXT_D014_BIFOLDMULTIPLETITLE",
        "TXT_D014_CTRIFOLDSINGLETITLE", "TXT_D014_ZTRIFOLDSINGLETITLE"},
       T(CStaticTextTitle_FoldingType),
       {.suffix = 3}},
      // 47: T012 (the sender box on a device outside "Tolvar")
      {47, {"BTN_T012_FaxExeTool"}, T(CButton_FaxExeTool), kButton},
      {47, {"EDT_T012_SenderName"}, T(CEditBoxSBCS), {}},
      // 48: T017
      {48, {"BMP_T017_ImageSettingsPreview"}, T(CBitmapCtrl_ImageSettingsPreview), {}},
      {48,
       {"SPN_T017_Lightness", "SPN_T017_Contrast", "SPN_T017_Saturation"},
       T(CSpinEditBox_Density),
       {}},
      {48, {"LST_T017_ImageType"}, T(CListBox_ImageType), {.icons = &kImageTypeIcons}},
      // 49: D061
      {49, {"TXT_D061_CenterMarginInfo"}, T(CStaticText_CenterMarginInfo), kText0},
      {49, {"SPN_D061_CenterMarginWidth"}, T(CSpinEditBox_Decimal), kDec0},
      {49, {"SPN_D061_TrimWidth"}, T(CSpinEditBox_TrimWidth), kDec1},
      {49, {"TXT_D061_TrimmingSize"}, T(CStaticText_TrimmingSize), kText0},
      {49, {"TXT_D061_UnitTrimWidth", "TXT_D061_CenterMarginsUnit"}, T(CStaticText_Units), kText0},
      {49, {"RBN_D061_Units"}, T(CRadioButtons_Units), kRadio},
      {49, {"BMP_D061_FinishingBitmap"}, T(CFinishingBitmap), {}},
      {49, {"RBN_D061_PageLayout"}, T(CRadioButtons_PageLayoutPLW), kRadio},
      {49, {"CMB_D061_PosterMode"}, T(CIconicComboBox_PosterMode), {}},
      {49, {"RBN_D061_Divide"}, T(CRadioButtons_Divide), kRadio},
      {49, {"SPN_D061_SheetsPerSubsets"}, T(CSpinEditBox_SheetsPerSubsets), {}},
      // 50: D060 and the OHP tray of D009 (job-paper flag clear)
      {50, {"BMP_D060_FinishingBitmap"}, T(CFinishingBitmap), {}},
      {50,
       {"CMB_D060_OHPPaperTray", "CMB_D009_OHPPaperTray"},
       T(CComboBox_InputBinAndPaperInfo),
       {.jobPaper = false}},
      // 51: D071
      {51,
       {"SPN_D071_MarginsEntry_Left"},
       T(CSpinEditBox_MarginLeft),
       {.places = 1, .scale = 10, .orientation = "Portrait"}},
      {51,
       {"SPN_D071_MarginsEntry_Right"},
       T(CSpinEditBox_MarginRight),
       {.places = 1, .scale = 10, .orientation = "Portrait"}},
      {51,
       {"SPN_D071_MarginsEntry_Top"},
       T(CSpinEditBox_MarginTop),
       {.places = 1, .scale = 10, .orientation = "Landscape"}},
      {51,
       {"SPN_D071_MarginsEntry_Bottom"},
       T(CSpinEditBox_MarginBottom),
       {.places = 1, .scale = 10, .orientation = "Landscape"}},
      {51,
       {"TXT_D071_UnitMargins_Left", "TXT_D071_UnitMargins_Right", "TXT_D071_UnitMargins_Top",
        "TXT_D071_UnitMargins_Bottom"},
       T(CStaticText_Units),
       kText0},
      {51, {"RBN_D071_Units"}, T(CRadioButtons_Units), kRadio},
      {51, {"LST_D071_MarginsEntryList"}, T(CListBox_MarginsEntry), {}},
      {51, {"CMB_D071_MarginsPaperSize"}, T(CComboBox_MarginsPaperSize), {}},
      // 52: T001
      {52,
       {"TXT_T001_BiDiSetupInfo", "TXT_T001_InstallableOptionsInfo", "TXT_T001_AccountingInfo"},
       T(CStaticText_Info),
       kText0},
      // 53: D074 (fixed places)
      {53,
       {"SPN_D074_ScaleVertical", "SPN_D074_ScaleHorizontal"},
       T(CSpinEditBox_Decimal),
       {.places = 2, .scale = 100, .unitDependent = false}},
      // 54: D075
      {54, {"EDT_D075_SpecifyURL"}, T(CEditBox_URL), {}},
      {54, {"BTN_D075_OK"}, T(CButton_URLOk), kButton},
      // 55: D091
      {55, {"BTN_D091_BACK"}, T(CButton_EnvowizBack), kButton},
      {55, {"BTN_D091_NEXT"}, T(CButton_EnvowizNext), kButton},
      {55, {"BTN_D091_FINISH"}, T(CButton_EnvowizOk), kButton},
      {55, {"RBN_D091_EnvowizObjectType"}, T(CRadioButtons_ObjectType), kRadio},
      {55, {"BMP_D091_EnvowizObjectTypeBitmap"}, T(CBitmapCtrl_ObjectType), {}},
      {55,
       {"BMP_D091_EnvowizStatus_Step1", "BMP_D091_EnvowizStatus_Step2",
        "BMP_D091_EnvowizStatus_Step3"},
       T(CBitmapCtrl_StatusStep),
       {}},
      {55,
       {"TXT_D091_EnvowizStatus_Step1", "TXT_D091_EnvowizStatus_Step2",
        "TXT_D091_EnvowizStatus_Step3"},
       T(CStaticText_StatusStep),
       {}},
      {55,
       {"TXT_D091_EnvowizStatus_InfoFrame", "TXT_D091_EnvowizStatus_Info"},
       T(CStaticText_StatusText),
       kText0},
      {55, {"BMP_D091_EnvowizGuidanceBitmap"}, T(CBitmapCtrl_GuidanceBitmap), {}},
      {55,
       {"TXT_D091_EnvowizGuidance_InfoFrame", "TXT_D091_EnvowizGuidance_Info"},
       T(CStaticText_GuidanceText),
       kText0},
      // 56: D078 with the creep items of D061
      {56, {"RBN_D078_Units"}, T(CRadioButtons_CreepSettingUnits), kRadio},
      {56, {"CMB_D078_CreepPaperType", "CMB_D061_CreepPaperType"}, T(CComboBox_CreepPaperType), {}},
      {56,
       {"SPN_D078_CreepSize", "SPN_D061_CreepSize"},
       T(CSpinEditBox_Decimal),
       {.places = 2, .scale = 100}},
      {56,
       {"SPN_D078_CreepMarginSize", "SPN_D061_CreepMarginSize"},
       T(CSpinEditBox_CreepMarginSize),
       kDec0},
      // 57: C010 to C015, T018
      {57,
       {"SPN_C011_FinishingSizeShift_HeadTail", "SPN_C011_FinishingSizeShift_Fore",
        "SPN_C012_ImagePositionShift_Height", "SPN_C012_ImagePositionShift_Width",
        "SPN_C013_TrimAngleShift_Head", "SPN_C013_TrimAngleShift_Tail",
        "SPN_C013_TrimAngleShift_Fore", "SPN_C013_TrimAngleShift_Head_TopBind",
        "SPN_C013_TrimAngleShift_Tail_TopBind", "SPN_C014_TrimPositionShift_HeadTail",
        "SPN_C015_CoverPositionShift_Vertical", "SPN_C015_CoverPositionShift_Horizontal"},
       T(CSpinEditBox_PerfectBinding),
       kDec1},
      {57, {"BMP_T018_FinishingBitmap"}, T(CFinishingBitmap), {}},
      {57, {"BMP_T018_BookletFinishingBitmap"}, T(CBitmapCtrl_NupBooklet), {}},
      {57, {"LST_C010_PerfectBindingSettingSummary"}, T(CListBox_PB_Summary), {}},
      // 58: C008 with the C011 picture
      {58, {"SPN_C008_FinishingSizeLength"}, T(CSpinEditBox_FinishingSizeLength), kDec1},
      {58, {"SPN_C008_FinishingSizeWidth"}, T(CSpinEditBox_FinishingSizeWidth), kDec1},
      {58, {"BMP_C008_CutMethodBitmap"}, T(CBitmapCtrl_CutMethod), {}},
      {58, {"BMP_C011_FinishingSizeShiftBitmap"}, T(CBitmapCtrl_FinishingSizeShift), {}},
      {58,
       {"CMB_C008_BodyPaperSize", "CMB_C008_FinishingSize"},
       T(CComboBox_PerfectBindingPaperSize),
       {}},
      {58, {"RBN_C008_Units"}, T(CRadioButtons_Units), kRadio},
      {58, {"CMB_C008_CutMethod"}, T(CComboBox_CutMethod), {}},
      // 59: T019 ("BTN_GeneralDefaults" is table 42's)
      {59, {"RBN_T019_OutputColor"}, T(CRadioButtons_OutputColor), kRadio},
  };
  return rows;
}
#undef T

/// The row of \p name; null when no table lists it.
const Row* FindRow(const std::string& name) {
  // Index built once on the first lookup. It stores pointers into the static vector of Rows, which
  // is const and therefore does not reallocate under them.
  static const std::map<std::string, const Row*> byName = [] {
    // Built in a lambda so that the map can be const and is filled completely before its first
    // use.
    std::map<std::string, const Row*> m;
    for (const Row& r : Rows())
      for (const char* n : r.names) m.emplace(n, &r);
    // If a name stood in two rows, emplace would have kept the first one, which agrees with the
    // rule that the earlier table serves a shared name as long as the rows are in table order.
    return m;
  }();
  auto found = byName.find(name);
  // Null is a normal answer: the layout test takes it as the sign that the control has to be made
  // by its layout type.
  return found == byName.end() ? nullptr : found->second;
}

/// What differs from \p v in \p c (made for the template kTemplate); "" when all holds.
std::string CheckValues(CCtrlBase& c, const Values& v, const Context& x) {
  // Collects every difference instead of stopping at the first, so one run shows all that is wrong
  // with a control, for example "scale; unit flag; ".
  std::string wrong;
  // Appends a message with a separator and drops empty ones, which is how a passed Expect leaves
  // no trace. The result is empty exactly when all checks passed.
  auto add = [&wrong](const std::string& what) {
    if (!what.empty()) wrong += what + "; ";
  };
  // A negative suffix means the row makes no claim, so the class is free to use its own.
  if (v.suffix >= 0) add(Expect(c.GetLabelSuffixId() == v.suffix, "label suffix"));
  // The following checks go by what the control is, not by what the row says it should be. A
  // forgotten value is thus reported: a class that needs one fails on its unset default.
  if (auto* button = dynamic_cast<CButton*>(&c)) {
    // "BTN_T003_SelectPaper" is made with kTemplate but must report "TAB_T003_PaperOutput", the
    // template bound in its table. Without a summaryTemplate, as for "BTN_D001_Defaults", the
    // passed "DLG_D900_ControlBench" is expected.
    const std::string templ = v.summaryTemplate != nullptr ? v.summaryTemplate : kTemplate;
    add(Expect(button->GetTemplateName() == templ, "template name"));
  }
  // Static texts have no fixed template in any row, so the one they were created for is expected
  // back.
  if (auto* text = dynamic_cast<CStaticText*>(&c))
    add(Expect(text->GetTemplateName() == kTemplate, "template name"));
  // The null test guards the comparison, since a std::string must not be compared with a null
  // character pointer. A summary button is also a subject of the template check above when it is a
  // CButton.
  if (auto* summary = dynamic_cast<CButtonSummary*>(&c))
    add(Expect(v.summary != nullptr && summary->GetSummaryName() == v.summary, "summary control"));
  // The decimal test stands before the one for CEditBox_Value, so a box that satisfied both would
  // be judged by its row's places and scale and not by the fixed scale of 1.
  if (auto* decimal = dynamic_cast<CEditBox_Decimal*>(&c)) {
    // Reports a missing row entry in its own words. Without it, a new decimal control with {}
    // would fail only through scale and places, which reads like an error in the control.
    add(Expect(v.places >= 0, "decimal places not in the row"));
    add(Expect(decimal->GetScale() == v.scale, "scale"));
    // Separate from the places because a box with fixed places and one that follows the unit can
    // show the same number in millimetres; the flag is what tells them apart.
    add(Expect(decimal->PlacesFollowUnit() == v.unitDependent, "unit flag"));
    // No unit is chosen before this call, and the row's number is meant for millimetres. For a box
    // that follows the unit, another unit may give another count, so the table of expectations
    // must not be read as valid for all units.
    add(Expect(decimal->GetDecimalPlaces() == v.places, "places (millimetres)"));
  } else if (auto* value = dynamic_cast<CEditBox_Value*>(&c)) {
    // A value box that is not decimal has to store its number unscaled. The rows carry nothing for
    // this, so the 1 is fixed here.
    add(Expect(value->GetScale() == 1, "whole-number scale"));
  } else {
    // Reached when the control is neither kind of value box; places in its row then show that the
    // row expects a number box where the table built something else.
    add(Expect(v.places < 0, "not a decimal box"));
  }
  // has_value is tested first, so an unset flag gives a failure message rather than a read of an
  // empty optional. The else branch reports the reverse case, a flag in the row of a class that
  // has none.
  if (auto* tray = dynamic_cast<CComboBox_InputBinAndPaperInfo*>(&c))
    add(Expect(v.jobPaper.has_value() && tray->IsJobPaper() == *v.jobPaper, "job-paper flag"));
  else
    add(Expect(!v.jobPaper.has_value(), "not a tray box"));
  // Covers CClickIconCtrl and what derives from it. The rows expect (8, 8) for the booklet icons
  // and (9, 9) for the colour mode icons.
  if (auto* icon = dynamic_cast<CClickIconCtrl*>(&c)) {
    // Copied once so that both coordinates compared come from the same call.
    const POINT at = icon->GetIconPosition();
    add(Expect(v.icon.has_value() && at.x == v.icon->x && at.y == v.icon->y, "icon position"));
  } else {
    // Catches a row that expects an icon position for a control that turned out to be no click
    // icon.
    add(Expect(!v.icon.has_value(), "not a click icon"));
  }
  // A row without a direction leaves -1, which matches neither 0 nor 1, so it fails for a move
  // button.
  if (auto* move = dynamic_cast<CButton_SP_Move*>(&c))
    add(Expect(move->GetDirection() == v.direction, "move direction"));
  // Tests for null before comparing, for the same reason as the summary name. The decimal places
  // of these boxes are checked separately above, as their rows give both.
  if (auto* margin = dynamic_cast<CSpinEditBox_PrintMargins*>(&c))
    add(Expect(v.orientation != nullptr && margin->GetOrientation() == v.orientation,
               "orientation"));
  // Applies to every iconic list box the tables build, so a new one has to bring its own IconList.
  if (auto* list = dynamic_cast<CIconicListBox*>(&c)) {
    const IconList* i = v.icons;
    // The null test leads the chain because all later terms read through i.
    add(Expect(i != nullptr && list->GetDefaultIcon() == i->icon &&
                   list->GetIconSize() == i->size && list->GetItemHeight() == i->height &&
                   list->GetTextLeft() == i->textLeft && list->GetIconLeft() == i->iconLeft,
               "icon-list parameters"));
  }
  // The rows expect "*Bitmap:" for the plain choosers of T003 and T013 and "*Bitmap2:" for the
  // Kestro ones, so a control built with the other picture keyword is noticed.
  if (auto* favorite = dynamic_cast<CComboBox_SelectFavoriteName*>(&c))
    add(Expect(v.keyword != nullptr && favorite->GetKeyword() == v.keyword, "picture keyword"));
  // Runs after the generic checks and adds its message to the same list. The function casts
  // without checking, so it relies on the control being of the class the row names.
  if (v.kept != nullptr) add(v.kept(c, x));
  return wrong;
}

// The test's hooks: a one-entry code table and the favourite parts of the one favourite
// information the tests pass.
void* g_favoriteInfo = nullptr;
// Two separate variables, used just for their distinct addresses. Their contents have no meaning,
// and no code may read a favourite object through them.
int g_regMark = 0, g_uiMark = 0;
// Stands in for the function that splits favourite information into its registry and interface
// parts. It accepts one pointer only, the one SetUp stored, and returns false for others without
// touching reg and ui.
bool PartsOfTestInfo(void* info, CFavoriteRegInfo*& reg, CFavoriteUIInfo*& ui) {
  // The null test is needed in its own right: while no test is set up, g_favoriteInfo is null too,
  // and a null info would otherwise count as a match.
  if (info == nullptr || info != g_favoriteInfo) return false;
  reg = reinterpret_cast<CFavoriteRegInfo*>(&g_regMark);
  ui = reinterpret_cast<CFavoriteUIInfo*>(&g_uiMark);
  return true;
}

/// The sample's data manager over a screen whose layout may lack the names a test makes:
/// such a name has no item, feature or layout type (where the layout reports a failure).
/// It answers some current options itself (a missing answer fails as an unreadable
/// setting).
class AnsweringDataMgr : public pftest::SampleDataMgr {
 public:
  // Overrides by feature name with three outcomes: no entry asks the sample, an entry without a
  // value makes the read fail, and an entry with a value is returned as the current option.
  std::map<std::string, std::optional<std::string>> answers;

  // Answers from the map before the sample. ConditionsAreReadAtConstruction uses this to steer
  // which class the creator picks without changing the sample's own settings.
  HRESULT GetOptionString(const std::string& feature, std::string& option) override {
    auto found = answers.find(feature);
    if (found == answers.end()) return SampleDataMgr::GetOptionString(feature, option);
    // An empty optional stands for a setting that cannot be read. The option string is left
    // untouched in that case, so a caller has to go by the result code.
    if (!found->second) return E_FAIL;
    option = *found->second;
    return S_OK;
  }
  // Turns the layout's std::invalid_argument for an unknown name into a plain "not found". The row
  // test needs this because most names of the tables have no item in the sample's layout. Other
  // exception types still pass through and end the test.
  bool GetResource(const std::string& name, const std::string& attribute, std::u16string& libraries,
                   uint32_t& id) override {
    try {
      return SampleDataMgr::GetResource(name, attribute, libraries, id);
    } catch (const std::invalid_argument&) {
      return false;
    }
  }
  // A name the layout does not know counts as a control without a feature, so its constructor can
  // run to the end. Names the layout does know get the sample's answer unchanged.
  bool GetFeature(const std::string& name, std::string& feature) override {
    try {
      return SampleDataMgr::GetFeature(name, feature);
    } catch (const std::invalid_argument&) {
      return false;
    }
  }
  // Same conversion as GetFeature, for the call that asks for several features of one item. The
  // vector is not filled or cleared here on failure.
  bool GetLayoutFeatures(const std::string& name, std::vector<std::string>& features) override {
    try {
      return SampleDataMgr::GetLayoutFeatures(name, features);
    } catch (const std::invalid_argument&) {
      return false;
    }
  }
  // Unknown names get type 0 in place of an exception. A test that needs a real layout type has to
  // use a name of the sample, as ControlFallsBackToTheLayoutType does.
  int32_t GetLayoutTypeID(const std::string& name) override {
    try {
      return SampleDataMgr::GetLayoutTypeID(name);
    } catch (const std::invalid_argument&) {
      return 0;
    }
  }
  // An unknown name yields an empty attribute; the text argument is not set by this handler.
  std::string GetLayoutAttrID(std::string& text, const std::string& keyword,
                              const std::string& name) override {
    try {
      return SampleDataMgr::GetLayoutAttrID(text, keyword, name);
    } catch (const std::invalid_argument&) {
      return {};
    }
  }
  // Unknown names are placed at level 0, so that asking for the level of a table name missing from
  // the layout does not end the construction.
  int32_t GetLayoutLevel(const std::string& name) override {
    try {
      return SampleDataMgr::GetLayoutLevel(name);
    } catch (const std::invalid_argument&) {
      return 0;
    }
  }
};

// Adds the answering data manager, a favourite cache and the replaced creator hook to the control
// bench. Two managers exist side by side: m_answering, which tolerates unknown names and is used
// by most tests, and the bench's m_data, which the layout test uses with real names.
class NameTablesTest : public pftest::ControlBenchTest {
 protected:
  // The base has to come first, since it creates the screen and the handlers that Attach passes
  // on.
  void SetUp() override {
    ControlBenchTest::SetUp();
    // A fatal assertion in the base SetUp leaves only that function. Without this test the lines
    // below would go on with members that may not have been created.
    if (HasFatalFailure()) return;
    // Must come before any control is made, because the creators built by Creator work over
    // m_answering by default.
    Attach(m_answering);
    // The cache is built over the bench's m_data, not over m_answering, so answers set by a test
    // do not reach it through that manager.
    m_favorites = std::make_unique<CFavoriteDataCache>(&m_data);
    // Same pointer the tests pass as favourite information; PartsOfTestInfo recognises it by this
    // address.
    g_favoriteInfo = m_favorites.get();
    // Saved before the hooks are overwritten, so that TearDown can put back what was there when
    // the test began.
    m_savedHooks = GetCtrCreatorHooks();
    GetCtrCreatorHooks() = CtrCreatorHooks{PartsOfTestInfo};
  }
  // Undoes SetUp from the end: the hook goes first so nothing can ask for parts any more, then the
  // pointer is cleared and the cache is freed, and last the base releases the data manager the
  // cache was built over.
  void TearDown() override {
    // The hooks live outside the fixture and outlast it. Restoring them also repairs the case
    // where a test cleared getFavoriteParts itself.
    GetCtrCreatorHooks() = m_savedHooks;
    g_favoriteInfo = nullptr;
    m_favorites.reset();
    ControlBenchTest::TearDown();
  }
  // Gives a data manager the same parts the bench already owns. All of them are passed as raw
  // pointers and stay owned by the fixture, so the manager must not be used after TearDown. It
  // also serves a manager local to one test.
  void Attach(AnsweringDataMgr& data) {
    data.SetDeviceModelMgr(&m_mgr);
    data.SetLayoutHandler(&m_layout);
    data.SetCstHandler(m_cst.get());
    data.SetResourceHandler(m_resources.get());
    data.description = m_desc.get();
  }
  // Builds a fresh creator for each call, over m_answering unless a test names another manager.
  // The creator is a temporary; the controls it returns are owned by the caller and live on after
  // it.
  CCtrCreator Creator(IDataMgr* data = nullptr) {
    return CCtrCreator(m_info.get(), data != nullptr ? data : &m_answering);
  }
  // Gathers the pointers that controls made by ByName with m_favorites should hold. It goes
  // together with m_answering, not with a manager passed explicitly.
  Context Ctx() {
    return {&m_answering, m_favorites.get(), reinterpret_cast<CFavoriteRegInfo*>(&g_regMark),
            reinterpret_cast<CFavoriteUIInfo*>(&g_uiMark)};
  }
  // Asks the name tables alone, without the fallback to the layout type. A null result therefore
  // means that no table built the name, either because it is not listed or because a prerequisite
  // was missing.
  std::unique_ptr<CCtrlBase> ByName(const std::string& name, void* favoriteInfo,
                                    IDataMgr* data = nullptr) {
    return std::unique_ptr<CCtrlBase>(
        Creator(data).CreateByName(name, m_screen->Dialog(), kTemplate, favoriteInfo));
  }

  AnsweringDataMgr m_answering;
  // Valid from SetUp to TearDown. Tests pass its address as the untyped favourite information, and
  // g_favoriteInfo holds the same address meanwhile.
  std::unique_ptr<CFavoriteDataCache> m_favorites;
  CtrCreatorHooks m_savedHooks;
};

// Applied to a reference of a polymorphic class, typeid gives the class actually built and not
// CCtrlBase. An exact match is wanted: a dynamic_cast would also accept a class derived from the
// expected one.
std::type_index TypeOf(const CCtrlBase& c) { return std::type_index(typeid(c)); }

// Procedure for a tab or page opened as a child. It returns nonzero for WM_INITDIALOG, which lets
// the system set the initial focus, and zero otherwise, which leaves each message to the default
// dialog handling.
INT_PTR CALLBACK PageProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Builds every listed name once and compares it with its row in three steps: the table that serves
// it, the class, and the construction values. Favourite information is passed for all names, so
// rows that need it and rows that ignore it go through the same path.
TEST_F(NameTablesTest, EveryRowBuildsItsClassWithItsValuesFromItsTable) {
  for (const Row& row : Rows()) {
    for (const char* name : row.names) {
      SCOPED_TRACE(name);
      // The number is checked apart from the class, because many tables build the same class:
      // CStaticText_Units, for example, is made by tables 10, 26, 28 and others, so a name that
      // moved between them would not show in its type.
      EXPECT_EQ(Creator().FindNameTable(name, m_screen->Dialog(), kTemplate, m_favorites.get()),
                row.table);
      std::unique_ptr<CCtrlBase> control = ByName(name, m_favorites.get());
      // Fatal, since the checks below dereference the control. The traced name tells which row
      // ended the test; rows after it are then not examined.
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(TypeOf(*control), std::type_index(*row.made));
      EXPECT_EQ(control->GetControlName(), name);
      // This and the next two checks confirm that the constructor arguments reached the base
      // class, which a table entry with swapped or missing arguments would break.
      EXPECT_EQ(control->GetUIInfo(), m_info.get());
      EXPECT_EQ(control->GetDataMgr(), &m_answering);
      EXPECT_EQ(control->GetDialogWindow(), m_screen->Dialog());
      // Comparing with an empty string makes the test output print the list of differences itself.
      EXPECT_EQ(CheckValues(*control, row.values, Ctx()), "");
    }
  }
}

// Checks lookup order apart from construction. Some names are asked with a template whose number
// differs from their own, such as "BTN_D035_CoverSelectPaper" for "TAB_T013_Basic", and still have
// to come from their usual table.
TEST_F(NameTablesTest, TheTablesAreAskedInOrderAndServeNamesOfOtherTemplates) {
  struct Case {
    const char* name;
    const char* templateName;
    // For a name that two tables could serve, this is the lower number: "BTN_T005_Defaults"
    // belongs to 8 by its row above, although table 14 holds most other T005 names.
    int table;
  };
  // A table ignores the template name; a name of two tables comes from the earlier.
  const Case cases[] = {
      {"BTN_GeneralDefaults", "TAB_T019_General", 42},
      {"BTN_T005_Defaults", "TAB_T005_Graphics", 8},
      {"TXT_D060_PaperSizeZoomInfo", "DLG_D060_TransparencySeparators", 42},
      {"CMB_D061_CreepPaperType", "DLG_D061_PosterBooklet_Creep", 56},
      {"EDT_T003_PaperSummary", "TAB_T003_PaperOutput", 3},
      {"BTN_T014_Browse", "TAB_T014_WatermarkForm", 34},
      {"BMP_C011_FinishingSizeShiftBitmap", "CTAB_C011_FinishingSizeShift", 58},
      {"BTN_D035_CoverSelectPaper", "TAB_T013_Basic", 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No favourite information is passed, since none of these names comes from table 16, whose
    // entries depend on it.
    EXPECT_EQ(Creator().FindNameTable(c.name, m_screen->Dialog(), c.templateName, nullptr),
              c.table);
  }
  // Builds the one case where the argument and the fixed template differ visibly: the screen says
  // "TAB_T013_Basic", but the button has to report the cover dialog bound in its table entry.
  std::unique_ptr<CCtrlBase> cover(Creator().CreateByName(
      "BTN_D035_CoverSelectPaper", m_screen->Dialog(), "TAB_T013_Basic", nullptr));
  auto* button = dynamic_cast<CButton_SPSelectPaper*>(cover.get());
  // Fatal because the two lines below read through the pointer. The cast also fails when the
  // control was not built at all.
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetTemplateName(), "DLG_D035_AddCovers");
  EXPECT_EQ(button->GetSummaryName(), "EDT_D035_CoverPaperSummary");
}

// Variants of one listed name that must all miss: another case, one character short, a trailing
// space, a leading character, a case change inside the name, and the empty name. They would be
// accepted by a lookup that ignores case, trims or compares prefixes.
TEST_F(NameTablesTest, OnlyTheWholeNameMatches) {
  for (const char* name :
       {"cmb_d022_rgbcolorcorrection", "CMB_D022_RGBColorCorrectio", "CMB_D022_RGBColorCorrection ",
        "XCMB_D022_RGBColorCorrection", "CMB_D022_RgbColorCorrection", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ByName(name, nullptr), nullptr);
  }
}

// Shows the two stages of CreateControl: first the name tables, then the layout type. The bench
// names reach the second stage, and "BTN_D001_Defaults" at the end stops at the first.
TEST_F(NameTablesTest, ControlFallsBackToTheLayoutType) {
  // The bench's names are in no table: each is made by its layout type.
  for (const char* name : {"TXT_D900_Collate", "CMB_D906_CoverStock", "CHK_D901_EcoPrint"}) {
    SCOPED_TRACE(name);
    // Establishes the premise that no table knows the name; otherwise the comparison below would
    // not say anything about the fallback.
    EXPECT_EQ(ByName(name, nullptr), nullptr);
    std::unique_ptr<CCtrlBase> made(
        Creator().CreateControl(name, m_screen->Dialog(), kTemplate, nullptr));
    // The expected class is obtained from CreateByLayoutType itself, so this test does not repeat
    // the mapping from layout types to classes and stays valid when that mapping changes.
    std::unique_ptr<CCtrlBase> generic(
        Creator().CreateByLayoutType(name, m_screen->Dialog(), kTemplate));
    ASSERT_NE(made, nullptr);
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(TypeOf(*made), TypeOf(*generic));
  }
  std::unique_ptr<CCtrlBase> named(
      Creator().CreateControl("BTN_D001_Defaults", m_screen->Dialog(), kTemplate, nullptr));
  // The counterpart: a listed name gets its own class and not the generic button of its layout
  // type.
  EXPECT_NE(dynamic_cast<CButton_DefaultAccounting*>(named.get()), nullptr);
}

// The five names of table 16 are tried in three ways that each lack something: no information,
// information the hook does not recognise, and good information without a hook. All have to give
// null and no half-built control.
TEST_F(NameTablesTest, SaveAndLoadSettingRowsNeedFavouriteInformation) {
  const char* names[] = {"CMB_D018_SaveSettingName", "BTN_D018_DeleteSetting",
                         "BTN_D019_DeleteSetting", "BTN_D018_SaveSetting",
                         "CMB_D019_LoadSettingName"};
  // Its address is a non-null pointer that differs from g_favoriteInfo, so PartsOfTestInfo returns
  // false for it. The value is not read.
  int other = 0;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ByName(name, nullptr), nullptr) << "no favourite information";
    EXPECT_EQ(ByName(name, &other), nullptr) << "information without the parts";
  }
  // From here on even the right information cannot be split into parts, so the creator has to cope
  // with an empty hook. TearDown puts the saved hooks back.
  GetCtrCreatorHooks().getFavoriteParts = nullptr;
  for (const char* name : names) EXPECT_EQ(ByName(name, m_favorites.get()), nullptr) << name;
}

// Counterpart of the previous test: the D048 entries have no prerequisite, so a null favourite
// pointer still gives a control, which stores the null as it came.
TEST_F(NameTablesTest, EditSettingRowsKeepWhatTheyAreGiven) {
  std::unique_ptr<CCtrlBase> list = ByName("LST_D048_FavoriteList", nullptr);
  auto* favorites = dynamic_cast<CListBox_FavoriteList*>(list.get());
  ASSERT_NE(favorites, nullptr) << "no prerequisite";
  EXPECT_EQ(favorites->GetFavoriteInfo(), nullptr);
}

// These buttons pass through three different tables, 13, 42 and 44, but none of the entries may
// fix a template. Using "TAB_T013_Basic" for all three shows it, as the T003 and T016 names would
// otherwise report their own tab.
TEST_F(NameTablesTest, PrinterStatusButtonsKeepTheirTemplate) {
  for (const char* name : {"BTN_T003_InvokeEWS", "BTN_T013_InvokeEWS", "BTN_T016_InvokeEWS"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<CCtrlBase> made(
        Creator().CreateByName(name, m_screen->Dialog(), "TAB_T013_Basic", nullptr));
    auto* button = dynamic_cast<CButton_PrinterStatus*>(made.get());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetTemplateName(), "TAB_T013_Basic");
  }
}

// The class of two names depends on current options read while the control is made. Each case sets
// the answers first and builds afterwards; changing them after construction would test nothing.
TEST_F(NameTablesTest, ConditionsAreReadAtConstruction) {
  struct Case {
    const char* name;
    // Their meaning depends on the name: for the mixed-size picture they are the pattern and then
    // the PDL kind, for the sender box the first is the device platform and the second just
    // appears in the trace.
    std::optional<std::string> first, second;  // null: unreadable
    const std::type_info* made;
  };
  // Placed in the answers map, this empty optional makes GetOptionString return E_FAIL, unlike a
  // missing entry, which would ask the sample.
  const std::optional<std::string> unreadable;
  // The cases fix an order of decisions for the picture: the pattern "Second" wins whatever the
  // PDL kind is; otherwise "PLW" gives the PLW class, even when the pattern is unreadable; all
  // else gives the plain class. The pair "second", "plw" lands there too, since both comparisons
  // respect case.
  const Case cases[] = {
      // "pfsst_MixSizeSettingPattern", then "PDLKind".
      {"BMP_D010_MixBitmap", "Second", "PLW", &typeid(CBitmapCtrl_MixBitmap_Second)},
      {"BMP_D010_MixBitmap", "Second", "HBPL", &typeid(CBitmapCtrl_MixBitmap_Second)},
      {"BMP_D010_MixBitmap", "First", "PLW", &typeid(CBitmapCtrl_MixBitmap_PLW)},
      {"BMP_D010_MixBitmap", unreadable, "PLW", &typeid(CBitmapCtrl_MixBitmap_PLW)},
      {"BMP_D010_MixBitmap", "second", "plw", &typeid(CBitmapCtrl_MixBitmap)},
      {"BMP_D010_MixBitmap", "First", "HBPL", &typeid(CBitmapCtrl_MixBitmap)},
      {"BMP_D010_MixBitmap", unreadable, unreadable, &typeid(CBitmapCtrl_MixBitmap)},
      // "pfsst_DevicePF".
      {"EDT_T012_SenderName", "Tolvar", unreadable, &typeid(CEditBox_SenderName)},
      {"EDT_T012_SenderName", "Standard", unreadable, &typeid(CEditBoxSBCS)},
      {"EDT_T012_SenderName", "tolvar", unreadable, &typeid(CEditBoxSBCS)},
      {"EDT_T012_SenderName", unreadable, unreadable, &typeid(CEditBoxSBCS)},
  };
  AnsweringDataMgr& data = m_answering;
  for (const Case& c : cases) {
    // Selects which option names the two values are stored under.
    const bool mix = std::string(c.name) == "BMP_D010_MixBitmap";
    SCOPED_TRACE(std::string(c.name) + " " + c.first.value_or("(unreadable)") + " " +
                 c.second.value_or("(unreadable)"));
    // Removes the answers of the previous case. Without this, a value set for one name would still
    // be in force for the next.
    data.answers.clear();
    data.answers[mix ? "pfsst_MixSizeSettingPattern" : "pfsst_DevicePF"] = c.first;
    // Set for the picture only, so for the sender box a question about "PDLKind" would get the
    // sample's answer.
    if (mix) data.answers["PDLKind"] = c.second;
    std::unique_ptr<CCtrlBase> made = ByName(c.name, nullptr, &data);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(TypeOf(*made), std::type_index(*c.made));
    // Checks the code table on each control that is a CBitmapCtrl_MixBitmap, whichever branch of
    // the choice made it. For the sender box the cast gives null and the check is passed over.
    if (auto* first = dynamic_cast<CBitmapCtrl_MixBitmap*>(made.get())) {
      EXPECT_EQ(first->GetCodeTable().size(), 770u) << "the code table is loaded";
    }
  }
}

// --- Named menu entries --------------------------------------------------------------------

TEST_F(NameTablesTest, NamedMenusAndItems) {
  struct Case {
    // A name counts only together with its type: "MI_PaperSize" makes an entry as a menu item but
    // nothing as a menu or a separator, and "MN_CoverSelectPaper" makes nothing as an item.
    int32_t layoutType;
    const char* name;
    const std::type_info* made;  // null: nothing
  };
  // Includes names that must give nothing, among them "MI_Inputbin", which differs from a listed
  // name in the case of one letter, and "MI_D900_Other", which is not listed at all.
  const Case cases[] = {
      {kLayoutMenu, "MN_CoverSelectPaper", &typeid(CMenu_SPSelectPaper)},
      {kLayoutMenu, "MN_BackCoverSelectPaper", &typeid(CMenu_SPSelectPaper)},
      {kLayoutMenu, "MN_InsertSelectPaper", &typeid(CMenu_SPSelectPaper)},
      {kLayoutMenu, "MN_ExceptionSelectPaper", &typeid(CMenu_SPSelectPaper)},
      {kLayoutMenu, "MN_D900_Button", nullptr},
      {kLayoutMenu, "MI_PaperSize", nullptr},
      {kLayoutMenuItem, "MN_CoverSelectPaper", nullptr},
      {kLayoutMenuItem, "MI_PaperSize", &typeid(CMenuItems_PaperSize)},
      {kLayoutMenuItem, "MI_InputBin", &typeid(CMenuItems_InputBin)},
      {kLayoutMenuItem, "MI_TransparencySeparators", &typeid(CMenuAction_TransparencySeparators)},
      {kLayoutMenuItem, "MI_MixedSizeSettings", &typeid(CMenuAction_MixedSizeSettings)},
      {kLayoutMenuItem, "MI_SeparatorsCovers", &typeid(CMenuAction_SeparatorsCovers)},
      {kLayoutMenuItem, "MI_PaperInDevice", &typeid(CMenuItems_PaperInDevice)},
      {kLayoutMenuItem, "MI_SPPaperInDevice", &typeid(CMenuItems_SPPaperInDevice)},
      {kLayoutMenuItem, "MI_SPPaperInDevice2nd", &typeid(CMenuItems_SPPaperInDevice)},
      {kLayoutMenuItem, "MI_SPNoChange", &typeid(CMenuAction_SPNoChange)},
      {kLayoutMenuItem, "MI_SPTray8Inserter", &typeid(CMenuAction_SPTray8Inserter)},
      {kLayoutMenuItem, "MI_SPTray8Inserter2nd", &typeid(CMenuAction_SPTray8Inserter)},
      {kLayoutMenuItem, "MI_CoverPaperSize", &typeid(CMenuItems_SPPaper)},
      {kLayoutMenuItem, "MI_CoverPaperColor", &typeid(CMenuItems_SPPaper)},
      {kLayoutMenuItem, "MI_CoverPaperType", &typeid(CMenuItems_SPPaper)},
      {kLayoutMenuItem, "MI_BackCoverPaperSize", &typeid(CMenuItems_SPPaper)},
      {kLayoutMenuItem, "MI_BackCoverPaperColor", &typeid(CMenuItems_SPPaper)},
      {kLayoutMenuItem, "MI_BackCoverPaperType", &typeid(CMenuItems_SPPaper)},
      {kLayoutMenuItem, "MI_InsertPaperSize", &typeid(CMenuItems_SPPaper)},
      {kLayoutMenuItem, "MI_InsertPaperColor", &typeid(CMenuItems_SPPaper)},
      {kLayoutMenuItem, "MI_InsertPaperType", &typeid(CMenuItems_SPPaper)},
      {kLayoutMenuItem, "MI_ExceptionPaperSize", &typeid(CMenuItems_SPPaper)},
      {kLayoutMenuItem, "MI_ExceptionPaperColor", &typeid(CMenuItems_SPPaper)},
      {kLayoutMenuItem, "MI_ExceptionPaperType", &typeid(CMenuItems_SPPaper)},
      {kLayoutMenuItem, "MI_Watermark", &typeid(CMenuItems_Watermark)},
      {kLayoutMenuItem, "MI_NewWatermark", &typeid(CMenuAction_NewWM)},
      {kLayoutMenuItem, "MI_EditWatermark", &typeid(CMenuAction_EditWM)},
      {kLayoutMenuItem, "MI_DeleteWatermark", &typeid(CMenuAction_DelWM)},
      {kLayoutMenuItem, "MI_Inputbin", nullptr},
      {kLayoutMenuItem, "MI_D900_Other", nullptr},
      {kLayoutMenuSeparator, "MI_PaperSize", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CMenuEntry> entry(
        Creator().CreateNamedMenuEntry(m_screen->Dialog(), c.layoutType, c.name, 7));
    // An expected null ends the case here, since the remaining checks need an entry.
    if (c.made == nullptr) {
      EXPECT_EQ(entry, nullptr);
      continue;
    }
    ASSERT_NE(entry, nullptr);
    // Binding a reference first gives typeid a plain polymorphic lvalue, so the class actually
    // built is compared and no overloaded operator stands inside the typeid expression.
    const CMenuEntry& made = *entry;
    EXPECT_EQ(std::type_index(typeid(made)), std::type_index(*c.made));
    EXPECT_EQ(entry->GetControlName(), c.name);
    EXPECT_EQ(entry->GetDialogWindow(), m_screen->Dialog());
  }
  // Some entries need data beyond their name. The tray item is built again to look at what the
  // creator computed for it, here the string of paper sizes found in more than one tray.
  std::unique_ptr<CMenuEntry> trays(
      Creator().CreateNamedMenuEntry(m_screen->Dialog(), kLayoutMenuItem, "MI_InputBin", 1));
  auto* inputBin = dynamic_cast<CMenuItems_InputBin*>(trays.get());
  ASSERT_NE(inputBin, nullptr);
  std::u16string duplicates;
  // Called for the string it writes; its result is not used. The same function over the same data
  // manager gives the expected value, so the test does not depend on which trays the sample holds.
  CountTrayPaperSizes(duplicates, &m_answering);
  EXPECT_EQ(inputBin->GetDuplicateSizes(), duplicates);
  std::unique_ptr<CMenuEntry> watermarks(
      Creator().CreateNamedMenuEntry(m_screen->Dialog(), kLayoutMenuItem, "MI_NewWatermark", 1));
  auto* added = dynamic_cast<CMenuAction_NewWM*>(watermarks.get());
  ASSERT_NE(added, nullptr);
  // The menu action must work on the list shared through the data manager, the same requirement
  // the WmList check puts on the watermark buttons.
  EXPECT_EQ(added->GetWaterMarkList(), CWaterMarkList::GetInstance(&m_answering));
}

TEST_F(NameTablesTest, AHiddenFeatureMakesNoNamedItem) {
  // "MI_Watermark" bound to a feature the rules hide (state 10), asked before the names.
  struct HiddenDataMgr : AnsweringDataMgr {
    // Binds the one name to an invented feature, as a layout item would. All other names go to the
    // answering manager, which reports no feature for names the layout does not know.
    bool GetFeature(const std::string& name, std::string& feature) override {
      if (name != "MI_Watermark") return AnsweringDataMgr::GetFeature(name, feature);
      feature = "HiddenWatermarks";
      return true;
    }
    // Reports the invented feature as hidden and leaves the state of every other feature to the
    // sample.
    int32_t GetConstraintState(const char* feature) override {
      if (std::string(feature) == "HiddenWatermarks") return kCstHide;
      return SampleDataMgr::GetConstraintState(feature);
    }
  } data;
  // The local manager starts without handlers and needs the fixture's parts before a creator can
  // use it.
  Attach(data);
  CCtrCreator creator(m_info.get(), &data);
  // NamedMenusAndItems builds this same name and type successfully, so the null here is due to the
  // hidden feature and not to the name.
  EXPECT_EQ(creator.CreateNamedMenuEntry(m_screen->Dialog(), kLayoutMenuItem, "MI_Watermark", 1),
            nullptr);
  // Control case with the same manager and creator: an item whose feature is not hidden is still
  // made, which shows that the null above is not caused by the substitute manager.
  std::unique_ptr<CMenuEntry> shown(
      creator.CreateNamedMenuEntry(m_screen->Dialog(), kLayoutMenuItem, "MI_EditWatermark", 1));
  EXPECT_NE(dynamic_cast<CMenuAction_EditWM*>(shown.get()), nullptr);
}

// --- The sample's layouts ------------------------------------------------------------------

TEST_F(NameTablesTest, SampleLayoutsBuildTheClassesTheirTablesName) {
  const char* templates[] = {
      "DLG_D002_SecurePrint",
      "DLG_D026_EditWatermark",
      "DLG_D029_About",
      "DLG_D043_SpecifyPage",
      "DLG_D044_SpecifyCollate",
      "DLG_D052_CustomForm",
      "DLG_D900_ControlBench",
      "DLG_D901_Screen",
      "DLG_D036_AddInserts",
      "DLG_D037_AddExceptions",
      "DLG_D906_ComboBench",
      "DLG_D907_EditBench",
      "DLG_D908_NumEditBench",
      "DLG_D910_PictureBench",
      "DLG_D911_ButtonBench",
      "CTAB_C004_EdgeErase",
      "TAB_T010_SpecialPages",
      "TAB_T012_Fax",
      "TAB_T013_Basic",
      "TAB_T016_TrayOutput",
      "TAB_T018_PerfectBinding",
      "TAB_T900_Plain",
  };
  // Counts the controls that came from a table row, so that the final check can tell a real pass
  // from one where no name matched.
  int named = 0;
  for (const char* templ : templates) {
    SCOPED_TRACE(templ);
    std::u16string libraries;
    uint32_t id = 0;
    // Uses the bench's own m_data rather than the answering manager, so an unknown name throws
    // here. All names come from the layout itself and have to be known to it.
    ASSERT_TRUE(m_data.GetResource(templ, "Resource", libraries, id));
    // The template's dialog from the library that holds it.
    HMODULE library = m_data.FindResourceModule(libraries, static_cast<int>(id), RT_DIALOG);
    ASSERT_NE(library, nullptr);
    // A dialog opens on its own; a tab or page opens as a child of the bench dialog.
    m_screen = std::make_unique<pftest::BenchScreen>(&m_data, m_info.get());
    HWND page = nullptr;
    // Tries the template as a dialog of its own first. When that fails, a fresh screen is opened
    // with the bench dialog, and the template becomes a child page of it.
    if (!m_screen->Open(library, static_cast<int>(id))) {
      m_screen = std::make_unique<pftest::BenchScreen>(&m_data, m_info.get());
      ASSERT_TRUE(m_screen->Open(m_library, kBenchDialog));
      // Created without being a dialog of the screen object, so the test has to destroy this
      // window itself at the end of the round.
      page = CreateDialogParamW(library, MAKEINTRESOURCEW(id), m_screen->Dialog(), &PageProc, 0);
      ASSERT_NE(page, nullptr) << "dialog " << id;
    }
    // Controls must be created with the window that really contains their items: the page if there
    // is one, else the dialog.
    HWND dialog = page != nullptr ? page : m_screen->Dialog();
    std::list<std::string> names;
    ASSERT_TRUE(m_data.EnumLayout(templ, names, true));
    CCtrCreator creator(m_info.get(), &m_data);
    // Keeps the controls of one template alive together, as on a real screen, until the whole
    // layout has been walked.
    std::vector<std::unique_ptr<CCtrlBase>> kept;
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      // No favourite information is given, so a row of table 16 would give null and fail below. A
      // template with such names cannot simply be added to the list above.
      std::unique_ptr<CCtrlBase> made(creator.CreateControl(name, dialog, templ, nullptr));
      const Row* row = FindRow(name);
      if (row == nullptr) {
        std::unique_ptr<CCtrlBase> generic(creator.CreateByLayoutType(name, dialog, templ));
        // Both may be null, because some layout items have no control class; what matters is that
        // the two ways agree. The assertion is fatal since the type comparison needs both objects.
        ASSERT_EQ(made == nullptr, generic == nullptr);
        if (made != nullptr) {
          EXPECT_EQ(TypeOf(*made), TypeOf(*generic));
        }
        continue;
      }
      ++named;
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(TypeOf(*made), std::type_index(*row->made));
      // A named class initialises wherever the generic class of its item does (an item
      // without a feature, as the sample's watermark defaults button, fails either way).
      CToolTip* tip = made->IsToolTipEnabled() ? &m_screen->Tip() : nullptr;
      // Init binds the control to its window item. A failure is accepted only if the generic class
      // fails as well, so the test separates a fault of the named class from an item of the sample
      // that cannot be initialised by either.
      if (!made->Init(tip)) {
        std::unique_ptr<CCtrlBase> generic(creator.CreateByLayoutType(name, dialog, templ));
        EXPECT_TRUE(generic == nullptr || !generic->Init(tip)) << "Init failed";
      }
      // Ownership moves into the vector; made is null afterwards and must not be used further in
      // this round.
      kept.push_back(std::move(made));
    }
    // The controls go before the window they were initialised on, so that their destructors still
    // find it. For a page this has to happen before DestroyWindow in the next line.
    kept.clear();
    if (page != nullptr) DestroyWindow(page);
  }
  // Without this the test would pass even if FindRow matched nothing and each control took the
  // generic branch.
  EXPECT_NE(named, 0) << "the sample's layouts name no table row";
}

}  // namespace
}  // namespace ctrcreator_tables_test
