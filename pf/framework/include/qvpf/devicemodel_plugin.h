// pf/framework/include/qvpf/devicemodel_plugin.h - the description's device model
// CDeviceModel_PlugIn answers for the loaded description: its features, options, global
// keywords and device fonts as typed attribute answers, string-resource references
// resolved, display names with fall-backs, a few fixed paper answers, and an answer cache.
// It keeps no option values: every read and write of a value goes to the settings router
// CPrinterDriverSettings that it owns. CFeatureDataCache holds the printer-data services
// of the settings stores' feature data caches.
#pragma once

#include "qvpf/devicemodel.h"
#include "qvpf/vnf_cache_data.h"
#include "qvpf/vnf_desc.h"
#include "win/types.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Qvpf {

class CPrinterDriverSettings;
class CResourceHandler;

/// The description's model. Attribute answers are {type code, value pointer, size}; a
/// narrow text read from a node points into the description, every value the model
/// makes stays owned by the model (its answer cache, its interned texts or its kept wide
/// answers) until it is destroyed.
class CDeviceModel_PlugIn : public CDeviceModel {
 public:
  /// Creates the settings router over (\p description, \p printer, \p privateDevmode) and
  /// a resource handler on the description's folder. Throws std::invalid_argument
  /// ("CDeviceModel_PlugIn") for a null description.
  CDeviceModel_PlugIn(CDeviceDescription_PlugIn* description, BYTE* privateDevmode, HANDLE printer);
  ~CDeviceModel_PlugIn() override;

  HRESULT GetFeatureNodes(std::vector<VnfNodeHandle>* nodes) override;
  HRESULT GetFeatureNameArray(const char* const** names, DWORD* count) override;
  HRESULT GetOptionNameArrayOfNode(const VnfNodeHandle* node, const char* const** names,
                                   DWORD* count) override;
  HRESULT GetOptionNameArray(const char* feature, const char* const** names, DWORD* count) override;
  HRESULT GetBinaryValue(const char* feature, BYTE* buffer, DWORD* size) override;
  HRESULT GetOption(const char* feature, const char** option) override;
  HRESULT GetOptionInDevmode(const DEVMODEW* devmode, DWORD size, const char* feature,
                             const char** option) override;
  HRESULT SetBinaryValue(const char* feature, const BYTE* data, DWORD size) override;
  HRESULT SetOption(const PRINT_FEATURE_OPTION* pair, DWORD* result) override;
  HRESULT SetOptionInDevmode(DEVMODEW* devmode, DWORD size, const PRINT_FEATURE_OPTION* pair,
                             DWORD* result) override;
  HRESULT SetOptionsInDevmode(DEVMODEW* devmode, DWORD size, BOOL resolveConflicts,
                              const PRINT_FEATURE_OPTION* pairs, DWORD count, DWORD* written,
                              DWORD* result) override;
  HRESULT GetFeatureAttributeOfNode(const VnfNodeHandle* node, const char* keyword, DWORD* type,
                                    const BYTE** value, DWORD* size) override;
  HRESULT QueryFeatureByName(const char* feature, const char* keyword, DWORD* type,
                             const BYTE** value, DWORD* size) override;
  HRESULT GetKeywordValue(const char* keyword, DWORD* type, const BYTE** value,
                          DWORD* size) override;
  HRESULT GetOptionAttributeOfNode(const VnfNodeHandle* node, const char* option,
                                   const char* keyword, DWORD* type, const BYTE** value,
                                   DWORD* size) override;
  HRESULT GetOptionAttribute(const char* feature, const char* option, const char* keyword,
                             DWORD* type, const BYTE** value, DWORD* size) override;
  HRESULT OpenKeywordAttribute(const char* keyword, CDDAttribute* attribute) override;
  HRESULT OpenNodeAttribute(const VnfNodeHandle* node, const char* keyword,
                            CDDAttribute* attribute) override;
  HRESULT OpenFeatureAttribute(const char* feature, const char* keyword,
                               CDDAttribute* attribute) override;
  HRESULT OpenOptionAttributeOfNode(const VnfNodeHandle* node, const char* option,
                                    const char* keyword, CDDAttribute* attribute) override;
  HRESULT OpenOptionAttribute(const char* feature, const char* option, const char* keyword,
                              CDDAttribute* attribute) override;
  HRESULT SaveSettingsOfKind(HANDLE target, SettingsKind kind) override;
  HRESULT LoadSettingsOfKind(HANDLE target, SettingsKind kind) override;
  HRESULT AttachPrivateDevmode(BYTE* privateDevmode) override;
  HRESULT GetDeviceFontNameArray(const char* const** names, DWORD* count) override;
  HRESULT GetDeviceFontAttribute(const char* font, const char* keyword, DWORD* type,
                                 const BYTE** value, DWORD* size) override;
  HRESULT OpenDeviceFontAttribute(const char* font, const char* keyword,
                                  CDDAttribute* attribute) override;
  int32_t GetFeatureStoreState(StoreIndex index, const char* feature) override;

  // --- The model's own operations, in their order ------------------------------------

  /// Attributes of the options of "WaterMarkDefaultList": "*Name:", "*Text:", "*Bitmap:"
  /// and "*FontFaceName:" as cached wide text, any other keyword as narrow text.
  virtual HRESULT GetWatermarkListAttribute(const VnfNodeHandle* node, const char* option,
                                            const char* keyword, DWORD* type, const BYTE** value,
                                            DWORD* size);
  /// Narrow text of a global keyword.
  virtual HRESULT GetGlobalText(const char* keyword, const BYTE** value, DWORD* size);
  virtual HRESULT GetNodeTextWide(const VnfNodeHandle* node, const char* keyword,
                                  const BYTE** value, DWORD* size);
  virtual HRESULT GetNodeText(const VnfNodeHandle* node, const char* keyword, const BYTE** value,
                              DWORD* size);
  virtual HRESULT GetOptionTextWide(const VnfNodeHandle* node, const char* option,
                                    const char* keyword, const BYTE** value, DWORD* size);
  virtual HRESULT GetOptionText(const VnfNodeHandle* node, const char* option, const char* keyword,
                                const BYTE** value, DWORD* size);
  virtual HRESULT GetFeatureOptionText(const char* feature, const char* option, const char* keyword,
                                       const BYTE** value, DWORD* size);
  /// The keyword's text as a byte: false for exactly "FALSE" or "False", else true.
  virtual HRESULT GetBooleanAnswer(const VnfNodeHandle* node, const char* keyword, DWORD* type,
                                   const BYTE** value, DWORD* size);
  /// The keyword's text with its size without the terminator (type 7).
  virtual HRESULT GetTextWithoutTerminator(const VnfNodeHandle* node, const char* keyword,
                                           DWORD* type, const BYTE** value, DWORD* size);
  /// Cached; "unknown" when the feature has no name.
  virtual HRESULT GetFeatureDisplayName(const VnfNodeHandle* node, DWORD* type, const BYTE** value,
                                        DWORD* size);
  /// Cached; an "Integer" feature's option without a name answers the option name itself,
  /// any other "unknown".
  virtual HRESULT GetOptionDisplayName(const VnfNodeHandle* node, const char* option, DWORD* type,
                                       const BYTE** value, DWORD* size);
  /// Cached "*rcRegisterNameID:" text; "unknown" when absent.
  virtual HRESULT GetOptionRegisterName(const VnfNodeHandle* node, const char* option, DWORD* type,
                                        const BYTE** value, DWORD* size);
  /// "*DefaultOption:", else the first "*Option:".
  virtual HRESULT GetDefaultOption(const VnfNodeHandle* node, DWORD* type, const BYTE** value,
                                   DWORD* size);
  // Fixed paper answers of "PageSize", in thousandths of a millimetre, cached.
  virtual HRESULT GetCustomImageableArea(const VnfNodeHandle* node, const char* option, DWORD* type,
                                         const BYTE** value, DWORD* size);
  virtual HRESULT GetCustomPaperDimension(const VnfNodeHandle* node, const char* option,
                                          DWORD* type, const BYTE** value, DWORD* size);
  virtual HRESULT GetHWMargins(const VnfNodeHandle* node, const char* option, DWORD* type,
                               const BYTE** value, DWORD* size);
  virtual HRESULT GetMaxMediaHeight(const VnfNodeHandle* node, const char* option, DWORD* type,
                                    const BYTE** value, DWORD* size);
  virtual HRESULT GetMaxMediaWidth(const VnfNodeHandle* node, const char* option, DWORD* type,
                                   const BYTE** value, DWORD* size);
  /// Cached reference forms (see ResolveFeatureReference).
  virtual HRESULT GetFeatureReference(const VnfNodeHandle* node, const char* keyword, DWORD* type,
                                      const BYTE** value, DWORD* size);
  virtual HRESULT GetOptionReference(const VnfNodeHandle* node, const char* option,
                                     const char* keyword, DWORD* type, const BYTE** value,
                                     DWORD* size);
  /// \p attribute is (re)initialised on the node's first child with \p keyword.
  /// \returns E_FAIL for a null keyword or output, E_INVALIDARG for an empty keyword, the
  /// lookup's error when there is no such child.
  virtual HRESULT OpenChildAttribute(const VnfNodeHandle* node, const char* keyword,
                                     CDDAttribute* attribute);
  /// The keyword's text as UTF-16 (type 6), a "RESDLL.StringRes." reference resolved.
  /// \p type may be null. The text is kept by the model.
  virtual HRESULT GetAnswerTextWide(const VnfNodeHandle* node, const char* keyword, DWORD* type,
                                    const BYTE** value, DWORD* size);
  /// The keyword's text (type 5) in place, a "RESDLL.StringRes." reference resolved into
  /// the loaded string (cached under the reference text). \p type may be null.
  virtual HRESULT GetAnswerText(const VnfNodeHandle* node, const char* keyword, DWORD* type,
                                const BYTE** value, DWORD* size);
  /// Wide "*rcNameID:", else wide "*Name:".
  virtual HRESULT GetFeatureName(const VnfNodeHandle* node, DWORD* type, const BYTE** value,
                                 DWORD* size);
  virtual HRESULT GetOptionName(const VnfNodeHandle* node, const char* option, DWORD* type,
                                const BYTE** value, DWORD* size);
  virtual HRESULT GetOptionRegisterNameText(const VnfNodeHandle* node, const char* option,
                                            DWORD* type, const BYTE** value, DWORD* size);
  /// The keyword's text "A.B.C" becomes the "*Name:" of option B of feature A, "=", C.
  virtual HRESULT ResolveFeatureReference(const VnfNodeHandle* node, const char* keyword,
                                          DWORD* type, const BYTE** value, DWORD* size);
  virtual HRESULT ResolveOptionReference(const VnfNodeHandle* node, const char* option,
                                         const char* keyword, DWORD* type, const BYTE** value,
                                         DWORD* size);
  /// "*" + name + ":"; empty for a null name.
  virtual std::string MakeKeyword(const char* name);
  /// "*%*" + first + "*%*" + second + "*%*" + third + "*%*" (a null part is empty).
  virtual std::string MakeAnswerKey(const char* first, const char* second, const char* third);
  /// A usable "RESDLL.<option>.<id>" reference in \p text: module and id as
  /// ResolveResDllReference of reshandler.h gives them.
  virtual bool ResolveResDllReference(const std::string& text, std::u16string* module,
                                      uint32_t* id);
  virtual HRESULT GetDeviceFontTextWide(const char* font, const char* keyword, const BYTE** value,
                                        DWORD* size);
  /// Wide "*rcNameID:", else wide "*Name:" of the device font.
  virtual HRESULT GetDeviceFontName(const char* font, DWORD* type, const BYTE** value, DWORD* size);
  /// The UTF-16 form of \p text kept at a fixed address for the model's lifetime; equal
  /// texts share one address.
  virtual const WCHAR* InternText(const char* text);

  /// The router the values go to; null only when it could not be made.
  CPrinterDriverSettings* Settings() const { return m_settings.get(); }

 private:
  HRESULT GetDeviceFontDisplayName(const char* font, DWORD* type, const BYTE** value, DWORD* size);
  HRESULT FindFeatureNode(const char* feature, VnfNodeHandle* node);
  HRESULT FindOptionNode(const VnfNodeHandle* feature, const char* option, VnfNodeHandle* node);
  HRESULT FindFontNode(const char* font, VnfNodeHandle* node);
  /// The checks of both text answers (E_FAIL for a null keyword, \p value or \p size,
  /// E_INVALIDARG for an empty keyword), then the text of the node's first child with
  /// \p keyword.
  HRESULT FindChildText(const VnfNodeHandle* node, const char* keyword, const BYTE** value,
                        DWORD* size, VnfNodeHandle* child, const char** text);
  /// The key of a kept answer made for a node (its index), an option and a keyword.
  std::string KeptKey(const VnfNodeHandle* node, const char* option, const char* keyword);
  /// "A.B.C" as the "*Name:" of option B of feature A, "=", C; kept under \p keptKey.
  HRESULT ResolveReferenceText(const char* text, DWORD* type, const BYTE** value, DWORD* size,
                               const std::string& keptKey);
  /// Answers a cached entry under \p key; false on a miss.
  bool FromCache(const std::string& key, DWORD* type, const BYTE** value, DWORD* size);
  /// Copies the answer into the cache under \p key and answers the cached copy.
  void ToCache(const std::string& key, DWORD type, const BYTE* data, DWORD size, DWORD* outType,
               const BYTE** value, DWORD* outSize);
  /// The cached answer under \p key, else \p make's answer added to the cache.
  /// \returns false when \p make fails (nothing cached).
  bool Cached(const std::string& key, DWORD answerType, DWORD* type, const BYTE** value,
              DWORD* size, const std::function<HRESULT(const BYTE**, DWORD*)>& make);
  /// A fixed paper answer of \p words 32-bit values, cached under the node, option, keyword.
  HRESULT FixedAnswer(const VnfNodeHandle* node, const char* option, const char* keyword,
                      DWORD answerType, std::initializer_list<int32_t> words, DWORD* type,
                      const BYTE** value, DWORD* size);
  /// A loaded "RESDLL.StringRes." string for \p text; false when it cannot be loaded.
  bool LoadResourceString(const char* text, std::u16string* string);

  CDeviceDescription_PlugIn* m_description = nullptr;
  std::unique_ptr<CPrinterDriverSettings> m_settings;
  std::unique_ptr<CResourceHandler> m_resources;
  CDataCache m_cache;
  std::list<std::u16string> m_interned;
  // Answers made outside the cache (wide texts, reference forms), one per question.
  std::map<std::string, std::u16string> m_kept;
  std::map<std::string, std::string> m_keptNarrow;
  // The last value text read of each feature, so that answers stay valid.
  std::map<std::string, std::string> m_values;
};

/// The printer-data services of the feature data caches ("FeatureDataCache_*" REG_BINARY
/// values under "PrinterDriverData": an 8-byte header, then the payload) and of the two
/// ids that say for which description they were made.
class CFeatureDataCache {
 public:
  CFeatureDataCache() = default;
  virtual ~CFeatureDataCache() = default;

  /// The header before every payload: 0 (4 bytes), version 1 (16 bits), header size 8, 0.
  static constexpr BYTE kHeader[8] = {0, 0, 0, 0, 1, 0, 8, 0};

  /// True when "FeatureDataCache_ID" holds \p id; a missing value counts as id 0.
  bool IsFeatureDataCacheIdCurrent(HANDLE printer, uint32_t id);
  /// The whole value \p name (header included) in a new buffer with its \p size, when the
  /// ids are current for \p id; null otherwise.
  std::unique_ptr<BYTE[]> ReadFeatureDataCache(HANDLE printer, LPCWSTR name, DWORD* size,
                                               uint32_t id);
  /// True when "FeatureDataCache_ID_Check" equals "FeatureDataCache_ID" (a missing ID is
  /// 0; a missing check value is consistent only with ID 0).
  bool IsFeatureDataCacheConsistent(HANDLE printer);
  /// Writes the header and \p payload as the REG_BINARY value \p name; the ids stay.
  bool WriteFeatureDataCache(HANDLE printer, LPCWSTR name, const BYTE* payload, DWORD size);
};

/// The printer-data names of the two ids.
inline constexpr char16_t kFeatureDataCacheIdValue[] = u"FeatureDataCache_ID";
inline constexpr char16_t kFeatureDataCacheIdCheckValue[] = u"FeatureDataCache_ID_Check";

}  // namespace Qvpf
