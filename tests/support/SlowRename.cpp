// Preloaded into a program under test: rename() and renameat2() onto a file
// whose name is TINKOLA_SLOW_RENAME_NAME wait TINKOLA_SLOW_RENAME_MS
// milliseconds first, as on a slow disk, so two processes saving that file
// overlap for certain.

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <thread>

namespace {

void WaitWhenSlowed(const char* ANew)
{
    const char* name = std::getenv("TINKOLA_SLOW_RENAME_NAME");
    const char* ms = std::getenv("TINKOLA_SLOW_RENAME_MS");
    if (name && ms && ANew) {
        const char* slash = std::strrchr(ANew, '/');
        if (std::strcmp(slash ? slash + 1 : ANew, name) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms)));
    }
}

} // namespace

extern "C" int rename(const char* AOld, const char* ANew)
{
    using TRename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<TRename>(dlsym(RTLD_NEXT, "rename"));
    WaitWhenSlowed(ANew);
    return real(AOld, ANew);
}

extern "C" int renameat2(int AOldDir, const char* AOld, int ANewDir, const char* ANew, unsigned AFlags)
{
    using TRenameAt2 = int (*)(int, const char*, int, const char*, unsigned);
    static const auto real = reinterpret_cast<TRenameAt2>(dlsym(RTLD_NEXT, "renameat2"));
    WaitWhenSlowed(ANew);
    return real(AOldDir, AOld, ANewDir, ANew, AFlags);
}
