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
#include "qvui/featurecontrols/about_controls.h"
#include "qvui/featurecontrols/maintab_controls.h"
#include "win/error.h"

#include <vector>

namespace Qvpf {
namespace {

// The clickable picture that fits the bound feature.
CCtrlBase* CreateClickPicture(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                              const std::string& name) {
  std::string feature;
  if (!data->GetFeature(name, feature)) feature.clear();
  std::vector<std::string> values;
  if (SUCCEEDED(data->GetFeatureKeywordValue(feature, "*Action:", values)) && values.size() == 2)
    return new CActionBitmap(owner, data, dialog, name);
  values.clear();
  if (SUCCEEDED(data->GetOptionNames(feature, values)) && !values.empty())
    return new CSelectOptionBitmap(owner, data, dialog, name);
  return new CClickBitmap(owner, data, dialog, name);
}

}  // namespace

CCtrlBase* CCtrCreator::CreateControl(const std::string& name, HWND dialog,
                                      const std::string& templateName, void* favoriteInfo) {
  if (CCtrlBase* control = CreateByName(name, dialog, templateName, favoriteInfo)) return control;
  return CreateByLayoutType(name, dialog, templateName);
}

CCtrlBase* CCtrCreator::CreateByName(const std::string& name, HWND dialog,
                                     const std::string& templateName, void*) {
  if (CCtrlBase* control = CreateMainTabControl(m_owner, m_data, dialog, name, templateName))
    return control;
  return CreateAboutControl(m_owner, m_data, dialog, name, templateName);
}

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

CMenuEntry* CCtrCreator::CreateMenuEntry(HWND dialog, int32_t layoutType, const std::string& name,
                                         uint16_t firstId) {
  CMenuEntry* entry = CreateNamedMenuEntry(dialog, layoutType, name, firstId);
  if (entry == nullptr) entry = CreateGenericMenuEntry(dialog, layoutType, name, firstId);
  if (entry == nullptr) return nullptr;
  entry->Build();
  // An entry that would need ids past the 16-bit range is left out whole.
  if (entry->IsOutOfIds()) {
    delete entry;
    return nullptr;
  }
  return entry;
}

CMenuEntry* CCtrCreator::CreateNamedMenuEntry(HWND, int32_t, const std::string&, uint16_t) {
  return nullptr;
}

CMenuEntry* CCtrCreator::CreateGenericMenuEntry(HWND dialog, int32_t layoutType,
                                                const std::string& name, uint16_t firstId) {
  switch (layoutType) {
    case kLayoutMenu: return new CMenu(m_owner, m_data, dialog, name, firstId);
    case kLayoutMenuItem: {
      std::string feature;
      if (!m_data->GetFeature(name, feature)) feature.clear();
      if (m_data->GetConstraintState(feature.c_str()) == kCstHide) return nullptr;
      std::vector<std::string> action;
      if (SUCCEEDED(m_data->GetFeatureKeywordValue(feature, "*Action:", action)))
        return new CMenuAction(m_owner, m_data, dialog, name, firstId);
      return new CMenuItems(m_owner, m_data, dialog, name, firstId);
    }
    case kLayoutMenuSeparator: return new CMenuSeparator(m_owner, m_data, dialog, name, firstId);
    default: return nullptr;
  }
}

}  // namespace Qvpf
