#include "ui_controler.h"

#include "displayplatform.h"

#include "device/hid_thread.h"
#include "model/mousemodel.h"
#include "model/session.h"

#include <QGuiApplication>
#include <QQmlContext>
#include <QUrl>
#include <QWidget>
#include <QWindow>

Ui_Controler::Ui_Controler(QObject* parent) : QObject(parent) {}

myQQuickView* Ui_Controler::setupUi(QWidget* window, Hid_Thread* link, MouseModel& model)
{
    window_ = window;
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("Widget"));
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    window->setWindowOpacity(1.0);
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setStyleSheet(QStringLiteral("background:transparent;"));

    // The window side owns the session: it outlives every scene the view builds.
    view_ = new myQQuickView(model, window, window);
    view_->setObjectName(QStringLiteral("ui_View"));
    // Transparent where the scene draws nothing, like the window around it.
    view_->setAttribute(Qt::WA_AlwaysStackOnTop);
    view_->setClearColor(Qt::transparent);
    view_->setResizeMode(QQuickWidget::SizeViewToRootObject);
    // Published to each scene the view builds, before its root is created.
    view_->setSceneObject(QStringLiteral("ui_View"), view_);
    view_->setSceneObject(QStringLiteral("hid"), link);
    view_->setSceneObject(QStringLiteral("ui_Ctl"), this);
    view_->buildScene();

    window->resize(view_->size());
    window->setWindowTitle(model.store().getGlobalData(QStringLiteral("common/name")).toString());
    return view_;
}

void Ui_Controler::onMinimize()
{
    if (window_)
        window_->showMinimized();
}

void Ui_Controler::onClose()
{
    if (closeHandler_)
        closeHandler_();
    else if (window_)
        window_->hide();
}

void Ui_Controler::onXChanged(int x)
{
    if (window_ && !(x != 0 && handOverDrag()))
        window_->move(window_->x() + x, window_->y());
}

void Ui_Controler::onYChanged(int y)
{
    if (window_ && !(y != 0 && handOverDrag()))
        window_->move(window_->x(), window_->y() + y);
}

bool Ui_Controler::handOverDrag()
{
    // A Wayland program cannot place its window: the compositor follows the pointer from here
    // until the button is released, and the scene sees no more of this drag. A second request
    // during that move is ignored by the compositor.
    QWindow* handle = window_->windowHandle();
    return handle && compositorPlacesWindows(QGuiApplication::platformName()) &&
           handle->startSystemMove();
}

void Ui_Controler::setBusy(int busyTime)
{
    if (view_)
        view_->session().protectUI(busyTime);
}

void Ui_Controler::setBusy()
{
    setBusy(0);
}
