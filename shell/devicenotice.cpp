#include "devicenotice.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QWindow>

namespace {

constexpr int kWidth = 520;

// The notice's look; its colours are the scene's theme (applyTheme): %1 the panel, %2 its border,
// %3 the accent line, %4 the text, %5 the quieter text and the focus frame, %6 the button, %7 the
// button under the pointer.
const char* const kStyle = "DeviceNotice { background: %1; border: 1px solid %2;"
                           " border-top: 3px solid %3; border-radius: 4px; }"
                           "QLabel { color: %4; background: transparent; }"
                           "QLabel#title { font-size: 16px; font-weight: bold; }"
                           "QLabel#body { font-size: 13px; color: %5; }"
                           "QPushButton { color: %4; background: %6; border: none;"
                           " padding: 6px 22px; font-size: 13px; }"
                           "QPushButton:hover { background: %7; }"
                           "QPushButton:focus { outline: none; border: 1px solid %5; }";

QString cssColour(const QColor& c)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

} // namespace

QStringList DeviceNotice::englishTexts()
{
    return {
        QStringLiteral("No mouse found"),
        QStringLiteral("Plug in the mouse: the program finds it by itself and shows its settings."),
        QStringLiteral("The mouse cannot be opened"),
        QStringLiteral("A supported mouse is plugged in at %1, but this user may not open it (%2). "
                       "Install the program's udev rule (70-meridax-mouse.rules; the package does "
                       "this), then run \"sudo udevadm trigger\" or unplug the mouse and plug it "
                       "in again."),
        QStringLiteral("The mouse does not answer"),
        QStringLiteral("The mouse at %1 does not answer (%2). Unplug it and plug it in again."),
        QStringLiteral("Close"),
    };
}

DeviceNotice::DeviceNotice(QWidget* parent) : QFrame(parent), texts_(englishTexts())
{
    setObjectName(QStringLiteral("deviceNotice"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(kWidth);
    setCursor(Qt::SizeAllCursor);

    auto* logo = new QLabel(this);
    logo->setPixmap(QPixmap(QStringLiteral(":/modules/img/titleLogo.png")));
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("title"));
    body_ = new QLabel(this);
    body_->setObjectName(QStringLiteral("body"));
    body_->setWordWrap(true);
    body_->setTextInteractionFlags(Qt::TextSelectableByMouse); // the fix can be copied
    close_ = new QPushButton(this);
    close_->setCursor(Qt::PointingHandCursor);
    connect(close_, &QPushButton::clicked, this, &DeviceNotice::closeClicked);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(logo);
    layout->addSpacing(4);
    layout->addWidget(title_);
    layout->addWidget(body_);
    layout->addLayout(buttons);
    hide();
}

bool DeviceNotice::applyTheme(const QObject* theme)
{
    if (!theme)
        return false;
    const auto colour = [theme](const char* name) { return theme->property(name).value<QColor>(); };
    const QColor blue = colour("colorBlue");
    const QList<QColor> colours = {colour("colorGray0"),  colour("colorGray1"),
                                   colour("colorOrange"), colour("fontColor"),
                                   colour("colorGray3"),  blue,
                                   blue.lighter(126)};
    for (const QColor& c : colours) {
        if (!c.isValid())
            return false;
    }
    QString style = QString::fromLatin1(kStyle);
    for (const QColor& c : colours)
        style = style.arg(cssColour(c));
    setStyleSheet(style);
    return true;
}

void DeviceNotice::setTexts(const QStringList& texts)
{
    texts_ = englishTexts();
    for (int i = 0; i < TextCount && i < texts.size(); ++i)
        if (!texts[i].trimmed().isEmpty())
            texts_[i] = texts[i];
}

QString DeviceNotice::title(const DeviceStatus& status) const
{
    switch (status.state) {
    case DeviceStatus::State::NoMouse:
    case DeviceStatus::State::Removed:
        return texts_[NoMouseTitle];
    case DeviceStatus::State::NotOpenable:
        return texts_[NotOpenableTitle];
    case DeviceStatus::State::NoAnswer:
        return texts_[NoAnswerTitle];
    case DeviceStatus::State::Connected:
        break;
    }
    return {};
}

QString DeviceNotice::body(const DeviceStatus& status) const
{
    QString text;
    switch (status.state) {
    case DeviceStatus::State::NoMouse:
    case DeviceStatus::State::Removed:
        return texts_[NoMouseBody];
    case DeviceStatus::State::NotOpenable:
        text = texts_[NotOpenableBody];
        break;
    case DeviceStatus::State::NoAnswer:
        text = texts_[NoAnswerBody];
        break;
    case DeviceStatus::State::Connected:
        return {};
    }
    // A reason the system did not give leaves no empty brackets behind.
    if (status.reason.isEmpty())
        text.remove(QRegularExpression(QStringLiteral("\\s*[(\uFF08]%2[)\uFF09]")));
    return text.replace(QStringLiteral("%1"), status.path)
        .replace(QStringLiteral("%2"), status.reason);
}

void DeviceNotice::showStatus(const DeviceStatus& status)
{
    const QString t = title(status);
    if (t.isEmpty()) {
        hide();
        return;
    }
    title_->setText(t);
    body_->setText(body(status));
    close_->setText(texts_[CloseButton]);
    adjustSize();
    place();
    show();
    raise();
}

QString DeviceNotice::shownTitle() const
{
    return isHidden() ? QString() : title_->text();
}

QString DeviceNotice::shownBody() const
{
    return isHidden() ? QString() : body_->text();
}

void DeviceNotice::place()
{
    if (QWidget* p = parentWidget())
        move((p->width() - width()) / 2, (p->height() - height()) / 2);
}

// ---- Dragging moves the window ------------------------------------------------------------------

void DeviceNotice::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QFrame::mousePressEvent(event);
    // The window system's own move where it has one (and on Wayland the only one there is).
    QWindow* handle = window()->windowHandle();
    if (handle && handle->startSystemMove())
        return;
    dragging_ = true;
    grab_ = event->globalPosition().toPoint() - window()->pos();
}

void DeviceNotice::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_)
        window()->move(event->globalPosition().toPoint() - grab_);
    else
        QFrame::mouseMoveEvent(event);
}

void DeviceNotice::mouseReleaseEvent(QMouseEvent* event)
{
    dragging_ = false;
    QFrame::mouseReleaseEvent(event);
}
