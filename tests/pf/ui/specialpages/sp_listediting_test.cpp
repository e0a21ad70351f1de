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
  for (int index = 0; in >> item; ++index) {
    const bool selected = item.back() == '*';
    if (selected) item.pop_back();
    const std::string type = "T" + std::to_string(index);
    std::unique_ptr<CSPElement> e;
    if (item == "F" || item == "B") {
      e = std::make_unique<CSP_CoverElement>("Both", "A4", "White", type, "Blank", "Off", "", 0, 0,
                                             item == "F" ? kSPFrontCover : kSPBackCover);
    } else if (item[0] == 'I') {
      e = std::make_unique<CSP_InsertElement>("After", "A4", "White", type, "Off", "", 1,
                                              std::stoi(item.substr(1)), 0, 0);
    } else {
      e = std::make_unique<CSP_ExceptionElement>("A4", "White", type, "", 0, 0, 0, "None", 1, 1);
    }
    if (selected) e->SetState(kSPSelected);
    list.push_back(std::move(e));
  }
  return list;
}

/// The list back as text, each element by the index of its paper type ("0* 2 1").
std::string IndexesOf(const CSP_ListViewDisplayInfo::ElementList& list) {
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

class SPEditTest : public pftest::SampleManagerTest {
 protected:
  void SetUp() override {
    pftest::SampleManagerTest::SetUp();
    if (HasFatalFailure()) return;
    m_cst.reset(CCstHandler::Create(m_desc.get(), &m_mgr));
    m_data.SetDeviceModelMgr(&m_mgr);
    m_data.SetCstHandler(m_cst.get());
    CSPConstraintMgr::GetInstance()->Refresh(nullptr);
  }
  void TearDown() override {
    CSPConstraintMgr::GetInstance()->Refresh(nullptr);  // no option left unavailable
    m_cst.reset();
    pftest::SampleManagerTest::TearDown();
  }
  void Fill(const std::string& text) { m_model.Elements() = ListOf(text); }

  std::unique_ptr<ICstHandler> m_cst;
  pftest::TextDataMgr m_data;
  CSP_ListViewDisplayInfo m_model;
};

struct QueryCase {
  const char* list;
  bool canEdit, hasSelection, hasElements;
};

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
  const char* afterUp;    // the list after MoveUp, when allowed
  const char* afterDown;  // after MoveDown, when allowed
};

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
      Fill(c.list);
      m_model.SetChanged(false);
      EXPECT_TRUE(m_model.MoveUp());
      EXPECT_EQ(IndexesOf(m_model.Elements()), c.afterUp) << c.list;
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
  const CSPElement* first = m_model.Elements().front().get();
  ASSERT_TRUE(m_model.DeleteAll());
  EXPECT_TRUE(m_model.Elements().empty());
  EXPECT_EQ(m_model.UndoElements().front().get(), first) << "the elements themselves";
  m_model.SetLastOperation(6);
  EXPECT_TRUE(m_model.CanUndo(&m_data));
  ASSERT_TRUE(m_model.Undo(&m_data));
  EXPECT_EQ(IndexesOf(m_model.Elements()), "0* 1 2");
  EXPECT_TRUE(m_model.UndoElements().empty());
}

TEST_F(SPEditTest, UndoAfterAnAddSelectsTheElementBeforeTheAdded) {
  Fill("I1 I2* I3");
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

TEST_F(SPEditTest, UndoIsBlockedByADimmedAddDialogOrAnUnavailableOption) {
  Fill("F I3 X");
  m_model.SaveUndo();
  m_model.SetLastOperation(5);
  EXPECT_TRUE(m_model.CanUndo(&m_data));
  for (const char* dialog : {"OpenAddCovers", "OpenAddInserts", "OpenAddExceptions"}) {
    m_data.states = {{dialog, 9}};
    EXPECT_TRUE(m_model.IsUndoBlocked(&m_data)) << dialog;
    EXPECT_FALSE(m_model.CanUndo(&m_data)) << dialog;
    m_data.states = {{dialog, 10}};
    EXPECT_FALSE(m_model.IsUndoBlocked(&m_data)) << dialog << " hidden only";
  }
  m_data.states.clear();
  // Thick is hidden while an Add dialog is open.
  m_model.UndoElements().front()->SetPaperType("Thick");
  EXPECT_FALSE(m_model.IsUndoBlocked(&m_data));
  CSPConstraintMgr::GetInstance()->Refresh(&m_data);
  EXPECT_TRUE(m_model.IsUndoBlocked(&m_data));
}

}  // namespace sp_listediting_test
