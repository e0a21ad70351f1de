// pf/ui/include/qvui/watermark/watermarklist.h - the process-wide watermark list
// Joins the description's predefined watermarks and the user's stored ones: names, kinds,
// loading a watermark by name into the wm* settings, storing and deleting user watermarks.
#pragma once

#include "win/error.h"
#include "win/types.h"

#include <string>
#include <vector>

namespace Qvpf {

class IDataMgr;
class CWaterMarkPreDef;
class CWaterMarkUserDef;

/// One per process, over the one predefined list and the one user store. Names compare
/// exactly, code unit by code unit.
class CWaterMarkList {
 public:
  CWaterMarkList(CWaterMarkPreDef* predefined, CWaterMarkUserDef* user);
  virtual ~CWaterMarkList() = default;

  /// Makes what does not exist yet with \p dm: the predefined list, the user store, then
  /// the list over both.
  static CWaterMarkList* GetInstance(IDataMgr* dm);

  virtual bool IsPredefinedName(const std::u16string& name);
  virtual bool IsUserName(const std::u16string& name);
  virtual bool IsKnownName(const std::u16string& name);
  /// False unless the current "wmName" is a user name and differs from its entry.
  virtual bool IsUserWatermarkModified(IDataMgr* dm);
  /// E_FAIL unless the current "wmName" is a user name; then loads it back (\p revert) or
  /// stores the settings under it.
  virtual HRESULT UpdateUserWatermark(IDataMgr* dm, bool revert);
  /// Resets the editor's settings; an empty name ends there (S_OK); then the predefined,
  /// else the user watermark of \p name. E_FAIL, the settings at their defaults, for a name
  /// neither holds.
  virtual HRESULT LoadWatermark(IDataMgr* dm, const std::u16string& name);
  /// E_FAIL for an empty or unknown user name; then a fresh watermark is loaded.
  virtual HRESULT DeleteUserWatermark(IDataMgr* dm, const std::u16string& name);
  virtual HRESULT DeleteAllUserWatermarks(IDataMgr* dm);
  /// E_FAIL for an empty or predefined name; else the user store's answer.
  virtual HRESULT StoreUserWatermark(IDataMgr* dm, const std::u16string& name);
  virtual DWORD GetCapacity(IDataMgr* dm);
  virtual DWORD GetUserLimit(IDataMgr* dm);
  virtual DWORD GetCount();
  /// The predefined names, then the user's in their order (a name in both is listed twice).
  virtual HRESULT GetNames(std::vector<std::u16string>& names);
  /// Every feature bound to the watermark editor's controls back to its default.
  virtual void ResetEditDefaults(IDataMgr* dm);

 private:
  CWaterMarkPreDef* m_predefined;
  CWaterMarkUserDef* m_user;
};

/// The preview settings from the job's: "wmPreviewInColor" to its default,
/// "wmPreviewPaperSize" and "wmPreviewOrientation" to the current paper and orientation.
void SyncWatermarkPreviewSettings(IDataMgr* dm);

}  // namespace Qvpf
