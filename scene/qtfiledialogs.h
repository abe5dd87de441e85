#pragma once

#include "store/filedialogs.h"

class QWidget;

// The open and save dialogs of profiles and macros, as the desktop shows them.
class QtFileDialogs : public FileDialogs {
public:
    explicit QtFileDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    // The widget the dialogs open over.
    void setParentWidget(QWidget* parent) { parent_ = parent; }
    QString getOpenFileName(const QString& caption, const QString& filter) override;
    QString getSaveFileName(const QString& caption, const QString& filter) override;

    // Where both dialogs start: the user's desktop folder, or the home folder when there is none.
    static QString startFolder();

private:
    QWidget* parent_;
};
