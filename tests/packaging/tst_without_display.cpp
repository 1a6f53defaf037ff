/*
 * Runs the program and the run script as child processes in an environment stripped of its display
 * settings, and judges them by exit status, output and what they leave on disk. Each test starts
 * from noDisplay and adds only the variables its case needs. Refusals are waited for to the end,
 * while a successful start is recognised from stderr and then killed. RENTCALC_PROGRAM and
 * RUN_SCRIPT must be string literals, since they are joined to other literals or wrapped in
 * QStringLiteral.
 */
#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>

// Started where no display can be reached, the program says so in one line of its own and ends
// with status 1, instead of Qt's advice to reinstall it and an abort. Platforms that need no
// display keep working, and scripts/run refuses before it installs or builds anything.
class TestWithoutDisplay : public QObject {
    Q_OBJECT

    // the environment with no display and no platform chosen
    static QProcessEnvironment noDisplay() {
        // The rest of the environment is kept, so the child still has its search paths, and the
        // test's own environment is not changed. Being outside the slots, this helper is not run
        // as a test.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        return env;
    }

private slots:
    // A null QString leaves its variable unset, while "" sets it to an empty value; the last row
    // depends on that difference.
    void refusesWithOneLine_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("display");
        // clang-format off
        QTest::newRow("no platform named, no display") << QString() << QStringList() << QString();
        QTest::newRow("xcb, no display") << "xcb" << QStringList() << QString();
        QTest::newRow("wayland, no display") << "wayland" << QStringList() << QString();
        // A list is refused when none of its entries can do without a display; compare
        // "xcb;offscreen" below, which must start.
        QTest::newRow("wayland then xcb, no display") << "wayland;xcb" << QStringList() << QString();
        QTest::newRow("xcb with options, no display") << "xcb:nograb" << QStringList() << QString();
        // The environment alone would let the program start, so a refusal shows that the argument
        // wins.
        QTest::newRow("-platform xcb overrides offscreen") << "offscreen" << QStringList{"-platform", "xcb"} << QString();
        QTest::newRow("--platform xcb overrides offscreen") << "offscreen" << QStringList{"--platform", "xcb"} << QString();
        QTest::newRow("DISPLAY set but empty") << "xcb" << QStringList() << "";
        // clang-format on
    }
    void refusesWithOneLine() {
        QFETCH(QString, platform);
        QFETCH(QStringList, arguments);
        QFETCH(QString, display);
        QProcessEnvironment env = noDisplay();
        if (!platform.isNull())
            env.insert("QT_QPA_PLATFORM", platform);
        if (!display.isNull())
            env.insert("DISPLAY", display);
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(RENTCALC_PROGRAM, arguments);
        // This also fails when the program could not be started at all.
        QVERIFY(program.waitForFinished(20000));
        // An abort would be reported as CrashExit; the exit code means something only after a
        // normal exit.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        const QString name = QStringLiteral(RENTCALC_PROGRAM);
        // The whole of stderr is compared, so one extra line from Qt fails the row. The program's
        // path appears twice, as the prefix and in the suggested command.
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()),
                 name +
                     ": нет дисплея (не заданы ни DISPLAY, ни WAYLAND_DISPLAY); запустите "
                     "программу в графическом сеансе или под Xvfb: xvfb-run -a " +
                     name + "\n");
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
    }

    // Qt names each platform plugin it looks at once QApplication is being made, so that line
    // on stderr shows the program went past the check and is starting on that platform.
    void startsWithoutDisplay_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QStringList>("arguments");
        // clang-format off
        QTest::newRow("offscreen") << "offscreen" << QStringList();
        QTest::newRow("minimal") << "minimal" << QStringList();
        QTest::newRow("xcb falling back to offscreen") << "xcb;offscreen" << QStringList();
        QTest::newRow("-platform offscreen overrides xcb") << "xcb" << QStringList{"-platform", "offscreen"};
        // clang-format on
    }
    void startsWithoutDisplay() {
        QFETCH(QString, platform);
        QFETCH(QStringList, arguments);
        QProcessEnvironment env = noDisplay();
        env.insert("QT_QPA_PLATFORM", platform);
        env.insert("QT_DEBUG_PLUGINS", "1");
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(RENTCALC_PROGRAM, arguments);
        QByteArray err;
        const QDeadlineTimer deadline(20000);
        // Stops at the awaited line, at the program's end or after 20 seconds, whichever comes
        // first; the checks below tell these apart.
        while (!err.contains("plugins/platforms") && program.state() != QProcess::NotRunning &&
               !deadline.hasExpired()) {
            // The wait watches standard output, the default read channel, so text on stderr does
            // not end it early. The short limit keeps the loop looking at stderr regularly.
            program.waitForReadyRead(100);
            err += program.readAllStandardError();
        }
        // Must be read before kill, after which the program would no longer count as running.
        const bool running = program.state() != QProcess::NotRunning;
        program.kill();
        program.waitForFinished(5000);
        // Collects what arrived after the last read, so that the checks and their failure messages
        // have the full text.
        err += program.readAllStandardError();
        QVERIFY2(!err.contains("нет дисплея"), err.constData());
        QVERIFY2(err.contains("plugins/platforms"), err.constData());
        QVERIFY2(running, err.constData());
    }

    void runScriptRefusesBeforeBuilding() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Only a path is formed here; the folder must not exist yet, or the last check would prove
        // nothing. Anything the script did create there goes away with the temporary folder.
        const QString build = dir.filePath("build");
        QProcessEnvironment env = noDisplay();
        env.insert("RENTCALC_BUILD_DIR", build);
        QProcess script;
        script.setProcessEnvironment(env);
        script.start(RUN_SCRIPT, {});
        QVERIFY(script.waitForFinished(20000));
        QCOMPARE(script.exitStatus(), QProcess::NormalExit);
        QCOMPARE(script.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(script.readAllStandardError()),
                 QStringLiteral(RUN_SCRIPT
                                ": no display (neither DISPLAY nor WAYLAND_DISPLAY is "
                                "set); to start the calculator under Xvfb (Debian package xvfb): "
                                "xvfb-run -a " RUN_SCRIPT "\n"));
        QCOMPARE(script.readAllStandardOutput(), QByteArray());
        // The script was told to build here, so the absent folder shows that it stopped before
        // creating it.
        QVERIFY(!QFileInfo::exists(build));
    }
};

// Needs no display itself, as the test runs on a QCoreApplication.
QTEST_GUILESS_MAIN(TestWithoutDisplay)
#include "tst_without_display.moc"
