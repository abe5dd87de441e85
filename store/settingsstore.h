#pragma once

#include "store/globalfile.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QObject;

// The settings files under the modules folder and the generic data access of the scene.
//
// Owns the global file ("setting/apConfig.bin"), the factory profile ("setting/pD.bin", only read)
// and the ten profile files ("setting/p1.bin" … "p10.bin", slots 0 … 9), each opened once; the
// current profile is the slot every per-profile read and write goes to. An absent key reads as an
// invalid variant or an empty list, a write to a missing file creates it.
//
// A per-profile value that does not fit its key (ProfileValues) reads as the factory profile's,
// with one log line per key and file; so does an absent key-matrix entry. A global file whose
// device table cannot be read is restored from the factory copy at construction (GlobalFile). A
// settings file that cannot be opened without harm (a FIFO, a folder, a file of many MiB) is moved
// aside and starts empty.
//
// Writes are buffered by QSettings and reach the disk when control returns to the event loop (the
// store's own flush, which checks what reached the disk) or when the store is destroyed. A write
// that fails there is logged with its reason and handed to the write-failure handler; the file is
// left as it was, and the changes stay in memory to be written at the next flush. Every path is
// relative to the modules folder given at construction.
class SettingsStore {
public:
    static constexpr int ProfileCount = 10;
    // Where the files lie under the modules folder; nothing else names them.
    static constexpr const char* kGlobalFile = "setting/apConfig.bin";
    static constexpr const char* kFactoryGlobalFile = "setting/apConfigD.bin";
    static constexpr const char* kFactoryProfileFile = "setting/pD.bin";
    // The rules of the automatic profile switching (AutoProfileRulesFile reads and writes it).
    static constexpr const char* kAutoProfileFile = "setting/autoProfile.bin";

    explicit SettingsStore(const QString& modulesDir = QStringLiteral("./modules"));
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Reads the factory profile when isRecovery is true, else the current profile.
    QVariant getData(const QString& key, bool isRecovery) const;
    QVariant getGlobalData(const QString& key) const;
    // The stored value as a list; empty when absent or a single plain value.
    QVariantList getDataList(const QString& key, bool isRecovery) const;
    void setData(const QString& key, const QVariant& data);
    void setGlobalData(const QString& key, const QVariant& tmpdata);
    // An empty list is stored as Qt's invalid marker and reads back as an empty list.
    void setDataList(const QString& key, const QVariantList& datalist);
    // Slots outside 0 … 9 are ignored; the current profile stays.
    void setCurrentProfile(int profile);
    // Replaces the global file by its factory copy "setting/apConfigD.bin". The model traits below
    // keep the values read at construction.
    void resetApconfig();

    // Model traits read from the global file once, at construction.
    bool isColorful() const { return isColorful_; }
    bool isGun() const { return isGun_; }
    QString icType() const { return icType_; }

    int currentProfile() const { return current_; }
    static bool isValidSlot(int slot) { return slot >= 0 && slot < ProfileCount; }

    QString modulesDir() const { return modulesDir_; }
    // modulesDir + "/" + relative, e.g. path("setting/name.bin").
    QString path(const QString& relative) const;
    // "setting/p<slot + 1>.bin" under the modules folder.
    QString profilePath(int slot) const;
    QString factoryProfilePath() const;
    QString globalPath() const;
    QString factoryGlobalPath() const;
    QString autoProfilePath() const { return path(QLatin1String(kAutoProfileFile)); }

    // The open settings objects, for the feature operations. A reference stays valid until its file
    // is replaced as a whole (replaceProfileFile, replaceGlobalFile, resetApconfig).
    QSettings& globalSettings();
    const QSettings& factoryProfile() const { return *factory_; }
    QSettings& currentProfileSettings();
    QSettings* profileSettings(int slot);

    // Replaces a whole file by a copy of source and reopens its settings object; the current
    // profile index is unchanged. What the old object still buffered is written to the old file
    // first, so none of it can land in the replacement later. The old file stays as it was unless
    // the copy is complete; false then, and the old object stays in use.
    bool replaceProfileFile(int slot, const QString& source);
    bool replaceGlobalFile(const QString& source);
    // The same with bytes already read (an import) in place of a source file.
    bool replaceProfileContent(int slot, const QByteArray& bytes);

    // Replaces any file under the modules folder by a copy of source in the same way: one of the
    // open files is reopened, and no reader is served what Qt remembers of the old file.
    bool replaceFile(const QString& target, const QString& source);

    // True when path is one of the files this store keeps open.
    bool isOpenSettingsFile(const QString& path) const;

    // A file whose buffered changes did not reach the disk, and why, in the system's words.
    struct WriteFailure {
        QString file;
        QString reason;
    };
    // Writes every buffered change of the open files to disk; the files that could not be
    // written (each logged with its reason in mouse.store, and the first handed to the handler).
    QList<WriteFailure> syncAll();
    // Called (on the store's thread) with the first file of a write that failed: at syncAll, and
    // from the event loop after the changes of each turn. Null: failures are only logged.
    void setWriteFailureHandler(std::function<void(const WriteFailure&)> handler);

    // What the check of the global file at construction found and did.
    const GlobalFile::Check& globalFileCheck() const { return globalCheck_; }

private:
    // write(target) puts the new file in place atomically; false when it did not.
    bool replaceOpenFile(std::unique_ptr<QSettings>& settings, const QString& target,
                         const std::function<bool(const QString&)>& write, const QString& from,
                         int slot);
    std::unique_ptr<QSettings> openSettings(const QString& path);
    // Syncs one open file and checks that the disk holds it; the failure, if any. With
    // retryLater, the changes of a failed write are pending again.
    std::optional<WriteFailure> flush(QSettings& settings, const QString& path, bool retryLater);
    // The current profile's value of key, or the factory's where the stored one does not fit.
    QVariant profileValue(const QString& key) const;
    void scheduleFlush();

    QString modulesDir_;
    bool isColorful_ = false;
    bool isGun_ = false;
    QString icType_;
    std::unique_ptr<QSettings> global_;
    std::unique_ptr<QSettings> factory_;
    std::array<std::unique_ptr<QSettings>, ProfileCount> profiles_;
    int current_ = 0;
    GlobalFile::Check globalCheck_;
    // Keys whose unusable value has been logged, by slot; cleared when the slot's file is replaced.
    mutable std::array<QSet<QString>, ProfileCount> reported_;
    std::function<void(const WriteFailure&)> onWriteFailure_;
    QSet<QString> failing_; // files whose last write failed (logged once until one succeeds)
    // The bytes of each open file as last seen whole, to put back over a write that went wrong,
    // and the stamp the file had then: a flush that finds the same stamp and wrote nothing reads
    // nothing. A write of ours puts a new file in place; another program's changes its time.
    struct FileStamp {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 seconds = 0;
        qint64 nanoseconds = 0;
        bool operator==(const FileStamp&) const = default;
        static FileStamp of(const QString& path);
    };
    void rememberLastGood(const QString& path);
    QMap<QString, std::optional<QByteArray>> lastGood_;
    QMap<QString, FileStamp> lastGoodStamp_;
    // Owns the queued flush (gone with the store) and holds back the writes the settings objects
    // would make by themselves.
    std::unique_ptr<QObject> flushContext_;
    bool flushPending_ = false;
};
