// platform/include/host/registry.h - seeding, inspecting and persisting the registry
// The registry the stand-in's Reg* functions work on. Tests seed and read it here;
// tools save it at exit and load it at start, so a setting made by one run is seen by
// the next. resetAll() empties it.
#pragma once

#include "host/host.h"
#include "win/registry.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct RegValue {
  DWORD type = REG_NONE;
  std::vector<uint8_t> data;
};

/// Writes a value below \p root (HKEY_CURRENT_USER, ...) at the key \p path
/// ("Software\\X"), creating the keys; an empty \p name is the default value.
void setRegValue(HKEY root, std::u16string_view path, std::u16string_view name, DWORD type,
                 std::vector<uint8_t> data);
void setRegString(HKEY root, std::u16string_view path, std::u16string_view name,
                  std::u16string_view text);
void setRegDword(HKEY root, std::u16string_view path, std::u16string_view name, DWORD value);

/// The value, or nothing when the key or the value is missing.
std::optional<RegValue> regValue(HKEY root, std::u16string_view path, std::u16string_view name);
/// The text of a REG_SZ/REG_EXPAND_SZ value up to its first null.
std::optional<std::u16string> regString(HKEY root, std::u16string_view path,
                                        std::u16string_view name);
bool regKeyExists(HKEY root, std::u16string_view path);
/// Sets the last-write time of the key (made when missing), which RegQueryInfoKeyW and
/// RegEnumKeyExW answer; every change made through the registry calls sets it from the
/// host clock. The forms key starts with time 0, as one written long ago.
void setRegKeyLastWriteTime(HKEY root, std::u16string_view path, FILETIME time);
/// Names of the direct sub-keys (in enumeration order) and of the values (in order made).
std::vector<std::u16string> regSubKeys(HKEY root, std::u16string_view path);
std::vector<std::u16string> regValueNames(HKEY root, std::u16string_view path);

/// Writes the whole registry to \p file (a text file, one line per key and value) or reads
/// it back, replacing what is there. \returns false when the file cannot be written or read
/// or is not a saved registry (the registry is then unchanged).
bool saveRegistry(const std::filesystem::path& file);
bool loadRegistry(const std::filesystem::path& file);
/// Writes the key \p path below \p root with everything below it to \p file in the same
/// format (no key when it is missing), replacing the file in one step. \returns false when
/// the file cannot be written.
bool saveRegistryKey(HKEY root, std::u16string_view path, const std::filesystem::path& file);
/// Reads the keys of a saved file that lie at or below \p path of \p root into the
/// registry, keys made and values replaced; nothing else is touched. \returns false when
/// the file cannot be read or is not a saved registry (the registry is then unchanged).
bool mergeRegistryKey(const std::filesystem::path& file, HKEY root, std::u16string_view path);

/// While set, a caller without rights to HKEY_LOCAL_MACHINE: creating keys, setting and
/// deleting values and deleting keys below it fail with ERROR_ACCESS_DENIED (reading
/// stays allowed). The spooler's own printer-data writes are not affected. resetAll()
/// ends it.
void setLocalMachineWritesDenied(bool denied);

}  // namespace host
