// pf/ui/src/specialpages/sp_listediting.cpp - selection, moves, deletes and undo of the list
// The buttons of the special-pages list ask these before they enable themselves; every
// operation that changes the list raises the changed flag so that the list view refills.
#include "qvui/specialpages/sp_listviewdisplayinfo.h"

#include "qvpf/datamgr.h"
#include "win/error.h"
#include "qvui/specialpages/sprulechecker.h"
#include "sp_settings.h"

#include <algorithm>
#include <utility>

namespace Qvpf {

namespace {

bool SpeSelected(const std::unique_ptr<CSPElement>& e) { return e->GetState() == kSPSelected; }

bool SpeIsCover(const CSPElement& e) {
  return e.GetKind() == kSPFrontCover || e.GetKind() == kSPBackCover;
}

// Counts over the whole list, whatever is selected, since the limits on inserts and exceptions
// apply to the list as it would be stored.
size_t SpeCount(const CSP_ListViewDisplayInfo::ElementList& list, int32_t kind) {
  return static_cast<size_t>(std::count_if(list.begin(), list.end(),
                                           [kind](const auto& e) { return e->GetKind() == kind; }));
}

/// Every element of [from, to] is an insert whose position text is \p text.
bool SpeInsertsAt(IDataMgr* data, const CSP_ListViewDisplayInfo::ElementList& list, size_t from,
                  size_t to, const std::u16string& text) {
  // Both bounds are inclusive and used unchecked, so callers must first make sure that from is not
  // below zero and that to is less than the list size.
  for (size_t i = from; i <= to; ++i)
    if (list[i]->GetKind() != kSPInsert || list[i]->GetPositionText(data) != text) return false;
  return true;
}

}  // namespace

// GetSelectionKind gives 5 both for an empty selection and for one that mixes kinds, so one insert
// plus one exception cannot be edited together, while a front and a back cover can. The call
// stands left of the && because it fills count before count is read.
bool CSP_ListViewDisplayInfo::CanEdit() const {
  size_t count = 0;
  return GetSelectionKind(count) != 5 && count != 0;
}

bool CSP_ListViewDisplayInfo::HasSelection() const {
  return std::any_of(m_elements.begin(), m_elements.end(), SpeSelected);
}

// The test is strict, since it asks whether one more fits: at kSPMaxInserts the answer is no, and
// FitsSummaryValue still accepts such a full list.
bool CSP_ListViewDisplayInfo::CanAddInsert() const {
  return SpeCount(m_elements, kSPInsert) < kSPMaxInserts;
}

bool CSP_ListViewDisplayInfo::CanAddException() const {
  return SpeCount(m_elements, kSPException) < kSPMaxExceptions;
}

// Treats a front and a back cover as one unit: if either is selected, the other becomes selected
// too. It only adds selection and never clears it, and it acts only when the covers hold the first
// and the last place.
void CSP_ListViewDisplayInfo::LinkCoverSelection() {
  // With one element front() and back() are the same object, and with none they must not be
  // called.
  if (m_elements.size() < 2) return;
  CSPElement& front = *m_elements.front();
  CSPElement& back = *m_elements.back();
  if (back.GetKind() != kSPBackCover || front.GetKind() != kSPFrontCover) return;
  if (back.GetState() == kSPSelected)
    front.SetState(kSPSelected);
  else if (front.GetState() == kSPSelected)
    back.SetState(kSPSelected);
}

// The selection may move up only among inserts that share one position text, because their mutual
// order is then all that changes. The check runs from the element before the first selected one to
// the last selected one, including unselected ones between them: with indexes 1 and 3 selected, 0
// to 3 are tested.
bool CSP_ListViewDisplayInfo::CanMoveUp(IDataMgr* data) const {
  const auto first = std::find_if(m_elements.begin(), m_elements.end(), SpeSelected);
  // A selection that starts at index 0 has nothing above it; this test also keeps s - 1 below from
  // wrapping.
  if (first == m_elements.end() || first == m_elements.begin()) return false;
  const auto last = std::find_if(m_elements.rbegin(), m_elements.rend(), SpeSelected);
  const size_t s = static_cast<size_t>(first - m_elements.begin());
  // Turns the reverse position into a forward index: in a list of 4 with index 2 selected last,
  // the reverse distance is 1 and 4 - 1 - 1 gives 2.
  const size_t l = m_elements.size() - 1 - static_cast<size_t>(last - m_elements.rbegin());
  return SpeInsertsAt(data, m_elements, s - 1, l, m_elements[s]->GetPositionText(data));
}

// Mirror of CanMoveUp, with the range extended by the element after the last selected one. Since
// the last list element is known to be unselected, l + 1 stays inside the list.
bool CSP_ListViewDisplayInfo::CanMoveDown(IDataMgr* data) const {
  const auto first = std::find_if(m_elements.begin(), m_elements.end(), SpeSelected);
  if (first == m_elements.end() || SpeSelected(m_elements.back())) return false;
  const auto last = std::find_if(m_elements.rbegin(), m_elements.rend(), SpeSelected);
  const size_t s = static_cast<size_t>(first - m_elements.begin());
  const size_t l = m_elements.size() - 1 - static_cast<size_t>(last - m_elements.rbegin());
  return SpeInsertsAt(data, m_elements, s, l + 1, m_elements[s]->GetPositionText(data));
}

// Does not test the neighbours' kind or position itself; that rule lives in CanMoveUp. With B and
// C selected in a, B, C the first swap gives B, a, C and the second B, C, a.
bool CSP_ListViewDisplayInfo::MoveUp() {
  SaveUndo();
  // A selected element changes places with the one before it; the walk goes on after it,
  // so a block moves as a whole.
  for (size_t i = 1; i < m_elements.size(); ++i)
    if (SpeSelected(m_elements[i]) && !SpeSelected(m_elements[i - 1]))
      std::swap(m_elements[i], m_elements[i - 1]);
  SetChanged(true);
  return true;
}

bool CSP_ListViewDisplayInfo::MoveDown() {
  SaveUndo();
  // Walks from the end so that a block moves down whole: B, C, a becomes B, a, C and then a, B, C.
  // Going forward, the same element would be swapped again at each step. An empty list fails the
  // first test, so the wrapped index is never used.
  for (size_t i = m_elements.size(); i-- > 1;)
    if (SpeSelected(m_elements[i - 1]) && !SpeSelected(m_elements[i]))
      std::swap(m_elements[i], m_elements[i - 1]);
  SetChanged(true);
  return true;
}

// Rebuilds the list from the elements that stay and moves the selection to the first unselected
// element that directly follows a deleted one. With B and D selected in A, B, C, D, E the result
// is A, C, E with C selected.
bool CSP_ListViewDisplayInfo::DeleteSelected() {
  if (m_elements.empty() || !HasSelection()) return false;
  // The copy has to be taken before the walk, which moves elements out of m_elements.
  SaveUndo();
  bool selectedOne = false;
  ElementList kept;
  for (size_t i = 0; i < m_elements.size(); ++i) {
    if (!SpeSelected(m_elements[i])) {
      kept.push_back(std::move(m_elements[i]));
      continue;
    }
    // Looks only forward, at slots not yet moved from. In a selected block the test fails until
    // its last element, so the successor of the block is chosen, not a member of it.
    if (!selectedOne && i + 1 < m_elements.size() && !SpeSelected(m_elements[i + 1])) {
      m_elements[i + 1]->SetState(kSPSelected);
      selectedOne = true;
      kept.push_back(std::move(m_elements[++i]));  // the walk skips the one it selected
    }
  }
  m_elements = std::move(kept);
  // No unselected element followed a deleted one, as when the tail of the list is removed; the
  // first remaining element then takes the selection.
  if (!selectedOne && !m_elements.empty()) m_elements.front()->SetState(kSPSelected);
  SetChanged(true);
  return true;
}

bool CSP_ListViewDisplayInfo::DeleteAll() {
  if (m_elements.empty()) return false;
  // The elements themselves are handed to undo, without cloning, because none of them stays in the
  // list.
  m_undoElements = std::move(m_elements);
  m_elements.clear();
  SetChanged(true);
  return true;
}

// Keeps one level of undo: each call replaces the earlier snapshot. The elements are cloned
// because the list goes on owning and changing its own.
void CSP_ListViewDisplayInfo::SaveUndo() {
  m_undoElements.clear();
  for (const auto& e : m_elements) m_undoElements.push_back(e->Clone());
}

bool CSP_ListViewDisplayInfo::CanUndo(IDataMgr* data) const {
  const int32_t last = GetLastOperation();
  return last != 0 && last != 7 && !IsUndoBlocked(data);
}

// One blocked element blocks the whole undo, since the snapshot is restored as a unit. Each saved
// element is tested against the constraint state of the dialog for its kind and then against the
// constraint manager; without data only the second test is made.
bool CSP_ListViewDisplayInfo::IsUndoBlocked(IDataMgr* data) const {
  CSPConstraintMgr* unavailable = CSPConstraintMgr::GetInstance();
  for (const auto& e : m_undoElements) {
    const char* dialog = SpeIsCover(*e)                 ? "OpenAddCovers"
                         : e->GetKind() == kSPInsert    ? "OpenAddInserts"
                         : e->GetKind() == kSPException ? "OpenAddExceptions"
                                                        : nullptr;
    if (dialog != nullptr && data != nullptr && data->GetConstraintState(dialog) == 9) return true;
    if (unavailable->IsElementUnavailable(data, e.get())) return true;
  }
  return false;
}

// Puts the snapshot back as the list. It does not ask IsUndoBlocked, which is CanUndo's part, and
// it uses up the snapshot, so a second call has nothing older to return to.
bool CSP_ListViewDisplayInfo::Undo(IDataMgr* data) {
  const int32_t last = GetLastOperation();
  if (last == 0 || last == 7) return false;
  if (last == 1 || last == 2 || last == 3) {
    // For these operations the selection is worked out anew, so the saved states are cleared
    // first; for others the snapshot keeps the states it was saved with.
    for (auto& u : m_undoElements) u->SetState(kSPNotSelected);
    CSPElement* chosen = nullptr;
    bool stopped = false;
    // Follows the current list until an element has no equal in the snapshot and remembers the
    // partner of the one before it. Snapshot A, B against current A, B, C stops at C and selects
    // B.
    for (size_t i = 0; i < m_elements.size() && !stopped; ++i) {
      const auto partner =
          std::find_if(m_undoElements.begin(), m_undoElements.end(),
                       [&](const auto& u) { return !u->IsDifferent(m_elements[i].get()); });
      if (partner == m_undoElements.end()) {
        stopped = true;
        if (i == 0) chosen = nullptr;
      } else {
        chosen = partner->get();
      }
    }
    // Used when every current element had a partner, as after a deletion, or when the very first
    // had none: the selection then goes to the front of the snapshot.
    if (!stopped || chosen == nullptr)
      chosen = m_undoElements.empty() ? nullptr : m_undoElements.front().get();
    if (chosen != nullptr) chosen->SetState(kSPSelected);
  }
  m_elements = std::move(m_undoElements);
  m_undoElements.clear();
  // Must follow the exchange of the lists, as it works on m_elements; the setting is then written
  // from the restored list.
  LinkCoverSelection();
  SetChanged(true);
  SyncCoverOptions(data);
  return true;
}

}  // namespace Qvpf

// --- covers ---------------------------------------------------------------------------------

namespace Qvpf {

namespace {

/// The cover the settings describe: the front cover's or (\p back) the back cover's.
std::unique_ptr<CSPElement> SpeCoverTemplate(IDataMgr* data, bool back) {
  // Both tables must keep the same order, because the constructor call below picks fields by
  // index: 0 is the printing option, 1 to 3 size, colour and type, 4 the inserter, 5 and 6 length
  // and width. The cover option and the units are shared by both covers.
  const char* const front[] = {"CoverPrintingOptions", "SPPaperSize",     "SPPaperColor",
                               "SPPaperType",          "SPTray8Inserter", "SPCustomPageLength",
                               "SPCustomPageWidth"};
  const char* const second[] = {
      "BackCoverPrintingOptions", "SPPaperSize2nd",        "SPPaperColor2nd",     "SPPaperType2nd",
      "SPTray8Inserter2nd",       "SPCustomPageLength2nd", "SPCustomPageWidth2nd"};
  const char* const* f = back ? second : front;
  return std::make_unique<CSP_CoverElement>(
      SPSetting(data, "CoverOptions"), SPSetting(data, f[1]), SPSetting(data, f[2]),
      SPSetting(data, f[3]), SPSetting(data, f[0]), SPSetting(data, f[4]), SPSetting(data, "Units"),
      SPIntSetting(data, f[5]), SPIntSetting(data, f[6]), back ? kSPBackCover : kSPFrontCover);
}

}  // namespace

// Carries the list's state back to the CoverOptions setting, the reverse of ApplyCoverOptions. A
// front cover decides before a back cover, and a list with neither gives "None".
void CSP_ListViewDisplayInfo::SyncCoverOptions(IDataMgr* data) {
  if (data == nullptr) return;
  std::string option = "None";
  if (!m_elements.empty() && m_elements.front()->GetKind() == kSPFrontCover)
    option = m_elements.front()->GetCoverOption();
  else if (!m_elements.empty() && m_elements.back()->GetKind() == kSPBackCover)
    option = m_elements.back()->GetCoverOption();
  data->SetOptionString("CoverOptions", option);
}

bool CSP_ListViewDisplayInfo::DeleteSelectedAndSync(IDataMgr* data) {
  const bool deleted = DeleteSelected();
  SyncCoverOptions(data);
  return deleted;
}

bool CSP_ListViewDisplayInfo::DeleteAllAndSync(IDataMgr* data) {
  // An empty cache can mean that the stored block was not read yet. Reading it first brings the
  // stored pages into the list, so that DeleteAll can pass them to undo.
  if (data != nullptr && CachedValue().empty()) ReadSummaryValue(data);
  const bool deleted = DeleteAll();
  SyncCoverOptions(data);
  return deleted;
}

// Returns 0 even when a helper reports 7 for no change. An option not named here reaches
// ApplyBothCovers, which rejects all but "Both" and "BothDifferent".
int32_t CSP_ListViewDisplayInfo::ApplyCoverOptions(IDataMgr* data) {
  if (data == nullptr) return 0;
  const std::string option = SPSetting(data, "CoverOptions");
  if (option == "None")
    RemoveCovers();
  else if (option == "FrontOnly")
    ApplyFrontOnlyCover(data);
  else if (option == "BackOnly")
    ApplyBackOnlyCover(data);
  else
    ApplyBothCovers(data);
  return 0;
}

// Drops the run of page 0 inserts at the head and stops at the first other element, so a front
// cover in first place would protect those behind it.
void CSP_ListViewDisplayInfo::RemoveBeforeInserts() {
  size_t n = 0;
  while (n < m_elements.size() && m_elements[n]->GetKind() == kSPInsert &&
         m_elements[n]->GetInsertPage() == 0)
    ++n;
  m_elements.erase(m_elements.begin(), m_elements.begin() + static_cast<std::ptrdiff_t>(n));
}

namespace {

bool SpeFrontPresent(const CSP_ListViewDisplayInfo::ElementList& l) {
  return !l.empty() && l.front()->GetKind() == kSPFrontCover;
}
// Judges by place alone: a back cover anywhere but last is not found.
bool SpeBackPresent(const CSP_ListViewDisplayInfo::ElementList& l) {
  return !l.empty() && l.back()->GetKind() == kSPBackCover;
}
void SpeRemoveFront(CSP_ListViewDisplayInfo::ElementList& l) {
  if (SpeFrontPresent(l)) l.erase(l.begin());
}
void SpeRemoveBack(CSP_ListViewDisplayInfo::ElementList& l) {
  if (SpeBackPresent(l)) l.pop_back();
}

}  // namespace

// Returns 7 when the list is left as it was and 0 when it was rewritten.
int32_t CSP_ListViewDisplayInfo::ApplyFrontOnlyCover(IDataMgr* data) {
  if (data == nullptr || SPSetting(data, "CoverOptions") != "FrontOnly") return 7;
  std::unique_ptr<CSPElement> front = SpeCoverTemplate(data, false);
  const bool hasFront = SpeFrontPresent(m_elements), hasBack = SpeBackPresent(m_elements);
  // Leaves before SaveUndo, so applying the same cover again neither replaces the snapshot nor
  // raises the changed flag.
  if (hasFront && !hasBack && !front->IsDifferent(m_elements.front().get())) return 7;
  SaveUndo();
  // Page 0 inserts go only when the list had no front cover. A list of insert at 0, insert at 4
  // and back cover becomes front cover, insert at 4.
  if (hasBack && !hasFront) {
    SpeRemoveBack(m_elements);
    RemoveBeforeInserts();
  } else if (!hasFront && !hasBack) {
    RemoveBeforeInserts();
  } else {
    SpeRemoveFront(m_elements);
    SpeRemoveBack(m_elements);
  }
  m_elements.insert(m_elements.begin(), front->Clone());
  SetChanged(true);
  return 0;
}

// Unlike the front cover variant, this keeps page 0 inserts, since nothing new is placed ahead of
// them.
int32_t CSP_ListViewDisplayInfo::ApplyBackOnlyCover(IDataMgr* data) {
  if (data == nullptr || SPSetting(data, "CoverOptions") != "BackOnly") return 7;
  std::unique_ptr<CSPElement> back = SpeCoverTemplate(data, true);
  const bool hasFront = SpeFrontPresent(m_elements), hasBack = SpeBackPresent(m_elements);
  if (hasBack && !hasFront && !back->IsDifferent(m_elements.back().get())) return 7;
  SaveUndo();
  SpeRemoveFront(m_elements);
  SpeRemoveBack(m_elements);
  m_elements.push_back(back->Clone());
  SetChanged(true);
  return 0;
}

int32_t CSP_ListViewDisplayInfo::ApplyBothCovers(IDataMgr* data) {
  if (data == nullptr) return 7;
  const std::string option = SPSetting(data, "CoverOptions");
  if (option != "Both" && option != "BothDifferent") return 7;
  std::unique_ptr<CSPElement> front = SpeCoverTemplate(data, false);
  std::unique_ptr<CSPElement> back = SpeCoverTemplate(data, true);
  const bool hasFront = SpeFrontPresent(m_elements), hasBack = SpeBackPresent(m_elements);
  // A list of one front cover has it both first and last; it is no back cover.
  if (hasFront && hasBack && m_elements.size() >= 2 &&
      !front->IsDifferent(m_elements.front().get()) && !back->IsDifferent(m_elements.back().get()))
    return 7;
  SaveUndo();
  // Has to run before the new front cover goes in, which would end the scan at once. An existing
  // front cover means its inserts were already accepted behind it.
  if (!hasFront) RemoveBeforeInserts();
  SpeRemoveFront(m_elements);
  SpeRemoveBack(m_elements);
  m_elements.insert(m_elements.begin(), front->Clone());
  m_elements.push_back(back->Clone());
  SetChanged(true);
  return 0;
}

// Page 0 inserts stay in the list; false means that no cover was found and that undo and the
// changed flag were not touched.
bool CSP_ListViewDisplayInfo::RemoveCovers() {
  if (!SpeFrontPresent(m_elements) && !SpeBackPresent(m_elements)) return false;
  SaveUndo();
  SpeRemoveFront(m_elements);
  SpeRemoveBack(m_elements);
  SetChanged(true);
  return true;
}

// A front cover that belongs to a pair stays. The undo snapshot and the changed flag are left to
// the caller.
bool CSP_ListViewDisplayInfo::RemoveFrontOnlyCover() {
  if (!SpeFrontPresent(m_elements) || m_elements.front()->GetCoverOption() != "FrontOnly")
    return false;
  m_elements.erase(m_elements.begin());
  return true;
}

}  // namespace Qvpf
