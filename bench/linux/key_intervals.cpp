#include "bench/linux/key_intervals.h"
#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>
#include <string>

namespace bench {

namespace {

// The nearest-rank percentile of sorted values.
double percentile(const std::vector<double>& sorted, double p)
{
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

} // namespace

std::optional<std::vector<double>> readKeyLog(std::istream& log)
{
    std::vector<double> times;
    std::string line;
    while (std::getline(log, line)) {
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::string name, rest;
        double time = 0;
        if (!(fields >> name >> time) || fields >> rest) return std::nullopt;
        times.push_back(time);
    }
    return times;
}

std::optional<IntervalFigures> intervalFigures(const std::vector<std::vector<double>>& runs, double delayMs)
{
    IntervalFigures figures;
    std::vector<double> intervals;
    double totals = 0;
    for (const auto& times : runs) {
        figures.keys += times.size();
        if (times.size() < 2) continue;
        for (std::size_t i = 1; i < times.size(); ++i) intervals.push_back(times[i] - times[i - 1]);
        totals += times.back() - times.front();
        ++figures.runs;
    }
    if (intervals.empty()) return std::nullopt;
    const double count = static_cast<double>(intervals.size());
    figures.mean = std::accumulate(intervals.begin(), intervals.end(), 0.0) / count;
    figures.meanDeviation = std::accumulate(intervals.begin(), intervals.end(), 0.0,
                                            [delayMs](double sum, double interval) {
                                                return sum + std::fabs(interval - delayMs);
                                            }) /
                            count;
    std::sort(intervals.begin(), intervals.end());
    figures.median = percentile(intervals, 0.5);
    figures.p95 = percentile(intervals, 0.95);
    figures.max = intervals.back();
    figures.total = totals / static_cast<double>(figures.runs);
    return figures;
}

} // namespace bench
