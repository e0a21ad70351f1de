// pf/ui/src/specialpages/sp_addpages.cpp - adding and editing inserts and exceptions
// The Add Inserts and Add Exceptions dialogs end in these operations; they read the
// dialogs' values from the settings. Pages of a page list beyond the feature's
// "*MaxValue:" are dropped, and page counts are taken in 64 bits, so that no list outgrows
// what the stored value holds: an operation that would is refused and undone whole.
#include "qvui/specialpages/sp_listviewdisplayinfo.h"

#include "qvpf/datamgr.h"
#include "qvpf/textutil.h"
#include "qvui/specialpages/pagelist.h"
#include "sp_settings.h"
#include "win/error.h"

#include <algorithm>
#include <utility>

namespace Qvpf {

namespace {

using ElementList = CSP_ListViewDisplayInfo::ElementList;

// The four operations answer with these codes. RunPagesOK in sp_dialogs.cpp closes the dialog on 0
// and compares with the literals 1 and 3 for its full-list message; other codes leave the dialog
// open silently. Renumbering here needs the same change there.
constexpr int32_t kSPDone = 0;
constexpr int32_t kSPInsertsRefused = 1;
constexpr int32_t kSPMixedGroup = 2;
constexpr int32_t kSPExceptionsRefused = 3;
constexpr int32_t kSPWrongSelection = 5;
constexpr int32_t kSPNoSelected = 6;

/// The page maximum when a page feature has no "*MaxValue:": the most a record's page
/// word holds.
constexpr int32_t kSPRecordPageMax = 0xFFFF;

ElementList SpaClones(const ElementList& list) {
  ElementList out;
  out.reserve(list.size());
  for (const auto& e : list) out.push_back(e->Clone());
  return out;
}

/// Both lists and the changed flag of \p model, put back by Restore.
class SpaSnapshot {
 public:
  explicit SpaSnapshot(CSP_ListViewDisplayInfo& model)
      : m_model(model),
        m_list(SpaClones(model.Elements())),
        m_undo(SpaClones(model.UndoElements())),
        m_changed(model.IsChanged()) {}
  // Moves the saved clones into the model, so it serves once per snapshot. Element pointers taken
  // from the list earlier are void afterwards.
  void Restore() {
    m_model.Elements() = std::move(m_list);
    m_model.UndoElements() = std::move(m_undo);
    m_model.SetChanged(m_changed);
  }

 private:
  CSP_ListViewDisplayInfo& m_model;
  ElementList m_list;
  ElementList m_undo;
  bool m_changed;
};

// Asked about the "NoChange" settings: exactly "Off" lets the dialog's value replace the elements'
// own, any other text leaves theirs alone.
bool SpaOff(IDataMgr* data, const char* feature) { return SPSetting(data, feature) == "Off"; }

/// The paper the dialogs share, with the units (adding) or without (editing).
struct SpaPaper {
  std::string size, color, type, units;
  int32_t length = 0, width = 0;
};

SpaPaper SpaReadPaper(IDataMgr* data, bool units) {
  SpaPaper p;
  p.size = SPSetting(data, "SPPaperSize");
  p.color = SPSetting(data, "SPPaperColor");
  p.type = SPSetting(data, "SPPaperType");
  p.length = SPIntSetting(data, "SPCustomPageLength");
  p.width = SPIntSetting(data, "SPCustomPageWidth");
  if (units) p.units = SPSetting(data, "Units");
  return p;
}

/// The cover printing options go back to the description's defaults.
void SpaResetCoverPrinting(IDataMgr* data) {
  for (const char* feature : {"CoverPrintingOptions", "BackCoverPrintingOptions"}) {
    std::vector<std::string> values;
    if (SUCCEEDED(data->GetFeatureKeywordValue(feature, "DefaultOption", values)) &&
        !values.empty())
      data->SetOptionString(feature, values.front());
  }
}

/// The first value of \p feature's "*MaxValue:"; kSPRecordPageMax without one.
int32_t SpaPageMaximum(IDataMgr* data, const char* feature) {
  std::vector<std::string> values;
  if (FAILED(data->GetFeatureKeywordValue(feature, "*MaxValue:", values)) || values.empty())
    return kSPRecordPageMax;
  return StringToLong(values.front());
}

/// The pairs of \p feature's page list: an open first page is 1, an open last page and
/// pages beyond it \p maximum.
std::vector<PageRange> SpaPages(IDataMgr* data, const char* feature, int32_t maximum) {
  // With a maximum of 100, 98-130 becomes 98-100. A pair wholly beyond it ends up reversed,
  // 120-130 turning into 120-100, which SpaPageCount counts as no pages; callers have to pass over
  // such pairs.
  std::vector<PageRange> pairs;
  ParsePageList(SPSetting(data, feature), pairs);
  for (PageRange& r : pairs) {
    if (r.first == kPageOpenStart) r.first = 1;
    if (r.last == kPageOpenEnd || r.last > maximum) r.last = maximum;
  }
  return pairs;
}

/// Pages of a pair; none for a reversed one.
int64_t SpaPageCount(const PageRange& r) {
  // Page 0 counts like any other, so 0-3 gives 4. The 64-bit operands matter for a wide pair: 0 to
  // 2147483647 is 2147483648 pages, one more than int32_t holds.
  return std::max<int64_t>(0, int64_t{r.last} - int64_t{r.first} + 1);
}

size_t SpaCount(const ElementList& list, int32_t kind) {
  return static_cast<size_t>(std::count_if(list.begin(), list.end(),
                                           [kind](const auto& e) { return e->GetKind() == kind; }));
}

/// The selected element of \p kind; null when there is none.
CSPElement* SpaFirstSelected(const ElementList& list, int32_t kind) {
  for (const auto& e : list)
    if (e->GetState() == kSPSelected && e->GetKind() == kind) return e.get();
  return nullptr;
}

// Compares addresses, not values, so that an equal twin stays. The element is destroyed here, and
// \p element dangles afterwards.
void SpaRemove(ElementList& list, const CSPElement* element) {
  std::erase_if(list, [element](const auto& e) { return e.get() == element; });
}

/// Takes the exceptions out of \p list: those whose paper text is \p text into \p group,
/// the others into \p others, in list order.
void SpaTakeExceptions(IDataMgr* data, ElementList& list, const std::u16string& text,
                       ElementList& group, ElementList& others) {
  // The elements are moved, not cloned. Because list order is kept, exceptions standing in page
  // order also reach CutOverlappedExceptions that way, and it relies on it.
  ElementList kept;
  for (auto& e : list) {
    if (e->GetKind() != kSPException)
      kept.push_back(std::move(e));
    else if (e->GetPaperText(data) == text)
      group.push_back(std::move(e));
    else
      others.push_back(std::move(e));
  }
  list = std::move(kept);
}

}  // namespace

// --- placement ------------------------------------------------------------------------------

void CSP_ListViewDisplayInfo::AddInsertAfter(int32_t page, const CSPElement& values) {
  std::unique_ptr<CSPElement> insert = values.Clone();
  insert->SetInsertOption("After");
  insert->SetInsertPage(page);
  insert->SetState(kSPNotSelected);
  // The insert goes before the first "After" insert of a higher page, the first exception starting
  // on a higher page or the back cover, else to the end. Equal pages are passed: with inserts
  // after 2, 5 and 9, another for 5 lands between 5 and 9. An exception starting on 5 stays ahead
  // of it, as PlaceExceptions orders them too.
  const auto at = std::find_if(m_elements.begin(), m_elements.end(), [page](const auto& e) {
    const int32_t kind = e->GetKind();
    return (kind == kSPInsert && e->GetInsertOption() == "After" && e->GetInsertPage() > page) ||
           (kind == kSPException && e->GetFirstPage() > page) || kind == kSPBackCover;
  });
  m_elements.insert(at, std::move(insert));
}

bool CSP_ListViewDisplayInfo::AddInsertBefore(const CSPElement& values) {
  // With a front cover at the head, the insert is refused and the list stays as it was.
  if (!m_elements.empty() && m_elements.front()->GetKind() == kSPFrontCover) return false;
  std::unique_ptr<CSPElement> insert = values.Clone();
  insert->SetInsertOption("Before");
  insert->SetInsertPage(0);
  insert->SetState(kSPNotSelected);
  auto at = m_elements.begin();
  // "Before" inserts at the head are passed, so a new one joins the end of their run. Otherwise it
  // becomes the first element.
  if (!m_elements.empty() && m_elements.front()->GetKind() == kSPInsert)
    at = std::find_if(m_elements.begin(), m_elements.end(), [](const auto& e) {
      return e->GetKind() != kSPInsert || e->GetInsertOption() != "Before";
    });
  m_elements.insert(at, std::move(insert));
  return true;
}

bool CSP_ListViewDisplayInfo::FirstPageLess(const std::unique_ptr<CSPElement>& a,
                                            const std::unique_ptr<CSPElement>& b) {
  return a->GetFirstPage() < b->GetFirstPage();
}

// Sorts by first page, then sweeps once, stretching the last merged range while the next overlaps
// or adjoins it: 1-4, 3-6, 7-9 and 12-12 become 1-9 and 12-12. The result is in page order without
// overlaps, as CutOverlappedExceptions needs it. The earliest element of a run survives with its
// own state and values.
int32_t CSP_ListViewDisplayInfo::MergeExceptionRanges(IDataMgr* data, ElementList& group) {
  if (group.empty()) return kSPDone;
  const std::u16string text = group.front()->GetPaperText(data);
  for (const auto& e : group)
    if (e->GetKind() != kSPException || e->GetPaperText(data) != text) return kSPMixedGroup;
  std::stable_sort(group.begin(), group.end(), FirstPageLess);
  ElementList merged;
  merged.push_back(std::move(group.front()));
  for (size_t i = 1; i < group.size(); ++i) {
    CSPElement& p = *merged.back();
    CSPElement& c = *group[i];
    if (c.GetLastPage() <= p.GetLastPage()) continue;  // within p
    // The +1 joins neighbours such as 1-6 and 7-9. In 64 bits it can't overflow when p ends at the
    // largest int32_t.
    if (int64_t{c.GetFirstPage()} <= int64_t{p.GetLastPage()} + 1)
      p.SetLastPage(c.GetLastPage());
    else
      merged.push_back(std::move(group[i]));
  }
  group = std::move(merged);
  return kSPDone;
}

// Weaves \p others into \p group, whose pages win wherever both claim one. Each list has to be in
// page order and free of overlaps within itself, because the position in the group doesn't go
// back. A group of 5-8 and a 3-10 among the others give 3-4, 5-8 and 9-10.
void CSP_ListViewDisplayInfo::CutOverlappedExceptions(ElementList& others, ElementList& group) {
  size_t at = 0;  // the position in the group; only moves forward
  for (size_t i = 0; i < others.size(); ++i) {
    std::unique_ptr<CSPElement> q = std::move(others[i]);
    for (;;) {
      if (at >= group.size()) {
        group.push_back(std::move(q));
        break;
      }
      const CSPElement& n = *group[at];
      const int32_t qf = q->GetFirstPage(), ql = q->GetLastPage();
      const int32_t nf = n.GetFirstPage(), nl = n.GetLastPage();
      // The position stays at n, since the next element may begin within n too.
      if (nf <= qf && ql <= nl) break;  // within n: dropped
      if (qf < nf && ql > nl) {
        // n splits q: the part after n is handled next.
        std::unique_ptr<CSPElement> rest = q->Clone();
        rest->SetFirstPage(nl + 1);
        others.insert(others.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(rest));
        q->SetLastPage(nf - 1);
        group.insert(group.begin() + static_cast<std::ptrdiff_t>(at), std::move(q));
        at += 2;
        break;
      }
      // The beginning of q lies under n, and the remainder is tried against the next of the group:
      // 6-11 against 5-8 and 10-12 becomes 9-11 here, then 9-9 when its end is cut below.
      if (nf <= qf && qf <= nl && nl < ql) {
        q->SetFirstPage(nl + 1);
        ++at;
        continue;
      }
      if (qf > nl) {
        ++at;
        continue;
      }
      if (qf < nf && nf <= ql) q->SetLastPage(nf - 1);
      group.insert(group.begin() + static_cast<std::ptrdiff_t>(at), std::move(q));
      ++at;  // still at n
      break;
    }
  }
  others.clear();
}

// Expects the exceptions in page order and a list that holds none any more. Each goes before the
// first insert whose page is at or beyond its first page, or before the back cover: 5-8 lands
// between the inserts after 4 and after 5.
void CSP_ListViewDisplayInfo::PlaceExceptions(ElementList& group) {
  if (m_elements.empty()) {
    m_elements = std::move(group);
    group.clear();
    return;
  }
  size_t at = 0;
  for (auto& x : group) {
    for (;;) {
      if (at >= m_elements.size()) {
        m_elements.push_back(std::move(x));
        break;
      }
      const CSPElement& e = *m_elements[at];
      if (e.GetKind() == kSPBackCover ||
          (e.GetKind() == kSPInsert && x->GetFirstPage() <= e.GetInsertPage())) {
        m_elements.insert(m_elements.begin() + static_cast<std::ptrdiff_t>(at), std::move(x));
        ++at;  // still before e
        break;
      }
      ++at;
    }
  }
  group.clear();
}

// --- inserts --------------------------------------------------------------------------------

namespace {

/// An insert with the dialog's paper, quantity and inserter; its option and page are set
/// when it is placed.
std::unique_ptr<CSPElement> SpaInsertTemplate(IDataMgr* data) {
  const SpaPaper p = SpaReadPaper(data, true);
  return std::make_unique<CSP_InsertElement>(
      "After", p.size, p.color, p.type, SPSetting(data, "SPTray8Inserter"), p.units,
      SPIntSetting(data, "InsertQuantity"), 0, p.length, p.width);
}

}  // namespace

// Counts first and places afterwards: the early refusals come before SaveUndo and leave the model
// untouched, so they need no Restore. Whether the stored value can hold the list shows once it is
// built, hence the check at the end.
int32_t CSP_ListViewDisplayInfo::AddInserts(IDataMgr* data) {
  if (data == nullptr) return kSPInsertsRefused;
  SpaSnapshot before(*this);
  const std::unique_ptr<CSPElement> values = SpaInsertTemplate(data);
  const std::string option = SPSetting(data, "InsertOptions");
  SpaResetCoverPrinting(data);
  int32_t code = kSPDone;
  if (option == "Before") {
    SaveUndo();
    AddInsertBefore(*values);
    SetChanged(true);
  } else {
    const int32_t maximum = SpaPageMaximum(data, "InsertPages");
    const std::vector<PageRange> pairs = SpaPages(data, "InsertPages", maximum);
    int64_t total = static_cast<int64_t>(SpaCount(m_elements, kSPInsert));
    for (const PageRange& r : pairs) total += SpaPageCount(r);
    if (maximum < 0 || total > static_cast<int64_t>(kSPMaxInserts)) return kSPInsertsRefused;
    SaveUndo();
    // Page 0 is left to the next loop: 0-3 gives inserts after 1, 2 and 3 here and one "Before"
    // there, four as counted. The counter has 64 bits because a last page of 2147483647 would
    // overflow an int32_t at the final increment.
    for (const PageRange& r : pairs)
      for (int64_t page = std::max(r.first, 1); page <= r.last; ++page)
        AddInsertAfter(static_cast<int32_t>(page), *values);
    for (const PageRange& r : pairs)
      if (r.first == 0 && r.last >= 0) AddInsertBefore(*values);
    SetChanged(true);
  }
  if (code == kSPDone && !FitsSummaryValue()) code = kSPInsertsRefused;
  if (code != kSPDone) before.Restore();
  return code;
}

// True makes EditInserts remove the insert and add it anew. A page list with no pair or several,
// and a missing element, count as a change.
bool CSP_ListViewDisplayInfo::IsInsertPageChanged(IDataMgr* data, const CSPElement* element) {
  std::vector<PageRange> pairs;
  ParsePageList(SPSetting(data, "InsertPages"), pairs);
  if (pairs.size() != 1 || element == nullptr) return true;
  return pairs.front().first != element->GetInsertPage();
}

// One selected insert whose pages changed is removed and added again through AddInserts. Otherwise
// the selected inserts are altered where they stand, and there the NoChange settings decide about
// size, color and type.
int32_t CSP_ListViewDisplayInfo::EditInserts(IDataMgr* data) {
  if (data == nullptr) return kSPNoSelected;
  SpaSnapshot before(*this);
  const SpaPaper p = SpaReadPaper(data, false);
  const int32_t quantity = SPIntSetting(data, "InsertQuantity");
  const std::string inserter = SPSetting(data, "SPTray8Inserter");
  const bool size = SpaOff(data, "SPPaperSizeNoChange");
  const bool color = SpaOff(data, "SPPaperColorNoChange");
  const bool type = SpaOff(data, "SPPaperTypeNoChange");
  SpaResetCoverPrinting(data);
  size_t count = 0;
  if (GetSelectionKind(count) != kSPInsert) return kSPWrongSelection;
  CSPElement* selected = SpaFirstSelected(m_elements, kSPInsert);
  if (selected == nullptr) return kSPNoSelected;
  int32_t code = kSPDone;
  if (count == 1 && IsInsertPageChanged(data, selected)) {
    // AddInserts saves its undo state when the selected insert is already gone. This copy, taken
    // before the removal, replaces that state so that the undo list holds the insert too.
    ElementList backup = SpaClones(m_elements);
    SpaRemove(m_elements, selected);
    // A Restore inside AddInserts goes back to the list without the removed insert; the outer
    // snapshot at the end brings that one back as well.
    code = AddInserts(data);
    if (code == kSPDone) {
      m_undoElements = std::move(backup);
      SetChanged(true);
    }
  } else {
    SaveUndo();
    for (auto& e : m_elements) {
      if (e->GetState() != kSPSelected || e->GetKind() != kSPInsert) continue;
      if (size) e->SetPaperSize(p.size);
      if (color) e->SetPaperColor(p.color);
      if (type) e->SetPaperType(p.type);
      e->SetInsertQuantity(quantity);
      e->SetTray8Inserter(inserter);
      e->SetCustomLength(p.length);
      e->SetCustomWidth(p.width);
    }
    SetChanged(true);
  }
  if (code == kSPDone && !FitsSummaryValue()) code = kSPInsertsRefused;
  if (code != kSPDone) before.Restore();
  return code;
}

// --- exceptions -----------------------------------------------------------------------------

int32_t CSP_ListViewDisplayInfo::AddExceptions(IDataMgr* data) {
  if (data == nullptr) return kSPInsertsRefused;
  SpaSnapshot before(*this);
  SaveUndo();
  const SpaPaper p = SpaReadPaper(data, true);
  const std::string duplex = SPSetting(data, "ExceptionDuplex");
  SpaResetCoverPrinting(data);
  const CSP_ExceptionElement values(p.size, p.color, p.type, p.units, p.length, p.width,
                                    kSPNotSelected, duplex, 0, 0);
  ElementList group, others;
  // From here until PlaceExceptions the list holds no exceptions; they live in the two local
  // lists. A way out in between has to call Restore, or they are lost.
  SpaTakeExceptions(data, m_elements, values.GetPaperText(data), group, others);
  const int32_t maximum = SpaPageMaximum(data, "ExceptionPages");
  if (maximum < 0) {
    before.Restore();
    return kSPInsertsRefused;
  }
  for (const PageRange& r : SpaPages(data, "ExceptionPages", maximum)) {
    // A reversed pair would upset MergeExceptionRanges, whose sweep takes the first page to be no
    // later than the last.
    if (SpaPageCount(r) == 0) continue;
    std::unique_ptr<CSPElement> x = values.Clone();
    x->SetFirstPage(r.first);
    x->SetLastPage(r.last);
    group.push_back(std::move(x));
  }
  MergeExceptionRanges(data, group);
  // New pages win over exceptions on other paper: an existing 1-10 and a new 4-6 become 1-3, 4-6
  // and 7-10. Cutting can raise the number and merging lowers it, so the limit is tested after
  // both.
  CutOverlappedExceptions(others, group);
  if (group.size() > kSPMaxExceptions) {
    before.Restore();
    return kSPExceptionsRefused;
  }
  PlaceExceptions(group);
  SetChanged(true);
  if (!FitsSummaryValue()) {
    before.Restore();
    return kSPExceptionsRefused;
  }
  return kSPDone;
}

// A single selected exception is removed and added anew with the dialog's pages. Several keep
// their pages and get the new values, then are merged and cut again, since neighbours may now
// share a paper text.
int32_t CSP_ListViewDisplayInfo::EditExceptions(IDataMgr* data) {
  if (data == nullptr) return kSPNoSelected;
  SpaSnapshot before(*this);
  const SpaPaper p = SpaReadPaper(data, false);
  const std::string duplex = SPSetting(data, "ExceptionDuplex");
  const bool size = SpaOff(data, "SPPaperSizeNoChange");
  const bool color = SpaOff(data, "SPPaperColorNoChange");
  const bool type = SpaOff(data, "SPPaperTypeNoChange");
  const bool duplexToo = SpaOff(data, "ExceptionDuplexNoChange");
  SpaResetCoverPrinting(data);
  size_t count = 0;
  if (GetSelectionKind(count) != kSPException) return kSPWrongSelection;
  int32_t code = kSPDone;
  if (count == 1) {
    CSPElement* selected = SpaFirstSelected(m_elements, kSPException);
    if (selected == nullptr) return kSPNoSelected;
    SaveUndo();
    ElementList backup = SpaClones(m_elements);
    SpaRemove(m_elements, selected);
    code = AddExceptions(data);
    if (code == kSPDone) {
      m_undoElements = std::move(backup);
      SetChanged(true);
    }
  } else {
    SaveUndo();
    ElementList edited, kept;
    for (auto& e : m_elements) {
      if (e->GetState() != kSPSelected || e->GetKind() != kSPException) {
        kept.push_back(std::move(e));
        continue;
      }
      if (size) e->SetPaperSize(p.size);
      if (color) e->SetPaperColor(p.color);
      if (type) e->SetPaperType(p.type);
      if (duplexToo) e->SetExceptionDuplex(duplex);
      e->SetCustomLength(p.length);
      e->SetCustomWidth(p.width);
      edited.push_back(std::move(e));
    }
    m_elements = std::move(kept);
    ElementList group, others;
    SpaTakeExceptions(data, m_elements, edited.front()->GetPaperText(data), group, others);
    // One edited entry is worked in per round, and others then holds everything so far, in page
    // order without overlaps. With an unselected 3-4 of the target paper, the edited 1-2 makes
    // 1-4, and the edited 5-6 then makes 1-6.
    for (auto& v : edited) {
      const std::u16string text = v->GetPaperText(data);
      ElementList rest;
      for (auto& o : others) {
        if (o->GetPaperText(data) == text)
          group.push_back(std::move(o));
        else
          rest.push_back(std::move(o));
      }
      others = std::move(rest);
      group.push_back(std::move(v));
      MergeExceptionRanges(data, group);
      CutOverlappedExceptions(others, group);
      others = std::move(group);
      // A moved-from vector has no specified content, and the next round appends to this one.
      group.clear();
    }
    if (others.size() > kSPMaxExceptions) {
      before.Restore();
      return kSPExceptionsRefused;
    }
    PlaceExceptions(others);
    SetChanged(true);
  }
  if (code == kSPDone && !FitsSummaryValue()) code = kSPExceptionsRefused;
  if (code != kSPDone) before.Restore();
  return code;
}

}  // namespace Qvpf
