// The same generated files hashed through our file streams and by outside
// tools: openssl dgst, rhash and python3's hashlib, zlib and crcmod.

#include "CpuPaths.h"
#include "QorHash64Funcs.h"
#include "QorHash64FuncsCPU.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

namespace {

using THashFactory = std::function<std::unique_ptr<THashBase>()>;

// A factory rather than an object is kept, so each file, column and CPU path gets a newly
// constructed hasher behind the THashBase interface.
template <typename T> THashFactory Make()
{
    return [] { return std::unique_ptr<THashBase>(new T()); };
}

// Only ASCII A to Z are lowered; the tools print lowercase hex and the comparisons are exact, so
// our digests are passed through this first.
std::string Lower(std::string AText)
{
    for (char& c : AText)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return AText;
}

// getline yields no empty entry after a final newline, so a tool that prints one line per file
// gives exactly as many lines as files.
std::vector<std::string> Lines(const std::string& AText)
{
    std::vector<std::string> out;
    std::istringstream in(AText);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Splits on any run of whitespace; openssl -r puts the digest first and the name after it, while
// rhash and the script put one digest per field.
std::vector<std::string> Words(const std::string& ALine)
{
    std::vector<std::string> out;
    std::istringstream in(ALine);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// ASize bytes of a linear congruential sequence that goes on from AState.
std::string PseudoRandomBytes(std::size_t ASize, uint32_t& AState)
{
    std::string content(ASize, '\0');
    for (char& c : content) {
        // The state is uint32_t, so the product wraps modulo 2^32; the byte comes from bits 16 to
        // 23, because the low bits of this kind of generator repeat with a short period.
        AState = AState * 1103515245 + 12345;
        c = static_cast<char>(AState >> 16);
    }
    return content;
}

class ReferenceFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Sizes sit around the padding limits: 55 is the most that fits with the 8-byte length in
        // one 64-byte block (55+1+8=64), and 111 the most for 128-byte blocks with a 16-byte
        // length (111+1+16=128); the others sit around whole blocks and around 65536.
        const std::size_t sizes[] = {0,   1,   3,   55,  56,   57,    63,    64,    65,     111,   112,
                                     119, 127, 128, 129, 1000, 65535, 65536, 65537, 131072, 200003};
        // A fixed seed gives the same files on every run, so a failure can be reproduced; passing
        // x by reference makes each file go on from the previous one instead of starting over.
        uint32_t x = 2024;
        for (std::size_t size : sizes) {
            AddFile(PseudoRandomBytes(size, x));
        }
        // These two become f21 and f22, after the 21 generated files.
        AddFile("123456789");
        AddFile(std::string(100000, 'a'));
    }

    void AddFile(const std::string& AContent)
    {
        // The name comes from the current count, giving f0.bin, f1.bin and so on; files_ keeps the
        // order in which the paths are given to each tool, which is how output lines map back to
        // files.
        const std::string path = dir_.file("f" + std::to_string(files_.size()) + ".bin");
        tktest::WriteFileBytes(path, AContent);
        files_.push_back(path);
    }

    std::string FileArgs() const
    {
        // Each path is quoted and preceded by a space, so the string can be appended directly
        // after a tool's options.
        std::string args;
        for (const auto& f : files_)
            args += " " + tktest::ShellQuote(f);
        return args;
    }

    // Our digest of every file, read through a file stream.
    std::vector<std::string> Ours(const THashFactory& AFactory) const
    {
        std::vector<std::string> out;
        for (const auto& f : files_) {
            // Binary mode, so the bytes reach the hasher exactly as written.
            std::ifstream in(f, std::ios::binary);
            out.push_back(Lower(AFactory()->ComputeStream(&in).ToString()));
        }
        return out;
    }

    // Our digests are computed twice, first with the hardware paths allowed and then with the
    // portable code forced, against one expected list; the last call puts the default back so
    // later tests do not stay on the portable path.
    void Compare(const char* AName, const THashFactory& AFactory, const std::vector<std::string>& AExpected) const
    {
        ASSERT_EQ(AExpected.size(), files_.size()) << AName;
        for (bool portable : {false, true}) {
            ForcePortableCpuPaths(portable);
            const auto ours = Ours(AFactory);
            for (std::size_t i = 0; i < files_.size(); ++i)
                EXPECT_EQ(ours[i], AExpected[i]) << AName << (portable ? " (portable)" : "") << " of " << files_[i];
        }
        ForcePortableCpuPaths(false);
    }

    tktest::TempDir dir_;
    std::vector<std::string> files_;
};

TEST_F(ReferenceFiles, OpensslDgst)
{
    ASSERT_TRUE(tktest::ToolInstalled("openssl"));
    const struct {
        const char* option;
        THashFactory factory;
    } cases[] = {
        {"-provider legacy -provider default -md4", Make<THashMD4>()},
        {"-md5", Make<THashMD5>()},
        {"-sha1", Make<THashSHA1>()},
        {"-sha224", Make<THashSHA2_224>()},
        {"-sha256", Make<THashSHA2_256>()},
        {"-sha384", Make<THashSHA2_384>()},
        {"-sha512", Make<THashSHA2_512>()},
    };
    // openssl dgst -r prints one line per file in argument order; stderr is dropped, so only
    // digest lines are parsed, and MD4 is asked for with the legacy provider loaded next to the
    // default one.
    for (const auto& c : cases) {
        int exitCode = 0;
        const std::string output =
            tktest::RunCommand(std::string("openssl dgst -r ") + c.option + FileArgs() + " 2>/dev/null", &exitCode);
        ASSERT_EQ(exitCode, 0) << c.option;
        std::vector<std::string> expected;
        for (const auto& line : Lines(output))
            expected.push_back(Words(line).at(0));
        Compare(c.option, c.factory, expected);
    }
}

// Messages around every size class where the block functions change: one to
// eleven blocks (the vector code takes groups of four, the rest and the
// padding block go the scalar way), and padding that needs a block of its
// own. Hashed whole from memory, where whole blocks go straight to the vector
// code, with and without the hardware paths, against openssl.
// Files whose contents the test also keeps, to hash them from memory.
class KeptFiles : public ReferenceFiles {
protected:
    // Keeps the content in memory and also writes it as a file, so contents_[i] matches files_[i];
    // the fixtures below replace SetUp, so every file comes through here and the indexes stay
    // aligned.
    void AddKept(const std::string& AContent)
    {
        contents_.push_back(AContent);
        AddFile(AContent);
    }

    // openssl's digest of every kept file, in the order they were kept;
    // empty (and a failure) when openssl did not give one per file.
    std::vector<std::string> OpensslDigests(const char* AOption) const
    {
        int exitCode = 0;
        const std::string output =
            tktest::RunCommand(std::string("openssl dgst -r ") + AOption + FileArgs() + " 2>/dev/null", &exitCode);
        EXPECT_EQ(exitCode, 0) << AOption;
        std::vector<std::string> digests;
        for (const auto& line : Lines(output))
            digests.push_back(Words(line).at(0));
        EXPECT_EQ(digests.size(), contents_.size()) << AOption;
        // On any failure an empty list comes back, so the caller's ASSERT_FALSE stops before
        // comparing with a partial list.
        return digests.size() == contents_.size() && exitCode == 0 ? digests : std::vector<std::string>{};
    }

    // Hashes every kept file from memory and compares with ADigests.
    void ExpectKeptDigests(const THashFactory& AFactory, const std::vector<std::string>& ADigests,
                           const std::string& ALabel) const
    {
        // One hasher serves every content, so starting a new ComputeBytes after a finished one is
        // checked too.
        const auto hash = AFactory();
        // Bounded by both sizes, so a short digest list is never read past its end.
        for (std::size_t i = 0; i < contents_.size() && i < ADigests.size(); ++i) {
            // Copied into TBytes so the bytes are hashed from memory through ComputeBytes, not
            // through the stream path.
            const TBytes bytes(contents_[i].begin(), contents_[i].end());
            EXPECT_EQ(Lower(hash->ComputeBytes(bytes).ToString()), ADigests[i])
                << ALabel << " of " << bytes.size() << " bytes";
        }
    }

    std::vector<std::string> contents_;
};

class SizeClasses : public KeptFiles {
protected:
    void SetUp() override
    {
        uint32_t x = 77;
        // For one block, delta -17 gives 111 bytes, the most whose padding still fits in the
        // block, and -16 gives 112, which needs a further one; at zero blocks only deltas 0, 1, 63
        // and 64 are left, so 92 files are made.
        for (std::size_t blocks = 0; blocks <= 11; ++blocks) {
            for (const int delta : {-17, -16, -15, -1, 0, 1, 63, 64}) {
                // Worked in signed long, so a negative delta at zero blocks gives a value below
                // zero that is skipped, instead of a wrapped huge unsigned size.
                const long size = static_cast<long>(blocks * 128) + delta;
                if (size < 0)
                    continue;
                AddKept(PseudoRandomBytes(static_cast<std::size_t>(size), x));
            }
        }
    }
};

TEST_F(SizeClasses, ShaTwoFromMemoryAgainstOpenssl)
{
    ASSERT_TRUE(tktest::ToolInstalled("openssl"));
    const struct {
        const char* option;
        THashFactory factory;
    } cases[] = {
        {"-sha256", Make<THashSHA2_256>()}, {"-sha384", Make<THashSHA2_384>()}, {"-sha512", Make<THashSHA2_512>()}};
    for (const auto& c : cases) {
        const std::vector<std::string> digests = OpensslDigests(c.option);
        ASSERT_FALSE(digests.empty()) << c.option;
        for (bool portable : {false, true}) {
            ForcePortableCpuPaths(portable);
            ExpectKeptDigests(c.factory, digests, std::string(c.option) + (portable ? " (portable)" : ""));
        }
        ForcePortableCpuPaths(false);
    }
}

// Messages of up to 71 blocks, around the block count where SHA-512 without
// AVX-512 changes from the one-block to the four-lane code, with the lanes
// leaving none to three blocks over and the padding in a block of its own or
// not, hashed by each path against openssl.
class LaneSizeClasses : public KeptFiles {
protected:
    void SetUp() override
    {
        uint32_t x = 91;
        // Deltas leave 127 bytes over (from -1), none, 1, or 113 bytes; 113+1+16=130 exceeds 128,
        // so that padding needs a block of its own, and 17 block counts times 4 deltas give 68
        // files.
        for (std::size_t blocks : {3, 4, 5, 15, 16, 17, 31, 32, 33, 34, 35, 63, 64, 65, 66, 67, 71}) {
            for (const int delta : {-1, 0, 1, 113}) {
                // The cast turns -1 into the largest size_t, and the unsigned sum wraps back to
                // blocks*128-1; this holds because every block count here is at least 3.
                AddKept(PseudoRandomBytes(blocks * 128 + static_cast<std::size_t>(delta), x));
            }
        }
    }
};

TEST_F(LaneSizeClasses, ShaFiveTwelveThroughEveryPathAgainstOpenssl)
{
    ASSERT_TRUE(tktest::ToolInstalled("openssl"));
    const struct {
        const char* option;
        THashFactory factory;
    } cases[] = {{"-sha384", Make<THashSHA2_384>()}, {"-sha512", Make<THashSHA2_512>()}};
    for (const auto& c : cases) {
        const std::vector<std::string> digests = OpensslDigests(c.option);
        ASSERT_FALSE(digests.empty()) << c.option;
        // Each entry of kVectorPaths limits the CPU features before the same kept contents are
        // hashed, and the call after the loop restores the default.
        for (const auto& path : hashtest::kVectorPaths) {
            AllowCpuFeatures(path.allowed);
            ExpectKeptDigests(c.factory, digests, std::string(c.option) + " " + path.name);
        }
        ForcePortableCpuPaths(false);
    }
}

TEST_F(ReferenceFiles, Rhash)
{
    ASSERT_TRUE(tktest::ToolInstalled("rhash"));
    int exitCode = 0;
    // --printf writes one line per file with eight fields in the order of the factories below; the
    // escaped backslash lets rhash itself receive the \n.
    const std::string output = tktest::RunCommand(
        "rhash --printf='%{crc32} %{md4} %{md5} %{sha1} %{sha-224} %{sha-256} %{sha-384} %{sha-512}\\n'" + FileArgs(),
        &exitCode);
    ASSERT_EQ(exitCode, 0);
    const auto lines = Lines(output);
    ASSERT_EQ(lines.size(), files_.size());
    const THashFactory factories[] = {Make<THashCRC32_PKZIP>(), Make<THashMD4>(),      Make<THashMD5>(),
                                      Make<THashSHA1>(),        Make<THashSHA2_224>(), Make<THashSHA2_256>(),
                                      Make<THashSHA2_384>(),    Make<THashSHA2_512>()};
    // Field number column of every line forms the expected list for factories[column].
    for (std::size_t column = 0; column < std::size(factories); ++column) {
        std::vector<std::string> expected;
        for (const auto& line : lines)
            expected.push_back(Words(line).at(column));
        Compare(("rhash column " + std::to_string(column)).c_str(), factories[column], expected);
    }
}

TEST_F(ReferenceFiles, PythonHashlibZlibCrcmod)
{
    ASSERT_TRUE(tktest::ToolInstalled("/usr/bin/python3", "python3"));
    // The script prints ten fields per file; zlib's CRC-32 appears twice, as eight zero-padded
    // big-endian hex digits and as its little-endian bytes, matching the plain and the reversed
    // CRC classes, and the bzip2 CRC is printed only little-endian.
    const std::string script =
        "import sys, hashlib, zlib, crcmod.predefined\n"
        "bzip2 = crcmod.predefined.mkPredefinedCrcFun('crc-32-bzip2')\n"
        "for name in sys.argv[1:]:\n"
        "    d = open(name, 'rb').read()\n"
        "    c = zlib.crc32(d)\n"
        "    print(hashlib.md5(d).hexdigest(), hashlib.sha1(d).hexdigest(), hashlib.sha224(d).hexdigest(),\n"
        "          hashlib.sha256(d).hexdigest(), hashlib.sha384(d).hexdigest(), hashlib.sha512(d).hexdigest(),\n"
        "          '%08x' % c, c.to_bytes(4, 'little').hex(), '%08x' % zlib.adler32(d),\n"
        "          bzip2(d).to_bytes(4, 'little').hex())\n";
    const std::string scriptPath = dir_.file("reference.py");
    tktest::WriteFileBytes(scriptPath, script);
    int exitCode = 0;
    const std::string output =
        tktest::RunCommand("/usr/bin/python3 " + tktest::ShellQuote(scriptPath) + FileArgs(), &exitCode);
    // On failure the test stops and prints whatever output the script gave.
    ASSERT_EQ(exitCode, 0) << output;
    const auto lines = Lines(output);
    ASSERT_EQ(lines.size(), files_.size());
    const THashFactory factories[] = {Make<THashMD5>(),         Make<THashSHA1>(),
                                      Make<THashSHA2_224>(),    Make<THashSHA2_256>(),
                                      Make<THashSHA2_384>(),    Make<THashSHA2_512>(),
                                      Make<THashCRC32_PKZIP>(), Make<THashCRC32_PKZIP_REVERSED>(),
                                      Make<THashAdler32>(),     Make<THashCRC32_BZIP2_REVERSED>()};
    for (std::size_t column = 0; column < std::size(factories); ++column) {
        std::vector<std::string> expected;
        for (const auto& line : lines)
            expected.push_back(Words(line).at(column));
        Compare(("python column " + std::to_string(column)).c_str(), factories[column], expected);
    }
}

} // namespace
