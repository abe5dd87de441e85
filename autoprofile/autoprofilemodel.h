#pragma once

#include "store/autoprofilerules.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

struct OpenApplication;

// A profile the screen shows: its slot (the entry's number) and name.
struct ShownProfile {
    int slot = 0;
    QString name;
    bool operator==(const ShownProfile&) const = default;
};

// The shown profiles in the stored name list of profiles, read by the one reader the screen's list
// uses (store/profilenames.h): the same entries, slots 0 to 5.
QList<ShownProfile> shownProfiles(const QVariantList& profileNameList);

// What the rules panel of the profile page works on: the switch, the fallback, the applications
// of each profile, and the applications with windows open now. Every edit is saved at once (the
// rules file is replaced whole) and handed on (rulesChanged). Published to the scene as the
// context property "autoProfile".
class AutoProfileModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(int fallback READ fallback WRITE setFallback NOTIFY changed)
    Q_PROPERTY(QString sessionNote READ sessionNote NOTIFY sessionNoteChanged)
public:
    struct Seams {
        // The stored name list of profiles (type 2).
        std::function<QVariantList()> profileNameList;
        // The applications with windows open now.
        std::function<QList<OpenApplication>()> openApplications;
    };

    AutoProfileModel(const QString& rulesPath, Seams seams, QObject* parent = nullptr);

    const AutoProfileRules& rules() const { return rules_; }
    bool enabled() const { return rules_.enabled; }
    void setEnabled(bool on);
    int fallback() const { return rules_.fallback; }
    // -1 keeps the profile in use; otherwise a shown profile's slot.
    void setFallback(int slot);
    // The one line the panel shows about what the session lets the program see; empty when it
    // sees every window.
    QString sessionNote() const { return sessionNote_; }
    void setSessionNote(const QString& note)
    {
        if (note == sessionNote_)
            return;
        sessionNote_ = note;
        emit sessionNoteChanged();
    }

    // The shown profiles: [{slot, name}].
    Q_INVOKABLE QVariantList profiles() const;
    // The position of a slot among the shown profiles; −1 when none shows it.
    Q_INVOKABLE int positionOf(int slot) const;
    // The ids attached to a profile slot.
    Q_INVOKABLE QStringList applications(int slot) const;
    // Attaches an application id (typed or picked) to a shown profile; false for a blank id, one
    // already in that list, or a slot without a profile.
    Q_INVOKABLE bool addApplication(int slot, const QString& id);
    Q_INVOKABLE bool removeApplication(int slot, const QString& id);
    // Removes the id at a position of a slot's list; false for no such position.
    Q_INVOKABLE bool removeApplicationAt(int slot, int position);
    // [{id, name, icon}] of the applications with windows open now; icon is an image URL the
    // scene can show ("data:image/png;base64,…"), empty when the session gives none.
    Q_INVOKABLE QVariantList openApplications() const;

    // The profile list changed: lists of deleted profiles go (a rename keeps them).
    void profilesChanged();
    // The rules file was replaced (a restore): its rules are the ones in force from now on.
    void reload();

signals:
    void changed();
    // What the session lets the program see changed (GNOME's extension turned on or off).
    void sessionNoteChanged();
    void rulesChanged(const AutoProfileRules& rules);

private:
    bool isShown(int slot) const;
    void edit(const AutoProfileRules& rules);

    AutoProfileRulesFile file_;
    Seams seams_;
    AutoProfileRules rules_;
    QString sessionNote_;
};
