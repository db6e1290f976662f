#pragma once
// A fresh, empty QUORIX_HOME for the running test, named after it, removed (and the variable
// unset) when the test lets go of it. For tests that need the folder but no seeded database
// (SessionHome seeds one).

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace quorix::testing_support {

class TestHome {
 public:
  explicit TestHome(const std::string& prefix)
      : path_(std::filesystem::temp_directory_path() /
              (prefix + "-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(path_);
    setenv("QUORIX_HOME", path_.c_str(), 1);
  }
  ~TestHome() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    unsetenv("QUORIX_HOME");
  }
  TestHome(const TestHome&) = delete;
  TestHome& operator=(const TestHome&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace quorix::testing_support
