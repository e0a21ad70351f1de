// pf/ui/include/qvui/specialpages/sp_listviewdisplayinfo.h - the special-pages list model
// CSP_ListViewDisplayInfo turns the "SpecialPagesSummary" value into special-page
// elements and back. The value is 8283 bytes: a 4-byte element count, one record per
// element ({type, length, fields}, words little-endian: covers 14 bytes, inserts 17,
// exceptions 16), a 0 byte, zeros. Option fields hold the "*Value:" codes of the
// description's options. One model per key lives in a process-wide map (key 0 the
// printer's settings, key 1 the favourites tree).
#pragma once

#include "qvpf/specialpages.h"
#include "qvui/specialpages/spelement.h"
#include "win/types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

class IDataMgr;

/// Size of the stored value and the most entries of each kind it holds.
inline constexpr DWORD kSPSummarySize = 8283;
inline constexpr size_t kSPMaxInserts = 250;
inline constexpr size_t kSPMaxExceptions = 250;
inline constexpr size_t kSPCoverRecordSize = 14;
inline constexpr size_t kSPInsertRecordSize = 17;
inline constexpr size_t kSPExceptionRecordSize = 16;

class CSP_ListViewDisplayInfo {
 public:
  using ElementList = std::vector<std::unique_ptr<CSPElement>>;

  CSP_ListViewDisplayInfo() = default;
  CSP_ListViewDisplayInfo(const CSP_ListViewDisplayInfo&) = delete;
  CSP_ListViewDisplayInfo& operator=(const CSP_ListViewDisplayInfo&) = delete;
  virtual ~CSP_ListViewDisplayInfo() = default;

  virtual int32_t GetLastOperation() const { return m_lastOperation; }
  virtual void SetLastOperation(int32_t code) { m_lastOperation = code; }
  virtual int32_t GetOpenDialog() const { return m_openDialog; }
  virtual void SetOpenDialog(int32_t code) { m_openDialog = code; }
  /// The kind of the selected elements: 1 or 2 for covers only (the first one's kind), 3
  /// inserts only, 4 exceptions only, 5 none or mixed; \p count the selected elements.
  virtual int32_t GetSelectionKind(size_t& count) const;
  /// Open dialog 4 (edit) over more than one insert or more than one exception.
  bool IsMultiEdit() const;
  virtual bool IsChanged() const { return m_changed; }
  virtual void SetChanged(bool changed) { m_changed = changed; }

  /// Reads "NumberInSequence". \returns true when it differs from the one kept.
  virtual bool RefreshNumberInSequence(IDataMgr* data);

  /// Builds the value of the list into the cached copy, which stays owned by the model.
  /// \returns the 8283-byte block with \p size set; null and \p size 0, nothing changed,
  /// for a list over one front cover, one back cover, 250 inserts or 250 exceptions.
  virtual const BYTE* BuildSummaryValue(DWORD& size);
  /// Reads "SpecialPagesSummary" and parses it; a rebuilt list gets its first element
  /// selected and the changed flag. Always true.
  virtual bool ReadSummaryValue(IDataMgr* data);
  /// Parses \p size bytes of \p block (copied). A block equal to the cached copy (same
  /// length and bytes) changes nothing and gives false; any other becomes the cached copy
  /// and replaces the list (the undo list emptied). A block of 4 bytes or fewer, over 8283
  /// bytes, or rejected by the reader gives an empty list.
  virtual bool ParseSummaryValue(IDataMgr* data, const BYTE* block, DWORD size);
  /// The page range of an exception ("5", "5-9"); empty for other elements.
  virtual std::string GetPageRangeText(const CSPElement* element) const;
  /// Drops the cached copy and both lists; operation, dialog and changed flag to 0.
  virtual void Clear();

  /// "CoverOptions" from the covers: the first element's when it is a front cover, else
  /// the last element's when it is a back cover, else "None".
  virtual void SyncCoverOptions(IDataMgr* data);

  // Selection queries, moves, deletes and undo of the list editing.
  /// The selection has one kind (covers of both kinds count as one).
  virtual bool CanEdit() const;
  virtual bool HasSelection() const;
  virtual bool HasElements() const { return !m_elements.empty(); }
  /// Below 250 inserts; below 250 exceptions.
  virtual bool CanAddInsert() const;
  virtual bool CanAddException() const;
  /// A front cover at the start shares the selection of a back cover at the end: the back
  /// cover's when it is selected, else the front cover's.
  virtual void LinkCoverSelection();
  /// True when the selection and the element before it (after it) are inserts of the
  /// position text of the first selected element; false without selection or at the edge.
  virtual bool CanMoveUp(IDataMgr* data) const;
  virtual bool CanMoveDown(IDataMgr* data) const;
  /// Saves undo and moves every selected element (a block as a whole) one place up (down).
  /// Callers ask the matching Can operation first. \returns true.
  virtual bool MoveUp();
  virtual bool MoveDown();
  /// Saves undo and deletes the selected elements; the first unselected element after a
  /// deleted one is selected, else the new first element. \returns false when nothing was
  /// selected.
  virtual bool DeleteSelected();
  /// Moves every element into the undo list. \returns false for an empty list.
  virtual bool DeleteAll();
  /// Clones of the current elements, states included, replace the undo list.
  virtual void SaveUndo();
  /// The last operation is neither 0 nor 7 and the undo list is not blocked.
  virtual bool CanUndo(IDataMgr* data) const;
  /// An element of the undo list whose Add dialog is dimmed ("OpenAddCovers",
  /// "OpenAddInserts", "OpenAddExceptions" at state 9) or that uses an unavailable option.
  virtual bool IsUndoBlocked(IDataMgr* data) const;
  /// Puts the undo list back; after an add the element before the first added one is
  /// selected (the first element when the first was added). \returns false when the last
  /// operation is 0 or 7.
  virtual bool Undo(IDataMgr* data);
  /// DeleteSelected and DeleteAll (the value read first when none has been), then
  /// SyncCoverOptions. \returns the deletion's result.
  virtual bool DeleteSelectedAndSync(IDataMgr* data);
  virtual bool DeleteAllAndSync(IDataMgr* data);

  // Covers of the Add Covers dialog.
  /// By "CoverOptions": "None" removes the covers, "FrontOnly" and "BackOnly" apply one
  /// cover, any other both. \returns 0.
  virtual int32_t ApplyCoverOptions(IDataMgr* data);
  /// The covers the settings describe put into the list. \returns 0 after a change (undo
  /// saved, changed flag raised), 7 when nothing changed or "CoverOptions" is not theirs.
  virtual int32_t ApplyFrontOnlyCover(IDataMgr* data);
  virtual int32_t ApplyBackOnlyCover(IDataMgr* data);
  virtual int32_t ApplyBothCovers(IDataMgr* data);
  /// Saves undo and removes a front cover at the start and a back cover at the end.
  /// \returns false when there is none.
  virtual bool RemoveCovers();
  /// Removes the inserts before the first page at the start of the list.
  virtual void RemoveBeforeInserts();
  /// Removes a leading front cover whose cover option is "FrontOnly"; no undo, no changed
  /// flag. \returns true when one was removed.
  virtual bool RemoveFrontOnlyCover();

  // Inserts and exceptions of the Add Inserts and Add Exceptions dialogs, from the
  // dialogs' settings. Page lists: an open first page is 1; an open last page, and pages
  // beyond it, the feature's "*MaxValue:" (65535 without one); a reversed pair adds
  // nothing. Results: 0 done; 1 a negative page maximum, or inserts over 250; 3 exceptions
  // over 250; 5 the selection is not only of the edited kind; 6 no selected element. An
  // operation that would leave more than one cover of a kind is refused too (1 for
  // inserts, 3 for exceptions). A refused one leaves both lists, the selection and the
  // changed flag as they were. Each first puts "CoverPrintingOptions" and
  // "BackCoverPrintingOptions" back to their defaults.
  /// "Before": one insert before the first page. "After": one insert after each page of
  /// "InsertPages" (page 0: one before the first page).
  virtual int32_t AddInserts(IDataMgr* data);
  /// One selected insert whose page changed is added again; otherwise the selected inserts
  /// take the dialog's paper (where its "NoChange" setting is "Off"), quantity, inserter
  /// and custom size.
  virtual int32_t EditInserts(IDataMgr* data);
  /// Exceptions of "ExceptionPages" merged with those of the same paper text; they cut
  /// the pages out of exceptions of other paper.
  virtual int32_t AddExceptions(IDataMgr* data);
  /// One selected exception is added again; several take the dialog's paper and duplex
  /// (by their "NoChange" settings) and are merged and cut one by one.
  virtual int32_t EditExceptions(IDataMgr* data);
  /// "InsertPages" is not one pair that starts at \p element's page.
  virtual bool IsInsertPageChanged(IDataMgr* data, const CSPElement* element);
  /// A copy of \p values after page \p page, before the first insert after a later page,
  /// exception starting after it or back cover.
  virtual void AddInsertAfter(int32_t page, const CSPElement& values);
  /// A copy of \p values before the first page, after those already there. \returns false,
  /// nothing added, when the list starts with a front cover.
  virtual bool AddInsertBefore(const CSPElement& values);
  /// Sorts \p group (exceptions of one paper text) by first page and joins overlapping and
  /// adjacent ranges. \returns 0; 2, \p group untouched, for a group of mixed paper.
  static int32_t MergeExceptionRanges(IDataMgr* data, ElementList& group);
  /// Moves the exceptions of \p others into \p group (ascending, disjoint) in page order,
  /// without the pages \p group holds: an exception is cut or split around them.
  static void CutOverlappedExceptions(ElementList& others, ElementList& group);
  /// Moves \p group into the list (which holds no exception): each before the first
  /// insert after a page it does not start after, or before a back cover.
  virtual void PlaceExceptions(ElementList& group);
  /// First pages compared as signed integers.
  static bool FirstPageLess(const std::unique_ptr<CSPElement>& a,
                            const std::unique_ptr<CSPElement>& b);
  /// At most one cover of each kind, 250 inserts and 250 exceptions: what the value holds.
  bool FitsSummaryValue() const;

  /// Record readers: take the record at the parser's cursor, append its element.
  /// \returns false when no record is left.
  virtual bool AddCoverFromRecord();
  virtual bool AddInsertFromRecord();
  virtual bool AddExceptionFromRecord();
  /// Record writers: the element's record at \p out. \returns the bytes written.
  virtual size_t WriteCoverRecord(BYTE* out, const CSPElement& element) const;
  virtual size_t WriteInsertRecord(BYTE* out, const CSPElement& element) const;
  virtual size_t WriteExceptionRecord(BYTE* out, const CSPElement& element) const;

  /// Fills the option-code maps from the "*Value:" of the special-pages features; a
  /// later option replaces an earlier one of the same code, earlier codes stay.
  void FillOptionCodeMaps(IDataMgr* data);

  ElementList& Elements() { return m_elements; }
  const ElementList& Elements() const { return m_elements; }
  ElementList& UndoElements() { return m_undoElements; }
  /// The cached copy of the last value read, parsed or built; empty for none.
  const std::vector<BYTE>& CachedValue() const { return m_cached; }
  int32_t NumberInSequence() const { return m_numberInSequence; }

  /// The option-code maps, by the record field they serve.
  enum class CodeMap { Cover, Color, Type, Printing, Insert, Duplex, Tray8, Units, Count };
  /// The first code (ascending) whose keyword is \p keyword; 0 when none.
  uint8_t FindByteCode(CodeMap map, const std::string& keyword) const;
  uint16_t FindPaperSizeCode(const std::string& keyword) const;
  /// The keyword of \p code; "" when the code is unknown.
  std::string FindByteKeyword(CodeMap map, uint8_t code) const;
  std::string FindPaperSizeKeyword(uint16_t code) const;

 private:
  void DestroyLists();

  int32_t m_lastOperation = 0;
  int32_t m_openDialog = 0;
  bool m_changed = false;
  ElementList m_elements;
  ElementList m_undoElements;
  std::vector<BYTE> m_cached;
  SpecialPagesEntryList m_parsed;
  int32_t m_numberInSequence = 1;
  std::map<uint8_t, std::string> m_byteMaps[static_cast<size_t>(CodeMap::Count)];
  std::map<uint16_t, std::string> m_paperSizes;
};

using SPDisplayInfoMap = std::map<int32_t, std::unique_ptr<CSP_ListViewDisplayInfo>>;

/// The process-wide map, made at the first call under the map's lock.
SPDisplayInfoMap* GetSPDisplayInfoMap();
/// The model of \p key, made empty on first use, under the map's lock.
CSP_ListViewDisplayInfo* GetSPDisplayInfo(SPDisplayInfoMap* map, int32_t key);
/// Destroys every model of the map and empties it, under the map's lock.
void DestroySPDisplayInfoMap();

/// For the module entry: creates the map's lock at load; at unload destroys the map's
/// models and then deletes the lock. A map used before the load call creates the lock
/// itself.
void SPDisplayInfoMapAttach();
void SPDisplayInfoMapDetach();

}  // namespace Qvpf
