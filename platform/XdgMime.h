#pragma once
// The per-user MIME and default-application files of the desktop, and the
// lookups across the XDG folders that tell which program opens a file type.
//
// A MIME package is a shared-mime-info XML file in <data home>/mime/packages
// declaring one type with a comment and a "*.ext" glob. The default
// application of a type is the first desktop id listed for it under
// [Default Applications] in the mimeapps.list chain: <config home>, each
// config folder, <data home>/applications, each data folder's applications.
// No Qt type appears here; the MIME database behind MimeTypeForExtension is
// Qt's.

#include <string>
#include <vector>

std::string UserMimePackagesFolder(); // <data home>/mime/packages
std::string UserApplicationsFolder(); // <data home>/applications
std::string UserMimeAppsListFile();   // <config home>/mimeapps.list
std::string UserHicolorIconsFolder(); // <data home>/icons/hicolor

// Writes the package (the description and extension XML-escaped), naming
// the type's icon when AIconName is not empty; the writer's result.
bool WriteMimePackage(const std::string& AFileName, const std::string& AMimeType, const std::string& ADescription,
                      const std::string& AExtension, const std::string& AIconName = {});
// The type the package file declares with the glob "*." + AExtension (no
// regard to case, as shared-mime-info matches), else "". A file that is
// missing or no package gives "".
std::string PackageMimeTypeForExtension(const std::string& AFileName, const std::string& AExtension);

// The MIME database's type for a file name with the extension; "" for none
// (application/octet-stream).
std::string MimeTypeForExtension(const std::string& AExtension);

// The first desktop id of the chain that names an installed desktop file; "" for none.
std::string DefaultDesktopIdForMimeType(const std::string& AMimeType);
// The installed desktop file of a desktop id: <data home>/applications, then each data folder's; "" for none.
std::string FindDesktopFile(const std::string& ADesktopId);

// Refreshes the per-user MIME cache and desktop database with the desktop's
// own tools when they are installed (argument lists, no shell, a time limit;
// failures ignored). TINKOLA_NO_DESKTOP_UPDATE=1 turns it off.
void UpdateUserDesktopDatabases();
