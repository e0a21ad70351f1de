// pf/framework/include/qvpf/datamgr.h - the settings facade
// IDataMgr is the one interface through which the screens and helpers read and change
// settings, run constraint checks and read the sheet layout. CDataMgr holds, and owns
// none of, the device-model manager, the constraint handler, the layout handler and the
// resource handler, and forwards nearly every operation to one of them; the owner keeps
// them alive. The constraint and layout questions need their handler set.
#pragma once

#include "win/types.h"

#include <list>
#include <string>
#include <vector>

namespace Qvpf {

class CCstOptionsInfo;
class CFinalSolutionsInfo;
class CWhyCstInfo;
class ICstHandler;
class IDeviceModelMgr;
class ILayoutHandler;
class IResourceHandler;

class IDataMgr {
 public:
  virtual ~IDataMgr() = default;

  /// The feature's current option; E_FAIL with \p option emptied on failure.
  virtual HRESULT GetOptionString(const std::string& feature, std::string& option) = 0;
  virtual HRESULT SetOptionString(const std::string& feature, const std::string& option) = 0;
  /// A description keyword's text; on failure \p value stays as it was.
  virtual HRESULT GetKeywordString(const std::string& keyword, std::string& value) = 0;
  virtual HRESULT GetFeatureKeywordValue(const std::string& feature, const std::string& keyword,
                                         std::vector<std::string>& values) = 0;
  virtual HRESULT GetOptionNames(const std::string& feature, std::list<std::string>& names,
                                 DWORD flags = 0) = 0;
  virtual HRESULT GetOptionNames(const std::string& feature, std::vector<std::string>& names,
                                 DWORD flags = 0) = 0;
  virtual HANDLE GetPrinterHandle() = 0;
  virtual IDeviceModelMgr* GetDeviceModelMgr() = 0;

  /// The constrained options of \p feature; always true.
  virtual bool GetConstrainedOptions(UINT_PTR a, DWORD b, const char* feature,
                                     CCstOptionsInfo& info) = 0;
  /// Checks the choice against the forced, then the normal rules.
  virtual HRESULT CheckOption(UINT_PTR a, DWORD b, const char* feature, const char* option,
                              CWhyCstInfo& why) = 0;
  /// The changes the choice leads to.
  virtual HRESULT RunConstraintPass(UINT_PTR a, DWORD b, const char* feature, const char* option,
                                    CFinalSolutionsInfo& solutions) = 0;

  virtual void EnumLayout(const std::string& name, std::list<std::string>& names,
                          bool documentOrder) = 0;
  /// The element's hierarchy; \p sort 0 keeps the building order.
  virtual void EnumLayoutSorted(const std::string& name, std::list<std::string>& names,
                                int sort) = 0;
  virtual bool GetLayoutFeatures(const std::string& name, std::vector<std::string>& features) = 0;
};

class CDataMgr : public IDataMgr {
 public:
  CDataMgr() = default;
  ~CDataMgr() override = default;

  void SetDeviceModelMgr(IDeviceModelMgr* manager) { m_manager = manager; }
  void SetLayoutHandler(ILayoutHandler* layout) { m_layout = layout; }
  void SetCstHandler(ICstHandler* handler) { m_cst = handler; }
  void SetResourceHandler(IResourceHandler* resources) { m_resources = resources; }
  ICstHandler* GetCstHandler() { return m_cst; }
  ILayoutHandler* GetLayoutHandler() { return m_layout; }
  IResourceHandler* GetResourceHandler() { return m_resources; }

  HRESULT GetOptionString(const std::string& feature, std::string& option) override;
  /// "UsedPSMemory" belongs to the PostScript core's UI and is never set as a feature.
  HRESULT SetOptionString(const std::string& feature, const std::string& option) override;
  HRESULT GetKeywordString(const std::string& keyword, std::string& value) override;
  /// "*Bitmap:" and "*Bitmap2:" answer {library, picture} with a macro picture resolved.
  HRESULT GetFeatureKeywordValue(const std::string& feature, const std::string& keyword,
                                 std::vector<std::string>& values) override;
  HRESULT GetOptionNames(const std::string& feature, std::list<std::string>& names,
                         DWORD flags = 0) override;
  HRESULT GetOptionNames(const std::string& feature, std::vector<std::string>& names,
                         DWORD flags = 0) override;
  HANDLE GetPrinterHandle() override;
  IDeviceModelMgr* GetDeviceModelMgr() override { return m_manager; }
  bool GetConstrainedOptions(UINT_PTR a, DWORD b, const char* feature,
                             CCstOptionsInfo& info) override;
  HRESULT CheckOption(UINT_PTR a, DWORD b, const char* feature, const char* option,
                      CWhyCstInfo& why) override;
  HRESULT RunConstraintPass(UINT_PTR a, DWORD b, const char* feature, const char* option,
                            CFinalSolutionsInfo& solutions) override;
  void EnumLayout(const std::string& name, std::list<std::string>& names,
                  bool documentOrder) override;
  void EnumLayoutSorted(const std::string& name, std::list<std::string>& names, int sort) override;
  bool GetLayoutFeatures(const std::string& name, std::vector<std::string>& features) override;

 private:
  IDeviceModelMgr* m_manager = nullptr;
  ICstHandler* m_cst = nullptr;
  ILayoutHandler* m_layout = nullptr;
  IResourceHandler* m_resources = nullptr;
};

}  // namespace Qvpf
