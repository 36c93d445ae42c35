// libFuzzer target for the group conversion: see groupcheck.h for the input
// layout and the check. Build and run (clang, with libclang-rt-14-dev):
//   cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++
//   cmake --build build-fuzz
//   build-fuzz/fuzz_groups -max_total_time=300 build-fuzz/corpus fuzz/corpus
// An input that fails is written as crash-*; keep it in fuzz/regressions/,
// where tst_fuzzregressions replays it with every test run.

#include "groupcheck.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString failure = checkGroupInput(data, size);
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        std::abort();
    }
    return 0;
}
