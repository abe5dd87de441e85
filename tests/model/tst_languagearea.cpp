// The screen's texts by language group: what a language file gives over the built-in English
// texts, texts cut to their longest, and which built-in texts a later language falls back to.
#include "model/languagearea.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestLanguageArea : public QObject {
    Q_OBJECT
private slots:
    void merge_data();
    void merge();
    void laterLanguageFallsBackToEnglish();
    void withoutFiles();
};

void TestLanguageArea::merge_data()
{
    QTest::addColumn<QStringList>("loaded");
    QTest::addColumn<QStringList>("builtIn");
    QTest::addColumn<QStringList>("shown");

    const QStringList english{u"Light"_s, u"Static"_s, u"Breath"_s};
    QTest::newRow("a whole group") << QStringList{u"Licht"_s, u"Statisch"_s, u"Atmen"_s} << english
                                   << QStringList{u"Licht"_s, u"Statisch"_s, u"Atmen"_s};
    QTest::newRow("no group") << QStringList{} << english << english;
    QTest::newRow("a short list") << QStringList{u"Licht"_s} << english
                                  << QStringList{u"Licht"_s, u"Static"_s, u"Breath"_s};
    QTest::newRow("an empty text") << QStringList{u"Licht"_s, u""_s, u"Atmen"_s} << english
                                   << QStringList{u"Licht"_s, u"Static"_s, u"Atmen"_s};
    // Texts the program has none for yet are kept, empty ones too.
    QTest::newRow("a longer list")
        << QStringList{u"Licht"_s, u"Statisch"_s, u"Atmen"_s, u""_s, u"Neu"_s} << english
        << QStringList{u"Licht"_s, u"Statisch"_s, u"Atmen"_s, u""_s, u"Neu"_s};
    QTest::newRow("a text too long is cut")
        << QStringList{QString(300, u'x')} << QStringList{u"Light"_s}
        << QStringList{QString(LanguageArea::kMaxTextLength, u'x')};
    QTest::newRow("a text of megabytes is cut")
        << QStringList{QString(4 << 20, u'y')} << QStringList{}
        << QStringList{QString(LanguageArea::kMaxTextLength, u'y')};
}

void TestLanguageArea::merge()
{
    QFETCH(QStringList, loaded);
    QFETCH(QStringList, builtIn);
    QFETCH(QStringList, shown);
    QCOMPARE(LanguageArea::merge(loaded, builtIn), shown);

    LanguageArea area;
    area.setReader([&](const QString& group, const QString& language) {
        return group == "lightControl"_L1 && language == "de"_L1 ? loaded : QStringList{};
    });
    QCOMPARE(area.group(u"lightControl"_s, u"de"_s, builtIn), shown);
}

// A group is asked with what the screen shows: after German, that is German. A text the next
// language lacks falls back to English, never to the German shown before.
void TestLanguageArea::laterLanguageFallsBackToEnglish()
{
    LanguageArea area;
    area.setReader([](const QString& group, const QString& language) {
        if (group != "lightControl"_L1)
            return QStringList{};
        if (language == "de"_L1)
            return QStringList{u"Licht"_s, u"Statisch"_s};
        if (language == "fr"_L1)
            return QStringList{u"Lumière"_s};
        return QStringList{};
    });
    const QStringList english{u"Light"_s, u"Static"_s};
    const QStringList german = area.group(u"lightControl"_s, u"de"_s, english);
    QCOMPARE(german, (QStringList{u"Licht"_s, u"Statisch"_s}));
    QCOMPARE(area.group(u"lightControl"_s, u"fr"_s, german),
             (QStringList{u"Lumière"_s, u"Static"_s}));
    QCOMPARE(area.group(u"lightControl"_s, u"xx"_s, german), english);
    // Each group keeps its own.
    QCOMPARE(area.group(u"dpiSetting"_s, u"fr"_s, {u"DPI"_s}), QStringList{u"DPI"_s});
}

void TestLanguageArea::withoutFiles()
{
    LanguageArea area;
    QCOMPARE(area.group(u"profile"_s, u"de"_s, {u"config"_s, u""_s}),
             (QStringList{u"config"_s, u""_s}));
}

QTEST_GUILESS_MAIN(TestLanguageArea)
#include "tst_languagearea.moc"
