#pragma once

#include "model/dpiarea.h"
#include "model/keymatrixarea.h"
#include "model/lightingarea.h"
#include "model/macroarea.h"
#include "model/pointerarea.h"
#include "model/profilelistmodel.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// What the program knows about the user's settings, held natively so that the scene only shows
// it: for now the profile list and the profile in use. Published to the scene as the singleton
// Session of the import Meridax.Pages. Every change of the list writes the name list at once.
//
// Each entry carries a slot, allocated once, which names its profile file ("p<slot + 1>.bin").
// Every slot operation goes by that slot, never by the entry's position: positions shift when an
// entry before the last is deleted, slots do not, so an entry always reads, writes and sends its
// own file. A deleted entry's slot is free again; New and Import give it to the next entry together
// with a fresh file.
class Session : public QObject {
    Q_OBJECT
    Q_PROPERTY(ProfileListModel* profiles READ profiles CONSTANT)
    // The profile slot in use, −1 until init() has chosen it.
    Q_PROPERTY(int profileNo READ profileNo WRITE setProfileNo NOTIFY profileNoChanged)
    // The position of the profile in use in the list; −1 for none.
    Q_PROPERTY(int activePosition READ activePosition NOTIFY activePositionChanged)
    // The last position announced by selected(), for a page built after it.
    Q_PROPERTY(int selectedPosition READ selectedPosition NOTIFY selected)
    Q_PROPERTY(int maxEntries READ maxEntries CONSTANT)
    // ---- Lighting and DPI areas ----
    Q_PROPERTY(LightingArea* lighting READ lighting CONSTANT)
    Q_PROPERTY(DpiArea* dpi READ dpi CONSTANT)
    // Macros: the list of macros and the macro edited (its host gives it its seams).
    Q_PROPERTY(MacroArea* macros READ macros CONSTANT)
    // The button assignment (Session.keys).
    Q_PROPERTY(KeyMatrixArea* keys READ keys CONSTANT)
    // ---- Desktop pointer area ----
    Q_PROPERTY(PointerArea* pointer READ pointer CONSTANT)
public:
    // Why a rename is refused: the positions of the texts in the language group "profile".
    enum RenameRefusal {
        Accepted = -1,
        Unchanged = -2,
        NameTaken = 6,
        NameEmpty = 7,
        NameNotAFileName = 8
    };
    Q_ENUM(RenameRefusal)

    // What the session asks of the store and the device layer. An empty seam does nothing (a
    // read gives an empty list, an import is refused).
    struct Seams {
        // The stored name list of profiles, as stored.
        std::function<QStringList()> readNames;
        std::function<void(const QStringList&)> writeNames;
        // The factory profile into a slot.
        std::function<void(int slot)> resetProfile;
        // A file the user picks replaces a slot's file; false when cancelled or refused.
        std::function<bool(int slot)> importProfile;
        std::function<void(int slot)> exportProfile;
        // The button assignment (Session.keys).
        KeyMatrixArea::Seams keys;
    };

    // The areas read, store and send through model; without one they only show.
    explicit Session(Seams seams = {}, QObject* parent = nullptr, MouseModel* model = nullptr);

    // ---- Lighting and DPI areas ----
    LightingArea* lighting() { return &lighting_; }
    DpiArea* dpi() { return &dpi_; }
    // ---- Desktop pointer area ----
    PointerArea* pointer() { return &pointer_; }

    ProfileListModel* profiles() { return &profiles_; }
    int profileNo() const { return profileNo_; }
    void setProfileNo(int slot);
    int activePosition() const;
    int selectedPosition() const { return selectedPosition_; }
    static int maxEntries() { return ProfileNames::kMaxProfiles; }
    MacroArea* macros() { return &macros_; }
    // The button assignment (Session.keys).
    KeyMatrixArea* keys() { return &keys_; }

    // Reads the list; entry 0, the standard profile, takes standardName. The profile in use
    // becomes the entry whose slot storedSlot names (the stored text of the global setting), or
    // the first entry when none has it, so that no edit lands in a file the list does not show. A
    // list with entries left out is used as far as it goes but not rewritten: that would cut the
    // user's list for good.
    Q_INVOKABLE void init(const QString& standardName, const QVariant& storedSlot);
    // The standard entry's name in another language; the list is written.
    Q_INVOKABLE void setStandardName(const QString& name);
    Q_INVOKABLE void writeNameList();

    // The slot of the entry at a position; −1 when there is no such entry.
    Q_INVOKABLE int numberAt(int position) const;
    // The position of the entry with that slot; −1 when none has it.
    Q_INVOKABLE int positionOf(int slot) const;
    Q_INVOKABLE bool hasName(const QString& name) const;
    // Moves the list's selection to a position.
    Q_INVOKABLE void select(int position);
    // "profile_" and the smallest free index from 0 to 11 (12 when all are taken).
    Q_INVOKABLE QString freeName() const;
    // The smallest free slot (maxEntries when all are taken).
    Q_INVOKABLE int freeNumber() const;

    // Appends an entry and selects it; false when the list is full.
    Q_INVOKABLE bool addEntry(const QString& name, int slot);
    // New: an entry with a fresh copy of the factory profile in its slot; false when full.
    Q_INVOKABLE bool newProfile();
    // Import into a new entry, or into the entry at position when the list is full. The entry is
    // added once the import has replaced its file: a cancelled or refused import adds nothing and
    // changes no file. True when a file was imported.
    Q_INVOKABLE bool importProfile(int position);
    // Deletes the entry at a position, never the standard one nor the one in use; true when it
    // did. The slot's file is not touched.
    Q_INVOKABLE bool remove(int position);
    // Why renaming the entry at a position to text is refused (RenameRefusal). A name ends up in
    // the name list and may name an exported file: it must be a plain file name, as a macro's.
    Q_INVOKABLE int renameRefusal(int position, const QString& text) const;
    // Renames the entry at a position; false, with nothing changed, when refused.
    Q_INVOKABLE bool rename(int position, const QString& text);
    // Export: the file of the profile in use, whichever entry was asked for.
    Q_INVOKABLE void exportActive();

signals:
    void profileNoChanged();
    void activePositionChanged();
    // The list's selection moves to this position: after the list was read, an entry added or
    // deleted.
    void selected(int position);
    // An import replaced the file of the profile in use: what the pages hold and what the mouse
    // has are older than the file now.
    void activeReplaced();

private:
    Seams seams_;
    ProfileListModel profiles_;
    // The button assignment (Session.keys).
    KeyMatrixArea keys_;
    int profileNo_ = -1;
    int selectedPosition_ = 0;
    // ---- Lighting and DPI areas ----
    LightingArea lighting_;
    DpiArea dpi_;
    MacroArea macros_{{}, this};
    // ---- Desktop pointer area ----
    PointerArea pointer_;
};
