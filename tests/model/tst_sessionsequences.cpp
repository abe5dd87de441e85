// The session's sequences without a scene: Save, the profile switch, the re-send of the profile in
// use and the factory reset, against the virtual mouse's wire trace and the files. Each sequence is
// held against its steps run one by one through the areas and the model on a second virtual mouse
// over the same files; what the scene is asked (input blocked, a typed field committed) and the
// guns' reset are noted with how many lines had crossed the wire by then.
#include "model/mousemodel.h"
#include "model/session.h"
#include "platform/pointersettings.h"
#include "tests/support/linkfixture.h"
#include "tests/support/modulescopy.h"

#include <QSettings>
#include <QTest>

#include <functional>
#include <memory>

namespace {

enum class Kind { F553, F560, Gun553 };

// "p1.bin/mouse/reportRate" → value: a key of a file of the setting folder, written before the
// model reads the files.
using Files = QVariantMap;

// Desktop settings that note each call with how many lines had crossed the wire then.
class NotingPointer : public PointerSettings {
public:
    std::function<void(const QString&)> note;
    bool setMouseSpeed(int speed) override { return said(QStringLiteral("speed %1").arg(speed)); }
    bool setDoubleClickTime(int ms) override { return said(QStringLiteral("double %1").arg(ms)); }
    bool setWheelScrollLines(unsigned lines) override
    {
        return said(QStringLiteral("wheel %1").arg(lines));
    }

private:
    bool said(const QString& text)
    {
        if (note)
            note(text);
        return true;
    }
};

// A session over a model on a private copy of the shipped data and a virtual mouse of the kind
// asked for; the list is Standard/0, Game/1, Work/3 with slot 0 in use, every area read from it
// as the screen reads them when the mouse connects. The trace starts empty.
struct Fixture {
    ModulesCopy modules;
    LinkFixture link;
    NotingPointer desktop;
    std::unique_ptr<MouseModel> model;
    std::unique_ptr<Session> session;
    // What the scene and the desktop were asked, each with the count of wire lines before it.
    QStringList events;
    // The stored name list, each name followed by its slot.
    QStringList names{QStringLiteral("Standard0"), QStringLiteral("Game1"),
                      QStringLiteral("Work3")};
    // An import: the slot whose file a chosen file replaces, true when accepted.
    std::function<bool(int slot)> import;
    int refusals = 0;

    Fixture(Kind kind, const Files& files, const QStringList& listed = {})
        : link(kind == Kind::F560 ? LinkFixture::family560() : VirtualMouse::Config{})
    {
        {
            QSettings global(modules.file(QStringLiteral("setting/apConfig.bin")),
                             QSettings::IniFormat);
            global.setValue(QStringLiteral("mouse/icType"),
                            kind == Kind::F560 ? QStringLiteral("560") : QStringLiteral("553-24"));
            global.setValue(QStringLiteral("mouse/isGun"), kind == Kind::Gun553);
        }
        modules.setSettings(files);
        model = std::make_unique<MouseModel>(
            MouseModel::Seams{.modulesDir = modules.dir(), .pointerSettings = &desktop});
        model->setDeviceLink(link.link.get());
        desktop.note = [this](const QString& text) { noted(text); };

        if (!listed.isEmpty())
            names = listed;
        Session::Seams seams;
        seams.readNames = [this] { return names; };
        seams.importProfile = [this](int slot) { return import && import(slot); };
        seams.resetProfile = [this](int slot) {
            noted(QStringLiteral("reset file %1").arg(slot));
            model->profiles().resetProfile(slot);
        };
        seams.keys = KeyMatrixArea::seamsOf(*model);
        seams.keys.refuseNoLeftClick = [this] { ++refusals; };
        session = std::make_unique<Session>(std::move(seams), nullptr, model.get());
        session->setProfileNoStore([this](int slot) {
            noted(QStringLiteral("profileNo %1").arg(slot));
            model->store().setGlobalData(QStringLiteral("mouse/profileNo"), slot);
        });
        session->init(QStringLiteral("Standard"), 0);
        loadAreas();

        QObject::connect(session.get(), &Session::busyChanged, [this](bool busy) {
            noted(busy ? QStringLiteral("busy") : QStringLiteral("idle"));
        });
        QObject::connect(session.get(), &Session::typedFieldCommitRequested,
                         [this] { noted(QStringLiteral("commit")); });
        QObject::connect(session->guns(), &GunArea::reset,
                         [this] { noted(QStringLiteral("gun send")); });
        link.backend.trace().clear();
        events.clear();
    }

    void loadAreas()
    {
        session->guns()->load(false);
        session->keys()->load(false);
        session->loadReportRate();
        session->dpi()->load(false);
        session->lighting()->load(false);
        session->pointer()->load(false);
    }

    void noted(const QString& text)
    {
        events << QStringLiteral("%1 @%2").arg(text).arg(link.lines().size());
    }

    QStringList lines() const { return link.lines(); }

    QVariant stored(const QString& file, const QString& key)
    {
        model->store().syncAll();
        return QSettings(modules.file(QStringLiteral("setting/") + file), QSettings::IniFormat)
            .value(key);
    }

    bool anyDirty() const
    {
        Session& s = *session;
        return s.keys()->dirty() || s.dpi()->dirty() || s.lighting()->dirty();
    }
};

// The re-send's steps one by one on f: each area sends what it read, the report rate goes as the
// byte given, and a gun mouse then switches to key matrix 1 and resets it.
void resendStepByStep(Fixture& f, int rateByte, bool gun)
{
    Session& s = *f.session;
    s.keys()->send();
    f.model->options().mouseSetReportRate(uchar(rateByte));
    s.dpi()->save();
    s.lighting()->save();
    s.pointer()->save();
    if (gun) {
        f.model->buttons().mouseSwitchKeyMatrix(1);
        f.model->buttons().mouseResetKeyMatrix();
    }
}

// A stored value as its texts, however the file spells the list.
QStringList texts(const QVariant& value)
{
    QStringList out;
    for (const QVariant& v : value.toList())
        out << v.toString().trimmed();
    return value.canConvert<QVariantList>() && !out.isEmpty() ? out : QStringList{value.toString()};
}

QStringList list(const char* values)
{
    return QString::fromLatin1(values).split(u' ');
}

// What the scene and the desktop were asked, without the line counts.
QStringList eventNames(const QStringList& events)
{
    QStringList out;
    for (const QString& e : events)
        out << e.section(u' ', 0, -2);
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestSessionSequences : public QObject {
    Q_OBJECT
private slots:
    void resend_data();
    void resend();
    void changeProfile_data();
    void changeProfile();
    void resetProfile_data();
    void resetProfile();
    void saveAll_data();
    void saveAll();
    void storeReportRate_data();
    void storeReportRate();
    void importIntoFullList_data();
    void importIntoFullList();
};

void TestSessionSequences::resend_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QVariant>("storedRate");
    QTest::addColumn<int>("shownRate");
    QTest::addColumn<int>("rateByte");

    QTest::newRow("553, 125 Hz") << Kind::F553 << QVariant(0) << 0 << 8;
    QTest::newRow("553, 500 Hz") << Kind::F553 << QVariant(2) << 2 << 2;
    QTest::newRow("560, 250 Hz") << Kind::F560 << QVariant(1) << 1 << 4;
    QTest::newRow("553 with gun, 1000 Hz") << Kind::Gun553 << QVariant(3) << 3 << 1;
    // Outside the list: what is sent for it, 1000 Hz, is shown.
    QTest::newRow("beyond the list") << Kind::F553 << QVariant(7) << 3 << 1;
    QTest::newRow("below the list") << Kind::F553 << QVariant(-1) << 3 << 1;
    QTest::newRow("not a number") << Kind::F553 << QVariant(QStringLiteral("fast")) << 3 << 1;
    QTest::newRow("trailing text") << Kind::F553 << QVariant(QStringLiteral("1 Hz")) << 3 << 1;
}

// The profile in use as stored, whatever the areas held unsaved, in the mouse's order.
void TestSessionSequences::resend()
{
    QFETCH(Kind, kind);
    QFETCH(QVariant, storedRate);
    QFETCH(int, shownRate);
    QFETCH(int, rateByte);
    const Files files{{QStringLiteral("p1.bin/mouse/reportRate"), storedRate}};
    const bool gun = kind == Kind::Gun553;

    Fixture reference(kind, files);
    resendStepByStep(reference, rateByte, gun);

    Fixture f(kind, files);
    // Unsaved edits belonged to what was shown before: they are neither sent nor kept.
    f.session->keys()->setEntry(1, 0, 0, 242, 0);
    f.session->dpi()->setValue(0, 800);
    f.session->setRateIndex(0);
    QVERIFY(f.anyDirty());
    f.session->sendCurrentProfile();

    QCOMPARE(f.lines(), reference.lines());
    QVERIFY(!f.lines().isEmpty());
    QCOMPARE(f.session->rateIndex(), shownRate);
    QVERIFY(!f.anyDirty());
    QCOMPARE(f.stored(QStringLiteral("p1.bin"), QStringLiteral("mouse/dpiValueArray")),
             reference.stored(QStringLiteral("p1.bin"), QStringLiteral("mouse/dpiValueArray")));
    // The desktop pointer after the lighting, before the gun's matrix commands.
    QCOMPARE(f.events, reference.events);
    QCOMPARE(f.refusals, 0);
}

void TestSessionSequences::changeProfile_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("slot"); // the slot in use after, −1: no switch

    QTest::newRow("listed") << Kind::F553 << 1 << 1;
    // The entry's slot, not its position, names the file.
    QTest::newRow("slot past a gap") << Kind::F553 << 2 << 3;
    QTest::newRow("560") << Kind::F560 << 1 << 1;
    QTest::newRow("gun") << Kind::Gun553 << 2 << 3;
    QTest::newRow("the one in use") << Kind::F553 << 0 << -1;
    QTest::newRow("past the list") << Kind::F553 << 3 << -1;
    QTest::newRow("before the list") << Kind::F553 << -1 << -1;
}

void TestSessionSequences::changeProfile()
{
    QFETCH(Kind, kind);
    QFETCH(int, position);
    QFETCH(int, slot);
    // Each profile different, so that the wire shows whose settings went.
    const Files files{
        {QStringLiteral("p2.bin/mouse/dpiValueArray"),
         list("800 1600 2400 3200 4000 4800 5600 6000")},
        {QStringLiteral("p2.bin/mouse/reportRate"), 1},
        {QStringLiteral("p4.bin/mouse/dpiValueArray"),
         list("400 900 1400 1900 2400 2900 3400 3900")},
        {QStringLiteral("p4.bin/mouse/reportRate"), 2},
        {QStringLiteral("p4.bin/mouse/currentDpiCount"), 6},
    };
    const bool switched = slot >= 0;

    Fixture f(kind, files);
    f.session->dpi()->setValue(0, 700); // unsaved, of the profile being left
    QCOMPARE(f.session->changeProfile(position), switched);

    if (!switched) {
        QVERIFY(f.lines().isEmpty());
        QVERIFY(f.events.isEmpty());
        QCOMPARE(f.session->profileNo(), 0);
        QCOMPARE(f.model->store().currentProfile(), 0);
        QVERIFY(f.session->dpi()->dirty());
        return;
    }

    Fixture reference(kind, files);
    reference.model->store().setCurrentProfile(slot);
    reference.loadAreas();
    reference.link.backend.trace().clear();
    resendStepByStep(reference, Session::rateByte(reference.session->rateIndex()),
                     kind == Kind::Gun553);
    const QStringList pointer = eventNames(reference.events);

    QCOMPARE(f.lines(), reference.lines());
    QCOMPARE(f.session->profileNo(), slot);
    QCOMPARE(f.session->activePosition(), position);
    QCOMPARE(f.model->store().currentProfile(), slot);
    QCOMPARE(f.stored(QStringLiteral("apConfig.bin"), QStringLiteral("mouse/profileNo")).toInt(),
             slot);
    QCOMPARE(f.session->rateIndex(), slot == 1 ? 1 : 2);
    QVERIFY(!f.anyDirty());
    // The profile left keeps what it stored: the unsaved edit went nowhere.
    QCOMPARE(f.stored(QStringLiteral("p1.bin"), QStringLiteral("mouse/dpiValueArray"))
                 .toStringList()
                 .value(0)
                 .trimmed(),
             QStringLiteral("500"));

    // The typed field commits before anything changes; input stays blocked until the last line.
    const QString total = QString::number(f.lines().size());
    QStringList expected{QStringLiteral("commit @0"), QStringLiteral("busy @0"),
                         QStringLiteral("profileNo %1 @0").arg(slot)};
    QCOMPARE(f.events.mid(0, 3), expected);
    QCOMPARE(f.events.last(), QStringLiteral("idle @") + total);
    QCOMPARE(eventNames(f.events.mid(3, f.events.size() - 4)), pointer);
}

void TestSessionSequences::resetProfile_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("553") << Kind::F553;
    QTest::newRow("560") << Kind::F560;
    QTest::newRow("553 with gun") << Kind::Gun553;
}

// The factory profile replaces the file of the profile in use and all of it goes to the mouse,
// then stage 2 becomes the one in use; the guns go back to the factory rows before the re-send
// (the button assignment carries their periods) and go to the mouse after the stage.
void TestSessionSequences::resetProfile()
{
    QFETCH(Kind, kind);
    const Files edited{
        {QStringLiteral("p2.bin/mouse/dpiValueArray"),
         list("800 1600 2400 3200 4000 4800 5600 6000")},
        {QStringLiteral("p2.bin/mouse/reportRate"), 0},
        {QStringLiteral("p2.bin/mouse/currentDpiCount"), 7},
        {QStringLiteral("p2.bin/mouseKeyMatrix/1"), list("0 0 242 0")},
    };

    // The edited profile in use as slot 1, sent; then the factory profile into its file, sent
    // step by step (the 560's blocks keep what the first send left in them).
    Fixture reference(kind, edited);
    const auto resendInUse = [&reference, kind] {
        reference.loadAreas();
        resendStepByStep(reference, Session::rateByte(reference.session->rateIndex()),
                         kind == Kind::Gun553);
    };
    reference.model->store().setCurrentProfile(1);
    reference.session->guns()->setPeriod(0, 60);
    resendInUse();
    reference.model->profiles().resetProfile(1);
    reference.link.backend.trace().clear();
    reference.events.clear();
    reference.session->guns()->resetRows();
    resendInUse();
    const QStringList pointer = eventNames(reference.events);
    reference.model->dpi().mouseSetCurrentDPI(2);
    reference.session->guns()->sendReset();

    Fixture f(kind, edited);
    // A slotted gun off its factory period: the matrix sent carries the factory one.
    f.session->guns()->setPeriod(0, 60);
    QVERIFY(f.session->changeProfile(1));
    f.link.backend.trace().clear();
    f.events.clear();
    f.session->resetProfile();

    QCOMPARE(f.lines(), reference.lines());
    QCOMPARE(f.session->dpi()->stageInUse(), 1);
    QCOMPARE(f.session->rateIndex(), reference.session->rateIndex());
    for (const char* key :
         {"mouse/dpiValueArray", "mouse/reportRate", "mouse/currentDpiCount", "mouseKeyMatrix/1"}) {
        QCOMPARE(texts(f.stored(QStringLiteral("p2.bin"), QLatin1String(key))),
                 texts(f.stored(QStringLiteral("pD.bin"), QLatin1String(key))));
    }
    QVERIFY(!f.anyDirty());

    const QString total = QString::number(f.lines().size());
    QStringList expected{QStringLiteral("busy @0"), QStringLiteral("reset file 1 @0")};
    QCOMPARE(f.events.mid(0, 2), expected);
    QCOMPARE(f.events.mid(f.events.size() - 2),
             (QStringList{QStringLiteral("gun send @") + total, QStringLiteral("idle @") + total}));
    QCOMPARE(eventNames(f.events.mid(2, f.events.size() - 4)), pointer);
}

void TestSessionSequences::saveAll_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("keys");
    QTest::addColumn<bool>("dpi");
    QTest::addColumn<bool>("lighting");

    QTest::newRow("nothing unsaved") << Kind::F553 << false << false << false;
    QTest::newRow("key matrix") << Kind::F553 << true << false << false;
    QTest::newRow("DPI") << Kind::F553 << false << true << false;
    QTest::newRow("lighting") << Kind::F553 << false << false << true;
    QTest::newRow("all three") << Kind::F553 << true << true << true;
    QTest::newRow("all three, 560") << Kind::F560 << true << true << true;
    QTest::newRow("DPI and lighting, gun") << Kind::Gun553 << false << true << true;
}

// Only what has changes is stored and sent: key matrix, DPI, lighting, in that order.
void TestSessionSequences::saveAll()
{
    QFETCH(Kind, kind);
    QFETCH(bool, keys);
    QFETCH(bool, dpi);
    QFETCH(bool, lighting);
    const auto edit = [&](Fixture& f) {
        Session& s = *f.session;
        if (keys)
            s.keys()->setEntry(1, 0, 0, 242, 0);
        if (dpi)
            s.dpi()->setValue(0, 800);
        if (lighting)
            s.lighting()->setSpeed(s.lighting()->speed() == 1 ? 2 : 1);
    };

    Fixture reference(kind, {});
    edit(reference);
    if (keys)
        reference.session->keys()->save();
    if (dpi)
        reference.session->dpi()->save();
    if (lighting)
        reference.session->lighting()->save();

    Fixture f(kind, {});
    edit(f);
    QCOMPARE(f.session->keys()->dirty(), keys);
    QCOMPARE(f.session->dpi()->dirty(), dpi);
    QCOMPARE(f.session->lighting()->dirty(), lighting);
    f.session->saveAll();

    QCOMPARE(f.lines(), reference.lines());
    QCOMPARE(f.lines().isEmpty(), !(keys || dpi || lighting));
    QVERIFY(!f.anyDirty());
    QCOMPARE(f.stored(QStringLiteral("p1.bin"), QStringLiteral("mouse/dpiValueArray"))
                 .toStringList()
                 .value(0)
                 .trimmed(),
             dpi ? QStringLiteral("800") : QStringLiteral("500"));
    QCOMPARE(f.stored(QStringLiteral("p1.bin"), QStringLiteral("mouseKeyMatrix/1"))
                 .toStringList()
                 .value(2)
                 .trimmed(),
             keys ? QStringLiteral("242") : QStringLiteral("241"));
    // Input is blocked only around a save that sends; it is given back in any case.
    const QString total = QString::number(f.lines().size());
    const QStringList expected =
        keys || dpi || lighting
            ? QStringList{QStringLiteral("busy @0"), QStringLiteral("idle @") + total}
            : QStringList{QStringLiteral("idle @0")};
    QCOMPARE(f.events, expected);
}

void TestSessionSequences::storeReportRate_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("rateByte");
    QTest::newRow("125 Hz") << 0 << 8;
    QTest::newRow("250 Hz") << 1 << 4;
    QTest::newRow("500 Hz") << 2 << 2;
    QTest::newRow("1000 Hz") << 3 << 1;
}

// Choosing an entry of the list: stored in the profile in use and sent at once.
void TestSessionSequences::storeReportRate()
{
    QFETCH(int, index);
    QFETCH(int, rateByte);

    Fixture reference(Kind::F553, {});
    reference.model->options().mouseSetReportRate(uchar(rateByte));

    Fixture f(Kind::F553, {{QStringLiteral("p1.bin/mouse/reportRate"), index == 3 ? 0 : 3}});
    f.session->storeReportRate(index);
    QCOMPARE(f.lines(), reference.lines());
    QCOMPARE(f.session->rateIndex(), index);
    QCOMPARE(f.stored(QStringLiteral("p1.bin"), QStringLiteral("mouse/reportRate")).toInt(), index);
    // What was stored is what the next re-send reads.
    f.session->setRateIndex(index == 0 ? 1 : 0);
    f.session->loadReportRate();
    QCOMPARE(f.session->rateIndex(), index);
}

void TestSessionSequences::importIntoFullList_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("resent");

    QTest::newRow("over the profile in use") << 0 << true << true;
    QTest::newRow("over another profile") << 1 << true << false;
    QTest::newRow("cancelled over the profile in use") << 0 << false << false;
}

// A full list imports over an entry: over the one in use, its new file is shown and sent as a
// switch sends it.
void TestSessionSequences::importIntoFullList()
{
    QFETCH(int, position);
    QFETCH(bool, accepted);
    QFETCH(bool, resent);
    const Files files{
        {QStringLiteral("p2.bin/mouse/dpiValueArray"),
         list("800 1600 2400 3200 4000 4800 5600 6000")},
        {QStringLiteral("p2.bin/mouse/reportRate"), 1},
    };
    QStringList full;
    for (int slot = 0; slot < Session::maxEntries(); ++slot)
        full << QStringLiteral("profile_%1%2").arg(slot).arg(slot);

    // The second profile's settings, sent step by step.
    Fixture reference(Kind::F553, files, full);
    reference.model->store().setCurrentProfile(1);
    reference.loadAreas();
    reference.link.backend.trace().clear();
    resendStepByStep(reference, 4, false);

    Fixture f(Kind::F553, files, full);
    // The chosen file is the second profile's.
    f.import = [&f, accepted](int slot) {
        if (accepted)
            f.model->profiles().copyProfile(slot, 1);
        return accepted;
    };
    f.session->dpi()->setValue(0, 700);
    QCOMPARE(f.session->importProfile(position), accepted);

    QCOMPARE(f.lines(), resent ? reference.lines() : QStringList());
    QCOMPARE(f.session->dpi()->dirty(), !resent);
    QCOMPARE(f.session->rateIndex(), resent ? 1 : 3);
    QCOMPARE(f.session->profiles()->count(), Session::maxEntries());
    if (resent) {
        const QString total = QString::number(f.lines().size());
        QCOMPARE(f.events.first(), QStringLiteral("busy @0"));
        QCOMPARE(f.events.last(), QStringLiteral("idle @") + total);
    } else {
        QVERIFY(f.events.isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestSessionSequences)
#include "tst_sessionsequences.moc"
