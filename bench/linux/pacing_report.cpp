// Prints the pacing of Tavrino's typing against the reference typist's, from
// the key logs of their runs:
//   pacing_report DELAY_MS TAVRINO_LOG... -- REFERENCE_LOG...
#include "bench/linux/key_intervals.h"
#include <charconv>
#include <cstdio>
#include <fstream>
#include <string_view>

namespace {

std::optional<bench::IntervalFigures> figuresOf(char** first, char** last, double delayMs)
{
    std::vector<std::vector<double>> runs;
    for (char** path = first; path != last; ++path) {
        std::ifstream file(*path);
        auto times = file ? bench::readKeyLog(file) : std::nullopt;
        if (!times) {
            std::fprintf(stderr, "pacing_report: %s is no key log\n", *path);
            return std::nullopt;
        }
        runs.push_back(std::move(*times));
    }
    auto figures = bench::intervalFigures(runs, delayMs);
    if (!figures) std::fputs("pacing_report: no log holds two keys\n", stderr);
    return figures;
}

void line(const char* name, const bench::IntervalFigures& f)
{
    std::printf("  %-17s %zu run(s), %zu keys: mean %.2f, median %.2f, p95 %.2f, max %.2f, "
                "mean |interval - delay| %.2f; total %.0f ms\n",
                name, f.runs, f.keys, f.mean, f.median, f.p95, f.max, f.meanDeviation, f.total);
}

void ratio(const char* what, double ours, double theirs)
{
    if (theirs > 0)
        std::printf("  tavrino / reference, %s: %.2f\n", what, ours / theirs);
    else
        std::printf("  tavrino / reference, %s: n/a (the reference's is 0)\n", what);
}

int usage()
{
    std::fputs("usage: pacing_report DELAY_MS TAVRINO_LOG... -- REFERENCE_LOG...\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) return usage();
    int delayMs = 0;
    const std::string_view delayText = argv[1];
    const auto [end, error] = std::from_chars(delayText.data(), delayText.data() + delayText.size(), delayMs);
    if (error != std::errc() || end != delayText.data() + delayText.size() || delayMs <= 0) return usage();
    char** const last = argv + argc;
    char** separator = argv + 2;
    while (separator != last && std::string_view(*separator) != "--") ++separator;
    if (separator == argv + 2 || separator == last || separator + 1 == last) return usage();

    const auto tavrino = figuresOf(argv + 2, separator, delayMs);
    const auto reference = figuresOf(separator + 1, last, delayMs);
    if (!tavrino || !reference) return 1;
    std::printf("intervals between key presses as the window saw them (X event times, ms), delay %d ms:\n",
                delayMs);
    line("tavrino", *tavrino);
    line("reference typist", *reference);
    ratio("mean deviation from the delay", tavrino->meanDeviation, reference->meanDeviation);
    ratio("total time", tavrino->total, reference->total);
    return 0;
}
