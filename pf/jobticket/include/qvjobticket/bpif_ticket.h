// pf/jobticket/include/qvjobticket/bpif_ticket.h - the XML job ticket of special pages
// The ticket tells the device the job's covers, inserted sheets and page exceptions in
// IPP-style job-template attributes. CBPIFTicket owns the document and the element
// writers, CBPIFSpecialPages the walk over the special-pages entries and the elements of
// each kind, with the value tables that turn the summary's codes into attribute values.
//
// Text: one narrow string, CR LF line breaks, one TAB per nesting level, every element on
// its own line and no break at either end. Names are constants; syntax names and values
// are the description's texts (UTF-8 in the framework) copied byte for byte, unescaped,
// or decimal numbers.
#pragma once

#include "qvpf/specialpages.h"
#include "win/types.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace Qvpf {

class IDeviceModelMgr;

/// The code of a "*Value:" text: the decimal number at its start (leading blanks and a
/// sign allowed, reading stops at the first other character, 0 without digits) kept to
/// 16 bits as an unsigned value.
uint16_t BpifValueCode(const std::string& text);

/// Codes to (syntax, value) pairs: the options of a regular feature whose codes are the
/// "*Value:" of the same option of its special-pages feature.
class CBPIFCodeTable {
 public:
  explicit CBPIFCodeTable(IDeviceModelMgr* manager) : m_manager(manager) {}

  /// Refills the table from the options of \p regular (description order): an option is
  /// stored when "*Value:" of it in \p special and "*BPIFSyntax:" and "*BPIFValue:" of it
  /// in \p regular are all present; a later option of the same code replaces the earlier.
  /// \returns the number of options stored (0 when \p regular lists no options).
  size_t Load(const std::string& regular, const std::string& special);
  /// \returns true and the pair of \p code when it is present.
  bool Find(uint16_t code, std::string* syntax, std::string* value) const;

 private:
  IDeviceModelMgr* m_manager;
  std::map<uint16_t, std::pair<std::string, std::string>> m_entries;
};

/// Codes to option names: the options of a feature by their "*Value:".
class CBPIFOptionTable {
 public:
  explicit CBPIFOptionTable(IDeviceModelMgr* manager) : m_manager(manager) {}

  /// Refills the table with every option of \p feature that has a "*Value:"; a later
  /// option of the same code replaces the earlier. \returns the number of options stored.
  size_t Load(const std::string& feature);
  /// \returns true and the option of \p code when it is present.
  bool Find(uint16_t code, std::string* option) const;

 private:
  IDeviceModelMgr* m_manager;
  std::map<uint16_t, std::string> m_entries;
};

/// What the builder hands the loader: a valid mark (always 1) and the booklet state.
struct BpifBookletSwitches {
  uint32_t valid = 1;
  uint32_t booklet = 0;
};

/// The media of one special page, as every kind of entry hands it to `media-col`.
struct BpifMediaFields {
  uint16_t paperSize = 0;
  uint16_t customLength = 0;  ///< written times 10 as `y-dimension`
  uint16_t customWidth = 0;   ///< written times 10 as `x-dimension`
  uint8_t paperType = 0;
  uint8_t paperColor = 0;
  uint16_t tray = 0;  ///< 256 for an exception, which has no inserter
};

/// The special pages of one ticket: the entries, their count, the value tables and the
/// booklet flag. Every writer appends to \p out and takes the indent of its level (line
/// break and TABs); the elements inside get one TAB more.
class CBPIFSpecialPages {
 public:
  /// Empty entries, count 0, empty tables, booklet flag clear.
  explicit CBPIFSpecialPages(IDeviceModelMgr* manager);

  /// Unpacks \p length bytes of \p summary. A summary longer than 4 bytes is accepted when
  /// it holds at least one entry; a shorter one only when it is empty. The booklet flag is
  /// the switches' state when their valid mark is 1.
  bool Load(const BYTE* summary, size_t length, const BpifBookletSwitches& switches);
  /// Fills the seven value tables from the description.
  void LoadTables();

  /// Writes the groups of every entry at \p indent (level 2): each cover its own element,
  /// a run of inserts one `insert-sheet`, a run of exceptions one `page-overrides`. With
  /// the booklet flag a back cover after another entry is passed over. \returns false for
  /// a failed entry or when the entries written and passed over are not the count.
  bool WriteEntries(std::string& out, const std::string& indent);
  /// Opens the group element of \p type; \p shared tells whether the entries of a run
  /// share it. \returns false for a type other than 1 to 4.
  bool OpenGroup(std::string& out, BYTE type, const std::string& indent, bool* shared);
  void CloseGroup(std::string& out, BYTE type, const std::string& indent);
  /// Each writes the entry at the cursor at \p indent (level 3) and moves on; false at
  /// the end of the entries or when an element fails.
  bool WriteCover(std::string& out, const std::string& indent);
  bool WriteInsert(std::string& out, const std::string& indent);
  bool WritePageOverride(std::string& out, const std::string& indent);

  /// `cover-type` of the cover-printing table; false (nothing written) for a code not in it.
  bool WriteCoverType(std::string& out, uint16_t code, const std::string& indent);
  /// Each writes its element when the code is in its table, nothing otherwise. \returns true.
  bool WriteSides(std::string& out, uint16_t code, const std::string& indent);
  bool WriteMediaType(std::string& out, uint16_t code, const std::string& indent);
  bool WriteMediaColor(std::string& out, uint16_t code, const std::string& indent);
  /// `insert-after-page-number`: 0 when the position code is the option "Before", else
  /// \p page.
  bool WriteInsertAfterPage(std::string& out, uint16_t page, uint16_t position,
                            const std::string& indent);
  bool WriteInsertCount(std::string& out, uint16_t count, const std::string& indent);
  /// `input-documents` holding the range 1 to 1.
  bool WriteInputDocuments(std::string& out, const std::string& indent);
  /// `pages` holding the range \p first to \p last.
  bool WritePages(std::string& out, uint16_t first, uint16_t last, const std::string& indent);
  /// `media-col`: only the interposer `media-type` when the tray is an inserter tray
  /// (below 256, "SPTray8Inserter" option "On"), else type, colour and size as listed.
  bool WriteMediaCol(std::string& out, const BpifMediaFields& media, const std::string& indent);
  /// `media-type` "name" "interposer".
  bool WriteInterposer(std::string& out, const std::string& indent);
  /// `media-size` of a listed size: "SpecifySize" gives the custom size times 10 as
  /// "integer", another option its parenthesised pair; nothing (and true) when the code
  /// is not listed or the option's pair cannot be read.
  bool WriteMediaSize(std::string& out, const BpifMediaFields& media, const std::string& indent);

  /// The "*BPIFSyntax:" of \p option of "SPPaperSize" and the x and y texts of its
  /// "*BPIFValue:" "(x,y)". \returns false when a key is absent or the value lacks "(",
  /// "," and ")" in this order.
  bool PaperSizeValue(const std::string& option, std::string* syntax, std::string* x,
                      std::string* y);
  /// Syntax "integer" and \p number in unsigned decimal.
  static void IntegerText(uint32_t number, std::string* syntax, std::string* value);

  uint32_t EntryCount() const { return m_count; }
  bool Booklet() const { return m_booklet; }

 private:
  // Writes `name` holding one `value` "rangeOfInteger" from \p lower to \p upper.
  void WriteRange(std::string& out, const char* name, uint32_t lower, uint32_t upper,
                  const std::string& indent);
  void WriteInteger(std::string& out, const char* name, uint32_t number, const std::string& indent);

  IDeviceModelMgr* m_manager;
  SpecialPagesEntryList m_entries;
  uint32_t m_count = 0;
  CBPIFCodeTable m_paperType;
  CBPIFCodeTable m_paperColor;
  CBPIFCodeTable m_duplex;
  CBPIFCodeTable m_coverPrinting;
  CBPIFOptionTable m_paperSize;
  CBPIFOptionTable m_inserterTray;
  CBPIFOptionTable m_insertPosition;
  bool m_booklet = false;
};

class CBPIFTicket;

/// Whoever builds a ticket keeps it here: the ticket owned (a new build frees the
/// previous one), the manager borrowed.
struct CBPIFTicketHolder {
  explicit CBPIFTicketHolder(IDeviceModelMgr* manager);
  ~CBPIFTicketHolder();
  CBPIFTicketHolder(const CBPIFTicketHolder&) = delete;
  CBPIFTicketHolder& operator=(const CBPIFTicketHolder&) = delete;

  std::unique_ptr<CBPIFTicket> ticket;
  IDeviceModelMgr* manager;
};

/// The ticket of one job header: its special pages and its text.
class CBPIFTicket {
 public:
  explicit CBPIFTicket(IDeviceModelMgr* manager) : m_specialPages(manager) {}

  /// Builds a new ticket in \p holder from \p length bytes of \p summary (as the setting
  /// holds it) with the booklet state of the current options. \returns true and the text
  /// in \p out when a ticket was written; \p out is untouched otherwise (a summary of 1
  /// to 4 bytes or without entries, an unlisted cover type, a failed walk).
  static bool Build(CBPIFTicketHolder& holder, const BYTE* summary, size_t length,
                    std::string& out);

  /// The XML of the loaded special pages in \p out; an empty text when there are no
  /// entries. \returns false, \p out unchanged, when any part of the document fails.
  bool Write(std::string& out);
  /// The declaration, `bpif` and `job-template-attributes` with the entries.
  bool WriteDocument(std::string& out);
  bool WriteJobTemplate(std::string& out, const std::string& indent);

  /// Indent, "<", \p tag, ">".
  static void OpenTag(std::string& out, const std::string& tag, const std::string& indent);
  /// OpenTag of `name syntax="syntax"`.
  static void OpenTagWithSyntax(std::string& out, const std::string& name,
                                const std::string& syntax, const std::string& indent);
  /// Indent, "</", \p name, ">".
  static void CloseTag(std::string& out, const std::string& name, const std::string& indent);
  /// A leaf on one line: the start tag with its syntax, \p value, the closing tag.
  static void ValueElement(std::string& out, const std::string& name, const std::string& syntax,
                           const std::string& value, const std::string& indent);
  /// The indent of nesting level \p level: CR LF and \p level TABs.
  static std::string Indent(size_t level);

  CBPIFSpecialPages& SpecialPages() { return m_specialPages; }
  bool Written() const { return m_written; }
  const std::string& Text() const { return m_text; }

 private:
  bool m_written = false;
  CBPIFSpecialPages m_specialPages;
  std::string m_text;
};

}  // namespace Qvpf
