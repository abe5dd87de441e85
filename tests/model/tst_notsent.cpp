// What the user learns, and what is kept, when the mouse does not take what a sequence sends: it
// stops answering at a chosen frame, or is unplugged after a chosen output report, during Save
// (the key assignment, the DPI stages, the lighting), a profile switch, a factory reset, a macro
// sent and a report rate chosen. Each case then heals the mouse and saves again: the mouse ends up
// holding what a mouse that never failed holds. Then what a request learns, and the texts.
#include "model/notsent.h"
#include "tests/support/sessiononmouse.h"
#include "tests/support/shippedlanguages.h"

#include <QTest>

namespace {

enum class Action { Save, Switch, Macro, Rate, Reset };

struct Fault {
    enum Kind {
        None,
        Mute,    // stops answering at the nth frame of the part concerned
        Unplug,  // unplugged after the nth output report of the part concerned
        NoMouse, // no mouse was ever found: the table entry has no interface
    };
    Kind kind = None;
    int n = 0;
};

// The profile switched to differs from the one in use in what goes to the mouse.
QVariantMap filesWith(const QString& language)
{
    QVariantMap files{
        {QStringLiteral("p2.bin/mouse/dpiValueArray"),
         QStringLiteral("800 1600 2400 3200 4000 4800 5600 6000").split(u' ')},
        {QStringLiteral("p2.bin/mouse/reportRate"), 1},
    };
    if (!language.isEmpty())
        files.insert(QStringLiteral("apConfig.bin/common/language"), language);
    return files;
}

// Each of Save's three parts has a change.
void edit(SessionOnMouse& f)
{
    Session& s = *f.session;
    s.keys()->setEntry(1, 0, 0, 242, 0);
    s.dpi()->setValue(0, 900);
    s.lighting()->setSpeed(s.lighting()->speed() == 1 ? 2 : 1);
}

void act(SessionOnMouse& f, Action action)
{
    switch (action) {
    case Action::Save:
        f.session->saveAll();
        break;
    case Action::Switch:
        QVERIFY(f.session->changeProfile(1));
        break;
    case Action::Macro:
        f.session->macros()->sendMacro(3, QStringLiteral("any"));
        break;
    case Action::Rate:
        f.session->storeReportRate(0);
        break;
    case Action::Reset:
        f.session->resetProfile();
        break;
    }
}

// Whether each of Save's parts is unsaved, and what the file holds of it.
QList<bool> dirtyParts(SessionOnMouse& f)
{
    Session& s = *f.session;
    return {s.keys()->dirty(), s.dpi()->dirty(), s.lighting()->dirty()};
}

QList<bool> storedParts(SessionOnMouse& f, const SessionOnMouse& before)
{
    return {
        f.stored(0, QStringLiteral("mouseKeyMatrix/1")).value(2) == QStringLiteral("242"),
        f.stored(0, QStringLiteral("mouse/dpiValueArray")).value(0) == QStringLiteral("900"),
        f.stored(0, QStringLiteral("mouse/lightValue")).value(1) ==
            QString::number(before.session->lighting()->speed()),
    };
}

int countOf(const QStringList& lines, const QString& prefix)
{
    return int(std::count_if(lines.cbegin(), lines.cend(),
                             [&](const QString& l) { return l.startsWith(prefix); }));
}

} // namespace

Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Fault)

class TestNotSent : public QObject {
    Q_OBJECT
private slots:
    void aPartNotTaken_data();
    void aPartNotTaken();
    void aSaveWithoutTheMouseKeepsWhatWasNotSent();
    void theProgramEnding();
    void aRequestLearnsWhatBecameOfIt_data();
    void aRequestLearnsWhatBecameOfIt();
    void theTextsOfEveryLanguage_data();
    void theTextsOfEveryLanguage();
    void aLineForEveryReason_data();
    void aLineForEveryReason();
};

void TestNotSent::aPartNotTaken_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("part"); // Save: the part the fault concerns (0 keys, 1 DPI, 2 lighting)
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("notice");

    const Fault none;
    const auto mute = [](int n) { return Fault{Fault::Mute, n}; };
    const auto unplug = [](int n) { return Fault{Fault::Unplug, n}; };

    QTest::newRow("Save, all taken") << Action::Save << 0 << none << QString() << QString();
    QTest::newRow("Save, key assignment: no answer at its first frame")
        << Action::Save << 0 << mute(1) << QString()
        << QStringLiteral("Not sent: the mouse did not answer (key assignment).");
    QTest::newRow("Save, key assignment: unplugged after its first block report")
        << Action::Save << 0 << unplug(1) << QString()
        << QStringLiteral("Not sent: the mouse was unplugged (key assignment).");
    QTest::newRow("Save, DPI: no answer at its first frame")
        << Action::Save << 1 << mute(1) << QString()
        << QStringLiteral("Not sent: the mouse did not answer (DPI).");
    QTest::newRow("Save, DPI: unplugged before its frame")
        << Action::Save << 1 << unplug(0) << QString()
        << QStringLiteral("Not sent: the mouse was unplugged (DPI).");
    QTest::newRow("Save, DPI, in German")
        << Action::Save << 1 << mute(1) << QStringLiteral("German")
        << QStringLiteral("Nicht gesendet: Die Maus hat nicht geantwortet (DPI).");
    QTest::newRow("Save, lighting: no answer at its first frame")
        << Action::Save << 2 << mute(1) << QString()
        << QStringLiteral("Not sent: the mouse did not answer (lighting).");
    QTest::newRow("Save, lighting: no answer at its second frame, the colours'")
        << Action::Save << 2 << mute(2) << QString()
        << QStringLiteral("Not sent: the mouse did not answer (lighting).");
    QTest::newRow("Save, lighting: unplugged at its colours")
        << Action::Save << 2 << unplug(0) << QString()
        << QStringLiteral("Not sent: the mouse was unplugged (lighting).");
    QTest::newRow("Save without a mouse")
        << Action::Save << 0 << Fault{Fault::NoMouse, 0} << QString() << QString();
    QTest::newRow("profile switch: no answer at the first frame")
        << Action::Switch << 0 << mute(1) << QString()
        << QStringLiteral("Not sent: the mouse did not answer (profile switch).");
    QTest::newRow("profile switch: no answer at the fourth frame")
        << Action::Switch << 0 << mute(4) << QString()
        << QStringLiteral("Not sent: the mouse did not answer (profile switch).");
    QTest::newRow("profile switch: unplugged after the first block report")
        << Action::Switch << 0 << unplug(1) << QString()
        << QStringLiteral("Not sent: the mouse was unplugged (profile switch).");
    QTest::newRow("profile switch, in French")
        << Action::Switch << 0 << mute(1) << QStringLiteral("French")
        << QStringLiteral("Non envoyé : la souris n'a pas répondu (changement de profil).");
    QTest::newRow("factory reset: no answer at its second frame")
        << Action::Reset << 0 << mute(2) << QString()
        << QStringLiteral("Not sent: the mouse did not answer (factory reset).");
    QTest::newRow("macro: no answer at its frame")
        << Action::Macro << 0 << mute(1) << QString()
        << QStringLiteral("Not sent: the mouse did not answer (macro).");
    QTest::newRow("macro: unplugged after its second block report")
        << Action::Macro << 0 << unplug(2) << QString()
        << QStringLiteral("Not sent: the mouse was unplugged (macro).");
    QTest::newRow("report rate: no answer")
        << Action::Rate << 0 << mute(1) << QString()
        << QStringLiteral("Not sent: the mouse did not answer (report rate).");
    QTest::newRow("report rate: unplugged before")
        << Action::Rate << 0 << unplug(0) << QString()
        << QStringLiteral("Not sent: the mouse was unplugged (report rate).");
}

void TestNotSent::aPartNotTaken()
{
    QFETCH(Action, action);
    QFETCH(int, part);
    QFETCH(Fault, fault);
    QFETCH(QString, language);
    QFETCH(QString, notice);
    const bool failed = !notice.isEmpty();

    // A mouse that takes everything; where each of Save's parts ends on its wire.
    SessionOnMouse reference(filesWith(language));
    QList<int> partEnds;
    QObject::connect(reference.session->keys(), &KeyMatrixArea::dirtyChanged,
                     [&] { partEnds << int(reference.link.lines().size()); });
    QObject::connect(reference.session->dpi(), &DpiArea::dirtyChanged,
                     [&] { partEnds << int(reference.link.lines().size()); });
    QObject::connect(reference.session->lighting(), &LightingArea::dirtyChanged,
                     [&] { partEnds << int(reference.link.lines().size()); });
    if (action == Action::Save)
        edit(reference);
    partEnds.clear();
    act(reference, action);
    QVERIFY(reference.notices.isEmpty());
    QCOMPARE(partEnds.size(), action == Action::Save ? 3 : partEnds.size());

    SessionOnMouse f(filesWith(language));
    // What Save's button shows: unsaved as last told.
    bool toldUnsaved = f.session->unsaved();
    QObject::connect(f.session.get(), &Session::unsavedChanged,
                     [&] { toldUnsaved = f.session->unsaved(); });
    if (action == Action::Save)
        edit(f);
    const QStringList before = f.memory();
    // The fault counts from the start of the part concerned.
    const QStringList earlier =
        part > 0 ? reference.link.lines().mid(0, partEnds.value(part - 1)) : QStringList();
    switch (fault.kind) {
    case Fault::None:
        break;
    case Fault::Mute:
        f.link.mouse->stopAnsweringAtFrame(countOf(earlier, QStringLiteral("feature>")) + fault.n);
        break;
    case Fault::Unplug: {
        const int n = countOf(earlier, QStringLiteral("out>")) + fault.n;
        if (n == 0)
            f.link.mouse->unplug();
        else
            f.link.mouse->unplugAfterOutputReports(n);
        break;
    }
    case Fault::NoMouse:
        f.link.link->setDeviceTable({f.link.mouse->tableEntry()});
        break;
    }
    act(f, action);

    // The line says what was not sent and why.
    QCOMPARE(f.notices, failed ? QStringList{notice} : QStringList());

    // Nothing the user changed is lost: the file holds it, and what the mouse lacks stays unsaved.
    Session& s = *f.session;
    switch (action) {
    case Action::Save: {
        QList<bool> dirty{false, false, false};
        QList<bool> stored{true, true, true};
        for (int i = 0; i < 3 && failed; ++i) {
            dirty[i] = i >= part; // the part not taken, and those never sent after it
            stored[i] = i <= part;
        }
        QCOMPARE(dirtyParts(f), dirty);
        QCOMPARE(storedParts(f, reference), stored);
        break;
    }
    case Action::Switch:
        // The switch is made; the mouse lacks the profile, so all of it waits for Save.
        QCOMPARE(s.profileNo(), 1);
        QCOMPARE(f.model->store().getGlobalData(QStringLiteral("mouse/profileNo")).toInt(), 1);
        QCOMPARE(dirtyParts(f), (QList<bool>{failed, failed, failed}));
        QCOMPARE(s.rateNotSent(), failed);
        QCOMPARE(s.rateIndex(), 1);
        break;
    case Action::Reset:
        // The file holds the factory profile; the mouse lacks it, so all of it waits for Save.
        QCOMPARE(dirtyParts(f), (QList<bool>{failed, failed, failed}));
        QCOMPARE(s.rateNotSent(), failed);
        break;
    case Action::Macro:
        QCOMPARE(dirtyParts(f), (QList<bool>{false, false, false}));
        break;
    case Action::Rate:
        QCOMPARE(s.rateIndex(), 0);
        QCOMPARE(f.stored(0, QStringLiteral("mouse/reportRate")), QStringList{QStringLiteral("0")});
        QCOMPARE(s.rateNotSent(), failed);
        break;
    }

    // Save's button is lit while anything waits for Save: the report rate the mouse did not take
    // too, which no area holds.
    QCOMPARE(s.unsaved(), failed && action != Action::Macro);
    QCOMPARE(toldUnsaved, s.unsaved());

    if (fault.kind == Fault::NoMouse) {
        // As without the device link: stored, shown as saved, nothing said but the device notice.
        QCOMPARE(f.memory(), before);
        QCOMPARE(f.link.lines(), QStringList());
        return;
    }

    // The mouse answers again (or is plugged in again): Save sends what waited, a macro is sent
    // again as the user sends it, and the mouse holds what the reference holds.
    f.link.mouse->stopAnsweringAtFrame(0);
    if (!f.link.mouse->plugged()) {
        // Found again, as the device check finds a mouse plugged in.
        f.link.mouse->plug();
        attachToMouse(*f.link.link, f.link.backend, *f.link.mouse);
    }
    f.notices.clear();
    if (action == Action::Macro)
        act(f, action);
    else
        s.saveAll();
    QCOMPARE(f.notices, QStringList());
    QCOMPARE(dirtyParts(f), (QList<bool>{false, false, false}));
    QVERIFY(!s.rateNotSent());
    QVERIFY(!s.unsaved());
    QVERIFY(!toldUnsaved);
    QCOMPARE(f.memory(), reference.memory());
}

// The mouse went away after it did not take a part: a Save meanwhile stores, as it does without a
// mouse, but what the mouse lacks stays marked, and is sent once it is found again.
void TestNotSent::aSaveWithoutTheMouseKeepsWhatWasNotSent()
{
    SessionOnMouse reference;
    edit(reference);
    reference.session->saveAll();

    SessionOnMouse f;
    edit(f);
    f.link.mouse->stopAnsweringAtFrame(1);
    f.session->saveAll();
    QCOMPARE(dirtyParts(f), (QList<bool>{true, true, true}));

    f.link.mouse->unplug();
    f.link.link->setDeviceTable({f.link.mouse->tableEntry()}); // the device check found none
    f.notices.clear();
    f.session->saveAll();
    QCOMPARE(f.notices, QStringList());
    QCOMPARE(storedParts(f, reference), (QList<bool>{true, true, true}));
    // The key assignment was not sent; DPI and lighting never reached a mouse either, but were
    // stored as a Save without a mouse always stores.
    QCOMPARE(dirtyParts(f), (QList<bool>{true, false, false}));

    f.link.mouse->plug();
    attachToMouse(*f.link.link, f.link.backend, *f.link.mouse);
    f.session->saveAll();
    QCOMPARE(f.notices, QStringList());
    QCOMPARE(dirtyParts(f), (QList<bool>{false, false, false}));
}

// The program ends (quit, SIGTERM) during Save: nothing more is sent, and no line blames the mouse;
// what was not sent stays unsaved in the file, and a request learns nothing of the mouse (the bus
// tells its caller the request was cut short).
void TestNotSent::theProgramEnding()
{
    SessionOnMouse reference; // what the edits are
    edit(reference);
    SessionOnMouse f;
    edit(f);
    f.link.link->transport().shutDown();
    f.session->saveAll();
    QCOMPARE(f.notices, QStringList());
    QCOMPARE(f.link.lines(), QStringList());
    QCOMPARE(dirtyParts(f), (QList<bool>{true, true, true}));
    QCOMPARE(storedParts(f, reference), (QList<bool>{true, false, false}));

    QStringList learnt;
    f.session->chooseReportRate(0, [&](const QString& notSent) { learnt << notSent; });
    QCOMPARE(learnt, QStringList{QString()});
    QCOMPARE(f.notices, QStringList());
    QVERIFY(f.session->rateNotSent());
}

void TestNotSent::aRequestLearnsWhatBecameOfIt_data()
{
    QTest::addColumn<bool>("answers");   // the mouse answers
    QTest::addColumn<QString>("answer"); // what the request learns
    QTest::newRow("taken") << true << QString();
    QTest::newRow("not taken") << false
                               << QStringLiteral(
                                      "Not sent: the mouse did not answer (report rate).");
}

// A request of the desktop's commands learns once, after its sequence, whether the mouse took it.
void TestNotSent::aRequestLearnsWhatBecameOfIt()
{
    QFETCH(bool, answers);
    QFETCH(QString, answer);
    SessionOnMouse f;
    Session& s = *f.session;
    if (!answers)
        f.link.mouse->stopAnsweringAtFrame(1);
    QStringList learnt;
    s.chooseReportRate(0, [&](const QString& notSent) { learnt << notSent; });
    QCOMPARE(learnt, QStringList{answer});
    // A later sequence of the screen answers no request.
    s.storeReportRate(1);
    QCOMPARE(learnt, QStringList{answer});
}

void TestNotSent::theTextsOfEveryLanguage_data()
{
    QTest::addColumn<QString>("language");
    for (const QString& language : kShippedLanguages)
        QTest::newRow(qPrintable(language)) << language;
}

// Every language has the whole group, each reason's text with the place of the part in it.
void TestNotSent::theTextsOfEveryLanguage()
{
    QFETCH(QString, language);
    SessionOnMouse f;
    const QString group = QString::fromLatin1(NotSent::kGroup);
    const int length = NotSent::kReasons + int(NotSent::Part::Count);
    const QSettings file(f.modules.file(QStringLiteral("i18n/%1.ini").arg(language)),
                         QSettings::IniFormat);
    QCOMPARE(file.value(group + QStringLiteral("/total")).toInt(), length);
    const QStringList texts = f.model->langStrings().getLangStrings(group, language);
    QCOMPARE(texts.size(), length);
    for (int i = 0; i < length; ++i) {
        QVERIFY2(!texts.at(i).trimmed().isEmpty(), qPrintable(QString::number(i)));
        QCOMPARE(texts.at(i).count(QStringLiteral("%1")), i < NotSent::kReasons ? 1 : 0);
    }
    if (language == QStringLiteral("English"))
        QCOMPARE(texts, NotSent::englishTexts());
    else
        QVERIFY(texts.mid(0, NotSent::kReasons) !=
                NotSent::englishTexts().mid(0, NotSent::kReasons));
}

void TestNotSent::aLineForEveryReason_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<QStringList>("texts"); // the group as a language file gives it
    QTest::addColumn<QString>("line");

    using R = JobResult::Reason;
    QTest::newRow("done") << int(R::None) << QStringList() << QString();
    QTest::newRow("the program ending") << int(R::ShutDown) << QStringList() << QString();
    QTest::newRow("no answer") << int(R::NoAnswer) << QStringList()
                               << QStringLiteral("Not sent: the mouse did not answer (lighting).");
    QTest::newRow("damaged") << int(R::BadChecksum) << QStringList()
                             << QStringLiteral(
                                    "Not sent: the mouse's answer came damaged (lighting).");
    QTest::newRow("unplugged") << int(R::Unplugged) << QStringList()
                               << QStringLiteral("Not sent: the mouse was unplugged (lighting).");
    QTest::newRow("refused") << int(R::Refused) << QStringList()
                             << QStringLiteral("Not sent: the mouse refused it (lighting).");
    // A language file's own texts; one it lacks is the English one.
    QTest::newRow("own texts, a blank one")
        << int(R::Refused)
        << QStringList{QString(), QString(), QString(),          QStringLiteral("Abgelehnt: %1"),
                       QString(), QString(), QStringLiteral(" ")}
        << QStringLiteral("Abgelehnt: lighting");
    QTest::newRow("a name with %1 in it stays as it is")
        << int(R::NoAnswer) << QStringList{QStringLiteral("%1!"),
                                           QString(),
                                           QString(),
                                           QString(),
                                           QString(),
                                           QString(),
                                           QStringLiteral("a %1 b")}
        << QStringLiteral("a %1 b!");
}

void TestNotSent::aLineForEveryReason()
{
    QFETCH(int, reason);
    QFETCH(QStringList, texts);
    QFETCH(QString, line);
    JobResult r;
    r.reason = JobResult::Reason(reason);
    QCOMPARE(NotSent::text(r, NotSent::Part::Lighting, texts), line);
}

QTEST_GUILESS_MAIN(TestNotSent)
#include "tst_notsent.moc"
