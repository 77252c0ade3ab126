// Preloaded into a program under test: rename() onto a file whose name is
// TINKOLA_SLOW_RENAME_NAME waits TINKOLA_SLOW_RENAME_MS milliseconds first,
// as on a slow disk, so two processes saving that file overlap for certain.

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <thread>

extern "C" int rename(const char* AOld, const char* ANew)
{
    using TRename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<TRename>(dlsym(RTLD_NEXT, "rename"));
    const char* name = std::getenv("TINKOLA_SLOW_RENAME_NAME");
    const char* ms = std::getenv("TINKOLA_SLOW_RENAME_MS");
    if (name && ms && ANew) {
        const char* slash = std::strrchr(ANew, '/');
        if (std::strcmp(slash ? slash + 1 : ANew, name) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms)));
    }
    return real(AOld, ANew);
}
