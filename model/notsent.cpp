#include "model/notsent.h"

namespace {

QString own(const QStringList& groupTexts, int i)
{
    const QString text = groupTexts.value(i);
    return text.trimmed().isEmpty() ? NotSent::englishTexts().at(i) : text;
}

} // namespace

QStringList NotSent::englishTexts()
{
    static_assert(int(Part::Count) == 9, "one name per part");
    return {
        QStringLiteral("Not sent: the mouse did not answer (%1)."),
        QStringLiteral("Not sent: the mouse's answer came damaged (%1)."),
        QStringLiteral("Not sent: the mouse was unplugged (%1)."),
        QStringLiteral("Not sent: the mouse refused it (%1)."),
        QStringLiteral("key assignment"),
        QStringLiteral("DPI"),
        QStringLiteral("lighting"),
        QStringLiteral("report rate"),
        QStringLiteral("macro"),
        QStringLiteral("profile switch"),
        QStringLiteral("profile"),
        QStringLiteral("factory reset"),
        QStringLiteral("DPI stage"),
    };
}

QString NotSent::partName(Part part, const QStringList& groupTexts)
{
    const int i = int(part);
    if (i < 0 || i >= int(Part::Count))
        return {};
    return own(groupTexts, kReasons + i);
}

QString NotSent::text(const JobResult& result, Part part, const QStringList& groupTexts)
{
    int reason = -1;
    switch (result.reason) {
    case JobResult::Reason::None:
    case JobResult::Reason::ShutDown:
        return {};
    case JobResult::Reason::NoAnswer:
        reason = 0;
        break;
    case JobResult::Reason::BadChecksum:
        reason = 1;
        break;
    case JobResult::Reason::Unplugged:
        reason = 2;
        break;
    case JobResult::Reason::Refused:
        reason = 3;
        break;
    }
    // The part goes in last: a name with "%1" in it stays as it is.
    return own(groupTexts, reason).replace(QLatin1String("%1"), partName(part, groupTexts));
}
