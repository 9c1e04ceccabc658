#pragma once

#include <string>
#include <vector>

namespace vesk::bench {

// One figure of the client against its floor over several runs: run i of the client is
// divided by run i of the floor (or by the floor's only value, for a fixed one).
struct FigureRow {
    std::string figure;
    std::string unit;
    std::vector<double> floor;
    std::vector<double> client;
    double goal = 0;  // the highest ratio that meets the goal; 0 for none
};

// Prints the rows as a Markdown table: floor, client and ratio as "median (lowest-highest)",
// the goal, and whether the median ratio meets it.
void printFigureTable(const std::vector<FigureRow>& rows);

// "median (lowest-highest)" of `values`, with `decimals` places.
std::string medianAndRange(std::vector<double> values, int decimals);

}  // namespace vesk::bench
