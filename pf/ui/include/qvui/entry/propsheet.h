// pf/ui/include/qvui/entry/propsheet.h - the plug-in's property sheets in the core's sheet
// The core UI hands every call of its sheet function to one sheet object of the OEM UI
// object. CPropSheet dispatches the common property sheet's reasons: INIT makes the tab
// pages of the layout's "DOCPROP" (document sheet) or "DEVPROP" (device sheet) group by
// name, SET_RESULT applies and saves what the user confirmed, DESTROY deletes the pages.
// CDocumentPropSheet adds the browser's protected mode and the bidi reference counter.
#pragma once

#include "qvui/controls/systemuiinfo.h"
#include "win/compstui.h"
#include "win/printoemui.h"
#include "win/types.h"

#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

class CDspBase;
class CFinalSolutionsInfo;
class IDataMgr;
struct BidiRegKey;

class CPropSheet {
 public:
  /// \p kind 1 document sheet, 2 device sheet; \p data is not owned.
  CPropSheet(HANDLE sheet, const OEMUIPSPARAM* param, PFNCOMPROPSHEET callback, int32_t kind,
             IDataMgr* data);
  CPropSheet(const CPropSheet&) = delete;
  CPropSheet& operator=(const CPropSheet&) = delete;
  /// Deletes the pages still kept.
  virtual ~CPropSheet();

  /// CreatePages. \returns 0.
  virtual LONG Init();
  /// Applies and saves the confirmed settings; a result of CPSUI_CANCEL saves nothing.
  /// \returns 0, E_FAIL when the output-bin rule proposes more than one change (then
  /// nothing is saved).
  virtual LONG SetResult(PPROPSHEETUI_INFO info, const SETRESULT_INFO* result);
  /// Deletes every page object. \returns 0.
  virtual LONG Destroy();
  /// A tab for every name of the sheet's group that the factory knows, each added to the
  /// core's sheet and kept whatever its Create answered. \returns 0.
  virtual LONG CreatePages();

  /// One call of the core's sheet function. A missing block or one of a version other
  /// than 0x0100, and a header or result request without its record, set last error 87
  /// and answer 0 with the block untouched; otherwise the reason's answer is stored in
  /// the block's Result and returned.
  LONG Dispatch(PPROPSHEETUI_INFO info, LPARAM lParam);

  CSystemUIInfo& GetUIInfo() { return m_info; }
  IDataMgr* GetDataMgr() const { return m_data; }
  const std::vector<std::unique_ptr<CDspBase>>& GetPages() const { return m_pages; }

 protected:
  /// The output-bin rule's changes of the current settings.
  virtual void ProposeOutputBin(CFinalSolutionsInfo& solutions);
  /// Whether \p file may stay the hand-over file of an application's sheet: it is listed
  /// for the user and lies in the user's temporary folder.
  virtual bool IsHandOverFileUsable(HANDLE printer, const std::u16string& file);

 private:
  CSystemUIInfo m_info;
  IDataMgr* m_data;
  std::vector<std::unique_ptr<CDspBase>> m_pages;
};

class CDocumentPropSheet : public CPropSheet {
 public:
  CDocumentPropSheet(HANDLE sheet, const OEMUIPSPARAM* param, PFNCOMPROPSHEET callback,
                     IDataMgr* data);
  /// Drops the bidi reference as Destroy does.
  ~CDocumentPropSheet() override;

  /// "IsIEProtectedProcess" set; in a protected browser the user's printer data,
  /// "WaterMark" and "CustomForms" keys removed; one bidi reference taken; the pages.
  LONG Init() override;
  /// The bidi reference dropped, then the pages deleted. \returns 0.
  LONG Destroy() override;

  bool HoldsBidiReference() const { return m_bidi != nullptr; }

 private:
  void DropBidiReference();
  std::unique_ptr<BidiRegKey> m_bidi;
};

class CDevicePropSheet : public CPropSheet {
 public:
  CDevicePropSheet(HANDLE sheet, const OEMUIPSPARAM* param, PFNCOMPROPSHEET callback,
                   IDataMgr* data);
  ~CDevicePropSheet() override;
};

}  // namespace Qvpf
