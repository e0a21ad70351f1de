// tests/fuzz/credential_answer.cpp - the accounting tool's answer into the credential slots
// The bytes are the tool's output buffer (at most 1024 are taken). Every slot must stay
// terminated inside its size, whatever the answer holds.

#include "qvui/docevent/credentialprompt.h"
#include "qvui/docevent/multisz.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

bool TerminatedIn(const WCHAR* slot, size_t chars) {
  for (size_t i = 0; i < chars; ++i)
    if (slot[i] == 0) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 2048) return 0;
  // The first byte says whether the password is scrambled.
  const std::vector<char> answer(data + 1, data + size);
  Qvpf::DocEventCredentials slots{};
  Qvpf::CredentialRequest request;
  request.scramble = data[0] & 1;
  request.result = &slots;
  Qvpf::TakeCredentialAnswer(answer.empty() ? "" : answer.data(),
                             static_cast<uint32_t>(answer.size()), request);
  if (!TerminatedIn(slots.userId, 33) || !TerminatedIn(slots.password, 17) ||
      !TerminatedIn(slots.accountId, 33))
    std::abort();
  Qvps::CMultiSzPairA pairs('=');
  std::vector<char> closed(answer);
  closed.push_back(0);
  closed.push_back(0);
  pairs.Assign(closed.data());
  if (pairs.UsedSize() >= Qvps::kMultiSzCapacity) std::abort();
  return 0;
}
