// tests/pf/framework/ddmif/ddmif_margins_test.cpp - margin entries and the margins record
#include "ddmif/sample_ddmif.h"

#include "qvpf/papercodes.h"

#include <map>

namespace ddmiftest {
namespace {

using Qvpf::kDdmIfFailed;
using Qvpf::kDdmIfOk;

/// A real manager whose margin settings and orientation are scripted.
class ScriptedMargins : public Qvpf::CDeviceModelMgrDdm {
 public:
  // The other-size entry comes first here but last in the escape's answer, so the test can tell
  // the two orders apart.
  std::vector<std::string> entries = {"MarginsEntry_OtherSize", "MarginsEntry1_PaperSize",
                                      "MarginsEntry2_PaperSize"};
  // Maps an entry to the paper that uses it. "NotDefined" marks an entry as free.
  std::map<std::string, std::string> texts = {{"MarginsEntry1_PaperSize", "A4"},
                                              {"MarginsEntry2_PaperSize", "NotDefined"}};
  // Holds no margins at first, so a load fails until a test supplies the values it reads.
  std::map<std::string, int32_t> ints;
  std::string orientation = "Portrait";

  using CDeviceModelMgrDdm::GetOptionNames;
  // Replaces just the margins entry list and passes other features to the real manager. The using
  // declaration above keeps the base class's other overloads visible, which this override would
  // hide.
  HRESULT GetOptionNames(const std::string& feature, std::vector<std::string>& names,
                         DWORD flags) override {
    if (feature != "MarginsEntryList") return CDeviceModelMgrDdm::GetOptionNames(feature, names, flags);
    names = entries;
    return S_OK;
  }
  // rfind with position 0 is a prefix test. A "MarginsEntry" name without a stored text fails,
  // which a test uses by erasing one.
  HRESULT GetOptionString(const std::string& feature, std::string& value) override {
    if (feature.rfind("MarginsEntry", 0) != 0) {
      return CDeviceModelMgrDdm::GetOptionString(feature, value);
    }
    const auto it = texts.find(feature);
    if (it == texts.end()) return E_FAIL;
    value = it->second;
    return S_OK;
  }
  HRESULT SetOptionString(const std::string& feature, const std::string& option) override {
    if (feature.rfind("MarginsEntry", 0) != 0) {
      return CDeviceModelMgrDdm::SetOptionString(feature, option);
    }
    texts[feature] = option;
    return S_OK;
  }
  // There is no fallback to the real manager: an integer that was not set fails, whatever the
  // feature. This lets a test stop a load halfway.
  HRESULT GetOptionInt(const std::string& feature, int32_t& value) override {
    const auto it = ints.find(feature);
    if (it == ints.end()) return E_FAIL;
    value = it->second;
    return S_OK;
  }
  HRESULT SetOptionInt(const std::string& feature, int32_t value) override {
    ints[feature] = value;
    return S_OK;
  }
  /// A4 carries paper number 9.
  HRESULT GetOptionKeywordValue(const std::string& feature, const std::string& option,
                                const std::string& keyword,
                                std::vector<std::string>& values) override {
    // Ties the name "A4" to the number "9" that requests carry. Open checks this mapping before a
    // test relies on it.
    if (feature == "PaperSize" && option == "A4" && keyword == "*DdmMap:") {
      values = {"9"};
      return S_OK;
    }
    return CDeviceModelMgrDdm::GetOptionKeywordValue(feature, option, keyword, values);
  }
  // The option handed out points into the orientation member, so it holds only until a test
  // assigns a new orientation.
  HRESULT GetOptionInDevmode(const DEVMODEW* devmode, DWORD size, const char* feature,
                             const char** option) override {
    if (std::strcmp(feature, "Orientation") != 0) {
      return CDeviceModelMgrDdm::GetOptionInDevmode(devmode, size, feature, option);
    }
    *option = orientation.c_str();
    return S_OK;
  }
};

class MarginsHandler : public Qvpf::CDdmIfHandler {
 public:
  using CDdmIfHandler::CDdmIfHandler;
  // Non-owning; set when the handler asks for its manager.
  ScriptedMargins* scripted = nullptr;

 protected:
  std::unique_ptr<Qvpf::CDeviceModelMgrDdm> CreateManager() override {
    auto mgr = std::make_unique<ScriptedMargins>();
    scripted = mgr.get();
    return mgr;
  }
};

// Requests carry the paper as decimal text with a closing NUL, and "0" stands for the other size.
Bytes Paper(const std::string& number) {
  Bytes b(number.begin(), number.end());
  b.push_back(0);
  return b;
}

class DdmIfMarginsTest : public DdmIfTest {
 protected:
  // Installs the scripted handler, sends function 1001 and then takes the manager, which exists by
  // that time.
  void Open() {
    auto handler = std::make_unique<MarginsHandler>(m_printer, m_helper, 0, m_holder.get());
    MarginsHandler* h = handler.get();
    m_handler = std::move(handler);
    ASSERT_EQ(Result(Escape(0, 1001, 0)), kDdmIfOk);
    m = h->scripted;
    ASSERT_NE(m, nullptr);
    m_a4 = Qvpf::GetPaperSizeDdmValue(m, "A4");
    ASSERT_EQ(m_a4, "9");
  }
  // The prefix "Margins" addresses the other size and "MarginsEntry1" the first paper entry.
  void SetFour(const std::string& prefix, int32_t l, int32_t t, int32_t r, int32_t b) {
    m->ints[prefix + "_Left"] = l;
    m->ints[prefix + "_Top"] = t;
    m->ints[prefix + "_Right"] = r;
    m->ints[prefix + "_Bottom"] = b;
  }
  void ExpectRecord(uint16_t l, uint16_t t, uint16_t r, uint16_t b) {
    const Qvpf::DdmIfMargins& rec = m_handler->GetMargins();
    EXPECT_EQ(rec.left, l);
    EXPECT_EQ(rec.top, t);
    EXPECT_EQ(rec.right, r);
    EXPECT_EQ(rec.bottom, b);
  }
  ScriptedMargins* m = nullptr;
  std::string m_a4;
};

// Expects "9" NUL, "0" NUL and a final NUL, 5 bytes in all. The second entry is "NotDefined" and
// does not appear.
TEST_P(DdmIfMarginsTest, EntryListNamesThePapersInUseThenTheOtherSize) {
  Open();
  Bytes expected = Paper(m_a4);
  expected.insert(expected.end(), {'0', 0, 0});
  EXPECT_EQ(SizeOf(9), expected.size());
  Escape get(2, 9, 0, Bytes(expected.size()));
  ASSERT_TRUE(Send(get));
  EXPECT_EQ(get.Result(), kDdmIfOk);
  EXPECT_EQ(Bytes(get.Data(), get.Data() + expected.size()), expected);
}

TEST_P(DdmIfMarginsTest, SelectReadsTheEntryByOrientation) {
  Open();
  SetFour("Margins", 1, 2, 3, 4);
  // 0x10001 does not fit the record's 16-bit fields; it is read back as 1.
  SetFour("MarginsEntry1", 0x10001, 12, 13, 14);
  EXPECT_EQ(Result(Escape(3, 10, 1, Paper("0"))), kDdmIfOk);
  ExpectRecord(1, 2, 3, 4);
  m->orientation = "Landscape";
  EXPECT_EQ(Result(Escape(3, 10, 1, Paper(m_a4))), kDdmIfOk);
  // left <- Bottom, top <- Left, bottom <- Right, right <- Top; low 16 bits kept.
  ExpectRecord(14, 1, 12, 13);
  // Anything but the exact word "Portrait" takes the turned mapping, so 1, 2, 3, 4 is read as left
  // 4, top 1, right 2, bottom 3.
  m->orientation = "portrait";  // the test is case-sensitive
  // Flags 3 ask for both load and store. Only the load happens, as the changed record shows.
  EXPECT_EQ(Result(Escape(3, 10, 3, Paper("0"))), kDdmIfOk);  // bit 0 wins
  ExpectRecord(4, 1, 2, 3);
  EXPECT_EQ(Result(Escape(3, 10, 1, Paper("12345"))), kDdmIfFailed);
}

// Left and Top are present and the other two are missing. The load fails without putting the
// record back, so 9 and 8 stay beside the initial zeros.
TEST_P(DdmIfMarginsTest, AFailedLoadLeavesTheFieldsReadSoFar) {
  Open();
  m->ints["Margins_Left"] = 9;
  m->ints["Margins_Top"] = 8;
  EXPECT_EQ(Result(Escape(3, 10, 1, Paper("0"))), kDdmIfFailed);
  ExpectRecord(9, 8, 0, 0);
}

TEST_P(DdmIfMarginsTest, StoreWritesTheRecordAndTakesAFreeEntry) {
  Open();
  // Function 11 sets the record from four little-endian 16-bit values: left 5, top 6, right 7,
  // bottom 8.
  ASSERT_EQ(Result(Escape(3, 11, 0, Bytes{5, 0, 6, 0, 7, 0, 8, 0})), kDdmIfOk);
  m->orientation = "Landscape";
  EXPECT_EQ(Result(Escape(3, 10, 2, Paper(m_a4))), kDdmIfOk);
  // Storing reverses the landscape mapping of a load: left goes to Bottom, top to Left, right to
  // Top and bottom to Right. A store followed by a load thus gives the same record.
  EXPECT_EQ(m->ints["MarginsEntry1_Bottom"], 5);
  EXPECT_EQ(m->ints["MarginsEntry1_Left"], 6);
  EXPECT_EQ(m->ints["MarginsEntry1_Right"], 8);
  EXPECT_EQ(m->ints["MarginsEntry1_Top"], 7);

  // A free entry exists here, so the answer names the unknown paper. The entry must stay free
  // after the refusal.
  EXPECT_EQ(Result(Escape(3, 10, 2, Paper("12345"))), Qvpf::kDdmIfNoPaper);
  EXPECT_EQ(m->texts["MarginsEntry2_PaperSize"], "NotDefined");

  // Both entries are free now. The store takes the first, writes the paper's name "A4" for the
  // number "9", and keeps the sides unturned in portrait.
  m->texts["MarginsEntry1_PaperSize"] = "NotDefined";
  m->orientation = "Portrait";
  EXPECT_EQ(Result(Escape(3, 10, 2, Paper("9"))), kDdmIfOk);
  EXPECT_EQ(m->texts["MarginsEntry1_PaperSize"], "A4");
  EXPECT_EQ(m->texts["MarginsEntry2_PaperSize"], "NotDefined");
  EXPECT_EQ(m->ints["MarginsEntry1_Left"], 5);

  // With no free entry the same unknown number gives the general failure instead of kDdmIfNoPaper,
  // so the lack of an entry decides before the paper is looked up.
  m->texts["MarginsEntry1_PaperSize"] = "Letter";
  m->texts["MarginsEntry2_PaperSize"] = "Letter";
  EXPECT_EQ(Result(Escape(3, 10, 2, Paper("12345"))), kDdmIfFailed);  // no free entry
}

// Flag 4 frees an entry by setting its paper to "NotDefined". The other size has no such entry to
// free, and a second request fails because the paper is no longer found.
TEST_P(DdmIfMarginsTest, FreeClearsThePapersEntryOnly) {
  Open();
  EXPECT_EQ(Result(Escape(3, 10, 4, Paper("0"))), kDdmIfFailed);
  EXPECT_EQ(Result(Escape(3, 10, 4, Paper(m_a4))), kDdmIfOk);
  EXPECT_EQ(m->texts["MarginsEntry1_PaperSize"], "NotDefined");
  EXPECT_EQ(Result(Escape(3, 10, 4, Paper(m_a4))), kDdmIfFailed);
  // Without the text, reading the entry's paper fails, and the request must fail with it.
  m->texts.erase("MarginsEntry1_PaperSize");
  EXPECT_EQ(Result(Escape(3, 10, 4, Paper(m_a4))), kDdmIfFailed);
  EXPECT_EQ(Result(Escape(3, 10, 0, Paper(m_a4))), kDdmIfFailed);
}

// Expectations are the same for both core drivers.
INSTANTIATE_TEST_SUITE_P(Cores, DdmIfMarginsTest,
                         ::testing::Values(host::CoreDriver::Unidrv, host::CoreDriver::PScript5),
                         CoreName);

}  // namespace
}  // namespace ddmiftest
