// A file whose bit count no longer fits in 32 bits, hashed by id and compared
// with rhash: the length that GOST, RIPEMD-160 and Whirlpool put into their
// last blocks must keep its high word.

#include "HashFuncs.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

TEST(HashByIDLarge, FileOverHalfAGigabyteAgreesWithRhash)
{
    ASSERT_TRUE(tktest::ToolInstalled("rhash"));
    tktest::TempDir dir;
    const std::string file = dir.file("large.bin");
    // 2^29 + 77 bytes: 2^32 + 616 bits. Mostly a hole, with a few marked places.
    const std::uintmax_t size = (std::uintmax_t{1} << 29) + 77;
    {
        std::ofstream out(file, std::ios::binary);
        ASSERT_TRUE(out.is_open());
    }
    std::filesystem::resize_file(file, size);
    {
        std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
        for (std::uintmax_t at : {std::uintmax_t{0}, std::uintmax_t{65535}, size / 3, size - 1}) {
            out.seekp(static_cast<std::streamoff>(at));
            out.put(static_cast<char>(at * 7 + 1));
        }
    }
    int code = -1;
    const std::string output = tktest::RunCommand(
        "rhash -p '%{gost94} %{ripemd160} %{whirlpool} %{sha3-256}\\n' " + tktest::ShellQuote(file), &code);
    ASSERT_EQ(code, 0);
    std::istringstream fields(output);
    for (int32_t id : {3001, 6002, 1001, 7007}) {
        std::string expected;
        fields >> expected;
        std::string ours = HashFileByID(file, id, 16);
        std::transform(ours.begin(), ours.end(), ours.begin(), [](unsigned char c) { return std::tolower(c); });
        EXPECT_EQ(ours, expected) << "id " << id;
    }
}

} // namespace
