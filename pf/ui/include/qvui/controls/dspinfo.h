// pf/ui/include/qvui/controls/dspinfo.h - display-information objects
// What a control shows of its one feature: the display name, the display state under the
// constraint rules, the options with their states, a text or a number with its limits.
// CDspInfo::Create picks the class from the feature's description: CDspInfo_SelectText
// (options and "*MaxLength:"), CDspInfo_Select (options), CDspInfo_Value ("*MaxValue:"),
// CDspInfo_Text ("*MaxLength:") or a plain CDspInfo. Reads and writes go straight to the
// data manager; the choice operations run through the constraint engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Qvpf {

class CCstMessageCreator;
class ICstHandler;
class IDataMgr;

/// Display states of a feature (and of a control).
inline constexpr int32_t kDspNormal = 0;
inline constexpr int32_t kDspMarked = 7;
inline constexpr int32_t kDspDisabled = 8;
inline constexpr int32_t kDspHidden = 9;

class CDspInfo {
 public:
  struct OptionEntry {
    std::string name;
    std::u16string text;
    int32_t state = 0;
  };

  /// A new unbound object of the class the feature's description calls for; the caller
  /// owns it.
  static CDspInfo* Create(IDataMgr* data, const std::string& feature, ICstHandler* source);

  CDspInfo(IDataMgr* data, ICstHandler* source) : m_data(data), m_source(source) {}
  virtual ~CDspInfo() = default;

  /// Binds \p name: the display name read, the state back to 0. \returns true on a change.
  virtual bool SetFeature(const std::string& name);
  /// The feature's constraint state mapped to a display state. \returns true on a change.
  virtual bool RefreshState();
  virtual bool RefreshOptionStates() { return false; }
  /// SetFeature, RefreshState and RefreshOptionStates, all three always.
  virtual bool Refresh(const std::string& name);
  /// From the feature into the object. \returns true when what it holds changed.
  virtual bool ReadValue() { return false; }
  /// From the object into the feature, without the constraint engine, only on a difference.
  virtual bool WriteValue() { return false; }
  virtual bool SelectValue(CCstMessageCreator*, int32_t) { return false; }
  virtual bool SelectVisibleOption(CCstMessageCreator*, uint32_t) { return false; }

  virtual const std::string& GetFeatureName() const { return m_feature; }
  virtual const std::u16string& GetFeatureText() const { return m_featureText; }
  virtual int32_t GetDisplayState() const { return m_state; }
  virtual uint32_t GetOptionCount() const { return 0; }
  /// An index past the list (the "no option" index) gives an empty name or text, state 0.
  virtual std::string GetOptionName(uint32_t) const { return m_optionName; }
  virtual std::u16string GetOptionText(uint32_t) const { return m_optionText; }
  virtual int32_t GetOptionState(uint32_t) const { return 0; }
  virtual uint32_t GetCurrentIndex() const { return 0; }
  virtual void SetCurrentIndex(uint32_t) {}
  /// Entries among the first \p n whose state is not 9.
  virtual uint32_t CountVisibleOptions(uint32_t) const { return 0; }
  /// The index of the \p visible-th entry (from 0) not in state 9; 0 when there are fewer.
  virtual uint32_t GetIndexOfVisible(uint32_t) const { return 0; }
  /// The first entry whose text equals \p text; 0 when none.
  virtual uint32_t FindOptionByText(const std::u16string&) const { return 0; }
  /// After the current entry, wrapping, the first in state 0 or 1; else the current one.
  virtual uint32_t GetNextSelectableIndex() const { return 0; }
  virtual int32_t GetMaxLength() const { return 0; }
  virtual int32_t GetMinLength() const { return 0; }
  virtual std::u16string GetText() const { return m_optionText; }
  virtual void SetText(const std::u16string&) {}
  virtual int32_t GetMaxValue() const { return 0; }
  virtual int32_t GetMinValue() const { return 0; }
  virtual int32_t GetValue() const { return 0; }
  virtual void SetValue(int32_t) {}
  virtual IDataMgr* GetDataMgr() const { return m_data; }
  /// The page bounds of a page list; 0 but for page lists.
  virtual int32_t GetMaxPage() const { return 0; }
  virtual int32_t GetMinPage() const { return 0; }
  /// The state source given, else the data manager's constraint handler.
  virtual ICstHandler* GetStateSource() const;

 protected:
  IDataMgr* m_data;
  ICstHandler* m_source;
  std::string m_feature;
  std::u16string m_featureText;
  int32_t m_state = kDspNormal;
  std::string m_optionName;
  std::u16string m_optionText;
};

class CDspInfo_Select : public CDspInfo {
 public:
  using CDspInfo::CDspInfo;

  bool SetFeature(const std::string& name) override;
  bool RefreshOptionStates() override;
  bool ReadValue() override;
  bool WriteValue() override;
  bool SelectVisibleOption(CCstMessageCreator* creator, uint32_t visible) override;

  uint32_t GetOptionCount() const override { return static_cast<uint32_t>(m_options.size()); }
  std::string GetOptionName(uint32_t index) const override;
  std::u16string GetOptionText(uint32_t index) const override;
  int32_t GetOptionState(uint32_t index) const override;
  uint32_t GetCurrentIndex() const override { return m_current; }
  void SetCurrentIndex(uint32_t index) override { m_current = index; }
  uint32_t CountVisibleOptions(uint32_t n) const override;
  uint32_t GetIndexOfVisible(uint32_t visible) const override;
  uint32_t FindOptionByText(const std::u16string& text) const override;
  uint32_t GetNextSelectableIndex() const override;

  /// Inserts the entry at the front of the list.
  virtual void AddOption(const std::string& name, const std::u16string& text, int32_t state);
  virtual void ClearOptions();
  /// Replaces the list when the feature's options (names or texts) differ from it.
  virtual bool RefreshOptionList();
  /// The feature's options, each with its display name and state 0.
  virtual bool CollectOptions(std::vector<OptionEntry>& list);
  /// The collation picture's choice: a click on "On" of "Collate" first turns RotateSort
  /// on, the next click turns it off again with the chosen option.
  bool SelectVisibleOptionWithRotateSort(CCstMessageCreator* creator, uint32_t visible);

 protected:
  std::vector<OptionEntry> m_options;
  uint32_t m_current = 0;
};

class CDspInfo_Text : public CDspInfo {
 public:
  using CDspInfo::CDspInfo;
  bool SetFeature(const std::string& name) override;
  bool ReadValue() override;
  bool WriteValue() override;
  int32_t GetMaxLength() const override { return m_maxLength; }
  int32_t GetMinLength() const override { return m_minLength; }
  std::u16string GetText() const override { return m_text; }
  void SetText(const std::u16string& text) override { m_text = text; }

 protected:
  int32_t m_maxLength = 0;
  int32_t m_minLength = 0;
  std::u16string m_text;
};

class CDspInfo_Value : public CDspInfo {
 public:
  using CDspInfo::CDspInfo;
  bool SetFeature(const std::string& name) override;
  bool ReadValue() override;
  bool WriteValue() override;
  bool SelectValue(CCstMessageCreator* creator, int32_t value) override;
  /// The number of characters of the longer of the "*MaxValue:" and "*MinValue:" texts.
  int32_t GetMaxLength() const override { return m_digits; }
  int32_t GetMinLength() const override { return m_minLength; }
  int32_t GetMaxValue() const override { return m_maxValue; }
  int32_t GetMinValue() const override { return m_minValue; }
  int32_t GetValue() const override { return m_value; }
  void SetValue(int32_t value) override { m_value = value; }

 protected:
  int32_t m_digits = 0;
  int32_t m_minLength = 0;
  int32_t m_maxValue = 0;
  int32_t m_minValue = 0;
  int32_t m_value = 0;
};

class CDspInfo_SelectText : public CDspInfo_Select {
 public:
  using CDspInfo_Select::CDspInfo_Select;
  bool SetFeature(const std::string& name) override;
  /// The current index becomes the option count ("no option") unless the new text is
  /// one of the option texts.
  bool ReadValue() override;
  bool WriteValue() override;
  int32_t GetMaxLength() const override { return m_maxLength; }
  int32_t GetMinLength() const override { return m_minLength; }
  std::u16string GetText() const override { return m_text; }
  void SetText(const std::u16string& text) override { m_text = text; }

 protected:
  int32_t m_maxLength = 0;
  int32_t m_minLength = 0;
  std::u16string m_text;
};

}  // namespace Qvpf
