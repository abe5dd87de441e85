#pragma once
// Every language file the program ships, by file name, and no other: written out here so that a
// file lost or added by mistake shows in the tests.
#include <QStringList>

inline const QStringList kShippedLanguages{
    QStringLiteral("Arabic"),
    QStringLiteral("ChineseSimplified"),
    QStringLiteral("ChineseTraditional"),
    QStringLiteral("Czech"),
    QStringLiteral("Danish"),
    QStringLiteral("Dutch"),
    QStringLiteral("English"),
    QStringLiteral("Finnish"),
    QStringLiteral("French"),
    QStringLiteral("German"),
    QStringLiteral("Greek"),
    QStringLiteral("Hebrew"),
    QStringLiteral("Hungarian"),
    QStringLiteral("Indonesian"),
    QStringLiteral("Italian"),
    QStringLiteral("Japanese"),
    QStringLiteral("Korean"),
    QStringLiteral("NorwegianBokmal"),
    QStringLiteral("Polish"),
    QStringLiteral("PortugueseBrazil"),
    QStringLiteral("PortuguesePortugal"),
    QStringLiteral("Romanian"),
    QStringLiteral("Russian"),
    QStringLiteral("Slovak"),
    QStringLiteral("Spanish"),
    QStringLiteral("Swedish"),
    QStringLiteral("Thai"),
    QStringLiteral("Turkish"),
    QStringLiteral("Ukrainian"),
    QStringLiteral("Vietnamese"),
};
