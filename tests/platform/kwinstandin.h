#pragma once

#include "platform/kwinfocussource.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QJSEngine>
#include <QObject>
#include <QStringList>

// A stand-in for KWin's window list as scripts see it: `workspace` with the activation signal of
// KWin 6 (windowActivated, activeWindow) or of KWin 5 (clientActivated, activeClient), and
// `callDBus`, which records each call and hands it to `onCall`.
class ScriptWorld : public QObject {
    Q_OBJECT
public:
    explicit ScriptWorld(bool kwin6) : kwin6_(kwin6)
    {
        // Ours: an object without a parent handed to the engine would be the engine's to delete.
        QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
        engine_.globalObject().setProperty(QStringLiteral("host"), engine_.newQObject(this));
        engine_.evaluate(
            QStringLiteral(
                "var handlers = [];"
                "var workspace = {};"
                "workspace.%1 = { connect: function (f) { handlers.push(f); } };"
                "workspace.%2 = null;"
                "function callDBus() { host.record(Array.prototype.slice.call(arguments)); }"
                "function activate(w) { workspace.%2 = w; handlers.forEach(function (f) { f(w); "
                "}); }")
                .arg(kwin6 ? QStringLiteral("windowActivated") : QStringLiteral("clientActivated"),
                     kwin6 ? QStringLiteral("activeWindow") : QStringLiteral("activeClient")));
    }

    // Sets the window active before the script runs ("" for none).
    void setActive(const QString& resourceClass, int pid)
    {
        engine_.evaluate(
            QStringLiteral("workspace.%1 = %2;")
                .arg(kwin6_ ? QStringLiteral("activeWindow") : QStringLiteral("activeClient"),
                     window(resourceClass, pid)));
    }
    QString run(const QString& script)
    {
        const QJSValue result = engine_.evaluate(script);
        return result.isError() ? result.toString() : QString();
    }
    // KWin activates a window ("" for none).
    void activate(const QString& resourceClass, int pid)
    {
        engine_.evaluate(QStringLiteral("activate(%1);").arg(window(resourceClass, pid)));
    }

    Q_INVOKABLE void record(const QVariantList& args)
    {
        QStringList shown;
        for (const QVariant& a : args)
            shown << a.toString();
        calls << shown.join(u'|');
        if (onCall)
            onCall(args);
    }

    QStringList calls;
    std::function<void(const QVariantList&)> onCall;

private:
    static QString window(const QString& resourceClass, int pid)
    {
        if (resourceClass.isEmpty() && pid == 0)
            return QStringLiteral("null");
        // KWin 5 hands the class as a byte array, which scripts see as an object with toString.
        return QStringLiteral("{ resourceClass: \"%1\", pid: %2 }").arg(resourceClass).arg(pid);
    }

    bool kwin6_;
    QJSEngine engine_;
};
