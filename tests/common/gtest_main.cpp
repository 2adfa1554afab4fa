#include <cstdio>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // msvcrt buffers stdout fully into a pipe; ctest must see output as it comes.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
