// pf/ui/include/qvui/screens/dsptab.h - tab pages, modal property sheets and their pages
// CDspTab is a page of the printer's common property sheet: it adds itself through the
// sheet's callback (in the plug-in's own activation context when its manifest gives one)
// and answers the sheet's notifications. CDspPropSheet is a modal sheet the plug-in runs
// itself from a template of layout type 3; its pages (type 4) are CDspPropPage objects.
// CTabFax records in "IsOpenFaxTab" that it is the active page.
#pragma once

#include "qvui/screens/dspdlg.h"

#include <vector>

struct PROPSHEETPAGEW;

namespace Qvpf {

/// The byte sizes of the page and sheet records the screens hand over.
inline constexpr DWORD kPropSheetPageSize = 104;
inline constexpr DWORD kPropSheetHeaderSize = 96;

/// "Units" back to the first value of its "DefaultOption" when it differs.
void ApplyDefaultUnits(CDspBase& screen);

class CDspTab : public CDspBasic {
 public:
  CDspTab(CSystemUIInfo* info, IDataMgr* data, const std::string& templateName, bool mayChange)
      : CDspBasic(info, data, templateName, mayChange) {}
  /// Releases the activation context.
  ~CDspTab() override;

  /// Adds the page through the sheet's callback. \returns the page handle, 0 when none.
  LONG_PTR Create() override;
  LRESULT OnMessage(CMsgInfo& message) override;
  /// Settings prepared with the page window, then the controls. \returns 1.
  LRESULT OnInitDialog(CMsgInfo& message) override;

  virtual LRESULT OnSettingsChanged(CMsgInfo& message);
  virtual LRESULT OnSetActive(CMsgInfo& message);
  virtual LRESULT OnApply(CMsgInfo& message);
  virtual LRESULT OnKillActive(CMsgInfo& message);
  virtual LRESULT OnReset(CMsgInfo&) { return 0; }
  virtual LRESULT OnQueryCancel(CMsgInfo& message);
  virtual LRESULT OnApp2(CMsgInfo& message);

  /// The page record's common fields (size 104, PSP_USETITLE, the module of the
  /// template's "Resource", the template, the title, the page procedure, this screen).
  void FillPageFields(PROPSHEETPAGEW& page);
  HANDLE GetActivationContext() const { return m_actCtx; }

  static INT_PTR CALLBACK PageDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  /// Puts \p result into DWLP_MSGRESULT of the page window.
  void SetMessageResult(LRESULT result);

 private:
  HANDLE m_actCtx = INVALID_HANDLE_VALUE;
};

class CDspPropPage : public CDspTab {
 public:
  CDspPropPage(CSystemUIInfo* info, IDataMgr* data, const std::string& templateName, bool mayChange)
      : CDspTab(info, data, templateName, mayChange) {}

  /// Controls refreshed only: a modal sheet has no Apply button.
  LRESULT OnSettingsChanged(CMsgInfo& message) override;
  /// Refused (PSNRET_INVALID) while a control is invalid; no callback.
  LRESULT OnApply(CMsgInfo& message) override;
  /// The page's entry of its sheet's array. \returns true.
  virtual bool FillPropSheetPage(PROPSHEETPAGEW& page);
};

class CDspPropSheet : public CDspDlg {
 public:
  CDspPropSheet(CSystemUIInfo* info, IDataMgr* data, const std::string& templateName,
                bool mayChange)
      : CDspDlg(info, data, templateName, mayChange) {}
  /// Deletes the pages.
  ~CDspPropSheet() override;

  /// The modal sheet. \returns 2 when it returned 0, 1 when it returned a change, -1 when
  /// it could not be shown.
  INT_PTR Open() override;
  /// The page index of child \p name; the child count when none is called so.
  virtual void SetStartPage(const std::string& name);
  /// The pages of the template's children, in layout order; refused ones skipped.
  virtual void CreatePages();

  const std::vector<CDspPropPage*>& GetPages() const { return m_pages; }
  int32_t GetStartPage() const { return m_startPage; }

 private:
  std::vector<CDspPropPage*> m_pages;
  int32_t m_startPage = 0;
};

class CTabFax : public CDspTab {
 public:
  using CDspTab::CDspTab;
  /// "IsOpenFaxTab" "True", then the tab's activation.
  LRESULT OnSetActive(CMsgInfo& message) override;
  /// The tab's leaving; "IsOpenFaxTab" "False" once the page may be left.
  LRESULT OnKillActive(CMsgInfo& message) override;
};

}  // namespace Qvpf
