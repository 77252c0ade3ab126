/*
 * Prepares the private test environment, gives each test a fresh runtime folder, and removes the
 * tree afterwards.
 */
#include "TestEnvironment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    tktest::PrepareTestEnvironment();
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new tktest::TFreshRuntimeFolderPerTest);
    int result = RUN_ALL_TESTS();
    tktest::CleanTestEnvironment();
    return result;
}
