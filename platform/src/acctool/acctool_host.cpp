// platform/src/acctool/acctool_host.cpp - the script of the accounting tool's stand-in
// It lives in the one platform library, so that the server the system loads and the
// tests that script it see the same state.

#include "host/acctool.h"

#include "host/com.h"
#include "host/module.h"

namespace host {
namespace {

AccountingToolScript& script() {
  static auto* s = new AccountingToolScript;
  return *s;
}

const bool kAccountingToolResetRegistered =
    registerReset([] { script() = AccountingToolScript{}; });

}  // namespace

AccountingToolScript& accountingTool() { return script(); }

std::string accountingAnswer(const std::vector<std::string>& pairs) {
  std::string bytes;
  for (const std::string& p : pairs) {
    bytes += p;
    bytes.push_back('\0');
  }
  bytes.push_back('\0');
  return bytes;
}

bool installAccountingTool(std::u16string_view printerName, const std::filesystem::path& built) {
  const std::u16string path = installDriverLibrary(printerName, built, u"tvacct.dll");
  if (path.empty()) return false;
  registerClassModule(kAccountingToolClsid, path);
  return true;
}

}  // namespace host
