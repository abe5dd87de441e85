#pragma once

// Drives the key function panel, the key assignment dialog and the macro editor the way a user
// does: pointer clicks, typed text and keys from the global input capture.
#include "scenefixture.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QSettings>
#include <QTest>

class ButtonsDriver {
public:
    explicit ButtonsDriver(SceneFixture& fixture) : f(fixture) {}

    SceneFixture& f;

    // ---- Files ----------------------------------------------------------------------------

    // A macro file as the editor writes it: the records and the repeat count.
    void writeMacro(const QString& name, const QStringList& records, int repeat = 1) const
    {
        QSettings s(f.modules.file(QStringLiteral("macro/") + name + QStringLiteral(".bin")),
                    QSettings::IniFormat);
        s.setValue(QStringLiteral("config/index"), 0);
        s.setValue(QStringLiteral("config/total"), records.size());
        s.setValue(QStringLiteral("config/repeat"), repeat);
        s.setValue(QStringLiteral("config/did"), -1);
        for (int i = 0; i < records.size(); ++i)
            s.setValue(QStringLiteral("macro/%1").arg(i), records.at(i));
    }
    void writeNames(const QStringList& names) const
    {
        f.setting(QStringLiteral("setting/name.bin"), QStringLiteral("macro/macroName"), names);
    }
    // Button `button` of profile slot 0 runs the macro `name` from macro slot `slot`.
    void assignMacro(int button, int slot, const QString& name, int runMode = 0) const
    {
        const QString p1 = QStringLiteral("setting/p1.bin");
        f.setting(p1, QStringLiteral("mouseKeyMatrix/%1").arg(button),
                  QStringList{QStringLiteral("4"), QString::number(runMode), QString::number(slot),
                              QStringLiteral("0")});
        f.setting(p1, QStringLiteral("mouseMacroKey/%1").arg(slot), name);
    }
    QString macroPath(const QString& name) const
    {
        return f.modules.file(QStringLiteral("macro/") + name + QStringLiteral(".bin"));
    }
    // The records of a macro file on disk followed by its repeat count, as the bridge reads them.
    QStringList macroOnDisk(const QString& name) const { return f.view()->loadMacroIni(name); }

    // ---- Input ----------------------------------------------------------------------------

    // A key event from the global input capture, through the root's queued detectKeyboard.
    void key(bool isDown, int usbCode) const
    {
        f.captureKey(isDown, usbCode);
        QCoreApplication::processEvents();
    }
    void tap(int usbCode) const
    {
        key(true, usbCode);
        key(false, usbCode);
    }
    // Replaces the text of the focused input and ends the edit with Enter.
    void replaceText(const QString& text) const
    {
        QTest::keyClick(f.view(), Qt::Key_A, Qt::ControlModifier);
        type(text);
    }
    void type(const QString& text) const
    {
        QTest::keyClicks(f.view(), text);
        QTest::keyClick(f.view(), Qt::Key_Return);
    }

    // ---- Key assignment dialog ------------------------------------------------------------

    QQuickItem* dialog() const { return f.item(QStringLiteral("keyAssigmentMain")); }
    // An item of the dialog by object name (page controls share names such as "slider").
    QQuickItem* inDialog(const QString& name) const { return find(dialog(), name); }

    void openDialog(int button) const { f.click(QStringLiteral("keyRow%1").arg(button)); }
    void closeDialog() const { f.click(QStringLiteral("keyAssigmentClose")); }

    // Scrolls the dialog so that the item, and room below it for an open list, is in view.
    void reveal(QQuickItem* item) const
    {
        QQuickItem* view = inDialog(QStringLiteral("keyAssigmentView"));
        auto* content = view->property("contentItem").value<QQuickItem*>();
        const qreal range =
            view->property("contentHeight").toReal() - view->property("height").toReal();
        const qreal y = item->mapToItem(content, QPointF(0, 0)).y();
        view->setProperty("contentY", qBound<qreal>(0, y - 40, range));
    }
    void clickInDialog(const QString& name) const
    {
        QQuickItem* item = inDialog(name);
        QVERIFY2(item, qPrintable(name));
        reveal(item);
        f.clickAt(f.centreOf(item));
    }
    // Opens a grid of the dialog and clicks cell `cell` (three columns of the head's width).
    bool chooseGridCell(const QString& grid, int cell) const
    {
        QQuickItem* g = inDialog(grid);
        if (!g)
            return false;
        reveal(g);
        if (!f.waitForAnimation(g))
            return false;
        f.clickAt(f.pointIn(g, g->width() / 2, 12));
        if (!QTest::qWaitFor([g] { return g->property("isDrop").toBool(); }) ||
            !f.waitForAnimation(g))
            return false;
        f.clickAt(
            f.pointIn(g, g->width() * (cell % 3) + g->width() / 2, 24 + 24 * (cell / 3) + 12));
        return QTest::qWaitFor([g] { return !g->property("isDrop").toBool(); }) &&
               f.waitForAnimation(g);
    }
    bool chooseMacro(int row) const
    {
        QQuickItem* list = inDialog(QStringLiteral("macroList"));
        reveal(list);
        return f.chooseInDropDown(list, row);
    }
    // The entry being edited, as 8 hexadecimal digits.
    QString entry() const
    {
        return f
            .eval(QStringLiteral("[keyAssigmentMain.keyCode0, keyAssigmentMain.keyCode1, "
                                 "keyAssigmentMain.keyCode2, keyAssigmentMain.keyCode3]"
                                 ".map((c) => (c < 16 ? '0' : '') + c.toString(16))"
                                 ".join('').toUpperCase()"))
            .toString();
    }
    QString keyString() const
    {
        return f.eval(QStringLiteral("keyAssigmentMain.keyString")).toString();
    }
    QString panelText(int button) const
    {
        return f.eval(QStringLiteral("keyMatrixMain.modKeys.get(%1).keyText").arg(button))
            .toString();
    }
    QString panelEntry(int button) const
    {
        return f
            .eval(QStringLiteral("(() => { const k = keyMatrixMain.modKeys.get(%1); "
                                 "return [k.keyCode0, k.keyCode1, k.keyCode2, k.keyCode3]"
                                 ".map((c) => (c < 16 ? '0' : '') + c.toString(16))"
                                 ".join('').toUpperCase(); })()")
                      .arg(button))
            .toString();
    }
    bool isSave() const { return f.eval(QStringLiteral("keyMatrixMain.isSave")).toBool(); }
    void save() const { f.click(QStringLiteral("saveButton")); }
    // Entry `button` of key matrix 1 on the mouse, as 8 hexadecimal digits.
    QString onMouse(int button) const
    {
        return QString::fromLatin1(
            f.mouse->memory().keyMatrices.value(1).mid(4 * button, 4).toHex().toUpper());
    }

    // ---- Macro editor ---------------------------------------------------------------------

    void openEditor() const { f.click(QStringLiteral("macroEditorEntry")); }
    QStringList names() const
    {
        return f
            .eval(QStringLiteral("(() => { const out = []; "
                                 "for (let i = 0; i < macroEditorMain.macroNames.count; ++i) "
                                 "out.push(macroEditorMain.macroNames.get(i).textValue); "
                                 "return out; })()"))
            .toStringList();
    }
    QStringList storedNames() const
    {
        QStringList out;
        for (const QVariant& v : f.view()->getNameList(0))
            out << v.toString();
        return out;
    }
    // The actions shown, as stored records "<type>,<info>".
    QStringList actions() const
    {
        return f
            .eval(QStringLiteral("(() => { const out = []; const a = macroEditorMain.actions; "
                                 "for (let i = 0; i < a.count; ++i) "
                                 "out.push(a.get(i).type + ',' + a.get(i).info); "
                                 "return out; })()"))
            .toStringList();
    }
    int currentMacro() const
    {
        return f.eval(QStringLiteral("macroEditorMain.currentMacro")).toInt();
    }
    int currentAction() const
    {
        return f.eval(QStringLiteral("macroEditorMain.currentAction")).toInt();
    }
    // A row of the macro or action list once the list has laid it out (rows are 27 high).
    QQuickItem* row(const QString& list, int index) const
    {
        QQuickItem* found = nullptr;
        const bool ok = QTest::qWaitFor([&] {
            found = f.item(list + QString::number(index));
            return found && qFuzzyCompare(found->y() + 1, 27.0 * index + 1);
        });
        return ok ? found : nullptr;
    }
    void selectMacro(int index) const
    {
        f.clickAt(f.centreOf(row(QStringLiteral("macroRow"), index)));
    }
    void macroMenu(int index, int entry) const
    {
        f.clickAt(f.centreOf(row(QStringLiteral("macroRow"), index)), Qt::RightButton);
        f.click(QStringLiteral("macroMenu%1").arg(entry));
    }
    void actionMenu(int index, int entry) const
    {
        f.clickAt(f.centreOf(row(QStringLiteral("actionRow"), index)), Qt::RightButton);
        f.click(QStringLiteral("actionMenu%1").arg(entry));
    }
    QByteArray macroOnMouse(int id) const { return f.mouse->memory().macros.value(id); }

    // The line that says why something was refused, "" while none is shown.
    QString refusal() const
    {
        QQuickItem* line = f.item(QStringLiteral("notice"));
        return line && line->isVisible() ? line->property("text").toString() : QString();
    }

    static QQuickItem* find(QQuickItem* from, const QString& objectName)
    {
        if (!from)
            return nullptr;
        if (from->objectName() == objectName)
            return from;
        for (QQuickItem* child : from->childItems()) {
            if (QQuickItem* found = find(child, objectName))
                return found;
        }
        return nullptr;
    }
};

// A 128-byte macro block: the bytes, then zeros.
inline QByteArray block(const QByteArray& hex)
{
    QByteArray b = QByteArray::fromHex(hex);
    b.resize(128, '\0');
    return b;
}
