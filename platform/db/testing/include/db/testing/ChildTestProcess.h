#pragma once
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

// Tests that need several processes on one database start their own test
// program again, running only themselves, with an environment variable that
// tells the child what to do. The children wait for a start file so that they
// begin together.
namespace db::testing {

// Starts program with arguments, variables added to the environment; its
// output goes to the test's output.
inline std::unique_ptr<QProcess> startChildProgram(const QString &program, const QStringList &arguments,
                                                   const QProcessEnvironment &extra = {})
{
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(extra);
    child->setProcessEnvironment(env);
    child->setProgram(program);
    child->setArguments(arguments);
    child->setProcessChannelMode(QProcess::ForwardedChannels);
    child->start();
    EXPECT_TRUE(child->waitForStarted());
    return child;
}

// Starts this test program running only testName, with variable=value added to
// the environment. The child's output goes to the test's output.
inline std::unique_ptr<QProcess> startChildTest(const QString &testName, const QString &variable,
                                                const QString &value,
                                                const QProcessEnvironment &extra = {})
{
    QProcessEnvironment env = extra;
    env.insert(variable, value);
    return startChildProgram(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                             {QStringLiteral("--gtest_filter=") + testName}, env);
}

// Waits for a child to end normally and gives its exit code (-1 when it crashed
// or did not end within timeoutMs, a minute unless given).
inline int waitForChild(QProcess &child, int timeoutMs = 60000)
{
    if (!child.waitForFinished(timeoutMs) || child.exitStatus() != QProcess::NormalExit)
        return -1;
    return child.exitCode();
}

// The start file of the children working in folder.
inline QString startFile(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("go"));
}

// Lets the children in folder begin.
inline void signalStart(const QString &folder)
{
    QFile go(startFile(folder));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
}

// In a child: waits up to 30 s for the start file; false when it never came.
inline bool waitForStart(const QString &folder)
{
    for (int i = 0; i < 3000 && !QFile::exists(startFile(folder)); ++i)
        QThread::msleep(10);
    return QFile::exists(startFile(folder));
}

} // namespace db::testing
