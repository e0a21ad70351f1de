// pf/ui/src/controls/ctrcreator.cpp - the control factory
// The factory never parses a control name: the name tables choose by the whole name and
// everything else by the layout type the layout gives the name.
#include "qvui/controls/ctrcreator.h"

#include "qvpf/cst.h"
#include "qvpf/datamgr.h"
#include "qvui/controls/bitmapctrl.h"
#include "qvui/controls/button.h"
#include "qvui/controls/checkbox.h"
#include "qvui/controls/combobox.h"
#include "qvui/controls/editbox.h"
#include "qvui/controls/editcombobox.h"
#include "qvui/controls/iconctrl.h"
#include "qvui/controls/listbox.h"
#include "qvui/controls/menu.h"
#include "qvui/controls/numeditbox.h"
#include "qvui/controls/radiobuttons.h"
#include "qvui/controls/sliderctrl.h"
#include "qvui/controls/statictext.h"
#include "qvui/controls/timectrl.h"
#include "qvui/controls/treeview.h"
#include "qvui/controls/ctrcreator_hooks.h"
#include "qvui/featurecontrols/fc_menus.h"
#include "qvui/featurecontrols/fc_rowclasses.h"
#include "qvui/paper/traytexts.h"
#include "win/error.h"

#include <initializer_list>
#include <type_traits>
#include <string_view>
#include <vector>

namespace Qvpf {
namespace {

// The clickable picture that fits the bound feature.
CCtrlBase* CreateClickPicture(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                              const std::string& name) {
  // A name without a bound feature goes on with an empty feature string. The two queries below are
  // still made with it, and if neither succeeds the plain click picture at the end is the answer.
  std::string feature;
  if (!data->GetFeature(name, feature)) feature.clear();
  std::vector<std::string> values;
  // Exactly two action values are required. A feature with one value, or with three, is not an
  // action picture here and goes on to the option test.
  if (SUCCEEDED(data->GetFeatureKeywordValue(feature, "*Action:", values)) && values.size() == 2)
    return new CActionBitmap(owner, data, dialog, name);
  // The vector is reused, so action values left from the query above must not be counted as option
  // names.
  values.clear();
  if (SUCCEEDED(data->GetOptionNames(feature, values)) && !values.empty())
    return new CSelectOptionBitmap(owner, data, dialog, name);
  return new CClickBitmap(owner, data, dialog, name);
}

}  // namespace

// Builds the control for a name and hands the raw pointer to the caller, or null when neither step
// knows the name. Only the name tables receive favoriteInfo; a control chosen by layout type is
// built without it.
CCtrlBase* CCtrCreator::CreateControl(const std::string& name, HWND dialog,
                                      const std::string& templateName, void* favoriteInfo) {
  if (CCtrlBase* control = CreateByName(name, dialog, templateName, favoriteInfo)) return control;
  return CreateByLayoutType(name, dialog, templateName);
}

// Turns the layout type of the name into a class. The order of the cases has no effect, but a
// layout type without a case ends in null, and so does an edit box whose input type
// CreateByInputType does not accept.
CCtrlBase* CCtrCreator::CreateByLayoutType(const std::string& name, HWND dialog,
                                           const std::string& templateName) {
  switch (m_data->GetLayoutTypeID(name)) {
    case kLayoutStaticText: return new CStaticText(m_owner, m_data, dialog, name, templateName, 0);
    case kLayoutStaticTextWithGroup:
      return new CStaticTextWithGroup(m_owner, m_data, dialog, name, templateName);
    case kLayoutStaticTextTitle:
      return new CStaticTextTitle(m_owner, m_data, dialog, name, templateName);
    case kLayoutStaticTextDescription:
      return new CStaticTextDescription(m_owner, m_data, dialog, name, templateName);
    case kLayoutComboBox: return new CComboBox(m_owner, m_data, dialog, name);
    case kLayoutIconicComboBox: return new CIconicComboBox(m_owner, m_data, dialog, name);
    case kLayoutListBox: return new CListBox(m_owner, m_data, dialog, name, 3);
    // The layout type alone does not settle the class of an edit box; the feature's input type has
    // to be read as well.
    case kLayoutEditBox: return CreateByInputType(name, dialog, templateName);
    case kLayoutEditComboBox: return new CEditComboBox(m_owner, m_data, dialog, name);
    case kLayoutPushButton: return new CButton(m_owner, m_data, dialog, name, templateName);
    case kLayoutRadioButtons: return new CRadioButtons(m_owner, m_data, dialog, name, 3);
    case kLayoutRadioButtonsWithGroup:
      return new CRadioButtons_withGroupBox(m_owner, m_data, dialog, name);
    case kLayoutCheckBox: return new CCheckBox(m_owner, m_data, dialog, name, 0);
    case kLayoutSpinEditBox: return new CSpinEditBox(m_owner, m_data, dialog, name);
    case kLayoutPicture: return new CBitmapCtrl(m_owner, m_data, dialog, name);
    case kLayoutClickPicture: return CreateClickPicture(m_owner, m_data, dialog, name);
    case kLayoutIcon: return new CIconCtrl(m_owner, m_data, dialog, name);
    case kLayoutClickIcon: return new CClickIconCtrl(m_owner, m_data, dialog, name, 8, 8);
    case kLayoutTimeCtrl: return new CTimeCtrl(m_owner, m_data, dialog, name, 3);
    case kLayoutSlider: return new CSliderCtrl(m_owner, m_data, dialog, name, 3);
    case kLayoutTreeView: return new CTreeView(m_owner, m_data, dialog, name, 3);
    case kLayoutStaticControl: return new CStaticControl(m_owner, m_data, dialog, name, 3);
    default: return nullptr;
  }
}

// Reads the input type keyword of the bound feature and looks at its first value only. The
// comparison is case-sensitive: "Text" gives a plain edit box, "Integer" a value box with scale 1,
// and "text" or a missing keyword gives null.
CCtrlBase* CCtrCreator::CreateByInputType(const std::string& name, HWND dialog,
                                          const std::string&) {
  std::string feature;
  if (!m_data->GetFeature(name, feature)) feature.clear();
  std::vector<std::string> values;
  if (FAILED(m_data->GetFeatureKeywordValue(feature, "*InputType:", values)) || values.empty())
    return nullptr;
  if (values.front() == "Text") return new CEditBox(m_owner, m_data, dialog, name);
  if (values.front() == "Integer") return new CEditBox_Value(m_owner, m_data, dialog, name, 1);
  return nullptr;
}

// Tries the special entries first and the generic ones second, then builds the chosen entry. The
// caller receives a built entry that it owns, or null when nothing fits, the feature is hidden, or
// the ids run out.
CMenuEntry* CCtrCreator::CreateMenuEntry(HWND dialog, int32_t layoutType, const std::string& name,
                                         uint16_t firstId) {
  CMenuEntry* entry = CreateNamedMenuEntry(dialog, layoutType, name, firstId);
  if (entry == nullptr) entry = CreateGenericMenuEntry(dialog, layoutType, name, firstId);
  if (entry == nullptr) return nullptr;
  // Build comes before the id test, because the test is asked of the built entry. An entry that
  // fails it is deleted here, so the caller never sees it.
  entry->Build();
  // An entry that would need ids past the 16-bit range is left out whole.
  if (entry->IsOutOfIds()) {
    delete entry;
    return nullptr;
  }
  return entry;
}

// Null means "no special class", not "no entry": CreateMenuEntry then asks CreateGenericMenuEntry.
// An unlisted menu name therefore still becomes a plain CMenu.
CMenuEntry* CCtrCreator::CreateNamedMenuEntry(HWND dialog, int32_t layoutType,
                                              const std::string& name, uint16_t firstId) {
  auto is = [&name](std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
      if (name == n) return true;
    return false;
  };
  // The type_identity argument carries the class as a value, so the template parameter is deduced
  // and each row can name its class in an ordinary call.
  auto make = [&]<class T>(std::type_identity<T>) -> CMenuEntry* {
    return new T(m_owner, m_data, dialog, name, firstId);
  };
  if (layoutType == kLayoutMenu) {
    if (is({"MN_CoverSelectPaper", "MN_BackCoverSelectPaper", "MN_InsertSelectPaper",
            "MN_ExceptionSelectPaper"}))
      return make(std::type_identity<CMenu_SPSelectPaper>{});
    return nullptr;
  }
  if (layoutType != kLayoutMenuItem) return nullptr;
  std::string feature;
  if (!m_data->GetFeature(name, feature)) feature.clear();
  // A hidden feature stops the look-up before any row is compared. The generic step repeats this
  // test; without it, the null returned here would bring the hidden item back as a generic entry.
  if (m_data->GetConstraintState(feature.c_str()) == kCstHide) return nullptr;
  if (is({"MI_PaperSize"})) return make(std::type_identity<CMenuItems_PaperSize>{});
  if (is({"MI_InputBin"})) {
    // This entry takes one argument more than make passes, so it is built by hand. The text has to
    // be filled before it is moved into the constructor.
    std::u16string duplicates;
    CountTrayPaperSizes(duplicates, m_data);
    return new CMenuItems_InputBin(m_owner, m_data, dialog, name, firstId, std::move(duplicates));
  }
  if (is({"MI_TransparencySeparators"}))
    return make(std::type_identity<CMenuAction_TransparencySeparators>{});
  if (is({"MI_MixedSizeSettings"}))
    return make(std::type_identity<CMenuAction_MixedSizeSettings>{});
  if (is({"MI_SeparatorsCovers"})) return make(std::type_identity<CMenuAction_SeparatorsCovers>{});
  if (is({"MI_PaperInDevice"})) return make(std::type_identity<CMenuItems_PaperInDevice>{});
  if (is({"MI_SPPaperInDevice", "MI_SPPaperInDevice2nd"}))
    return make(std::type_identity<CMenuItems_SPPaperInDevice>{});
  if (is({"MI_SPNoChange"})) return make(std::type_identity<CMenuAction_SPNoChange>{});
  if (is({"MI_SPTray8Inserter", "MI_SPTray8Inserter2nd"}))
    return make(std::type_identity<CMenuAction_SPTray8Inserter>{});
  if (is({"MI_CoverPaperSize", "MI_CoverPaperColor", "MI_CoverPaperType", "MI_BackCoverPaperSize",
          "MI_BackCoverPaperColor", "MI_BackCoverPaperType", "MI_InsertPaperSize",
          "MI_InsertPaperColor", "MI_InsertPaperType", "MI_ExceptionPaperSize",
          "MI_ExceptionPaperColor", "MI_ExceptionPaperType"}))
    return make(std::type_identity<CMenuItems_SPPaper>{});
  if (is({"MI_Watermark"})) return make(std::type_identity<CMenuItems_Watermark>{});
  if (is({"MI_NewWatermark"})) return make(std::type_identity<CMenuAction_NewWM>{});
  if (is({"MI_EditWatermark"})) return make(std::type_identity<CMenuAction_EditWM>{});
  if (is({"MI_DeleteWatermark"})) return make(std::type_identity<CMenuAction_DelWM>{});
  return nullptr;
}

// Fallback for names without a class of their own. Menus and separators are built without looking
// at a feature; only menu items read one, for the hidden state and the action keyword.
CMenuEntry* CCtrCreator::CreateGenericMenuEntry(HWND dialog, int32_t layoutType,
                                                const std::string& name, uint16_t firstId) {
  switch (layoutType) {
    case kLayoutMenu: return new CMenu(m_owner, m_data, dialog, name, firstId);
    case kLayoutMenuItem: {
      std::string feature;
      if (!m_data->GetFeature(name, feature)) feature.clear();
      if (m_data->GetConstraintState(feature.c_str()) == kCstHide) return nullptr;
      std::vector<std::string> action;
      // A successful query is enough here, even with an empty value list, whereas
      // CreateClickPicture insists on two values.
      if (SUCCEEDED(m_data->GetFeatureKeywordValue(feature, "*Action:", action)))
        return new CMenuAction(m_owner, m_data, dialog, name, firstId);
      return new CMenuItems(m_owner, m_data, dialog, name, firstId);
    }
    case kLayoutMenuSeparator: return new CMenuSeparator(m_owner, m_data, dialog, name, firstId);
    default: return nullptr;
  }
}

}  // namespace Qvpf
