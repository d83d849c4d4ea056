// kestrune_sample <output folder> <number of songs> [--seed N]
#include <iostream>
#include <string>
#include <vector>

#include "sample/sample.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return kestrune::sample::run(args, std::cout, std::cerr);
}
