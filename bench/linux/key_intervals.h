#pragma once
// Figures of typed runs as the receiving window saw them: the intervals
// between its key presses against the set delay.
#include <istream>
#include <optional>
#include <vector>

namespace bench {

// The event times (ms) of a key log, one "<keysym name> <time ms>" line per
// key press; none when a line is not of that form.
std::optional<std::vector<double>> readKeyLog(std::istream& log);

struct IntervalFigures {
    std::size_t runs = 0, keys = 0;
    double mean = 0, median = 0, p95 = 0, max = 0;
    double meanDeviation = 0; // mean of |interval - delay|
    double total = 0;         // first key to last, the mean over the runs
};

// The intervals of every run taken together; runs of fewer than two keys
// have none. Empty when no run has any.
std::optional<IntervalFigures> intervalFigures(const std::vector<std::vector<double>>& runs, double delayMs);

} // namespace bench
