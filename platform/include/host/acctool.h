// platform/include/host/acctool.h - stand-in of the accounting tool's COM server
// The tool's in-process server is a real shared library of platform/outside/acctool,
// built as tvacct (exports DllGetClassObject). installAccountingTool puts it into the
// driver folder and registers its class; it answers from the script here and records what
// it was asked; resetAll() restores the defaults.
#pragma once

#include "host/host.h"
#include "win/com.h"
#include "win/types.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace host {

/// The tool's class {F2A5AEC9-686E-4C95-BD6D-DD58DD40E3A7}.
inline constexpr CLSID kAccountingToolClsid = {
    0xF2A5AEC9, 0x686E, 0x4C95, {0xBD, 0x6D, 0xDD, 0x58, 0xDD, 0x40, 0xE3, 0xA7}};
/// Its prompt interface {F8CEAD2F-BF3E-4DA0-A961-297414CFCA4C}.
inline constexpr IID kAccountingToolIid = {
    0xF8CEAD2F, 0xBF3E, 0x4DA0, {0xA9, 0x61, 0x29, 0x74, 0x14, 0xCF, 0xCA, 0x4C}};

struct AccountingToolScript {
  /// SetFieldRule answers this for the field named here (others 0).
  std::string failingRuleField;
  HRESULT ruleFailure = 5;
  /// Prompt's result, and the bytes it copies to the output (cut at its size; the tool
  /// adds nothing, so an answer must carry its own closing NULs).
  HRESULT promptResult = 0;
  std::string answer;

  // What was seen.
  std::vector<std::string> calls;  ///< method names in call order
  int32_t promptValue = -1;
  /// Each SetFieldRule: the field and the strings of its rules list.
  std::vector<std::pair<std::string, std::vector<std::string>>> rules;
  HWND owner = nullptr;
  std::string firstField;
  uint32_t answerSize = 0;
  DWORD promptThread = 0;  ///< the thread Prompt ran on
  int liveObjects = 0;     ///< objects made and not released yet
};

/// The script of the stand-in.
AccountingToolScript& accountingTool();

/// An answer of "name=value" strings closed by an empty one.
std::string accountingAnswer(const std::vector<std::string>& pairs);

/// Installs the built stand-in \p built into the driver folder of \p printerName and
/// registers the tool's class as served by it. \returns false when it cannot be installed.
bool installAccountingTool(std::u16string_view printerName, const std::filesystem::path& built);

}  // namespace host
