// pf/ui/include/qvui/screens/uicmd_default.h - the command that resets a screen's defaults
// A UI command is built on the stack, run once with Execute and dropped. CUICmd_Default
// puts the features bound to the controls of one layout template back to their
// "DefaultOption". This is the small form the watermark list needs: it collects the
// template's own features (no tab children, no special-pages summary) and resets them.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Qvpf {

class IDataMgr;

/// One user action on the settings.
class CUICommand {
 public:
  virtual ~CUICommand() = default;
  virtual int64_t Execute() = 0;
};

/// The base of the default commands: what the creating screen hands over.
class CUICmd_DefaultBase : public CUICommand {
 public:
  /// \p propertyKind is 1 for a document-properties screen, another value for the printer
  /// properties; \p flag is 0 for the per-screen commands; \p screenName is not owned.
  CUICmd_DefaultBase(IDataMgr* dm, int32_t propertyKind, int32_t flag, const char* screenName)
      : m_dataMgr(dm), m_propertyKind(propertyKind), m_flag(flag), m_screenName(screenName) {}

 protected:
  IDataMgr* m_dataMgr;
  int32_t m_propertyKind;
  int32_t m_flag;
  const char* m_screenName;
};

/// Resets the features of the screen \p screenName to their defaults.
class CUICmd_Default : public CUICmd_DefaultBase {
 public:
  using CUICmd_DefaultBase::CUICmd_DefaultBase;

  /// Collects the template's features (those of the other sheet kind and those without
  /// data dropped), then resets each that differs from its first "DefaultOption": texts
  /// directly, options through the constraint engine without messages. A second pass
  /// corrects what the first pass's rule solutions moved. A template the layout does not
  /// know resets nothing. \returns 1.
  int64_t Execute() override;

 protected:
  /// The features bound to the entries of \p screen, nested menus and trees included,
  /// each once, then the extra features fixed for a few screens.
  virtual void CollectScreenFeatures(const std::string& screen, std::vector<std::string>& features);
  /// The features of Execute, filtered.
  virtual void CollectCommandFeatures(std::vector<std::string>& features);
  /// The features of \p features that differ from their default. \returns their number.
  virtual size_t CollectChangedFeatures(const std::vector<std::string>& features,
                                        std::vector<std::string>& changed);
  virtual void ResetFeatures(const std::vector<std::string>& features);

 private:
  bool Keyword(const std::string& feature, const char* keyword, std::string& value);
  bool IsTextFeature(const std::string& feature);
  bool HasFeatureData(const std::string& feature);

  std::set<std::string> m_visited;  ///< screens collected so far
};

}  // namespace Qvpf
