#pragma once
// Hooks a program into the desktop: autostart at log-on, launchers
// (shortcuts) in the desktop's folders, file associations, and the rights
// test. Nothing here shows anything; every failure is a False result, the
// empty text or the no-association text (kAbsentText).
//
// Everything is a freedesktop.org file (see platform/XdgDesktopEntry.h):
// - An autostart value N is the entry "N-run.desktop" in the autostart folder:
//   <config home>/autostart for the current user (created when missing), the
//   first config folder + /autostart for all users (never created). Its Exec
//   holds the program and the arguments; reading gives back the command line
//   "\"<path>\" <arguments>".
// - A shortcut N is "N.desktop": kind 0 in the desktop folder (made
//   executable, as desktops require of launchers), kinds 1 and 3 in the
//   autostart folders, kind 5 in the caller's folder. Kinds 2 (all users'
//   desktop) and 4 (send-to) have no folder: no path, no create, never
//   exists, delete succeeds.
// - An association is three per-user pieces named by the file id (the type
//   description without blanks, keeping only ASCII letters, digits, "-", "_"
//   and "."): the MIME package <data home>/mime/packages/<id>.xml declaring
//   application/x-<id in lower case> with the glob "*.<ext>", the launcher
//   <data home>/applications/<id>.desktop, and the type's default in
//   <config home>/mimeapps.list. The icon (the caller's image file or theme
//   icon name, else the application's window icon) is installed as
//   <data home>/icons/hicolor/<size>x<size>/apps/<id>.png and named by the
//   package's <icon> and the launcher's Icon key. Removing finds a package of
//   this layout for the extension and deletes the package, our icon files,
//   the launcher and the default in that order, stopping at the first that
//   cannot go (a missing launcher or default counts as failing); packages of
//   other programs are never touched.
// - An extension holding a glob character (*?[]), "/", a blank or a control
//   character counts as empty: it would claim other files in the glob.
//
// Names of entries and shortcuts are plain file names: empty, ".", ".." and
// names holding "/" fail without touching anything.

#include "QorSystemAutostart.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

bool SetAutostartEntry(const std::string& AName, const std::string& AProgramPath, const std::string& AArguments,
                       bool ADelete, bool AAllUsers);
bool GetAutostartEntry(const std::string& AName, const std::string& AProgramPath, bool AAllUsers,
                       std::string& AArguments);
// The all-users change SetAutostartEntry (AAllUsers) and CreateShortcut or
// DeleteShortcut (kind 3) would make, for the autostart helper.
TSystemAutostartChange SystemAutostartEntryChange(const std::string& AName, const std::string& AProgramPath,
                                                  const std::string& AArguments, bool ADelete);
TSystemAutostartChange SystemShortcutChange(const std::string& AProgramPath, const std::string& AArguments,
                                            const std::string& AName, bool ADelete);

// The desktop has no session token to borrow: always kNoShellToken.
using TShellToken = intptr_t;
inline constexpr TShellToken kNoShellToken = 0;
TShellToken GetShellToken();

// Shortcut kinds.
inline constexpr int32_t kShortcutDesktop = 0;
inline constexpr int32_t kShortcutStartup = 1;
inline constexpr int32_t kShortcutCommonDesktop = 2;
inline constexpr int32_t kShortcutCommonStartup = 3;
inline constexpr int32_t kShortcutSendTo = 4;
inline constexpr int32_t kShortcutFolder = 5;

// The shortcut file, or the empty text when the kind has no folder (or the
// name is no plain file name).
std::string GetShortcutPath(const std::string& AName, int32_t AKind, const std::string& AFolder);
bool CreateShortcut(const std::string& AProgramPath, const std::string& AArguments, const std::string& AName,
                    const std::string& AFolder, int32_t AKind);
bool ShortcutExists(const std::string& AName, int32_t AKind, const std::string& AFolder);
// True when the shortcut does not exist afterwards.
bool DeleteShortcut(const std::string& AName, int32_t AKind, const std::string& AFolder);

// AParameter "%1" (quoted or not) is the file placeholder. AIconLocation is
// an image file (a trailing ",<index>" is ignored) or a theme icon name;
// empty means the program's own icon. ANotify refreshes the desktop's MIME
// and application caches.
bool AssociateFileType(const std::string& AExtension, const std::string& ADescription, const std::string& AProgramPath,
                       const std::string& AParameter, const std::string& AIconLocation, bool ANotify);
bool RemoveFileAssociation(const std::string& AExtension, bool ANotify);
// The program that opens the extension, or kAbsentText.
std::string GetFileAssociationCommand(const std::string& AExtension);
// The program part of a Windows-style command line: without a leading quote,
// cut at the next quote, trailing blanks and quotes removed; texts of two
// characters or fewer stay as they are.
std::string TrimAssociationCommand(const std::string& ACommand);

// Whether two texts name the same program file: their canonical paths (or
// the texts, for a path that does not resolve) compared byte for byte.
bool IsSameProgramPath(const std::string& AFirst, const std::string& ASecond);

// Whether the process runs as root; tests replace the probe (empty: geteuid).
bool IsUserAdmin();
void SetUserAdminProbe(std::function<bool()> AProbe);

// Root's rights go to the autostart helper only, never to the running
// program (a GUI must not run as root, and nothing unsaved is lost):
// RunElevated runs the helper with AParameters as its arguments through
// pkexec, started with an argument list and no shell, and waits for it
// (user input to the program's windows is held back meanwhile, for at most
// five minutes). True only when the helper made every change: False when
// pkexec or the helper is missing, the authentication was refused or
// cancelled (pkexec's 126 and 127), or the helper refused or failed.
bool RunElevated(const std::vector<std::string>& AParameters);
// The helper next to the running program (QorSystemAutostart.h);
// tests point elsewhere (empty: back to next to the program).
std::string AutostartHelperPath();
void SetAutostartHelperPath(const std::string& APath);
