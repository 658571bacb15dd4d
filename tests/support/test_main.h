#pragma once
// Entry points of the test classes. The test classes of one folder are compiled into one program;
// each class registers itself under its source file's name, and the program runs the class named by
// its first argument (CTest passes it), with the remaining arguments going to Qt Test as usual:
//
//   tests/bin/lidora_tests_core tst_state -v2 retriesWithBackOff
//
// The three macros stand where QTEST_MAIN, QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN would, and set
// up the application object the same way Qt Test's own do.

#include "test_registry.h"

#include <QtTest/qtest.h>

namespace lidora::test {

// Records a test class under the name of `sourceFile` without folder and extension; answers true so
// that the registration can initialise a static.
bool registerTestEntry(const char* sourceFile, TestEntry entry);

} // namespace lidora::test

#define LIDORA_TEST_ENTRY_IMPL(TestObject, ...)                                                    \
    namespace {                                                                                    \
    [[maybe_unused]] const bool lidoraTestEntry##TestObject = ::lidora::test::registerTestEntry(   \
        __FILE__, [](int argc, char* argv[]) -> int {                                              \
            QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                     \
            __VA_ARGS__                                                                            \
            TestObject tc;                                                                         \
            QTEST_SET_MAIN_SOURCE_PATH                                                             \
            return QTest::qExec(&tc, argc, argv);                                                  \
        });                                                                                        \
    }

#define LIDORA_TEST_MAIN(TestObject) LIDORA_TEST_ENTRY_IMPL(TestObject, QTEST_MAIN_SETUP())
#define LIDORA_TEST_GUILESS_MAIN(TestObject)                                                       \
    LIDORA_TEST_ENTRY_IMPL(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
#define LIDORA_TEST_APPLESS_MAIN(TestObject) LIDORA_TEST_ENTRY_IMPL(TestObject)
