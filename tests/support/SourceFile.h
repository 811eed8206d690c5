#pragma once
// A file of the source tree (content, menus) as the tests read it, whole; a missing file fails the
// test that asked and reads as empty.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

inline std::string ReadSourceFile(const std::string& path)
{
    std::ifstream in(std::string(LIFESTONE_SOURCE_DIR "/") + path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
