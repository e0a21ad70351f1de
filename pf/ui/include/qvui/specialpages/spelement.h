// pf/ui/include/qvui/specialpages/spelement.h - special-page elements
// One element per entry of a job's special pages: a front or back cover, an insert or an
// exception. Option values are the option keywords of description features; lengths are
// tenths of a millimetre. Attributes that a kind lacks answer -1 or "" and their setters
// do nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Qvpf {

class IDataMgr;

/// Kinds of element, the same numbers as the record types of the stored value.
inline constexpr int32_t kSPFrontCover = 1;
inline constexpr int32_t kSPBackCover = 2;
inline constexpr int32_t kSPInsert = 3;
inline constexpr int32_t kSPException = 4;

/// States of an element in the special-pages list.
inline constexpr int32_t kSPNotSelected = 0;
inline constexpr int32_t kSPSelected = 2;

class CSPElement {
 public:
  virtual ~CSPElement() = default;

  virtual int32_t GetKind() const { return m_kind; }
  virtual std::string GetCoverOption() const { return {}; }
  virtual std::string GetPaperSize() const { return m_paperSize; }
  virtual std::string GetPaperColor() const { return m_paperColor; }
  virtual std::string GetPaperType() const { return m_paperType; }
  virtual std::string GetCoverPrintingOption() const { return {}; }
  virtual std::string GetInsertOption() const { return {}; }
  virtual std::string GetExceptionDuplex() const { return {}; }
  virtual std::string GetTray8Inserter() const { return {}; }
  virtual int32_t GetCustomLength() const { return m_customLength; }
  virtual int32_t GetCustomWidth() const { return m_customWidth; }
  virtual std::string GetUnits() const { return m_units; }
  virtual int32_t GetInsertQuantity() const { return -1; }
  virtual int32_t GetInsertPage() const { return -1; }
  virtual int32_t GetFirstPage() const { return -1; }
  virtual int32_t GetLastPage() const { return -1; }
  /// The texts of the special-pages list's columns.
  virtual std::u16string GetPositionText(IDataMgr* data) const;
  virtual std::u16string GetKindText(IDataMgr* data) const;
  virtual std::u16string GetPaperText(IDataMgr* data) const;
  virtual int32_t GetState() const { return m_state; }
  virtual void SetState(int32_t state) { m_state = state; }
  virtual void SetFirstPage(int32_t) {}
  virtual void SetLastPage(int32_t) {}
  virtual void SetInsertPage(int32_t) {}
  virtual void SetInsertQuantity(int32_t) {}
  virtual void SetPaperSize(const std::string& value) { m_paperSize = value; }
  virtual void SetPaperColor(const std::string& value) { m_paperColor = value; }
  virtual void SetPaperType(const std::string& value) { m_paperType = value; }
  virtual void SetExceptionDuplex(const std::string&) {}
  virtual void SetCoverPrintingOption(const std::string&) {}
  virtual void SetInsertOption(const std::string&) {}
  virtual void SetTray8Inserter(const std::string&) {}
  virtual void SetCustomLength(int32_t value) { m_customLength = value; }
  virtual void SetCustomWidth(int32_t value) { m_customWidth = value; }
  /// True when \p other is null, of another kind or differs in an attribute of the kind;
  /// the state is never compared.
  virtual bool IsDifferent(const CSPElement* other) const;
  /// A new element of the same class, every field copied (the state too).
  virtual std::unique_ptr<CSPElement> Clone() const = 0;

 protected:
  CSPElement(std::string paperSize, std::string paperColor, std::string paperType,
             std::string units, int32_t customLength, int32_t customWidth, int32_t kind,
             int32_t state);
  /// Size, colour and type (with the tab label), as the three paper texts share it.
  std::u16string PaperDescription(IDataMgr* data) const;
  /// The inserter's name when \p inserter is "On" and the inserter is not hidden, else
  /// the paper description.
  std::u16string InserterOrPaper(IDataMgr* data, const std::string& inserter) const;

 private:
  std::string m_paperSize;
  std::string m_paperColor;
  std::string m_paperType;
  std::string m_units;
  int32_t m_customLength = 0;
  int32_t m_customWidth = 0;
  int32_t m_kind = 0;
  int32_t m_state = kSPNotSelected;
};

/// A front (kind 1) or back (kind 2) cover.
class CSP_CoverElement : public CSPElement {
 public:
  CSP_CoverElement(std::string coverOption, std::string paperSize, std::string paperColor,
                   std::string paperType, std::string printingOption, std::string tray8Inserter,
                   std::string units, int32_t customLength, int32_t customWidth, int32_t kind,
                   int32_t state = kSPNotSelected);

  std::string GetCoverOption() const override { return m_coverOption; }
  std::string GetCoverPrintingOption() const override { return m_printingOption; }
  std::string GetTray8Inserter() const override { return m_tray8Inserter; }
  std::u16string GetPositionText(IDataMgr* data) const override;
  std::u16string GetKindText(IDataMgr* data) const override;
  std::u16string GetPaperText(IDataMgr* data) const override;
  void SetCoverPrintingOption(const std::string& value) override { m_printingOption = value; }
  void SetTray8Inserter(const std::string& value) override { m_tray8Inserter = value; }
  bool IsDifferent(const CSPElement* other) const override;
  std::unique_ptr<CSPElement> Clone() const override;
  virtual void SetCoverOption(const std::string& value) { m_coverOption = value; }

 private:
  std::string m_coverOption;
  std::string m_printingOption;
  std::string m_tray8Inserter;
};

/// Sheets put before the first page ("Before", page 0) or after a page ("After").
class CSP_InsertElement : public CSPElement {
 public:
  CSP_InsertElement(std::string insertOption, std::string paperSize, std::string paperColor,
                    std::string paperType, std::string tray8Inserter, std::string units,
                    int32_t quantity, int32_t page, int32_t customLength, int32_t customWidth,
                    int32_t state = kSPNotSelected);

  std::string GetInsertOption() const override { return m_insertOption; }
  std::string GetTray8Inserter() const override { return m_tray8Inserter; }
  int32_t GetInsertQuantity() const override { return m_quantity; }
  int32_t GetInsertPage() const override { return m_page; }
  int32_t GetFirstPage() const override { return m_page; }
  std::u16string GetPositionText(IDataMgr* data) const override;
  std::u16string GetKindText(IDataMgr* data) const override;
  std::u16string GetPaperText(IDataMgr* data) const override;
  void SetInsertPage(int32_t value) override { m_page = value; }
  void SetInsertQuantity(int32_t value) override { m_quantity = value; }
  void SetInsertOption(const std::string& value) override { m_insertOption = value; }
  void SetTray8Inserter(const std::string& value) override { m_tray8Inserter = value; }
  bool IsDifferent(const CSPElement* other) const override;
  std::unique_ptr<CSPElement> Clone() const override;

 private:
  std::string m_insertOption;
  std::string m_tray8Inserter;
  int32_t m_quantity = 0;
  int32_t m_page = 0;
};

/// A range of the job's own pages on other paper, optionally with another duplex setting.
class CSP_ExceptionElement : public CSPElement {
 public:
  CSP_ExceptionElement(std::string paperSize, std::string paperColor, std::string paperType,
                       std::string units, int32_t customLength, int32_t customWidth, int32_t state,
                       std::string duplexOption, int32_t firstPage, int32_t lastPage);

  std::string GetExceptionDuplex() const override { return m_duplexOption; }
  int32_t GetFirstPage() const override { return m_firstPage; }
  int32_t GetLastPage() const override { return m_lastPage; }
  std::u16string GetPositionText(IDataMgr* data) const override;
  std::u16string GetKindText(IDataMgr* data) const override;
  std::u16string GetPaperText(IDataMgr* data) const override;
  void SetFirstPage(int32_t value) override { m_firstPage = value; }
  void SetLastPage(int32_t value) override { m_lastPage = value; }
  void SetExceptionDuplex(const std::string& value) override { m_duplexOption = value; }
  bool IsDifferent(const CSPElement* other) const override;
  std::unique_ptr<CSPElement> Clone() const override;

 private:
  std::string m_duplexOption;
  int32_t m_firstPage = 0;
  int32_t m_lastPage = 0;
};

}  // namespace Qvpf
