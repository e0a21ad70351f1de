// pf/framework/include/qvpf/dmliteaccess.h - light feature access straight on a DEVMODE
// CDMLiteAccess reads and sets feature values in a DEVMODE, in printer data and in the
// description without a device-model manager. Its operations are declared here in their
// slot order; only construction and the plain accessors are implemented so far, every
// other operation answers E_FAIL (or false) until the access itself is built.
#pragma once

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
  /// One feature's place: its "*DMOrder:" text, name, "*Feature:" node, data size and
  /// offset in the private feature data.
  struct FeatureEntry {
    std::string dmOrder;
    std::string name;
    VnfNodeHandle node;
    int32_t size = 0;
    int32_t offset = 0;
  };

  CDMLiteAccess(HANDLE printer, CDeviceDescription_PlugIn* description, DEVMODEW* devmode,
                BYTE* privateBlock, IPrintCoreHelper* coreHelper);
  CDMLiteAccess(const CDMLiteAccess&) = delete;
  CDMLiteAccess& operator=(const CDMLiteAccess&) = delete;
  virtual ~CDMLiteAccess();

  virtual bool LoadFeatureLists(bool withUserData);
  virtual HRESULT GetFeatureIntValue(const std::string& feature, int32_t* value);
  virtual HRESULT GetFeatureOption(const std::string& feature, std::string* option);
  virtual HRESULT SetFeatureIntValue(const std::string& feature, int32_t value);
  virtual HRESULT SetFeatureOption(const std::string& feature, const std::string& option);
  virtual HRESULT GetOptionList(const std::string& feature, std::vector<std::string>* options);
  /// The texts of \p keyword of \p feature, with the customised-default rule.
  virtual HRESULT GetFeatureKeyword(const std::string& feature, const std::string& keyword,
                                    std::vector<std::string>* values);
  virtual HRESULT GetOptionKeywordValue(const std::string& feature, const std::string& option,
                                        const std::string& keyword,
                                        std::vector<std::string>* values);
  virtual HRESULT GetGlobalKeyword(const std::string& keyword, std::string* value);
  virtual DEVMODEW* GetDevmode();
  virtual bool IsCustomized();
  virtual HRESULT GetFeatureKeywordValue(const std::string& feature, const std::string& keyword,
                                         std::vector<std::string>* values);

 protected:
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
