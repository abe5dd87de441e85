#pragma once

#include "device/devicestatus.h"

#include <QFrame>
#include <QPoint>
#include <QStringList>

class QLabel;
class QPushButton;

// What the window says while no mouse can be used: that none is plugged in, that one is there but
// this user may not open it (and how to fix that), that one does not answer, or that the global
// file that names the mice is damaged. A card over the scene; dragging it moves the frameless
// window, its button puts the card away until the next change of state.
class DeviceNotice : public QFrame {
    Q_OBJECT
public:
    // The texts of the language group "device", in this order.
    enum Text {
        NoMouseTitle,
        NoMouseBody,
        NotOpenableTitle,
        NotOpenableBody, // %1 the node, %2 the system's reason
        NoAnswerTitle,
        NoAnswerBody, // %1 the node, %2 the system's reason
        CloseButton,
        // The data notice (DataNotice) and the damaged global file.
        CopyUnusableTitle,
        CopyUnusableBody,     // %1 the per-user copy, %2 why, %3 the folder used instead
        CopyUnusableNoneBody, // %1 the per-user copy, %2 why
        DamagedTitle,
        RepairedBody, // %1 the global file, %2 what was wrong, %3 where the damaged one is kept
        DamagedBody,  // %1 the global file, %2 what is wrong
        OkButton,
        TextCount
    };
    static constexpr const char* kGroup = "device";
    static QStringList englishTexts();

    explicit DeviceNotice(QWidget* parent = nullptr);

    // Draws with the colours of the scene's theme (its palette properties colorGray0, colorGray1,
    // colorGray3, colorBlue, colorOrange and fontColor): the palette is defined once, in the scene.
    // False, and the look left as it was, when the theme is missing or lacks one of them.
    bool applyTheme(const QObject* theme);
    // The texts of the user's language; missing or empty ones stay English.
    void setTexts(const QStringList& texts);
    // Shown for every state in which no mouse is in use (one that went away counts as none),
    // hidden for a connected one.
    void showStatus(const DeviceStatus& status);
    // The global file whose device table cannot be read, and why: while set, "no mouse found"
    // says that instead (a mouse may well be plugged in). Empty: none.
    void setDamagedGlobalFile(const QString& file, const QString& reason);

    // What the notice says for status: a title (empty when there is nothing to say) and the text.
    QString title(const DeviceStatus& status) const;
    QString body(const DeviceStatus& status) const;
    QString shownTitle() const;
    QString shownBody() const;

    // Hides the card and gives the focus back to the scene; the next state shows it again.
    void dismiss();

signals:
    void dismissed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void place();

    QStringList texts_;
    QString damagedFile_, damage_;
    QLabel* title_;
    QLabel* body_;
    QPushButton* close_;
    bool dragging_ = false;
    QPoint grab_; // where the pointer took the window, in screen coordinates less the window's
};

// What the window says once, at the start, about the data folder: that the per-user copy cannot
// be used (the folder, why and what to do), or that the global file was damaged and restored. A
// card at the top of the window, above the scene, until its button is pressed.
class DataNotice : public QFrame {
    Q_OBJECT
public:
    explicit DataNotice(QWidget* parent = nullptr);

    // As DeviceNotice::applyTheme.
    bool applyTheme(const QObject* theme);

    // The texts of the language group "device" (DeviceNotice::Text).
    void setTexts(const QStringList& texts);
    // Adds one message (shown below those before it) and shows the card.
    void add(DeviceNotice::Text title, DeviceNotice::Text body, const QStringList& args);
    // The messages shown, as "title: body" lines; empty while hidden.
    QStringList shown() const;

private:
    struct Message {
        DeviceNotice::Text title;
        DeviceNotice::Text body;
        QStringList args;
    };
    QString textOf(const Message& m, bool rich) const;
    void render();

    QStringList texts_;
    QList<Message> messages_;
    QLabel* text_;
    QPushButton* ok_;
};
