#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class MouseModel;

// The texts of the screen by language group (Session.texts): each group as the language file has
// it, over the built-in English texts, so that a missing group, a short list or an empty text
// never blanks a label. The built-in texts of a group are the ones it was first asked with: a later
// language falls back to them, not to the language before it.
class LanguageArea : public QObject {
    Q_OBJECT
public:
    // Longer texts are cut: no box shows that much, and a text of megabytes would take seconds to
    // lay out, even cut short at its box.
    static constexpr int kMaxTextLength = 256;

    // A group of a language as stored (empty when the file or group is missing).
    using Reader = std::function<QStringList(const QString& group, const QString& language)>;

    // Reads through the model's language files; without one every group is its built-in texts.
    explicit LanguageArea(MouseModel* model = nullptr, QObject* parent = nullptr);
    void setReader(Reader read) { read_ = std::move(read); }

    // The loaded texts where they are not empty, the built-in ones elsewhere; as long as the
    // longer of the two lists.
    static QStringList merge(const QStringList& loaded, const QStringList& builtIn);

    // The group name of language over its built-in texts.
    Q_INVOKABLE QStringList group(const QString& name, const QString& language,
                                  const QStringList& builtIn);

private:
    Reader read_;
    QHash<QString, QStringList> builtIns_;
};
