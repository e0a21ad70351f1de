// pf/jobticket/src/bpif_ticket.cpp - the XML job ticket: its build, document and writers
// A ticket is written into a scratch text and kept only when the whole document
// succeeded, so a job header carries a complete ticket or none.

#include "qvjobticket/bpif_ticket.h"

#include "qvpf/devicemodelmgr.h"
#include "win/error.h"

namespace Qvpf {

namespace bpif_ticket_detail {

// Builds the XML text of a job ticket from the special-page summary and the device settings. Build
// puts a fresh ticket in the holder, loads the summary together with the booklet state, then lets
// Write produce the text. Write runs WriteDocument, which nests the job template element in the
// root and leaves its content to the special-pages object. The tag helpers append to one growing
// string, and a false from a lower step travels up to Build.
bool OptionIs(IDeviceModelMgr* manager, const char* feature, const char* option) {
  std::string value;
  return manager != nullptr && manager->GetOptionString(feature, value) == S_OK && value == option;
}

// Booklet layout, or a booklet fold, makes the back cover part of the booklet.
bool BookletState(IDeviceModelMgr* manager) {
  return OptionIs(manager, "BookletLayout", "On") ||
         OptionIs(manager, "BookletFinishing", "FoldAndStaple") ||
         OptionIs(manager, "BookletFinishing", "Fold");
}

}  // namespace bpif_ticket_detail

CBPIFTicketHolder::CBPIFTicketHolder(IDeviceModelMgr* m) : manager(m) {}

CBPIFTicketHolder::~CBPIFTicketHolder() = default;

// Replaces the holder's earlier ticket, so references to that one die here. On false, out is left
// untouched; a true with empty out means there was nothing to put in a ticket.
bool CBPIFTicket::Build(CBPIFTicketHolder& holder, const BYTE* summary, size_t length,
                        std::string& out) {
  holder.ticket.reset();
  holder.ticket = std::make_unique<CBPIFTicket>(holder.manager);
  CBPIFTicket& ticket = *holder.ticket;

  BpifBookletSwitches switches;
  switches.booklet = bpif_ticket_detail::BookletState(holder.manager) ? 1 : 0;
  if (!ticket.m_specialPages.Load(summary, length, switches)) return false;
  if (!ticket.m_written && ticket.Write(ticket.m_text)) ticket.m_written = true;
  if (!ticket.m_written) return false;
  out = ticket.m_text;
  return true;
}

bool CBPIFTicket::Write(std::string& out) {
  // No entries counts as success with empty text, so callers must tell this case from failure by
  // the return value.
  if (m_specialPages.EntryCount() == 0) {
    out.clear();
    return true;
  }
  std::string scratch;
  if (!WriteDocument(scratch)) return false;
  out = std::move(scratch);
  return true;
}

bool CBPIFTicket::WriteDocument(std::string& out) {
  // The declaration gets no indent, because Indent would put a line break in front of it and XML
  // wants it at the very start.
  out.append("<?xml ");
  out.append("version=\"1.0\" encoding=\"UTF-8\"");
  out.append("?>");
  OpenTag(out, "bpif version=\"1.0\" cpss-version=\"2.06\" xml:lang=\"en-US\"", Indent(0));
  if (!WriteJobTemplate(out, Indent(1))) return false;
  CloseTag(out, "bpif", Indent(0));
  return true;
}

bool CBPIFTicket::WriteJobTemplate(std::string& out, const std::string& indent) {
  OpenTag(out, "job-template-attributes", indent);
  // The tables are loaded only once there are entries to write, and before WriteEntries runs.
  m_specialPages.LoadTables();
  if (!m_specialPages.WriteEntries(out, indent + '\t')) return false;
  CloseTag(out, "job-template-attributes", indent);
  return true;
}

void CBPIFTicket::OpenTag(std::string& out, const std::string& tag, const std::string& indent) {
  out.append(indent).append("<").append(tag).append(">");
}

void CBPIFTicket::OpenTagWithSyntax(std::string& out, const std::string& name,
                                    const std::string& syntax, const std::string& indent) {
  OpenTag(out, name + " syntax=\"" + syntax + "\"", indent);
}

void CBPIFTicket::CloseTag(std::string& out, const std::string& name, const std::string& indent) {
  out.append(indent).append("</").append(name).append(">");
}

void CBPIFTicket::ValueElement(std::string& out, const std::string& name, const std::string& syntax,
                               const std::string& value, const std::string& indent) {
  // The closing tag gets an empty indent, so no white space slips into the value: name "copies",
  // syntax "integer" and value "3" give <copies syntax="integer">3</copies> on one line.
  OpenTagWithSyntax(out, name, syntax, indent);
  out.append(value);
  CloseTag(out, name, std::string());
}

// The line break is part of the indent: level 2 gives CR LF and two tabs, and level 0 a bare CR
// LF.
std::string CBPIFTicket::Indent(size_t level) { return "\r\n" + std::string(level, '\t'); }

}  // namespace Qvpf
