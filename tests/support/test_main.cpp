#include "test_main.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace lidora::test {
namespace {

struct RegisteredTest
{
    std::string name;
    TestEntry entry;
};

// Filled by static initialisers before main, read only afterwards.
std::vector<RegisteredTest>& registeredTests()
{
    static std::vector<RegisteredTest> tests;
    return tests;
}

std::string testNameOf(std::string_view sourceFile)
{
    const auto slash = sourceFile.find_last_of("/\\");
    if (slash != std::string_view::npos)
        sourceFile.remove_prefix(slash + 1);
    return std::string(sourceFile.substr(0, sourceFile.find('.')));
}

int listTests(const char* program)
{
    std::fprintf(stderr, "usage: %s <test> [Qt Test arguments]\ntests:\n", program);
    for (const auto& test : registeredTests())
        std::fprintf(stderr, "  %s\n", test.name.c_str());
    return 2;
}

} // namespace

bool registerTestEntry(const char* sourceFile, TestEntry entry)
{
    registeredTests().push_back({testNameOf(sourceFile), entry});
    return true;
}

int runRegisteredTest(int argc, char* argv[])
{
    const auto& tests = registeredTests();
    // A program with one class runs it without a name, like a program built by QTEST_MAIN.
    if (tests.size() == 1 && (argc < 2 || tests.front().name != argv[1]))
        return tests.front().entry(argc, argv);
    if (argc < 2)
        return listTests(argv[0]);
    for (const auto& test : tests) {
        if (test.name == argv[1]) {
            // The class sees the program name followed by its own arguments.
            argv[1] = argv[0];
            return test.entry(argc - 1, argv + 1);
        }
    }
    std::fprintf(stderr, "%s: no test named '%s'\n", argv[0], argv[1]);
    return listTests(argv[0]);
}

} // namespace lidora::test
