// tests/pf/support/sp_sizedialogs.h - the custom size dialogs with their own item classes
// The job's custom size and the custom sizes of the first and second special-page paper
// over the sample's templates (dialogs 1840-1842), their items made as the screens' name
// tables make them: the width and length as decimal spin boxes (one place of scale 10,
// following the unit), the unit labels as unit names and the unit choice as the units'
// radio buttons; any other item comes from the control factory.
#pragma once

#include "qvpf/datamgr.h"
#include "qvui/controls/ctrcreator.h"
#include "qvui/controls/numeditbox.h"
#include "qvui/controls/radiobuttons.h"
#include "qvui/controls/statictext.h"

#include <list>
#include <string>

namespace pftest {

inline constexpr char kJobSizeTemplate[] = "DLG_D034_SpecifyPaperSize";
inline constexpr char kFirstSizeTemplate[] = "DLG_D040_SPSpecifyPaperSize";
inline constexpr char kSecondSizeTemplate[] = "DLG_D040_SPSpecifyPaperSize2nd";
/// The width edit of each dialog; the length edit is 4 items on.
inline constexpr int kJobWidthEdit = 4401, kFirstWidthEdit = 4416, kSecondWidthEdit = 4431;
inline constexpr int kLengthEditOffset = 4;

template <class Dialog>
class SizeDialog : public Dialog {
 public:
  using Dialog::Dialog;

  void CreateControls() override {
    Qvpf::IDataMgr* data = this->GetDataMgr();
    if (data == nullptr) return;
    Qvpf::CCtrCreator creator(this->GetUIInfo(), data);
    std::list<std::string> children;
    data->EnumLayout(this->GetTemplateName(), children, false);
    for (const std::string& child : children) {
      Qvpf::CCtrlBase* control = nullptr;
      Qvpf::CSystemUIInfo* info = this->GetUIInfo();
      HWND window = this->GetWindow();
      if (child.rfind("SPN_", 0) == 0)
        control = new Qvpf::CSpinEditBox_Decimal(info, data, window, child, 1, 10, true);
      else if (child.rfind("TXT_", 0) == 0)
        control = new Qvpf::CStaticText_Units(info, data, window, child, this->GetTemplateName());
      else if (child.rfind("RBN_", 0) == 0)
        control = new Qvpf::CRadioButtons_Units(info, data, window, child, 3);
      else
        control = creator.CreateControl(child, window, this->GetTemplateName(), nullptr);
      if (control != nullptr) this->AddControl(control);
    }
  }
};

}  // namespace pftest
