// Patterns and texts as users type them: the first line is the expression,
// the second the replacement, the rest the text. Nothing may crash or hang,
// and the wide conversion must give back every byte.
#include "QorFileFilterObjects.h"
#include "QorRegExprW.h"
#include "QorTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t first = input.find('\n');
    const std::string expression = input.substr(0, first);
    std::string replacement, text;
    if (first != std::string::npos) {
        const size_t second = input.find('\n', first + 1);
        replacement = input.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        if (second != std::string::npos)
            text = input.substr(second + 1);
    }

    if (TRegExprW::FromWide(TRegExprW::ToWide(input)) != input)
        std::abort();

    (void)RegExReplaceAll(text, expression, replacement);
    (void)RegExIsFullMatch(text, expression);
    (void)AllCharsInSet(expression, text);
    (void)RemoveCharsFromSet(text, expression);

    TFileNameFilterObj names(expression, true, (size & 1) != 0);
    (void)names.IsAllowedName(text);
    TFileExtensionFilterObj extensions(replacement, expression);
    (void)extensions.IsAllowedExtension(text, (size & 2) != 0);
    (void)extensions.GetDialogFilter();
    return 0;
}
