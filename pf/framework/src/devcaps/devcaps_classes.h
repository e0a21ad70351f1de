// pf/framework/src/devcaps/devcaps_classes.h - the capability classes
// One class per DeviceCapabilities index family, made by the handler on first need.
#pragma once

#include "qvpf/devcaps_handler.h"

#include "win/gdi.h"

#include <string>
#include <utility>
#include <vector>

namespace Qvpf {

/// The change flags, in the order they are read and reset.
inline constexpr const char* kCapsChangeFlags[] = {"CapsOtherChanged", "CapsInputBinsChanged",
                                                   "CapsExtentChanged", "CapsPapersChanged"};

/// Slot widths of the name lists, in UTF-16 units.
inline constexpr size_t kPaperNameUnits = 64;
inline constexpr size_t kBinNameUnits = 24;

/// \p name copied into a slot of \p units units, cut on a character boundary and
/// terminated inside it; the rest of the slot is zeroed.
void CopyNameToSlot(const std::u16string& name, WCHAR* slot, size_t units);

/// A capability with one value and no list.
class CDevCap_Single : public CDevCaps {
 public:
  CDevCap_Single(IDeviceModelMgr* manager, CDevCapsCache* store, WORD index, const char16_t* name)
      : CDevCaps(manager, store, S_OK), m_index(index), m_name(name) {}
  bool IsIndex(WORD index) const override { return index == m_index; }
  bool GetStoreName(WORD index, std::u16string& name) const override;
  bool ComputeAndStore(WORD index, void* output, DWORD old, DWORD* result, int kind) override;

 protected:
  WORD m_index;
  const char16_t* m_name;  ///< null: never cached
};

class CDevCap_Duplex : public CDevCap_Single {
 public:
  CDevCap_Duplex(IDeviceModelMgr* m, CDevCapsCache* s)
      : CDevCap_Single(m, s, DC_DUPLEX, u"DC_DUPLEX") {}
  bool Compute(WORD index, void* output, DWORD old, DWORD* result) override;
};

class CDevCap_Staple : public CDevCap_Single {
 public:
  CDevCap_Staple(IDeviceModelMgr* m, CDevCapsCache* s)
      : CDevCap_Single(m, s, DC_STAPLE, u"DC_STAPLE") {}
  bool Compute(WORD index, void* output, DWORD old, DWORD* result) override;
};

class CDevCap_ColorDevice : public CDevCap_Single {
 public:
  CDevCap_ColorDevice(IDeviceModelMgr* m, CDevCapsCache* s)
      : CDevCap_Single(m, s, DC_COLORDEVICE, u"DC_COLORDEVICE") {}
  bool Compute(WORD index, void* output, DWORD old, DWORD* result) override;
  bool TryStored(WORD index, void* output, DWORD old, DWORD* result, bool bound) override;
  bool Refresh(WORD index, int kind, bool onlyIfChanged) override;
};

/// DC_TRUETYPE, DC_ORIENTATION and the Unidrv DC_COLLATE: constants, never cached.
class CDevCap_Constant : public CDevCap_Single {
 public:
  CDevCap_Constant(IDeviceModelMgr* m, WORD index, DWORD value)
      : CDevCap_Single(m, nullptr, index, nullptr), m_value(value) {}
  bool Compute(WORD, void*, DWORD, DWORD* result) override {
    *result = m_value;
    return true;
  }
  bool ComputeAndStore(WORD, void*, DWORD, DWORD*, int) override { return false; }

 private:
  DWORD m_value;
};

class CDevCap_TrueType : public CDevCap_Constant {
 public:
  explicit CDevCap_TrueType(IDeviceModelMgr* m) : CDevCap_Constant(m, DC_TRUETYPE, 7) {}
};

class CDevCap_OrientationCaps : public CDevCap_Constant {
 public:
  explicit CDevCap_OrientationCaps(IDeviceModelMgr* m) : CDevCap_Constant(m, DC_ORIENTATION, 90) {}
};

class CDevCap_CollateCaps : public CDevCap_Constant {
 public:
  explicit CDevCap_CollateCaps(IDeviceModelMgr* m) : CDevCap_Constant(m, DC_COLLATE, 1) {}
};

/// PostScript collate: answered only when bound, from the memory and storage options.
class CDevCap_CollateCaps_PS : public CDevCap_Single {
 public:
  explicit CDevCap_CollateCaps_PS(IDeviceModelMgr* m)
      : CDevCap_Single(m, nullptr, DC_COLLATE, nullptr) {}
  bool Answer(WORD index, bool bound, void* output, DWORD old, DWORD* result) override;
  bool Compute(WORD index, void* output, DWORD old, DWORD* result) override;
};

class CDevCap_NupCaps : public CDevCap_Single {
 public:
  explicit CDevCap_NupCaps(IDeviceModelMgr* m) : CDevCap_Single(m, nullptr, DC_NUP, nullptr) {
    m_resultCode = kDevCapsReplaceCore;
  }
  bool Compute(WORD index, void* output, DWORD old, DWORD* result) override;
  bool ComputeAndStore(WORD, void*, DWORD, DWORD*, int) override { return false; }
};

/// DC_MINEXTENT and DC_MAXEXTENT over the "PaperSize" dimensions.
class CDevCap_xxxExtentCaps : public CDevCaps {
 public:
  CDevCap_xxxExtentCaps(IDeviceModelMgr* m, CDevCapsCache* s) : CDevCaps(m, s, S_OK) {}
  bool IsIndex(WORD index) const override { return index == DC_MINEXTENT || index == DC_MAXEXTENT; }
  bool Compute(WORD index, void* output, DWORD old, DWORD* result) override;
  bool ComputeAndStore(WORD index, void* output, DWORD old, DWORD* result, int kind) override;
  bool GetStoreName(WORD index, std::u16string& name) const override;
  bool NeedsRefresh(WORD index, int kind) override;

 private:
  bool BuildList();
  std::vector<std::pair<int32_t, int32_t>> m_sizes;  // tenths of a millimetre
  bool m_built = false;
};

class CDevCap_EnumResolutions : public CDevCaps {
 public:
  CDevCap_EnumResolutions(IDeviceModelMgr* m, CDevCapsCache* s)
      : CDevCaps(m, s, kDevCapsReplaceCore) {}
  bool IsIndex(WORD index) const override { return index == DC_ENUMRESOLUTIONS; }
  bool Compute(WORD index, void* output, DWORD old, DWORD* result) override;
  bool GetStoreName(WORD index, std::u16string& name) const override;
  DWORD GetDataSize(WORD, DWORD count) const override { return count * 8; }
  bool TryStored(WORD index, void* output, DWORD old, DWORD* result, bool bound) override;
  bool Refresh(WORD index, int kind, bool onlyIfChanged) override;

 private:
  bool BuildList();
  std::vector<std::pair<LONG, LONG>> m_list;
  bool m_built = false;
};

/// One paper of the paper lists.
struct PaperCapEntry {
  DWORD number = 0;
  int32_t width = 0;  // tenths of a millimetre
  int32_t length = 0;
  DWORD formType = 0;
  std::string option;
  std::u16string formName;
  std::u16string displayName;
};

/// DC_PAPERS, DC_PAPERSIZE and DC_PAPERNAMES.
class CDevCap_PaperCaps : public CDevCaps {
 public:
  CDevCap_PaperCaps(IDeviceModelMgr* m, CDevCapsCache* s, HANDLE printer, bool isPS)
      : CDevCaps(m, s, kDevCapsReplaceCore), m_printer(printer), m_isPS(isPS) {}
  bool IsIndex(WORD index) const override {
    return index == DC_PAPERS || index == DC_PAPERSIZE || index == DC_PAPERNAMES;
  }
  bool Compute(WORD index, void* output, DWORD old, DWORD* result) override;
  bool ComputeAndStore(WORD index, void* output, DWORD old, DWORD* result, int kind) override;
  bool GetStoreName(WORD index, std::u16string& name) const override;
  DWORD GetDataSize(WORD index, DWORD count) const override;
  bool TryStored(WORD index, void* output, DWORD old, DWORD* result, bool bound) override;
  bool NeedsRefresh(WORD index, int kind) override;

  virtual bool BuildList();
  virtual void AddOptions(const std::vector<std::string>& options);
  virtual bool MakeEntry(const std::string& option);
  virtual bool IsCustomPaperSelected(bool bound);
  virtual void AddSelectedForm();
  virtual void Fill(WORD index, void* output);
  virtual const std::u16string& NameOf(const PaperCapEntry& entry) const {
    return entry.displayName;
  }
  bool StoreAll(DWORD count, int kind);

  const std::vector<PaperCapEntry>& List() const { return m_list; }

 protected:
  bool MakeFirstEntry(const std::string& option, PaperCapEntry& entry);
  bool GetPaperDimension(const std::string& option, int32_t& width, int32_t& length);

  std::vector<PaperCapEntry> m_list;
  HANDLE m_printer;
  bool m_isPS;
  bool m_formsRead = false;
  std::vector<FORM_INFO_1W> m_forms;
  std::vector<BYTE> m_formBytes;
};

class CDevCap_PaperCaps_Uni : public CDevCap_PaperCaps {
 public:
  CDevCap_PaperCaps_Uni(IDeviceModelMgr* m, CDevCapsCache* s, HANDLE printer)
      : CDevCap_PaperCaps(m, s, printer, false) {}
};

class CDevCap_PaperCaps_PS : public CDevCap_PaperCaps {
 public:
  /// Reads the spooler's forms at once.
  CDevCap_PaperCaps_PS(IDeviceModelMgr* m, CDevCapsCache* s, HANDLE printer);
  bool BuildList() override;
  bool MakeEntry(const std::string& option) override;
  void AddSelectedForm() override {}
  const std::u16string& NameOf(const PaperCapEntry& entry) const override { return entry.formName; }

 private:
  struct SpoolerForm {
    std::u16string name;
    int32_t width;  // thousandths of a millimetre
    int32_t length;
  };
  std::vector<SpoolerForm> m_formList;
};

/// One bin of the bin lists.
struct BinCapEntry {
  WORD number = 0;
  std::u16string name;
};

/// DC_BINS and DC_BINNAMES (Unidrv).
class CDevCap_InputBinCaps : public CDevCaps {
 public:
  CDevCap_InputBinCaps(IDeviceModelMgr* m, CDevCapsCache* s, HANDLE printer)
      : CDevCaps(m, s, kDevCapsReplaceCore), m_printer(printer) {}
  bool IsIndex(WORD index) const override { return index == DC_BINS || index == DC_BINNAMES; }
  bool Compute(WORD index, void* output, DWORD old, DWORD* result) override;
  bool ComputeAndStore(WORD index, void* output, DWORD old, DWORD* result, int kind) override;
  bool GetStoreName(WORD index, std::u16string& name) const override;
  DWORD GetDataSize(WORD index, DWORD count) const override;
  bool NeedsRefresh(WORD index, int kind) override;

  virtual bool BuildList();
  virtual void MakeList(const std::vector<std::string>& options);
  virtual void Fill(WORD index, void* output);

 private:
  std::vector<BinCapEntry> m_list;
  HANDLE m_printer;
};

}  // namespace Qvpf
