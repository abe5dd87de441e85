#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The key-name table (buttons/keycodestring.h) and the key assignment dialog's fixed choices
// (buttons/entrytext.h) for the scene, as the singleton KeyTable of the import "Meridax.Pages".
// The scene's own table keeps its functions and takes what it holds from here.
class SceneKeyTable : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KeyTable)
    QML_SINGLETON
    // The 133 key codes in table order, and their built-in (English) names index for index.
    Q_PROPERTY(QVariantList codes READ codes CONSTANT)
    Q_PROPERTY(QStringList builtInNames READ builtInNames CONSTANT)
public:
    // The dialog's sections of fixed choices.
    enum Section { Mouse, Media, Dpi, Windows, Shortcut, Gun };
    Q_ENUM(Section)

    using QObject::QObject;

    static QVariantList codes();
    static QStringList builtInNames();

    // The code of the first entry named exactly name in names (the language's names); 0 for none.
    Q_INVOKABLE int strTokeycode(const QString& name, const QStringList& names) const;
    // The name in names of the first entry with this code; "" when the code is not in the table.
    Q_INVOKABLE QString keycodeTostr(int code, const QStringList& names) const;
    // The choices of a section in the dialog's order, each [text index, "0000F000"]: the index of
    // its text in the dialog's language texts and its entry as eight hexadecimal digits.
    Q_INVOKABLE QVariantList choices(int section) const;
    // The four bytes of a choice's entry ("0000F000"): [0, 0, 0xF0, 0]; all 0 for a text that is
    // not eight hexadecimal digits.
    Q_INVOKABLE QVariantList entryOf(const QString& hex) const;
};
