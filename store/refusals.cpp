/*
 * Gives each Refusal its one line: text takes the language group's entry at the refusal's index
 * and falls back to the English list, so both lists follow the enumeration's order.
 * importReadRefusal turns the reason a chosen file could not be read into an import's refusal.
 */
#include "store/refusals.h"

#include "store/inifiles.h"

QStringList Refusals::englishTexts()
{
    // A refusal added to the enumeration without a text here stops the build.
    static_assert(int(Refusal::Count) == 10, "one text per refusal");
    return {
        QStringLiteral("Not imported: that is not a regular file."),
        QStringLiteral("Not imported: the file is larger than 1 MiB."),
        QStringLiteral("Not imported: the file cannot be read."),
        QStringLiteral("Not imported: the file is not a profile."),
        QStringLiteral("Not imported: no button of that profile has the left click."),
        QStringLiteral("Not imported: the file is not a macro."),
        QStringLiteral("Not imported: a macro of that name exists already."),
        QStringLiteral("Not imported: the file could not be saved."),
        QStringLiteral("Not sent: no button would have the left click."),
        QStringLiteral("Not saved: %1 cannot be written (%2)."),
    };
}

QString Refusals::text(Refusal refusal, const QStringList& groupTexts)
{
    const int i = int(refusal);
    if (i < 0 || i >= int(Refusal::Count))
        return {};
    // A short list yields an empty string here, so a missing or blank text (e.g. index 9 in a
    // group of 8) is the English one.
    const QString own = groupTexts.value(i);
    return own.trimmed().isEmpty() ? englishTexts().at(i) : own;
}

ImportResult importReadRefusal(const IniFiles::UserFile& file)
{
    switch (file.refusal) {
    case IniFiles::UserFile::Refusal::None:
        break;
    case IniFiles::UserFile::Refusal::NotARegularFile:
        return ImportResult::refused(Refusal::ImportNotARegularFile);
    case IniFiles::UserFile::Refusal::TooLarge:
        return ImportResult::refused(Refusal::ImportTooLarge);
    case IniFiles::UserFile::Refusal::Missing:
    case IniFiles::UserFile::Refusal::Unreadable:
        return ImportResult::refused(Refusal::ImportUnreadable, file.reason);
    }
    return {};
}
