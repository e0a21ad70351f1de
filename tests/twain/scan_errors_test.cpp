// tests/twain/scan_errors_test.cpp - the device state codes and the TWAIN states

#include "support/twain_session.h"

#include "qvtwain/scan_errors.h"

#include <gtest/gtest.h>

namespace {

struct ErrorCase {
  const char* name;
  TW_INT32 state;
  // The connection decides the message for some states: -5 gives 60201 over USB and 60209
  // otherwise.
  bool usb;
  TW_UINT16 returnCode, conditionCode;
  // Zero for success and for a cancelled scan, the two rows without a message.
  int messageId;
};

// The last three rows are states with no entry of their own. They share return code 1 and
// condition 5, and only the connection picks between 60204 and 60209.
const ErrorCase kErrors[] = {
    {"Success", 0, true, 0, 0, 0},
    {"NotConnected", -1, true, 2, 23, 60201},
    {"PowerOff", 0x10400, true, 2, 23, 60201},
    {"NoDevice", -2, true, 2, 23, 60213},
    {"LowMemory", -3, true, 1, 2, 60212},
    {"Busy", -4, true, 1, 5, 60205},
    {"LostUsb", -5, true, 1, 5, 60201},
    {"LostNetwork", -5, false, 1, 5, 60209},
    {"State7", -7, true, 2, 23, 60211},
    {"State8", -8, true, 2, 23, 60210},
    {"State10", -10, true, 1, 5, 60214},
    {"Jam18000", 0x18000, true, 1, 20, 60203},
    {"Jam18001", 0x18001, true, 1, 20, 60203},
    {"Jam18002", 0x18002, true, 1, 20, 60203},
    {"Jam19000", 0x19000, true, 1, 20, 60215},
    {"NoPaper", 0x23A00, true, 1, 20, 60105},
    {"DocumentJam", 0x25300, true, 1, 20, 60202},
    {"Cancelled", 0x60000, true, 3, 5, 0},
    {"OtherUsb", -9, true, 1, 5, 60204},
    {"OtherNetwork", -20, false, 1, 5, 60209},
    {"OtherPositive", 0x12345, true, 1, 5, 60204},
};

// Needs a session because the second half of the test works on the data source's own state.
class DeviceErrorTest : public twaintest::SessionTest,
                        public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(DeviceErrorTest, MapsTheStateAndClosesTheDevice) {
  const ErrorCase& c = GetParam();
  // The lookup is tested alone first, so a wrong row can be told from a fault in the handling
  // around it.
  DeviceErrorRow row = DeviceErrorFor(c.state, c.usb);
  EXPECT_EQ(row.returnCode, c.returnCode);
  EXPECT_EQ(row.conditionCode, c.conditionCode);
  EXPECT_EQ(row.messageId, c.messageId);

  ASSERT_TRUE(attach());
  ds().fUSB = c.usb ? 1 : 0;
  // Marks the device as open, so that the test can see the flag being cleared when an error closes
  // it.
  ds().deviceFlag = 1;
  // A running total; only the difference counts.
  int closes = host::twainOutside().device.closeCalls;
  // No row expects 99, so a return code left unwritten is noticed.
  TW_UINT16 rc = 99;
  int answer = ConvertAndDeviceErrorMessage(ds(), c.state, rc, nullptr);
  EXPECT_EQ(rc, c.returnCode);
  EXPECT_EQ(ds().DSStatus.ConditionCode, c.conditionCode);
  // The answer is 1 for success and 2 for every other state, a cancelled scan included.
  EXPECT_EQ(answer, c.state == 0 ? 1 : 2);
  EXPECT_EQ(host::twainOutside().device.closeCalls - closes, c.state == 0 ? 0 : 1);
  EXPECT_EQ(ds().deviceFlag, c.state == 0 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(States, DeviceErrorTest, ::testing::ValuesIn(kErrors),
                         [](const auto& i) { return std::string(i.param.name); });

// The state of the source after each step, read through the operations it allows.
struct StateStep {
  const char* name;
  TW_UINT16 dat, msg;
  TW_UINT16 rc;
  TW_UINT16 condition;
};

// The order matters: each step starts in the state the one before has left. A refused step leaves
// the state as it was, and enabling without a user interface goes from 400 straight to 600.
const StateStep kSteps[] = {
    {"CloseInStateThree", DAT_IDENTITY, MSG_CLOSEDS, TWRC_FAILURE, TWCC_SEQERROR},
    {"EnableInStateThree", DAT_USERINTERFACE, MSG_ENABLEDS, TWRC_FAILURE, TWCC_SEQERROR},
    {"XferGroupInStateThree", DAT_XFERGROUP, MSG_GET, TWRC_FAILURE, TWCC_SEQERROR},
    {"Open", DAT_IDENTITY, MSG_OPENDS, TWRC_SUCCESS, TWCC_SUCCESS},
    {"DisableInStateFour", DAT_USERINTERFACE, MSG_DISABLEDS, TWRC_FAILURE, TWCC_SEQERROR},
    {"XferGroupInStateFour", DAT_XFERGROUP, MSG_GET, TWRC_SUCCESS, TWCC_SUCCESS},
    {"EnableWithoutUi", DAT_USERINTERFACE, MSG_ENABLEDS, TWRC_SUCCESS, TWCC_SUCCESS},
    {"XferGroupInStateSix", DAT_XFERGROUP, MSG_GET, TWRC_SUCCESS, TWCC_SUCCESS},
    {"OpenInStateSix", DAT_IDENTITY, MSG_OPENDS, TWRC_FAILURE, TWCC_SEQERROR},
    {"DisableInStateSix", DAT_USERINTERFACE, MSG_DISABLEDS, TWRC_SUCCESS, TWCC_SUCCESS},
    {"CloseInStateFour", DAT_IDENTITY, MSG_CLOSEDS, TWRC_SUCCESS, TWCC_SUCCESS},
    {"CloseAgain", DAT_IDENTITY, MSG_CLOSEDS, TWRC_FAILURE, TWCC_SEQERROR},
};

class StateTableTest : public twaintest::SessionTest {};

TEST_F(StateTableTest, StepsThroughTheStates) {
  ASSERT_TRUE(attach());
  TW_IDENTITY app{};
  app.Id = 3;
  app.ProtocolMajor = 2;
  // One state for each row of kSteps, matched by position. A row added there needs its state here,
  // or the loop reads past the end.
  const TW_INT32 statesAfter[] = {300, 300, 300, 400, 400, 400, 600, 600, 600, 400, 300, 300};
  int i = 0;
  for (const StateStep& step : kSteps) {
    TW_IDENTITY id{};
    id.Id = 1000;
    // The first member is 0, which asks for no user interface.
    TW_USERINTERFACE ui{0, 0, nullptr};
    TW_UINT32 group = 0;
    // Each kind of operation takes its own structure, so the pointer is chosen by the step's data
    // type.
    TW_MEMREF data = step.dat == DAT_IDENTITY        ? static_cast<TW_MEMREF>(&id)
                     : step.dat == DAT_USERINTERFACE ? static_cast<TW_MEMREF>(&ui)
                                                     : static_cast<TW_MEMREF>(&group);
    EXPECT_EQ(DsEntry(&app, DG_CONTROL, step.dat, step.msg, data), step.rc) << step.name;
    EXPECT_EQ(ds().DSStatus.ConditionCode, step.condition) << step.name;
    EXPECT_EQ(ds().DSState, statesAfter[i++]) << step.name;
  }
  const TW_UINT32 holder = ds().appIdentity.Id;  // a packed member: read by value
  // The application opened the source with Id 3; after closing, that Id is no longer held.
  EXPECT_EQ(holder, 0u);
}

TEST_F(StateTableTest, DisableIsAcceptedInStatesFiveToSeven) {
  open();
  TW_IDENTITY app{};
  app.Id = 1;
  for (TW_INT32 state : {500, 600, 700}) {
    // Forced directly, and again on each pass, because every accepted disable returns the source
    // to 400.
    ds().DSState = state;
    TW_USERINTERFACE ui{};
    EXPECT_EQ(DsEntry(&app, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui), TWRC_SUCCESS);
    EXPECT_EQ(ds().DSState, 400);
  }
}

TEST_F(StateTableTest, NullOriginOrDataIsABadValue) {
  open();
  // The origin is null here; in the loop below it is valid and only the data is null.
  EXPECT_EQ(DsEntry(nullptr, DG_CONTROL, DAT_STATUS, MSG_GET, nullptr), TWRC_FAILURE);
  EXPECT_EQ(ds().DSStatus.ConditionCode, TWCC_BADVALUE);
  TW_IDENTITY app{};
  app.Id = 1;
  for (TW_UINT16 dat : {DAT_IDENTITY, DAT_USERINTERFACE, DAT_XFERGROUP}) {
    // The user interface operation is tried with MSG_ENABLEDS, the other two with MSG_GET.
    EXPECT_EQ(
        DsEntry(&app, DG_CONTROL, dat, dat == DAT_USERINTERFACE ? MSG_ENABLEDS : MSG_GET, nullptr),
        TWRC_FAILURE);
    EXPECT_EQ(ds().DSStatus.ConditionCode, TWCC_BADVALUE);
  }
}

}  // namespace
