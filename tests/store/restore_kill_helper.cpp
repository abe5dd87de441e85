// Restores into a modules folder and dies by SIGKILL, for tst_backup:
//   restore_kill_helper MODULES DATA step BACKUP K     killed at the K-th step of one restore
//   restore_kill_helper MODULES DATA loop BACKUP1 BACKUP2
//                                         restores the two in turn until it is killed; says
//                                         "restoring" on its output before it begins
#include "store/backup.h"

#include <QCoreApplication>
#include <QTextStream>

#include <csignal>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() != 6)
        return 2;
    const QString modules = a[1];
    const QString data = a[2];
    const Backup::Parsed first = Backup::parseFile(a[4]);
    if (first.refusal)
        return 3;
    if (a[3] == QLatin1String("step")) {
        const int k = a[5].toInt();
        int n = 0;
        Backup::Restorer restorer(modules, data);
        restorer.onStep = [&](const QString&) {
            if (n++ == k)
                std::raise(SIGKILL);
        };
        restorer.restore(first.contents);
        return 4; // never reached: the last step is killed at the latest
    }
    const Backup::Parsed second = Backup::parseFile(a[5]);
    if (second.refusal)
        return 3;
    QTextStream(stdout) << "restoring" << Qt::endl;
    for (unsigned i = 0;; ++i)
        Backup::Restorer(modules, data).restore((i % 2 ? second : first).contents);
}
