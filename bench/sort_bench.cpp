// Times sort_ascending against std::sort and std::stable_sort on the same random ten-value lists.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "sort_ascending.hpp"

namespace {

using Values = std::array<int, value_count>;

// A fixed set, the same for every sort and every run: values 1 to 100, as the program draws.
const std::vector<Values>& lists() {
  static const std::vector<Values> all = [] {
    std::mt19937 generator(20261220);
    std::uniform_int_distribution<int> value(1, 100);
    std::vector<Values> made(4096);
    for (Values& list : made) {
      for (int& v : list) v = value(generator);
    }
    return made;
  }();
  return all;
}

template <typename Sort>
void sort_every_list(benchmark::State& state, Sort sort) {
  for (auto _ : state) {
    for (const Values& list : lists()) {
      Values values = list;
      sort(values);
      benchmark::DoNotOptimize(values);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(lists().size()));
}

// Keeps the median of each benchmark's repetitions, to report the ratios at the end.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  MedianReporter() : ConsoleReporter(OO_Tabular) {}  // no colour codes: logs read it as often

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name == "median")
        medians[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians;
};

template <typename Sort>
void register_sort(const char* name, Sort sort) {
  benchmark::RegisterBenchmark(name,
                               [sort](benchmark::State& state) { sort_every_list(state, sort); })
      ->Repetitions(15)
      ->ReportAggregatesOnly(true);
}

}  // namespace

int main(int argc, char** argv) {
  register_sort("sort_ascending", [](Values& v) { sort_ascending(v); });
  register_sort("std::sort", [](Values& v) { std::sort(v.begin(), v.end()); });
  register_sort("std::stable_sort", [](Values& v) { std::stable_sort(v.begin(), v.end()); });

  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const double ours = reporter.medians["sort_ascending"];
  for (const char* other : {"std::sort", "std::stable_sort"}) {
    if (ours > 0 && reporter.medians[other] > 0) {
      std::printf("sort_ascending / %s (medians): %.2f\n", other, ours / reporter.medians[other]);
    }
  }
}
