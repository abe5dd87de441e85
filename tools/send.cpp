// Hands a message to the running program through its copy-data channel.
//   meridax-mouse-send "text"              the program shows the text in a warning box
//   meridax-mouse-send --virtual "dpi 3"   the demo's virtual mouse: unplug, plug, dpi <n>,
//                                          report <hex>
#include "platform/copydata.h"
#include "platform/copydatachannel.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("Sends a message to a running meridax-mouse."));
    const QCommandLineOption program(
        QStringLiteral("program"),
        QStringLiteral("Path of the program (default: beside this tool)."), QStringLiteral("path"),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("meridax-mouse")));
    const QCommandLineOption virtualMouse(
        QStringLiteral("virtual"), QStringLiteral("A control message for the virtual mouse."));
    const QCommandLineOption tag(QStringLiteral("tag"), QStringLiteral("Any other tag."),
                                 QStringLiteral("number"));
    options.addOptions({program, virtualMouse, tag});
    options.addPositionalArgument(QStringLiteral("text"), QStringLiteral("The message."));
    options.addHelpOption();
    options.process(app);
    // Exactly one positional argument is allowed, so text with spaces must be quoted; showHelp
    // prints the help and exits the process with code 2.
    if (options.positionalArguments().size() != 1)
        options.showHelp(2);

    // --tag takes precedence over --virtual, so "--virtual --tag 7" sends tag 7. QString::toUInt
    // gives 0 for text that is not a number, so "--tag abc" sends tag 0.
    uint32_t t = options.isSet(virtualMouse) ? kCopyDataVirtualMouseTag : kCopyDataTextTag;
    if (options.isSet(tag))
        t = options.value(tag).toUInt();
    // The server name comes from the program path, so --program pointing at another copy reaches
    // that copy's channel.
    const QString server = CopyDataServer::serverNameFor(options.value(program));
    QString error;
    // The payload is the text's UTF-8 bytes. On failure the error string filled by sendCopyData is
    // printed and the tool exits with 1.
    if (!sendCopyData(server, t, options.positionalArguments().first().toUtf8(), 3000, &error)) {
        QTextStream(stderr) << "meridax-mouse-send: " << error << "\n";
        return 1;
    }
    return 0;
}
