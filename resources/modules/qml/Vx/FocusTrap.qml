import QtQuick

// Keeps the keyboard focus inside `region` while it is shown, and hands it back to the control
// that had it before the region opened once the region hides again.
//
// Tab and Shift+Tab are handled by the focused control itself, which moves the focus along the
// whole window's chain; so the trap watches where the focus goes: when it leaves the region for
// the control after the region's last one (or before its first one), it wraps round to the first
// (or the last) control of the region. A focus that falls to nobody (a field ending its edit: the
// focus goes to the window or to a focus scope around the region) is given to the region itself,
// whose Tab keys then enter it again. A move into another open region (a dialog opened from this
// one) is left alone; a move into the region this one was opened from is not. The opener is
// recorded when the region becomes visible, or when it is created visible (a panel made on
// first open).
Item {
    id: trap

    // The dialog or panel whose controls keep the focus; it must be able to take the focus itself.
    required property Item region
    // Controls of the region that the first focus skips (the title bar's icons).
    property Item skipFirst: null
    // Where the focus goes when the region opens and the page gives it to nobody; by default the
    // region's first control outside skipFirst.
    property Item initialItem: null
    // The control that had the focus when the region opened.
    property Item opener: null
    // Whether the region takes the focus when it opens (a menu is given it by whoever opens it).
    property bool takeFocus: true

    // Where the focus was at the window's last move of it. The window's signal is followed
    // rather than bound: a binding would take the trap's own moves of the focus for a loop.
    property Item previous: null

    function current(): Item {
        return trap.Window.window ? trap.Window.window.activeFocusItem : null;
    }

    // Whether item lies inside `outer` (or is it).
    function within(item: Item, outer: Item): bool {
        for (let p = item; p; p = p.parent) {
            if (p === outer)
                return true;
        }
        return false;
    }

    // Whether item lies in another open region opened from this one (or on its own), rather
    // than in the one this region was opened from: that one holds the opener.
    function inOtherRegion(item: Item): bool {
        for (let p = item; p; p = p.parent) {
            if (p !== trap.region && p.focusRegion === true && p.visible)
                return !trap.opener || !trap.within(trap.opener, p);
        }
        return false;
    }

    // The region's focusable controls, in the order Tab visits them.
    function chain(): var {
        const out = [];
        let item = trap.region.nextItemInFocusChain(true);
        // Descendants come right after their ancestor in the chain; a bound guards a chain that
        // loops without leaving the region.
        for (let i = 0; item && i < 2000 && trap.within(item, trap.region); ++i) {
            if (out.length > 0 && item === out[0])
                break;
            if (item !== trap.region)
                out.push(item);
            item = item.nextItemInFocusChain(true);
        }
        return out;
    }

    function focusFirst() {
        const items = chain();
        if (items.length === 0) {
            trap.region.forceActiveFocus(Qt.TabFocusReason);
            return;
        }
        items[0].forceActiveFocus(Qt.TabFocusReason);
    }

    function focusLast() {
        const items = chain();
        if (items.length === 0) {
            trap.region.forceActiveFocus(Qt.BacktabFocusReason);
            return;
        }
        items[items.length - 1].forceActiveFocus(Qt.BacktabFocusReason);
    }

    // The first focus of a region that just opened, unless the page gave it already.
    function enter() {
        if (trap.within(trap.current(), trap.region))
            return;
        if (trap.initialItem && trap.initialItem.visible) {
            trap.initialItem.forceActiveFocus(Qt.OtherFocusReason);
            return;
        }
        const items = chain().filter(c => !trap.skipFirst || !trap.within(c, trap.skipFirst));
        if (items.length > 0)
            items[0].forceActiveFocus(Qt.OtherFocusReason);
        else
            focusFirst();
    }

    function opened() {
        const holder = trap.current();
        trap.opener = holder && !trap.within(holder, trap.region) ? holder : null;
        trap.previous = null;
        if (trap.takeFocus)
            trap.enter();
    }

    function closed() {
        const back = trap.opener;
        trap.opener = null;
        trap.previous = null;
        // Only when the focus went with the region: a region closed by a choice that moved the
        // focus elsewhere keeps that choice.
        const holder = trap.current();
        const lost = !holder || !holder.visible || trap.within(holder, trap.region)
                     || trap.within(trap.region, holder);
        if (back && back.visible && back.enabled && lost)
            back.forceActiveFocus(Qt.OtherFocusReason);
    }

    function focusMoved() {
        const was = trap.previous;
        const now = trap.current();
        trap.previous = now;
        if (trap.region.visible && now && now !== trap.region && trap.within(now, trap.region))
            trap.reveal(now);
        if (!trap.region.visible || !was || !trap.within(was, trap.region))
            return;
        if (now && trap.within(now, trap.region))
            return;
        // Fallen to nobody: to the window, or to a focus scope that holds the region.
        const lost = !now || trap.within(trap.region, now);
        if (!lost && trap.inOtherRegion(now))
            return;
        // The window is still in the middle of its move of the focus: the trap moves it on once
        // that move is done.
        if (lost)
            Qt.callLater(trap.takeBack, now, 0); // qmllint disable type
        else if (was.nextItemInFocusChain(true) === now)
            Qt.callLater(trap.takeBack, now, 1); // qmllint disable type
        else if (was.nextItemInFocusChain(false) === now)
            Qt.callLater(trap.takeBack, now, -1); // qmllint disable type
    }

    // Scrolls the region's flickable that holds item so that the item shows (a dialog taller
    // than its frame scrolls as Tab walks it).
    function reveal(item: Item) {
        for (let p = item.parent; p && p !== trap.region; p = p.parent) {
            if (p.contentItem === undefined || p.contentY === undefined || p.contentHeight === undefined)
                continue;
            const top = item.mapToItem(p.contentItem, 0, 0).y;
            const range = Math.max(0, p.contentHeight - p.height);
            if (top < p.contentY)
                p.contentY = Math.max(0, top - 8);
            else if (top + item.height > p.contentY + p.height)
                p.contentY = Math.min(range, top + item.height - p.height + 8);
            return;
        }
    }

    // Brings a focus that left the region by Tab (direction 1), Shift+Tab (−1) or by falling to
    // nobody (0) back in, unless it has moved on since.
    function takeBack(left: Item, direction: int) {
        if (!trap.region.visible || trap.current() !== left)
            return;
        if (direction > 0)
            trap.focusFirst();
        else if (direction < 0)
            trap.focusLast();
        else
            trap.region.forceActiveFocus(Qt.OtherFocusReason);
    }

    Connections {
        target: trap.Window.window
        function onActiveFocusItemChanged() {
            trap.focusMoved();
        }
    }

    Connections {
        target: trap.region
        function onVisibleChanged() {
            if (trap.region.visible)
                trap.opened();
            else
                trap.closed();
        }
    }

    Component.onCompleted: {
        if (trap.region.visible)
            trap.opened();
    }
}
