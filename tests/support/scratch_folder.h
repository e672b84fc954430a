// SPDX-License-Identifier: MIT
// A test with a folder of its own under /tmp, removed at its end.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <stdlib.h>

class ScratchFolderTest : public testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/slide15-test-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        Scratch = name;
    }
    void TearDown() override { std::filesystem::remove_all(Scratch); }

    std::filesystem::path Scratch;
};
