// pf/jobticket/src/jclitem_fax.cpp - fax items

#include "qvjobticket/jclitem_fax.h"

#include "jclitem_values.h"
#include "qvpf/attrquery.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/jobinfo.h"
#include "win/error.h"
#include "win/text.h"

namespace Qvpf {

namespace jclitem_fax_detail {

// One row of a lookup table: the option text as the device model gives it, and the text that goes
// into the job header. An option text with no row leads to no line at all, so a new setting needs
// a row here.
struct FaxValue {
  const char* option;
  const char* value;
};

struct FaxResolution {
  const char* option;
  const char* resolution;  // PJL RESOLUTION
  const char* fare;        // attribute FARE
};
// Standard and Fine both print at 200, so the FARE text is what tells them apart.
constexpr FaxResolution kResolutions[] = {
    {"Standard", "200", "NORMAL"},
    {"Fine", "200", "FINE"},
    {"Superfine400dpi", "400", "SUPERFINE"},
    {"Superfine600dpi", "600", "ULTRAFINE"},
};
constexpr FaxValue kReports[] = {{"Always", "ON"}, {"OnError", "ONERROR"}, {"NoReport", "OFF"}};
constexpr FaxValue kSendMarkers[] = {{"On", "ON"}, {"Off", "OFF"}};
constexpr FaxValue kCoverPages[] = {
    {"None", "OFF"}, {"Attach", "ON"}, {"UsePrinterSettings", "DEVICE"}};

// Compares the whole text with case and gives a pointer into the table itself, or null when no row
// matches. Taking the array by reference lets the row count follow the table.
template <class T, size_t N>
const T* FindOption(const T (&table)[N], const std::string& option) {
  for (const T& row : table) {
    if (option == row.option) return &row;
  }
  return nullptr;
}

// A null manager and any result but S_OK both count as not read, and callers then leave the
// setting out.
bool ReadFaxOption(IDeviceModelMgr* manager, const char* feature, std::string& value) {
  return manager != nullptr && manager->GetOptionString(feature, value) == S_OK;
}

}  // namespace jclitem_fax_detail

namespace jfxd = jclitem_fax_detail;

void CJclItem_FaxECM::Output(std::string& header) {
  if (GetJobType() != kJclJobFax) return;
  std::string ecm;
  // Any text that was read but is not "On" writes OFF. An unread option writes nothing.
  if (jfxd::ReadFaxOption(m_manager, "ECMG3FAX", ecm))
    WriteJobAttr(header, "FAECM", ecm == "On" ? "ON" : "OFF");
}

void CJclItem_Fax::Output(std::string& header) {
  if (GetJobType() != kJclJobFax) return;
  std::string option;
  if (jfxd::ReadFaxOption(m_manager, "FaxResolution", option)) {
    if (const auto* row = jfxd::FindOption(jfxd::kResolutions, option)) {
      WritePjlSet(header, "RESOLUTION", row->resolution, false);
      WriteJobAttr(header, "FARE", row->fare);
    }
  }
  if (jfxd::ReadFaxOption(m_manager, "FaxPrintReport", option)) {
    if (const auto* row = jfxd::FindOption(jfxd::kReports, option))
      WriteJobAttr(header, "TRRE", row->value);
  }
  if (jfxd::ReadFaxOption(m_manager, "FaxSendMarker", option)) {
    if (const auto* row = jfxd::FindOption(jfxd::kSendMarkers, option))
      WriteJobAttr(header, "TXHE", row->value);
  }
  // The cover lines belong to Tolvar only and come before the prepared lines. A false result also
  // drops the prepared lines, while other families skip the call and go straight to them.
  if (IsOptionValue("pfsst_DevicePF", "Tolvar") && !WriteCoverSheet(header)) return;
  if (m_jobInfo != nullptr) AppendPreparedLines(header, m_jobInfo->GetText(JobInfoField::FaxData));
}

// The result tells whether Output may go on, not whether something was written. It is false only
// when the length limit of the sender name cannot be read, and lines appended before that stay in
// the header.
bool CJclItem_Fax::WriteCoverSheet(std::string& header) const {
  std::string cover;
  // Kept apart from the text because an unread cover page still lets the sender lines through,
  // while "None" stops them.
  const bool coverRead = jfxd::ReadFaxOption(m_manager, "FaxCoverPage", cover);
  if (coverRead) {
    if (const auto* row = jfxd::FindOption(jfxd::kCoverPages, cover))
      WriteJobAttr(header, "FCSS", row->value);
  }
  std::string sender;
  if (!jfxd::ReadFaxOption(m_manager, "Sender", sender) || (coverRead && cover == "None"))
    return true;
  if (sender == "UsePrinterSettings") {
    WriteJobAttr(header, "FCSH", "DEVICE");
    return true;
  }
  if (sender != "EnterSenderName") return true;
  // Written before the name is read, so FCHN can be absent after this line.
  WriteJobAttr(header, "FCSH", "DRIVER");
  std::u16string name;
  if (m_manager->GetOptionWide("SenderName", name) != S_OK) return true;
  uint16_t limit = 0;
  if (!jclvalues::ReadMaxLength(m_manager, "SenderName", "", limit)) return false;
  // The limit is applied to the UTF-8 length of the name, not to its count of UTF-16 units.
  TruncateToByteLength(name, CP_UTF8, limit);
  WriteJobAttrWide(header, "FCHN", name);
  return true;
}

// Copies the lines that end in a newline, start with the prefix and hold no control byte, giving
// each the item's own line end. From "@PJL A\nfoo\n@PJL B" just "@PJL A" is copied: "foo" lacks
// the prefix and the last piece has no newline.
void CJclItem_Fax::AppendPreparedLines(std::string& header, std::string_view lines) const {
  static constexpr std::string_view kPjlPrefix = "@PJL ";
  size_t start = 0;
  for (size_t end = lines.find('\n'); end != std::string_view::npos;
       start = end + 1, end = lines.find('\n', start)) {
    const std::string_view piece = lines.substr(start, end - start);
    // A piece shorter than the prefix gives a shorter text here, which simply compares unequal.
    if (piece.substr(0, kPjlPrefix.size()) != kPjlPrefix) continue;
    bool clean = true;
    for (const char c : piece) {
      // Without the cast, bytes from 0x80 up could be negative and fail the test below. A carriage
      // return is 0x0D and rejects its line too.
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x20 || b == 0x7F) clean = false;
    }
    if (clean) header.append(piece).append(m_lineEnd);
  }
}

}  // namespace Qvpf
