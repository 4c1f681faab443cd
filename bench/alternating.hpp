// SPDX-License-Identifier: ISC
// Two ways of doing one thing, timed in alternating rounds in one process:
// each round times COUNT calls of each, the one that goes first changing
// every round, so that both see the same machine. Each call returns whether
// it gave the expected verdict; a wrong one aborts the benchmark.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>
#include <vector>

namespace upverify::bench {

// The median time of one call of each, in ns.
template <typename A, typename B>
std::pair<double, double> alternating_medians(int rounds, int count, const A& first, const B& second) {
    const auto time = [count](const auto& call) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) {
            if (!call()) std::abort();
        }
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / count;
    };
    std::vector<double> a, b;
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            a.push_back(time(first));
            b.push_back(time(second));
        } else {
            b.push_back(time(second));
            a.push_back(time(first));
        }
    }
    const auto median = [](std::vector<double>& values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    return {median(a), median(b)};
}

}  // namespace upverify::bench
