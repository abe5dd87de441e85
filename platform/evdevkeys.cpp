/*
 * Maps Linux key and button codes to the records and messages of the Windows low-level hook.
 * translate looks a key up in kScanCodes and swaps in a kVariants row when its modifier is held.
 * It then builds the message and flags from the Alt state that noteHeld keeps from the events
 * themselves. mouseMessageForButton does the same for X buttons through kButtons, and the two span
 * getters expose the key tables unchanged.
 */
#include "evdevkeys.h"

#include <linux/input-event-codes.h>

namespace {

// Set-1 scan codes by Linux key code. The keys of the main block, the keypad and the function
// keys up to F12 have Linux codes equal to their scan codes; the rest are listed one by one.
// Right Shift and Num Lock carry the extended flag and Pause is 0x45 without it, because that is
// how the hook reports those keys.
constexpr EvdevScanCode kScanCodes[] = {
    {KEY_ESC, 0x01, false},        {KEY_1, 0x02, false},
    {KEY_2, 0x03, false},          {KEY_3, 0x04, false},
    {KEY_4, 0x05, false},          {KEY_5, 0x06, false},
    {KEY_6, 0x07, false},          {KEY_7, 0x08, false},
    {KEY_8, 0x09, false},          {KEY_9, 0x0A, false},
    {KEY_0, 0x0B, false},          {KEY_MINUS, 0x0C, false},
    {KEY_EQUAL, 0x0D, false},      {KEY_BACKSPACE, 0x0E, false},
    {KEY_TAB, 0x0F, false},        {KEY_Q, 0x10, false},
    {KEY_W, 0x11, false},          {KEY_E, 0x12, false},
    {KEY_R, 0x13, false},          {KEY_T, 0x14, false},
    {KEY_Y, 0x15, false},          {KEY_U, 0x16, false},
    {KEY_I, 0x17, false},          {KEY_O, 0x18, false},
    {KEY_P, 0x19, false},          {KEY_LEFTBRACE, 0x1A, false},
    {KEY_RIGHTBRACE, 0x1B, false}, {KEY_ENTER, 0x1C, false},
    {KEY_LEFTCTRL, 0x1D, false},   {KEY_A, 0x1E, false},
    {KEY_S, 0x1F, false},          {KEY_D, 0x20, false},
    {KEY_F, 0x21, false},          {KEY_G, 0x22, false},
    {KEY_H, 0x23, false},          {KEY_J, 0x24, false},
    {KEY_K, 0x25, false},          {KEY_L, 0x26, false},
    {KEY_SEMICOLON, 0x27, false},  {KEY_APOSTROPHE, 0x28, false},
    {KEY_GRAVE, 0x29, false},      {KEY_LEFTSHIFT, 0x2A, false},
    {KEY_BACKSLASH, 0x2B, false},  {KEY_Z, 0x2C, false},
    {KEY_X, 0x2D, false},          {KEY_C, 0x2E, false},
    {KEY_V, 0x2F, false},          {KEY_B, 0x30, false},
    {KEY_N, 0x31, false},          {KEY_M, 0x32, false},
    {KEY_COMMA, 0x33, false},      {KEY_DOT, 0x34, false},
    {KEY_SLASH, 0x35, false},      {KEY_RIGHTSHIFT, 0x36, true},
    {KEY_KPASTERISK, 0x37, false}, {KEY_LEFTALT, 0x38, false},
    {KEY_SPACE, 0x39, false},      {KEY_CAPSLOCK, 0x3A, false},
    {KEY_F1, 0x3B, false},         {KEY_F2, 0x3C, false},
    {KEY_F3, 0x3D, false},         {KEY_F4, 0x3E, false},
    {KEY_F5, 0x3F, false},         {KEY_F6, 0x40, false},
    {KEY_F7, 0x41, false},         {KEY_F8, 0x42, false},
    {KEY_F9, 0x43, false},         {KEY_F10, 0x44, false},
    {KEY_NUMLOCK, 0x45, true},     {KEY_SCROLLLOCK, 0x46, false},
    {KEY_KP7, 0x47, false},        {KEY_KP8, 0x48, false},
    {KEY_KP9, 0x49, false},        {KEY_KPMINUS, 0x4A, false},
    {KEY_KP4, 0x4B, false},        {KEY_KP5, 0x4C, false},
    {KEY_KP6, 0x4D, false},        {KEY_KPPLUS, 0x4E, false},
    {KEY_KP1, 0x4F, false},        {KEY_KP2, 0x50, false},
    {KEY_KP3, 0x51, false},        {KEY_KP0, 0x52, false},
    {KEY_KPDOT, 0x53, false},      {KEY_102ND, 0x56, false},
    {KEY_F11, 0x57, false},        {KEY_F12, 0x58, false},
    {KEY_KPEQUAL, 0x59, false},    {KEY_F13, 0x64, false},
    {KEY_F14, 0x65, false},        {KEY_F15, 0x66, false},
    {KEY_F16, 0x67, false},        {KEY_F17, 0x68, false},
    {KEY_F18, 0x69, false},        {KEY_F19, 0x6A, false},
    {KEY_F20, 0x6B, false},        {KEY_F21, 0x6C, false},
    {KEY_F22, 0x6D, false},        {KEY_F23, 0x6E, false},
    {KEY_F24, 0x76, false},        {KEY_KATAKANAHIRAGANA, 0x70, false},
    {KEY_RO, 0x73, false},         {KEY_HENKAN, 0x79, false},
    {KEY_MUHENKAN, 0x7B, false},   {KEY_YEN, 0x7D, false},
    {KEY_KPCOMMA, 0x7E, false},    {KEY_PAUSE, 0x45, false},
    {KEY_KPENTER, 0x1C, true},     {KEY_RIGHTCTRL, 0x1D, true},
    {KEY_KPSLASH, 0x35, true},     {KEY_SYSRQ, 0x37, true},
    {KEY_RIGHTALT, 0x38, true},    {KEY_HOME, 0x47, true},
    {KEY_UP, 0x48, true},          {KEY_PAGEUP, 0x49, true},
    {KEY_LEFT, 0x4B, true},        {KEY_RIGHT, 0x4D, true},
    {KEY_END, 0x4F, true},         {KEY_DOWN, 0x50, true},
    {KEY_PAGEDOWN, 0x51, true},    {KEY_INSERT, 0x52, true},
    {KEY_DELETE, 0x53, true},      {KEY_LEFTMETA, 0x5B, true},
    {KEY_RIGHTMETA, 0x5C, true},   {KEY_COMPOSE, 0x5D, true},
    {KEY_MUTE, 0x20, true},        {KEY_VOLUMEDOWN, 0x2E, true},
    {KEY_VOLUMEUP, 0x30, true},
};

// Alt+Print Screen is the SysRq code 0x54, Ctrl+Pause the Break code E0 46.
constexpr EvdevScanVariant kVariants[] = {
    {KEY_SYSRQ, HeldModifier::Alt, 0x54, false},
    {KEY_PAUSE, HeldModifier::Ctrl, 0x46, true},
};

// One row per X button: the message for its press and the one for its release.
struct ButtonMessages {
    int button;
    uint32_t down;
    uint32_t up; // 0: the release is not an event of its own
};

// Buttons 4 to 7 give wheel messages on press only; 4 and 5 share one message, as do 6 and 7, and
// the back and forward buttons 8 and 9 share XDown and XUp.
constexpr ButtonMessages kButtons[] = {
    {1, hook::LeftDown, hook::LeftUp},
    {2, hook::MiddleDown, hook::MiddleUp},
    {3, hook::RightDown, hook::RightUp},
    {4, hook::Wheel, 0},
    {5, hook::Wheel, 0},
    {6, hook::HorizontalWheel, 0},
    {7, hook::HorizontalWheel, 0},
    {8, hook::XDown, hook::XUp},
    {9, hook::XDown, hook::XUp},
};

} // namespace

std::span<const EvdevScanCode> evdevScanCodes()
{
    // The span covers the whole static table, so it stays valid for the life of the program.
    return kScanCodes;
}
std::span<const EvdevScanVariant> evdevScanVariants()
{
    return kVariants;
}

void KeyRecordTranslator::noteHeld(int evdevCode, bool down)
{
    // Only the four Alt and Ctrl keys change state, each side kept apart: releasing Left Alt while
    // Right Alt is down still leaves altDown() true. Any other code has no effect.
    switch (evdevCode) {
    case KEY_LEFTALT:
        leftAlt_ = down;
        break;
    case KEY_RIGHTALT:
        rightAlt_ = down;
        break;
    case KEY_LEFTCTRL:
        leftCtrl_ = down;
        break;
    case KEY_RIGHTCTRL:
        rightCtrl_ = down;
        break;
    default:
        break;
    }
}

std::optional<KeyboardHookRecord> KeyRecordTranslator::translate(int evdevCode, bool down)
{
    // The Alt key's own press already counts as Alt held, its release no longer does.
    noteHeld(evdevCode, down);

    // Linear search where the first row with the code wins, so each evdev code must appear once;
    // Pause and Num Lock share 0x45 and differ only in the extended flag.
    const EvdevScanCode* code = nullptr;
    for (const EvdevScanCode& row : kScanCodes) {
        if (row.evdev == evdevCode) {
            code = &row;
            break;
        }
    }
    if (!code)
        return std::nullopt;
    uint8_t scan = code->scan;
    bool extended = code->extended;
    // Every variant row is checked; example: KEY_SYSRQ with Alt held yields 0x54 not extended in
    // place of 0x37 extended, and KEY_PAUSE with Ctrl held yields 0x46 extended.
    for (const EvdevScanVariant& v : kVariants) {
        const bool held = v.modifier == HeldModifier::Alt ? altDown() : ctrlDown();
        if (v.evdev == evdevCode && held) {
            scan = v.scan;
            extended = v.extended;
        }
    }

    KeyboardHookRecord record;
    // Alt is read after noteHeld, so the Left Alt press itself becomes SysKeyDown with AltDown
    // set, while its release is a plain KeyUp.
    const bool alt = altDown();
    record.message =
        down ? (alt ? hook::SysKeyDown : hook::KeyDown) : (alt ? hook::SysKeyUp : hook::KeyUp);
    record.scanCode = scan;
    // Example: Right Ctrl released with no Alt held gives scan 0x1D, flags Extended and Up, and
    // message KeyUp.
    record.flags =
        (extended ? hook::Extended : 0) | (alt ? hook::AltDown : 0) | (down ? 0 : hook::Up);
    return record;
}

std::optional<uint32_t> mouseMessageForButton(int button, bool down)
{
    // Example: button 5 pressed gives Wheel, released gives nothing because its up entry is 0;
    // button 10 matches no row and gives nothing.
    for (const ButtonMessages& row : kButtons) {
        if (row.button == button) {
            const uint32_t message = down ? row.down : row.up;
            if (message == 0)
                return std::nullopt;
            return message;
        }
    }
    return std::nullopt;
}
