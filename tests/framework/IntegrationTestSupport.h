/*
 * Builds throwaway XDG folder trees under the test root for system-integration tests.
 * OtherProgramEnvironment is a global gtest environment that runs once: it registers a MIME type
 * with an "*.oth" glob in the system data folder, compiles it with update-mime-database, and
 * writes a desktop entry and a mimeapps.list default that hand that type to kOtherProgram.
 * IntegrationFolders is the per-test fixture. Before each test it wipes and recreates the home
 * tree and the system config folder, but it leaves the system data folder, and the MIME setup
 * inside it, in place. It also sets an environment flag for the length of each test.
 */
#pragma once
// Fresh per-user and system XDG folders for each system-integration test, and
// "Other", a program the system folders associate with "*.oth", set up once
// before the first test (the MIME database reads its folders once).

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace integrationtest {

namespace fs = std::filesystem;

// The path holds a space, which is why the Exec line below wraps it in double quotes.
inline const std::string kOtherProgram = "/opt/Other Suite/other";
inline const std::string kOtherType = "application/x-otherdoc";

inline fs::path Root() { return tktest::TestRoot(); }
inline fs::path UserConfig() { return Root() / "home/.config"; }
inline fs::path UserData() { return Root() / "home/.local/share"; }
inline fs::path SystemConfig() { return Root() / "etc/xdg"; }
inline fs::path SystemData() { return Root() / "usr/share"; }

// Paths go through ShellQuote before they are spliced into the command lines passed to RunCommand.
inline std::string Quote(const fs::path& APath) { return tktest::ShellQuote(APath.string()); }

class OtherProgramEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        fs::create_directories(SystemData() / "mime/packages");
        fs::create_directories(SystemData() / "applications");
        tktest::WriteFileBytes((SystemData() / "mime/packages/other.xml").string(),
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                               "  <mime-type type=\"" +
                                   kOtherType +
                                   "\">\n"
                                   "    <comment>Other document</comment>\n"
                                   "    <glob pattern=\"*.oth\"/>\n"
                                   "  </mime-type>\n</mime-info>\n");
        // Builds the MIME cache from packages/other.xml; stderr is folded into the captured output
        // and the result is not checked.
        tktest::RunCommand("update-mime-database " + Quote(SystemData() / "mime") + " 2>&1");
        tktest::WriteFileBytes((SystemData() / "applications/other.desktop").string(),
                               "[Desktop Entry]\nType=Application\nName=Other\nExec=\"" + kOtherProgram +
                                   "\" %U\nMimeType=" + kOtherType + ";\n");
        // Makes other.desktop the default handler for kOtherType in the system applications
        // folder.
        tktest::WriteFileBytes((SystemData() / "applications/mimeapps.list").string(),
                               "[Default Applications]\n" + kOtherType + "=other.desktop\n");
    }
};

class IntegrationFolders : public testing::Test {
protected:
    void SetUp() override
    {
        // Only the home tree and the system config folder are reset; SystemData() keeps what the
        // environment wrote, because the MIME database reads its folders only once.
        for (const fs::path& folder : {Root() / "home", SystemConfig()}) {
            fs::remove_all(folder);
            fs::create_directories(folder);
        }
        fs::create_directories(UserConfig());
        fs::create_directories(UserData());
        setenv("TINKOLA_NO_DESKTOP_UPDATE", "1", 1);
    }
    void TearDown() override { unsetenv("TINKOLA_NO_DESKTOP_UPDATE"); }

    // desktop-file-validate's complaints about a file, "" when it passes.
    static std::string ValidationErrors(const fs::path& AFile)
    {
        int code = -1;
        std::string output = tktest::RunCommand("desktop-file-validate " + Quote(AFile) + " 2>&1", &code);
        // A nonzero exit code is folded into the returned text, so any failure, even a silent one,
        // gives a non-empty result; a zero code returns whatever the tool printed.
        return code == 0 ? output : "exit " + std::to_string(code) + ": " + output;
    }
};

} // namespace integrationtest
