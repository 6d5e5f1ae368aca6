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

/** A value the device reports for a key: every object bound to it shows it, unless its own write
    of that key is still under way (then it is kept as the device's value, shown should the
    write fail, and a value told unasked is the device's news of the control during the write,
    which XwriteInTurn looks at once the write is answered). asked is the mark (Xask) of the read
    the value answers, undefined for a value the device told unasked (an event, a write's
    answer): a read asked before the object took a newer value (its own write that the device
    took, or a value told unasked) may have been read before that, and is not applied to it. A
    read answered during the write may have been made before the device took it: it is no news
    of the write. */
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
        if (entry.pendingWrites > 0)
        {
            entry.confirmed = raw;
            if (asked === undefined)
                entry.reported = true;
            continue;
        }
        XPage.Xset(entry, raw, false);
    }
};

/** Whether writing raw (a value in the object's range and step) would change what the device
    holds, as far as the page knows: not where raw is the value the page last sent and its write is
    under way or waits, nor, with no write under way, where the device holds raw (it told it, or
    took the page's write of it) and no write of the page failed since it told a value (a write
    given up at its deadline may still reach the device). */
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

/** One write of the object's value at a time: send(raw, signal) gives a promise, which fails when
    the device did not take the value, and gives the request up when the signal aborts. A write not
    answered within C_writeDeadline has failed and its request is given up. A value set while one
    runs waits, and only the newest goes when it ends (entry.sent is the newest sent or waiting).
    When the last write fails, the object shows what the device holds again. Each write's end
    takes a mark (XPage.writeEnded); one the device took is the object's newest value, which no
    read asked before it replaces. When the last write was taken and the device told another
    value of the control during it (another writer's after it, or the device's own limit), the
    page reads the device's values again (XPage.link.XreadAgain, where the link has it; a link
    without it reads every value after each write of the page anyway), so that it shows what the
    device holds, while a value told before the device took the write and arriving late is not
    shown over it. */
XPage.XwriteInTurn = function (entry, raw, send)
{
    entry.sent = raw;
    if (entry.pendingWrites > 0)
    {
        entry.waitingValue = raw;
        return;
    }
    entry.pendingWrites = 1;
    entry.reported = false;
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
    var toldOther = false;
    Promise.race([sent, expired]).then(function () {
        // The device holds the value written, unless it told another meanwhile.
        toldOther = entry.reported && entry.confirmed !== raw;
        if (!entry.reported)
            entry.confirmed = raw;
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
        if (entry.waitingValue === undefined)
        {
            if (!taken)
                XPage.Xrestore(entry);
            else if (toldOther && XPage.link && XPage.link.XreadAgain)
                XPage.link.XreadAgain();
            return;
        }
        var next = entry.waitingValue;
        entry.waitingValue = undefined;
        XPage.XwriteInTurn(entry, next, send);
    });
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
