#pragma once
// The damaged-copy sweep of the audio readers, run through TAudioInfo: every
// copy under every extension it knows (and one it does not) must end in a
// result or in EMetadataError, never a crash, a hang or another exception.

#include "MetaTestSupport.h"
#include "QorAudioInfo.h"
#include "QorMetaStreams.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace metatest {

inline void SweepThroughAudioInfo(const std::string& ABytes)
{
    static const char* const kExtensions[] = {"flac", "ogg", "opus", "wma", "wv", "ape", "mp3", "wav", "xyz"};
    tktest::TempDir dir;
    // One copy on disk, seen under every extension through links.
    const std::string copyPath = dir.file("copy.bin");
    for (const char* extension : kExtensions)
        std::filesystem::create_symlink(copyPath, dir.file(std::string("Band - Song.") + extension));
    ForEachDamagedCopy(ABytes, [&](const std::string& ALabel, const std::string& ACopy) {
        tktest::WriteFileBytes(copyPath, ACopy);
        for (const char* extension : kExtensions) {
            SCOPED_TRACE(ALabel + " as ." + extension);
            const std::string path = dir.file(std::string("Band - Song.") + extension);
            TAudioInfo info;
            try {
                info.ReadFromFile(path);
            } catch (const EMetadataError&) {
                continue;
            } catch (const std::exception& e) {
                ADD_FAILURE() << "unexpected exception: " << e.what();
            }
            EXPECT_EQ(info.Codec, "Unknown");
        }
    });
}

} // namespace metatest
