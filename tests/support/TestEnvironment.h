#pragma once
// Points HOME and every XDG folder at the test run's temporary tree, so no test
// reads or writes the real user's files; each test gets a runtime folder of
// its own, so what one test leaves there (a killed program's lock file, a
// socket) never meets another, in whatever order the tests run.

#include "TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tktest {

// A fresh XDG_RUNTIME_DIR, private to the user as the desktop makes it.
inline void UseFreshRuntimeFolder()
{
    namespace fs = std::filesystem;
    static int count = 0;
    const fs::path folder = TestRoot() / "runtime" / std::to_string(++count);
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

// Appended to the listeners by the test mains.
class TFreshRuntimeFolderPerTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { UseFreshRuntimeFolder(); }
};

// A fontconfig configuration that puts AFamily first wherever a program asks
// for the sans-serif family (Qt's default font asks for it), on top of the
// configuration in force, and keeps each family the tests name to the font
// files the project installs: so a test that measures text brings its font,
// and passes whatever the machine's desktop prefers and whatever other fonts
// it has. Returns the file's path.
inline std::string SansSerifFontConfig(const std::string& AFamily)
{
    namespace fs = std::filesystem;
    static const std::string outer = [] {
        const char* given = std::getenv("FONTCONFIG_FILE");
        return given && *given && fs::exists(given) ? std::string(given) : std::string("/etc/fonts/fonts.conf");
    }();
    std::string name = AFamily;
    std::erase(name, ' ');
    const fs::path folder = TestRoot() / "fontconfig";
    fs::create_directories(folder);
    const fs::path file = folder / (name + ".conf");
    WriteFileBytes(file.string(),
                   "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
                   "  <include ignore_missing=\"yes\">" + outer + "</include>\n"
                   // Liberation's second version (fonts-liberation2) shares the
                   // family name with the first, which the project installs, but
                   // not its metrics: a test naming the family gets the first.
                   "  <selectfont><rejectfont><glob>/usr/share/fonts/truetype/liberation2/*</glob></rejectfont>"
                   "</selectfont>\n"
                   "  <match target=\"pattern\">\n"
                   "    <test qual=\"any\" name=\"family\"><string>sans-serif</string></test>\n"
                   "    <edit name=\"family\" mode=\"prepend_first\" binding=\"strong\"><string>" + AFamily +
                   "</string></edit>\n  </match>\n</fontconfig>\n");
    return file.string();
}

// The family every test program (and every program a test starts) gets for
// sans-serif, unless a test asks for another.
inline constexpr const char* kTestSansSerif = "DejaVu Sans";

inline void PrepareTestEnvironment()
{
    namespace fs = std::filesystem;
    const fs::path& root = TestRoot();
    struct Var {
        const char* name;
        const char* sub;
    };
    for (Var v :
         {Var{"HOME", "home"}, Var{"XDG_CONFIG_HOME", "home/.config"}, Var{"XDG_DATA_HOME", "home/.local/share"},
          Var{"XDG_CACHE_HOME", "home/.cache"}, Var{"XDG_STATE_HOME", "home/.local/state"},
          // The system lists too: run as root, an all-users write would reach /etc/xdg.
          Var{"XDG_CONFIG_DIRS", "etc/xdg"}, Var{"XDG_DATA_DIRS", "usr/share"}}) {
        fs::path p = root / v.sub;
        fs::create_directories(p);
        setenv(v.name, p.c_str(), 1);
    }
    UseFreshRuntimeFolder();
    setenv("FONTCONFIG_FILE", SansSerifFontConfig(kTestSansSerif).c_str(), 1);
}

inline void CleanTestEnvironment()
{
    std::error_code ec;
    std::filesystem::remove_all(TestRoot(), ec);
}

} // namespace tktest
