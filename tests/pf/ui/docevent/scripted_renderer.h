// tests/pf/ui/docevent/scripted_renderer.h - a rendering plug-in answering from a script
// The document-event tests set it as the escape responder of the sample printer's DC:
// QPDm gives the job's DEVMODE, its mode and the setting pairs it holds, other escapes
// answer from the table or 1; every escape the object sends is noted.
#pragma once

#include "host/gdi.h"
#include "qvui/docevent/rendersenddata.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ddmiftest {

using Qvpf::kEscapeQPDj;
using Qvpf::kEscapeQPDl;
using Qvpf::kEscapeQPDm;

struct SentEscape {
  uint32_t code;
  std::vector<uint8_t> input;
  uint32_t outputSize;
  HDC dc = nullptr;  ///< the DC it was sent on
};

/// A rendering plug-in answering from a script.
struct ScriptedRenderer {
  std::vector<uint8_t> devmode;  ///< QPDm 3/4
  std::vector<uint8_t> pairs;    ///< QPDm 5
  DWORD streamed = 0;            ///< first word of QPDm 2
  DWORD active = 0;              ///< first word of QPDm 6
  /// Size the second QPDm answer gives when not 0 (a renderer that changes its mind).
  int secondSize = 0;
  std::vector<SentEscape> sent;

  /// Answers of other escapes by code; an escape without one answers 1.
  std::map<uint32_t, std::function<int(const host::EscapeRequest&)>> others;

  int Answer(const host::EscapeRequest& r) {
    sent.push_back({static_cast<uint32_t>(r.escape),
                    {r.input.begin(), r.input.end()},
                    static_cast<uint32_t>(r.output.size()),
                    r.dc});
    if (static_cast<uint32_t>(r.escape) != kEscapeQPDm) {
      const auto other = others.find(static_cast<uint32_t>(r.escape));
      return other != others.end() ? other->second(r) : 1;
    }
    if (r.input.size() != 8) return -1;
    DWORD sub = 0;
    std::memcpy(&sub, r.input.data(), 4);
    const std::vector<uint8_t>* buffer = sub == 5                 ? &pairs
                                         : (sub == 3 || sub == 4) ? &devmode
                                                                  : nullptr;
    if (buffer == nullptr) {
      const DWORD word[2] = {sub == 2 ? streamed : sub == 6 ? active : 0, 0};
      if (r.output.size() != 8) return -1;
      std::memcpy(r.output.data(), word, 8);
      return 8;
    }
    if (r.output.empty()) return static_cast<int>(buffer->size());
    if (r.output.size() < buffer->size()) return -1;
    std::memcpy(r.output.data(), buffer->data(), buffer->size());
    return secondSize != 0 ? secondSize : static_cast<int>(buffer->size());
  }
  /// The escapes sent, as "QPDl", "QPDm 3", "QPDj", or the number.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const SentEscape& e : sent) {
      if (e.code == kEscapeQPDm) {
        DWORD sub = 0;
        std::memcpy(&sub, e.input.data(), 4);
        names.push_back("QPDm " + std::to_string(sub));
      } else if (e.code == kEscapeQPDl) {
        names.push_back("QPDl");
      } else if (e.code == kEscapeQPDj) {
        names.push_back("QPDj");
      } else {
        names.push_back(std::to_string(e.code));
      }
    }
    return names;
  }
  /// The first escape \p code sent (on \p dc when given, on another DC than \p notOn when
  /// that is given).
  const SentEscape* Find(uint32_t code, HDC dc = nullptr, HDC notOn = nullptr) const {
    for (const SentEscape& e : sent)
      if (e.code == code && (dc == nullptr || e.dc == dc) && (notOn == nullptr || e.dc != notOn))
        return &e;
    return nullptr;
  }
};

}  // namespace ddmiftest
