// pf/framework/include/qvpf/qmbinfo.h - anti-copy marking data holder
// The anti-copy marking settings are one opaque block of bytes that the UI fills and the
// document events hand to the rendering plug-in. CQmbInfo loads and saves the block in
// printer data, in the per-user store or in the temporary document-properties INI file;
// it does not interpret the bytes. Store failures are reported only by the results.
#pragma once

#include "win/types.h"

#include <string>
#include <vector>

namespace Qvpf {

class IDeviceModelMgr;

class CQmbInfo {
 public:
  /// Store kinds of Load and Save.
  static constexpr int kPrinterData = 1;
  static constexpr int kUserStore = 2;      ///< loads fall back to printer data
  static constexpr int kDocPropFile = 3;    ///< loads fall back as kUserStore
  static constexpr int kDocPropFileRO = 4;  ///< loads as kDocPropFile; saves nothing

  /// \p owner (not owned) names the document-properties file ("DocPropFileName").
  explicit CQmbInfo(IDeviceModelMgr* owner);
  virtual ~CQmbInfo() = default;
  CQmbInfo(const CQmbInfo&) = delete;
  CQmbInfo& operator=(const CQmbInfo&) = delete;

  /// Empties the data, then reads the block of \p storeKind with its fall-backs. \returns
  /// true when the block was read, or for a kind that reads nothing.
  virtual bool Load(HANDLE printer, int storeKind);
  /// Writes the block to \p storeKind when SetData was called. \returns true when nothing
  /// had to be written or every write succeeded.
  virtual bool Save(HANDLE printer, int storeKind);
  /// The block; valid while the holder lives.
  virtual std::vector<BYTE>* GetData();
  /// Replaces the block with a copy of \p data and marks it changed for good.
  virtual void SetData(const std::vector<BYTE>& data);

  /// The block size as last read or set; never more than the bytes held after a load.
  DWORD GetSize() const { return m_size; }

 private:
  bool LoadPrinterData();
  bool LoadUserStore();
  bool LoadDocPropFile();
  bool SaveDocPropFile();
  /// The document-properties file, or empty when the owner has none or it is not a
  /// regular local file.
  std::u16string DocPropFileName() const;

  HANDLE m_printer = nullptr;
  IDeviceModelMgr* m_owner;
  std::vector<BYTE> m_data;
  DWORD m_size = 0;
  bool m_changed = false;
  std::u16string m_subKey = u"QMBInfo";
  std::u16string m_dataName = u"QMBInfo";
  std::u16string m_sizeName = u"QMBInfoSize";
};

}  // namespace Qvpf
