#pragma once

#include "platform/pointersettings.h"

#include <QString>
#include <QStringList>

// What a layer says of its three settings, as "speed double-click wheel" words: "now now never".
inline QString appliesText(PointerSettings& settings)
{
    QStringList words;
    for (PointerSetting setting :
         {PointerSetting::Speed, PointerSetting::DoubleClick, PointerSetting::WheelLines}) {
        switch (settings.applies(setting)) {
        case PointerApplies::Now:
            words.append(QStringLiteral("now"));
            break;
        case PointerApplies::Later:
            words.append(QStringLiteral("later"));
            break;
        case PointerApplies::Never:
            words.append(QStringLiteral("never"));
            break;
        }
    }
    return words.join(u' ');
}
