#pragma once

#include <QJSValue>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The macro editor's rules (buttons/macroediting.h) for the scene, as the singleton MacroRules of
// the import "Meridax.Pages". Actions are the editor's records: objects with "type" and "info" or
// stored records "<type>,<info>".
class SceneMacroRules : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(MacroRules)
    QML_SINGLETON
    Q_PROPERTY(int maxMacros READ maxMacros CONSTANT)
    Q_PROPERTY(int budget READ budget CONSTANT)
    Q_PROPERTY(int blockBytes READ blockBytes CONSTANT)
    Q_PROPERTY(int insertedDelay READ insertedDelay CONSTANT)
    Q_PROPERTY(int tickMs READ tickMs CONSTANT)
public:
    // Why a rename is not taken (MacroEditing::NameRefusal).
    enum NameRefusal { NameAccepted, NameUnchanged, NameEmpty, NameTaken, NameUnusable };
    Q_ENUM(NameRefusal)

    using QObject::QObject;

    static int maxMacros();
    static int budget();
    static int blockBytes();
    static int insertedDelay();
    static int tickMs();

    // The encoded length of the actions in bytes, and whether one more action may be added.
    Q_INVOKABLE int encodedSize(const QVariantList& actions) const;
    Q_INVOKABLE bool hasRoom(const QVariantList& actions) const;
    // One captured key event while recording: { append: [{type, info}, …], resetTicks: bool,
    // full: bool (dropped, or not all taken, for want of room) }.
    Q_INVOKABLE QVariantMap record(const QVariantList& actions, bool isDown, int usbCode, int ticks,
                                   bool recordDelays, const QStringList& keyNames) const;
    // Where the action menu inserts: { at, select }.
    Q_INVOKABLE QVariantMap delayInsertion(int count, int selected) const;
    Q_INVOKABLE QVariantMap keyInsertion(int count, int selected) const;
    Q_INVOKABLE QVariantMap mouseKeyInsertion(int count, int selected) const;
    Q_INVOKABLE int selectionAfterDelete(int count, int selected) const;
    // The macro list: room for another, the name New and Import give, names a rename may take.
    Q_INVOKABLE bool canAddMacro(const QStringList& names) const;
    Q_INVOKABLE QString freeName(const QStringList& names) const;
    // The same, skipping the names for which onDisk(name) is true (a macro file exists).
    Q_INVOKABLE QString freeName(const QStringList& names, const QJSValue& onDisk) const;
    Q_INVOKABLE bool isValidName(const QString& name) const;
    Q_INVOKABLE bool acceptsName(const QStringList& names, const QString& text) const;
    // Why a rename of the macro named current to text is not taken.
    Q_INVOKABLE int nameRefusal(const QStringList& names, const QString& current,
                                const QString& text) const;
    // The repeat count the Times field keeps for a typed text (empty or 0: 1).
    Q_INVOKABLE int repeatOf(const QString& text) const;
};
