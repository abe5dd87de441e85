// The floor of the stack the program is built on: a frameless 1024 × 640 QQuickWidget with the
// software scene graph showing one text, nothing else. tray_bench measures it beside the program.
#include <QApplication>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QUrl>

int main(int argc, char** argv)
{
    // As the program does.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    QQuickWidget view;
    view.setWindowFlags(Qt::FramelessWindowHint);
    view.setResizeMode(QQuickWidget::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("qrc:/floor/floor.qml")));
    view.resize(1024, 640);
    view.show();
    return app.exec();
}
