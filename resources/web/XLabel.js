// The page toolkit every web control page shares (each page loads this script), and the label.
//
// A page declares G_objectList (its object records) and calls XobjectListInit when it has loaded;
// the page's base script (XBaseCore.js or XDalmiranteBaseCore.js) sets XPage.link, the way values
// travel, and then calls XPage.Xstart. Each kind script adds its kinds to XPage.kinds: a function
// that takes a record and its element and makes the object live.
var XPage = window.XPage || { kinds: {} };
window.XPage = XPage;

XPage.objects = [];
XPage.ready = false;

/** A colour name of the design as a CSS colour; empty and the transparent names give "transparent". */
XPage.Xcolour = function (name, fallback)
{
    if (name === undefined || name === null || name === "")
        return fallback !== undefined ? fallback : "transparent";
    var lower = String(name).toLowerCase();
    if (lower === "transparent" || lower === "transparentblack")
        return "transparent";
    if (lower === "transparentwhite")
        return "rgba(255,255,255,0)";
    if (/^[0-9a-f]{8}$/.test(lower))
        return "#" + lower.substring(2) + lower.substring(0, 2);
    return lower;
};

XPage.Xpart = function (entry, part)
{
    return document.getElementById(entry.objName + "_" + part);
};

/** Places the object's element where the design put it, at its size, colours and font size. */
XPage.Xplace = function (entry, element)
{
    var s = element.style;
    s.position = "absolute";
    s.left = entry.x + "px";
    s.top = entry.y + "px";
    s.width = Math.max(0, entry.width) + "px";
    s.height = Math.max(0, entry.height) + "px";
    s.boxSizing = "border-box";
    if (entry.fontSize > 0)
        s.fontSize = entry.fontSize + "px";
    s.color = XPage.Xcolour(entry.textColor, "white");
};

/** The record's value range and step as whole raw numbers. */
XPage.Xrange = function (entry)
{
    var low = entry.uimin, high = entry.uimax;
    if (typeof low !== "number" || typeof high !== "number" || low > high)
    {
        low = typeof entry.min === "number" ? entry.min : 0;
        high = typeof entry.max === "number" ? entry.max : 100;
    }
    var step = entry.uistep;
    if (typeof step !== "number" || step <= 0 || step >= 2147483647 || step > high - low)
        step = 1;
    return { low: low, high: high, step: step };
};

XPage.Xsnap = function (entry, raw)
{
    var r = XPage.Xrange(entry);
    if (typeof raw !== "number" || isNaN(raw))
        return r.low;
    raw = Math.min(r.high, Math.max(r.low, raw));
    return Math.min(r.high, r.low + Math.round((raw - r.low) / r.step) * r.step);
};

/** The raw value of the first value text: the definition's minimum when the texts cover its whole
    range, else (dynamic names) the shown range's minimum. */
XPage.XtextBase = function (entry)
{
    if (typeof entry.min !== "number")
        return typeof entry.uimin === "number" && entry.uimin > -2147483647 ? entry.uimin : 0;
    if (entry.str && entry.str.length !== entry.max - entry.min + 1 && typeof entry.uimin === "number")
        return entry.uimin;
    return entry.min;
};

/** The value's text as the panel shows it: its value text, or the number with its precision and unit. */
XPage.Xformat = function (entry, raw)
{
    if (raw === null || raw === undefined)
        return "";
    if (entry.mapStr && entry.str && entry.str.length > 0)
    {
        var text = entry.str[raw - XPage.XtextBase(entry)];
        if (text !== undefined)
            return text;
    }
    var precision = entry.precision > 0 ? entry.precision : 0;
    var number = (raw / Math.pow(10, precision)).toFixed(precision);
    return entry.showunit && entry.unit ? number + " " + entry.unit : number;
};

/** A typed text as a raw value, or null when it is none. A decimal comma is read as the decimal
    point where the value has decimals; where it has none a comma may as well part thousands, so a
    number with one is no value. A number followed by another separator and digits ("1,234.5") is
    none either. */
XPage.Xparse = function (entry, text)
{
    text = String(text).trim();
    if (entry.mapStr && entry.str)
    {
        var base = XPage.XtextBase(entry);
        for (var i = 0; i < entry.str.length; ++i)
            if (entry.str[i] === text)
                return base + i;
    }
    if (entry.unit && text.endsWith(entry.unit))
        text = text.substring(0, text.length - entry.unit.length).trim();
    var precision = entry.precision > 0 ? entry.precision : 0;
    var found = /^[+-]?(\d+([.,]\d*)?|[.,]\d+)([eE][+-]?\d+)?/.exec(text);
    if (found === null || /^[.,]\d/.test(text.substring(found[0].length)))
        return null;
    if (found[0].indexOf(",") >= 0 && precision === 0)
        return null;
    var number = parseFloat(found[0].replace(",", "."));
    if (!isFinite(number))
        return null;
    return Math.round(number * Math.pow(10, precision));
};

/** The object's value changed, by the user (sent on) or from the device (shown only). */
XPage.Xset = function (entry, raw, byUser)
{
    if (raw === null || raw === undefined)
        return;
    if (byUser)
    {
        if (entry.nonControl || !(entry.numParam > 0))
            return;
        raw = XPage.Xsnap(entry, raw);
    }
    else
        entry.confirmed = raw;
    entry.value = raw;
    var off = XPage.Xpart(entry, "Off");
    if (off !== null)
        off.style.display = "none";
    if (entry.show)
        entry.show(raw);
    if (byUser && XPage.link)
        XPage.link.Xwrite(entry, raw);
};

/** The page's count of what happened to its values, in order: a read asked, a write ended, a
    value told unasked each take the next mark. */
XPage.clock = 0;
/** The mark of the last end of a write of the page, taken or not. */
XPage.writeEnded = 0;

/** The mark of a read of the device's values asked now: its answer gives it to Xreceive. */
XPage.Xask = function ()
{
    return ++XPage.clock;
};

/** A value the device reports for a key: every object bound to it shows it, unless it holds what
    it is told (entry.burst, XPage.Xburst: its own writes are under way or just answered, or it
    is dragged and its drag has written; a thumb or knob held still follows the device until the
    finger moves it).
    Then the value is kept as the device's (shown should a write fail) and a value told unasked
    is noted for XsettleBurst, which decides what the object shows once the writes are answered
    and the drag has ended; a read asked after the last write was answered, with the drag ended,
    is the device's value then and is shown. asked is the mark (Xask) of the read the value
    answers, undefined for a value the device told unasked (an event, a write's answer): a read
    asked before the object took a newer value (its own write that the device took, or a value
    told unasked) may have been read before that, and is not applied to it. A read answered
    during a write may have been made before the device took it: it is no news of the write. */
XPage.Xreceive = function (key, raw, asked)
{
    for (var i = 0; i < XPage.objects.length; ++i)
    {
        var entry = XPage.objects[i];
        if (!entry.keys || entry.keys.indexOf(key) !== 0)
            continue;
        if (asked === undefined)
            entry.newer = ++XPage.clock;
        else if (entry.newer > asked)
            continue;
        if (asked === undefined || asked > entry.failedAt)
            entry.unsure = false;
        var burst = entry.burst;
        if (!burst || burst.sent.length === 0)
        {
            XPage.Xset(entry, raw, false);
            continue;
        }
        var settling = !(entry.pendingWrites > 0) && !entry.dragging;
        if (asked === undefined)
        {
            entry.confirmed = raw;
            burst.told = raw;
            burst.toldAt = entry.newer;
            if (settling && XPage.XtoldBack(entry))
                XPage.XendBurst(entry);
        }
        else if (!settling)
            entry.confirmed = raw;
        else
        {
            burst.readAt = asked;
            XPage.Xset(entry, raw, false);
        }
    }
};

/** Whether writing raw (a value in the object's range and step) would change what the device
    holds, as far as the page knows: not where raw is the value the page last sent and its write is
    under way or waits, nor, with no write under way, where the device holds raw (it told it,
    told the page's write of it back, or a read gave it: a write's answer alone does not tell) and
    no write of the page failed since it told a value (a write given up at its deadline may still
    reach the device). */
XPage.XchangesDevice = function (entry, raw)
{
    if (entry.pendingWrites > 0)
        return raw !== entry.sent;
    return raw !== entry.confirmed || entry.unsure === true;
};

/** After a write the device refused or never answered: the object shows the device's last known
    value again, or, when the device never gave one, its off cover. */
XPage.Xrestore = function (entry)
{
    if (entry.confirmed !== null && entry.confirmed !== undefined)
    {
        XPage.Xset(entry, entry.confirmed, false);
        return;
    }
    entry.value = null;
    if (entry.show)
        entry.show(null);
    var off = XPage.Xpart(entry, "Off");
    if (off !== null)
        off.style.display = "";
};

/** Notes every object's parameter keys, as the link names them (keyOf(record, i), null for none). */
XPage.XbindKeys = function (objects, keyOf)
{
    objects.forEach(function (entry) {
        entry.keys = [];
        for (var k = 0; k < (entry.numParam || 0); ++k)
        {
            var key = keyOf(entry, k);
            if (key !== null)
                entry.keys.push(key);
        }
    });
};

/** How long a write may take, in milliseconds: a device that took the request and has not answered
    by then has failed it. Longer than the site master's scripts give a device (0.9 s). */
XPage.C_writeDeadline = 5000;

/** How long the page waits for the device to tell the last value of a burst of writes back, in
    milliseconds from the burst's last answer (or the end of its drag): a device tells its
    watchers on a stream that may run behind its answers, and one that tells only changes tells
    nothing of a value it kept. Told values of the burst's earlier writes that arrive meanwhile
    are not shown. */
XPage.C_toldBackWait = 1000;

/** The object's burst of writes: entry.burst, from its first write (or the press of its drag) to
    XendBurst; while it lasts, values from the device are held (Xreceive). sent: the values the
    burst sent, in order; told and toldAt: the newest value the device told unasked since the
    burst's last write was sent, and its mark; readAt: the mark of the newest read shown since
    the last write was answered; timer: the wait for the last value told back. A write or a
    press goes on in a burst that waits for its end. */
XPage.Xburst = function (entry)
{
    if (!entry.burst)
        entry.burst = { sent: [], told: undefined, toldAt: 0, readAt: 0, timer: null };
    else if (entry.burst.timer !== null)
    {
        clearTimeout(entry.burst.timer);
        entry.burst.timer = null;
    }
    return entry.burst;
};

/** What the values told since the burst's last write was sent show, once it is answered: "back"
    where the newest is that write's value, which the burst sent once only (a stream runs in
    order, so no value told for an earlier write of the burst follows it); "other" where the
    burst is that one write and the device told another value (another writer's, or the value
    it kept): no earlier write's value can follow it; else null, not known yet. */
XPage.XtoldBack = function (entry)
{
    var burst = entry.burst, sent = burst.sent;
    if (sent.length === 0 || burst.told === undefined)
        return null;
    var last = sent[sent.length - 1];
    if (burst.told === last && sent.indexOf(last) === sent.length - 1)
        return "back";
    return burst.told !== last && sent.length === 1 ? "other" : null;
};

/** The object's writes are answered and its drag has ended: where the device told what it holds
    (XtoldBack) the burst ends at once, else after C_toldBackWait. */
XPage.XsettleBurst = function (entry)
{
    var burst = entry.burst;
    if (!burst || entry.pendingWrites > 0 || entry.dragging)
        return;
    if (burst.sent.length === 0 || XPage.XtoldBack(entry) !== null)
    {
        XPage.XendBurst(entry);
        return;
    }
    if (burst.timer === null)
        burst.timer = setTimeout(function () { XPage.XendBurst(entry); }, XPage.C_toldBackWait);
};

/** The burst is over: the object shows what the device holds as far as the page knows it, or
    asks for it (a drag that wrote nothing showed what the device told meanwhile). Where the
    newest news (told after any read shown) is the last value written told back, the device holds
    it; where it is a read shown since the last answer, that is shown already. Otherwise (the
    device told another value, or nothing: a device that tells only changes keeps a value at its
    limit silently) the page asks for the object's value (XPage.link.XreadValue); a link without it
    reads every value after each write of the page, and the value told is shown meanwhile. */
XPage.XendBurst = function (entry)
{
    var burst = entry.burst;
    if (!burst)
        return;
    if (burst.timer !== null)
        clearTimeout(burst.timer);
    entry.burst = null;
    var sent = burst.sent;
    if (sent.length === 0)
        return;
    var last = sent[sent.length - 1];
    var toldNewest = burst.told !== undefined && burst.toldAt > burst.readAt;
    if (toldNewest && burst.told === last)
    {
        if (entry.value !== last)
            XPage.Xset(entry, last, false);
        entry.confirmed = last;
        return;
    }
    if (burst.readAt > 0 && !toldNewest)
        return;
    if (XPage.link && XPage.link.XreadValue)
    {
        entry.unsure = true;
        XPage.link.XreadValue(entry);
    }
    else if (toldNewest)
        XPage.Xset(entry, burst.told, false);
};

/** One write of the object's value at a time: send(raw, signal) gives a promise, which fails when
    the device did not take the value, and gives the request up when the signal aborts. A write not
    answered within C_writeDeadline has failed and its request is given up. A value set while one
    runs waits, and only the newest goes when it ends (entry.sent is the newest sent or waiting).
    When the last write fails, the object shows what the device holds again. Each write's end
    takes a mark (XPage.writeEnded); one the device took is the object's newest value, which no
    read asked before it replaces. A write's answer is not the device's value (it may keep
    another, at its limit): the writes, and a drag, make a burst (XPage.Xburst) whose end shows
    what the device told or the page reads (XsettleBurst), so that a value told late for one of
    the burst's earlier writes is not shown over it. */
XPage.XwriteInTurn = function (entry, raw, send)
{
    entry.sent = raw;
    var burst = XPage.Xburst(entry);
    if (entry.pendingWrites > 0)
    {
        entry.waitingValue = raw;
        return;
    }
    entry.pendingWrites = 1;
    burst.sent.push(raw);
    burst.told = undefined;
    burst.toldAt = 0;
    burst.readAt = 0;
    var giveUp = typeof AbortController === "function" ? new AbortController() : null;
    var deadline = null;
    var expired = new Promise(function (resolve, reject) {
        deadline = setTimeout(function () {
            if (giveUp !== null)
                giveUp.abort();
            reject(new Error("no answer within " + XPage.C_writeDeadline + " ms"));
        }, XPage.C_writeDeadline);
    });
    var sent = Promise.resolve().then(function () { return send(raw, giveUp !== null ? giveUp.signal : undefined); });
    Promise.race([sent, expired]).then(function () {
        return true;
    }, function () {
        return false;
    }).then(function (taken) {
        clearTimeout(deadline);
        entry.pendingWrites = 0;
        XPage.writeEnded = ++XPage.clock;
        entry.unsure = !taken;
        if (taken)
            entry.newer = XPage.writeEnded;
        else
            entry.failedAt = XPage.writeEnded;
        if (entry.waitingValue !== undefined)
        {
            var next = entry.waitingValue;
            entry.waitingValue = undefined;
            XPage.XwriteInTurn(entry, next, send);
            return;
        }
        if (taken)
        {
            XPage.XsettleBurst(entry);
            return;
        }
        if (!entry.dragging)
            entry.burst = null;
        XPage.Xrestore(entry);
    });
};

/** A drag of the object begins (its press): values from the device are held until it ends, and
    the writes of a burst not yet over go on in it. */
XPage.XdragBegins = function (entry)
{
    entry.dragging = true;
    XPage.Xburst(entry);
};

/** The object's drag ends (its release): the burst may end (XsettleBurst). */
XPage.XdragEnds = function (entry)
{
    entry.dragging = false;
    XPage.XsettleBurst(entry);
};

/** How long after a drag ends the click an engine may still send for its press is swallowed, in
    milliseconds (XdragClick), at most: an engine that waits to tell a tap from a double tap sends
    it about 300 ms after the release. */
XPage.C_dragClickWindow = 1000;

/** When the last drag of a dragged part ended (performance.now()), while the click an engine may
    send for its press has neither come nor been overtaken by another press; else null. */
XPage.dragEnded = null;

/** Makes a drag on the element report the pointer's position, from pointer down to up; a touch
    that lands on the element is its press also where the engine handed it to another element
    (XtouchedPart). The press is never a click: an engine that still sends one once the pointer is
    lifted (Chromium does after a short touch drag, at the place of the lift, handing it to the
    button or field beside a small knob or thumb there) has it swallowed (XdragClick). */
XPage.Xdrag = function (element, onMove, onEnd)
{
    element.XdragPress = function (event) {
        if (event.button !== 0)
            return;
        event.preventDefault();
        element.setPointerCapture(event.pointerId);
        onMove(event, true);
        var move = function (e) { onMove(e, false); };
        var up = function (e) {
            element.removeEventListener("pointermove", move);
            element.removeEventListener("pointerup", up);
            element.removeEventListener("pointercancel", up);
            XPage.dragEnded = performance.now();
            if (onEnd)
                onEnd(e);
        };
        element.addEventListener("pointermove", move);
        element.addEventListener("pointerup", up);
        element.addEventListener("pointercancel", up);
    };
    element.addEventListener("pointerdown", element.XdragPress);
};

/** The dragged part (a thumb, a knob, a slit: an element Xdrag made) that a touch lands on, where
    the engine handed the touch to another element, else null. An engine may give a touch near a
    small thumb or knob to the field or button beside it, one easier to hit; the place of the
    touch tells where it landed. */
XPage.XtouchedPart = function (event)
{
    if (event.pointerType !== "touch")
        return null;
    var part = document.elementFromPoint(event.clientX, event.clientY);
    while (part !== null && !part.XdragPress)
        part = part.parentElement;
    return part !== null && !part.contains(event.target) ? part : null;
};

/** A text field that shows the value and takes a typed one with Enter. It shows what the device
    holds until the visitor changes its text: a click, a tap or Tab that only takes the focus
    leaves it following the device. Enter sends the value typed, or the one shown where the text
    was not changed, only where that changes what the device holds as far as the page knows
    (XchangesDevice): not where the device holds it, but where the page's write of another value
    is under way, or one failed since the device last told a value.
    Once the visitor has changed the text (a key, a paste, a drop, dictation), values from the
    device are kept, not shown; Escape, or leaving the field any other way than by Enter (another
    field, a press elsewhere, the window losing the focus), sends nothing and shows the device's
    value again. Text put back to what the field showed is unchanged again: the field shows the
    device's value at once and goes on following it. A read-only field follows the device whatever
    the focus. */
XPage.XvalueField = function (entry, field)
{
    if (field === null)
        return;
    if (entry.nonControl)
        field.readOnly = true;
    field.XvalueEntry = entry;
    entry.typing = false;
    if (entry.fieldText === undefined)
        entry.fieldText = field.value;
    // The text the field last showed of the device's: the visitor's text is a change while it
    // differs from this.
    var shownText = field.value;
    field.addEventListener("keydown", function (event) {
        if (event.key === "Escape")
        {
            event.preventDefault();
            field.Xleave();
            return;
        }
        if (event.key !== "Enter" || field.readOnly)
            return;
        // What the device holds and what the field last sent decide, not the text: the value
        // shown (its text not changed, or put back as it was) goes where the device may not hold it.
        var raw = entry.typing ? XPage.Xparse(entry, field.value) : entry.value;
        field.Xleave();
        if (raw !== null && raw !== undefined && XPage.XchangesDevice(entry, XPage.Xsnap(entry, raw)))
            XPage.Xset(entry, raw, true);
        field.value = XPage.Xformat(entry, entry.value);
    });
    // A field taken by a click or a tap shows its whole text selected, so that what is typed
    // replaces the value; a press that became a drag keeps the part dragged over. The press that
    // focuses the field selects nothing itself (an engine would start the drag's selection from a
    // whole one). A release where the press was (a click, a tap) selects the whole text; after a
    // drag, the part the engine last showed selected stays. An engine may let go of it and leave
    // the caret where the pointer stopped (during the drag, at the release or after it): until the
    // first key, change of the text, press or leaving, a selection collapsed that way is put back.
    // A field taken without a press (the keyboard) selects its whole text at once.
    var focused = false, pressedToFocus = false, pressAt = null, chosen = null, settling = false;
    var noteChosen = function () {
        if (pressedToFocus && field.selectionStart !== field.selectionEnd)
            chosen = [field.selectionStart, field.selectionEnd];
    };
    var settle = function () {
        if (settling && chosen !== null && focused && field.selectionStart === field.selectionEnd)
            field.setSelectionRange(chosen[0], chosen[1]);
    };
    field.addEventListener("mousedown", function (event) {
        pressedToFocus = event.button === 0 && !focused;
        pressAt = { x: event.clientX, y: event.clientY };
        chosen = null;
        settling = false;
    });
    field.addEventListener("mousemove", noteChosen);
    field.addEventListener("select", noteChosen);
    document.addEventListener("selectionchange", settle);
    field.addEventListener("focus", function () {
        focused = true;
        if (!pressedToFocus)
            field.select();
    });
    field.addEventListener("mouseup", function (event) {
        if (!pressedToFocus)
            return;
        noteChosen();
        pressedToFocus = false;
        event.preventDefault();
        if (Math.abs(event.clientX - pressAt.x) <= 2 && Math.abs(event.clientY - pressAt.y) <= 2)
            chosen = [0, field.value.length];
        settling = true;
        if (chosen !== null)
            field.setSelectionRange(chosen[0], chosen[1]);
        setTimeout(settle, 0);
    });
    field.addEventListener("keydown", function () {
        settle();
        settling = false;
    }, true);
    // Any change of the text, with a key or without one (a paste from the menu, a drop,
    // dictation), is the visitor's: what it put in stays for the next key. Text put back as the
    // field showed it is no change: the field shows the device's value again, where it stands now.
    field.addEventListener("input", function () {
        if (field.readOnly)
            return;
        entry.typing = field.value !== shownText;
        settling = false;
        chosen = null;
        if (!entry.typing && entry.fieldText !== undefined)
            field.XshowText(entry.fieldText);
    });
    var leave = function () {
        focused = false;
        pressedToFocus = false;
        settling = false;
        entry.typing = false;
        if (entry.fieldText !== undefined)
            field.XshowText(entry.fieldText);
    };
    field.addEventListener("blur", leave);
    /** Leaves the field as its blur does. An engine whose window has no focus (Firefox after Tab
        left the page) takes the focus from the field without a blur: the page's own ways of
        leaving (Enter, Escape, a press elsewhere) do not wait for one. */
    field.Xleave = function () {
        field.blur();
        leave();
    };
    /** Shows the text in place of what the field shows. A field with the focus keeps what was
        selected: the whole text when it was whole (the next key still replaces the value), else
        the same places as far as the new text reaches. */
    field.XshowText = function (text) {
        shownText = text;
        if (field.value === text)
            return;
        if (!focused)
        {
            field.value = text;
            return;
        }
        var length = field.value.length, start = field.selectionStart, end = field.selectionEnd;
        var whole = start === 0 && end === length;
        if (chosen !== null && chosen[0] === 0 && chosen[1] === length)
            chosen = [0, text.length];
        field.value = text;
        if (whole)
            field.setSelectionRange(0, text.length);
        else
            field.setSelectionRange(Math.min(start, text.length), Math.min(end, text.length));
    };
};

/** Whether the touch last begun was taken by the dragged part it landed on (XtouchedPart). */
XPage.touchTaken = false;

/** A press anywhere but on the value field being typed into leaves it, also where the press is
    taken by a control that keeps the browser from moving the focus (a thumb, a held button). A
    touch that lands on a dragged part is that part's press, wherever the engine sent it
    (XtouchedPart): the element it was sent to gets neither the touch nor the tap that would end
    it (no focus, no click). */
document.addEventListener("pointerdown", function (event) {
    XPage.dragEnded = null;
    var part = XPage.XtouchedPart(event);
    var active = document.activeElement;
    if (active && active.XvalueEntry && (part !== null ? part : event.target) !== active)
        active.Xleave();
    if (event.pointerType === "touch")
        XPage.touchTaken = part !== null;
    if (part === null)
        return;
    event.preventDefault();
    event.stopPropagation();
    part.XdragPress(event);
}, true);

// The touch events of a touch taken by its part: cancelled, so that no tap follows them (an
// engine without touch events sends none).
document.addEventListener("touchstart", function (event) {
    if (XPage.touchTaken)
        event.preventDefault();
    XPage.touchTaken = false;
}, { capture: true, passive: false });

/** The click that follows a drag's end (XPage.dragEnded) before any other press, within
    C_dragClickWindow, is that drag's press: it reaches nothing. A click of a key (no press, its
    detail 0) is no drag's and goes where it goes. */
XPage.XdragClick = function (event)
{
    if (XPage.dragEnded === null || event.detail === 0)
        return;
    var late = performance.now() - XPage.dragEnded > XPage.C_dragClickWindow;
    XPage.dragEnded = null;
    if (late)
        return;
    event.preventDefault();
    event.stopPropagation();
};
window.addEventListener("click", XPage.XdragClick, true);

/** Shows the value in the object's value field, unless the visitor has changed its text: then it
    is kept, and shown when the visitor leaves the field. */
XPage.XshowValue = function (entry, raw)
{
    entry.fieldText = XPage.Xformat(entry, raw);
    var field = XPage.Xpart(entry, "Value");
    if (field === null || entry.typing)
        return;
    if (field.XshowText)
        field.XshowText(entry.fieldText);
    else
        field.value = entry.fieldText;
};

/** Reads the records, draws every object and starts the value exchange. */
XPage.Xinit = function ()
{
    var list = typeof G_objectList !== "undefined" ? G_objectList : [];
    for (var i = 0; i < list.length; ++i)
    {
        var entry = list[i];
        if (entry === undefined || entry === null)
            continue;
        var element = XPage.Xpart(entry, "Obj");
        if (element === null)
            continue;
        XPage.Xplace(entry, element);
        entry.value = null;
        entry.confirmed = null;
        entry.pendingWrites = 0;
        entry.newer = 0;
        entry.failedAt = 0;
        entry.burst = null;
        entry.dragging = false;
        var kind = XPage.kinds[entry.objType];
        try
        {
            if (kind)
                kind(entry, element);
        }
        catch (error)
        {
            console.error("XPage: " + entry.objName + ": " + error);
        }
        XPage.objects.push(entry);
    }
    if (XPage.link)
        XPage.link.Xstart(XPage.objects);
    XPage.ready = true;
};

// ------------------------------------------------------------------------------------------ label

XPage.kinds.Label = function (entry, element)
{
    element.style.background = XPage.Xcolour(entry.objColor);
    if (XPage.Xcolour(entry.borderColor) !== "transparent")
        element.style.border = "1px solid " + XPage.Xcolour(entry.borderColor);
    var name = XPage.Xpart(entry, "Name");
    if (name !== null)
        name.textContent = entry.labelText !== undefined ? entry.labelText : entry.objLabel;
};

/** An object without a web form of its own: a box with its name. */
XPage.kinds.Box = function (entry, element)
{
    element.style.background = XPage.Xcolour(entry.objColor);
    element.style.border = "1px dashed " + XPage.Xcolour(entry.borderColor, "gray");
    var name = XPage.Xpart(entry, "Name");
    if (name !== null)
        name.textContent = entry.objLabel || "";
};
