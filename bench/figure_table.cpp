/*
 * Turns per-run figures into a Markdown table on standard output. Each client value is first
 * divided by its floor, and the median of those ratios, not the ratio of the two medians, is held
 * against the goal. The floor and client columns each choose their decimals from their own largest
 * value, while ratios always get two.
 */
#include "bench/figure_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vesk::bench {
namespace {

// Sorts its own copy, so the caller's run order survives. An even count averages the middle two:
// {1, 2, 4, 10} gives 3. The list must not be empty; both callers check that first.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.*f", decimals, value);
    return text;
}

// Enough places to tell the runs apart, not more.
int decimalsFor(const std::vector<double>& values) {
    // The largest value decides for the whole list: 250 gives no decimals, 42 gives one, 1.3 gives
    // two.
    const double largest = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    return largest >= 100 ? 0 : largest >= 10 ? 1 : 2;
}

std::vector<double> ratios(const FigureRow& row) {
    std::vector<double> result;
    for (size_t run = 0; run < row.client.size(); ++run) {
        // A run without a floor gets NAN, which fails the comparison below just as zero does, so
        // that run is left out instead of spoiling the median.
        const double floor = row.floor.size() == 1    ? row.floor[0]
                             : run < row.floor.size() ? row.floor[run]
                                                      : NAN;
        if (floor > 0)
            result.push_back(row.client[run] / floor);
    }
    return result;
}

}  // namespace

std::string medianAndRange(std::vector<double> values, int decimals) {
    if (values.empty())
        return "-";
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    if (values.size() == 1)
        return fixed(values[0], decimals);
    return fixed(median(values), decimals) + " (" + fixed(*lowest, decimals) + "-" +
           fixed(*highest, decimals) + ")";
}

void printFigureTable(const std::vector<FigureRow>& rows) {
    std::printf("| figure | floor | client | ratio | goal |\n|---|---|---|---|---|\n");
    for (const FigureRow& row : rows) {
        const std::vector<double> perRun = ratios(row);
        std::string goal = "-";
        if (row.goal > 0 && !perRun.empty()) {
            goal =
                "<= " + fixed(row.goal, 2) + (median(perRun) <= row.goal ? ", met" : ", not met");
        }
        const std::string name = row.unit.empty() ? row.figure : row.figure + ", " + row.unit;
        std::printf("| %s | %s | %s | %s | %s |\n", name.c_str(),
                    medianAndRange(row.floor, decimalsFor(row.floor)).c_str(),
                    medianAndRange(row.client, decimalsFor(row.client)).c_str(),
                    medianAndRange(perRun, 2).c_str(), goal.c_str());
    }
    std::fflush(stdout);
}

}  // namespace vesk::bench
