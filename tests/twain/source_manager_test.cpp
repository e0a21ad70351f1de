// tests/twain/source_manager_test.cpp - the source manager's answers to triplets out of
// sequence, to sources that are not open and past the end of the source list, with the
// data source installed

#include <functional>

#include "support/twain_session.h"
#include "win/memory.h"

namespace twaintest {
namespace {

// Each case runs on a fresh Application: before brings it to a state, send issues one triplet, and
// its result is compared with rc. The condition is then asked from the manager, not from the
// source.
struct ManagerCase {
  const char* name;
  std::function<void(Application&)> before;     // brings the application to its state
  std::function<TW_UINT16(Application&)> send;  // the triplet answered
  TW_UINT16 rc, condition;
};

// Asks the source named by app.source(), whether or not it is open. On success the container
// belongs to the application, so it is freed here.
TW_UINT16 capabilityOfSource(Application& app) {
  TW_CAPABILITY cap{CAP_XFERCOUNT, TWON_ONEVALUE, nullptr};
  const TW_UINT16 rc = app.toSource(DG_CONTROL, DAT_CAPABILITY, MSG_GET, &cap);
  if (cap.hContainer != nullptr) GlobalFree(cap.hContainer);
  return rc;
}

// A fatal gtest assertion needs a void function and leaves just that function, so the
// parameterised test checks for failures after calling before.
void openManager(Application& app) { ASSERT_EQ(app.openManager(), TWRC_SUCCESS); }
void openBoth(Application& app) {
  openManager(app);
  ASSERT_EQ(app.openSource(), TWRC_SUCCESS);
}
// A lambda without captures converts to the plain function pointer that registration takes.
TWAINCALLBACKPROC noCallback() {
  return [](pTW_IDENTITY, pTW_IDENTITY, TW_UINT32, TW_UINT16, TW_UINT16, TW_MEMREF) -> TW_UINT16 {
    return TWRC_SUCCESS;
  };
}

const ManagerCase kCases[] = {
    {"SecondOpenDsm", openManager, [](Application& a) { return a.openManager(); }, TWRC_FAILURE,
     TWCC_SEQERROR},
    {"CloseDsmNeverOpened", [](Application&) {},
     [](Application& a) { return a.toManager(DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, nullptr); },
     TWRC_FAILURE, TWCC_SEQERROR},
    {"SecondCloseDsm",
     [](Application& a) {
       // The first close must succeed, so that the one under test finds the manager opened and
       // closed again, unlike in the case where it was never opened.
       openManager(a);
       ASSERT_EQ(a.toManager(DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, nullptr), TWRC_SUCCESS);
     },
     [](Application& a) { return a.toManager(DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, nullptr); },
     TWRC_FAILURE, TWCC_SEQERROR},
    {"CallbackWithNoSourceOpen", openManager,
     [](Application& a) { return a.registerCallback(noCallback()); }, TWRC_FAILURE, TWCC_SEQERROR},
    {"CallbackToAClosedSource",
     [](Application& a) {
       openBoth(a);
       // The identity is copied before the close and put back after it, so the registration names
       // a source that was open a moment ago.
       TW_IDENTITY opened = a.source();
       ASSERT_EQ(a.closeSource(), TWRC_SUCCESS);
       a.source() = opened;
     },
     [](Application& a) { return a.registerCallback(noCallback()); }, TWRC_FAILURE, TWCC_SEQERROR},
    {"CallbackToTheOpenSource", openBoth,
     [](Application& a) { return a.registerCallback(noCallback()); }, TWRC_SUCCESS, TWCC_SUCCESS},
    {"GetNextPastTheLastSource",
     [](Application& a) {
       openManager(a);
       // Listing the sources also walks the manager's list to its end. With one source installed,
       // the MSG_GETNEXT that follows has nothing left to return.
       ASSERT_EQ(a.sources().size(), 1u);
     },
     [](Application& a) {
       TW_IDENTITY id{};
       return a.toManager(DG_CONTROL, DAT_IDENTITY, MSG_GETNEXT, &id);
     },
     TWRC_ENDOFLIST, TWCC_SUCCESS},
    {"TripletToAListedSourceNotOpen",
     [](Application& a) {
       openManager(a);
       auto sources = a.sources();
       ASSERT_EQ(sources.size(), 1u);
       // An identity taken from the list but never opened is enough to address a triplet, though
       // not to have it answered.
       a.source() = sources[0];
     },
     capabilityOfSource, TWRC_FAILURE, TWCC_BADDEST},
    {"TripletToAClosedSource",
     [](Application& a) {
       openBoth(a);
       TW_IDENTITY opened = a.source();
       ASSERT_EQ(a.closeSource(), TWRC_SUCCESS);
       a.source() = opened;
     },
     capabilityOfSource, TWRC_FAILURE, TWCC_BADDEST},
    {"TripletToTheOpenSource", openBoth, capabilityOfSource, TWRC_SUCCESS, TWCC_SUCCESS},
    {"SecondOpenDs", openBoth, [](Application& a) { return a.openSource(); }, TWRC_FAILURE,
     TWCC_SEQERROR},
    {"CloseDsWithNoSourceOpen", openManager, [](Application& a) { return a.closeSource(); },
     TWRC_FAILURE, TWCC_SEQERROR},
    {"CloseDsOfAnotherSource",
     [](Application& a) {
       openBoth(a);
       // The changed Id no longer matches the open source. The answer is therefore a bad
       // destination, where a close with no source open gives a sequence error.
       a.source().Id += 1;
     },
     [](Application& a) { return a.closeSource(); }, TWRC_FAILURE, TWCC_BADDEST},
};

class SourceManagerTest : public TwainTest, public ::testing::WithParamInterface<ManagerCase> {};

TEST_P(SourceManagerTest, Answers) {
  const ManagerCase& c = GetParam();
  installSource();
  Application app;
  // If the preparation fails, the test stops here instead of judging the answer from a wrong
  // state.
  ASSERT_NO_FATAL_FAILURE(c.before(app));
  EXPECT_EQ(c.send(app), c.rc);
  // Read directly after the triplet, so that the condition belongs to it.
  EXPECT_EQ(app.managerStatus(), c.condition);
}
INSTANTIATE_TEST_SUITE_P(Triplets, SourceManagerTest, ::testing::ValuesIn(kCases),
                         [](const auto& i) { return std::string(i.param.name); });

// A refused second MSG_OPENDS leaves the session as it was: the source still answers, in
// state 4, and closes once.
TEST_F(TwainTest, SecondOpenOfAnOpenSourceKeepsItOpen) {
  installSource();
  Application app;
  openBoth(app);
  // Kept because the identity in app is handed to the second open as well; it is put back before
  // the source is addressed again.
  const TW_IDENTITY opened = app.source();
  ASSERT_EQ(app.openSource(), TWRC_FAILURE);
  app.source() = opened;
  EXPECT_EQ(capabilityOfSource(app), TWRC_SUCCESS);
  // A disable is out of sequence in state 4, and the sequence error shows that the source has not
  // moved on to a later state.
  EXPECT_EQ(app.disable(), TWRC_FAILURE);  // never enabled
  EXPECT_EQ(app.status(), TWCC_SEQERROR);
  EXPECT_EQ(app.closeSource(), TWRC_SUCCESS);
  // The second close fails, so the refused open did not leave an additional opening behind.
  EXPECT_EQ(app.closeSource(), TWRC_FAILURE);
}

}  // namespace
}  // namespace twaintest
