/*
 * Sorts a benchmark program's arguments into sizes, --quick and the rest for Google Benchmark,
 * then applies the quick limits and the default sizes.
 */
#include "BenchOptions.h"
#include <cstring>
#include <stdexcept>
#include <string>

BenchOptions BenchOptions::parse(int argc, char **argv, const QList<int> &defaultSizes, int iterations,
                                 int repetitions)
{
    // Static because benchmarkArgs keeps a pointer to it after parse returns.
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    BenchOptions o;
    o.iterations = iterations;
    o.repetitions = repetitions;
    o.benchmarkArgs.push_back(argv[0]);
    o.benchmarkArgs.push_back(interleave);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            o.quick = true;
        } else if (argv[i][0] != '-') {
            std::size_t used = 0;
            const int size = std::stoi(argv[i], &used);
            // stoi stops at the first non-digit: "12x" uses 2 of 3 characters and is refused.
            if (used != std::strlen(argv[i]) || size < 0)
                throw std::invalid_argument(std::string("not a size: ") + argv[i]);
            o.sizes << size;
        } else {
            o.benchmarkArgs.push_back(argv[i]);
        }
    }
    if (o.quick) {
        // 200 iterations become 10; fewer than 20 would divide to 0, hence the minimum of 1.
        o.iterations = std::max(1, iterations / 20);
        o.repetitions = 2;
        if (o.sizes.isEmpty())
            o.sizes << 100;
    }
    if (o.sizes.isEmpty())
        o.sizes = defaultSizes;
    o.benchmarkArgs.push_back(nullptr);
    return o;
}
