// Echoes its stdin to stdout, says "stderr" on stderr, and exits with the code
// given as its argument: what winerun must pass through.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  char line[256];
  while (std::fgets(line, sizeof line, stdin)) std::printf("echo: %s", line);
  std::fputs("stderr\n", stderr);
  return argc > 1 ? std::atoi(argv[1]) : 0;
}
