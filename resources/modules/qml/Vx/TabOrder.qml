import QtQuick

// Puts groups of a screen into the order Tab reads them, whatever the order they are declared in
// (which is the order the window's focus chain follows, and which also sets what is drawn over
// what). When Tab or Shift+Tab takes the focus from one group into another, it goes on to the
// first control of the next group (or the last control of the one before), round the list.
// Controls outside every group are left to the window's own order.
Item {
    id: order

    // The groups, in reading order.
    property list<Item> groups

    property Item previous: null

    function current(): Item {
        return order.Window.window ? order.Window.window.activeFocusItem : null;
    }

    // Whether outer is item or holds it.
    function holds(outer: Item, item: Item): bool {
        for (let p = item; p; p = p.parent) {
            if (p === outer)
                return true;
        }
        return false;
    }

    function groupOf(item: Item): int {
        for (let p = item; p; p = p.parent) {
            for (let i = 0; i < order.groups.length; ++i) {
                if (order.groups[i] === p)
                    return i;
            }
        }
        return -1;
    }

    // The focusable controls of group `index`, in chain order.
    function controls(index: int): var {
        const out = [];
        let item = order.groups[index].nextItemInFocusChain(true);
        for (let i = 0; item && i < 2000 && order.groupOf(item) === index; ++i) {
            if (out.length > 0 && item === out[0])
                break;
            out.push(item);
            item = item.nextItemInFocusChain(true);
        }
        return out;
    }

    // From group `from` in `direction`, the first group with a control to take the focus.
    function moveOn(left: Item, from: int, direction: int) {
        if (order.current() !== left)
            return;
        const n = order.groups.length;
        for (let step = 1; step <= n; ++step) {
            const index = ((from + direction * step) % n + n) % n;
            if (!order.groups[index].visible)
                continue;
            const items = order.controls(index);
            if (items.length === 0)
                continue;
            items[direction > 0 ? 0 : items.length - 1].forceActiveFocus(
                direction > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason);
            return;
        }
    }

    Connections {
        target: order.Window.window
        function onActiveFocusItemChanged() {
            const was = order.previous;
            const now = order.current();
            order.previous = now;
            if (!was || !now)
                return;
            let from = order.groupOf(was);
            const to = order.groupOf(now);
            const n = order.groups.length;
            // The first Tab (or Shift+Tab) of a window where nothing had the focus: as from
            // the last group (or the first), so that it starts at the top (or the bottom).
            if (from < 0 && n > 0 && order.holds(was, order.groups[0]))
                from = was.nextItemInFocusChain(true) === now ? n - 1 : 0;
            if (from < 0 || to < 0 || from === to)
                return;
            // Only a move made by Tab or Shift+Tab; the window is still making it, so the next
            // group takes the focus once it is done.
            if (was.nextItemInFocusChain(true) === now && to !== (from + 1) % n)
                Qt.callLater(order.moveOn, now, from, 1); // qmllint disable type
            else if (was.nextItemInFocusChain(false) === now && to !== (from - 1 + n) % n)
                Qt.callLater(order.moveOn, now, from, -1); // qmllint disable type
        }
    }
}
