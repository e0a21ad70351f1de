// pf/ui/src/screens/dspcreator.cpp - the screen factories
// The tables are searched in order and the first equal name wins, so "TAB_T019_General"
// builds the paper/output tab and "D032_InstallableOptions" the paper-size dialog, as
// layouts may rely on. A template the layout does not know, or a screen that cannot be
// made, gives no screen.
#include "qvui/screens/dspcreator.h"

#include "qvpf/datamgr.h"
#include "qvui/favorites/favscreens.h"
#include "qvui/featurecontrols/dlgabout.h"
#include "qvui/layout/layoutscreens.h"
#include "qvui/layout/mixsize.h"
#include "qvui/paper/paperscreens.h"
#include "qvui/screens/dspadvanced.h"
#include "qvui/screens/dsptab.h"
#include "qvui/screens/maintabs.h"
#include "qvui/specialpages/spscreens.h"
#include "qvui/watermark/wmscreens.h"

#include <exception>
#include <string_view>

namespace Qvpf {
namespace {

// Turns a template name into a new screen object of the matching class. Each of the three
// factories has its own table of names and make functions; a name without a row is judged by its
// layout type and may get a generic tab, dialog, property sheet or property page. The template
// name is passed on to the constructor, so one class can serve several templates. The caller owns
// the returned object and must expect null.
template <class Base>
struct ScreenRow {
  // Only a view, so the text must outlive the row; the tables below use string literals.
  std::string_view name;
  // The arguments are the system information, the data manager, the template name and mayChange,
  // in that order.
  Base* (*make)(CSystemUIInfo*, IDataMgr*, const std::string&, bool);
};

// A constructor has no address to store in a table, so this function stands in for it. The return
// converts Screen* to Base*, which compiles only if Screen derives from Base.
template <class Screen, class Base>
Base* MakeScreen(CSystemUIInfo* info, IDataMgr* data, const std::string& name, bool mayChange) {
  return new Screen(info, data, name, mayChange);
}

// Fixes the base class, so a row for a class that is not a CDspBase does not compile.
template <class Screen>
constexpr ScreenRow<CDspBase> TabRow(std::string_view name) {
  return {name, &MakeScreen<Screen, CDspBase>};
}
// The stricter base keeps plain tabs out of the dialog table: CreateDialog has to return a
// CDspDlg.
template <class Screen>
constexpr ScreenRow<CDspDlg> DialogRow(std::string_view name) {
  return {name, &MakeScreen<Screen, CDspDlg>};
}
template <class Screen>
constexpr ScreenRow<CDspPropPage> PageRow(std::string_view name) {
  return {name, &MakeScreen<Screen, CDspPropPage>};
}

// CTabBasic serves both "TAB_T013_Basic" and "TAB_T013_Basic_Kestro"; the constructor still
// receives the full name and so reads the right template.
const ScreenRow<CDspBase> kCreatorTabs[] = {
    TabRow<CTabPaperOutput>("TAB_T003_PaperOutput"),
    TabRow<CTabPaperOutput>("TAB_T019_General"),
    TabRow<CDspAdvanced>("TAB_T007_Advanced"),
    TabRow<CDspAdvancedConfiguration>("TAB_T008_AdvancedConfiguration"),
    TabRow<CTabSepcialPage>("TAB_T010_SpecialPages"),
    TabRow<CTabLayoutWatermark>("TAB_T006_LayoutWatermark"),
    TabRow<CTabBasic>("TAB_T013_Basic"),
    TabRow<CTabBasic>("TAB_T013_Basic_Kestro"),
    TabRow<CTabWatermarkForm>("TAB_T014_WatermarkForm"),
    TabRow<CTabFax>("TAB_T012_Fax"),
    TabRow<CTabConfiguration>("TAB_T001_Configuration"),
    TabRow<CTabTrayOutput>("TAB_T016_TrayOutput"),
    TabRow<CTabTrayOutput>("TAB_T016_TrayOutput_Kestro"),
};

// The number in a name is no key: "DLG_D010_MixedSizeSettings" and its "_Second" form share it, so
// each variant needs a row of its own.
const ScreenRow<CDspDlg> kCreatorDialogs[] = {
    DialogRow<CDlgAdvancedTraySelection>("DLG_D066_AdvancedTraySelection"),
    DialogRow<CDlgSeparatorsCovers>("DLG_D008_SeparatorsCovers"),
    DialogRow<CDlgTransparencySeparators>("DLG_D009_TransparencySeparators"),
    DialogRow<CDlgTransparencySeparators>("DLG_D060_TransparencySeparators"),
    DialogRow<CDlgSaveSetting>("DLG_D018_SaveSetting"),
    DialogRow<CDlgLoadSetting>("DLG_D019_LoadSetting"),
    DialogRow<CDlgEditWatermark>("DLG_D026_EditWatermark"),
    DialogRow<CDlgAbout>("DLG_D029_About"),
    DialogRow<CDlgEnterUserDetails>("DLG_D030_EnterUserDetails"),
    DialogRow<CDlgAddCovers>("DLG_D035_AddCovers"),
    DialogRow<CDlgAddInserts>("DLG_D036_AddInserts"),
    DialogRow<CDlgAddExceptions>("DLG_D037_AddExceptions"),
    DialogRow<CDlgSpecifyPaperSize>("DLG_D034_SpecifyPaperSize"),
    DialogRow<CDlgMixedSizeSettings>("DLG_D010_MixedSizeSettings"),
    DialogRow<CDlgMixedSizeSettings>("DLG_D010_MixedSizeSettings_Second"),
    DialogRow<CDlgSpecifyPaperSize>("D032_InstallableOptions"),
    DialogRow<CDlgSepcialPage>("DLG_D045_SpecialPages"),
    DialogRow<CDlgSPSpecifyPaperSize>("DLG_D040_SPSpecifyPaperSize"),
    DialogRow<CDlgSPSpecifyPaperSize2nd>("DLG_D040_SPSpecifyPaperSize2nd"),
    DialogRow<CDlgCustomForm>("DLG_D052_CustomForm"),
    DialogRow<CDlgBookletCreation>("DLG_D016_BookletCreation"),
    DialogRow<CDlgBookletCreation>("DLG_D025_BookletFinishing"),
    DialogRow<CDlgEditSetting>("DLG_D048_EditSetting"),
    DialogRow<CDlgFavoriteSaveSetting>("DLG_D058_SaveSetting"),
    DialogRow<CDlgTrimmerSquareFold>("DLG_D059_TrimmerSquareFold"),
    DialogRow<CDlgFolding>("DLG_D014_Folding"),
    DialogRow<CDlgFolding>("DLG_D014_FoldingWithTrimmer"),
    DialogRow<CDlgPosterBooklet>("DLG_D061_PosterBooklet"),
    DialogRow<CDlgPosterBooklet>("DLG_D061_PosterBookletWithTrimmer"),
    DialogRow<CDlgPosterBooklet>("DLG_D061_PosterBooklet_Creep"),
    DialogRow<CDlgPosterBooklet>("DLG_D061_PosterBookletWithTrimmer_Creep"),
    DialogRow<CDlgAccounting>("DLG_D001_Accounting"),
    DialogRow<CDlgSecurePrint>("DLG_D002_SecurePrint"),
    DialogRow<CDlgSamplePrint>("DLG_D003_SamplePrint"),
    DialogRow<CDlgPrivateMailbox>("DLG_D092_PrivateMailBox"),
    DialogRow<CDlgPublicMailbox>("DLG_D093_PublicMailBox"),
    DialogRow<CDlgEnvowiz>("DLG_D091_Envowiz"),
    DialogRow<CDlgCACPassword>("DLG_D094_CACPassword"),
};

// Searched by CreatePropPage alone; the other two factories do not find these names.
const ScreenRow<CDspPropPage> kCreatorPages[] = {
    PageRow<CDlgProFileSettings>("CTAB_C002_ProFileSettings"),
    PageRow<CPropPageEdgeErase>("CTAB_C004_EdgeErase"),
    PageRow<CDlgBodyFinishingSettings>("CTAB_C008_BodyFinishingSettings"),
};

// Takes the array by reference so that N is deduced and a new row needs no count. The whole name
// is compared, with case: "DLG_D014_Folding" does not match "DLG_D014_FoldingWithTrimmer". Null
// means no row.
template <class Base, size_t N>
const ScreenRow<Base>* FindScreenRow(const ScreenRow<Base> (&table)[N], const std::string& name) {
  for (const ScreenRow<Base>& row : table)
    if (row.name == name) return &row;
  return nullptr;
}

}  // namespace

// Here mayChange comes before the name, while the make functions and constructors take it last;
// keep the two orders apart when editing the calls.
CDspBase* CDspCreator::CreateTab(CSystemUIInfo* info, IDataMgr* data, bool mayChange,
                                 const std::string& name) {
  if (data == nullptr) return nullptr;
  try {
    if (const auto* row = FindScreenRow(kCreatorTabs, name))
      return row->make(info, data, name, mayChange);
    if (data->GetLayoutTypeID(name) == kLayoutTypeTab)
      return new CDspTab(info, data, name, mayChange);
  } catch (const std::exception&) {
  }
  // Reached for an unknown name, for another layout type and after a caught std::exception, so the
  // caller cannot tell these cases apart.
  return nullptr;
}

CDspDlg* CDspCreator::CreateDialog(CSystemUIInfo* info, IDataMgr* data, bool mayChange,
                                   const std::string& name) {
  if (data == nullptr) return nullptr;
  // Declared outside the try block so that the handler can free a sheet whose CreatePages threw.
  // On the other paths it is still null there, and deleting null does nothing.
  CDspPropSheet* sheet = nullptr;
  try {
    if (const auto* row = FindScreenRow(kCreatorDialogs, name))
      return row->make(info, data, name, mayChange);
    // Only asked when no row matched. A type other than these two leaves the switch and gives
    // null.
    switch (data->GetLayoutTypeID(name)) {
      case kLayoutTypePropSheet:
        sheet = new CDspPropSheet(info, data, name, mayChange);
        // The pages are made before the sheet is returned, so a caller does not get a sheet whose
        // page creation threw.
        sheet->CreatePages();
        return sheet;
      case kLayoutTypeDialog: return new CDspDlg(info, data, name, mayChange);
    }
  } catch (const std::exception&) {
    delete sheet;
  }
  return nullptr;
}

CDspPropPage* CDspCreator::CreatePropPage(CSystemUIInfo* info, IDataMgr* data, bool mayChange,
                                          const std::string& name) {
  if (data == nullptr) return nullptr;
  try {
    // Read before the table is searched, unlike in the other factories: if this call throws a
    // std::exception, even a name with a row gives null.
    const int32_t type = data->GetLayoutTypeID(name);
    if (const auto* row = FindScreenRow(kCreatorPages, name))
      return row->make(info, data, name, mayChange);
    if (type == kLayoutTypePropPage) return new CDspPropPage(info, data, name, mayChange);
  } catch (const std::exception&) {
  }
  return nullptr;
}

}  // namespace Qvpf
