// pf/framework/include/qvpf/forms.h - the spooler's forms and the user's own forms
// Paper sizes that the device does not build in come from forms: the common forms of the
// printer's forms database in the spooler, and the per-user forms that one Windows user
// defined, kept in that user's registry. CForm, one object per process, holds both lists
// under one lock and hands every form around as a FormEntry with a synthetic option name
// ("QVC_<n>" for a common form, "QVL_<n>" for a per-user one).
#pragma once

#include "win/spooler.h"
#include "win/types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

class CCurrentUserRegAccess;
class IDataMgr;
class IDeviceModelMgr;

/// Which list an entry belongs to.
inline constexpr DWORD kCommonFormList = 1;
inline constexpr DWORD kLocalFormList = 2;
/// The paper code of every per-user form.
inline constexpr DWORD kLocalFormPaperCode = 256;
/// GetForms selections.
inline constexpr DWORD kSelectLocalForms = 1;
inline constexpr DWORD kSelectCommonForms = 2;
/// The change kind that CanModify answers for.
inline constexpr DWORD kFormChangeModify = 3;

/// One form of either list. Sizes and the imageable area are micrometres.
struct FormEntry {
  DWORD paperCode = 0;  ///< 1-based spooler position of a common form; 256 for a per-user one
  DWORD width = 0;
  DWORD length = 0;
  LONG areaLeft = 0;
  LONG areaBottom = 0;
  LONG areaRight = 0;
  LONG areaTop = 0;
  DWORD listKind = 0;  ///< kCommonFormList or kLocalFormList
  std::string optionName;
  std::u16string formName;
  DWORD formFlags = 0;  ///< FORM_USER, FORM_BUILTIN or FORM_PRINTER
  std::u16string displayText;

  /// Every field but the display text.
  bool operator==(const FormEntry& other) const;
};

/// The spooler's forms calls on one printer, level 1. Each answers the spooler's BOOL.
class CFormDBAccess {
 public:
  explicit CFormDBAccess(HANDLE printer) : m_printer(printer) {}
  virtual ~CFormDBAccess() = default;

  virtual BOOL AddForm(FORM_INFO_1W* info);
  virtual BOOL DeleteForm(const std::u16string& name);
  virtual BOOL EnumForms(BYTE* buffer, DWORD size, DWORD* needed, DWORD* count);
  virtual BOOL SetForm(const std::u16string& name, FORM_INFO_1W* info);
  virtual BOOL GetForm(const std::u16string& name, BYTE* buffer, DWORD size, DWORD* needed);
  virtual void SetPrinter(HANDLE printer) { m_printer = printer; }

 private:
  HANDLE m_printer;
};

/// The base of both form lists.
class CAbstractForm {
 public:
  CAbstractForm(HANDLE printer, DWORD listKind, DWORD maxCount, std::u16string decimalText)
      : m_printer(printer),
        m_decimalText(std::move(decimalText)),
        m_listKind(listKind),
        m_maxCount(maxCount) {}
  CAbstractForm(const CAbstractForm&) = delete;
  CAbstractForm& operator=(const CAbstractForm&) = delete;
  virtual ~CAbstractForm() = default;

  virtual bool AddForm(const FormEntry& entry) = 0;
  virtual bool SetForm(const FormEntry& entry) = 0;
  virtual bool DeleteForm(const FormEntry& entry) = 0;
  /// The first entry of the list whose form name is exactly \p name.
  virtual bool FindByName(const std::u16string& name, FormEntry& entry);
  /// The first entry of the list whose option name is exactly \p name.
  virtual bool FindByOptionName(const std::string& name, FormEntry& entry);
  /// Appends GetList(\p which) to \p list. \returns true.
  virtual bool AppendForms(std::vector<FormEntry>& list, bool which);
  /// The entry's list kind is this list's.
  virtual bool OwnsEntry(const FormEntry& entry);
  /// Reads the list afresh; false (list unchanged, or partly read) on a failure.
  virtual bool Reload() = 0;
  /// Whether a form of that name exists in the list's store; \p flags gets its flags.
  virtual bool FormExists(const std::u16string& name, DWORD listKind, DWORD& flags) = 0;
  virtual bool CanModify(const FormEntry& entry, DWORD changeKind) = 0;
  virtual void SetPrinter(HANDLE printer) { m_printer = printer; }
  virtual void SetDecimalText(const std::u16string& text) { m_decimalText = text; }
  virtual const std::vector<FormEntry>& GetList(bool which);
  virtual void ReplaceList(const std::vector<FormEntry>& list) { m_forms = list; }
  /// The option name of the entry at 1-based position \p index.
  virtual std::string OptionName(size_t index) = 0;
  virtual DWORD GetMaxCount() { return m_maxCount; }
  virtual std::u16string GetDecimalText() { return m_decimalText; }

 protected:
  std::vector<FormEntry> m_forms;
  HANDLE m_printer;
  std::u16string m_decimalText;
  DWORD m_listKind;
  DWORD m_maxCount;
};

/// The printer's forms database: the driver's list (at most the maximum of user forms and
/// the driver's own printer forms) and the other spooler forms.
class CFormCommon : public CAbstractForm {
 public:
  /// Loads the driver's 20 printer-form names (strings 20110 to 20129 of the printer's
  /// description).
  CFormCommon(HANDLE printer, DWORD maxCount, std::u16string decimalText);
  ~CFormCommon() override = default;

  bool AddForm(const FormEntry& entry) override;
  bool SetForm(const FormEntry& entry) override;
  bool DeleteForm(const FormEntry& entry) override;
  bool Reload() override;
  /// Any spooler form whose name equals \p name ignoring case; only for the common list.
  bool FormExists(const std::u16string& name, DWORD listKind, DWORD& flags) override;
  /// Only modification (kind 3): never a built-in form, a printer form only when it is one
  /// of the driver's own.
  bool CanModify(const FormEntry& entry, DWORD changeKind) override;
  void SetPrinter(HANDLE printer) override;
  /// false: the driver's list; true: the other spooler forms.
  const std::vector<FormEntry>& GetList(bool which) override;
  std::string OptionName(size_t index) override;

  const std::vector<std::u16string>& GetPrinterFormNames() const { return m_printerFormNames; }

 private:
  bool IsPrinterFormName(const std::u16string& name) const;
  /// The spooler's forms; false when there are none or the enumeration fails.
  bool Enumerate(std::vector<BYTE>& buffer, DWORD& count);
  bool Apply(const FormEntry& entry, int change);

  std::vector<FormEntry> m_otherForms;
  std::unique_ptr<CFormDBAccess> m_db;
  std::vector<std::u16string> m_printerFormNames;
};

/// The user's own forms below HKEY_CURRENT_USER: one sub-key per form, named by the
/// form name in hexadecimal, with "FormWidth" and "FormLength".
class CFormLocal : public CAbstractForm {
 public:
  CFormLocal(HANDLE printer, DWORD maxCount, std::u16string decimalText);
  ~CFormLocal() override;

  /// Add and set are one operation: writes the size, creating the sub-key.
  bool AddForm(const FormEntry& entry) override;
  bool SetForm(const FormEntry& entry) override;
  bool DeleteForm(const FormEntry& entry) override;
  bool Reload() override;
  /// An entry of the loaded list named exactly \p name; only for the per-user list.
  bool FormExists(const std::u16string& name, DWORD listKind, DWORD& flags) override;
  bool CanModify(const FormEntry& entry, DWORD changeKind) override;
  std::string OptionName(size_t index) override;

  const std::u16string& GetKeyPath() const { return m_keyPath; }

 private:
  std::u16string m_keyPath;
  std::unique_ptr<CCurrentUserRegAccess> m_registry;
};

/// Both lists of the process, under the forms lock. The lock is re-entrant, so the access
/// probe can add, change and delete its test form inside it.
class CForm {
 public:
  /// The process's object, made on first use, bound to \p manager (Bind).
  static CForm* GetInstance(IDeviceModelMgr* manager);

  CForm(const CForm&) = delete;
  CForm& operator=(const CForm&) = delete;
  virtual ~CForm();

  /// The operation of the list that owns the entry; false when none does.
  virtual bool AddForm(const FormEntry& entry);
  virtual bool SetForm(const FormEntry& entry);
  virtual bool DeleteForm(const FormEntry& entry);
  /// Reload of both lists. \returns true.
  virtual bool ReloadAll();
  /// The entry named exactly \p name in the list of \p listKind.
  virtual bool FindByName(const std::u16string& name, DWORD listKind, FormEntry& entry);
  /// The first list's entry with that option name.
  virtual bool FindByOptionName(const std::string& name, FormEntry& entry);
  /// Selection bit kSelectCommonForms appends the common list's (\p which false: the
  /// driver's list; true: the other spooler forms), bit kSelectLocalForms the per-user
  /// list. \returns the last result, true when nothing was selected.
  virtual bool GetForms(std::vector<FormEntry>& list, DWORD selection, bool which);
  virtual bool FormExists(const std::u16string& name, DWORD listKind, DWORD& flags);
  virtual bool CanModify(const FormEntry& entry, DWORD changeKind);
  /// What the user may do with the forms database, measured once per process: 1 only
  /// read, 2 add and delete, 3 add, change and delete.
  virtual int32_t GetAccessLevel();
  virtual DWORD CountLocalForms();
  virtual DWORD CountCommonForms();
  /// "*MaxLocalForm:" of the description as a decimal number; 0 when missing.
  virtual DWORD GetMaxLocalForms(IDataMgr* dataMgr);
  /// "*MaxCommonForm:" the same way.
  virtual DWORD GetMaxCommonForms(IDataMgr* dataMgr);
  /// Reads "DecimalComma"; the first bind makes both lists and loads them, later binds
  /// hand them the manager's printer and the decimal text.
  virtual void Bind(IDeviceModelMgr* manager);
  /// A number that changes whenever either list may have changed (add, change, delete,
  /// reload, process reset), so that copies of the lists know when to be made again.
  uint64_t GetChangeCount();

  /// Deletes both lists and forgets the access level, as a new process would start. For
  /// hosts and tests.
  static void ResetProcessState();

 private:
  CForm() = default;
  CAbstractForm* Owner(const FormEntry& entry);

  std::vector<std::unique_ptr<CAbstractForm>> m_forms;
  int32_t m_accessLevel = 0;
  uint64_t m_changeCount = 0;
};

}  // namespace Qvpf
