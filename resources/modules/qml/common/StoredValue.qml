pragma Singleton
import QtQml

// How the scene reads a number the settings files store as text.
QtObject {
    // A whole number from the stored text, or NaN for anything else (absent, empty, a fraction,
    // not a number).
    function integer(value: var): real {
        if (value === undefined || value === null)
            return NaN;
        const text = String(value).trim();
        const n = Number(text);
        return text !== "" && Number.isInteger(n) ? n : NaN;
    }

    function inRange(n: real, low: real, high: real): bool {
        return !isNaN(n) && n >= low && n <= high;
    }
}
