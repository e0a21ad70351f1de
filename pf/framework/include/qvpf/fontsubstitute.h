// pf/framework/include/qvpf/fontsubstitute.h - the printer's font substitution table
// Which device font prints in place of each TrueType font. The object is made for one task
// and deleted by its caller; the settings interface reads the table (reset to defaults,
// load, copy out) and writes it (replace, save).
#pragma once

#include "win/error.h"
#include "win/types.h"

#include <map>
#include <memory>
#include <string>

namespace Qvpf {

class IDataMgr;

/// TrueType face name to device-font name.
using FontSubstTable = std::map<std::u16string, std::u16string>;

class CFontSubstitute {
 public:
  CFontSubstitute(IDataMgr* dm, HANDLE printer) : m_dm(dm), m_printer(printer) {}
  CFontSubstitute(const CFontSubstitute&) = delete;
  CFontSubstitute& operator=(const CFontSubstitute&) = delete;
  virtual ~CFontSubstitute() = default;

  /// The printer's font-substitution object; null when none can be made.
  static std::unique_ptr<CFontSubstitute> Create(IDataMgr* dm, HANDLE printer);

  /// Writes the table to the printer. The base keeps no table and writes nothing.
  virtual void Save() {}
  /// Reads the stored table. Base: nothing.
  virtual void Load() {}
  /// Fills the table from the device fonts' defaults. Base: nothing.
  virtual void ResetToDefaults() {}
  /// \p out receives the table. Base: nothing.
  virtual void CopyTableTo(FontSubstTable& out) { (void)out; }
  /// Takes \p table as the table; \p table is left empty. Base: only empties it.
  virtual void SetTable(FontSubstTable& table) { FontSubstTable().swap(table); }

 protected:
  IDataMgr* m_dm;
  HANDLE m_printer;
};

}  // namespace Qvpf
