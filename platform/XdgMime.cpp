/*
 * Writes and reads per-user shared-mime-info packages, asks Qt's MIME database for an extension's
 * type, and finds a type's default application. To find it, the mimeapps.list files are read in
 * XDG order and the first listed id whose desktop file is installed is taken. The folder helpers
 * give "" when the XDG base folder is unknown, and the lookups skip such folders. Reading a list
 * goes through ReadKeyFileValue, so its values arrive unescaped. UpdateUserDesktopDatabases runs
 * the desktop's cache tools on the same per-user folders, outside any shell.
 */
#include "XdgMime.h"

#include "QorBasic.h"
#include "QorFileAndDirFuncs.h"
#include "QorTextFiles.h"
#include "XdgDesktopEntry.h"

#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <cstdlib>
#include <sys/stat.h>

namespace {

// stat follows symbolic links, so a link to a regular file counts. Folders, FIFOs and devices are
// refused, so PackageMimeTypeForExtension never opens them.
bool IsRegularFile(const std::string& APath)
{
    struct stat info;
    return stat(APath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// All five predefined XML entities are escaped, so the result fits both element text and attribute
// values in double quotes.
std::string EscapeXml(const std::string& AText)
{
    std::string escaped;
    for (char c : AText) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// A read that fails with EFoundationError, as for a missing list, becomes empty text.
// ReadKeyFileValue then finds no key, so such a file is just skipped in the chain.
std::string ReadUTF8File(const std::string& AFileName)
{
    try {
        return LoadTextFileWithEncoding(AFileName, kEncodingUTF8);
    } catch (const EFoundationError&) {
        return {};
    }
}

// The desktop ids a mimeapps.list names for the type as default, in order.
std::vector<std::string> DefaultIds(const std::string& AListFile, const std::string& AMimeType)
{
    // The value is split at ';', each id trimmed and empty ones skipped: "a.desktop; ;b.desktop;"
    // gives {"a.desktop", "b.desktop"}.
    std::string value;
    std::vector<std::string> ids;
    if (!ReadKeyFileValue(ReadUTF8File(AListFile), "Default Applications", AMimeType, value))
        return ids;
    size_t start = 0;
    while (start < value.size()) {
        size_t end = value.find(';', start);
        if (end == std::string::npos)
            end = value.size();
        const std::string id = Trim(value.substr(start, end - start));
        if (!id.empty())
            ids.push_back(id);
        start = end + 1;
    }
    return ids;
}

// The tool is looked up in PATH; if it is absent nothing runs. Arguments go as a list, with no
// shell. Errors are forwarded and output discarded. It waits 5 s for the start and 10 s for the
// end; on timeout the tool is killed and reaped for up to 1 s. A tool that never starts is not
// waited for.
void RunTool(const QString& ATool, const QStringList& AArguments)
{
    const QString program = QStandardPaths::findExecutable(ATool);
    if (program.isEmpty())
        return;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, AArguments);
    if (process.waitForStarted(5000) && !process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(1000);
    }
}

} // namespace

// Each of the four folder helpers appends a fixed sub-path to the XDG base folder, or gives ""
// when that base is unknown, so callers must check for empty before building paths.
std::string UserMimePackagesFolder()
{
    const std::string home = XdgDataHome();
    return home.empty() ? std::string() : home + "/mime/packages";
}

std::string UserApplicationsFolder()
{
    const std::string home = XdgDataHome();
    return home.empty() ? std::string() : home + "/applications";
}

std::string UserMimeAppsListFile()
{
    const std::string home = XdgConfigHome();
    return home.empty() ? std::string() : home + "/mimeapps.list";
}

std::string UserHicolorIconsFolder()
{
    const std::string home = XdgDataHome();
    return home.empty() ? std::string() : home + "/icons/hicolor";
}

// The type, description, icon name and extension are all XML-escaped. The glob is "*." plus the
// extension, and the icon element appears only for a non-empty name. The result is SaveTextFile's.
bool WriteMimePackage(const std::string& AFileName, const std::string& AMimeType, const std::string& ADescription,
                      const std::string& AExtension, const std::string& AIconName)
{
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                             "  <mime-type type=\"" +
        EscapeXml(AMimeType) +
        "\">\n"
        "    <comment>" +
        EscapeXml(ADescription) +
        "</comment>\n" +
        (AIconName.empty() ? std::string() : "    <icon name=\"" + EscapeXml(AIconName) + "\"/>\n") +
        "    <glob pattern=\"*." +
        EscapeXml(AExtension) +
        "\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n";
    return SaveTextFile(text, AFileName, kEncodingUTF8);
}

// Each mime-type element sets the current type, and the first glob after it that matches "*." plus
// the extension, ignoring case, returns that type. A glob before any mime-type is ignored. A parse
// error ends the loop with "".
std::string PackageMimeTypeForExtension(const std::string& AFileName, const std::string& AExtension)
{
    if (!IsRegularFile(AFileName))
        return {};
    QFile file(QString::fromStdString(AFileName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString wanted = QStringLiteral("*.") + QString::fromStdString(AExtension);
    QXmlStreamReader xml(&file);
    QString type;
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("mime-type"))
            type = xml.attributes().value(QLatin1String("type")).toString();
        else if (xml.name() == QLatin1String("glob") && !type.isEmpty() &&
                 xml.attributes().value(QLatin1String("pattern")).compare(wanted, Qt::CaseInsensitive) == 0)
            return type.toStdString();
    }
    return {};
}

std::string MimeTypeForExtension(const std::string& AExtension)
{
    // A made-up name "x." plus the extension, with MatchExtension, lets only the name decide, so
    // no file is read. The database's default type counts as none.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + QString::fromStdString(AExtension),
                                                           QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return {};
    return type.name().toStdString();
}

std::string FindDesktopFile(const std::string& ADesktopId)
{
    // An id holding '/' is refused, so a lookup stays inside the applications folders. The data
    // home is searched first, then each data folder, and the first regular file wins.
    if (ADesktopId.empty() || ADesktopId.find('/') != std::string::npos)
        return {};
    std::vector<std::string> folders{XdgDataHome()};
    for (const std::string& folder : XdgDataDirs())
        folders.push_back(folder);
    for (const std::string& folder : folders) {
        if (folder.empty())
            continue;
        const std::string path = folder + "/applications/" + ADesktopId;
        if (IsRegularFile(path))
            return path;
    }
    return {};
}

std::string DefaultDesktopIdForMimeType(const std::string& AMimeType)
{
    if (AMimeType.empty())
        return {};
    // The chain order is: config home, each config folder, data home's applications, each data
    // folder's applications.
    std::vector<std::string> lists;
    if (const std::string home = XdgConfigHome(); !home.empty())
        lists.push_back(home + "/mimeapps.list");
    for (const std::string& folder : XdgConfigDirs())
        lists.push_back(folder + "/mimeapps.list");
    if (const std::string home = XdgDataHome(); !home.empty())
        lists.push_back(home + "/applications/mimeapps.list");
    for (const std::string& folder : XdgDataDirs())
        lists.push_back(folder + "/applications/mimeapps.list");
    // Within a list, ids are tried in order. An id whose desktop file is not installed falls
    // through to the next id, then to the next list.
    for (const std::string& list : lists) {
        for (const std::string& id : DefaultIds(list, AMimeType)) {
            if (!FindDesktopFile(id).empty())
                return id;
        }
    }
    return {};
}

void UpdateUserDesktopDatabases()
{
    // Only the exact value "1" turns the update off.
    if (qEnvironmentVariable("TINKOLA_NO_DESKTOP_UPDATE") == QLatin1String("1"))
        return;
    const std::string home = XdgDataHome();
    if (home.empty())
        return;
    // The MIME cache is rebuilt from the mime folder, which holds the packages folder the packages
    // are written to.
    RunTool(QStringLiteral("update-mime-database"), {QString::fromStdString(home + "/mime")});
    RunTool(QStringLiteral("update-desktop-database"), {QString::fromStdString(home + "/applications")});
}
