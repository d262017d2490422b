#pragma once

// Runs the current test again in a child process of this executable, for what is fixed when a
// process starts (allocator settings, the device pixel ratio, the application object's class).
// The child has `marker` set, so the test knows to run its own checks there; the parent fails
// unless the child passes.

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace testsupport {

inline bool isChildRun(const char* marker)
{
    return qEnvironmentVariableIsSet(marker);
}

struct ChildApplication {
    const char* marker;
    std::function<std::unique_ptr<QApplication>(int&, char**)> make;
};

inline std::vector<ChildApplication>& childApplications()
{
    static std::vector<ChildApplication> applications;
    return applications;
}

// A test of the application object itself (how it quits, what it makes of events) has its child
// run under that class: named at static initialisation, as main makes the application first.
//     const bool underOurs = testsupport::runChildrenUnder<OurApplication>("OUR_MARKER");
template <class Application>
bool runChildrenUnder(const char* marker)
{
    childApplications().push_back({marker, [](int& argc, char** argv) {
        return std::make_unique<Application>(argc, argv);
    }});
    return true;
}

// The application of this run: a child's own class when one was named for it, else a plain one.
inline std::unique_ptr<QApplication> makeTestApplication(int& argc, char** argv)
{
    for (const ChildApplication& child : childApplications())
        if (isChildRun(child.marker))
            return child.make(argc, argv);
    return std::make_unique<QApplication>(argc, argv);
}

// `variables` are added to the child's environment; `context` opens the failure message.
inline void expectThisTestPassesInAChild(const char* marker, const QList<std::pair<QString, QString>>& variables,
                                         int timeoutMs, const char* context = "")
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(marker), QStringLiteral("1"));
    for (const auto& [name, value] : variables)
        environment.insert(name, value);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromLatin1(test->test_suite_name()),
                                                             QString::fromLatin1(test->name()))});
    ASSERT_TRUE(child.waitForFinished(timeoutMs));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << context << output.constData();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
}

} // namespace testsupport
