// pf/framework/include/qvpf/dmliteaccess.h - light feature access straight on a DEVMODE
// CDMLiteAccess reads and sets feature values in a DEVMODE, in printer data and in the
// description without a device-model manager, features or settings stores. It knows each
// feature's home from the feature data caches the stores wrote into printer data and
// falls back to the description when they are missing or stale; the private DEVMODE's
// layout is the one the stores use (BuildPrivateDevmodeLayout). Operations are declared
// in their slot order.
#pragma once

#include "qvpf/featureondevmode.h"
#include "qvpf/vnf_desc.h"
#include "win/devmode.h"
#include "win/printcore.h"
#include "win/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Qvpf {

class CDMLiteAccess {
 public:
  /// One feature's place: its "*DMOrder:" text (empty when read from a cache), name,
  /// "*Feature:" node, data size and offset in the private feature data, and the layout
  /// entry it was made from.
  struct FeatureEntry {
    std::string dmOrder;
    std::string name;
    VnfNodeHandle node;
    int32_t size = 0;
    int32_t offset = 0;
    FeatureLayoutEntry record;
  };

  /// \p privateBlock is the plug-in's part inside \p devmode (feature data 32 bytes in);
  /// every pointer may be null and none is owned.
  CDMLiteAccess(HANDLE printer, CDeviceDescription_PlugIn* description, DEVMODEW* devmode,
                BYTE* privateBlock, IPrintCoreHelper* coreHelper);
  CDMLiteAccess(const CDMLiteAccess&) = delete;
  CDMLiteAccess& operator=(const CDMLiteAccess&) = delete;
  virtual ~CDMLiteAccess();

  /// Fills the three lists, from the caches when all of them are current (with
  /// \p withUserData also the two user-driver-settings caches), else from the
  /// description. \returns false only without a description.
  virtual bool LoadFeatureLists(bool withUserData);
  /// The customised default of a locked feature, else the public model's value, as a
  /// decimal number.
  virtual HRESULT GetFeatureIntValue(const std::string& feature, int32_t* value);
  /// The customised default of a locked feature; else from the private DEVMODE, printer
  /// data "DriverSettings" (then "*DefaultOption:"), the public model or the core.
  virtual HRESULT GetFeatureOption(const std::string& feature, std::string* option);
  /// SetFeatureOption of the decimal text; when that fails, a private feature gets the
  /// number in its field (sizes 1, 2 and 4). \returns 0 set, 1 not allowed, else a failure.
  virtual HRESULT SetFeatureIntValue(const std::string& feature, int32_t value);
  /// Sets the option in the public model, else in the core. \returns 0 set, 1 not
  /// allowed, else the failure of the set.
  virtual HRESULT SetFeatureOption(const std::string& feature, const std::string& option);
  /// Replaces \p options with the feature's option names.
  virtual HRESULT GetOptionList(const std::string& feature, std::vector<std::string>* options);
  /// The texts of \p keyword of \p feature, with the customised-default rule.
  virtual HRESULT GetFeatureKeyword(const std::string& feature, const std::string& keyword,
                                    std::vector<std::string>* values);
  /// Appends the option's "*GPDKeywordMap:", "*DdmMap:" or "*PPDKeywordMap:" text.
  virtual HRESULT GetOptionKeywordValue(const std::string& feature, const std::string& option,
                                        const std::string& keyword,
                                        std::vector<std::string>* values);
  /// The value of the first top-level node with \p keyword.
  virtual HRESULT GetGlobalKeyword(const std::string& keyword, std::string* value);
  virtual DEVMODEW* GetDevmode();
  /// Whether the driver is administrator-customised; evaluated on the first call.
  virtual bool IsCustomized();
  /// Appends the feature's text of one of the customisation keywords.
  virtual HRESULT GetFeatureKeywordValue(const std::string& feature, const std::string& keyword,
                                         std::vector<std::string>* values);

  /// Points the access at other DEVMODEs and another core helper; the feature lists stay.
  void Repoint(DEVMODEW* devmode, BYTE* privateBlock, IPrintCoreHelper* coreHelper) {
    m_devmode = devmode;
    m_privateBlock = privateBlock;
    m_coreHelper = coreHelper;
  }

 protected:
  /// The entry of \p feature in \p list; null when absent.
  static const FeatureEntry* FindEntry(const std::vector<FeatureEntry>& list,
                                       const std::string& feature);
  /// Appends the entries of one feature data cache. \returns false when it cannot be read.
  bool ReadFeatureCache(const char16_t* name, std::vector<FeatureEntry>* list);
  /// Appends an entry for each layout entry, read from the description.
  void AppendLayout(const std::vector<FeatureLayoutEntry>& layout, std::vector<FeatureEntry>* list);
  /// The private feature data when the DEVMODE carries the private part and the part
  /// covers 32 + offset + size of \p entry; else null.
  BYTE* PrivateData(const FeatureEntry& entry) const;
  HRESULT GetPrivateOption(const FeatureEntry& entry, std::string* option);
  HRESULT GetPrinterDataOption(const FeatureEntry& entry, std::string* option);
  HRESULT GetCoreOption(const std::string& feature, std::string* option);
  HRESULT SetCoreOption(const std::string& feature, const std::string& option);
  /// The customised default of \p feature when the driver is customised and the
  /// feature locked. \returns S_FALSE when no lock applies, E_FAIL when the default
  /// cannot be read.
  HRESULT GetLockedDefault(const std::string& feature, std::string* option);
  /// Whether \p value may be set: always unless the feature is locked, then only its
  /// customised default ("InputBin": its "*DdmMap:" number in decimal).
  bool IsAllowed(const std::string& feature, const std::string& value);
  /// The core's keyword of the feature ("*GPDKeywordMap:" under the Unidrv core, else
  /// "*PPDKeywordMap:") or of one of its options.
  bool GetCoreFeatureKeyword(const std::string& feature, std::string* keyword);
  bool GetCoreOptionKeyword(const std::string& feature, const std::string& option,
                            std::string* keyword);
  /// The bytes the core is handed: the public part and the driver-extra area.
  DWORD DevmodeBytes() const;

  CDeviceDescription_PlugIn* m_description;
  HANDLE m_printer;
  DEVMODEW* m_devmode;
  BYTE* m_privateBlock;
  IPrintCoreHelper* m_coreHelper;
  std::vector<FeatureEntry> m_privateList;
  std::vector<FeatureEntry> m_printerDataList;
  std::vector<FeatureEntry> m_publicList;
  bool m_customized = false;
  bool m_customizedEvaluated = false;
};

}  // namespace Qvpf
