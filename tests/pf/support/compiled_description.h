// tests/pf/support/compiled_description.h - description files compiled once per process
// Most cases compile the same installed sample description. A compiled block is kept with
// what it was made of: its steps and the bytes of every description file ("*.vnf*") in the
// folders it reads. It is handed out again, as a copy, only while all of those are the same;
// a case that edits an installed file, adds one or merges other text compiles anew.
#pragma once

#include "qvpf/vnf_block.h"
#include "qvpf/vnf_tree.h"

#include "host/host.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <list>
#include <string>
#include <utility>
#include <vector>

namespace pftest {

/// One step of a description: a file added (AddFile), or text parsed as a file of \p name
/// whose includes resolve in \p folder (AddText).
struct DescriptionStep {
  static DescriptionStep File(std::u16string path) { return {std::move(path), {}, {}, false}; }
  static DescriptionStep Text(std::string text, std::u16string folder = {},
                              std::u16string name = {}) {
    return {std::move(name), std::move(text), std::move(folder), true};
  }
  std::u16string path;
  std::string text;
  std::u16string folder;
  bool isText = false;
};

namespace compiled_detail {

// The names and bytes of the description files in the Windows folder \p folder, in name order.
inline void AppendFolder(const std::u16string& folder, std::string& out) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(host::hostPath(folder), ec)) {
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext.rfind(".vnf", 0) == 0 && entry.is_regular_file(ec)) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    out += file.filename().string();
    out += '\0';
    out += std::to_string(bytes.size());
    out += '\0';
    out += bytes;
  }
}

inline void AppendWide(const std::u16string& text, std::string& out) {
  for (char16_t c : text) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  out += std::string(2, '\0');
}

// Everything the compiled block depends on, as one string.
inline std::string KeyOf(const std::vector<DescriptionStep>& steps) {
  std::string key;
  std::vector<std::u16string> folders;
  for (const auto& step : steps) {
    key += step.isText ? 'T' : 'F';
    AppendWide(step.path, key);
    AppendWide(step.folder, key);
    key += std::to_string(step.text.size());
    key += '\0';
    key += step.text;
    const std::u16string folder =
        step.isText ? step.folder : Qvpf::CVnfTree::GetFolderOf(step.path);
    if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(folder);
  }
  for (const auto& folder : folders) {
    AppendWide(folder, key);
    AppendFolder(folder, key);
  }
  return key;
}

}  // namespace compiled_detail

/// The block the steps compile to (CVnfTree, then CompileVnfTree), throwing as they throw.
inline Qvpf::VnfBlockPtr CompileDescription(const std::vector<DescriptionStep>& steps) {
  struct Kept {
    std::string key;
    std::vector<uint8_t> bytes;
  };
  static std::list<Kept> kept;  // most recent first
  constexpr size_t kKeep = 6;

  std::string key = compiled_detail::KeyOf(steps);
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    if (it->key != key) continue;
    kept.splice(kept.begin(), kept, it);
    return Qvpf::ReadVnfBlockBytes(kept.front().bytes);
  }
  Qvpf::CVnfTree tree;
  for (const auto& step : steps) {
    if (step.isText)
      tree.AddText(step.text, step.folder, step.path);
    else
      tree.AddFile(step.path);
  }
  Qvpf::VnfBlockPtr block = Qvpf::CompileVnfTree(tree);
  kept.push_front({std::move(key), block->Bytes()});
  if (kept.size() > kKeep) kept.pop_back();
  return block;
}

/// The block of \p first with each of \p merged added on top.
inline Qvpf::VnfBlockPtr CompileDescriptionFiles(const std::u16string& first,
                                                 const std::vector<std::u16string>& merged = {}) {
  std::vector<DescriptionStep> steps{DescriptionStep::File(first)};
  for (const auto& file : merged) steps.push_back(DescriptionStep::File(file));
  return CompileDescription(steps);
}

}  // namespace pftest
