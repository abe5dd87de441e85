// The rules panel's model: the profiles it offers, adding and removing applications, the switch
// and the fallback, each edit saved at once; the open applications as the scene shows them.
#include "autoprofile/autoprofilemodel.h"
#include "platform/focussource.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// AutoProfileModel gets its profile list and open applications only through the Seams lambdas set
// here, so each test fixes them without a screen or a window system.
class TestAutoProfileModel : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a raw profile list with the slots and names the rules panel is expected to
    // offer, in that order.
    void shownProfiles_data();
    void shownProfiles();
    void edits_data();
    void edits();
    void positionOf_data();
    void positionOf();
    void garbledFileIsWrittenOnlyByAnEdit();
    void openApplications();
};

void TestAutoProfileModel::shownProfiles_data()
{
    QTest::addColumn<QVariantList>("list");
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QStringList>("names");
    // The last character of each entry is its slot digit and is cut off the name: "profile_13"
    // gives slot 3 and the name "profile_1".
    QTest::newRow("names followed by their digit")
        << QVariantList{QStringLiteral("Standard0"), QStringLiteral("profile_13")}
        << QList<int>{0, 3} << QStringList{QStringLiteral("Standard"), QStringLiteral("profile_1")};
    // After "Standard0" the entry "quillmarker" yields nothing and no later entry is read, so only
    // slot 0 is offered.
    QTest::newRow("the one-entry sentinel")
        << QVariantList{QStringLiteral("Standard0"), QStringLiteral("quillmarker")} << QList<int>{0}
        << QStringList{QStringLiteral("Standard")};
    // Entries that end in no ASCII digit ("x", the empty string, the full-width one) are skipped;
    // of "A1" and "B1" only the first to claim slot 1 is kept.
    QTest::newRow("entries without a digit, a repeated slot")
        << QVariantList{QStringLiteral("x"), QString(), QStringLiteral("A1"), QStringLiteral("B1"),
                        QStringLiteral("full-width\uff11")}
        << QList<int>{1} << QStringList{QStringLiteral("A")};
    // The screen's list shows six profiles in slots 0 to 5; the rules offer the same ones.
    QTest::newRow("slots beyond the six the screen shows, a seventh entry")
        << QVariantList{QStringLiteral("S0"), QStringLiteral("Six6"), QStringLiteral("Nine9"),
                        QStringLiteral("A1"), QStringLiteral("B2"),   QStringLiteral("C3"),
                        QStringLiteral("D4"), QStringLiteral("E5"),   QStringLiteral("F0")}
        << QList<int>{0, 1, 2, 3, 4, 5}
        << QStringList{QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("B"),
                       QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E")};
}

void TestAutoProfileModel::shownProfiles()
{
    QFETCH(QVariantList, list);
    QFETCH(QList<int>, numbers);
    QFETCH(QStringList, names);
    QList<int> gotSlots;
    QStringList gotNames;
    // Slots and names are gathered in the order returned, so both comparisons check the order as
    // well as the contents.
    for (const ShownProfile& p : ::shownProfiles(list)) {
        gotSlots << p.slot;
        gotNames << p.name;
    }
    QCOMPARE(gotSlots, numbers);
    QCOMPARE(gotNames, names);
}

// Every row starts from a file with "game" on slot 1 and the profiles Standard0, Aim1 and Desk2;
// it gives the edit, whether it is accepted, slot 1's list afterwards and the fallback afterwards.
void TestAutoProfileModel::edits_data()
{
    // "add <slot> <id>", "remove <slot> <id>", "removeAt <slot> <position>", "fallback <slot>"
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("slotOne");
    QTest::addColumn<int>("fallback");

    const QStringList game{QStringLiteral("game")};
    QTest::newRow("add to a shown profile")
        << "add 1 csgo" << true << QStringList{QStringLiteral("game"), QStringLiteral("csgo")}
        << -1;
    // "GAME" equals the stored "game" ignoring case, so the add is refused and the list keeps its
    // one entry.
    QTest::newRow("add an id already there, in other case") << "add 1 GAME" << false << game << -1;
    // The id here is a single space, which the model refuses as blank.
    QTest::newRow("add a blank id") << "add 1  " << false << game << -1;
    // Slot 5 is inside the slot range, but no shown profile ends in 5.
    QTest::newRow("add to a slot without a profile") << "add 5 csgo" << false << game << -1;
    QTest::newRow("add to a slot beyond the profiles") << "add 12 csgo" << false << game << -1;
    QTest::newRow("remove, ignoring case") << "remove 1 Game" << true << QStringList{} << -1;
    QTest::newRow("remove what is not there") << "remove 1 csgo" << false << game << -1;
    QTest::newRow("remove by position") << "removeAt 1 0" << true << QStringList{} << -1;
    QTest::newRow("remove past the list") << "removeAt 1 1" << false << game << -1;
    // -1 is the position a list gives when no row is current; it is refused like a position past
    // the end.
    QTest::newRow("remove with no row current") << "removeAt 1 -1" << false << game << -1;
    QTest::newRow("remove from a slot beyond the profiles")
        << "removeAt 12 0" << false << game << -1;
    QTest::newRow("fallback to a shown profile") << "fallback 2" << true << game << 2;
    // A refused fallback leaves the -1 the start file holds.
    QTest::newRow("fallback to a slot without a profile") << "fallback 5" << false << game << -1;
}

void TestAutoProfileModel::edits()
{
    QFETCH(QString, edit);
    QFETCH(bool, accepted);
    QFETCH(QStringList, slotOne);
    QFETCH(int, fallback);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("autoProfile.bin"));
    {
        // The start rules are saved before the model exists, so the model's own load is where the
        // spy and the comparisons begin.
        AutoProfileRules start;
        start.apps[1] = QStringList{QStringLiteral("game")};
        QVERIFY(AutoProfileRulesFile(path).save(start));
    }
    AutoProfileModel::Seams seams;
    seams.profileNameList = [] {
        return QVariantList{QStringLiteral("Standard0"), QStringLiteral("Aim1"),
                            QStringLiteral("Desk2")};
    };
    AutoProfileModel model(path, seams);
    // An accepted edit must emit rulesChanged exactly once, and a refused one never.
    QSignalSpy handedOn(&model, &AutoProfileModel::rulesChanged);

    // The id is every field from the third on: "add 1 csgo" gives "csgo", and "add 1  " gives one
    // space. For "fallback 2" the id is empty and unused.
    const QStringList words = edit.split(u' ');
    const int slot = words.value(1).toInt();
    const QString id = edit.section(u' ', 2);
    bool result = false;
    if (words[0] == QLatin1String("add"))
        result = model.addApplication(slot, id);
    else if (words[0] == QLatin1String("remove"))
        result = model.removeApplication(slot, id);
    else if (words[0] == QLatin1String("removeAt"))
        result = model.removeApplicationAt(slot, id.toInt());
    else {
        // setFallback returns nothing here, so acceptance is read from the fallback afterwards: a
        // refused 5 leaves -1, which is unequal to 5.
        model.setFallback(slot);
        result = model.fallback() == slot;
    }
    QCOMPARE(result, accepted);
    QCOMPARE(model.applications(1), slotOne);
    QCOMPARE(model.fallback(), fallback);
    QCOMPARE(handedOn.size(), accepted ? 1 : 0);
    // What the model holds is what the file holds.
    AutoProfileRulesFile file(path);
    // A fresh load from disk shows that each accepted edit was saved at once, and that a refused
    // one left the file matching the model.
    QCOMPARE(file.load(), model.rules());
}

void TestAutoProfileModel::positionOf_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("position");
    // With "Standard0", "Aim3" and "Far9", slot 0 is at row 0 and slot 3 at row 1. Slot 1 has no
    // profile, -1 means none, and the profile on slot 9 is not shown, so each of those gives -1.
    QTest::newRow("the standard profile") << 0 << 0;
    QTest::newRow("a slot after a gap") << 3 << 1;
    QTest::newRow("a free slot") << 1 << -1;
    QTest::newRow("none") << -1 << -1;
    QTest::newRow("beyond the shown slots") << 9 << -1;
}

// The panel's lists show the profiles in order; a slot is found at its row, not at its number.
void TestAutoProfileModel::positionOf()
{
    QFETCH(int, slot);
    QFETCH(int, position);
    QTemporaryDir dir;
    AutoProfileModel::Seams seams;
    seams.profileNameList = [] {
        return QVariantList{QStringLiteral("Standard0"), QStringLiteral("Aim3"),
                            QStringLiteral("Far9")};
    };
    AutoProfileModel model(dir.filePath(QStringLiteral("autoProfile.bin")), seams);
    QCOMPARE(model.positionOf(slot), position);
    // Without a profile list nothing is shown.
    QCOMPARE(AutoProfileModel(dir.filePath(QStringLiteral("x.bin")), {}).positionOf(0), -1);
}

void TestAutoProfileModel::garbledFileIsWrittenOnlyByAnEdit()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("autoProfile.bin"));
    // "42=x" names a slot beyond the profiles, which makes the whole file garbled, so the model
    // starts from empty rules.
    const QByteArray garbled("[apps]\n1=game\n42=x\n");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(garbled);
    }
    AutoProfileModel::Seams seams;
    seams.profileNameList = [] { return QVariantList{QStringLiteral("Standard0")}; };
    // The load must log a warning containing "garbled"; the test fails if no such message comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("garbled")));
    AutoProfileModel model(path, seams);
    QCOMPARE(model.rules(), AutoProfileRules{});
    // A profile deleted meanwhile drops nothing: there is nothing to drop, nothing is written.
    model.profilesChanged();
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Equal bytes show that neither the load nor the profile check rewrote the garbled file.
    QCOMPARE(f.readAll(), garbled);
    f.close();
    // The user's edit replaces it.
    model.setEnabled(true);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("enabled=true"));
}

void TestAutoProfileModel::openApplications()
{
    // The 48x48 icon is expected back as a 32x32 PNG inside a data URL.
    QImage icon(48, 48, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    QTemporaryDir dir;
    AutoProfileModel::Seams seams;
    seams.openApplications = [icon] {
        return QList<OpenApplication>{{QStringLiteral("dota2"), QStringLiteral("Dota 2"), icon},
                                      {QStringLiteral("kate"), QStringLiteral("kate"), QImage()}};
    };
    AutoProfileModel model(dir.filePath(QStringLiteral("autoProfile.bin")), seams);
    // Each open application becomes a QVariantMap with the keys "id", "name" and "icon".
    const QVariantList apps = model.openApplications();
    QCOMPARE(apps.size(), 2);
    const QVariantMap game = apps[0].toMap();
    QCOMPARE(game.value(QStringLiteral("id")).toString(), QStringLiteral("dota2"));
    QCOMPARE(game.value(QStringLiteral("name")).toString(), QStringLiteral("Dota 2"));
    const QString url = game.value(QStringLiteral("icon")).toString();
    QVERIFY(url.startsWith(QLatin1String("data:image/png;base64,")));
    // The test strips the data-URL prefix, decodes the base64 and reads the bytes as PNG to get
    // the encoded size.
    const QImage back = QImage::fromData(
        QByteArray::fromBase64(url.mid(int(strlen("data:image/png;base64,"))).toLatin1()), "PNG");
    QCOMPARE(back.size(), QSize(32, 32));
    // A null image gives an empty icon string, not a data URL.
    QCOMPARE(apps[1].toMap().value(QStringLiteral("icon")).toString(), QString());
}

QTEST_GUILESS_MAIN(TestAutoProfileModel)
#include "tst_autoprofilemodel.moc"
