// tests/pf/ui/specialpages/sp_listediting_test.cpp - selection, moves, deletes and undo
// Lists are written as letters: F front cover, B back cover, I<page> an insert after that
// page, X an exception; a "*" after one marks it selected.

#include "qvui/specialpages/sp_listviewdisplayinfo.h"

#include "qvpf/cst_handler.h"
#include "qvui/specialpages/sprulechecker.h"
#include "sp_datamgr.h"
#include "support/sample_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace sp_listediting_test {

using namespace Qvpf;

/// The elements of \p text ("F* I3 I3 X"); each gets its own paper type ("T<index>"), so
/// that elements of one kind and page still differ.
CSP_ListViewDisplayInfo::ElementList ListOf(const std::string& text) {
  CSP_ListViewDisplayInfo::ElementList list;
  std::istringstream in(text);
  std::string item;
  // The index counts words of whatever kind, so "F* I3 I3 X" gets the types T0 to T3. Tests can
  // then follow one element through moves and deletes, even among inserts of the same page.
  for (int index = 0; in >> item; ++index) {
    const bool selected = item.back() == '*';
    if (selected) item.pop_back();
    const std::string type = "T" + std::to_string(index);
    std::unique_ptr<CSPElement> e;
    if (item == "F" || item == "B") {
      // The option is "Both" for a cover even when it stands alone; tests that need another one
      // set it afterwards.
      e = std::make_unique<CSP_CoverElement>("Both", "A4", "White", type, "Blank", "Off", "", 0, 0,
                                             item == "F" ? kSPFrontCover : kSPBackCover);
    } else if (item[0] == 'I') {
      // Inserts are "After" whatever their page, I0 included, so in these lists page 0 is told by
      // the number alone.
      e = std::make_unique<CSP_InsertElement>("After", "A4", "White", type, "Off", "", 1,
                                              std::stoi(item.substr(1)), 0, 0);
    } else {
      // A word that is neither F, B nor I<page> becomes an exception for page 1; its letter is not
      // checked.
      e = std::make_unique<CSP_ExceptionElement>("A4", "White", type, "", 0, 0, 0, "None", 1, 1);
    }
    if (selected) e->SetState(kSPSelected);
    list.push_back(std::move(e));
  }
  return list;
}

/// The list back as text, each element by the index of its paper type ("0* 2 1").
std::string IndexesOf(const CSP_ListViewDisplayInfo::ElementList& list) {
  // Drops the first character of the paper type, "T2" giving "2", so it suits lists whose types
  // come from ListOf or Added. A cover made from the settings, of type Plain, would read "lain";
  // CoversOf is for those.
  std::string out;
  for (const auto& e : list) {
    if (!out.empty()) out += ' ';
    out += e->GetPaperType().substr(1);
    if (e->GetState() == kSPSelected) out += '*';
  }
  return out;
}

/// An element none of a list of fewer than ten has: index 9.
std::unique_ptr<CSPElement> Added() {
  return std::make_unique<CSP_ExceptionElement>("A4", "White", "T9", "", 0, 0, 0, "None", 1, 1);
}

// Holds one model with a data manager whose control states a test can set by hand. The model lasts
// for the whole test, so undo list, last operation and changed flag carry over from one step to
// the next unless a step sets them.
class SPEditTest : public pftest::SampleManagerTest {
 protected:
  void SetUp() override {
    pftest::SampleManagerTest::SetUp();
    if (HasFatalFailure()) return;
    m_cst.reset(CCstHandler::Create(m_desc.get(), &m_mgr));
    m_data.SetDeviceModelMgr(&m_mgr);
    m_data.SetCstHandler(m_cst.get());
    // The constraint manager is one shared instance, so what an earlier test left in it is cleared
    // before this one starts.
    CSPConstraintMgr::GetInstance()->Refresh(nullptr);
  }
  void TearDown() override {
    CSPConstraintMgr::GetInstance()->Refresh(nullptr);  // no option left unavailable
    // The handler was created from the base fixture's description and manager, so it is released
    // before they are taken down.
    m_cst.reset();
    pftest::SampleManagerTest::TearDown();
  }
  // Replaces the elements and nothing else; the undo list and the changed flag stay as they were.
  void Fill(const std::string& text) { m_model.Elements() = ListOf(text); }

  std::unique_ptr<ICstHandler> m_cst;
  pftest::TextDataMgr m_data;
  CSP_ListViewDisplayInfo m_model;
};

struct QueryCase {
  const char* list;
  bool canEdit, hasSelection, hasElements;
};

// Editing needs a selection of one sort. Front and back cover together count as one, and so do
// inserts of different pages, but a cover or an exception together with an insert can't be edited,
// although it is still a selection.
TEST_F(SPEditTest, SelectionQueries) {
  const QueryCase cases[] = {
      {"", false, false, false},     {"F I3", false, false, true},    {"F* B*", true, true, true},
      {"F* I3*", false, true, true}, {"I3* I4* X", true, true, true}, {"X* I3*", false, true, true},
  };
  for (const QueryCase& c : cases) {
    Fill(c.list);
    EXPECT_EQ(m_model.CanEdit(), c.canEdit) << c.list;
    EXPECT_EQ(m_model.HasSelection(), c.hasSelection) << c.list;
    EXPECT_EQ(m_model.HasElements(), c.hasElements) << c.list;
  }
}

// The limit is counted per kind over the whole list. 249 inserts for page 1 leave room for one;
// adding I2 makes 250 and closes inserts, though that page has a single one, while the 249
// exceptions still leave room.
TEST_F(SPEditTest, AddingStopsAt250OfAKind) {
  std::string inserts, exceptions;
  for (int i = 0; i < 249; ++i) inserts += "I1 ", exceptions += "X ";
  Fill(inserts + exceptions);
  EXPECT_TRUE(m_model.CanAddInsert());
  EXPECT_TRUE(m_model.CanAddException());
  Fill(inserts + "I2 " + exceptions);
  EXPECT_FALSE(m_model.CanAddInsert());
  EXPECT_TRUE(m_model.CanAddException());
  Fill(inserts + exceptions + "X");
  EXPECT_TRUE(m_model.CanAddInsert());
  EXPECT_FALSE(m_model.CanAddException());
}

// Selecting either cover selects the other, whichever one was marked, and the insert between them
// keeps its state. With just one cover in the list, or with neither selected, the selection stays
// as it is.
TEST_F(SPEditTest, FrontCoverSharesTheBackCoversSelection) {
  const std::pair<const char*, const char*> cases[] = {
      {"F I3 B*", "0* 1 2*"}, {"F* I3 B", "0* 1 2*"}, {"F I3* B", "0 1* 2"},
      {"I3* B", "0* 1"},      {"F* I3", "0* 1"},
  };
  for (const auto& [list, expected] : cases) {
    Fill(list);
    m_model.LinkCoverSelection();
    EXPECT_EQ(IndexesOf(m_model.Elements()), expected) << list;
  }
}

struct MoveCase {
  const char* list;
  bool canUp, canDown;
  // A null here, as in afterDown, marks a move that is not allowed; the test then checks the query
  // and does not try the move.
  const char* afterUp;    // the list after MoveUp, when allowed
  const char* afterDown;  // after MoveDown, when allowed
};

// An insert changes places with a neighbour of its own page and stops at the first and last of
// that page. Neighbouring selected inserts move as a block: in "I3 I3* I3* I3" elements 1 and 2
// pass 0 together, giving "1* 2* 0 3". When the selection is broken by another element, neither
// direction is open.
TEST_F(SPEditTest, InsertsMoveAmongThoseOfTheirPage) {
  const MoveCase cases[] = {
      {"F I3 I3* I3 I5", true, true, "0 2* 1 3 4", "0 1 3 2* 4"},
      {"F I3* I3 I5", false, true, nullptr, "0 2 1* 3"},
      {"F I3 I3* I5", true, false, "0 2* 1 3", nullptr},
      {"I3 I3* I3* I3", true, true, "1* 2* 0 3", "0 3 1* 2*"},
      {"I3 I3* X I3*", false, false, nullptr, nullptr},
      {"I3* I3", false, true, nullptr, "1 0*"},
      {"I3 I3", false, false, nullptr, nullptr},
      {"X X*", false, false, nullptr, nullptr},
  };
  for (const MoveCase& c : cases) {
    Fill(c.list);
    EXPECT_EQ(m_model.CanMoveUp(&m_data), c.canUp) << c.list;
    EXPECT_EQ(m_model.CanMoveDown(&m_data), c.canDown) << c.list;
    if (c.afterUp != nullptr) {
      // Filled afresh before each move, so that MoveDown starts from the case's list and not from
      // the result of MoveUp.
      Fill(c.list);
      m_model.SetChanged(false);
      EXPECT_TRUE(m_model.MoveUp());
      EXPECT_EQ(IndexesOf(m_model.Elements()), c.afterUp) << c.list;
      // IndexesOf shows the stars too, so this also proves that the selection was saved with the
      // order.
      EXPECT_EQ(IndexesOf(m_model.UndoElements()), IndexesOf(ListOf(c.list))) << c.list;
      EXPECT_TRUE(m_model.IsChanged());
    }
    if (c.afterDown != nullptr) {
      Fill(c.list);
      EXPECT_TRUE(m_model.MoveDown());
      EXPECT_EQ(IndexesOf(m_model.Elements()), c.afterDown) << c.list;
    }
  }
}

// After a delete, the element that followed the first deleted one is selected: "I1* I2 I3* I4"
// leaves 1 and 3 and marks 1. If nothing follows, the first remaining element is marked, as in "I1
// I2*". With no selection the call returns false and the list stays.
TEST_F(SPEditTest, DeletingSelectsTheNextOrTheFirst) {
  const std::pair<const char*, const char*> cases[] = {
      {"I1* I2 I3* I4", "1* 3"},
      {"I1 I2*", "0*"},
      {"I1* I2* I3", "2*"},
      {"I1*", ""},
  };
  for (const auto& [list, expected] : cases) {
    Fill(list);
    m_model.SetChanged(false);
    EXPECT_TRUE(m_model.DeleteSelected()) << list;
    EXPECT_EQ(IndexesOf(m_model.Elements()), expected) << list;
    EXPECT_EQ(IndexesOf(m_model.UndoElements()), IndexesOf(ListOf(list))) << list;
    EXPECT_TRUE(m_model.IsChanged());
  }
  Fill("I1 I2");
  EXPECT_FALSE(m_model.DeleteSelected());
  EXPECT_EQ(IndexesOf(m_model.Elements()), "0 1");
}

TEST_F(SPEditTest, DeleteAllCanBeUndone) {
  EXPECT_FALSE(m_model.DeleteAll());
  Fill("F* I3 X");
  // Kept to compare addresses later: DeleteAll has to move the elements into the undo list, not
  // copy them. The pointer stays valid because the element changes its owner without being
  // destroyed.
  const CSPElement* first = m_model.Elements().front().get();
  ASSERT_TRUE(m_model.DeleteAll());
  EXPECT_TRUE(m_model.Elements().empty());
  EXPECT_EQ(m_model.UndoElements().front().get(), first) << "the elements themselves";
  // The last operation is set by hand, since the model's own delete is called here without a
  // command around it. Undo gives back the saved star on F and leaves the undo list empty, so
  // there is no second step back.
  m_model.SetLastOperation(6);
  EXPECT_TRUE(m_model.CanUndo(&m_data));
  ASSERT_TRUE(m_model.Undo(&m_data));
  EXPECT_EQ(IndexesOf(m_model.Elements()), "0* 1 2");
  EXPECT_TRUE(m_model.UndoElements().empty());
}

// Undo after an add, operation 2 or 3, chooses the selection by where the new element stood, not
// by what was selected before. In the first part element 1 was selected, yet 0 is marked
// afterwards, because the addition came right behind it.
TEST_F(SPEditTest, UndoAfterAnAddSelectsTheElementBeforeTheAdded) {
  Fill("I1 I2* I3");
  // SaveUndo has to come before the insertion, or the saved list would contain the added element.
  // It leaves the current list filled, which the insertion at begin() + 1 relies on.
  m_model.SaveUndo();
  // Added after the first: the first is selected again.
  m_model.Elements().insert(m_model.Elements().begin() + 1, Added());
  m_model.SetLastOperation(2);
  ASSERT_TRUE(m_model.Undo(&m_data));
  EXPECT_EQ(IndexesOf(m_model.Elements()), "0* 1 2");

  // Added first: the first of the restored list.
  Fill("I1 I2 I3*");
  m_model.SaveUndo();
  m_model.Elements().insert(m_model.Elements().begin(), Added());
  m_model.SetLastOperation(3);
  ASSERT_TRUE(m_model.Undo(&m_data));
  EXPECT_EQ(IndexesOf(m_model.Elements()), "0* 1 2");

  // Added after the last: the last kept one.
  Fill("I1* I2 I3");
  m_model.SaveUndo();
  m_model.Elements().push_back(Added());
  m_model.SetLastOperation(2);
  ASSERT_TRUE(m_model.Undo(&m_data));
  EXPECT_EQ(IndexesOf(m_model.Elements()), "0 1 2*");

  // Not after an add: the states come back as saved.
  Fill("I1 I2* I3");
  m_model.SaveUndo();
  m_model.Elements().clear();
  m_model.SetLastOperation(5);
  ASSERT_TRUE(m_model.Undo(&m_data));
  EXPECT_EQ(IndexesOf(m_model.Elements()), "0 1* 2");
  m_model.SetLastOperation(7);
  EXPECT_FALSE(m_model.CanUndo(&m_data));
  EXPECT_FALSE(m_model.Undo(&m_data));
}

// Two separate reasons can block undo: an Add dialog's control in state 9, dimmed, or a saved
// element using an option that is unavailable now. State 10, merely hidden, does not block.
TEST_F(SPEditTest, UndoIsBlockedByADimmedAddDialogOrAnUnavailableOption) {
  Fill("F I3 X");
  m_model.SaveUndo();
  m_model.SetLastOperation(5);
  EXPECT_TRUE(m_model.CanUndo(&m_data));
  for (const char* dialog : {"OpenAddCovers", "OpenAddInserts", "OpenAddExceptions"}) {
    // Assigning the map drops the previous dialog's state, so one control at a time is tested.
    m_data.states = {{dialog, 9}};
    EXPECT_TRUE(m_model.IsUndoBlocked(&m_data)) << dialog;
    EXPECT_FALSE(m_model.CanUndo(&m_data)) << dialog;
    m_data.states = {{dialog, 10}};
    EXPECT_FALSE(m_model.IsUndoBlocked(&m_data)) << dialog << " hidden only";
  }
  m_data.states.clear();
  // Thick is hidden while an Add dialog is open.
  m_model.UndoElements().front()->SetPaperType("Thick");
  // Changing the type is not enough by itself; the block appears once the constraint manager is
  // refreshed from the settings. TearDown undoes that refresh for later tests.
  EXPECT_FALSE(m_model.IsUndoBlocked(&m_data));
  CSPConstraintMgr::GetInstance()->Refresh(&m_data);
  EXPECT_TRUE(m_model.IsUndoBlocked(&m_data));
}

// --- covers ----------------------------------------------------------------------------------

/// Lists by letters as above, read back with their paper types: both templates' are
/// "Plain".
std::string CoversOf(const CSP_ListViewDisplayInfo::ElementList& list) {
  // Tells new covers from old ones: a cover built from the settings reads "F:Plain", one from
  // ListOf "F:T0". Exceptions get no prefix, just their type, and selection is not shown.
  std::string out;
  for (const auto& e : list) {
    if (!out.empty()) out += ' ';
    if (e->GetKind() == kSPFrontCover) out += "F:";
    if (e->GetKind() == kSPBackCover) out += "B:";
    if (e->GetKind() == kSPInsert) out += "I" + std::to_string(e->GetInsertPage()) + ":";
    out += e->GetPaperType();
  }
  return out;
}

struct CoverCase {
  const char* option;  // "CoverOptions"
  const char* list;    // for 7: the list the same settings were applied to once already
  // 0 means that the list was rebuilt, 7 that the call found nothing to do and left list, undo and
  // changed flag alone.
  int32_t result;
  const char* after;
};

class SPCoverTest : public SPEditTest {
 protected:
  // Both papers are set to Plain, a type ListOf does not produce, so a replaced cover can be
  // recognised.
  void SetUp() override {
    SPEditTest::SetUp();
    if (HasFatalFailure()) return;
    // The templates' types.
    ASSERT_EQ(m_data.SetOptionString("SPPaperType", "Plain"), S_OK);
    ASSERT_EQ(m_data.SetOptionString("SPPaperType2nd", "Plain"), S_OK);
  }
};

// An existing cover is replaced, and one the option does not ask for goes. Inserts at page 0 give
// way when a front cover is added to a list without one: "I0 I0 I3 B" under FrontOnly becomes
// "F:Plain I3:T2". If F was there already they stay, so "F I0" under Both keeps I0.
TEST_F(SPCoverTest, EveryCellOfTheThreeTables) {
  const CoverCase cases[] = {
      // Front cover only.
      {"FrontOnly", "", 0, "F:Plain"},
      {"FrontOnly", "I0 I3", 7, ""},
      {"FrontOnly", "F I3", 0, "F:Plain I3:T1"},
      {"FrontOnly", "I0 I0 I3 B", 0, "F:Plain I3:T2"},
      {"FrontOnly", "F I3 B", 0, "F:Plain I3:T1"},
      {"FrontOnly", "I0 X", 0, "F:Plain T1"},
      // Back cover only.
      {"BackOnly", "", 0, "B:Plain"},
      {"BackOnly", "F I0", 0, "I0:T1 B:Plain"},
      {"BackOnly", "I3", 7, ""},
      {"BackOnly", "I3 B", 0, "I3:T0 B:Plain"},
      {"BackOnly", "F I3 B", 0, "I3:T1 B:Plain"},
      {"BackOnly", "I0", 0, "I0:T0 B:Plain"},
      // Both covers.
      {"Both", "", 0, "F:Plain B:Plain"},
      {"BothDifferent", "I3", 7, ""},
      {"Both", "F I3 B", 0, "F:Plain I3:T1 B:Plain"},
      {"Both", "F I0", 0, "F:Plain I0:T1 B:Plain"},
      {"Both", "I0 I3 B", 0, "F:Plain I3:T1 B:Plain"},
      {"Both", "I0 X", 0, "F:Plain T1 B:Plain"},
  };
  for (const CoverCase& c : cases) {
    ASSERT_EQ(m_data.SetOptionString("CoverOptions", c.option), S_OK) << c.option;
    const std::string option = c.option;
    // BothDifferent takes the same route as Both; the two differ in the setting, not in the
    // function called.
    const auto apply = [&] {
      return option == "FrontOnly"  ? m_model.ApplyFrontOnlyCover(&m_data)
             : option == "BackOnly" ? m_model.ApplyBackOnlyCover(&m_data)
                                    : m_model.ApplyBothCovers(&m_data);
    };
    Fill(c.list);
    if (c.result == 7) {
      // A case with result 7 is applied once to put the covers in; repeating it with the same
      // settings is what must return 7.
      ASSERT_EQ(apply(), 0) << c.option << " over " << c.list;
    }
    const std::string before = CoversOf(m_model.Elements());
    // A marker, read back as "T0": if it survives, the call did not touch the undo list.
    m_model.UndoElements() = ListOf("X");
    m_model.SetChanged(false);
    const int32_t result = apply();
    EXPECT_EQ(result, c.result) << c.option << " over " << c.list;
    if (c.result == 7) {
      EXPECT_EQ(CoversOf(m_model.Elements()), before) << c.list;
      EXPECT_EQ(CoversOf(m_model.UndoElements()), "T0") << "undo kept: " << c.list;
      EXPECT_FALSE(m_model.IsChanged()) << c.list;
      // The cases with 7 have no list of their own to compare; before has served instead.
      continue;
    }
    EXPECT_EQ(CoversOf(m_model.Elements()), c.after) << c.option << " over " << c.list;
    EXPECT_EQ(CoversOf(m_model.UndoElements()), before) << c.list;
    EXPECT_TRUE(m_model.IsChanged()) << c.list;
  }
}

// ApplyCoverOptions picks the work by the setting, and None removes both covers yet returns 0.
// Called directly under None, the three table functions each return 7 and keep the old cover T0.
TEST_F(SPCoverTest, ApplyingFollowsTheCoverSetting) {
  const std::pair<const char*, const char*> cases[] = {
      {"None", "I3:T1"},
      {"FrontOnly", "F:Plain I3:T1"},
      {"BackOnly", "I3:T1 B:Plain"},
      {"BothDifferent", "F:Plain I3:T1 B:Plain"},
  };
  for (const auto& [option, after] : cases) {
    ASSERT_EQ(m_data.SetOptionString("CoverOptions", option), S_OK) << option;
    Fill("F I3 B");
    EXPECT_EQ(m_model.ApplyCoverOptions(&m_data), 0) << option;
    EXPECT_EQ(CoversOf(m_model.Elements()), after) << option;
  }
  // A setting that is not theirs leaves each table's list alone.
  ASSERT_EQ(m_data.SetOptionString("CoverOptions", "None"), S_OK);
  Fill("F I3");
  EXPECT_EQ(m_model.ApplyFrontOnlyCover(&m_data), 7);
  EXPECT_EQ(m_model.ApplyBackOnlyCover(&m_data), 7);
  EXPECT_EQ(m_model.ApplyBothCovers(&m_data), 7);
  EXPECT_EQ(CoversOf(m_model.Elements()), "F:T0 I3:T1");
}

TEST_F(SPCoverTest, DeletingKeepsTheCoverSettingInStep) {
  struct Case {
    const char* list;
    const char* option;  // of the covers F and B in the list
    const char* expected;
  };
  const Case cases[] = {
      {"I3* I4 B", "BackOnly", "BackOnly"},
      {"F I3* B", "Both", "Both"},
      {"I3* I4", "Both", "None"},
  };
  for (const Case& c : cases) {
    Fill(c.list);
    // ListOf gives covers the option "Both", so the case's own is written over it. The cast yields
    // null for inserts, which are passed over.
    for (auto& e : m_model.Elements())
      if (auto* cover = dynamic_cast<CSP_CoverElement*>(e.get())) cover->SetCoverOption(c.option);
    // FrontOnly is not an expected result below, so a setting that was not brought into step would
    // be seen. With no cover left in the list the setting must become None.
    ASSERT_EQ(m_data.SetOptionString("CoverOptions", "FrontOnly"), S_OK);
    EXPECT_TRUE(m_model.DeleteSelectedAndSync(&m_data)) << c.list;
    std::string option;
    m_data.GetOptionString("CoverOptions", option);
    EXPECT_EQ(option, c.expected) << c.list;
  }
  // A model that has read no value reads the stored one (none here) first.
  Fill("I3 B");
  EXPECT_FALSE(m_model.DeleteAllAndSync(&m_data));
  Fill("I3 B");
  ASSERT_TRUE(m_model.DeleteAllAndSync(&m_data));
  std::string option;
  m_data.GetOptionString("CoverOptions", option);
  EXPECT_EQ(option, "None");
  EXPECT_EQ(m_model.UndoElements().size(), 2u);
}

TEST_F(SPCoverTest, RemovingCovers) {
  Fill("I3");
  EXPECT_FALSE(m_model.RemoveCovers());
  Fill("F");
  EXPECT_TRUE(m_model.RemoveCovers());
  EXPECT_TRUE(m_model.Elements().empty());
  Fill("B");
  EXPECT_TRUE(m_model.RemoveCovers());
  EXPECT_TRUE(m_model.Elements().empty());

  Fill("F I3");
  m_model.SetChanged(false);
  // This function looks at the cover's own option, not at which covers are present: a lone F
  // marked "Both" stays, and the same cover goes once it says "FrontOnly".
  EXPECT_FALSE(m_model.RemoveFrontOnlyCover()) << "its option is Both";
  // The cast is valid because the list was filled with F at the front, which ListOf builds as a
  // cover element.
  static_cast<CSP_CoverElement*>(m_model.Elements().front().get())->SetCoverOption("FrontOnly");
  m_model.UndoElements() = ListOf("X");
  EXPECT_TRUE(m_model.RemoveFrontOnlyCover());
  EXPECT_EQ(CoversOf(m_model.Elements()), "I3:T1");
  EXPECT_EQ(CoversOf(m_model.UndoElements()), "T0") << "no undo saved";
  // Unlike applying covers, this removal is silent: the marker in the undo list survives and the
  // model does not count as changed.
  EXPECT_FALSE(m_model.IsChanged());
}

}  // namespace sp_listediting_test
