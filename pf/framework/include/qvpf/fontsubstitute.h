// pf/framework/include/qvpf/fontsubstitute.h - the printer's font substitution table
// Which device font prints in place of each TrueType font. Under PScript5 the table is the
// core's own, reached entry by entry; under Unidrv it is kept here as a map and stored as
// the printer data "FontSubTable" / "FontSubTableSize", which the rendering plug-in reads.
// The object is made for one task and deleted by its caller.
#pragma once

#include "win/error.h"
#include "win/types.h"

#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Qvpf {

class IDataMgr;

/// TrueType face name to the substitute's display name.
using FontSubstTable = std::map<std::u16string, std::u16string>;
using FontNameList = std::vector<std::u16string>;

/// The pseudo-feature whose display name stands for "no substitution", spelled so.
inline constexpr char kDontSubstitute[] = "DontSubstiture";

class CFontSubstitute {
 public:
  /// Takes the screen DC (released in the destructor).
  CFontSubstitute(IDataMgr* dm, HANDLE printer);
  CFontSubstitute(const CFontSubstitute&) = delete;
  CFontSubstitute& operator=(const CFontSubstitute&) = delete;
  virtual ~CFontSubstitute();

  /// CFontSubstitutePS when "PluginType" is "PScript", else CFontSubstituteUni, its fonts
  /// enumerated; null without a data manager.
  static std::unique_ptr<CFontSubstitute> Create(IDataMgr* dm, HANDLE printer);

  /// \p out gets the "DontSubstiture" display name, then the device fonts. Base: nothing.
  virtual HRESULT GetSubstituteChoices(FontNameList& out) {
    (void)out;
    return S_OK;
  }
  /// Appends the TrueType list to \p out; E_FAIL when it is empty.
  virtual HRESULT GetTrueTypeFonts(FontNameList& out);
  /// The substitute of \p trueType. Base: nothing.
  virtual HRESULT GetSubstitute(const std::u16string& trueType, std::u16string& substitute) {
    (void)trueType, (void)substitute;
    return S_OK;
  }
  /// Base: nothing.
  virtual HRESULT SetSubstitute(const std::u16string& trueType, const std::u16string& substitute) {
    (void)trueType, (void)substitute;
    return S_OK;
  }
  /// Writes the table to the printer. Base: nothing.
  virtual void Save() {}
  /// Reads the stored table. Base: nothing.
  virtual void Load() {}
  /// Fills the table from the device fonts' defaults. Base: nothing.
  virtual void ResetToDefaults() {}
  /// \p out receives the table. Base: nothing.
  virtual void CopyTableTo(FontSubstTable& out) { (void)out; }
  /// Takes \p table as the table; \p table is left empty. Base: only empties it.
  virtual void SetTable(FontSubstTable& table) { FontSubstTable().swap(table); }
  virtual void AddTrueTypeFont(const std::u16string& name) { m_trueTypeFonts.push_back(name); }
  /// Base: sorts the TrueType list and drops duplicates.
  virtual void EnumerateFonts();
  /// For a read whose table is written back later: ResetToDefaults then saves nothing and
  /// Load's stored pairs replace the defaults of their faces, so the stored table survives.
  void KeepStoredTable() { m_keepStored = true; }

 protected:
  /// The display name of "DontSubstiture"; false when it cannot be read.
  bool NoSubstituteName(std::u16string& name) const;
  static void SortUnique(FontNameList& names);

  IDataMgr* m_dm;
  HANDLE m_printer;
  HDC m_screen = nullptr;
  FontNameList m_trueTypeFonts;
  bool m_keepStored = false;
};

/// The PScript5 form: entries go to the core's own table.
class CFontSubstitutePS : public CFontSubstitute {
 public:
  /// Makes the printer's information context (advanced graphics mode).
  CFontSubstitutePS(IDataMgr* dm, HANDLE printer);
  ~CFontSubstitutePS() override;

  HRESULT GetSubstituteChoices(FontNameList& out) override;
  /// The core's substitute; empty for none.
  HRESULT GetSubstitute(const std::u16string& trueType, std::u16string& substitute) override;
  /// An empty text or the "DontSubstiture" name removes the core's entry.
  HRESULT SetSubstitute(const std::u16string& trueType, const std::u16string& substitute) override;
  /// Sets the first printer property with a "*PPDKeywordMap:" to its own option, so that
  /// the core writes its settings.
  void Save() override;
  /// TrueType families of the screen; device fonts of the printer that are neither
  /// TrueType nor PostScript OpenType (metric flag 0x20000), by full name.
  void EnumerateFonts() override;
  virtual void AddDeviceFont(const std::u16string& name) { m_deviceFonts.push_back(name); }

 private:
  HDC m_ic = nullptr;
  FontNameList m_deviceFonts;
};

/// The Unidrv form: the table kept here and stored in the printer data.
class CFontSubstituteUni : public CFontSubstitute {
 public:
  using CFontSubstitute::CFontSubstitute;

  /// E_FAIL when the device fonts cannot be read or one has no display name (the list
  /// then holds the names gathered so far).
  HRESULT GetSubstituteChoices(FontNameList& out) override;
  /// The table's entry, else the "DontSubstiture" name.
  HRESULT GetSubstitute(const std::u16string& trueType, std::u16string& substitute) override;
  /// The "DontSubstiture" name removes the entry; any other sets it.
  HRESULT SetSubstitute(const std::u16string& trueType, const std::u16string& substitute) override;
  void Save() override;
  void Load() override;
  /// The device fonts' "*SubstFont:" faces that are installed; saved when not empty
  /// (unless the stored table is kept).
  void ResetToDefaults() override;
  void CopyTableTo(FontSubstTable& out) override;
  void SetTable(FontSubstTable& table) override;
  /// Each TrueType family's TrueType faces by full name.
  void EnumerateFonts() override;

  enum Direction { kDisplayToMetric = 0, kMetricToDisplay = 1 };
  /// Device fonts with a "*XFMName:": display name to metric file name, or back.
  HRESULT BuildNameMap(std::map<std::u16string, std::u16string>& map, int direction);

  /// The pairs of a stored "FontSubTable" value of \p bytes: faces and metric names,
  /// read only within the value (a name without its terminator ends the walk, a last
  /// odd byte is ignored); an empty face ends the table.
  static std::vector<std::pair<std::u16string, std::u16string>> ParseStoredTable(
      std::span<const BYTE> bytes);

 private:
  FontSubstTable m_table;
};

}  // namespace Qvpf
