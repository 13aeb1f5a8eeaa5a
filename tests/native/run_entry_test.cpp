// The program of a Run entry, as the per-machine install writes it and as
// an administrator may have typed it.
#include "shell/common/run_entry.h"
#include <gtest/gtest.h>

namespace {

struct CommandCase {
    const char* name;
    const wchar_t* command;
    const wchar_t* program;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class RunEntry : public ::testing::TestWithParam<CommandCase> {};

TEST_P(RunEntry, NamesTheProgram) { EXPECT_EQ(shell::programOfCommand(GetParam().command), GetParam().program); }

INSTANTIATE_TEST_SUITE_P(
    Commands, RunEntry,
    ::testing::Values(
        CommandCase{"QuotedWithArgument", L"\"C:\\Program Files\\Tavrino\\Tavrino.exe\" /logon",
                    L"C:\\Program Files\\Tavrino\\Tavrino.exe"},
        CommandCase{"UnquotedWithArgument", L"C:\\Kassa\\Tavrino.exe /logon", L"C:\\Kassa\\Tavrino.exe"},
        CommandCase{"UnquotedAlone", L"C:\\Kassa\\Tavrino.exe", L"C:\\Kassa\\Tavrino.exe"},
        CommandCase{"LeadingBlanks", L"  \"C:\\Kassa\\Tavrino.exe\"", L"C:\\Kassa\\Tavrino.exe"},
        CommandCase{"AnUnclosedQuote", L"\"C:\\Program Files\\Tavrino\\Tavrino.exe", L"C:\\Program Files\\Tavrino\\Tavrino.exe"},
        CommandCase{"Empty", L"", L""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
