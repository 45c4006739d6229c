#pragma once

// What the file-input tests share: a failure handler that throws what the
// viewer would have shown, and a fresh working directory per test.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "failure.h"

struct failurereport {
    viewerfile file;
    std::string name;
    std::string what;
};

inline void throwfailure(viewerfile file, std::string_view name, std::string_view what)
{
    throw failurereport { file, std::string(name), std::string(what) };
}

// Runs each test in an empty directory of its own, with the throwing handler
// installed, and puts everything back afterwards.
class workingdirtest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "viewerio-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        std::filesystem::current_path(dir_);
        setfailurehandler(throwfailure);
    }

    void TearDown() override
    {
        setfailurehandler(nullptr);
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }

    static void writefile(const std::string& name, std::string_view bytes)
    {
        std::ofstream out(name, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        ASSERT_TRUE(out.good());
    }

    std::filesystem::path dir_;

private:
    std::filesystem::path previous_;
};
