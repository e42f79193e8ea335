// Replays a fuzz target's corpus without libFuzzer: every file under the given folders (or the
// given files) goes once through LLVMFuzzerTestOneInput, in name order, so the run is the same
// on every machine and compiler. A crash or abort fails the test; the last "run:" line names
// the input that caused it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *AArgc, char ***AArgv);

namespace fs = std::filesystem;

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <corpus folder or file>...\n", argv[0]);
    return 2;
  }
  if (LLVMFuzzerInitialize)
    LLVMFuzzerInitialize(&argc, &argv);
  std::vector<fs::path> Inputs;
  for (int I = 1; I < argc; ++I) {
    const fs::path Arg(argv[I]);
    std::error_code Err;
    if (fs::is_directory(Arg, Err)) {
      for (const auto &Entry : fs::recursive_directory_iterator(Arg))
        if (Entry.is_regular_file())
          Inputs.push_back(Entry.path());
    } else if (fs::is_regular_file(Arg, Err)) {
      Inputs.push_back(Arg);
    } else {
      std::fprintf(stderr, "%s: no such corpus: %s\n", argv[0], argv[I]);
      return 2;
    }
  }
  std::sort(Inputs.begin(), Inputs.end());
  // An empty corpus replays nothing and would pass silently: that is a broken setup.
  if (Inputs.empty()) {
    std::fprintf(stderr, "%s: the corpus is empty\n", argv[0]);
    return 2;
  }
  for (const fs::path &Input : Inputs) {
    std::ifstream In(Input, std::ios::binary);
    if (!In) {
      std::fprintf(stderr, "%s: cannot read %s\n", argv[0], Input.c_str());
      return 2;
    }
    const std::vector<char> Bytes{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    std::fprintf(stderr, "run: %s (%zu bytes)\n", Input.c_str(), Bytes.size());
    std::fflush(stderr);
    // A heap block of exactly the input's size (never null), as libFuzzer passes it, so a
    // sanitizer build sees a read past the end.
    const std::unique_ptr<uint8_t[]> Data(new uint8_t[Bytes.size()]);
    std::copy(Bytes.begin(), Bytes.end(), Data.get());
    LLVMFuzzerTestOneInput(Data.get(), Bytes.size());
  }
  std::printf("replayed %zu inputs\n", Inputs.size());
  return 0;
}
