// tests/pf/render/xl/esc_private_test.cpp - the private escape handlers called as the
// dispatcher calls them, over the sample printer

#include "qvrender/esc_private.h"

#include "render_pdev_base.h"

#include "qvpf/textutil.h"
#include "qvrender/rm_access.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Each value goes out low byte first, whatever the host's byte order: le16({4609}) is 0x1201 and
// gives the bytes 01 12.
Bytes le16(std::initializer_list<uint16_t> values) {
  Bytes b;
  for (uint16_t v : values) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  }
  return b;
}
/// {32-bit size, 16-bit a, 16-bit b}: the gate's and the layout escape's input.
Bytes sized(uint32_t size, uint16_t a, uint16_t b) {
  // The size is split into its low and high halves so that le16 can lay it out: sized(8, 4868, 4)
  // is 08 00 00 00 04 13 04 00. The buffer is eight bytes long whatever size it states, which lets
  // tests send a false size such as 7 or 9.
  Bytes out = le16({static_cast<uint16_t>(size), static_cast<uint16_t>(size >> 16), a, b});
  return out;
}
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Each byte is widened before the shift. A plain byte promotes to int, and shifting one of 0x80 or
// more left by 24 would not fit a signed int.
uint32_t get32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Fixture for tests that call the handlers directly. The gate is closed after SetUp, so a test
// that needs a gated handler calls Gate(1) first. Handler results are read back from pdev()->esc,
// from the job owner block or from the items in Mgr().
class EscPrivateTest : public rendertest::RenderPDevTest {
 protected:
  void SetUp() override {
    RenderPDevTest::SetUp();
    // The job value handlers answer 0 under a foreign feature set, so the fixture starts with the
    // one they accept.
    Set("pfsst_FeatureSet", "QV");
    // This version and the two switches below let every row of the support table pass. Tests that
    // want a refusal change one of them.
    pdev()->esc.escapeVersion = kEscVersionMax;
    pdev()->esc.layoutCapability = 1;
    pdev()->esc.pageColourSwitch = 1;
    // Resets the gate and the layout requests but leaves escapeVersion alone, so it can follow the
    // assignments above.
    EscInitLayoutState(pdev());
  }
  void TearDown() override {
    // The marking data block hangs off the device, so it is released before the base class takes
    // the device down. Most tests never store one, and the call is made for them too.
    EscFreeQmbData(pdev());
    RenderPDevTest::TearDown();
  }
  Qvpf::RenderPDev* pdev() { return &m_pdev; }

  // An empty input goes in as a null pointer with size 0, and so does a missing or empty output. A
  // non-zero query asks whether the escape is available: the gated handlers answer it with 0 while
  // the gate is closed and 1 once it is open.
  int Call(EscHandler h, const Bytes& in, Bytes* out = nullptr, int query = 0) {
    return h(pdev(), static_cast<DWORD>(in.size()), in.empty() ? nullptr : in.data(),
             out != nullptr ? static_cast<DWORD>(out->size()) : 0,
             out != nullptr && !out->empty() ? out->data() : nullptr, query);
  }
  int Gate(uint16_t function, uint16_t argument = 0, Bytes* out = nullptr) {
    return Call(&EscPrivateGate, sized(8, function, argument), out);
  }
  // The terminator is counted in the input size, so Text(h, "") sends one zero byte. That is a
  // different case from Call(h, Bytes{}), which sends nothing.
  int Text(EscHandler h, const std::string& s) {
    Bytes in(s.begin(), s.end());
    in.push_back(0);
    return Call(h, in);
  }
  // Reads up to the first zero byte, so the field must be terminated. Anything left behind that
  // zero goes unseen; BlockHolds or a count of zero bytes is needed to find it.
  std::string Field(DWORD offset) const {
    return std::string(reinterpret_cast<const char*>(m_pdev.jobOwnerInfo + offset));
  }
  WORD Flags() const { return get16(m_pdev.jobOwnerInfo); }
  // Searches the raw bytes of the whole block, across field borders and past terminators, so it
  // also finds remains that Field would not show.
  bool BlockHolds(const std::string& s) const {
    const BYTE* b = m_pdev.jobOwnerInfo;
    return std::search(b, b + kJobOwnerInfoSize, s.begin(), s.end()) != b + kJobOwnerInfoSize;
  }
};

// --- The gate ----------------------------------------------------------------------------

struct HandlerCase {
  // Becomes the suffix of the generated test name, so it has to be unique in the table and made of
  // letters and digits.
  const char* name;
  EscHandler handler;
  Bytes input;
};
// The ten handlers that obey the gate. EscPrivateGate is left out because it operates the gate,
// and EscQmbInteraction because it works with the gate closed.
const HandlerCase kHandlers[] = {
    {"DirectBlt", &EscDirectBlt, Bytes(140, 0)},
    {"SetPageColorMode", &EscSetPageColorMode, le16({4609})},
    {"Layout", &EscLayout, sized(8, 4868, 4)},
    {"JobOwner", &EscJobOwner, {'A', 'n', 'n', 0}},
    {"AccountId", &EscAccountId, {'4', '2', 0}},
    {"JobOwnerPassword", &EscJobOwnerPassword, {'p', 'w', 0}},
    {"BillingId", &EscBillingId, {'7', 0}},
    {"BillingIdPassword", &EscBillingIdPassword, {'p', 0}},
    {"LoginName", &EscLoginName, {'a', 'n', 'n', 0}},
    {"DocName", &EscDocName, {'d', 0}},
};

// Each row runs on a fixture of its own, so the gate opened at the end of one row is closed again
// for the next.
class EscGateClosedTest : public EscPrivateTest,
                          public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(EscGateClosedTest, RefusesAndChangesNothingUntilTheGateOpens) {
  const HandlerCase& c = GetParam();
  // A copy by value, compared byte for byte after the refused calls, so a change to any member of
  // the state shows up without naming it.
  const Qvpf::EscLayoutState before = pdev()->esc;
  EXPECT_EQ(Call(c.handler, c.input), 0);
  EXPECT_EQ(Call(c.handler, c.input, nullptr, 1), 0);
  EXPECT_EQ(std::memcmp(&before, &pdev()->esc, sizeof before), 0);
  // Counts on the block being all zero when the test starts; a refused job value must set neither
  // its text nor its presence flag.
  EXPECT_EQ(std::count(m_pdev.jobOwnerInfo, m_pdev.jobOwnerInfo + kJobOwnerInfoSize, 0),
            static_cast<long>(kJobOwnerInfoSize));
  ASSERT_EQ(Gate(1), 1);
  // With the gate open the handler is called in its query form alone, so the row's input is not
  // put to work here.
  EXPECT_EQ(Call(c.handler, c.input, nullptr, 1), 1);
  // A null device is an error of its own, -1, and not the 0 of a closed gate, because the gate
  // state lives in the device.
  EXPECT_EQ(c.handler(nullptr, 0, nullptr, 0, nullptr, 1), -1);
}
INSTANTIATE_TEST_SUITE_P(Handlers, EscGateClosedTest, ::testing::ValuesIn(kHandlers),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(EscPrivateTest, HandlersAreFoundByTheirCodes) {
  const std::pair<DWORD, EscHandler> codes[] = {
      {0x1071, &EscPrivateGate},      {0x1072, &EscDirectBlt},
      {0x1073, &EscSetPageColorMode}, {0x1074, &EscLayout},
      {0x1078, &EscQmbInteraction},   {0x1080, &EscJobOwner},
      {0x1081, &EscAccountId},        {0x1082, &EscJobOwnerPassword},
      {0x1083, &EscBillingId},        {0x1084, &EscBillingIdPassword},
      {0x1085, &EscLoginName},        {0x1086, &EscDocName}};
  for (const auto& [code, handler] : codes) EXPECT_EQ(EscFindPrivateHandler(code), handler) << code;
  // Codes between and after the known ones find nothing. 0x1077 is notable: the support table has
  // two rows for it, yet no handler is registered under it.
  EXPECT_EQ(EscFindPrivateHandler(0x1075), nullptr);
  EXPECT_EQ(EscFindPrivateHandler(0x1077), nullptr);
  EXPECT_EQ(EscFindPrivateHandler(0x1087), nullptr);
}

TEST_F(EscPrivateTest, GateFunctions) {
  EXPECT_EQ(Gate(1), 1);
  EXPECT_EQ(pdev()->esc.gateOpen, 1u);
  EXPECT_EQ(Gate(2), 1);
  EXPECT_EQ(pdev()->esc.gateOpen, 0u);
  // A function number the gate doesn't know gives -2, distinct from -4 for a size mismatch and -1
  // for a null pointer.
  EXPECT_EQ(Gate(4), -2);
  EXPECT_EQ(Call(&EscPrivateGate, sized(9, 1, 0)), -4);
  EXPECT_EQ(Call(&EscPrivateGate, Bytes{8, 0, 0, 0, 1, 0}), -4);  // 6 bytes given
  EXPECT_EQ(EscPrivateGate(pdev(), 8, nullptr, 0, nullptr, 0), -1);
  EXPECT_EQ(EscPrivateGate(nullptr, 8, sized(8, 1, 0).data(), 0, nullptr, 0), -1);
  // The four malformed calls above all concern function 1 or carry no input, so a gate that acted
  // before checking its arguments would now be open.
  EXPECT_EQ(pdev()->esc.gateOpen, 0u);
  // The tag: four bytes, the code written backwards in memory.
  Bytes tag(4, 0xEE);
  EXPECT_EQ(Gate(25989, 0, &tag), 1);
  EXPECT_EQ(tag, (Bytes{'G', 'E', 'V', 'Q'}));
  // The tag needs four bytes of output; three bytes, or no output at all, give -4.
  Bytes small(3, 0);
  EXPECT_EQ(Gate(25989, 0, &small), -4);
  EXPECT_EQ(Gate(25989), -4);
}

TEST_F(EscPrivateTest, GateReportsTheSupportEntry) {
  pdev()->esc.escapeVersion = kEscVersionMin;
  Bytes out(18, 0xEE);
  // The output buffer doubles as input: its first 32-bit value states the structure size. The
  // remaining bytes keep 0xEE, so a field the gate failed to write would not read as zero.
  out[0] = 18, out[1] = out[2] = out[3] = 0;
  ASSERT_EQ(Gate(3, 4354, &out), 1);
  // Offsets 0-3 stay; the escape code at 4, the three values at 6, 10 and 14.
  EXPECT_EQ(get32(out.data()), 18u);
  EXPECT_EQ(get16(out.data() + 4), 0x1072);
  // At the lowest version the entry is still reported, but with its three values zeroed. At the
  // highest version the same entry gives 0x10 here.
  EXPECT_EQ(get32(out.data() + 6), 0u);
  EXPECT_EQ(get32(out.data() + 10), 0u);
  EXPECT_EQ(get32(out.data() + 14), 0u);
  pdev()->esc.escapeVersion = kEscVersionMax;
  ASSERT_EQ(Gate(3, 4354, &out), 1);
  EXPECT_EQ(get32(out.data() + 6), 0x10u);
  ASSERT_EQ(Gate(3, 4353, &out), 1);
  EXPECT_EQ(get16(out.data() + 4), 0x1071);
  EXPECT_EQ(get32(out.data() + 6), 0x7F8Fu);
  EXPECT_EQ(get32(out.data() + 10), 0xFF00u);
  // 4361 has no row in the support table. The gate turns this into -3, where
  // EscCheckPrivateSupport itself says -1.
  EXPECT_EQ(Gate(3, 4361, &out), -3);
  // An 18 in the first value with a shorter buffer, or a buffer of 18 without it.
  Bytes claimed(17, 0);
  claimed[0] = 18;
  EXPECT_EQ(Gate(3, 4354, &claimed), -4);
  Bytes bySize(18, 0);
  // A buffer of exactly 18 bytes is accepted even though its first value is 0. The 20-byte buffer
  // below has neither the right length nor an 18 in front, so it is refused.
  EXPECT_EQ(Gate(3, 4354, &bySize), 1);
  Bytes larger(20, 0);
  EXPECT_EQ(Gate(3, 4354, &larger), -4);
  EXPECT_EQ(Gate(3, 4354), -4);
}

TEST_F(EscPrivateTest, InitialValues) {
  Qvpf::EscLayoutState& s = pdev()->esc;
  // Members are given values unlike their initial ones, so that the checks below can tell a reset
  // from a member that was never touched.
  s.gateOpen = 1;
  s.colourOverride = 1;
  s.pageColourCode = 2;
  s.layoutNup = 4;
  s.layoutDuplex = 2;
  s.bltTransferId = 3;
  s.bltTransferCounter = 3;
  EscInitLayoutState(pdev());
  EXPECT_EQ(s.gateOpen, 0u);
  EXPECT_EQ(s.colourOverride, 0u);
  EXPECT_EQ(s.pageColourCode, 0xFFFF);
  // Signed members use -1 for "keep the current setting" and unsigned ones 0xFFFF. Zero can't
  // serve, since it is a real request for image order and poster.
  EXPECT_EQ(s.layoutNup, -1);
  EXPECT_EQ(s.layoutImageOrder, -1);
  EXPECT_EQ(s.layoutNupOrientation, -1);
  EXPECT_EQ(s.layoutSpecial, 0xFFFF);
  EXPECT_EQ(s.layoutPoster, 0xFFFF);
  EXPECT_EQ(s.layoutDuplex, 0xFFFF);
  EXPECT_EQ(s.bltTransferId, 0);
  EXPECT_EQ(s.bltTransferCounter, 3);  // ids go on across documents
  EXPECT_EQ(s.escapeVersion, kEscVersionMax);
}

// --- Page colour mode --------------------------------------------------------------------

TEST_F(EscPrivateTest, ColourModeOverrideBeforeTheDocument) {
  ASSERT_EQ(Gate(1), 1);
  pdev()->jobSettings.dualColor = 2;                        // two-colour code 6
  EXPECT_EQ(Call(&EscSetPageColorMode, le16({4611})), -6);  // no override yet
  // 4609 switches the override on and takes over the two-colour code at once, hence the 6. The
  // codes 4611 to 4613 then choose 1, 2 or the two-colour code again, and need the override to be
  // on.
  EXPECT_EQ(Call(&EscSetPageColorMode, le16({4609})), 1);
  EXPECT_EQ(pdev()->esc.colourOverride, 1u);
  EXPECT_EQ(pdev()->esc.pageColourCode, 6);
  EXPECT_EQ(Call(&EscSetPageColorMode, le16({4611})), 1);
  EXPECT_EQ(pdev()->esc.pageColourCode, 1);
  EXPECT_EQ(Call(&EscSetPageColorMode, le16({4612})), 1);
  EXPECT_EQ(pdev()->esc.pageColourCode, 2);
  EXPECT_EQ(Call(&EscSetPageColorMode, le16({4613})), 1);
  EXPECT_EQ(pdev()->esc.pageColourCode, 6);
  pdev()->jobFlags |= Qvpf::kJobDocumentOpen;
  // While a document is open the override can be switched neither on nor off, and the refused
  // calls leave it as it was.
  EXPECT_EQ(Call(&EscSetPageColorMode, le16({4609})), -6);
  EXPECT_EQ(Call(&EscSetPageColorMode, le16({4610})), -6);
  EXPECT_EQ(pdev()->esc.colourOverride, 1u);
  // The flag is widened to DWORD before the complement, so that every other job flag is kept.
  pdev()->jobFlags &= ~DWORD{Qvpf::kJobDocumentOpen};
  EXPECT_EQ(Call(&EscSetPageColorMode, le16({4610})), 1);
  EXPECT_EQ(pdev()->esc.colourOverride, 0u);
  // 4608 and 4614 lie just outside the accepted range 4609 to 4613. An unknown mode gives -3, not
  // the -6 that a known mode gets at the wrong time.
  EXPECT_EQ(Call(&EscSetPageColorMode, le16({4608})), -3);
  EXPECT_EQ(Call(&EscSetPageColorMode, le16({4614})), -3);
  EXPECT_EQ(Call(&EscSetPageColorMode, Bytes{1}), -4);
}

TEST_F(EscPrivateTest, TwoColourCodes) {
  // The codes don't rise with the mode: 2 gives 6 but 3 gives 5. Modes outside 1 to 6, negative
  // ones included, fall back to 0.
  const std::pair<LONG, WORD> codes[] = {{0, 0}, {1, 4}, {2, 6}, {3, 5}, {4, 7},
                                         {5, 8}, {6, 9}, {7, 0}, {-1, 0}};
  for (const auto& [mode, code] : codes) {
    pdev()->jobSettings.dualColor = mode;
    EXPECT_EQ(EscGetPageColourCode(pdev()), code) << mode;
  }
}

// --- Layout ------------------------------------------------------------------------------

TEST_F(EscPrivateTest, LayoutDuplex) {
  ASSERT_EQ(Gate(1), 1);
  Mgr().items[6] = 0;  // no duplex unit
  // Without the unit 4882 and 4883 are refused with -6 and the request stays at keep, while 4881
  // is accepted, as it needs no unit.
  EXPECT_EQ(Call(&EscLayout, sized(8, 4866, 4882)), -6);
  EXPECT_EQ(Call(&EscLayout, sized(8, 4866, 4883)), -6);
  EXPECT_EQ(pdev()->esc.layoutDuplex, Qvpf::kEscKeep);
  EXPECT_EQ(Call(&EscLayout, sized(8, 4866, 4881)), 1);
  EXPECT_EQ(pdev()->esc.layoutDuplex, 1);
  // 4881 to 4883 are stored as 1 to 3, the value less 4880. 4884 withdraws the request by storing
  // the keep value again, and 4885 is out of range with -5.
  EXPECT_EQ(Call(&EscLayout, sized(8, 4866, 4884)), 1);
  EXPECT_EQ(pdev()->esc.layoutDuplex, Qvpf::kEscKeep);
  Mgr().items[6] = 0x1000;
  EXPECT_EQ(Call(&EscLayout, sized(8, 4866, 4883)), 1);
  EXPECT_EQ(pdev()->esc.layoutDuplex, 3);
  EXPECT_EQ(Call(&EscLayout, sized(8, 4866, 4885)), -5);
  // Get duplex: item 16 as 4881-4883.
  for (const auto& [item, answer] : {std::pair{1, 4881}, {2, 4882}, {3, 4883}}) {
    Mgr().items[16] = item;
    Bytes out(2, 0);
    EXPECT_EQ(Call(&EscLayout, sized(8, 4865, 0), &out), 1);
    EXPECT_EQ(get16(out.data()), answer);
  }
  // An item value with no matching answer makes the query fail with -1; it is not passed on as
  // 4884.
  Mgr().items[16] = 4;
  Bytes out(2, 0);
  EXPECT_EQ(Call(&EscLayout, sized(8, 4865, 0), &out), -1);
  Bytes one(1, 0);
  EXPECT_EQ(Call(&EscLayout, sized(8, 4865, 0), &one), -4);
  EXPECT_EQ(Call(&EscLayout, sized(8, 4865, 0)), -4);
  EXPECT_EQ(Call(&EscLayout, sized(7, 4866, 4881)), -4);
  // The layout functions run from 4865 to 4868; the neighbours on both sides give -3.
  EXPECT_EQ(Call(&EscLayout, sized(8, 4869, 0)), -3);
  EXPECT_EQ(Call(&EscLayout, sized(8, 4864, 0)), -3);
}

TEST_F(EscPrivateTest, LayoutNup) {
  ASSERT_EQ(Gate(1), 1);
  // One N-up request, the answer expected for it and the five layout members expected afterwards.
  struct Row {
    uint16_t value;
    int answer;
    SHORT nup, order, orientation;
    WORD special, poster;
  };
  const SHORT k = Qvpf::kEscKeepSigned;
  const WORD kk = Qvpf::kEscKeep;
  // An accepted count also sets the members that go with it: 2 stores image order 1, orientation 1
  // and poster 0, and leaves the special setting at keep. A 0 puts all five back to keep. Counts
  // such as 3 and 64 give -5 and store nothing.
  const Row rows[] = {{1, 1, 1, 0, 1, kk, 0},   {2, 1, 2, 1, 1, kk, 0},  {4, 1, 4, 3, 1, kk, 0},
                      {32, 1, 32, 3, 1, kk, 0}, {0, 1, k, k, k, kk, kk}, {3, -5, k, k, k, kk, kk},
                      {64, -5, k, k, k, kk, kk}};
  for (const Row& r : rows) {
    EscInitLayoutState(pdev());
    // The reset on the line above also closes the gate, so it is reopened directly for each row.
    pdev()->esc.gateOpen = 1;
    if (r.value == 0) {
      // Without a real request first, the return to keep would look the same as no change at all.
      ASSERT_EQ(Call(&EscLayout, sized(8, 4868, 8)), 1);  // then back to keep
    }
    EXPECT_EQ(Call(&EscLayout, sized(8, 4868, r.value)), r.answer) << r.value;
    const Qvpf::EscLayoutState& s = pdev()->esc;
    EXPECT_EQ(s.layoutNup, r.nup) << r.value;
    EXPECT_EQ(s.layoutImageOrder, r.order) << r.value;
    EXPECT_EQ(s.layoutNupOrientation, r.orientation) << r.value;
    EXPECT_EQ(s.layoutSpecial, r.special) << r.value;
    EXPECT_EQ(s.layoutPoster, r.poster) << r.value;
  }
  // Get N-up: 0 while item 321 is set, else item 295 when it is an N-up count.
  Bytes out(2, 0xEE);
  // Item 321 wins over the count: with 295 at 4 the answer is still 0. Once 321 is cleared the 4
  // comes through, and a 3, which is no valid count, gives -1.
  Mgr().items[321] = 1;
  Mgr().items[295] = 4;
  EXPECT_EQ(Call(&EscLayout, sized(8, 4867, 0), &out), 1);
  EXPECT_EQ(get16(out.data()), 0);
  Mgr().items[321] = 0;
  EXPECT_EQ(Call(&EscLayout, sized(8, 4867, 0), &out), 1);
  EXPECT_EQ(get16(out.data()), 4);
  Mgr().items[295] = 3;
  EXPECT_EQ(Call(&EscLayout, sized(8, 4867, 0), &out), -1);
}

TEST_F(EscPrivateTest, NupRefusedWhenMultipleUpIsNotChangeable) {
  // A customised driver (it has a "*PDCTID:") whose administrator locked MultipleUp.
  Start(true, "*PDCTID: \"QV-TEST\"\n*Feature: MultipleUp\n{\n    *CustomizeFlag: NotChange\n}\n");
  Set("pfsst_FeatureSet", "QV");
  EXPECT_TRUE(EscIsLayoutItemChangeable(pdev(), 295));  // the gate is closed
  ASSERT_EQ(Gate(1), 1);
  // Once the gate is open the lock in the driver text counts, and the N-up request below is
  // refused with -5, the same answer as for an invalid count.
  EXPECT_FALSE(EscIsLayoutItemChangeable(pdev(), 295));
  EXPECT_FALSE(EscIsLayoutItemChangeable(pdev(), 264));  // the sample locks ImageOrder
  EXPECT_TRUE(EscIsLayoutItemChangeable(pdev(), 16));
  EXPECT_EQ(Call(&EscLayout, sized(8, 4868, 2)), -5);
  EXPECT_EQ(pdev()->esc.layoutNup, Qvpf::kEscKeepSigned);
}

TEST_F(EscPrivateTest, ApplyLayoutSettingsWritesAndSavesTheItems) {
  for (const auto& [id, v] : std::map<uint16_t, int32_t>{
           {16, 1}, {295, 1}, {264, 0}, {294, 2}, {321, 5}, {296, 7}, {270, 1}})
    Mgr().items[id] = v;
  ASSERT_EQ(Gate(1), 1);
  ASSERT_EQ(Call(&EscSetPageColorMode, le16({4609})), 1);
  // The duplex request on the next line would be refused with -6 without this.
  Mgr().items[6] = 0x1000;
  ASSERT_EQ(Call(&EscLayout, sized(8, 4866, 4883)), 1);
  ASSERT_EQ(Call(&EscLayout, sized(8, 4868, 4)), 1);
  // Set after the override was switched on. Item 270 is expected to end up as 5, so applying has
  // to use the two-colour code of this later value.
  pdev()->jobSettings.dualColor = 3;  // two-colour code 5
  ASSERT_EQ(EscApplyLayoutSettings(pdev()), 0);
  const Qvpf::EscLayoutState& s = pdev()->esc;
  EXPECT_EQ(s.layoutApplied, 1u);
  EXPECT_EQ(Mgr().items[16], 3);
  EXPECT_EQ(Mgr().items[295], 4);
  EXPECT_EQ(Mgr().items[264], 3);
  EXPECT_EQ(Mgr().items[294], 1);
  // No special setting was requested, so the item keeps its 5, but the old value is still recorded
  // in savedSpecial below.
  EXPECT_EQ(Mgr().items[321], 5);  // keep
  EXPECT_EQ(Mgr().items[296], 0);
  EXPECT_EQ(Mgr().items[270], 5);
  // The saved members hold what the items contained before they were overwritten: duplex went from
  // 1 to 3 and 1 is kept here, N-up from 1 to 4 and 1 is kept.
  EXPECT_EQ(s.savedDuplex, 1);
  EXPECT_EQ(s.savedNup, 1);
  EXPECT_EQ(s.savedImageOrder, 0);
  EXPECT_EQ(s.savedNupOrientation, 2);
  EXPECT_EQ(s.savedSpecial, 5);
  EXPECT_EQ(s.savedPoster, 7);
  EXPECT_EQ(s.savedColour, 1);
  EXPECT_EQ(EscApplyLayoutSettings(nullptr), -1);
}

TEST_F(EscPrivateTest, ApplyLayoutSettingsKeepsWithoutRequests) {
  for (const auto& [id, v] : std::map<uint16_t, int32_t>{
           {16, 2}, {295, 2}, {264, 1}, {294, 1}, {321, 0}, {296, 0}, {270, 1}})
    Mgr().items[id] = v;
  pdev()->esc.colourOverride = 1;  // but the gate is closed
  pdev()->jobSettings.dualColor = 1;
  // Having nothing to change still counts as success, and the current values are saved all the
  // same. With the gate open, two-colour mode 1 would have put 4 into item 270.
  ASSERT_EQ(EscApplyLayoutSettings(pdev()), 0);
  EXPECT_EQ(Mgr().items[16], 2);
  EXPECT_EQ(Mgr().items[295], 2);
  EXPECT_EQ(Mgr().items[264], 1);
  EXPECT_EQ(Mgr().items[270], 1);
  EXPECT_EQ(pdev()->esc.savedNup, 2);
}

// --- Anti-copy marking data ----------------------------------------------------------------

TEST_F(EscPrivateTest, QmbData) {
  // No gate needed.
  const Bytes five = {5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e'};
  // The input is a 32-bit little-endian length followed by that many bytes. Just the bytes behind
  // the length are stored, so qmbSize is 5 for nine bytes of input.
  EXPECT_EQ(Call(&EscQmbInteraction, five), 1);
  ASSERT_EQ(pdev()->qmbSize, 5u);
  EXPECT_EQ(std::memcmp(pdev()->qmbData, "abcde", 5), 0);
  BYTE* first = pdev()->qmbData;
  const Bytes again = {5, 0, 0, 0, 'v', 'w', 'x', 'y', 'z'};
  EXPECT_EQ(Call(&EscQmbInteraction, again), 1);
  // A block of the same size is reused, so a pointer taken earlier now sees the new contents.
  EXPECT_EQ(pdev()->qmbData, first);  // overwritten in place
  EXPECT_EQ(std::memcmp(pdev()->qmbData, "vwxyz", 5), 0);
  const Bytes four = {4, 0, 0, 0, '1', '2', '3', '4'};
  EXPECT_EQ(Call(&EscQmbInteraction, four), 1);
  EXPECT_EQ(pdev()->qmbSize, 4u);
  EXPECT_EQ(std::memcmp(pdev()->qmbData, "1234", 4), 0);
  // Sizes that do not fit the input, or above 0xFFFC: refused, block kept.
  EXPECT_EQ(Call(&EscQmbInteraction, Bytes{6, 0, 0, 0, 1, 2, 3, 4, 5}), -4);
  // The stated length is 0xFFFD, one above the limit, and the input below is too short to hold
  // even the length. Both leave the stored four bytes alone.
  EXPECT_EQ(Call(&EscQmbInteraction, Bytes{0xFD, 0xFF, 0, 0, 1}), -4);
  EXPECT_EQ(Call(&EscQmbInteraction, Bytes{4, 0, 0}), -4);
  EXPECT_EQ(pdev()->qmbSize, 4u);
  // Two bytes: refused, and the held block is gone.
  EXPECT_EQ(Call(&EscQmbInteraction, Bytes{2, 0, 0, 0, 9, 9}), -1);
  // Unlike the -4 refusals, this one drops the old block. Pointer and size are cleared together,
  // so the release in TearDown finds nothing to free.
  EXPECT_EQ(pdev()->qmbData, nullptr);
  EXPECT_EQ(pdev()->qmbSize, 0u);
}

// --- Job values ----------------------------------------------------------------------------

TEST_F(EscPrivateTest, JobOwnerCutToMaxLength) {
  const std::string hundred(100, 'o');
  // The sample gives JOAU "*MaxLength:" 32.
  ASSERT_EQ(Gate(1), 1);
  // Text that is too long is cut and still reported as success; the caller isn't told about the
  // loss.
  EXPECT_EQ(Text(&EscJobOwner, hundred), 1);
  EXPECT_EQ(Field(kJoiOwnerOffset), std::string(32, 'o'));
  EXPECT_EQ(Flags(), kJoiHasOwner);
  // An empty string and a missing input are both errors for the job owner, even with the gate
  // open.
  EXPECT_EQ(Text(&EscJobOwner, ""), -1);
  EXPECT_EQ(Call(&EscJobOwner, Bytes{}), -1);

  Start(true, "*Feature: PJLInfo\n{\n    *Option: JOAU\n    {\n        *MaxLength: 20\n    }\n}\n");
  Set("pfsst_FeatureSet", "QV");
  DWORD m = 0;
  // Confirms that the new limit can be read from the driver text, so that a failure further down
  // points at the cutting and not at the setup.
  ASSERT_EQ(PdevGetPjlMaxLength(m_pdev.pdevObject, "JOAU", &m), 1);
  ASSERT_EQ(m, 20u);
  // The gate isn't opened a second time: the test counts on it staying open across Start.
  EXPECT_EQ(Text(&EscJobOwner, hundred), 1);
  EXPECT_EQ(Field(kJoiOwnerOffset), std::string(20, 'o'));
}

struct LimitCase {
  const char* name;
  EscHandler handler;
  DWORD offset;
  // Compared with the whole flag word, so a handler that also set another value's flag would fail.
  WORD bit;
  // Matters where the driver text gives no limit: the billing id is cut to 8 characters for
  // "Printer" but to 24 for "MFP".
  const char* deviceType;
  size_t kept;
};
// The sample's "PJLInfo" has no DAID, ACID or LUNA option and ACNA "*MaxLength:" 24.
const LimitCase kLimits[] = {
    {"AccountDefault", &EscAccountId, kJoiAccountOffset, kJoiHasAccount, "Printer", 32},
    {"BillingPrinter", &EscBillingId, kJoiBillingOffset, kJoiHasBilling, "Printer", 8},
    {"BillingMfp", &EscBillingId, kJoiBillingOffset, kJoiHasBilling, "MFP", 24},
    {"LoginDefault", &EscLoginName, kJoiLoginOffset, kJoiHasLogin, "Printer", 255},
    {"DocumentMaxLength", &EscDocName, kJoiDocumentOffset, kJoiHasDocument, "Printer", 24},
};

class EscJobValueLimitTest : public EscPrivateTest,
                             public ::testing::WithParamInterface<LimitCase> {};

TEST_P(EscJobValueLimitTest, CutsToTheLimit) {
  const LimitCase& c = GetParam();
  Set("pfsst_DeviceType", c.deviceType);
  ASSERT_EQ(Gate(1), 1);
  // 300 characters exceed every limit in the table, the largest being 255, so each row really
  // cuts.
  EXPECT_EQ(Text(c.handler, std::string(300, 'v')), 1);
  EXPECT_EQ(Field(c.offset), std::string(c.kept, 'v'));
  EXPECT_EQ(Flags(), c.bit);
}
INSTANTIATE_TEST_SUITE_P(Values, EscJobValueLimitTest, ::testing::ValuesIn(kLimits),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(EscPrivateTest, DocumentNameLimitWithoutMaxLength) {
  Start(true, "*Feature: PJLInfo\n{\n    *Option: ACNA\n    {\n        *MaxLength: 0\n    }\n}\n");
  Set("pfsst_FeatureSet", "QV");
  ASSERT_EQ(Gate(1), 1);
  Set("pfsst_DeviceType", "Printer");
  EXPECT_EQ(Text(&EscDocName, std::string(100, 'd')), 1);
  // A "*MaxLength:" of 0 means no limit was given, not a limit of nothing. The device type then
  // decides: 12 characters for a printer, 64 for an MFP.
  EXPECT_EQ(Field(kJoiDocumentOffset), std::string(12, 'd'));
  Set("pfsst_DeviceType", "MFP");
  EXPECT_EQ(Text(&EscDocName, std::string(100, 'd')), 1);
  EXPECT_EQ(Field(kJoiDocumentOffset), std::string(64, 'd'));
}

TEST_F(EscPrivateTest, JobOwnerInfoLayout) {
  ASSERT_EQ(Gate(1), 1);
  ASSERT_EQ(Text(&EscJobOwner, "own"), 1);
  ASSERT_EQ(Text(&EscJobOwnerPassword, "pw"), 1);
  ASSERT_EQ(Text(&EscBillingId, "bil"), 1);
  ASSERT_EQ(Text(&EscBillingIdPassword, "bp"), 1);
  ASSERT_EQ(Text(&EscAccountId, "acc"), 1);
  ASSERT_EQ(Text(&EscLoginName, "log"), 1);
  ASSERT_EQ(Text(&EscDocName, "doc"), 1);
  const BYTE* b = m_pdev.jobOwnerInfo;
  // Seven values were set and each owns one bit, which fills the low seven bits.
  EXPECT_EQ(b[0], 0x7F);  // presence flags, little-endian
  EXPECT_EQ(b[1], 0x00);
  const auto at = [&](size_t offset) {
    return std::string(reinterpret_cast<const char*>(b + offset));
  };
  // Offsets are written as numbers so that a shift in the layout fails here even if the constants
  // shift with it. After the two flag bytes come five fields of 65 bytes, at 2, 67, 132, 197 and
  // 262, then two of 261 bytes, at 327 and 588, which ends the last one at 849.
  EXPECT_EQ(at(2), "own");  // JOAU
  EXPECT_EQ(at(67), Qvpf::EncryptString("pw"));
  EXPECT_EQ(at(132), "bil");  // ACID
  EXPECT_EQ(at(197), Qvpf::EncryptString("bp"));
  EXPECT_EQ(at(262), "acc");  // DAID
  EXPECT_EQ(at(327), "log");  // LUNA
  EXPECT_EQ(at(588), "doc");  // ACNA
  EXPECT_EQ(b[849], 0);
}

TEST_F(EscPrivateTest, TextNotReadBeyondTheInput) {
  ASSERT_EQ(Gate(1), 1);
  const char unterminated[] = {'a', 'b', 'c', 'd', 'e', 'f'};
  // The array has six characters and no terminator, but the size says 4, so reading must stop
  // after "abcd".
  EXPECT_EQ(EscLoginName(pdev(), 4, unterminated, 0, nullptr, 0), 1);
  EXPECT_EQ(Field(kJoiLoginOffset), "abcd");
}

TEST_F(EscPrivateTest, PasswordsStoredScrambledOnly) {
  ASSERT_EQ(Gate(1), 1);
  const std::string twelve = "Secret123456";
  const std::string thirteen = "Secret1234567";
  EXPECT_EQ(Text(&EscJobOwnerPassword, twelve), 1);
  EXPECT_EQ(Field(kJoiOwnerPasswordOffset), Qvpf::EncryptString(twelve));
  // Scrambling makes the text longer: twelve characters become sixteen.
  EXPECT_EQ(Field(kJoiOwnerPasswordOffset).size(), 16u);
  EXPECT_EQ(Text(&EscBillingIdPassword, thirteen), 1);
  // The password is cut to twelve characters before it is scrambled. Cutting the scrambled form
  // instead would give a different string.
  EXPECT_EQ(Field(kJoiBillingPasswordOffset), Qvpf::EncryptString(thirteen.substr(0, 12)));
  EXPECT_EQ(Flags(), kJoiHasOwnerPassword | kJoiHasBillingPassword);
  EXPECT_FALSE(BlockHolds("Secret"));
  // A shorter one replaces the longer scrambled form whole.
  EXPECT_EQ(Text(&EscJobOwnerPassword, "ab"), 1);
  EXPECT_EQ(Field(kJoiOwnerPasswordOffset), Qvpf::EncryptString("ab"));
  const BYTE* field = m_pdev.jobOwnerInfo + kJoiOwnerPasswordOffset;
  // Every byte of the field behind the new text must be zero. Field stops at the first zero, so it
  // would not show the tail of the longer form stored before.
  EXPECT_EQ(std::count(field, field + kJoiShortField, 0),
            static_cast<long>(kJoiShortField - Qvpf::EncryptString("ab").size()));
}

TEST_F(EscPrivateTest, JobValuesNeedTheOwnFeatureSet) {
  ASSERT_EQ(Gate(1), 1);
  // Changed after the gate was opened, which shows that the feature set is looked at on each call.
  // The refusal is 0, like that of a closed gate, and no presence flag is set.
  Set("pfsst_FeatureSet", "XY");
  EXPECT_EQ(Text(&EscJobOwner, "Ann"), 0);
  EXPECT_EQ(Text(&EscDocName, "Doc"), 0);
  EXPECT_EQ(Flags(), 0);
}

// --- Direct-blit chunk tracking ------------------------------------------------------------

Bytes transferHeader(uint32_t total, uint32_t offset, uint32_t size, uint16_t id) {
  // Fields that tracking doesn't need in these tests stay zero. Numbers are stored low byte first:
  // a total of 300 puts 2C 01 00 00 at offset 8.
  Bytes h(36, 0);
  const auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) h[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  put(8, total);
  put(12, offset);
  put(16, size);
  h[20] = static_cast<uint8_t>(id);
  h[21] = static_cast<uint8_t>(id >> 8);
  return h;
}

TEST_F(EscPrivateTest, TrackingKeepsOrder) {
  Qvpf::EscLayoutState& s = pdev()->esc;
  // A chunk with id 0 asks for a new transfer and must start at offset 0. The next call fails for
  // the opposite reason: it names id 5 while no transfer is running.
  EXPECT_EQ(EscTrackDirectBltChunk(pdev(), transferHeader(300, 100, 100, 0).data()), 0);
  EXPECT_EQ(EscTrackDirectBltChunk(pdev(), transferHeader(300, 0, 100, 5).data()), 0);
  const WORD id = EscTrackDirectBltChunk(pdev(), transferHeader(300, 0, 100, 0).data());
  EXPECT_EQ(id, 1);
  EXPECT_EQ(s.bltExpected, 300u);
  EXPECT_EQ(s.bltReceived, 100u);
  // The wrong offset: refused, the transfer stays.
  EXPECT_EQ(EscTrackDirectBltChunk(pdev(), transferHeader(300, 150, 100, id).data()), 0);
  EXPECT_EQ(s.bltTransferId, id);
  EXPECT_EQ(s.bltReceived, 100u);
  // Accepted because its offset equals the 100 bytes received so far; the id is returned again and
  // the count goes to 200.
  EXPECT_EQ(EscTrackDirectBltChunk(pdev(), transferHeader(300, 100, 100, id).data()), id);
  // More than announced: refused.
  EXPECT_EQ(EscTrackDirectBltChunk(pdev(), transferHeader(300, 200, 101, id).data()), 0);
  // The refused chunk before would have reached 301 of 300 bytes and left the transfer running.
  // This one reaches exactly 300, so it still returns the id, and the state is then cleared for
  // the next transfer.
  EXPECT_EQ(EscTrackDirectBltChunk(pdev(), transferHeader(300, 200, 100, id).data()), id);
  EXPECT_EQ(s.bltTransferId, 0);
  EXPECT_EQ(s.bltReceived, 0u);
  // Another id ends a transfer.
  EXPECT_EQ(EscTrackDirectBltChunk(pdev(), transferHeader(300, 0, 100, 0).data()), 2);
  EXPECT_EQ(EscTrackDirectBltChunk(pdev(), transferHeader(300, 100, 100, 7).data()), 0);
  // A foreign id ends the running transfer, whereas a wrong offset or size merely refuses the
  // chunk.
  EXPECT_EQ(s.bltTransferId, 0);
  // The ids run 1-16383.
  s.bltTransferCounter = 16383;
  // After 16383 the counter starts over at 1. It skips 0, which means "refused" as an answer and
  // "new transfer" in a header.
  EXPECT_EQ(EscTrackDirectBltChunk(pdev(), transferHeader(10, 0, 10, 0).data()), 1);
}

// --- Support -------------------------------------------------------------------------------

TEST_F(EscPrivateTest, SupportByVersion) {
  EscSupportEntry e{};
  pdev()->esc.escapeVersion = 0x2000000;
  ASSERT_EQ(EscCheckPrivateSupport(pdev(), 4354, &e), 0);
  EXPECT_EQ(e.escape, 0x1072);
  EXPECT_EQ(e.minimumVersion, 0x2000000u);
  // The lower version still supports this entry, but all its values are reported as zero.
  EXPECT_EQ(e.values[0], 0u);
  EXPECT_EQ(e.values[1], 0u);
  EXPECT_EQ(e.values[2], 0u);
  EXPECT_EQ(EscCheckPrivateSupport(pdev(), 4355, nullptr), -1);  // needs 0x2010000
  // The version has to be a known one: just above the highest, just below the lowest and zero are
  // all refused, so a plain "at least" comparison would not do.
  for (DWORD version : {DWORD{0x2010001}, DWORD{0x1FFFFFF}, DWORD{0}}) {
    pdev()->esc.escapeVersion = version;
    for (const EscSupportEntry& t : kEscSupportTable)
      EXPECT_EQ(EscCheckPrivateSupport(pdev(), t.subId, nullptr), -1) << version << " " << t.subId;
  }
  pdev()->esc.escapeVersion = 0x2010000;
  for (const EscSupportEntry& t : kEscSupportTable)
    EXPECT_EQ(EscCheckPrivateSupport(pdev(), t.subId, nullptr), 0) << t.subId;
  EXPECT_EQ(EscCheckPrivateSupport(pdev(), 4361, nullptr), -1);
  EXPECT_EQ(EscCheckPrivateSupport(nullptr, 4353, nullptr), -1);
}

TEST_F(EscPrivateTest, SupportTableAsGiven) {
  // Fatal on failure, because the checks below index the table up to row 8.
  ASSERT_EQ(kEscSupportCount, 16);
  EXPECT_EQ(kEscSupportTable[7].subId, 4358);
  EXPECT_EQ(kEscSupportTable[7].escape, 0x1077);
  EXPECT_EQ(kEscSupportTable[8].subId, 4359);
  EXPECT_EQ(kEscSupportTable[8].escape, 0x1077);
  EXPECT_EQ(kEscSupportTable[4].values[1], 0x8Bu);
}

TEST_F(EscPrivateTest, SupportOfTheLayoutCapability) {
  EscSupportEntry e{};
  ASSERT_EQ(EscCheckPrivateSupport(pdev(), 4356, &e), 0);
  EXPECT_EQ(e.values[0], 799u);
  pdev()->esc.layoutCapability = 0;
  ASSERT_EQ(EscCheckPrivateSupport(pdev(), 4356, &e), 0);
  // Without the capability 799 (0x31F) becomes 787 (0x313): the bits 4 and 8 are taken out. This
  // happens in the caller's copy, and the last check makes sure the shared table keeps its 799.
  EXPECT_EQ(e.values[0], 787u);
  EXPECT_EQ(kEscSupportTable[4].values[0], 799u);
}

TEST_F(EscPrivateTest, SupportRefusals) {
  // The baseline: 4355 is supported as the fixture sets things up. Each condition below is put
  // back before the next is tried, so every refusal has a single cause.
  EXPECT_EQ(EscCheckPrivateSupport(pdev(), 4355, nullptr), 0);
  pdev()->esc.pageColourSwitch = 0;
  EXPECT_EQ(EscCheckPrivateSupport(pdev(), 4355, nullptr), -1);
  pdev()->esc.pageColourSwitch = 1;
  pdev()->outputColorEnforced = 1;
  EXPECT_EQ(EscCheckPrivateSupport(pdev(), 4355, nullptr), -1);
  pdev()->outputColorEnforced = 0;
  Mgr().items[5202] = 1;
  EXPECT_EQ(EscCheckPrivateSupport(pdev(), 4355, nullptr), -1);
  Mgr().items[5202] = 0;
  Mgr().items[1333] = 1;
  EXPECT_EQ(EscCheckPrivateSupport(pdev(), 4354, nullptr), -1);
  // Item 1333 blocks the direct blit entry but not the gate's own.
  EXPECT_EQ(EscCheckPrivateSupport(pdev(), 4353, nullptr), 0);
  Mgr().items[1333] = 0;
  // Another maker's feature set, or the PostScript kind: the job values are refused.
  Set("pfsst_FeatureSet", "ZZ");
  EXPECT_EQ(EscIsOwnFeatureSet(m_pdev.pdevObject), 0);
  EXPECT_EQ(EscCheckPrivateSupport(pdev(), 4368, nullptr), -1);
  EXPECT_EQ(EscCheckPrivateSupport(pdev(), 4374, nullptr), -1);
  EXPECT_EQ(EscCheckPrivateSupport(pdev(), 4360, nullptr), 0);
  Set("pfsst_FeatureSet", "QV");
  EXPECT_EQ(EscIsOwnFeatureSet(m_pdev.pdevObject), 1);
  Set("PDLKind", "PS");
  // The feature set is right again here, so the 0 comes from the PostScript kind alone.
  EXPECT_EQ(EscIsOwnFeatureSet(m_pdev.pdevObject), 0);
  EXPECT_EQ(EscIsOwnFeatureSet(nullptr), 0);
}

TEST_F(EscPrivateTest, SupportRefusesNotChangeableOutputColor) {
  Start(true, "*PDCTID: \"QV-TEST\"\n*Feature: OutputColor\n{\n    *CustomizeFlag: NotChange\n}\n");
  Set("pfsst_FeatureSet", "QV");
  // The gate is closed in this test, so the lock on OutputColor counts here regardless of it.
  // EscIsLayoutItemChangeable, by contrast, ignores locks until the gate is open.
  EXPECT_EQ(EscCheckPrivateSupport(pdev(), 4355, nullptr), -1);
  EXPECT_EQ(EscCheckPrivateSupport(pdev(), 4356, nullptr), 0);
}

// --- JPEG frame headers --------------------------------------------------------------------

struct ScanCase {
  const char* name;
  Bytes jpeg;
  // 0 when a frame header was found and -1 when the data ran out first. A second start marker
  // gives 1, an end marker gives 2 without a start before it and 3 after one.
  int answer;
  uint8_t components;
};
// The component count is the sixth byte after the two length bytes: in "Baseline3" it follows 8, 0
// 16, 0 16. "AfterSegment" hides FF C0 inside a segment of length 4, so a scan that didn't skip by
// length would stop there and miss the 4. FF 00 and FF D0 carry no length and are stepped over.
// C4, C8 and CC lie among the frame markers but are not frame headers.
const ScanCase kScans[] = {
    {"Baseline3", {0xFF, 0xD8, 0xFF, 0xC0, 0, 17, 8, 0, 16, 0, 16, 3}, 0, 3},
    {"Progressive1", {0xFF, 0xD8, 0xFF, 0xC2, 0, 11, 8, 0, 16, 0, 16, 1}, 0, 1},
    {"AfterSegment",
     {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0xFF, 0xC0, 0xFF, 0xC1, 0, 11, 8, 0, 1, 0, 1, 4},
     0,
     4},
    {"DataThenFrame",
     {0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0xFF, 0xC9, 0, 11, 8, 0, 1, 0, 1, 2},
     0,
     2},
    {"FrameCut", {0xFF, 0xD8, 0xFF, 0xC0, 0, 17, 8, 0, 16, 0}, -1, 0},
    {"SegmentCut", {0xFF, 0xD8, 0xFF, 0xE0, 0}, -1, 0},
    {"NoMarker", {0x01, 0x02, 0xFF, 0x00}, -1, 0},
    {"EndFirst", {0xFF, 0xD8, 0xFF, 0xD9, 0xFF, 0xC0, 0, 11, 8, 0, 1, 0, 1, 3}, 3, 0},
    {"EndAlone", {0xFF, 0xD9}, 2, 0},
    {"SecondStart", {0xFF, 0xD8, 0xFF, 0xD8}, 1, 0},
    {"NotAJpegC4", {0xFF, 0xC4, 0, 2, 0xFF, 0xC8, 0, 2, 0xFF, 0xCC, 0, 2, 0xFF, 0xD9}, 2, 0},
    {"Empty", {}, -1, 0},
};

// The scanner works on plain bytes, so these tests do without the sample printer.
class JpegScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(JpegScanTest, FindsTheFirstFrameHeader) {
  const ScanCase& c = GetParam();
  BYTE n = 0;
  EXPECT_EQ(JpegScanComponents(c.jpeg.data(), &n, static_cast<DWORD>(c.jpeg.size())), c.answer);
  // The count is checked on success alone; for the other answers the table's 0 is a filler and
  // nothing is demanded of n.
  if (c.answer == 0) {
    EXPECT_EQ(n, c.components);
  }
}
INSTANTIATE_TEST_SUITE_P(Markers, JpegScanTest, ::testing::ValuesIn(kScans),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
