// pf/jobticket/src/bpif_tables.cpp - the ticket's value tables and attribute elements
// The summary holds small codes; the description maps each code to an option and the
// option to the syntax and value written. Missing table entries leave their element out,
// except the cover type, whose absence fails the ticket.

#include "qvjobticket/bpif_ticket.h"

#include "qvpf/devicemodelmgr.h"
#include "win/error.h"

#include <vector>

namespace Qvpf {

namespace bpif_tables_detail {

// The first value of a key of an option; false when it cannot be had.
bool OptionKey(IDeviceModelMgr* manager, const std::string& feature, const std::string& option,
               const char* keyword, std::string* text) {
  std::vector<std::string> values;
  if (manager == nullptr ||
      FAILED(manager->GetOptionKeywordValue(feature, option, keyword, values)) || values.empty()) {
    return false;
  }
  *text = values.front();
  return true;
}

bool OptionList(IDeviceModelMgr* manager, const std::string& feature,
                std::vector<std::string>* names) {
  return manager != nullptr && SUCCEEDED(manager->GetOptionNames(feature, *names));
}

}  // namespace bpif_tables_detail

namespace btd = bpif_tables_detail;

uint16_t BpifValueCode(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Kept modulo 2^16 as it goes: the same low bits as the full number, and no overflow.
  uint16_t code = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    code = static_cast<uint16_t>(code * 10 + (text[i] - '0'));
  }
  return negative ? static_cast<uint16_t>(-code) : code;
}

// --- CBPIFCodeTable / CBPIFOptionTable -------------------------------------------------

size_t CBPIFCodeTable::Load(const std::string& regular, const std::string& special) {
  m_entries.clear();
  std::vector<std::string> options;
  if (!btd::OptionList(m_manager, regular, &options)) return 0;
  size_t stored = 0;
  for (const std::string& option : options) {
    std::string code, syntax, value;
    if (!btd::OptionKey(m_manager, special, option, "*Value:", &code)) continue;
    if (!btd::OptionKey(m_manager, regular, option, "*BPIFSyntax:", &syntax)) continue;
    if (!btd::OptionKey(m_manager, regular, option, "*BPIFValue:", &value)) continue;
    m_entries[BpifValueCode(code)] = {std::move(syntax), std::move(value)};
    ++stored;
  }
  return stored;
}

bool CBPIFCodeTable::Find(uint16_t code, std::string* syntax, std::string* value) const {
  const auto it = m_entries.find(code);
  if (it == m_entries.end()) return false;
  *syntax = it->second.first;
  *value = it->second.second;
  return true;
}

size_t CBPIFOptionTable::Load(const std::string& feature) {
  m_entries.clear();
  std::vector<std::string> options;
  if (!btd::OptionList(m_manager, feature, &options)) return 0;
  size_t stored = 0;
  for (const std::string& option : options) {
    std::string code;
    if (!btd::OptionKey(m_manager, feature, option, "*Value:", &code)) continue;
    m_entries[BpifValueCode(code)] = option;
    ++stored;
  }
  return stored;
}

bool CBPIFOptionTable::Find(uint16_t code, std::string* option) const {
  const auto it = m_entries.find(code);
  if (it == m_entries.end()) return false;
  *option = it->second;
  return true;
}

// --- CBPIFSpecialPages: tables and elements --------------------------------------------

void CBPIFSpecialPages::LoadTables() {
  m_paperType.Load("PaperType", "SPPaperType");
  m_paperColor.Load("PaperColor", "SPPaperColor");
  m_duplex.Load("Duplex", "Duplex");
  m_coverPrinting.Load("CoverPrintingOptions", "CoverPrintingOptions");
  m_paperSize.Load("SPPaperSize");
  m_inserterTray.Load("SPTray8Inserter");
  m_insertPosition.Load("InsertOptions");
}

bool CBPIFSpecialPages::WriteCoverType(std::string& out, uint16_t code, const std::string& indent) {
  std::string syntax, value;
  if (!m_coverPrinting.Find(code, &syntax, &value)) return false;
  CBPIFTicket::ValueElement(out, "cover-type", syntax, value, indent);
  return true;
}

bool CBPIFSpecialPages::WriteSides(std::string& out, uint16_t code, const std::string& indent) {
  std::string syntax, value;
  if (m_duplex.Find(code, &syntax, &value))
    CBPIFTicket::ValueElement(out, "sides", syntax, value, indent);
  return true;
}

bool CBPIFSpecialPages::WriteMediaType(std::string& out, uint16_t code, const std::string& indent) {
  std::string syntax, value;
  if (m_paperType.Find(code, &syntax, &value))
    CBPIFTicket::ValueElement(out, "media-type", syntax, value, indent);
  return true;
}

bool CBPIFSpecialPages::WriteMediaColor(std::string& out, uint16_t code,
                                        const std::string& indent) {
  std::string syntax, value;
  if (m_paperColor.Find(code, &syntax, &value))
    CBPIFTicket::ValueElement(out, "media-color", syntax, value, indent);
  return true;
}

void CBPIFSpecialPages::IntegerText(uint32_t number, std::string* syntax, std::string* value) {
  *syntax = "integer";
  *value = std::to_string(number);
}

void CBPIFSpecialPages::WriteInteger(std::string& out, const char* name, uint32_t number,
                                     const std::string& indent) {
  std::string syntax, value;
  IntegerText(number, &syntax, &value);
  CBPIFTicket::ValueElement(out, name, syntax, value, indent);
}

bool CBPIFSpecialPages::WriteInsertAfterPage(std::string& out, uint16_t page, uint16_t position,
                                             const std::string& indent) {
  std::string option;
  const bool before = m_insertPosition.Find(position, &option) && option == "Before";
  WriteInteger(out, "insert-after-page-number", before ? 0 : page, indent);
  return true;
}

bool CBPIFSpecialPages::WriteInsertCount(std::string& out, uint16_t count,
                                         const std::string& indent) {
  WriteInteger(out, "insert-count", count, indent);
  return true;
}

void CBPIFSpecialPages::WriteRange(std::string& out, const char* name, uint32_t lower,
                                   uint32_t upper, const std::string& indent) {
  const std::string inner = indent + '\t';
  CBPIFTicket::OpenTagWithSyntax(out, name, "1setOf", indent);
  CBPIFTicket::OpenTagWithSyntax(out, "value", "rangeOfInteger", inner);
  WriteInteger(out, "lower-bound", lower, inner + '\t');
  WriteInteger(out, "upper-bound", upper, inner + '\t');
  CBPIFTicket::CloseTag(out, "value", inner);
  CBPIFTicket::CloseTag(out, name, indent);
}

bool CBPIFSpecialPages::WriteInputDocuments(std::string& out, const std::string& indent) {
  WriteRange(out, "input-documents", 1, 1, indent);
  return true;
}

bool CBPIFSpecialPages::WritePages(std::string& out, uint16_t first, uint16_t last,
                                   const std::string& indent) {
  WriteRange(out, "pages", first, last, indent);
  return true;
}

bool CBPIFSpecialPages::WriteInterposer(std::string& out, const std::string& indent) {
  CBPIFTicket::ValueElement(out, "media-type", "name", "interposer", indent);
  return true;
}

bool CBPIFSpecialPages::WriteMediaCol(std::string& out, const BpifMediaFields& media,
                                      const std::string& indent) {
  const std::string inner = indent + '\t';
  CBPIFTicket::OpenTagWithSyntax(out, "media-col", "collection", indent);
  std::string tray;
  bool ok = true;
  if (media.tray < 256 && m_inserterTray.Find(media.tray, &tray) && tray == "On") {
    ok = WriteInterposer(out, inner);
  } else {
    ok = WriteMediaType(out, media.paperType, inner) &&
         WriteMediaColor(out, media.paperColor, inner) && WriteMediaSize(out, media, inner);
  }
  CBPIFTicket::CloseTag(out, "media-col", indent);
  return ok;
}

bool CBPIFSpecialPages::WriteMediaSize(std::string& out, const BpifMediaFields& media,
                                       const std::string& indent) {
  std::string option;
  if (!m_paperSize.Find(media.paperSize, &option)) return true;
  std::string syntax, x, y;
  if (option == "SpecifySize") {
    IntegerText(media.customWidth * 10u, &syntax, &x);
    IntegerText(media.customLength * 10u, &syntax, &y);
  } else if (!PaperSizeValue(option, &syntax, &x, &y)) {
    return true;
  }
  const std::string inner = indent + '\t';
  CBPIFTicket::OpenTagWithSyntax(out, "media-size", "collection", indent);
  CBPIFTicket::ValueElement(out, "x-dimension", syntax, x, inner);
  CBPIFTicket::ValueElement(out, "y-dimension", syntax, y, inner);
  CBPIFTicket::CloseTag(out, "media-size", indent);
  return true;
}

bool CBPIFSpecialPages::PaperSizeValue(const std::string& option, std::string* syntax,
                                       std::string* x, std::string* y) {
  std::string s, value;
  if (!btd::OptionKey(m_manager, "SPPaperSize", option, "*BPIFSyntax:", &s)) return false;
  if (!btd::OptionKey(m_manager, "SPPaperSize", option, "*BPIFValue:", &value)) return false;
  // "(x,y)": a value without the three marks in this order has no pair.
  const size_t open = value.find('(');
  if (open == std::string::npos) return false;
  const size_t comma = value.find(',', open + 1);
  if (comma == std::string::npos) return false;
  const size_t close = value.find(')', comma + 1);
  if (close == std::string::npos) return false;
  *syntax = std::move(s);
  *x = value.substr(open + 1, comma - open - 1);
  *y = value.substr(comma + 1, close - comma - 1);
  return true;
}

}  // namespace Qvpf
