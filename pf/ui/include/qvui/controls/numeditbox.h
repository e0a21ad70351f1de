// pf/ui/include/qvui/controls/numeditbox.h - numeric, decimal and spin edit boxes
// Boxes over a value setting ("*MinValue:", "*MaxValue:", the current number). What is
// typed is checked and written when the edit loses the focus and in the validity pass; a
// refused text shows the range message (caption and text 4030 and 4031) with the setting's
// name and limits, puts the stored value back and keeps the focus. CEditBox_Value takes
// whole numbers (times its scale); CEditBox_Decimal takes numbers with the user's decimal
// separator ("DecimalComma"), stored as scaled integers, and for lengths (tenths of a
// millimetre) shows them in the unit "Units" chooses when its places follow the unit:
// one place more in inches, one fewer in points. The spin boxes step the value with their
// up-down control (layout attribute "SubResource"); every refresh rewrites the label, the
// edit's limit, the up-down range and the shown value.
#pragma once

#include "qvui/controls/editbox.h"

#include <cstdint>
#include <string>

namespace Qvpf {

/// Reads \p text ("-", digits, one \p separator, digits) as a number with \p scale (a
/// power of ten; log10 of it fraction digits are kept) into \p value. Refused: an empty
/// text, a lone "-", any other character, a text beginning with the separator, a second
/// separator, more than \p places fraction digits unless \p allowMoreDigits (then the
/// extra ones are cut), a scale below 1 and a value outside the 32-bit range. "-,5" reads
/// as -0.5 (-5 with scale 10). \returns whether the text was taken.
bool ParseDecimalText(const std::u16string& text, int32_t& value, int32_t scale, int32_t places,
                      const std::u16string& separator, bool allowMoreDigits);

/// \p value with \p scale as text with \p places fraction digits (at most as many as the
/// scale holds: 100 shows two) after \p separator, truncating; 0 places give the whole part
/// only. A zero fraction is left out with \p dropZeroFraction. A scale below 1 counts as 1.
/// FormatDecimalText(1234, 100, 2, u",") is "12,34", FormatDecimalText(-5, 10, 1, u".")
/// is "-0.5".
std::u16string FormatDecimalText(int32_t value, int32_t scale, int32_t places,
                                 const std::u16string& separator, bool dropZeroFraction = false);

/// A box of whole numbers: the text times the scale is the stored value.
class CEditBox_Value : public CEditBox {
 public:
  CEditBox_Value(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                 int32_t scale = 1)
      : CEditBox(owner, data, dialog, name), m_scale(scale) {}
  ~CEditBox_Value() override = default;

  /// In display states 0, 8 and 9 a refused text shows the range message, the stored value
  /// and the focus back (false); else the text's value is written. In state 7 nothing is
  /// read or written. \returns the verdict.
  bool IsValid() override;
  /// The stored value into the edit, the committed flag set. \returns true.
  bool Commit() override;
  /// The base's label, the display text once more, then EM_LIMITTEXT with the longer of
  /// the range's two ends as text.
  void UpdateLabel(uint8_t flags, bool valueChanged) override;
  /// The stored value into the edit, then the show state.
  void UpdateState() override;
  /// Label and value at every refresh, whatever changed.
  void ApplyChanges(uint8_t flags, bool valueChanged) override;
  /// Typing alone changes nothing. \returns 1.
  LRESULT ApplyTextToFeature(CMsgInfo&) override { return 1; }
  /// A taken text is written (the screen updated) and shown normalised; a refused one,
  /// when ShouldTestFocusLoss allows, shows the range message, the stored value and keeps
  /// the focus. \returns 1.
  LRESULT OnKillFocus(CMsgInfo& message) override;
  /// Refused: empty, anything but one leading "-" and digits, "-" and "-0", a value outside
  /// the limits (a number past the 32-bit range reads as its nearest limit).
  bool IsInvalidValueText(const std::u16string& text) override;
  /// Message 01 with the setting's name (its "[%s]" or "%s" part and what follows cut
  /// off) and the shown limits.
  void ShowInputError() override;

  /// The shown number as stored value: times the scale (64-bit, kept in the 32-bit range).
  virtual int32_t ToInternal(int32_t shown);
  /// The stored value as shown number: divided by the scale, truncating.
  virtual int32_t ToDisplay(int32_t value);
  /// "%d" of \p number into the edit, the caret at its end.
  virtual void SetValueText(int32_t number);
  virtual void SetScale(int32_t scale) { m_scale = scale; }
  virtual int32_t GetScale() const { return m_scale; }
  /// The limits as shown numbers.
  virtual void GetDisplayRange(int32_t& maximum, int32_t& minimum);
  /// "%d".
  virtual std::u16string FormatValue(int32_t number);
  /// The stored limits.
  virtual int32_t GetMinimum();
  virtual int32_t GetMaximum();

 protected:
  /// The edit's text checked; \p shown gets its number when it is taken.
  virtual bool ReadShownValue(int32_t& shown);
  /// Whether \p text is a taken whole number; \p number gets it (leading zeros dropped).
  bool ParseWholeText(const std::u16string& text, int32_t& number);
  /// Writes the shown number \p shown as the stored value.
  virtual void WriteShownValue(int32_t shown);
  /// Shows the stored value again.
  virtual void ShowStoredValue();

 private:
  int32_t m_scale;
};

/// A whole-number box with an up-down control: each arrow press writes one step.
class CSpinEditBox : public CEditBox_Value {
 public:
  /// The up-down's item id comes from the entry's "SubResource".
  CSpinEditBox(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name);
  ~CSpinEditBox() override = default;

  /// As the base; an unavailable box hides and disables its up-down too.
  bool Init(CToolTip* tip) override;
  /// The show state to the edit, the label and the up-down.
  void RefreshShowState() override;
  bool IsControlId(int32_t id) const override;
  bool IsControlWindow(HWND window) const override;
  /// UDN_DELTAPOS while the edit or the up-down has the focus: the text's value (else the
  /// stored one) plus the step, kept within the limits, written (the screen updated on a
  /// change). \returns 1 so that the up-down does not move by itself; 0 without the focus.
  LRESULT OnDeltaPos(CMsgInfo& message) override;
  /// As the base, then the up-down's range (the shown limits).
  void UpdateLabel(uint8_t flags, bool valueChanged) override;
  /// EN_UPDATE: commas removed; a text whose length the limits refuse is undone, so the
  /// box never becomes empty by typing. \returns 1.
  LRESULT ApplyTextToFeature(CMsgInfo& message) override;

  virtual int32_t GetSpinId() const { return m_spinId; }

 private:
  int32_t m_spinId = 0;
};

/// A box of decimal numbers (never built alone: see CSpinEditBox_Decimal).
class CEditBox_Decimal : public CEditBox_Value {
 public:
  /// \p places fraction digits of \p scale; \p followUnit lets "Units" choose the unit.
  CEditBox_Decimal(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                   int16_t places, int32_t scale, bool followUnit);
  ~CEditBox_Decimal() override = default;

  /// The stored value as the current shown value into the edit, then the show state.
  void UpdateState() override;
  /// The label; a "%s" in it becomes "InputRange" filled with the shown minimum, maximum
  /// and the unit's name ("Units_Millimeter", "Units_Inches", "Units_Points").
  std::u16string GetDisplayText() override;
  /// A taken text is written clamped to the stored limits (the unit conversion rounds),
  /// even when the loss of focus is not tested; a refused one as the whole-number box.
  LRESULT OnKillFocus(CMsgInfo& message) override;
  /// Refused: empty, other characters than one leading "-", digits and the separator, a
  /// text ParseDecimalText refuses, a value outside the shown range. A taken text's value
  /// becomes the current shown value.
  bool IsInvalidValueText(const std::u16string& text) override;
  /// Shown scaled integer to tenths of a millimetre (inches, points) or unchanged.
  int32_t ToInternal(int32_t shown) override;
  /// Tenths of a millimetre to the shown unit, or unchanged.
  int32_t ToDisplay(int32_t value) override;
  /// Rounded for the shown places when they follow the unit, then formatted.
  void SetValueText(int32_t number) override;
  void GetDisplayRange(int32_t& maximum, int32_t& minimum) override;
  /// The number with the effective scale and places, the zero fraction kept.
  std::u16string FormatValue(int32_t number) override;

  /// Places as configured, one more for inches, one fewer for points (never below 0).
  int32_t GetDecimalPlaces();
  /// Scale as configured, times 10 for inches, divided by 10 for points (at least 1).
  virtual int32_t GetEffectiveScale();
  /// \p value clamped to [\p minimum, \p maximum], then, when \p places hide digits of
  /// \p scale, moved half a unit of the last shown digit away from zero when that stays
  /// within the range, so that the truncating format rounds.
  static int32_t RoundForDisplay(int32_t value, int32_t maximum, int32_t minimum, int32_t scale,
                                 int32_t places);

  int32_t GetCurrentValue() const { return m_current; }
  const std::u16string& GetSeparator() const { return m_separator; }
  const std::u16string& GetLabelText() const { return m_label; }
  bool PlacesFollowUnit() const { return m_followUnit; }

 protected:
  bool ReadShownValue(int32_t& shown) override;
  /// Also the current shown value; the stored value is clamped to the stored limits.
  void WriteShownValue(int32_t shown) override;
  /// Also the current shown value.
  void ShowStoredValue() override;
  /// The unit code when the places follow it, else 0 (no conversion).
  int32_t GetConversionUnit();

 private:
  int32_t m_current = 0;
  int16_t m_places;
  std::u16string m_separator;
  std::u16string m_label;
  bool m_followUnit;
};

/// A decimal box with an up-down control: one step is one unit of the last shown digit.
class CSpinEditBox_Decimal : public CEditBox_Decimal {
 public:
  CSpinEditBox_Decimal(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                       int16_t places, int32_t scale, bool followUnit);
  ~CSpinEditBox_Decimal() override = default;

  bool Init(CToolTip* tip) override;
  void RefreshShowState() override;
  bool IsControlId(int32_t id) const override;
  bool IsControlWindow(HWND window) const override;
  /// A refused text: the stored value back, the range message, the focus (false); a taken
  /// one is written without a screen update. The display state is not asked.
  bool IsValid() override;
  /// UDN_DELTAPOS while the edit or the up-down has the focus: ComputeSpinValue written
  /// (clamped to the stored limits), the screen updated. \returns 1; 0 without the focus.
  LRESULT OnDeltaPos(CMsgInfo& message) override;
  /// As the base, then the up-down's range (the shown limits).
  void UpdateLabel(uint8_t flags, bool valueChanged) override;

  virtual int32_t GetSpinId() const { return m_spinId; }
  /// The text re-read, then the current shown value moved by the notification's steps,
  /// kept within the shown range.
  virtual int32_t ComputeSpinValue(CMsgInfo& message);

 private:
  int32_t m_spinId = 0;
};

}  // namespace Qvpf
