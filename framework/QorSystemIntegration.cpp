/*
 * Manages per-user and all-users autostart entries, launcher shortcuts and file-type associations
 * as desktop entries, user MIME packages and mimeapps.list defaults, and runs the autostart helper
 * through pkexec. Autostart and shortcut writers build their text with AutostartLauncherText and
 * save it in folders chosen by AutostartFolder or GetShortcutPath. An association writes a MIME
 * package, a hidden launcher and a default entry, plus an icon in the user's hicolor folder.
 * RemoveFileAssociation undoes these only for packages laid out the same way. The admin probe and
 * the helper path are globals that SetUserAdminProbe and SetAutostartHelperPath replace.
 */
#include "QorSystemIntegration.h"

#include "QorBasic.h"
#include "QorFileAndDirFuncs.h"
#include "QorShellFuncs.h"
#include "QorSystemAutostart.h"
#include "QorTextFiles.h"
#include "QorTypes.h"
#include "XdgDesktopEntry.h"
#include "QtBridge.h"
#include "XdgMime.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

namespace {

// Empty unless SetUserAdminProbe installs one; IsUserAdmin then asks it instead of checking the
// effective uid.
std::function<bool()> gUserAdminProbe;
// Empty means the helper in the application's own folder.
std::string gAutostartHelperPath;

// The same suffix the helper accepts, so entries written here are among the helper's own file
// names.
constexpr const char* kRunEntrySuffix = kAutostartRunSuffix;

// The user may take a while to authenticate, but not forever.
constexpr int kElevationLimitMs = 5 * 60 * 1000;

// lstat is used, so a dangling link counts as present.
bool PathExists(const std::string& APath)
{
    struct stat info;
    return lstat(APath.c_str(), &info) == 0;
}

// Errors from create_directories are ignored; the result is whether a folder stands there
// afterwards.
bool MakeFolders(const std::string& AFolder)
{
    std::error_code ec;
    std::filesystem::create_directories(AFolder, ec);
    return IsDirectory(AFolder);
}

// Removes the file; True when nothing is left under the name.
bool RemoveFile(const std::string& APath)
{
    // A missing file is fine; the final check catches a name that could not be removed or that is
    // there again.
    if (unlink(APath.c_str()) != 0 && errno != ENOENT)
        return false;
    return !PathExists(APath);
}

// False (leaving AText empty) when the file exists but cannot be read, so a
// rewrite never replaces a file it could not read.
bool TryReadUTF8File(const std::string& AFileName, std::string& AText)
{
    // Cleared first so a failed read hands back empty text even when the caller's string held
    // something.
    AText.clear();
    try {
        AText = LoadTextFileWithEncoding(AFileName, kEncodingUTF8);
        return true;
    } catch (const EFoundationError&) {
        return false;
    }
}

// All users get the session's first config folder; one user gets XdgConfigHome plus "/autostart",
// or empty when there is no config home.
std::string AutostartFolder(bool AAllUsers)
{
    if (AAllUsers)
        return SystemAutostartFolder();
    const std::string home = XdgConfigHome();
    return home.empty() ? std::string() : home + "/autostart";
}

// The command line an entry file's Exec holds; False when there is none.
bool ReadExecCommandLine(const std::string& AFileName, std::string& ALine)
{
    // Exec is read from the "Desktop Entry" group and turned into a command line by
    // ExecCommandLine.
    std::string text, exec;
    if (!TryReadUTF8File(AFileName, text) || !ReadKeyFileValue(text, "Desktop Entry", "Exec", exec))
        return false;
    ALine = ExecCommandLine(exec);
    return true;
}

// The extension goes into a glob "*.<ext>": a glob character would claim
// other files ("*" every file with a dot), and "/", blanks and control
// characters belong in no file extension. Such an extension counts as empty.
std::string NormalisedExtension(const std::string& AExtension)
{
    // Lower-cased and stripped of one leading dot, so ".TXT" gives "txt" while "t*t" and "a b"
    // give empty. Bytes of 0x80 and above pass.
    std::string extension = UTF8LowerCase(AExtension);
    if (!extension.empty() && extension[0] == '.')
        extension.erase(0, 1);
    const bool unusable = std::any_of(extension.begin(), extension.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= ' ' || byte == 0x7F || std::string_view("*?[]/").find(c) != std::string_view::npos;
    });
    return unusable ? std::string() : extension;
}

// Keeps ASCII letters, digits, '-', '_' and '.', and drops everything else, non-ASCII bytes
// included. So "MyDoc(v2)" gives "MyDocv2", and a description with none of these characters gives
// an empty id.
std::string FileIdOf(const std::string& ADescription)
{
    std::string id;
    for (char c : ADescription) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.')
            id += c;
    }
    return id;
}

std::string MimeTypeOfId(const std::string& AId) { return "application/x-" + UTF8LowerCase(AId); }

// File is the package's full path, Id its file name without ".xml", and MimeType the type it
// declares for the extension.
struct TUserPackage {
    std::string File, Id, MimeType;
};

// The first per-user package (by file name) declaring the extension; with
// AOursOnly only one laid out as this unit writes them.
bool FindUserPackage(const std::string& AExtension, bool AOursOnly, TUserPackage& APackage)
{
    // An unset or unreadable folder gives no candidates; only names longer than ".xml" itself are
    // taken.
    const std::string folder = UserMimePackagesFolder();
    std::vector<std::string> names;
    if (DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0)
                names.push_back(name);
        }
        closedir(dir);
    }
    // Sorted so the choice does not depend on directory order.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string file = folder + kPathDelim + name;
        const std::string type = PackageMimeTypeForExtension(file, AExtension);
        const std::string id = name.substr(0, name.size() - 4);
        // With AOursOnly the declared type must be application/x- plus the lower-cased file id,
        // the form AssociateFileType writes; for example, MyDoc.xml must declare
        // application/x-mydoc.
        if (type.empty() || (AOursOnly && type != MimeTypeOfId(id)))
            continue;
        APackage = {file, id, type};
        return true;
    }
    return false;
}

// The square sizes an association's icon is installed in; a size is left
// out when the picture would have to be scaled up to it.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// For example, hicolor folder "/h", size 48 and name "MyDoc" give "/h/48x48/apps/MyDoc.png".
std::string IconFileOf(const std::string& AHicolor, int ASize, const std::string& AIconName)
{
    const std::string size = std::to_string(ASize);
    return AHicolor + "/" + size + "x" + size + "/apps/" + AIconName + ".png";
}

// The icon of an association, as the theme names it: the caller's location
// (an image file, with a trailing ",<index>" of the other desktop's form
// ignored, installed as AId; or a name of the icon theme), else the
// program's own window icon installed as AId. Empty when there is none or
// installing failed: the association then shows the desktop's generic icon.
std::string InstallAssociationIcon(const std::string& AIconLocation, const std::string& AId)
{
    std::string location = AIconLocation;
    // Only a trailing comma followed by at least one digit goes: "a.ico,0" becomes "a.ico", while
    // "a,b" and "a," stay as they are.
    if (const size_t comma = location.rfind(','); comma != std::string::npos && comma + 1 < location.size() &&
        std::all_of(location.begin() + static_cast<std::ptrdiff_t>(comma) + 1, location.end(),
                    [](char c) { return c >= '0' && c <= '9'; }))
        location.erase(comma);
    QIcon icon;
    std::error_code error;
    // An empty location takes the window icon and an existing regular file is loaded. Anything
    // else is kept as a theme icon name only when it holds no slash; with a slash it gives empty.
    if (location.empty())
        icon = QGuiApplication::windowIcon();
    else if (std::filesystem::is_regular_file(location, error))
        icon = QIcon(Utf8ToQString(location));
    else
        return location.find(kPathDelim) == std::string::npos ? location : std::string();
    const std::string hicolor = UserHicolorIconsFolder();
    if (icon.isNull() || hicolor.empty())
        return {};
    bool written = false;
    for (const int size : kIconSizes) {
        const QSize wanted(size, size);
        // Until one file is written every size is tried; after that, a size the icon does not give
        // exactly is skipped, so at least one file is attempted.
        if (icon.actualSize(wanted) != wanted && written)
            continue;
        // The aspect ratio is kept, so a non-square picture comes out with one side shorter than
        // the size.
        const QImage image = icon.pixmap(wanted).toImage().scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const std::string file = IconFileOf(hicolor, size, AId);
        QSaveFile out(Utf8ToQString(file));
        // QSaveFile commits in one step; any failure returns empty, and files already written for
        // earlier sizes stay.
        if (!MakeFolders(FolderOfPath(file)) || !out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG") ||
            !out.commit())
            return {};
        written = true;
    }
    return written ? AId : std::string();
}

// Removes the icon files AId of our sizes; False when one stays.
bool RemoveAssociationIcon(const std::string& AId)
{
    const std::string hicolor = UserHicolorIconsFolder();
    bool removed = true;
    // Every size is tried even after a failure, and removed stays False once any removal fails.
    // Without a hicolor folder there is nothing to remove, so the result is True.
    for (const int size : kIconSizes)
        removed = (hicolor.empty() || RemoveFile(IconFileOf(hicolor, size, AId))) && removed;
    return removed;
}

std::string ResolvedPath(const std::string& APath)
{
    // Falls back to the path as given when ExpandLongPath returns empty.
    const std::string resolved = ExpandLongPath(APath);
    return resolved.empty() ? APath : resolved;
}

} // namespace

// The entry file is <AName>-run.desktop. After saving, the Exec command is read back and must
// equal the quoted program, then a blank and the arguments when there are any. For example,
// "/usr/bin/p" with "-tray" must read back as "\"/usr/bin/p\" -tray". A mismatch gives False, and
// the written file stays.
bool SetAutostartEntry(const std::string& AName, const std::string& AProgramPath, const std::string& AArguments,
                       bool ADelete, bool AAllUsers)
{
    if (!IsPlainFileName(AName) || AProgramPath.empty())
        return false;
    const std::string folder = AutostartFolder(AAllUsers);
    if (folder.empty())
        return false;
    const std::string file = folder + kPathDelim + AName + kRunEntrySuffix + ".desktop";
    // Deleting needs no folder check; a missing file counts as deleted.
    if (ADelete)
        return RemoveFile(file);
    // The user's folder is often missing on a fresh account; the system's is
    // part of the installation and never made here.
    if (AAllUsers ? !IsDirectory(folder) : !MakeFolders(folder))
        return false;
    if (!SaveTextFile(AutostartLauncherText(AName, AProgramPath, AArguments), file, kEncodingUTF8))
        return false;
    std::string written;
    const std::string data = "\"" + AProgramPath + "\"" + (AArguments.empty() ? "" : " " + AArguments);
    return ReadExecCommandLine(file, written) && written == data;
}

// The Exec command line must contain the program somewhere. The arguments are what remains after
// the quoted program, and then the bare program, are cut out once each and the rest is trimmed.
// For example, "\"/p\" -tray" gives "-tray".
bool GetAutostartEntry(const std::string& AName, const std::string& AProgramPath, bool AAllUsers,
                       std::string& AArguments)
{
    AArguments.clear();
    if (!IsPlainFileName(AName) || AProgramPath.empty())
        return false;
    const std::string folder = AutostartFolder(AAllUsers);
    std::string line;
    if (folder.empty() || !ReadExecCommandLine(folder + kPathDelim + AName + kRunEntrySuffix + ".desktop", line))
        return false;
    if (line.find(AProgramPath) == std::string::npos)
        return false;
    // The quoted form goes first so its quotes are cut with it; the bare form then catches a line
    // written without quotes.
    for (const std::string& part : {"\"" + AProgramPath + "\"", AProgramPath}) {
        if (const size_t at = line.find(part); at != std::string::npos)
            line.erase(at, part.size());
    }
    AArguments = Trim(line);
    return true;
}

TSystemAutostartChange SystemAutostartEntryChange(const std::string& AName, const std::string& AProgramPath,
                                                  const std::string& AArguments, bool ADelete)
{
    // The file name gets the Run suffix while Name stays AName, matching what SetAutostartEntry
    // writes.
    return {ADelete, AName + kRunEntrySuffix, AName, AProgramPath, AArguments};
}

TSystemAutostartChange SystemShortcutChange(const std::string& AProgramPath, const std::string& AArguments,
                                            const std::string& AName, bool ADelete)
{
    // A shortcut uses AName as both the file name and the Name.
    return {ADelete, AName, AName, AProgramPath, AArguments};
}

TShellToken GetShellToken() { return kNoShellToken; }

// An invalid name or an unknown kind gives an empty path. For kShortcutFolder trailing slashes are
// trimmed, so "/a/b//" gives "/a/b/<name>.desktop" and "/" gives "/<name>.desktop".
std::string GetShortcutPath(const std::string& AName, int32_t AKind, const std::string& AFolder)
{
    if (!IsPlainFileName(AName))
        return {};
    std::string folder;
    switch (AKind) {
    case kShortcutDesktop:
        folder = GetShellSpecialFolderPath(TShellSpecialFolder::Desktop);
        break;
    case kShortcutStartup:
        folder = AutostartFolder(false);
        break;
    case kShortcutCommonStartup:
        folder = AutostartFolder(true);
        break;
    case kShortcutFolder:
        folder = AFolder;
        while (folder.size() > 1 && folder.back() == kPathDelim)
            folder.pop_back();
        break;
    default:
        break;
    }
    if (folder.empty())
        return {};
    return (folder == kPathDelimStr ? folder : folder + kPathDelim) + AName + ".desktop";
}

bool CreateShortcut(const std::string& AProgramPath, const std::string& AArguments, const std::string& AName,
                    const std::string& AFolder, int32_t AKind)
{
    const std::string file = GetShortcutPath(AName, AKind, AFolder);
    if (file.empty() || AProgramPath.empty())
        return false;
    const std::string folder = FolderOfPath(file);
    // The user's own desktop and autostart folders are made when missing.
    const bool userFolder = AKind == kShortcutDesktop || AKind == kShortcutStartup;
    // Only the user's desktop and startup folders are made when missing; the all-users folder and
    // a caller's folder must already exist.
    if (userFolder ? !MakeFolders(folder) : !IsDirectory(folder))
        return false;
    if (!SaveTextFile(AutostartLauncherText(AName, AProgramPath, AArguments), file, kEncodingUTF8))
        return false;
    // Only a desktop launcher is made executable (0755); other kinds keep the permissions
    // SaveTextFile gave them.
    return AKind != kShortcutDesktop || chmod(file.c_str(), 0755) == 0;
}

bool ShortcutExists(const std::string& AName, int32_t AKind, const std::string& AFolder)
{
    const std::string file = GetShortcutPath(AName, AKind, AFolder);
    return !file.empty() && PathExists(file);
}

bool DeleteShortcut(const std::string& AName, int32_t AKind, const std::string& AFolder)
{
    const std::string file = GetShortcutPath(AName, AKind, AFolder);
    // An invalid name or an unknown kind counts as already deleted.
    return file.empty() || RemoveFile(file);
}

bool AssociateFileType(const std::string& AExtension, const std::string& ADescription, const std::string& AProgramPath,
                       const std::string& AParameter, const std::string& AIconLocation, bool ANotify)
{
    const std::string extension = NormalisedExtension(AExtension);
    // The id is the description without blanks or other characters outside [A-Za-z0-9._-]. The
    // MIME type is application/x- plus the lower-cased id. Package, launcher and icon all use this
    // id, which is how FindUserPackage with AOursOnly finds them later. A failing step returns
    // False and keeps the files of earlier steps.
    const std::string id = FileIdOf(StringReplaceAll(ADescription, " ", ""));
    const std::string packages = UserMimePackagesFolder();
    const std::string applications = UserApplicationsFolder();
    const std::string mimeApps = UserMimeAppsListFile();
    if (extension.empty() || id.empty() || AProgramPath.empty() || packages.empty() || mimeApps.empty())
        return false;
    const std::string type = MimeTypeOfId(id);
    // An icon that cannot be installed leaves the association without an Icon key instead of
    // failing it.
    const std::string icon = InstallAssociationIcon(AIconLocation, id);
    if (!WriteMimePackage(packages + kPathDelim + id + ".xml", type, ADescription, extension, icon))
        return false;

    std::string parameter = AParameter;
    // One pair of surrounding quotes is dropped. A parameter of exactly %1 becomes the program's
    // ExecCommand followed by " %f"; any other parameter goes to ExecCommand as arguments.
    if (parameter.size() >= 2 && parameter.front() == '"' && parameter.back() == '"')
        parameter = parameter.substr(1, parameter.size() - 2);
    const std::string exec =
        parameter == "%1" ? ExecCommand(AProgramPath, "") + " %f" : ExecCommand(AProgramPath, parameter);
    TDesktopEntryKeys entry = {
        {"Type", "Application"}, {"Name", ADescription}, {"Exec", exec}};
    if (!icon.empty())
        entry.emplace_back("Icon", icon);
    entry.emplace_back("MimeType", type + ";");
    // NoDisplay keeps the launcher out of menus, and the MimeType list ends with ';' as
    // desktop-entry lists do.
    entry.emplace_back("NoDisplay", "true");
    const std::string launcher = BuildDesktopEntry(entry);
    if (!SaveTextFile(launcher, applications + kPathDelim + id + ".desktop", kEncodingUTF8))
        return false;

    std::string list;
    // The list is rewritten only after a successful read, so an unreadable mimeapps.list is never
    // replaced.
    if (!TryReadUTF8File(mimeApps, list) ||
        !SaveTextFile(SetKeyFileValue(list, "Default Applications", type, id + ".desktop"), mimeApps, kEncodingUTF8))
        return false;
    if (ANotify)
        UpdateUserDesktopDatabases();
    return true;
}

bool RemoveFileAssociation(const std::string& AExtension, bool ANotify)
{
    const std::string extension = NormalisedExtension(AExtension);
    TUserPackage package;
    if (extension.empty() || !FindUserPackage(extension, true, package))
        return false;
    // Package, icon, launcher and default are removed in that order, so a later failure leaves the
    // earlier removals done.
    if (!RemoveFile(package.File) || !RemoveAssociationIcon(package.Id))
        return false;
    const std::string launcher = UserApplicationsFolder() + kPathDelim + package.Id + ".desktop";
    if (!PathExists(launcher) || !RemoveFile(launcher))
        return false;
    // The default goes only while it still names our launcher.
    const std::string mimeApps = UserMimeAppsListFile();
    std::string list, value;
    // For example, the value "MyDoc.desktop;" reduces to "MyDoc.desktop" and matches the id MyDoc;
    // a default naming another launcher is kept and gives False.
    if (!TryReadUTF8File(mimeApps, list) || !ReadKeyFileValue(list, "Default Applications", package.MimeType, value) ||
        Trim(StringReplaceAll(value, ";", "")) != package.Id + ".desktop")
        return false;
    if (!SaveTextFile(RemoveKeyFileValue(list, "Default Applications", package.MimeType), mimeApps, kEncodingUTF8))
        return false;
    if (ANotify)
        UpdateUserDesktopDatabases();
    return true;
}

// Returns kAbsentText for an unusable extension or a launcher that cannot be found or read, and
// empty text when the launcher has no Exec.
std::string GetFileAssociationCommand(const std::string& AExtension)
{
    const std::string extension = NormalisedExtension(AExtension);
    if (extension.empty())
        return kAbsentText;
    // Our own packages first: the MIME database notices new files only some seconds later.
    TUserPackage package;
    const std::string type =
        FindUserPackage(extension, false, package) ? package.MimeType : MimeTypeForExtension(extension);
    const std::string launcher = FindDesktopFile(DefaultDesktopIdForMimeType(type));
    std::string text, exec;
    if (launcher.empty() || !TryReadUTF8File(launcher, text))
        return kAbsentText;
    if (!ReadKeyFileValue(text, "Desktop Entry", "Exec", exec))
        return {};
    // A quoted program is taken whole, so a quote inside a Linux path survives.
    std::vector<std::string> arguments;
    bool firstQuoted = false;
    // A quoted first Exec word is returned whole; otherwise the command line is cut at its first
    // quote by TrimAssociationCommand.
    if (ParseExecCommand(exec, arguments, firstQuoted) && firstQuoted)
        return arguments[0];
    return TrimAssociationCommand(ExecCommandLine(exec));
}

// Strings of two characters or fewer pass unchanged. Otherwise a leading quote is dropped, the
// rest is cut at the next quote, and trailing blanks and quotes go. So "\"/p/x\" %f" gives "/p/x",
// while "/p/x %f" holds no quote and only loses trailing blanks.
std::string TrimAssociationCommand(const std::string& ACommand)
{
    std::string command = ACommand;
    if (command.size() <= 2)
        return command;
    if (command[0] == '"')
        command.erase(0, 1);
    if (const size_t quote = command.find('"'); quote != std::string::npos)
        command.erase(quote);
    while (!command.empty() && (command.back() == ' ' || command.back() == '"'))
        command.pop_back();
    return command;
}

// Without a probe, administrator means an effective uid of 0.
bool IsUserAdmin() { return gUserAdminProbe ? gUserAdminProbe() : geteuid() == 0; }

void SetUserAdminProbe(std::function<bool()> AProbe) { gUserAdminProbe = std::move(AProbe); }

// Each path is resolved through ResolvedPath, and equal results count as the same program.
bool IsSameProgramPath(const std::string& A, const std::string& B) { return ResolvedPath(A) == ResolvedPath(B); }

// Without a set path, the helper is kSystemAutostartHelperName in the application's own folder.
std::string AutostartHelperPath()
{
    if (!gAutostartHelperPath.empty())
        return gAutostartHelperPath;
    const std::string folder = QStringToUtf8(QCoreApplication::applicationDirPath());
    return folder.empty() ? std::string() : folder + kPathDelim + kSystemAutostartHelperName;
}

void SetAutostartHelperPath(const std::string& APath) { gAutostartHelperPath = APath; }

// Runs pkexec with the helper and AParameters and waits up to kElevationLimitMs. The result is
// True only for a normal exit with code 0. The helper's standard output is discarded, and its
// error output reaches this process's error output.
bool RunElevated(const std::vector<std::string>& AParameters)
{
    const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
    const std::string helper = AutostartHelperPath();
    // pkexec wants an absolute program and would run whatever PATH offers else.
    if (pkexec.isEmpty() || helper.empty() || helper[0] != kPathDelim || access(helper.c_str(), X_OK) != 0)
        return false;
    QStringList arguments{Utf8ToQString(helper)};
    for (const std::string& parameter : AParameters)
        arguments << Utf8ToQString(parameter);
    QProcess process;
    process.setProgram(pkexec);
    process.setArguments(arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    // Either finishing or an error ends the current loop run; the timer kills the process, whose
    // finished signal then ends the run.
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&limit, &QTimer::timeout, &process, &QProcess::kill);
    process.start();
    // A pkexec that does not start gives False before the time limit is started.
    if (!process.waitForStarted())
        return false;
    limit.start(kElevationLimitMs);
    // Painting goes on while the desktop asks for the password; a second
    // click on the window that started this does not.
    while (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
