// pf/framework/include/qvpf/cst_message.h - message boxes of the constraint engine
// CMessage builds one box: a caption and lines of text (with %1, %2, ... inserts) loaded
// from the string libraries, shown with MessageBoxW or with the shell's check box.
// CCstMessage is the base of every constraint and warning message (cst_messages.h holds
// the numbered ones): it turns a {feature, option} setting into the texts a line shows.
// CCstMessageCreator picks the message of an action kind or of a message id.
#pragma once

#include "qvpf/cst.h"
#include "win/types.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Qvpf {

class IDataMgr;

/// Box styles of the messages.
inline constexpr UINT kStyleOkExclamation = 48;  ///< MB_OK | MB_ICONEXCLAMATION
inline constexpr UINT kStyleOkCancelInfo = 65;   ///< MB_OKCANCEL | MB_ICONINFORMATION
inline constexpr UINT kStyleYesNoInfo = 68;      ///< MB_YESNO | MB_ICONINFORMATION
/// The line of one listed setting: title and option text.
inline constexpr UINT kSettingLineId = 4106;

using MessageInserts = std::vector<std::u16string>;

/// One message box, built line by line and shown once.
class CMessage {
 public:
  CMessage(IDataMgr* data, std::u16string libraries, HWND owner, UINT style)
      : m_data(data), m_libraries(std::move(libraries)), m_owner(owner), m_style(style) {}
  virtual ~CMessage() = default;

  virtual void SetCaption(const std::u16string& text) { m_caption = text; }
  /// The caption is string \p id of the libraries; empty when none holds it.
  virtual void SetCaption(UINT id);
  /// Appends a line; with inserts, \p text is a message format of %1, %2, ...
  virtual void AddText(const std::u16string& text, const MessageInserts& inserts = {});
  virtual void AddText(UINT id, const MessageInserts& inserts = {});
  /// MessageBoxW over the joined lines. \returns the button, 0 when the box fails.
  virtual int32_t Show();
  /// SHMessageBoxCheckW over the joined lines and one more line feed; \p defaultAnswer is
  /// the answer once the user ticked the box of \p valueName.
  virtual int32_t ShowWithCheck(int32_t defaultAnswer, const std::u16string& valueName);

  /// The lines joined as the box shows them.
  std::u16string JoinLines() const;

 private:
  struct Line {
    std::u16string text;
    MessageInserts inserts;
  };
  std::u16string LoadText(UINT id);

  IDataMgr* m_data;
  std::u16string m_libraries;
  HWND m_owner;
  UINT m_style;
  std::u16string m_caption;
  std::vector<Line> m_lines;
};

/// The base of the constraint and warning messages. It shows nothing: Show answers 0 and
/// the confirmations true.
class CCstMessage {
 public:
  using Settings = std::vector<CWhyCstInfo::Setting>;

  CCstMessage(IDataMgr* data, std::u16string libraries, HWND owner)
      : m_data(data), m_libraries(std::move(libraries)), m_owner(owner) {}
  virtual ~CCstMessage() = default;
  /// \returns the button pressed.
  virtual int32_t Show() { return 0; }
  virtual bool ConfirmChanges(const Settings&) { return true; }
  /// \p settings are the constraining settings of a refusal or the changes of a choice.
  virtual bool ConfirmConstraint(const std::string&, const std::string&, const Settings&) {
    return true;
  }
  /// Appends the title of \p feature and the text of \p option. \returns false when the
  /// setting is left out of messages: no title, or listed by
  /// "@CM_NoConstraintMessageFeatures".
  virtual bool GetSettingLineTexts(const std::string& feature, const std::string& option,
                                   MessageInserts& texts);
  /// The feature's display name: its default variant without accelerator marks.
  virtual void GetFeatureTitle(const std::string& feature, std::u16string& title);
  /// The first "*MinLength:" ("0" without one) and "*MaxLength:" of \p feature.
  /// \returns false, \p maximum untouched, when there is no maximum.
  virtual bool GetLengthLimitTexts(const std::string& feature, std::u16string& minimum,
                                   std::u16string& maximum);
  virtual IDataMgr* GetDataMgr() { return m_data; }
  virtual const std::u16string& GetStringDllList() { return m_libraries; }
  virtual HWND GetOwnerWindow() { return m_owner; }

 protected:
  /// A box of this message's libraries and window.
  CMessage NewBox(UINT style) { return CMessage(m_data, m_libraries, m_owner, style); }
  /// Shows caption \p caption, text \p text with \p inserts. \returns the button.
  int32_t ShowBox(UINT caption, UINT text, UINT style, const MessageInserts& inserts = {});
  /// Adds a setting line for each entry whose feature is not \p skip.
  void AddSettingLines(CMessage& box, const Settings& settings, const std::string& skip = {});
  /// Title of \p feature, its minimum, maximum and, with a \p divisor, the maximum's
  /// leading digits divided by it (0 without a maximum), style 48. \returns the button.
  int32_t ShowLengthBox(const std::string& feature, UINT caption, UINT text, int divisor);
  /// Caption, \p text with the title of \p feature and \p value, a setting line per
  /// change, then \p closing (none when 0) with \p value. \returns the button.
  int32_t ShowChangesBox(const std::string& feature, const std::u16string& value, UINT caption,
                         UINT text, UINT closing, UINT style, const Settings& changes);
  /// The leading decimal digits of \p maximum (0 without any) divided by \p divisor, as
  /// decimal text.
  static std::u16string QuotientText(const std::u16string& maximum, int divisor);
  /// Whether \p button accepts: OK or Yes.
  static bool Accepts(int32_t button) { return button == 1 || button == 6; }

 private:
  IDataMgr* m_data;
  std::u16string m_libraries;
  HWND m_owner;
};

/// Chooses the message of an action kind or a message id; the caller owns each message.
class CCstMessageCreator {
 public:
  CCstMessageCreator(IDataMgr* data, std::u16string libraries, HWND owner)
      : m_data(data), m_libraries(std::move(libraries)), m_owner(owner) {}
  virtual ~CCstMessageCreator() = default;
  /// "WARNING_113" and "WARNING_115" have their messages; any other id a plain one.
  virtual CCstMessage* CreateMessage(const std::string& id);
  /// 6 NOTALLOW, 4 SELECTION, 3 SELECTIONCHANGE and 2 CHANGE have their messages, any
  /// other kind a plain one; the base ignores \p id.
  virtual CCstMessage* CreateMessage(int32_t kind, const std::string& id);

 protected:
  IDataMgr* m_data;
  std::u16string m_libraries;
  HWND m_owner;
};

/// The custom paper-size dialogs' creator: "WARNING_99" and "WARNING_100" have messages of
/// their own, whatever the kind.
class CCstMessageCreator_constID826 : public CCstMessageCreator {
 public:
  using CCstMessageCreator::CCstMessageCreator;
  using CCstMessageCreator::CreateMessage;
  CCstMessage* CreateMessage(int32_t kind, const std::string& id) override;
};

class CCstMessageCreator_AddCustomForm : public CCstMessageCreator_constID826 {
 public:
  using CCstMessageCreator_constID826::CCstMessageCreator_constID826;
};

class CCstMessageCreator_ShareCustomForm : public CCstMessageCreator_constID826 {
 public:
  using CCstMessageCreator_constID826::CCstMessageCreator_constID826;
};

}  // namespace Qvpf
