#pragma once

#include <QString>

#include <cstdint>

class Hid_Thread;
namespace commandset {
struct Row;
}

// The controller family of the mouse model. mouse/icType "560" names the 560 family; every other
// value (such as "553-24") the 553 family. familyOf is the one place that reads the text.
enum class Family { F553, F560 };

Family familyOf(const QString& icType);

// The option bit that lets the mouse report its DPI button, with the commands that read and
// write the option bytes.
struct DpiReportOption {
    const commandset::Row* read;
    const commandset::Row* write;
    int byte; // 0-based: byte1 is 0
    uint8_t bit;
};

// Where the two families differ, one row each: the slot of each operation, and what the family
// keeps where.
struct FamilyOps {
    // Settings live in the five on-board profile blocks, read at connection and written back
    // whole; otherwise each goes to the mouse in a command of its own.
    bool profileBlocks;
    DpiReportOption dpiReports;
    void (Hid_Thread::*setReportRate)(unsigned char rate);
    void (Hid_Thread::*setCurrentDpi)(unsigned char stage);
    // The active DPI stage, 1-based; 0 when the mouse does not answer.
    unsigned char (*currentDpi)(Hid_Thread& link);
    void (Hid_Thread::*setKeyMatrix)(unsigned char* src64, unsigned char indexAddOne);
    // Makes key matrix (553) or on-board profile (560) `index` the one in use.
    void (Hid_Thread::*activateKeyMatrix)(unsigned char index);
    void (Hid_Thread::*setMacroKey)(unsigned char macroId, unsigned char* src128);
};

const FamilyOps& familyOps(Family family);
