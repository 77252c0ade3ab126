// Shell link files come from anywhere: the parser must survive any bytes.
#include "QorShellFuncs.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const std::string bytes(reinterpret_cast<const char*>(AData), ASize);
    volatile size_t length = ShellLinkTargetFromBytes(bytes).size();
    (void)length;
    return 0;
}
