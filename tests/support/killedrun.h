// Runs a booking in the killrun helper, which kills itself with SIGKILL on a given
// progress step: what a switched-off workstation leaves behind, for the tests that finish
// the run. Only the test binaries built with QUENDEL_KILLRUN use it.
#pragma once

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace testsupport {

// Runs `killrun <dataDir> <killAt> <args...>`; true when it was killed (not when it ended
// or failed on its own, whose message goes to the test's log).
inline bool runCutOff(const QString &helper, const QString &dataDir, long long killAt, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(helper, QStringList{dataDir, QString::number(killAt)} + args);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "killrun did not end";
        return false;
    }
    return p.exitStatus() == QProcess::CrashExit;
}

} // namespace testsupport
