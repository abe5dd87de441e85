#pragma once

#include "device/devicestatus.h"

#include <QFrame>
#include <QPoint>
#include <QStringList>

class QLabel;
class QPushButton;

// What the window says while no mouse can be used: that none is plugged in, that one is there but
// this user may not open it (and how to fix that), or that one does not answer. A card over the
// scene; dragging it moves the frameless window, its button closes the window.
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

    // What the notice says for status: a title (empty when there is nothing to say) and the text.
    QString title(const DeviceStatus& status) const;
    QString body(const DeviceStatus& status) const;
    QString shownTitle() const;
    QString shownBody() const;

signals:
    void closeClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void place();

    QStringList texts_;
    QLabel* title_;
    QLabel* body_;
    QPushButton* close_;
    bool dragging_ = false;
    QPoint grab_; // where the pointer took the window, in screen coordinates less the window's
};
