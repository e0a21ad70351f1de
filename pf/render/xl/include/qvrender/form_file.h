// pf/render/xl/include/qvrender/form_file.h - the form file a form-registration job writes
// A form file lives in the form folder (item 1829) under the form's name: the name of the
// form being registered (item 338) or of the overlay form (item 340). Paths are completed
// by one rule for both, and only plain file paths are accepted: a drive-absolute path or
// one on "\\server\share" stays, a bare name goes below the default form folder.
#pragma once

#include "qvrender/render_pdev.h"
#include "win/types.h"

/// The most characters of the form folder (item 1829).
inline constexpr size_t kFormFolderChars = 127;
/// The most characters of a joined form path before it is completed.
inline constexpr size_t kFormJoinedChars = 138;
/// The most characters of the extension text (resource string 26103).
inline constexpr size_t kFormExtensionChars = 3;
inline constexpr UINT kIdsFormExtension = 26103;

/// The form folder (item 1829), a backslash when it does not end with one (none for an
/// empty folder), and the text of item \p nameItem, cut to 138 characters, into \p out
/// (MAX_PATH characters). -1 for a folder of 128 characters or more.
int FormJoinPath(Qvpf::RenderPDev* pdev, WORD nameItem, LPWSTR out);

/// Completes \p path into \p out (MAX_PATH characters): a path that begins with two
/// backslashes, or with a drive, its colon and a backslash, stays; any other gets the
/// default form folder ("FormFolder" "*DefaultOption:") in front. Then "." and the
/// extension text are appended. -1 without a default folder when one is needed, when the
/// result with its terminator does not fit MAX_PATH, or when it is no plain file path:
/// a device path ("\\.\", "\\?\"), a ".." component, a colon anywhere but after the
/// drive letter (a stream name), or a reserved device name (CON, PRN, AUX, NUL, COM1-9,
/// LPT1-9, with or without an extension) as a component.
int FormCompletePath(Qvpf::RenderPDev* pdev, LPCWSTR path, LPWSTR out);

/// Opens the job's form file as its output: the form folder and the registered form's
/// name (item 338), completed, its folders made, as its short form. The stream's
/// write-failure text becomes 4122; when the sink is the printer the file becomes the sink
/// (3), and a file that cannot be created still leaves sink 3 selected, so every write
/// that follows fails with that text. A folder that cannot be made is reported to the user
/// (4118, 4117) and the form goes to the printer: 0 without a file. -1 when the path
/// cannot be built, the warning could not be shown or the stream is missing.
int OutOpenFormFile(Qvpf::RenderPDev* pdev);
