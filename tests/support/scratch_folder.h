// A temporary folder of the test process's own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace tests::support {

// Named after the process and removed when done: other runs of the tests
// (another tree's, or a second run at the same time) write the same
// fixtures under the same names into the one temporary folder, and a
// reader started by one run must never see another's half-written file.
struct ScratchFolder {
    explicit ScratchFolder(const std::string& name)
        : path(std::filesystem::path(testing::TempDir()) / (name + "_" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::filesystem::path path;
};

}  // namespace tests::support
