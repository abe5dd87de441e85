/*
 * Builds two cards drawn over the window. DeviceNotice turns a DeviceStatus into a title and a
 * body from a text table and hides itself for a connected mouse. DataNotice collects the start's
 * messages about the data folder into one rich-text card. Both share the English table indexed by
 * DeviceNotice::Text, the style template coloured from the scene's theme object by themedStyle,
 * and the accessibility factory that presents them as notifications. Texts given later replace the
 * English ones only where they are non-empty, and DataNotice redraws its messages when they
 * change.
 */
#include "devicenotice.h"

#include <QAccessibleWidget>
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

// DeviceNotice's fixed width; DataNotice is 120 wider.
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

// A screen reader takes either card for a notification: it reads the card's name and text as the
// card shows (Qt announces a widget shown), without the focus moving there. (Orca reads an alert
// only once the focus lands in it.)
QAccessibleInterface* alertCard(const QString& className, QObject* object)
{
    // Qt asks the factory for every object; returning null for other class names leaves those to
    // Qt's own interfaces.
    if ((className == QLatin1String("DeviceNotice") || className == QLatin1String("DataNotice")) &&
        object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}

void announceAsAlert()
{
    // The static's initializer runs once per process, so the factory is installed once however
    // many cards are built.
    static const bool installed = [] {
        QAccessible::installFactory(alertCard);
        return true;
    }();
    static_cast<void>(installed);
}

// The alpha channel is dropped; only opaque colours reach the style sheet.
QString cssColour(const QColor& c)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

} // namespace

// The order must match enum Text: setTexts and every lookup index this list by position.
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
        QStringLiteral("Your settings folder cannot be used"),
        QStringLiteral("%1 cannot be used: %2. Your settings are kept in %3 for now. Remove or "
                       "rename %1, or make it a folder you may write, then start the program "
                       "again."),
        QStringLiteral("%1 cannot be used: %2, and no other folder could be written: changes "
                       "made now are lost when the program ends. Make %1 a folder you may write, "
                       "then start the program again."),
        QStringLiteral("The settings file is damaged"),
        QStringLiteral("%1 could not be read (%2). It was restored from the factory copy, keeping "
                       "your own settings where they could be read; the damaged file is kept as "
                       "%3."),
        QStringLiteral("%1 cannot be read (%2), and the factory copy cannot restore it: the "
                       "program does not know which mouse to look for. Reinstall the program or "
                       "restore the file."),
        QStringLiteral("OK"),
    };
}

DeviceNotice::DeviceNotice(QWidget* parent) : QFrame(parent), texts_(englishTexts())
{
    announceAsAlert();
    setObjectName(QStringLiteral("deviceNotice"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(kWidth);
    // The whole card is a handle for moving the window.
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
    // The card's own button puts the card away; the window and the program stay.
    connect(close_, &QPushButton::clicked, this, &DeviceNotice::dismiss);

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
    // The card starts hidden; showStatus decides when it appears.
    hide();
}

// The notices' style sheet for a widget type in the theme's colours; empty when the theme is
// missing or lacks one of them.
static QString themedStyle(const QObject* theme, QLatin1String type)
{
    if (!theme)
        return {};
    const auto colour = [theme](const char* name) { return theme->property(name).value<QColor>(); };
    // The list's order is the placeholders' order, %1 to %7; the hover colour is the button's blue
    // at 126% brightness.
    const QColor blue = colour("colorBlue");
    const QList<QColor> colours = {colour("colorGray0"),  colour("colorGray1"),
                                   colour("colorOrange"), colour("fontColor"),
                                   colour("colorGray3"),  blue,
                                   blue.lighter(126)};
    // A property that is missing or not a colour gives an invalid QColor, and then the caller
    // keeps the old look.
    for (const QColor& c : colours) {
        if (!c.isValid())
            return {};
    }
    // The selector is renamed so that DataNotice's sheet styles its own class.
    QString style = QString::fromLatin1(kStyle).replace(QLatin1String("DeviceNotice"), type);
    // Each arg() fills the lowest placeholder left, so the seven colours land on %1 to %7 in turn.
    for (const QColor& c : colours)
        style = style.arg(cssColour(c));
    return style;
}

bool DeviceNotice::applyTheme(const QObject* theme)
{
    const QString style = themedStyle(theme, QLatin1String("DeviceNotice"));
    if (style.isEmpty())
        return false;
    setStyleSheet(style);
    return true;
}

void DeviceNotice::setTexts(const QStringList& texts)
{
    // Starting again from English makes a short list or a blank entry fall back: a list of three
    // texts leaves entries 3 and beyond English.
    texts_ = englishTexts();
    for (int i = 0; i < TextCount && i < texts.size(); ++i)
        if (!texts[i].trimmed().isEmpty())
            texts_[i] = texts[i];
}

void DeviceNotice::setDamagedGlobalFile(const QString& file, const QString& reason)
{
    damagedFile_ = file;
    damage_ = reason;
}

QString DeviceNotice::title(const DeviceStatus& status) const
{
    switch (status.state) {
    case DeviceStatus::State::NoMouse:
    case DeviceStatus::State::Removed:
        // A mouse that went away shows the same title as none; a damaged global file takes over
        // that title.
        return damagedFile_.isEmpty() ? texts_[NoMouseTitle] : texts_[DamagedTitle];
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
        if (damagedFile_.isEmpty())
            return texts_[NoMouseBody];
        // replace() is used rather than arg(), so a % sign in the file name or reason is not taken
        // for a placeholder.
        return QString(texts_[DamagedBody])
            .replace(QStringLiteral("%1"), damagedFile_)
            .replace(QStringLiteral("%2"), damage_);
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
    // %1 becomes the node and %2 the reason. With an empty reason, "The mouse at %1 does not
    // answer (%2)." loses " (%2)" above, fullwidth brackets included, giving "The mouse at
    // /dev/hidraw3 does not answer."
    return text.replace(QStringLiteral("%1"), status.path)
        .replace(QStringLiteral("%2"), status.reason);
}

void DeviceNotice::dismiss()
{
    hide();
    emit dismissed();
}

void DeviceNotice::showStatus(const DeviceStatus& status)
{
    const QString t = title(status);
    // An empty title means a connected mouse, so the card goes away.
    if (t.isEmpty()) {
        hide();
        return;
    }
    title_->setText(t);
    body_->setText(body(status));
    close_->setText(texts_[CloseButton]);
    // Name and description are set before show(), so the announcement made on showing carries the
    // new texts.
    setAccessibleName(t);
    setAccessibleDescription(body_->text());
    // The size must follow the wrapped body before place() centres the card by it.
    adjustSize();
    place();
    show();
    raise();
}

QString DeviceNotice::shownTitle() const
{
    // Empty while hidden, including after the card has been dismissed.
    return isHidden() ? QString() : title_->text();
}

QString DeviceNotice::shownBody() const
{
    return isHidden() ? QString() : body_->text();
}

void DeviceNotice::place()
{
    // Centred in the parent; without a parent the card stays where it is.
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
    // When the window system takes the move, nothing more is tracked; otherwise the card moves the
    // window itself.
    if (handle && handle->startSystemMove())
        return;
    dragging_ = true;
    // The pointer's offset from the window. With the pointer at (500, 300) and the window at (400,
    // 200) it is (100, 100), so a pointer at (520, 310) puts the window at (420, 210).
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
    // Cleared on every release, whichever button it was.
    dragging_ = false;
    QFrame::mouseReleaseEvent(event);
}

// ---- The data notice ----------------------------------------------------------------------------

DataNotice::DataNotice(QWidget* parent) : QFrame(parent), texts_(DeviceNotice::englishTexts())
{
    announceAsAlert();
    setObjectName(QStringLiteral("dataNotice"));
    setAttribute(Qt::WA_StyledBackground);
    // 640 pixels wide, for long folder paths.
    setFixedWidth(kWidth + 120);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("body"));
    text_->setWordWrap(true);
    // Rich text, because textOf builds HTML paragraphs for each message.
    text_->setTextFormat(Qt::RichText);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse); // the folders can be copied
    ok_ = new QPushButton(this);
    ok_->setCursor(Qt::PointingHandCursor);
    // OK only hides the card; the messages stay, so a later add() shows them all again.
    connect(ok_, &QPushButton::clicked, this, &QWidget::hide);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(10);
    layout->addWidget(text_);
    layout->addLayout(buttons);
    hide();
}

bool DataNotice::applyTheme(const QObject* theme)
{
    const QString style = themedStyle(theme, QLatin1String("DataNotice"));
    if (style.isEmpty())
        return false;
    setStyleSheet(style);
    return true;
}

void DataNotice::setTexts(const QStringList& texts)
{
    texts_ = DeviceNotice::englishTexts();
    for (int i = 0; i < DeviceNotice::TextCount && i < texts.size(); ++i)
        if (!texts[i].trimmed().isEmpty())
            texts_[i] = texts[i];
    // Redraws only when there is something shown, in the new language.
    if (!messages_.isEmpty())
        render();
}

void DataNotice::add(DeviceNotice::Text title, DeviceNotice::Text body, const QStringList& args)
{
    // Messages are only appended, never removed.
    messages_.append({title, body, args});
    render();
    show();
    raise();
}

QString DataNotice::textOf(const Message& m, bool rich) const
{
    // The template and each argument are escaped separately, so a path holding < or & shows as it
    // is; argument i fills %(i+1).
    QString body = rich ? texts_[m.body].toHtmlEscaped() : texts_[m.body];
    for (qsizetype i = 0; i < m.args.size(); ++i)
        body.replace(QLatin1Char('%') + QString::number(i + 1),
                     rich ? m.args[i].toHtmlEscaped() : m.args[i]);
    const QString title = texts_[m.title];
    if (!rich)
        return title + QStringLiteral(": ") + body;
    return QStringLiteral("<p style=\"font-size: 16px; font-weight: bold; color: #ffffff\">%1</p>"
                          "<p>%2</p>")
        .arg(title.toHtmlEscaped(), body);
}

void DataNotice::render()
{
    QString html;
    for (const Message& m : messages_)
        html += textOf(m, true);
    text_->setText(html);
    ok_->setText(texts_[DeviceNotice::OkButton]);
    QStringList titles, bodies;
    for (const Message& m : messages_) {
        // value() gives an empty string rather than failing for an index past the list.
        titles << texts_.value(m.title);
        bodies << textOf(m, false);
    }
    setAccessibleName(titles.join(QStringLiteral("; ")));
    setAccessibleDescription(bodies.join(u'\n'));
    adjustSize();
    if (QWidget* p = parentWidget())
        move((p->width() - width()) / 2, 48);
}

QStringList DataNotice::shown() const
{
    QStringList lines;
    // Empty while hidden, even though the messages are kept.
    if (isHidden())
        return lines;
    for (const Message& m : messages_)
        lines << textOf(m, false);
    return lines;
}
