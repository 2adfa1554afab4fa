#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
  // msvcrt buffers a pipe fully; ctest reads this output through one.
  setvbuf(stdout, nullptr, _IONBF, 0);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
