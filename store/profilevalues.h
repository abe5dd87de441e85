#pragma once

#include "model/settingtable.h"

#include <QString>
#include <QVariant>

#include <array>
#include <optional>

// What a usable value of each per-profile key looks like, in one table: a single integer or a
// list of integers, each within its range. A profile file that was damaged, hand-edited or made by
// something else can hold anything; a value that does not fit its key is replaced by the factory
// profile's when it is read, so no page works on it and nothing derived from it reaches the mouse.
namespace ProfileValues {

struct Range {
    int min;
    int max;
};

struct Rule {
    const char* key; // the whole key, or a group whose keys are 0 … 15 when it ends in '/'
    int count;       // 0: one integer; n: a list of exactly n integers
    Range first;     // the first (or only) integer
    Range rest;      // every later one
    bool missingTakesFactory; // an absent key is read as the factory's too
};

// The rule of key, or nothing for a key without one (it is read as stored).
const Rule* ruleOf(const QString& key);

// An integer as stored: numeric text (surrounding blanks allowed) or a number without a fraction.
std::optional<qlonglong> integerOf(const QVariant& value);

// Whether a stored value (as QSettings returns it; invalid when absent) fits the rule.
bool fits(const Rule& rule, const QVariant& value);

// Key-matrix entries in scene form: four integers, cut to a byte when sent. The left click is a
// mouse-button entry (type 0) whose code is 0xF0.
inline constexpr int kMatrixEntries = 16;
inline constexpr int kLeftButton = settingtable::kLeftClick;
QString matrixKey(int button);
QString fwMatrixKey(int button);
bool isLeftClick(const QVariant& sceneEntry);

} // namespace ProfileValues
