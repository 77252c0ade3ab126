#pragma once
// Points HOME and every XDG folder at the test run's temporary tree, so no test
// reads or writes the real user's files.

#include "TestSupport.h"

#include <cstdlib>
#include <filesystem>

namespace tktest {

inline void PrepareTestEnvironment()
{
    namespace fs = std::filesystem;
    const fs::path& root = TestRoot();
    struct Var {
        const char* name;
        const char* sub;
    };
    for (Var v : {Var{"HOME", "home"}, Var{"XDG_CONFIG_HOME", "home/.config"},
                  Var{"XDG_DATA_HOME", "home/.local/share"}, Var{"XDG_CACHE_HOME", "home/.cache"},
                  Var{"XDG_STATE_HOME", "home/.local/state"}, Var{"XDG_RUNTIME_DIR", "runtime"},
                  // The system lists too: run as root, an all-users write would reach /etc/xdg.
                  Var{"XDG_CONFIG_DIRS", "etc/xdg"}, Var{"XDG_DATA_DIRS", "usr/share"}}) {
        fs::path p = root / v.sub;
        fs::create_directories(p);
        setenv(v.name, p.c_str(), 1);
    }
    fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
}

inline void CleanTestEnvironment()
{
    std::error_code ec;
    std::filesystem::remove_all(TestRoot(), ec);
}

} // namespace tktest
