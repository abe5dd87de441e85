#include "startatlogin.h"

#include "programinfo.h"

#include "platform/logging.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QSignalBlocker>

Autostart programAutostart()
{
    return Autostart(ProgramInfo::appId(), QStringLiteral("Meridax Mouse"),
                     {Autostart::programReference(QCoreApplication::applicationFilePath()),
                      QStringLiteral("--hidden")});
}

QAction* addStartAtLoginAction(QMenu* menu)
{
    auto* action = new QAction(QCoreApplication::translate("Widget", "Start at login"), menu);
    action->setCheckable(true);
    const auto refresh = [action] {
        const QSignalBlocker blocker(action);
        action->setChecked(programAutostart().isEnabled());
    };
    refresh();
    QObject::connect(menu, &QMenu::aboutToShow, action, refresh);
    QObject::connect(action, &QAction::toggled, action, [refresh](bool on) {
        QString error;
        if (!programAutostart().setEnabled(on, &error))
            qCWarning(lcPlatform, "The login start could not be switched %s: %s", on ? "on" : "off",
                      qPrintable(error));
        refresh();
    });
    menu->addAction(action);
    return action;
}
