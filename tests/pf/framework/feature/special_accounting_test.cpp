// tests/pf/framework/feature/special_accounting_test.cpp - the accounting tool's presence
// test and the default of "AccountingSystem"
// The tool's COM server is a stand-in registered in the host's class table with a
// creation delay. A server slower than the time-out answers after the wait has given up;
// the test waits for that late answer so the sanitizers see where it writes.
#include "qvpf/feature_special.h"

#include "feature/special_features.h"

#include "host/com.h"
#include "win/error.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace special_accounting_test {

using Qvpf::AccountingComponentConfig;

constexpr CLSID kToolClsid = {0x1B2C3D4E, 0x0001, 0x4A5B, {0x8C, 0x9D, 0, 1, 2, 3, 4, 5}};
constexpr IID kToolIid = {0x1B2C3D4E, 0x0002, 0x4A5B, {0x8C, 0x9D, 0, 1, 2, 3, 4, 5}};
// Generous for a loaded machine; the slow server is well past the time-out.
constexpr DWORD kTimeoutMs = 500;
constexpr DWORD kSlowMs = 1500;

/// What the stand-in server has seen; shared with the objects it makes.
struct ServerLog {
  std::atomic<int> created{0};
  std::atomic<int> released{0};
};

class ToolObject : public IUnknown {
 public:
  explicit ToolObject(std::shared_ptr<ServerLog> log) : m_log(std::move(log)) {}
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG refs = --m_refs;
    if (refs == 0) {
      ++m_log->released;
      delete this;
    }
    return refs;
  }

 private:
  virtual ~ToolObject() = default;
  std::shared_ptr<ServerLog> m_log;
  ULONG m_refs = 1;
};

/// Registers the tool: it serves only its own interface, after \p delayMs.
std::shared_ptr<ServerLog> RegisterTool(DWORD delayMs) {
  auto log = std::make_shared<ServerLog>();
  host::registerClass(
      kToolClsid,
      [log](IUnknown*, REFIID riid, void** ppv) {
        if (std::memcmp(&riid, &kToolIid, sizeof riid) != 0) return E_NOINTERFACE;
        ++log->created;
        *ppv = static_cast<IUnknown*>(new ToolObject(log));
        return S_OK;
      },
      delayMs);
  return log;
}

/// Waits until the server has released \p objects objects, then lets the worker end.
void AwaitLateAnswer(const ServerLog& log, int objects = 1) {
  for (int i = 0; i < 400 && log.released < objects; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(log.released.load(), objects) << "the late server never answered";
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

class AccountingConfigGuard {
 public:
  explicit AccountingConfigGuard(const AccountingComponentConfig& config)
      : m_saved(Qvpf::GetAccountingComponentConfig()) {
    Qvpf::SetAccountingComponentConfig(config);
  }
  ~AccountingConfigGuard() { Qvpf::SetAccountingComponentConfig(m_saved); }

 private:
  AccountingComponentConfig m_saved;
};

TEST(AccountingConfigTest, WaitsSixtySecondsByDefault) {
  EXPECT_EQ(Qvpf::GetAccountingComponentConfig().timeoutMs, 60000u);
}

enum class Tool { Missing, Fast, Slow, OtherInterface };

struct PresenceCase {
  const char* name;
  Tool tool;
  bool available;
};
constexpr PresenceCase kPresence[] = {
    {"Fast", Tool::Fast, true},
    {"Slow", Tool::Slow, false},
    {"Missing", Tool::Missing, false},
    {"OtherInterface", Tool::OtherInterface, false},
};

class AccountingPresenceTest : public ::testing::TestWithParam<PresenceCase> {
 protected:
  void SetUp() override { host::resetAll(); }
};

TEST_P(AccountingPresenceTest, AnswersWithinTheTimeOut) {
  const PresenceCase& c = GetParam();
  AccountingConfigGuard guard(
      {kToolClsid, c.tool == Tool::OtherInterface ? kToolClsid : kToolIid, kTimeoutMs});
  std::shared_ptr<ServerLog> log;
  if (c.tool != Tool::Missing) log = RegisterTool(c.tool == Tool::Slow ? kSlowMs : 0);

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Qvpf::IsAccountingComponentAvailable(), c.available);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_LT(waited, std::chrono::milliseconds(kSlowMs)) << "the wait must give up in time";

  if (c.tool == Tool::Fast) {
    EXPECT_EQ(log->created.load(), 1);
    EXPECT_EQ(log->released.load(), 1) << "the object is released";
  }
  if (c.tool == Tool::Slow) {
    AwaitLateAnswer(*log);
    // Nothing is cached: the next test creates the server again (and is late again).
    EXPECT_FALSE(Qvpf::IsAccountingComponentAvailable());
    AwaitLateAnswer(*log, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, AccountingPresenceTest, ::testing::ValuesIn(kPresence),
                         [](const auto& i) { return std::string(i.param.name); });

// --- The default of "AccountingSystem" -------------------------------------------------

struct DefaultCase {
  const char* name;
  const char* featureSet;  // null: "pfsst_FeatureSet" has no value
  Tool tool;
  const char* expected;
};
// The description's default is "Department".
constexpr DefaultCase kDefaults[] = {
    {"NoFeatureSet", nullptr, Tool::Fast, "Department"},
    {"OtherFeatureSet", "Standard", Tool::Fast, "Standard"},
    {"QvWithTool", "QV", Tool::Fast, "Department"},
    {"QvWithoutTool", "QV", Tool::Missing, "Standard"},
    {"QvWithSlowTool", "QV", Tool::Slow, "Standard"},
};

class AccountingDefaultTest : public pftest::SpecialFeatureTest,
                              public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(AccountingDefaultTest, StandardUnlessTheToolIsThere) {
  const DefaultCase& c = GetParam();
  AccountingConfigGuard guard({kToolClsid, kToolIid, kTimeoutMs});
  std::shared_ptr<ServerLog> log;
  if (c.tool != Tool::Missing) log = RegisterTool(c.tool == Tool::Slow ? kSlowMs : 0);
  if (c.featureSet != nullptr) m_descModel->values["pfsst_FeatureSet"] = c.featureSet;

  auto feature = Make<Qvpf::CFeature_AccountingSystem>("AccountingSystem");
  const auto [text, size] = DefaultText(*feature);
  EXPECT_EQ(text, c.expected);
  EXPECT_EQ(size, std::strlen(c.expected) + 1);
  // Other attributes are the description's.
  DWORD type = 0, n = 0;
  const BYTE* value = nullptr;
  ASSERT_EQ(feature->QueryFeatureAttribute("*OEMDataType:", &type, &value, &n), S_OK);
  EXPECT_STREQ(reinterpret_cast<const char*>(value), "PRINTERDATA");
  if (c.tool == Tool::Slow) AwaitLateAnswer(*log);
}

INSTANTIATE_TEST_SUITE_P(FeatureSets, AccountingDefaultTest, ::testing::ValuesIn(kDefaults),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace special_accounting_test
