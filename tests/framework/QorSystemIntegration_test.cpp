/*
 * Tests the autostart, shortcut and file-association functions against the test's own config and
 * data folders, and checks the written launchers with ValidationErrors and the desktop's own
 * tools. The autostart tests cover round trips of unusual paths, the user and all-users scopes,
 * and the rule that names must be plain file names. The shortcut tests map each kind onto its
 * folder. The association tests cover writing and removing the MIME package, the hidden launcher
 * and the icon, refusing extensions that would widen the glob, and leaving other programs'
 * associations alone. Command trimming and the replaceable admin probe are checked at the end.
 */
#include "QorSystemIntegration.h"

#include "IntegrationTestSupport.h"
#include "QorTypes.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace integrationtest;

// Provides the other program's association for OTH that
// OtherProgramsAssociationsAreReadNeverRemoved reads but must not remove.
const auto* const gOther = testing::AddGlobalTestEnvironment(new OtherProgramEnvironment);

const std::string kProgram = "/opt/Tinkola/tinkola";

fs::path AutostartFolder(bool AAllUsers)
{
    // true selects the system config folder, false the user's.
    return AAllUsers ? SystemConfig() / "autostart" : UserConfig() / "autostart";
}

class SystemIntegration : public IntegrationFolders { };

TEST_F(SystemIntegration, AutostartEntriesRoundTripPathsWithShellAndFieldCharacters)
{
    const std::string paths[] = {kProgram,
                                 "/opt/Tin kola/tinkola",
                                 "/opt/\"Q\"/tinkola",
                                 "/opt/$HOME/tinkola",
                                 "/opt/100%/tinkola",
                                 "/opt/a\\b/tin kola"};
    // Only the all-users folder needs creating; the user's is made on demand.
    fs::create_directories(AutostartFolder(true));
    for (bool allUsers : {false, true}) {
        for (const std::string& path : paths) {
            for (const std::string& arguments : {std::string("-tray"), std::string()}) {
                SCOPED_TRACE(path + " [" + arguments + "] all users " + std::to_string(allUsers));
                // The fourth argument false writes the entry; true removes it, as the later calls
                // show.
                ASSERT_TRUE(SetAutostartEntry("Tinkola", path, arguments, false, allUsers));
                const fs::path file = AutostartFolder(allUsers) / "Tinkola-run.desktop";
                EXPECT_EQ(ValidationErrors(file), "");
                // A preset value proves that the reads overwrite it, and that a failed read clears
                // it to "".
                std::string read = "stale";
                EXPECT_TRUE(GetAutostartEntry("Tinkola", path, allUsers, read));
                EXPECT_EQ(read, arguments);
                // Another program's path is not this entry.
                EXPECT_FALSE(GetAutostartEntry("Tinkola", "/usr/bin/other", allUsers, read));
                EXPECT_EQ(read, "");
            }
        }
    }
    // The two scopes are separate files.
    EXPECT_TRUE(SetAutostartEntry("Tinkola", kProgram, "", false, true));
    // Removing the user entry leaves the all-users file, so only the all-users read still finds
    // it.
    EXPECT_TRUE(SetAutostartEntry("Tinkola", kProgram, "", true, false));
    std::string read;
    EXPECT_FALSE(GetAutostartEntry("Tinkola", kProgram, false, read));
    EXPECT_TRUE(GetAutostartEntry("Tinkola", kProgram, true, read));
}

TEST_F(SystemIntegration, AutostartFolderOfTheUserIsMadeThatOfAllUsersIsNot)
{
    ASSERT_FALSE(fs::exists(AutostartFolder(false)));
    EXPECT_TRUE(SetAutostartEntry("Tinkola", kProgram, "", false, false));
    EXPECT_TRUE(fs::exists(AutostartFolder(false) / "Tinkola-run.desktop"));

    std::string read;
    // The all-users folder is never created, so writing there fails and leaves nothing behind.
    EXPECT_FALSE(SetAutostartEntry("Tinkola", kProgram, "", false, true));
    EXPECT_FALSE(fs::exists(AutostartFolder(true)));
    EXPECT_FALSE(GetAutostartEntry("Tinkola", kProgram, true, read));
    // Removing an entry that is absent counts as success.
    EXPECT_TRUE(SetAutostartEntry("Tinkola", kProgram, "", true, true)); // nothing there to remove
}

TEST_F(SystemIntegration, EntryAndShortcutNamesMustBePlainFileNames)
{
    fs::create_directories(AutostartFolder(false) / "sub");
    // The length 5 keeps the embedded NUL, which must also be refused.
    for (const std::string& name : {std::string(), std::string("."), std::string(".."), std::string("../escape"),
                                    std::string("sub/inner"), std::string("nul\0x", 5)}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(SetAutostartEntry(name, kProgram, "", false, false));
        EXPECT_FALSE(SetAutostartEntry(name, kProgram, "", true, false));
        EXPECT_EQ(GetShortcutPath(name, kShortcutStartup, ""), "");
        EXPECT_FALSE(CreateShortcut(kProgram, "", name, "", kShortcutStartup));
    }
    // An empty program path is refused as well.
    EXPECT_FALSE(SetAutostartEntry("Tinkola", "", "", false, false));
    EXPECT_TRUE(fs::is_empty(AutostartFolder(false) / "sub"));
    // A name with "../" would have landed one folder up; the file must not exist.
    EXPECT_FALSE(fs::exists(UserConfig() / "escape-run.desktop"));
}

TEST_F(SystemIntegration, ShortcutKindsMapOntoTheDesktopFolders)
{
    tktest::TempDir own;
    struct Case {
        int32_t kind;
        // The trailing "/" given to GetShortcutPath for the folder kind must not double the
        // separator in the result.
        std::string path; // "" for a kind without a folder
        bool made;        // the folder is created when missing
    };
    const Case cases[] = {
        {kShortcutDesktop, (Root() / "home/Desktop/Tinkola.desktop").string(), true},
        {kShortcutStartup, (UserConfig() / "autostart/Tinkola.desktop").string(), true},
        {kShortcutCommonDesktop, "", false},
        {kShortcutCommonStartup, (SystemConfig() / "autostart/Tinkola.desktop").string(), false},
        {kShortcutSendTo, "", false},
        {kShortcutFolder, own.file("Tinkola.desktop"), false},
        {9, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(GetShortcutPath("Tinkola", c.kind, own.str() + "/"), c.path);
        EXPECT_FALSE(ShortcutExists("Tinkola", c.kind, own.str()));
        // CreateShortcut takes the folder without a trailing "/".
        const bool created = CreateShortcut(kProgram, "-tray", "Tinkola", own.str(), c.kind);
        if (c.path.empty()) {
            EXPECT_FALSE(created);
            // Deleting a kind that has no folder still reports success.
            EXPECT_TRUE(DeleteShortcut("Tinkola", c.kind, own.str()));
            continue;
        }
        if (!c.made && !fs::exists(fs::path(c.path).parent_path())) {
            // The first attempt fails when the folder is absent; once the test makes it, the same
            // call succeeds.
            EXPECT_FALSE(created); // the system's folder is never made
            fs::create_directories(fs::path(c.path).parent_path());
            EXPECT_TRUE(CreateShortcut(kProgram, "-tray", "Tinkola", own.str(), c.kind));
        } else {
            EXPECT_TRUE(created);
        }
        EXPECT_TRUE(ShortcutExists("Tinkola", c.kind, own.str()));
        EXPECT_EQ(ValidationErrors(c.path), "");
        const std::string text = tktest::ReadFileBytes(c.path);
        // Exec quotes the program and appends the arguments; Path is the program's folder.
        EXPECT_NE(text.find("Exec=\"/opt/Tinkola/tinkola\" -tray\n"), std::string::npos) << text;
        EXPECT_NE(text.find("Path=/opt/Tinkola\n"), std::string::npos) << text;
        struct stat info { };
        ASSERT_EQ(stat(c.path.c_str(), &info), 0);
        // Desktops start only launchers marked executable.
        EXPECT_EQ((info.st_mode & 0111) != 0, c.kind == kShortcutDesktop);
        EXPECT_TRUE(DeleteShortcut("Tinkola", c.kind, own.str()));
        EXPECT_FALSE(fs::exists(c.path));
    }
}

TEST_F(SystemIntegration, DeletingWhatIsMissingSucceeds)
{
    fs::create_directories(AutostartFolder(true));
    for (bool allUsers : {false, true})
        EXPECT_TRUE(SetAutostartEntry("Tinkola", kProgram, "", true, allUsers)) << allUsers;
    // Kinds 0 to 5 all accept deletion of a missing shortcut.
    for (int32_t kind = 0; kind <= 5; ++kind)
        EXPECT_TRUE(DeleteShortcut("Tinkola", kind, (Root() / "home").string())) << kind;
}

TEST(SystemIntegrationCommand, TrimmingKeepsTheProgramOfACommandLine)
{
    struct Case {
        std::string command, program;
    };
    // A quoted program yields what is inside the quotes. An unquoted command is kept whole. A
    // trailing quote and blanks are cut, so "/opt/P/x\"  " gives "/opt/P/x".
    const Case cases[] = {
        {"\"/opt/P/x\" %f", "/opt/P/x"},
        {"\"/opt/P/x\" \"%1\"", "/opt/P/x"},
        {"/opt/P/x %1", "/opt/P/x %1"}, // unquoted stays as it is
        {"/opt/P/x\"  ", "/opt/P/x"},
        {"\"\"", "\"\""}, // two characters or fewer are left alone
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrimAssociationCommand(c.command), c.program) << c.command;
}

TEST_F(SystemIntegration, UnknownOrEmptyExtensionsHaveNoAssociation)
{
    // A bare dot or a capitalised unknown extension behaves like an unknown one.
    for (const char* extension : {"", ".", "nosuchext", ".NOSUCHEXT"})
        EXPECT_EQ(GetFileAssociationCommand(extension), kAbsentText) << extension;
    EXPECT_FALSE(AssociateFileType("", "Tinkola Settings", kProgram, "%1", "", false));
    EXPECT_FALSE(AssociateFileType("xjs", "", kProgram, "%1", "", false));
    // The file id is built from the description, and these letters are all dropped from it, so
    // nothing is left to name the files.
    EXPECT_FALSE(AssociateFileType("xjs", "日本", kProgram, "%1", "", false)); // no file id is left
    EXPECT_FALSE(RemoveFileAssociation("", false));
    // Removing an extension that was never associated fails.
    EXPECT_FALSE(RemoveFileAssociation("xjs", false));
}

// An extension ends up in the glob "*.<ext>": "*" would claim every file with
// a dot. Glob characters, "/", blanks and control characters are refused.
TEST_F(SystemIntegration, ExtensionsThatAreNoPlainExtensionAreRefused)
{
    // The string of length 3 keeps its NUL; "xjs\n*" shows a newline cannot smuggle in a second
    // glob.
    for (const std::string& extension : std::initializer_list<std::string>{"*", ".*", "x?", "[ab]", "a]", "a/b", "a b", "a\tb", "xjs\n*", "a\x7F", std::string("a\0b", 3)}) {
        EXPECT_FALSE(AssociateFileType(extension, "Tinkola Settings", kProgram, "%1", "", false)) << extension;
        EXPECT_FALSE(RemoveFileAssociation(extension, false)) << extension;
        EXPECT_EQ(GetFileAssociationCommand(extension), kAbsentText) << extension;
    }
    // Refused extensions leave no package or launcher behind.
    EXPECT_FALSE(fs::exists(UserData() / "mime/packages/TinkolaSettings.xml"));
    EXPECT_FALSE(fs::exists(UserData() / "applications/TinkolaSettings.desktop"));
    // Letters of other scripts, digits, "-", "_" and inner dots stay usable.
    for (const char* extension : {"tar.gz", "x-y_2", "ä"}) {
        EXPECT_TRUE(AssociateFileType(extension, "Tinkola Settings", kProgram, "%1", "", false)) << extension;
        EXPECT_TRUE(RemoveFileAssociation(extension, false)) << extension;
    }
}

TEST_F(SystemIntegration, AssociationIsFoundByTheDesktopsToolsAndRemovedAgain)
{
    // GLib lists only launchers whose program exists.
    const fs::path programFile = Root() / "home/opt/Tin kola/tinkola";
    fs::create_directories(programFile.parent_path());
    // The program file is created and made executable because GLib lists only launchers whose
    // program exists.
    tktest::WriteFileBytes(programFile.string(), "#!/bin/sh\n");
    fs::permissions(programFile, fs::perms::owner_all);
    const std::string program = programFile.string();
    // An existing mimeapps.list for another type must come through the association and its removal
    // byte-for-byte.
    tktest::WriteFileBytes((UserConfig() / "mimeapps.list").string(),
                           "[Added Associations]\ntext/plain=editor.desktop;\n\n[Default Applications]\n"
                           "text/plain=editor.desktop\n");
    // The extension is given in capitals, and the description holds XML special characters.
    ASSERT_TRUE(AssociateFileType("XJS", "Tinkola Settings <&>", program, "%1", "", false));
    const fs::path package = UserData() / "mime/packages/TinkolaSettings.xml";
    const fs::path launcher = UserData() / "applications/TinkolaSettings.desktop";
    ASSERT_TRUE(fs::exists(package));
    // The package escapes the description as XML, while the launcher's Name keeps it raw.
    EXPECT_NE(tktest::ReadFileBytes(package.string()).find("<comment>Tinkola Settings &lt;&amp;&gt;</comment>"),
              std::string::npos);
    EXPECT_EQ(ValidationErrors(launcher), "");
    // The "%1" argument becomes %f in Exec. The type is "application/x-" plus the lowercased file
    // id, and NoDisplay keeps the launcher out of menus.
    EXPECT_EQ(tktest::ReadFileBytes(launcher.string()),
              "[Desktop Entry]\nType=Application\nName=Tinkola Settings <&>\nExec=\"" + program +
                  "\" %f\n"
                  "MimeType=application/x-tinkolasettings;\nNoDisplay=true\n");
    // The lookup ignores case and a leading dot.
    for (const char* extension : {"xjs", ".xjs", "XJS"})
        EXPECT_EQ(GetFileAssociationCommand(extension), program) << extension;

    // The desktop's own tools agree.
    const std::string type = "application/x-tinkolasettings";
    EXPECT_EQ(tktest::RunCommand("xdg-mime query default " + type + " 2>/dev/null"), "TinkolaSettings.desktop\n");
    EXPECT_NE(tktest::RunCommand("GIO_USE_VFS=local gio mime " + type + " 2>&1").find("TinkolaSettings.desktop"),
              std::string::npos);
    // The MIME database is rebuilt first, so that xdg-mime can map the file's extension to the new
    // type.
    tktest::RunCommand("update-mime-database " + Quote(UserData() / "mime") + " 2>&1");
    tktest::TempDir files;
    tktest::WriteFileBytes(files.file("x.xjs"), "[Settings]\n");
    EXPECT_EQ(tktest::RunCommand("XDG_CURRENT_DESKTOP=GNOME GIO_USE_VFS=local xdg-mime query filetype " +
                                 tktest::ShellQuote(files.file("x.xjs")) + " 2>/dev/null"),
              type + "\n");

    // Removal also accepts a dotted, capitalised extension.
    ASSERT_TRUE(RemoveFileAssociation(".XJS", false));
    EXPECT_EQ(GetFileAssociationCommand("xjs"), kAbsentText);
    EXPECT_FALSE(fs::exists(package));
    EXPECT_FALSE(fs::exists(launcher));
    EXPECT_EQ(tktest::ReadFileBytes((UserConfig() / "mimeapps.list").string()),
              "[Added Associations]\ntext/plain=editor.desktop;\n\n[Default Applications]\n"
              "text/plain=editor.desktop\n");
}

// The association's icon: the program's own (its window icon) unless the
// caller names one, installed in the user's icon theme folder, named by the
// launcher and the MIME package, and taken away with the association.
TEST_F(SystemIntegration, AssociationIconIsInstalledNamedAndRemoved)
{
    const fs::path hicolor = UserData() / "icons/hicolor";
    const auto iconFile = [&](int ASize, const std::string& AName) {
        return hicolor / (std::to_string(ASize) + "x" + std::to_string(ASize)) / "apps" / (AName + ".png");
    };
    tktest::TempDir files;
    // A 256-pixel image file, to check installation up to that size.
    QImage large(256, 256, QImage::Format_ARGB32);
    large.fill(Qt::darkCyan);
    ASSERT_TRUE(large.save(QString::fromStdString(files.file("large.png"))));
    // A 48-pixel window icon, to check that only sizes up to 48 are installed from it.
    QPixmap program(48, 48);
    program.fill(Qt::darkRed);

    struct Case {
        const char* name;
        QIcon windowIcon;
        std::string location;
        std::string iconName;       // in the launcher and the package; "" for none
        std::vector<int> installed; // sizes of the installed picture
    };
    // No location uses the window icon. A file with ",0" uses that image. A theme name is written
    // as it stands and installs nothing. Neither gives no Icon line and no package icon.
    const std::vector<Case> cases = {
        {"program's icon", QIcon(program), "", "TinkolaSettings", {16, 24, 32, 48}},
        {"image file with an index", QIcon(), files.file("large.png") + ",0", "TinkolaSettings",
         {16, 24, 32, 48, 64, 128, 256}},
        {"theme icon name", QIcon(program), "accessories-text-editor", "accessories-text-editor", {}},
        {"no icon at all", QIcon(), "", "", {}},
    };
    for (const Case& c : cases) {
        // The window icon stands for the program's own icon.
        QGuiApplication::setWindowIcon(c.windowIcon);
        ASSERT_TRUE(AssociateFileType("xjs", "Tinkola Settings", kProgram, "%1", c.location, false)) << c.name;
        const fs::path launcher = UserData() / "applications/TinkolaSettings.desktop";
        const std::string package = tktest::ReadFileBytes((UserData() / "mime/packages/TinkolaSettings.xml").string());
        EXPECT_EQ(ValidationErrors(launcher), "") << c.name;
        const std::string entry = tktest::ReadFileBytes(launcher.string());
        if (c.iconName.empty()) {
            EXPECT_EQ(entry.find("Icon="), std::string::npos) << c.name;
            EXPECT_EQ(package.find("<icon"), std::string::npos) << c.name;
        } else {
            EXPECT_NE(entry.find("\nIcon=" + c.iconName + "\n"), std::string::npos) << c.name << entry;
            EXPECT_NE(package.find("<icon name=\"" + c.iconName + "\"/>"), std::string::npos) << c.name;
        }
        // Every standard size is checked, so extra installed sizes fail the test as well as
        // missing ones.
        for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
            const bool wanted = std::find(c.installed.begin(), c.installed.end(), size) != c.installed.end();
            const QImage image(QString::fromStdString(iconFile(size, "TinkolaSettings").string()));
            EXPECT_EQ(!image.isNull(), wanted) << c.name << " " << size;
            if (wanted) {
                EXPECT_EQ(image.size(), QSize(size, size)) << c.name;
            }
        }
        // Only the installed program's icon is checked through the desktop tools.
        if (c.location.empty() && !c.iconName.empty()) {
            // The desktop's own tools find the type of a file and name its icon.
            tktest::RunCommand("update-mime-database " + Quote(UserData() / "mime") + " 2>&1");
            tktest::WriteFileBytes(files.file("x.xjs"), "[Settings]\n");
            EXPECT_EQ(tktest::RunCommand("XDG_CURRENT_DESKTOP=GNOME GIO_USE_VFS=local xdg-mime query filetype " +
                                         tktest::ShellQuote(files.file("x.xjs")) + " 2>/dev/null"),
                      "application/x-tinkolasettings\n");
            EXPECT_NE(tktest::RunCommand("GIO_USE_VFS=local gio info -a standard::icon " +
                                         tktest::ShellQuote(files.file("x.xjs")) + " 2>&1")
                          .find(" " + c.iconName + ","),
                      std::string::npos);
        }
        ASSERT_TRUE(RemoveFileAssociation("xjs", false)) << c.name;
        // Removal also deletes the installed icon files.
        for (const int size : c.installed)
            EXPECT_FALSE(fs::exists(iconFile(size, "TinkolaSettings"))) << c.name << " " << size;
    }
    // Resets the global window icon so later tests do not inherit it.
    QGuiApplication::setWindowIcon(QIcon());
}

TEST_F(SystemIntegration, RemovalWithAMissingPieceFailsButTheExtensionIsGone)
{
    ASSERT_TRUE(AssociateFileType("xjs", "Tinkola Settings", kProgram, "%1", "", false));
    // The launcher is removed to make the removal fail part-way.
    fs::remove(UserData() / "applications/TinkolaSettings.desktop");
    EXPECT_FALSE(RemoveFileAssociation("xjs", false));
    // Removal still deletes the package, so the extension is no longer associated.
    EXPECT_FALSE(fs::exists(UserData() / "mime/packages/TinkolaSettings.xml"));
    EXPECT_EQ(GetFileAssociationCommand("xjs"), kAbsentText);

    // A default the user gave another program is not ours to remove.
    ASSERT_TRUE(AssociateFileType("xjs", "Tinkola Settings", kProgram, "%1", "", false));
    // The user's default for the type now names another launcher.
    tktest::WriteFileBytes((UserConfig() / "mimeapps.list").string(),
                           "[Default Applications]\napplication/x-tinkolasettings=editor.desktop\n");
    // Removal fails and keeps the user's default untouched.
    EXPECT_FALSE(RemoveFileAssociation("xjs", false));
    EXPECT_EQ(tktest::ReadFileBytes((UserConfig() / "mimeapps.list").string()),
              "[Default Applications]\napplication/x-tinkolasettings=editor.desktop\n");
}

TEST_F(SystemIntegration, OtherProgramsAssociationsAreReadNeverRemoved)
{
    EXPECT_EQ(GetFileAssociationCommand("OTH"), kOtherProgram);
    // Another program's association is never removed, and its launcher stays in the system data
    // folder.
    EXPECT_FALSE(RemoveFileAssociation("oth", false));
    EXPECT_TRUE(fs::exists(SystemData() / "applications/other.desktop"));

    // Taking the extension over makes it ours; removing it gives it back.
    ASSERT_TRUE(AssociateFileType("oth", "Tinkola Other", kProgram, "\"%1\"", "", false));
    // Taking the extension over makes the lookup return this program.
    EXPECT_EQ(GetFileAssociationCommand("oth"), kProgram);
    ASSERT_TRUE(RemoveFileAssociation("oth", false));
    // Removing the takeover brings the other program's handler back.
    EXPECT_EQ(GetFileAssociationCommand("oth"), kOtherProgram);
}

TEST_F(SystemIntegration, NotifyingRefreshesTheUsersDesktopCaches)
{
    // With this variable unset, the last argument true makes the calls rebuild the caches checked
    // below.
    unsetenv("TINKOLA_NO_DESKTOP_UPDATE");
    ASSERT_TRUE(AssociateFileType("xjs", "Tinkola Settings", kProgram, "%1", "", true));
    EXPECT_TRUE(fs::exists(UserData() / "mime/mime.cache"));
    EXPECT_NE(tktest::ReadFileBytes((UserData() / "mime/globs2").string()).find("application/x-tinkolasettings:*.xjs"),
              std::string::npos);
    EXPECT_NE(tktest::ReadFileBytes((UserData() / "applications/mimeinfo.cache").string())
                  .find("application/x-tinkolasettings=TinkolaSettings.desktop"),
              std::string::npos);
    ASSERT_TRUE(RemoveFileAssociation("xjs", true));
    // Removing the association with refresh drops the extension from globs2.
    EXPECT_EQ(tktest::ReadFileBytes((UserData() / "mime/globs2").string()).find("xjs"), std::string::npos);
}

TEST(SystemIntegrationRights, AdminProbeCanBeReplaced)
{
    SetUserAdminProbe([] { return false; });
    // The replaced probe is used instead of the real check.
    EXPECT_FALSE(IsUserAdmin());
    SetUserAdminProbe(nullptr);
    // nullptr restores the default, which reports admin exactly when the effective user is root.
    EXPECT_EQ(IsUserAdmin(), geteuid() == 0);
    EXPECT_EQ(GetShellToken(), kNoShellToken);
}

} // namespace
