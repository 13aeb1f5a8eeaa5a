// Prints the pacing of Tavrino's typing against the reference typist's, from
// the key logs of their runs:
//   pacing_report DELAY_MS TAVRINO_LOG... -- REFERENCE_LOG...
#include "bench/linux/key_intervals.h"
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <string_view>

namespace {

using Runs = std::vector<std::vector<double>>;

std::optional<Runs> runsOf(char** first, char** last)
{
    Runs runs;
    for (char** path = first; path != last; ++path) {
        std::ifstream file(*path);
        auto times = file ? bench::readKeyLog(file) : std::nullopt;
        if (!times) {
            std::fprintf(stderr, "pacing_report: %s is no key log\n", *path);
            return std::nullopt;
        }
        runs.push_back(std::move(*times));
    }
    return runs;
}

std::optional<bench::IntervalFigures> figuresOf(const Runs& runs, double delayMs)
{
    auto figures = bench::intervalFigures(runs, delayMs);
    if (!figures) std::fputs("pacing_report: no log holds two keys\n", stderr);
    return figures;
}

// Round by round: the logs in the order given are the rounds, each program's
// i-th log of the same round. The spread of the ratio tells a difference
// from the noise of a loaded machine.
void rounds(const Runs& tavrino, const Runs& reference, double delayMs)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < tavrino.size() && i < reference.size(); ++i) {
        const auto ours = bench::intervalFigures({tavrino[i]}, delayMs);
        const auto theirs = bench::intervalFigures({reference[i]}, delayMs);
        if (!ours || !theirs) continue;
        std::printf("  round %zu: mean |interval - delay| tavrino %.2f, reference %.2f", i + 1, ours->meanDeviation,
                    theirs->meanDeviation);
        if (theirs->meanDeviation > 0) {
            ratios.push_back(ours->meanDeviation / theirs->meanDeviation);
            std::printf(", ratio %.2f", ratios.back());
        }
        std::printf("; total %.0f against %.0f ms\n", ours->total, theirs->total);
    }
    if (ratios.empty()) return;
    std::sort(ratios.begin(), ratios.end());
    std::printf("  tavrino / reference, mean deviation, over %zu rounds: min %.2f, median %.2f, max %.2f\n",
                ratios.size(), ratios.front(), ratios[ratios.size() / 2], ratios.back());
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

    const auto tavrinoRuns = runsOf(argv + 2, separator);
    const auto referenceRuns = runsOf(separator + 1, last);
    if (!tavrinoRuns || !referenceRuns) return 1;
    const auto tavrino = figuresOf(*tavrinoRuns, delayMs);
    const auto reference = figuresOf(*referenceRuns, delayMs);
    if (!tavrino || !reference) return 1;
    std::printf("intervals between key presses as the window saw them (X event times, ms), delay %d ms:\n",
                delayMs);
    line("tavrino", *tavrino);
    line("reference typist", *reference);
    ratio("mean deviation from the delay", tavrino->meanDeviation, reference->meanDeviation);
    ratio("total time", tavrino->total, reference->total);
    rounds(*tavrinoRuns, *referenceRuns, delayMs);
    return 0;
}
