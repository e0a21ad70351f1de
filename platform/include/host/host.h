// platform/include/host/host.h - the host behind the stand-in platform
// Tests and tools set up and inspect the stand-in's state through host/ headers; product
// code sees only win/. One host state per process; resetAll() returns it to new.
#pragma once

#ifndef QV_HOST_ACCESS
#error "host/ headers are for tests and tools; product code includes win/ only"
#endif

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace host {

/// Returns every area of the host state to its start: registry, printers, files below
/// the root, modules, clock, ... Tests call it in SetUp.
void resetAll();

/// Registers \p reset to run on resetAll(). Each area of the stand-in registers its own
/// at static initialisation; \returns true so it can initialise a namespace-scope bool.
bool registerReset(std::function<void()> reset);

/// The real folder that stands for the Windows drives: drive "C:" is rootDir()/"c".
/// Made on first use below the system temporary folder, unless the environment variable
/// QV_HOST_ROOT names one (tools keep state across runs that way). resetAll() empties it.
std::filesystem::path rootDir();

/// Points the root at \p dir (made if missing); an empty path returns to the default.
void setRootDir(const std::filesystem::path& dir);

/// Whether the root outlives the process: named by QV_HOST_ROOT or setRootDir(), not the
/// default one that is removed at exit. State that Windows keeps on disk (the spooler's
/// printer data) is written into a kept root, so the next process on it finds it.
bool rootKept();

/// UTF-16 to UTF-8 and back, for test and tool code.
std::string toUtf8(std::u16string_view text);
std::u16string fromUtf8(std::string_view text);

}  // namespace host

namespace host {

/// Maps a Windows path ("C:\Windows\Temp\x.txt", drive letter any case, "\" or "/") to
/// the real file below rootDir(). Each existing component is matched case-insensitively,
/// so "c:\WINDOWS" finds "C:\Windows"; missing components keep the given spelling.
/// \returns an empty path for what is not a drive path (relative, UNC, "\\.\", "\\?\").
std::filesystem::path hostPath(std::u16string_view windowsPath);

/// The Windows path of a real file below rootDir(), drive letter upper case; empty when
/// \p real lies outside the root.
std::u16string windowsPath(const std::filesystem::path& real);

}  // namespace host
