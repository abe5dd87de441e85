// Kill -9 at random moments: a child process imports profiles and macros, copies and resets
// profiles, writes settings and repairs a damaged global file, over and over; it is killed
// mid-way, and every file must then be either its old or its new self, never a mix or a part.
// Which moment the kill hits changes only which of the allowed states is found.
#include "tests/support/badfiles.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/modulescopy.h"

#include "store/globalfile.h"
#include "store/inifiles.h"
#include "store/macrofiles.h"
#include "store/profiles.h"
#include "store/settingsstore.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <cstdio>

namespace {

const QString PadKey = QStringLiteral("test/padding");
constexpr int PadLength = 300 * 1000; // large enough that writing takes a while

// Two profiles to import, each large, each whole and different from the other.
QByteArray profileVersion(const QByteArray& factory, char fill)
{
    return factory + "\n[test]\npadding=" + QByteArray(PadLength, fill) + "\n";
}

QByteArray macroText(int actions)
{
    QByteArray text = "[config]\ntotal=" + QByteArray::number(actions) + "\nrepeat=1\n[macro]\n";
    for (int i = 0; i < actions; ++i)
        text += QByteArray::number(i) + "=\"" + (i % 2 ? "2" : "1") + ",A\"\n";
    return text;
}

const QByteArray kMacro = macroText(1000);

// ---- The child: the same work, over and over, until it is killed --------------------------------

int runChild(const QString& modules, const QString& exports)
{
    SettingsStore store(modules);
    FakeDialogs dialogs;
    Profiles profiles(store, dialogs);
    MacroFiles macros(store, dialogs);
    const QString global = store.globalPath();
    const QByteArray noise4k = noise(4096, 7);
    for (int round = 0;; ++round) {
        if (round == 1) {
            // Each kind of replacement has been done once: from now on the kill may come.
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
        }
        const char* which = round % 2 ? "b" : "a";
        dialogs.answers = {exports + QStringLiteral("/profile-") + QLatin1String(which) +
                           QStringLiteral(".pf")};
        profiles.importProfile(0);
        profiles.copyProfile(1, 0);
        dialogs.answers = {exports + QStringLiteral("/macro.mc")};
        macros.importMacro(QStringLiteral("M%1").arg(round % 4));
        if (round % 4 == 3) {
            for (int m = 0; m < 4; ++m)
                macros.deleteMacroIni(QStringLiteral("M%1").arg(m));
        }
        store.setCurrentProfile(2);
        store.setData(PadKey, QString(PadLength, QLatin1Char(round % 2 ? 'y' : 'x')));
        store.syncAll();
        store.setCurrentProfile(0);
        profiles.resetProfile(3);
        // A damaged global file, put in place whole, then mended.
        IniFiles::writeFileAtomically(noise4k, global, true);
        GlobalFile::checkAndRepair(global, store.factoryGlobalPath());
    }
}

// ---- The parent ---------------------------------------------------------------------------------

struct Originals {
    QByteArray p1, p4, global;
};

QStringList badFiles(const ModulesCopy& m, const QByteArray& factory, const QByteArray& a,
                     const QByteArray& b, const Originals& original)
{
    QStringList bad;
    const auto expect = [&](const QString& file, const QList<QByteArray>& allowed) {
        const QByteArray bytes = m.read(file);
        if (!allowed.contains(bytes))
            bad << QStringLiteral("%1 (%2 bytes)").arg(file).arg(bytes.size());
    };
    expect(QStringLiteral("setting/p1.bin"), {a, b});
    expect(QStringLiteral("setting/p2.bin"), {a, b});
    expect(QStringLiteral("setting/p4.bin"), {original.p4, factory});
    for (int n = 0; n < 4; ++n) {
        const QString macro = QStringLiteral("macro/M%1.bin").arg(n);
        if (QFileInfo::exists(m.file(macro)))
            expect(macro, {kMacro});
    }
    // Written by the settings object: whole, with one of the two values.
    const QString p3 = m.file(QStringLiteral("setting/p3.bin"));
    const QString pad = valueOnDisk(p3, PadKey).toString();
    if (!pad.isEmpty() && !(pad.size() == PadLength &&
                            (pad == QString(PadLength, u'x') || pad == QString(PadLength, u'y'))))
        bad << QStringLiteral("setting/p3.bin (%1 characters of padding)").arg(pad.size());
    if (valueOnDisk(p3, QStringLiteral("mouse/reportRate")).toString() != QLatin1String("3"))
        bad << QStringLiteral("setting/p3.bin (its other keys)");
    // The global file: as shipped, the noise that stood for damage, or mended.
    const QString global = QStringLiteral("setting/apConfig.bin");
    const QByteArray g = m.read(global);
    if (g != original.global && g != noise(4096, 7) &&
        !GlobalFile::damage(m.file(global)).isEmpty())
        bad << global;
    return bad;
}

} // namespace

class TestKillTrial : public QObject {
    Q_OBJECT
private slots:
    void everyFileIsOldOrNew();
};

void TestKillTrial::everyFileIsOldOrNew()
{
    QRandomGenerator random(20240601); // the same moments at every run, as far as timing allows
    for (int round = 0; round < 12; ++round) {
        ModulesCopy m;
        QVERIFY(m.isValid());
        const QByteArray factory = m.read(QStringLiteral("setting/pD.bin"));
        const QByteArray a = profileVersion(factory, 'a');
        const QByteArray b = profileVersion(factory, 'b');
        QVERIFY(m.write(QStringLiteral("../exports/profile-a.pf"), a));
        QVERIFY(m.write(QStringLiteral("../exports/profile-b.pf"), b));
        QVERIFY(m.write(QStringLiteral("../exports/macro.mc"), kMacro));
        const Originals original{m.read(QStringLiteral("setting/p1.bin")),
                                 m.read(QStringLiteral("setting/p4.bin")),
                                 m.read(QStringLiteral("setting/apConfig.bin"))};

        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), m.dir(), m.file(QStringLiteral("../exports"))});
        QVERIFY(child.waitForStarted(10000));
        QVERIFY(child.waitForReadyRead(30000));
        QTest::qSleep(int(random.bounded(1, 400)));
        child.kill(); // SIGKILL: no handler runs, no buffer is flushed
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const QStringList bad = badFiles(m, factory, a, b, original);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QStringLiteral(", "))));
    }
}

int main(int argc, char* argv[])
{
    if (argc == 4 && QByteArray(argv[1]) == "--child") {
        QCoreApplication app(argc, argv);
        return runChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication app(argc, argv);
    TestKillTrial test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_killtrial.moc"
