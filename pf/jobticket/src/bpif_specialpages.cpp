// pf/jobticket/src/bpif_specialpages.cpp - the ticket's covers, insert sheets and overrides
// The summary is read only through SpecialPagesEntryList, which never reads past the
// value. Covers each get their own element; an unbroken run of inserts (or exceptions)
// shares one element with a `value` per entry.

#include "qvjobticket/bpif_ticket.h"

namespace Qvpf {

namespace bpif_specialpages_detail {

// The media fields of an entry, from entry byte \p at: size, length, width words, type
// and colour bytes, tray word.
BpifMediaFields MediaAt(const SpecialPagesEntry& e, size_t at) {
  BpifMediaFields media;
  media.paperSize = e.Word(at);
  media.customLength = e.Word(at + 2);
  media.customWidth = e.Word(at + 4);
  media.paperType = e.Byte(at + 6);
  media.paperColor = e.Byte(at + 7);
  media.tray = e.Word(at + 8);
  return media;
}

struct GroupKind {
  const char* element;
  const char* syntax;
  bool shared;
};

// Group elements by entry type (index 1 to 4).
constexpr GroupKind kGroups[5] = {{nullptr, nullptr, false},
                                  {"cover-front", "collection", false},
                                  {"cover-back", "collection", false},
                                  {"insert-sheet", "1setOf", true},
                                  {"page-overrides", "1setOf", true}};

const GroupKind* GroupOf(BYTE type) {
  return type >= kSpecialPagesFrontCover && type <= kSpecialPagesException ? &kGroups[type]
                                                                           : nullptr;
}

}  // namespace bpif_specialpages_detail

namespace bsd = bpif_specialpages_detail;

CBPIFSpecialPages::CBPIFSpecialPages(IDeviceModelMgr* manager)
    : m_manager(manager),
      m_paperType(manager),
      m_paperColor(manager),
      m_duplex(manager),
      m_coverPrinting(manager),
      m_paperSize(manager),
      m_inserterTray(manager),
      m_insertPosition(manager) {}

bool CBPIFSpecialPages::Load(const BYTE* summary, size_t length,
                             const BpifBookletSwitches& switches) {
  bool accepted = false;
  if (length > 4) {
    m_count = static_cast<uint32_t>(m_entries.Parse(summary, length));
    accepted = m_count != 0;
  } else {
    m_entries.Parse(nullptr, 0);  // empties the list
    m_entries.Rewind();
    m_count = 0;
    accepted = length == 0;
  }
  m_booklet = switches.valid == 1 && switches.booklet != 0;
  return accepted;
}

bool CBPIFSpecialPages::OpenGroup(std::string& out, BYTE type, const std::string& indent,
                                  bool* shared) {
  const bsd::GroupKind* group = bsd::GroupOf(type);
  if (group == nullptr) return false;
  CBPIFTicket::OpenTagWithSyntax(out, group->element, group->syntax, indent);
  if (shared != nullptr) *shared = group->shared;
  return true;
}

void CBPIFSpecialPages::CloseGroup(std::string& out, BYTE type, const std::string& indent) {
  if (const bsd::GroupKind* group = bsd::GroupOf(type)) {
    CBPIFTicket::CloseTag(out, group->element, indent);
  }
}

bool CBPIFSpecialPages::WriteEntries(std::string& out, const std::string& indent) {
  const SpecialPagesEntry* first = m_entries.Current();
  if (first == nullptr || first->Type() == kSpecialPagesEnd) return false;
  const std::string inner = indent + '\t';
  bool open = false;  // a group of `prev` is open
  bool shared = false;
  BYTE prev = 0;
  BYTE current = first->Type();
  uint32_t n = 0;
  for (;;) {
    if (open && (!shared || current != prev)) {
      CloseGroup(out, prev, indent);
      open = false;
    }
    if (!open) {
      if (!OpenGroup(out, current, indent, &shared)) return false;
      open = true;
    }
    bool ok = false;
    switch (current) {
      case kSpecialPagesFrontCover:
      case kSpecialPagesBackCover: ok = WriteCover(out, inner); break;
      case kSpecialPagesInsert: ok = WriteInsert(out, inner); break;
      case kSpecialPagesException: ok = WritePageOverride(out, inner); break;
      default: break;
    }
    ++n;
    prev = current;
    const SpecialPagesEntry* next = m_entries.Current();
    if (next != nullptr && next->Type() == kSpecialPagesBackCover && m_booklet) {
      // The booklet's own back cover: counted, not written.
      m_entries.Next(nullptr);
      ++n;
      next = m_entries.Current();
    }
    if (!ok) return false;
    if (next == nullptr || next->Type() == kSpecialPagesEnd) break;
    current = next->Type();
  }
  CloseGroup(out, prev, indent);
  return n == m_count;
}

bool CBPIFSpecialPages::WriteCover(std::string& out, const std::string& indent) {
  SpecialPagesEntry e;
  if (!m_entries.Next(&e)) return false;
  if (!WriteCoverType(out, e.Byte(2), indent)) return false;
  return WriteMediaCol(out, bsd::MediaAt(e, 4), indent);
}

bool CBPIFSpecialPages::WriteInsert(std::string& out, const std::string& indent) {
  SpecialPagesEntry e;
  if (!m_entries.Next(&e)) return false;
  const std::string inner = indent + '\t';
  CBPIFTicket::OpenTagWithSyntax(out, "value", "collection", indent);
  const bool ok = WriteInsertAfterPage(out, e.Word(14), e.Byte(1), inner) &&
                  WriteInsertCount(out, e.Word(16), inner) &&
                  WriteMediaCol(out, bsd::MediaAt(e, 2), inner);
  CBPIFTicket::CloseTag(out, "value", indent);
  return ok;
}

bool CBPIFSpecialPages::WritePageOverride(std::string& out, const std::string& indent) {
  SpecialPagesEntry e;
  if (!m_entries.Next(&e)) return false;
  const std::string inner = indent + '\t';
  CBPIFTicket::OpenTagWithSyntax(out, "value", "collection", indent);
  const bool ok =
      WriteInputDocuments(out, inner) && WritePages(out, e.Word(14), e.Word(16), inner) &&
      WriteSides(out, e.Byte(12), inner) && WriteMediaCol(out, bsd::MediaAt(e, 2), inner);
  CBPIFTicket::CloseTag(out, "value", indent);
  return ok;
}

}  // namespace Qvpf
