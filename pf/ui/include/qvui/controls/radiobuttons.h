// pf/ui/include/qvui/controls/radiobuttons.h - radio-button groups
// A group binds the radio buttons of its layout children to one option feature: button i
// (in layout order, item id from the child's "Resource") stands for option i, carries its
// text, shows its state and is checked while it is current. The buttons' ids form one
// range in list order, as CheckRadioButton needs.
#pragma once

#include "qvui/controls/ctrlbase.h"

#include <string>
#include <vector>

namespace Qvpf {

class CRadioButtons : public CCtrlBase {
 public:
  struct Button {
    HWND window = nullptr;  ///< null when the dialog has no such item
    int32_t id = 0;
    std::string helpTopic;  ///< the child's "*HelpTopic:", else the group's
  };

  CRadioButtons(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                int32_t suffixId = 3);

  /// The base Init, then every button registered with \p tip, or hidden and disabled when
  /// the group is not available. \returns the availability.
  bool Init(CToolTip* tip) override;
  /// The group's own items, then each button by its option's and the group's states.
  void RefreshShowState() override;
  bool IsControlId(int32_t id) const override;
  bool IsControlWindow(HWND window) const override;
  int OnInitDone() override;
  /// Selects the option of the checked button and asks one refresh. \returns 1; 0, doing
  /// nothing, for a group without buttons.
  LRESULT OnCommand(CMsgInfo& message) override;
  /// The button's option text without accelerator marks and leading blanks, in the
  /// notification's own buffer (cut to 79 characters, never inside a surrogate pair).
  LRESULT OnGetToolTipText(CMsgInfo& message) override;
  /// The label, the button list read again from the layout and the option texts.
  void UpdateLabel(uint8_t flags, bool valueChanged) override;
  /// Checks the current option's button (none for an index past the list).
  void UpdateState() override;
  /// During OnHelp and OnContextMenu: the topic of the button the message concerns;
  /// else the group's.
  std::string& GetHelpTopic(std::string& out) override;
  LRESULT OnHelp(CMsgInfo& message) override;
  LRESULT OnContextMenu(CMsgInfo& message) override;

  const std::vector<Button>& GetButtons() const { return m_buttons; }

 protected:
  /// Hides and disables every button of the layout; the group's own window and label
  /// instead for a button the dialog lacks.
  void HideAllButtons();
  int32_t ButtonState(uint32_t index);

 private:
  std::vector<Button> m_buttons;
  const CMsgInfo* m_helpMessage = nullptr;
};

class CRadioButtons_withGroupBox : public CRadioButtons {
 public:
  CRadioButtons_withGroupBox(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                             const std::string& name)
      : CRadioButtons(owner, data, dialog, name, 0) {}
};

/// Unit groups: the feature goes back to its "DefaultOption" at every first Init.
class CRadioButtons_Units : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
  /// Writes the default option directly (no constraint pass) when another is current.
  bool Init(CToolTip* tip) override;
  void ApplyChanges(uint8_t flags, bool valueChanged) override;
};

/// Base of the groups of one feature each.
class CRadioButtons_Option : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
  ~CRadioButtons_Option() override = 0;
};
inline CRadioButtons_Option::~CRadioButtons_Option() = default;

}  // namespace Qvpf
