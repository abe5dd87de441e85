#include "qtfiledialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

QString QtFileDialogs::startFolder()
{
    // The desktop folder when the user has one, else the home folder; never the program's folder.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QDir(desktop).exists())
        return desktop;
    return QDir::homePath();
}

QString QtFileDialogs::getOpenFileName(const QString& caption, const QString& filter)
{
    return QFileDialog::getOpenFileName(
        parent_, QCoreApplication::translate("FileDialogs", caption.toUtf8().constData()),
        startFolder(), filter);
}

QString QtFileDialogs::getSaveFileName(const QString& caption, const QString& filter)
{
    return QFileDialog::getSaveFileName(
        parent_, QCoreApplication::translate("FileDialogs", caption.toUtf8().constData()),
        startFolder(), filter);
}
