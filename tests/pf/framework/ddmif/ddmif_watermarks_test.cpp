// tests/pf/framework/ddmif/ddmif_watermarks_test.cpp - watermark names, selection and storage
// The sample's predefined list names one watermark, "Draft" (the string of its
// "*Name:" reference). The wm settings the sample does not describe are kept by the
// manager below (the whole record, so that it reads); the user watermarks live in the per-user
// "WaterMark" key.
#include "ddmif/sample_ddmif.h"

#include "qvpf/textutil.h"
#include "host/registry.h"

#include <map>

namespace ddmiftest {
namespace {

using Qvpf::kDdmIfFailed;
using Qvpf::kDdmIfOk;

/// A real manager whose wm settings are kept in maps.
class WatermarkSettings : public Qvpf::CDeviceModelMgrDdm {
 public:
  // Settings kept as narrow text. A wm name found in none of the maps makes the getters fail.
  std::map<std::string, std::string> texts = {{"wmType", "Text"},
                                              {"wmTimeFormat", "Date"},
                                              {"wmPosition", "Center"},
                                              {"wmBorder", "Off"},
                                              {"wmRepeatOnWholePage", "Off"}};
  // Settings kept as UTF-16. "Current" in the text and name lets a test see whether an operation
  // replaced or restored the watermark in use.
  std::map<std::string, std::u16string> wides = {
      {"wmText", u"Current"}, {"wmName", u"Current"}, {"wmBitmap", u""}};
  std::map<std::string, int32_t> ints = {{"wmColor", 0},    {"wmAngle", 45},     {"wmScale", 100},
                                         {"wmDensity", 50}, {"wmHorizontal", 0}, {"wmVertical", 0}};
  // 92 bytes is the size of a LOGFONTW.
  Bytes logFont = Bytes(92, 0);
  /// The "DefaultOption" of each wm setting, as a description gives it.
  std::map<std::string, std::string> defaults = {{"wmType", "Text"},
                                                 {"wmTimeFormat", "Date"},
                                                 {"wmPosition", "Center"},
                                                 {"wmBorder", "Off"},
                                                 {"wmRepeatOnWholePage", "Off"},
                                                 {"wmText", ""},
                                                 {"wmBitmap", ""},
                                                 {"wmColor", "0"},
                                                 {"wmAngle", "45"},
                                                 {"wmDensity", "50"},
                                                 {"wmScale", "100"},
                                                 {"wmHorizontal", "0"},
                                                 {"wmVertical", "0"}};

  // True for names that start with "wm"; other features go on to the real manager.
  static bool IsWm(const std::string& feature) { return feature.rfind("wm", 0) == 0; }
  // The wide settings are looked up first and converted to UTF-8, so narrow and wide callers see
  // the same value.
  HRESULT GetOptionString(const std::string& feature, std::string& value) override {
    if (!IsWm(feature)) return CDeviceModelMgrDdm::GetOptionString(feature, value);
    if (const auto it = wides.find(feature); it != wides.end()) {
      value = Qvpf::WideToUtf8(it->second);
      return S_OK;
    }
    const auto it = texts.find(feature);
    if (it == texts.end()) return E_FAIL;
    value = it->second;
    return S_OK;
  }
  // A setting already held as UTF-16 stays there. Writing it to texts instead would have no
  // visible effect, because GetOptionString looks in wides first.
  HRESULT SetOptionString(const std::string& feature, const std::string& option) override {
    if (!IsWm(feature)) return CDeviceModelMgrDdm::SetOptionString(feature, option);
    if (wides.count(feature) != 0) {
      wides[feature] = Qvpf::Utf8ToWide(option);
    } else {
      texts[feature] = option;
    }
    return S_OK;
  }
  HRESULT GetOptionWide(const std::string& feature, std::u16string& value) override {
    if (!IsWm(feature)) return CDeviceModelMgrDdm::GetOptionWide(feature, value);
    const auto it = wides.find(feature);
    if (it == wides.end()) return E_FAIL;
    value = it->second;
    return S_OK;
  }
  // Adds the setting to wides if it was not there, and later narrow reads then take it from there
  // too.
  HRESULT SetOptionWide(const std::string& feature, const std::u16string& option) override {
    if (!IsWm(feature)) return CDeviceModelMgrDdm::SetOptionWide(feature, option);
    wides[feature] = option;
    return S_OK;
  }
  // Answers "DefaultOption" for wm settings and leaves other keywords to the real manager. The
  // value is appended, so what the caller already had in the vector stays.
  HRESULT GetFeatureKeywordValue(const std::string& feature, const std::string& keyword,
                                 std::vector<std::string>& values) override {
    if (!IsWm(feature) || keyword != "DefaultOption")
      return CDeviceModelMgrDdm::GetFeatureKeywordValue(feature, keyword, values);
    const auto it = defaults.find(feature);
    if (it == defaults.end()) return E_FAIL;
    values.push_back(it->second);
    return S_OK;
  }
  HRESULT GetOptionInt(const std::string& feature, int32_t& value) override {
    if (!IsWm(feature)) return CDeviceModelMgrDdm::GetOptionInt(feature, value);
    const auto it = ints.find(feature);
    if (it == ints.end()) return E_FAIL;
    value = it->second;
    return S_OK;
  }
  HRESULT SetOptionInt(const std::string& feature, int32_t value) override {
    if (!IsWm(feature)) return CDeviceModelMgrDdm::SetOptionInt(feature, value);
    ints[feature] = value;
    return S_OK;
  }
  // *size is the buffer's capacity on entry and the number of bytes copied on success. A buffer
  // that is too small fails with nothing copied.
  HRESULT GetBinaryValue(const std::string& feature, BYTE* buffer, DWORD* size) override {
    if (feature != "wmLogfont") return CDeviceModelMgrDdm::GetBinaryValue(feature, buffer, size);
    if (*size < logFont.size()) return E_FAIL;
    std::memcpy(buffer, logFont.data(), logFont.size());
    *size = static_cast<DWORD>(logFont.size());
    return S_OK;
  }
  // Takes the data at whatever length it has, and that length becomes the least buffer
  // GetBinaryValue accepts.
  HRESULT SetBinaryValue(const std::string& feature, const BYTE* data, DWORD size) override {
    if (feature != "wmLogfont") return CDeviceModelMgrDdm::SetBinaryValue(feature, data, size);
    logFont.assign(data, data + size);
    return S_OK;
  }
};

/// Lists of the handler's own, so that no earlier test's process-wide lists are seen.
class WatermarkHandler : public Qvpf::CDdmIfHandler {
 public:
  using CDdmIfHandler::CDdmIfHandler;
  // Non-owning; set by CreateManager and valid as long as the handler's manager lives.
  WatermarkSettings* settings = nullptr;

 protected:
  std::unique_ptr<Qvpf::CDeviceModelMgrDdm> CreateManager() override {
    auto mgr = std::make_unique<WatermarkSettings>();
    settings = mgr.get();
    return mgr;
  }
  // Builds the list on first use and keeps it for this handler's lifetime. The facade of that
  // first call is the one used; later arguments are ignored.
  Qvpf::CWaterMarkPreDef* PredefinedWatermarks(Qvpf::IDataMgr* facade) override {
    if (m_pre == nullptr) m_pre = std::make_unique<Qvpf::CWaterMarkPreDef>(facade);
    return m_pre.get();
  }
  // Same scheme as the predefined list. Since it ends with the handler, a second handler has to
  // read the users' watermarks from the store again.
  Qvpf::CWaterMarkUserDef* UserWatermarks(Qvpf::IDataMgr* facade) override {
    if (m_user == nullptr) m_user = std::make_unique<Qvpf::CWaterMarkUserDef>(facade);
    return m_user.get();
  }

 private:
  // As members of the derived class, both lists are destroyed before the base handler's own
  // members.
  std::unique_ptr<Qvpf::CWaterMarkPreDef> m_pre;
  std::unique_ptr<Qvpf::CWaterMarkUserDef> m_user;
};

// Requests carry the name with its closing NUL, which the handler requires inside the data.
Bytes WatermarkName(const std::string& name) {
  Bytes b(name.begin(), name.end());
  b.push_back(0);
  return b;
}

class DdmIfWatermarkTest : public DdmIfTest {
 protected:
  // The base set-up runs first because the key path is built from m_printer.
  void SetUp() override {
    DdmIfTest::SetUp();
    m_store = Qvpf::GetDriverRegKeyPath(m_printer) + u"\\WaterMark";
  }
  /// A stored user watermark at place \p order.
  void SeedUser(const std::u16string& name, DWORD order, const std::u16string& text) {
    // The subkey is the name in hex, the same form Order looks up and the write-back test expects.
    const std::u16string key = m_store + u"\\" + Qvpf::Utf8ToWide(Qvpf::WStringToHex(name));
    host::setRegDword(HKEY_CURRENT_USER, key, u"Order", order);
    host::setRegString(HKEY_CURRENT_USER, key, u"wmType", u"Text");
    host::setRegString(HKEY_CURRENT_USER, key, u"wmText", text);
  }
  // Seed the store before calling this, as tests read the loaded maps straight afterwards. The
  // returned pointer is owned by m_handler and dangles once that is reset or replaced.
  WatermarkHandler* Open(uint32_t mode = 0) {
    auto handler = std::make_unique<WatermarkHandler>(m_printer, m_helper, mode, m_holder.get());
    WatermarkHandler* h = handler.get();
    m_handler = std::move(handler);
    EXPECT_EQ(Result(Escape(0, 1001, 0)), kDdmIfOk);
    return h;
  }
  /// The 2/5 answer of a data area of \p size bytes.
  std::pair<int32_t, Bytes> Names(uint32_t size) {
    // The 0xEE fill shows whether a refused request wrote anything to the data area.
    Escape e(2, 5, 0, Bytes(size, 0xEE));
    Send(e);
    return {e.Result(), Bytes(e.Data(), e.Data() + size)};
  }
  /// The stored "Order" of \p name; -1 when it has none.
  int Order(const std::u16string& name) {
    const auto value = host::regValue(
        HKEY_CURRENT_USER, m_store + u"\\" + Qvpf::Utf8ToWide(Qvpf::WStringToHex(name)), u"Order");
    // A value that is not exactly four bytes counts as missing, so the copy below reads a whole
    // DWORD.
    if (!value.has_value() || value->data.size() != 4) return -1;
    int order = 0;
    std::memcpy(&order, value->data.data(), 4);
    return order;
  }
  std::u16string m_store;
};

// The seeded Order values would put "zeta" before "Alpha", yet the list sorts the users' names by
// byte, capital A (0x41) before z (0x7A). "Draft" leads because predefined names come first.
TEST_P(DdmIfWatermarkTest, NamesListThePredefinedThenTheUsersInByteOrder) {
  SeedUser(u"zeta", 0, u"Z");
  SeedUser(u"Alpha", 1, u"A");
  WatermarkHandler* h = Open();
  // Walking the lists puts the current watermark back.
  EXPECT_EQ(h->settings->wides["wmName"], u"Current");
  EXPECT_EQ(h->settings->wides["wmText"], u"Current");
  // "Draft" NUL, "Alpha" NUL, "zeta" NUL, NUL.
  const std::string expected("Draft\0Alpha\0zeta\0\0", 18);
  ASSERT_EQ(SizeOf(5), expected.size());
  const auto [result, bytes] = Names(18);
  EXPECT_EQ(result, kDdmIfOk);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
  // One byte short: the request is refused as a whole, with no partial list.
  const auto [tooSmall, untouched] = Names(17);
  EXPECT_EQ(tooSmall, Qvpf::kDdmIfTooSmall);
  EXPECT_EQ(untouched, Bytes(17, 0xEE));
}

// The user's "Draft" has the same name as the predefined one but another text, so the selected
// text tells which record was used.
TEST_P(DdmIfWatermarkTest, SelectPrefersThePredefinedRecordAndBitZeroWins) {
  SeedUser(u"Draft", 0, u"user text");
  SeedUser(u"Mine", 1, u"mine");
  WatermarkHandler* h = Open();
  ASSERT_EQ(h->GetPredefinedWatermarks().size(), 1u);
  EXPECT_EQ(std::u16string(h->GetPredefinedWatermarks().at("Draft").text), u"Draft");
  EXPECT_EQ(std::u16string(h->GetUserWatermarks().at("Draft").text), u"user text");
  // Flags 3: select only; nothing is stored under the name.
  EXPECT_EQ(Result(Escape(3, 6, 3, WatermarkName("Draft"))), kDdmIfOk);
  EXPECT_EQ(h->settings->wides["wmText"], u"Draft");
  EXPECT_EQ(h->settings->wides["wmName"], u"Draft");
  EXPECT_EQ(std::u16string(h->GetUserWatermarks().at("Draft").text), u"user text");
  // A name the predefined list lacks is then looked for among the users' watermarks.
  EXPECT_EQ(Result(Escape(3, 6, 1, WatermarkName("Mine"))), kDdmIfOk);
  EXPECT_EQ(h->settings->wides["wmText"], u"mine");
  EXPECT_EQ(Result(Escape(3, 6, 1, WatermarkName("Nobody"))), Qvpf::kDdmIfNoWatermark);
}

// Flag 2 saves the current wm settings under the given name and flag 4 removes a name. "Draft" is
// predefined: it can't be stored over, and deleting it reports no watermark because the user map
// is the one searched.
TEST_P(DdmIfWatermarkTest, StoreAndDeleteChangeTheUserMapOnly) {
  WatermarkHandler* h = Open();
  h->settings->wides["wmText"] = u"Secret";
  EXPECT_EQ(Result(Escape(3, 6, 2, WatermarkName("Draft"))), kDdmIfFailed);
  EXPECT_EQ(Result(Escape(3, 6, 2, WatermarkName("Secret"))), kDdmIfOk);
  EXPECT_EQ(std::u16string(h->GetUserWatermarks().at("Secret").text), u"Secret");
  EXPECT_EQ(Result(Escape(3, 6, 4, WatermarkName("Nobody"))), Qvpf::kDdmIfNoWatermark);
  EXPECT_EQ(Result(Escape(3, 6, 4, WatermarkName("Draft"))), Qvpf::kDdmIfNoWatermark);
  EXPECT_EQ(Result(Escape(3, 6, 4, WatermarkName("Secret"))), kDdmIfOk);
  EXPECT_TRUE(h->GetUserWatermarks().empty());
  // Not written back: the store holds nothing.
  EXPECT_TRUE(host::regSubKeys(HKEY_CURRENT_USER, m_store).empty());
}

// The operation bits are 1, 2 and 4, so 0 and 8 ask for nothing that exists and fail even for a
// known name.
TEST_P(DdmIfWatermarkTest, RequestsNeedANameInsideTheDataAndAnOperationBit) {
  Open();
  EXPECT_EQ(Result(Escape(3, 6, 0, WatermarkName("Draft"))), kDdmIfFailed);
  EXPECT_EQ(Result(Escape(3, 6, 8, WatermarkName("Draft"))), kDdmIfFailed);
  // The vector is built without the closing NUL, so the name would run past the end of the data.
  const std::string unterminated = "Draft";
  EXPECT_EQ(Result(Escape(3, 6, 1, Bytes(unterminated.begin(), unterminated.end()))), kDdmIfFailed);
}

// One name is added and one deleted before function 1002, which has to create the new subkey and
// also remove the old one.
TEST_P(DdmIfWatermarkTest, WriteBackStoresTheUserMapForTheNextHandler) {
  SeedUser(u"Old", 0, u"old");
  WatermarkHandler* first = Open();
  first->settings->wides["wmText"] = u"New text";
  ASSERT_EQ(Result(Escape(3, 6, 2, WatermarkName("New"))), kDdmIfOk);
  ASSERT_EQ(Result(Escape(3, 6, 4, WatermarkName("Old"))), kDdmIfOk);
  ASSERT_EQ(Result(Escape(0, 1002, 0)), kDdmIfOk);
  EXPECT_EQ(host::regSubKeys(HKEY_CURRENT_USER, m_store),
            std::vector<std::u16string>{Qvpf::Utf8ToWide(Qvpf::WStringToHex(u"New"))});
  // "New" takes place 0, which the deleted "Old" had held.
  EXPECT_EQ(Order(u"New"), 0);

  // Drops the first handler and its lists, so what the second one shows can come only from the
  // store. The pointer first is not valid after this.
  m_handler.reset();
  WatermarkHandler* second = Open();
  ASSERT_EQ(second->GetUserWatermarks().size(), 1u);
  EXPECT_EQ(std::u16string(second->GetUserWatermarks().at("New").text), u"New text");
}

// The sample's "Watermark" has two options: the store holds one user watermark.
TEST_P(DdmIfWatermarkTest, WriteBackClosesGapsAndStopsAtTheStoresLimit) {
  SeedUser(u"Old", 0, u"old");
  SeedUser(u"Kept", 1, u"kept");
  Open();
  ASSERT_EQ(Result(Escape(3, 6, 2, WatermarkName("New"))), kDdmIfOk);
  ASSERT_EQ(Result(Escape(3, 6, 4, WatermarkName("Old"))), kDdmIfOk);
  // Reaching the limit is not an error: the result is OK although "New" is left out.
  EXPECT_EQ(Result(Escape(0, 1002, 0)), kDdmIfOk);
  EXPECT_EQ(Order(u"Old"), -1);
  EXPECT_EQ(Order(u"Kept"), 0);
  EXPECT_EQ(Order(u"New"), -1);
}

// Uses function 1000 in place of the 1001 that Open sends. The name list is then just its final
// NUL, 1 byte, while a select gives the general failure and not kDdmIfNoWatermark.
TEST_P(DdmIfWatermarkTest, NamesNeedNoLoadButSelectDoes) {
  Escape open(0, 1000, 0);
  ASSERT_TRUE(Send(open));
  EXPECT_EQ(SizeOf(5), 1u);
  EXPECT_EQ(Result(Escape(3, 6, 1, WatermarkName("Draft"))), kDdmIfFailed);
}

// Each test runs for both core drivers with the same expectations.
INSTANTIATE_TEST_SUITE_P(Cores, DdmIfWatermarkTest,
                         ::testing::Values(host::CoreDriver::Unidrv, host::CoreDriver::PScript5),
                         CoreName);

}  // namespace
}  // namespace ddmiftest
