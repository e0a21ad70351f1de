// pf/ui/include/qvui/specialpages/editbox_pages.h - the page-list box and its OK button
// CEditBox_Pages is the page-list edit of Add Inserts and Add Exceptions: what is typed
// stays in its display information and enables the dialog's OK while not empty; the list
// reaches its feature at kill focus and at OK only when its check passes, else the
// feature's text comes back with the message of the fault. CButton_AddSPPages is that
// dialog's OK, disabled while the list it watches is empty and a list is needed.
#pragma once

#include "qvui/controls/button.h"
#include "qvui/controls/editbox.h"
#include "qvui/specialpages/cst_insertoptions.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Qvpf {

class CEditBox_Pages : public CEditBox {
 public:
  using CEditBox::CEditBox;
  ~CEditBox_Pages() override;

  /// The base's Init, then a CCstHandler_InsertOptions over the data manager's handler as
  /// the state source of a CDspInfo_Pages. \returns false when the base's Init fails.
  bool Init(CToolTip* tip) override;
  /// "Before" in the open Add Inserts dialog empties the edit and "InsertPages"; then the
  /// show state.
  void RefreshShowState() override;
  /// The base's update, then the show state refreshed on every pass, so that choosing
  /// "Before" empties the list although the list itself did not change.
  bool Update() override;
  /// Valid when not shown normally; else the kill-focus check (the dialog stays open on a
  /// refused list).
  bool IsValid() override;
  /// EN_CHANGE to ApplyTextToFeature, EN_KILLFOCUS to OnKillFocus; 0 for the others.
  LRESULT OnCommand(CMsgInfo& message) override;
  /// OK enabled while the text is not empty; a text within the length limits into the
  /// display information, else the edit undone; the undo buffer emptied. \returns 1.
  LRESULT ApplyTextToFeature(CMsgInfo& message) override;
  /// A valid list is written; a refused one restores the feature's text, shows its
  /// message and keeps the focus. \returns 1.
  LRESULT OnKillFocus(CMsgInfo& message) override;

  /// The code of the page-list check of \p text (0 valid, 1 to 5 the fault).
  virtual int32_t ValidatePages(const std::u16string& text);
  /// The message of \p code over the feature's title, owned by the dialog.
  virtual void ShowPagesMessage(int32_t code);

  CCstHandler_InsertOptions* GetInsertOptionsHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_InsertOptions> m_handler;
};

class CButton_AddSPPages : public CButton {
 public:
  using CButton::CButton;

  /// The button's own state, 8 while the watched list is empty and needed; then 9 when
  /// not available and 8 on a screen that may not change settings.
  void RefreshShowState() override;
};

}  // namespace Qvpf
