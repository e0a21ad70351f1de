// pf/framework/include/qvpf/cst_messages.h - the numbered constraint and warning messages
// One small class a box: its caption and text string ids, style, inserts and what its
// answer means. The creator (cst_message.h) makes _07, _08, _08_WithCheck, _16, _113,
// _115, and through the custom paper-size creators _99 and _100; screens make the rest
// with the values their members need. "Title" is GetFeatureTitle of a feature; a setting
// line is string 4106 with GetSettingLineTexts of one {feature, option}.
#pragma once

#include "qvpf/cst_message.h"

#include <memory>

namespace Qvpf {

/// A refused entry outside its range: the label, minimum and maximum.
class CCstMessage_01 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  /// Drops "[min～max]" and all after it from \p label, its first line feed becoming a
  /// blank. \returns the button.
  virtual int32_t ShowMessage(const std::u16string& label, const std::u16string& minimum,
                              const std::u16string& maximum);
};

/// A NOTALLOW refusal: the choice and the settings that constrain it.
class CCstMessage_07 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  /// False, without a box, when the choice has no setting texts.
  bool ConfirmConstraint(const std::string& feature, const std::string& option,
                         const Settings& constraining) override;
};

class CCstMessage_07_forNullUserID : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual bool ShowMessage(const std::string& feature, const std::string& option);
};

/// The question of a choice that changes other settings.
class CCstMessage_08 : public CCstMessage {
 public:
  CCstMessage_08(IDataMgr* data, std::u16string libraries, HWND owner, UINT style = kStyleYesNoInfo)
      : CCstMessage(data, std::move(libraries), owner), m_style(style) {}
  /// The chosen feature is never listed. \returns whether the choice is to be applied.
  virtual bool ShowMessage(const std::string& feature, const std::string& option,
                           const Settings& constraining, const Settings& changes);
  /// \returns the button.
  virtual int32_t ShowFinishedBox(CMessage& box) { return box.Show(); }

 protected:
  UINT m_style;
};

/// The SELECTIONCHANGE question, which the user may suppress for the printer.
class CCstMessage_08_WithCheck : public CCstMessage_08 {
 public:
  using CCstMessage_08::CCstMessage_08;
  /// The check box under the printer's unique id, unless there is none or
  /// "WarningDisplaying" is locked to "Show".
  int32_t ShowFinishedBox(CMessage& box) override;
  /// "wmName" is titled as "Watermark".
  void GetFeatureTitle(const std::string& feature, std::u16string& title) override;
};

/// Any caption and text with the message's text as insert, in the style of its maker.
class CCstMessage_10 : public CCstMessage {
 public:
  CCstMessage_10(IDataMgr* data, std::u16string libraries, HWND owner, std::u16string text,
                 UINT style)
      : CCstMessage(data, std::move(libraries), owner), m_text(std::move(text)), m_style(style) {}
  virtual int32_t ShowMessage(UINT caption, UINT text);

 private:
  std::u16string m_text;
  UINT m_style;
};

/// The notice of a CHANGE: the settings the choice changed.
class CCstMessage_16 : public CCstMessage {
 public:
  CCstMessage_16(IDataMgr* data, std::u16string libraries, HWND owner, Settings changes = {})
      : CCstMessage(data, std::move(libraries), owner), m_changes(std::move(changes)) {}
  /// Lists each change that differs from the choice. \returns true.
  bool ConfirmConstraint(const std::string& feature, const std::string& option,
                         const Settings& changes) override;
  int32_t Show() override;
  /// A setting line for every change. \returns the button.
  virtual int32_t ShowMessage(UINT caption, UINT text, const Settings& changes);
  void GetFeatureTitle(const std::string& feature, std::u16string& title) override;

 private:
  Settings m_changes;
};

/// A text too long: title, minimum, maximum, maximum / 2.
class CCstMessage_24 : public CCstMessage {
 public:
  CCstMessage_24(IDataMgr* data, std::u16string libraries, HWND owner, std::string feature)
      : CCstMessage(data, std::move(libraries), owner), m_feature(std::move(feature)) {}
  int32_t Show() override;

 protected:
  std::string m_feature;
};

class CCstMessage_24_forRetrieveDocName : public CCstMessage_24 {
 public:
  CCstMessage_24_forRetrieveDocName(IDataMgr* data, std::u16string libraries, HWND owner,
                                    std::string feature, std::string control)
      : CCstMessage_24(data, std::move(libraries), owner, std::move(feature)),
        m_control(std::move(control)) {}
  /// The display-name variant of the control.
  void GetFeatureTitle(const std::string& feature, std::u16string& title) override;

 private:
  std::string m_control;
};

class CCstMessage_25 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  /// 0 without a box when {feature, option} has no setting texts.
  virtual int32_t ShowMessage(UINT caption, UINT text, const std::string& feature,
                              const std::string& option, const Settings& changes);
  virtual int32_t ShowFinishedBox(const std::string& feature, const std::string& option,
                                  const Settings& changes);
};

class CCstMessage_26 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  /// Through a temporary CCstMessage_25; -1 when it cannot be made.
  virtual int32_t ShowMessage(const std::string& feature, const std::string& option,
                              const Settings& changes);
};

/// Title and a number.
class CCstMessage_29 : public CCstMessage {
 public:
  CCstMessage_29(IDataMgr* data, std::u16string libraries, HWND owner, std::string feature,
                 int32_t value)
      : CCstMessage(data, std::move(libraries), owner),
        m_feature(std::move(feature)),
        m_value(value) {}
  int32_t Show() override;

 private:
  std::string m_feature;
  int32_t m_value;
};

class CCstMessage_30 : public CCstMessage {
 public:
  CCstMessage_30(IDataMgr* data, std::u16string libraries, HWND owner, std::string feature,
                 std::u16string text)
      : CCstMessage(data, std::move(libraries), owner),
        m_feature(std::move(feature)),
        m_text(std::move(text)) {}
  int32_t Show() override;

 private:
  std::string m_feature;
  std::u16string m_text;
};

/// A box of caption and text given by the maker, without inserts.
class CCstMessage_32 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual int32_t ShowMessage(UINT caption, UINT text);
};

class CCstMessage_34 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  /// Through a temporary CCstMessage_16; -1 when it cannot be made.
  virtual int32_t ShowMessage(const Settings& changes);
};

class CCstMessage_35 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual int32_t ShowMessage(const Settings& changes);
};

/// The feature's current value.
class CCstMessage_36 : public CCstMessage {
 public:
  CCstMessage_36(IDataMgr* data, std::u16string libraries, HWND owner, std::string feature)
      : CCstMessage(data, std::move(libraries), owner), m_feature(std::move(feature)) {}
  int32_t Show() override;
  virtual int32_t ShowMessage(const std::u16string& text);

 protected:
  std::string m_feature;
};

/// Title, minimum, maximum.
class CCstMessage_41 : public CCstMessage {
 public:
  CCstMessage_41(IDataMgr* data, std::u16string libraries, HWND owner, std::string feature)
      : CCstMessage(data, std::move(libraries), owner), m_feature(std::move(feature)) {}
  int32_t Show() override;

 protected:
  std::string m_feature;
};

class CCstMessage_42_forNullDocName : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual bool ShowMessage(UINT textId, const std::string& feature);
};

class CCstMessage_42_forNullMailboxNumber : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual bool ShowMessage(const std::string& feature, const std::string& option);
};

/// The form-name limits: "FormFolder" minimum and maximum, maximum / 2, "FormName" maximum.
class CCstMessage_48 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  int32_t Show() override;
};

class CCstMessage_54 : public CCstMessage {
 public:
  CCstMessage_54(IDataMgr* data, std::u16string libraries, HWND owner, std::string feature)
      : CCstMessage(data, std::move(libraries), owner), m_feature(std::move(feature)) {}
  int32_t Show() override;

 protected:
  std::string m_feature;
};

class CCstMessage_55 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  /// Title, the number, the feature's maximum.
  virtual int32_t ShowMessage(const std::string& feature, int32_t number);
};

class CCstMessage_57 : public CCstMessage {
 public:
  CCstMessage_57(IDataMgr* data, std::u16string libraries, HWND owner, std::string feature,
                 std::u16string text)
      : CCstMessage(data, std::move(libraries), owner),
        m_feature(std::move(feature)),
        m_text(std::move(text)) {}
  int32_t Show() override;

 private:
  std::string m_feature;
  std::u16string m_text;
};

/// Asks before changes: title and text, the changes, the text again.
class CCstMessage_59 : public CCstMessage {
 public:
  CCstMessage_59(IDataMgr* data, std::u16string libraries, HWND owner, std::string feature,
                 std::u16string text)
      : CCstMessage(data, std::move(libraries), owner),
        m_feature(std::move(feature)),
        m_text(std::move(text)) {}
  bool ConfirmChanges(const Settings& changes) override;

 private:
  std::string m_feature;
  std::u16string m_text;
};

/// Tells of changes. \returns true.
class CCstMessage_60 : public CCstMessage {
 public:
  CCstMessage_60(IDataMgr* data, std::u16string libraries, HWND owner, std::string feature,
                 std::u16string text)
      : CCstMessage(data, std::move(libraries), owner),
        m_feature(std::move(feature)),
        m_text(std::move(text)) {}
  bool ConfirmChanges(const Settings& changes) override;

 private:
  std::string m_feature;
  std::u16string m_text;
};

class CCstMessage_61 : public CCstMessage {
 public:
  CCstMessage_61(IDataMgr* data, std::u16string libraries, HWND owner, std::string feature,
                 std::u16string text)
      : CCstMessage(data, std::move(libraries), owner),
        m_feature(std::move(feature)),
        m_text(std::move(text)) {}
  bool ConfirmChanges(const Settings& changes) override;

 private:
  std::string m_feature;
  std::u16string m_text;
};

class CCstMessage_86 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  /// Title; one line 4106 of the two texts.
  virtual int32_t ShowMessage(const std::string& feature, const std::u16string& text1,
                              const std::u16string& text2);
};

/// Any caption and text with the title as insert.
class CCstMessage_90 : public CCstMessage {
 public:
  CCstMessage_90(IDataMgr* data, std::u16string libraries, HWND owner, std::string feature)
      : CCstMessage(data, std::move(libraries), owner), m_feature(std::move(feature)) {}
  virtual int32_t ShowMessage(UINT caption, UINT text);

 protected:
  std::string m_feature;
};

class CCstMessage_94 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual int32_t ShowMessage(UINT caption, UINT text);
};

class CCstMessage_96 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  /// Title and maximum.
  virtual int32_t ShowMessage(const std::string& feature);
};

class CCstMessage_97 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual int32_t ShowMessage(UINT caption, UINT text, const std::u16string& insert);
};

class CCstMessage_98 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual int32_t ShowMessage(const std::u16string& text);
};

/// The common forms are full: "*MaxCommonForm:". \returns whether the user accepts.
class CCstMessage_99 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  bool ConfirmConstraint(const std::string& feature, const std::string& option,
                         const Settings& settings) override;
};

/// The forms of the sharing state are full. \returns true; false, without a box, when the
/// sharing state cannot be read.
class CCstMessage_100 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  bool ConfirmConstraint(const std::string& feature, const std::string& option,
                         const Settings& settings) override;
};

class CCstMessage_102 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual int32_t ShowMessage(UINT caption, UINT text);
};

class CCstMessage_119 : public CCstMessage {
 public:
  CCstMessage_119(IDataMgr* data, std::u16string libraries, HWND owner, std::string feature)
      : CCstMessage(data, std::move(libraries), owner), m_feature(std::move(feature)) {}
  int32_t Show() override;

 protected:
  std::string m_feature;
};

class CCstMessage_119_forRetrieveDocName : public CCstMessage_119 {
 public:
  CCstMessage_119_forRetrieveDocName(IDataMgr* data, std::u16string libraries, HWND owner,
                                     std::string feature, std::string control)
      : CCstMessage_119(data, std::move(libraries), owner, std::move(feature)),
        m_control(std::move(control)) {}
  void GetFeatureTitle(const std::string& feature, std::u16string& title) override;

 private:
  std::string m_control;
};

class CCstMessage_Completed : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual int32_t ShowMessage(const std::u16string& text);
};

/// Title, minimum, maximum, maximum / 3.
class CCstMessage_X24 : public CCstMessage {
 public:
  CCstMessage_X24(IDataMgr* data, std::u16string libraries, HWND owner, std::string feature)
      : CCstMessage(data, std::move(libraries), owner), m_feature(std::move(feature)) {}
  int32_t Show() override;

 protected:
  std::string m_feature;
};

// The messages of a fixed caption and text without inserts.
#define QVPF_FIXED_MESSAGE(name, caption, text, style)                \
  class name : public CCstMessage {                                   \
   public:                                                            \
    using CCstMessage::CCstMessage;                                   \
    int32_t Show() override { return ShowBox(caption, text, style); } \
  }
QVPF_FIXED_MESSAGE(CCstMessage_31, 4061, 4062, kStyleOkCancelInfo);
QVPF_FIXED_MESSAGE(CCstMessage_44, 4113, 4114, kStyleOkCancelInfo);
QVPF_FIXED_MESSAGE(CCstMessage_50, 4107, 4108, kStyleOkExclamation);
QVPF_FIXED_MESSAGE(CCstMessage_51, 4109, 4110, kStyleOkExclamation);
QVPF_FIXED_MESSAGE(CCstMessage_68, 4043, 4044, kStyleOkExclamation);
QVPF_FIXED_MESSAGE(CCstMessage_70, 4045, 4046, kStyleOkExclamation);
QVPF_FIXED_MESSAGE(CCstMessage_75, 4036, 4037, kStyleOkExclamation);
QVPF_FIXED_MESSAGE(CCstMessage_76, 4028, 4029, kStyleOkExclamation);
QVPF_FIXED_MESSAGE(CCstMessage_78, 4032, 4033, kStyleOkCancelInfo);
QVPF_FIXED_MESSAGE(CCstMessage_79, 4034, 4035, kStyleOkExclamation);
QVPF_FIXED_MESSAGE(CCstMessage_80, 4073, 4074, kStyleOkExclamation);
QVPF_FIXED_MESSAGE(CCstMessage_81, 4071, 4072, kStyleOkExclamation);
QVPF_FIXED_MESSAGE(CCstMessage_87, 4047, 4048, kStyleOkExclamation);
QVPF_FIXED_MESSAGE(CCstMessage_104, 4119, 4120, kStyleOkExclamation);
QVPF_FIXED_MESSAGE(CCstMessage_106, 4144, 4145, kStyleOkExclamation);
QVPF_FIXED_MESSAGE(CCstMessage_107, 4150, 4151, kStyleOkExclamation);
QVPF_FIXED_MESSAGE(CCstMessage_108, 4152, 4153, kStyleOkExclamation);
QVPF_FIXED_MESSAGE(CCstMessage_109, 4154, 4155, kStyleOkExclamation);
QVPF_FIXED_MESSAGE(CCstMessage_110, 4156, 4157, kStyleOkExclamation);
QVPF_FIXED_MESSAGE(CCstMessage_111, 4148, 4149, kStyleOkExclamation);
QVPF_FIXED_MESSAGE(CCstMessage_112, 4166, 4167, kStyleOkExclamation);
QVPF_FIXED_MESSAGE(CCstMessage_113, 4158, 4159, kStyleOkExclamation);
QVPF_FIXED_MESSAGE(CCstMessage_114, 4164, 4165, kStyleOkExclamation);
QVPF_FIXED_MESSAGE(CCstMessage_115, 4160, 4161, kStyleOkExclamation);
QVPF_FIXED_MESSAGE(CCstMessage_116, 4162, 4163, kStyleOkExclamation);
QVPF_FIXED_MESSAGE(CCstMessage_117, 4168, 4169, kStyleOkExclamation);
QVPF_FIXED_MESSAGE(CCstMessage_K001, 4170, 4171, kStyleOkExclamation);
#undef QVPF_FIXED_MESSAGE

}  // namespace Qvpf
