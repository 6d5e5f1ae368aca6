// Sliders and round dials: a thumb dragged along a slit or turned, and a value field that takes a
// typed value with Enter.
var XPage = window.XPage || { kinds: {} };
window.XPage = XPage;

XPage.Xbox = function (element, left, top, width, height)
{
    var s = element.style;
    s.position = "absolute";
    s.left = left + "px";
    s.top = top + "px";
    s.width = Math.max(0, width) + "px";
    s.height = Math.max(0, height) + "px";
};

/** The fraction 0..1 of the value in the record's range. */
XPage.Xfraction = function (entry, raw)
{
    var r = XPage.Xrange(entry);
    if (raw === null || r.high <= r.low)
        return 0;
    return Math.min(1, Math.max(0, (raw - r.low) / (r.high - r.low)));
};

XPage.XfromFraction = function (entry, fraction)
{
    var r = XPage.Xrange(entry);
    return r.low + Math.min(1, Math.max(0, fraction)) * (r.high - r.low);
};

/** The value field of a control: C_fieldHeight high, at left and top in it and width wide (under
    the control, filling its width, on most kinds), or hidden where the control has no room for it. */
XPage.C_fieldHeight = 20;

XPage.XplaceField = function (entry, left, top, width, hidden)
{
    var holder = XPage.Xpart(entry, "ValueHolder");
    if (holder !== null)
    {
        XPage.Xbox(holder, left, top, width, XPage.C_fieldHeight);
        holder.style.display = hidden ? "none" : "";
    }
    var field = XPage.Xpart(entry, "Value");
    XPage.XvalueField(entry, field);
    var off = XPage.Xpart(entry, "Off");
    if (off !== null)
        XPage.Xbox(off, 0, 0, entry.width, entry.height);
};

/** A drag's value, as a fraction of the range: sent only when it differs from the value shown, so
    that a press, or a move too small to reach the next step, sends nothing. */
XPage.XmoveTo = function (entry, fraction)
{
    var raw = XPage.Xsnap(entry, XPage.XfromFraction(entry, fraction));
    if (raw !== entry.value)
        XPage.Xset(entry, raw, true);
};

/** The least length of a slider's track in pixels beside its value field: where the field would
    leave the track shorter, the field gives way, so that a pixel never stands for more than a few
    hundredths of the range. */
XPage.C_leastTrack = 32;

/** The narrowest value field beside a slider's track, and the narrowest thumb beside it. */
XPage.C_leastFieldWidth = 30;
XPage.C_leastThumbWidth = 12;

/** The shortest a slider's thumb gets along its track where the slider is too short for a thumb
    of its kind and a track as long. */
XPage.C_leastThumbLength = 4;

/** Where a slider's parts go in a slider w by h whose thumb is thumbLength long along the track.
    The thumb and the track never lie under the value field: where the field would leave the track
    shorter than C_leastTrack it gives way, under a horizontal track or right of a vertical one,
    and where there is no room for that either (or the slider is lower than the field beside it)
    it is hidden. The track is never longer than the slider holds, nor shorter than the thumb
    where the slider is too short for both: the thumb gives way down to C_leastThumbLength, so that
    a drag's first pixel never crosses the whole range. The result: field ("after": right of the
    track, "below" or "hidden"), fieldBox (its left, top and width), track (its start and length
    along the slider), slit (the slit's left when vertical, else its top) and thumb (the thumb's
    left when vertical, else its top, as across, its thickness, and its length along the track). */
XPage.XsliderLayout = function (vertical, w, h, thumbLength)
{
    var field = XPage.C_fieldHeight, least = XPage.C_leastTrack;
    var fieldWidth = Math.min(64, Math.max(XPage.C_leastFieldWidth, w / 3));
    var layout = { field: "hidden", fieldBox: { left: 0, top: h - field, width: w } };
    // The room along the slider for the track and the thumb's half at either end of it.
    var room;
    var across;
    if (vertical)
    {
        var column = w;
        if (h - field - thumbLength - 6 >= least)
        {
            layout.field = "below";
            room = h - field - 6;
        }
        else
        {
            if (w - fieldWidth - 2 - 4 >= XPage.C_leastThumbWidth && h >= field)
            {
                layout.field = "after";
                column = w - fieldWidth - 2;
                layout.fieldBox = { left: w - fieldWidth, top: h / 2 - field / 2, width: fieldWidth };
            }
            room = h - 4;
        }
        across = Math.min(column - 4, 40);
        layout.slit = column / 2 - 2;
        layout.thumb = { across: Math.max(0, column / 2 - across / 2), thickness: across };
    }
    else
    {
        var row = h;
        if (w - fieldWidth - thumbLength - 8 >= least && h >= field)
        {
            layout.field = "after";
            layout.fieldBox = { left: w - fieldWidth, top: h / 2 - field / 2, width: fieldWidth };
            room = w - fieldWidth - 8;
        }
        else
        {
            if (h - field - 2 - 4 >= XPage.C_leastThumbWidth)
            {
                layout.field = "below";
                row = h - field - 2;
            }
            room = w - 4;
        }
        across = Math.max(4, Math.min(row - 4, 40));
        layout.slit = row / 2 - 2;
        layout.thumb = { across: Math.max(0, row / 2 - across / 2), thickness: across };
    }
    var length = thumbLength;
    if (room - length < length)
        length = Math.min(thumbLength, Math.max(XPage.C_leastThumbLength, Math.round(room / 2)));
    layout.thumb.length = length;
    layout.track = { start: length / 2 + 2, length: Math.max(1, room - length) };
    return layout;
};

/** Where a drag moves a value from: the value shown when the drag began or the pointer last moved,
    and the pointer's place then (place: pixels along the drag, growing towards the top of the
    range). A control held still follows the device until the finger moves it, and then shows the
    finger's value: what the device tells meanwhile is held for after the drag (XPage.Xreceive). A
    value it shows other than its drag's (the device's while it is held still, or again after a
    failed write) is where the next move counts from, at the place the pointer stood. */
XPage.XdragFrom = function (entry, place, fraction)
{
    return { place: place, fraction: fraction, shown: entry.value, last: place };
};

/** The pointer moved to place in a drag from from, perPixel of the range for each pixel. */
XPage.XdragTo = function (entry, from, place, perPixel)
{
    if (entry.value !== from.shown)
    {
        from.place = from.last;
        from.fraction = XPage.Xfraction(entry, entry.value);
    }
    from.last = place;
    XPage.XmoveTo(entry, from.fraction + (place - from.place) * perPixel);
    from.shown = entry.value;
};

/** A slider: its slit, the thumb on it and its value field (placed as XsliderLayout says). A
    press on the thumb takes hold of it and sends nothing; dragging it moves the value by the
    pointer's travel along the track from the value shown. A press on the slit away from the thumb
    sets the value there, and a drag goes on from it. */
XPage.Xslider = function (vertical, simple)
{
    return function (entry, element)
    {
        var w = entry.width, h = entry.height;
        var slit = XPage.Xpart(entry, "Slit"), thumb = XPage.Xpart(entry, "Thumb");
        var layout = XPage.XsliderLayout(vertical, w, h, simple ? 10 : 20);
        var track = layout.track, thumbLength = layout.thumb.length;
        element.style.background = XPage.Xcolour(entry.objColor);
        if (vertical)
        {
            XPage.Xbox(slit, layout.slit, track.start, 4, track.length);
            XPage.Xbox(thumb, layout.thumb.across, 0, layout.thumb.thickness, thumbLength);
        }
        else
        {
            XPage.Xbox(slit, track.start, layout.slit, track.length, 4);
            XPage.Xbox(thumb, 0, layout.thumb.across, thumbLength, layout.thumb.thickness);
        }
        XPage.XplaceField(entry, layout.fieldBox.left, layout.fieldBox.top, layout.fieldBox.width, layout.field === "hidden");
        if (simple)
        {
            slit.style.background = XPage.Xcolour(entry.objRailColor, "gray");
            thumb.style.background = XPage.Xcolour(entry.objKnobColor, "silver");
        }
        entry.show = function (raw)
        {
            var f = XPage.Xfraction(entry, raw);
            if (vertical)
                thumb.style.top = (track.start + (1 - f) * track.length - thumbLength / 2) + "px";
            else
                thumb.style.left = (track.start + f * track.length - thumbLength / 2) + "px";
            XPage.XshowValue(entry, raw);
        };
        entry.show(XPage.Xrange(entry).low);
        if (entry.nonControl)
            return;
        // Where the pointer is along the track, in pixels growing towards the top of the range.
        var along = function (event) { return vertical ? -event.clientY : event.clientX; };
        var from = null;
        [slit, thumb].forEach(function (part) {
            XPage.Xdrag(part, function (event, first) {
                var box = slit.getBoundingClientRect();
                var length = Math.max(1, vertical ? box.height : box.width);
                if (!first)
                {
                    XPage.XdragTo(entry, from, along(event), 1 / length);
                    return;
                }
                XPage.XdragBegins(entry);
                var f = XPage.Xfraction(entry, entry.value);
                if (part === slit)
                {
                    f = vertical ? 1 - (event.clientY - box.top) / length : (event.clientX - box.left) / length;
                    XPage.XmoveTo(entry, f);
                }
                from = XPage.XdragFrom(entry, along(event), f);
            }, function () { XPage.XdragEnds(entry); });
        });
    };
};

XPage.kinds.VerticalSlider = XPage.Xslider(true, false);
XPage.kinds.HorizontalSlider = XPage.Xslider(false, false);
XPage.kinds.VerticalSimpleSlider = XPage.Xslider(true, true);
XPage.kinds.HorizontalSimpleSlider = XPage.Xslider(false, true);

/** A turned dial: dragging up or to the right turns it up, 200 pixels across the whole range, from
    the value shown (XdragFrom). */
XPage.XturnByDrag = function (entry, part)
{
    var from = null;
    var place = function (event) { return event.clientX - event.clientY; };
    XPage.Xdrag(part, function (event, first) {
        if (first)
        {
            XPage.XdragBegins(entry);
            from = XPage.XdragFrom(entry, place(event), XPage.Xfraction(entry, entry.value));
        }
        else
            XPage.XdragTo(entry, from, place(event), 1 / 200);
    }, function () { XPage.XdragEnds(entry); });
};

/** The least size of a round dial's knob beside its value field and its up and down buttons:
    where they would leave it smaller, they give way. */
XPage.C_leastKnob = 16;

/** The least and the most size of a dial's up and down buttons across (their height under the
    knob, their width beside it). */
XPage.C_leastButton = 12;
XPage.C_mostButton = 22;

/** Where the value field of a dial w by h goes beside the part that is turned (a knob, a text
    dial's face): under it where that leaves the part C_leastKnob high, else right of it where that
    leaves it as wide (and the dial is as high as the field), else nowhere. The result: field
    ("below", "after" or "hidden"), fieldBox (its left, top and width) and room (the width and
    height left to the part, from the dial's top left corner). */
XPage.XdialField = function (w, h)
{
    var field = XPage.C_fieldHeight, least = XPage.C_leastKnob;
    var fieldWidth = Math.min(64, Math.max(XPage.C_leastFieldWidth, w / 3));
    var place = { field: "hidden", fieldBox: { left: 0, top: h - field, width: w }, room: { width: w, height: h } };
    if (h - field - 2 >= least)
    {
        place.field = "below";
        place.room.height = h - field - 2;
    }
    else if (w - fieldWidth - 2 >= least && h >= field)
    {
        place.field = "after";
        place.fieldBox = { left: w - fieldWidth, top: h / 2 - field / 2, width: fieldWidth };
        place.room.width = w - fieldWidth - 2;
    }
    return place;
};

/** Where a round dial's parts go in a dial w by h, with up and down buttons (buttons) or without.
    Nothing lies over the knob: the value field goes where XdialField says; the buttons go under
    the knob, or one either side of it, whichever leaves the knob larger, or are hidden where
    neither leaves it C_leastKnob; a dial too small for anything beside its knob is all knob. The
    result: XdialField's, with knob (its left, top and size), buttons ("below", "beside" or
    "hidden") and, where they are shown, down and up (each its left, top, width and height). */
XPage.XdialLayout = function (w, h, buttons)
{
    var least = XPage.C_leastKnob;
    var layout = XPage.XdialField(w, h), room = layout.room;
    layout.buttons = "hidden";
    var size = Math.min(room.width, room.height), column = { left: 0, width: room.width };
    if (buttons)
    {
        // The buttons take a third of the room's height under the knob, or a fifth of its width
        // either side of it, within their least and most size.
        var across = function (part) { return Math.min(XPage.C_mostButton, Math.max(XPage.C_leastButton, Math.round(part))); };
        var high = across(room.height / 3), wide = across(room.width / 5);
        var under = Math.min(room.width, room.height - high - 2), beside = Math.min(room.height, room.width - 2 * wide - 4);
        if (under >= least && under >= beside)
        {
            layout.buttons = "below";
            size = under;
            var half = Math.max(0, room.width / 2 - 2);
            layout.down = { left: 0, top: room.height - high, width: half, height: high };
            layout.up = { left: room.width - half, top: room.height - high, width: half, height: high };
        }
        else if (beside >= least)
        {
            layout.buttons = "beside";
            size = beside;
            column = { left: wide + 2, width: room.width - 2 * wide - 4 };
        }
    }
    // Above its field or buttons the knob stands at the top, as a larger dial's; beside them it
    // stands in the middle of the dial's height.
    var top = layout.field === "below" || layout.buttons === "below" ? 0 : (room.height - size) / 2;
    layout.knob = { left: column.left + (column.width - size) / 2, top: top, size: size };
    if (layout.buttons === "beside")
    {
        layout.down = { left: 0, top: top, width: wide, height: size };
        layout.up = { left: room.width - wide, top: top, width: wide, height: size };
    }
    return layout;
};

/** A round dial: its knob, turned by a drag (XturnByDrag), its value field and its up and down
    buttons, placed as XdialLayout says. */
XPage.Xround = function (simple)
{
    return function (entry, element)
    {
        var layout = XPage.XdialLayout(entry.width, entry.height, XPage.Xpart(entry, "Up") !== null);
        var size = layout.knob.size;
        var knob = XPage.Xpart(entry, "RotateThumb");
        element.style.background = XPage.Xcolour(entry.objColor);
        XPage.Xbox(knob, layout.knob.left, layout.knob.top, size, size);
        if (simple)
        {
            knob.style.background = XPage.Xcolour(entry.objKnobColor, "silver");
            knob.style.border = "2px solid " + XPage.Xcolour(entry.objRailColor, "gray");
            var mark = XPage.Xpart(entry, "RotateMark");
            if (mark !== null)
                XPage.Xbox(mark, size / 2 - 2, 2, 4, size / 2 - 2);
        }
        XPage.XplaceField(entry, layout.fieldBox.left, layout.fieldBox.top, layout.fieldBox.width, layout.field === "hidden");
        entry.show = function (raw)
        {
            knob.style.transform = "rotate(" + (-135 + 270 * XPage.Xfraction(entry, raw)) + "deg)";
            XPage.XshowValue(entry, raw);
        };
        entry.show(XPage.Xrange(entry).low);
        if (!entry.nonControl)
            XPage.XturnByDrag(entry, knob);
        XPage.XstepButtons(entry, layout.buttons === "hidden" ? null : layout);
    };
};

/** The places of an up/down dial's parts: its buttons in a row across the dial above its row of
    step choices (scaleRow high, 0 where the dial has none) and its field, where the dial is high
    enough for them. Else the buttons go either side of the field and the step choices above it
    where they fit (else they are hidden, the step 1x); in a dial lower than the field, or too
    narrow for it between the buttons, the field is hidden and the buttons take a half each. The
    result: down and up (each its left, top, width and height), scaleRow, field ("below", "between"
    or "hidden") and fieldBox (its left, top and width). */
XPage.XupDownPlaces = function (entry)
{
    var w = entry.width, h = entry.height, field = XPage.C_fieldHeight;
    var scales = XPage.Xpart(entry, "1X") !== null;
    var scaleRow = scales ? Math.max(12, Math.min(24, (h - field) / 3)) : 0;
    var half = Math.max(0, w / 2 - 2);
    var high = Math.max(XPage.C_leastButton, Math.min(XPage.C_mostButton, h - field - scaleRow - 4));
    var top = h - field - scaleRow - high - 2;
    if (top >= 0)
        return { down: { left: 0, top: top, width: half, height: high }, up: { left: w - half, top: top, width: half, height: high },
                 scaleRow: scaleRow, field: "below", fieldBox: { left: 0, top: h - field, width: w } };
    var wide = Math.min(XPage.C_mostButton, Math.max(XPage.C_leastButton, Math.round(w / 5)));
    if (h < field || w - 2 * wide - 4 < XPage.C_leastFieldWidth)
        return { down: { left: 0, top: 0, width: half, height: h }, up: { left: w - half, top: 0, width: half, height: h },
                 scaleRow: 0, field: "hidden", fieldBox: { left: 0, top: 0, width: w } };
    scaleRow = scales && h - field - 1 >= 12 ? Math.min(24, h - field - 1) : 0;
    return { down: { left: 0, top: h - field, width: wide, height: field }, up: { left: w - wide, top: h - field, width: wide, height: field },
             scaleRow: scaleRow, field: "between", fieldBox: { left: wide + 2, top: h - field, width: w - 2 * wide - 4 } };
};

/** The up and down buttons of a dial at their places (down and up, each its left, top, width and
    height), or hidden where places is null, and the 1x, 5x and 10x step choices in a row under
    them (places.scaleRow high) where the dial has them. */
XPage.XstepButtons = function (entry, places)
{
    var w = entry.width, h = entry.height, field = XPage.C_fieldHeight;
    var up = XPage.Xpart(entry, "Up"), down = XPage.Xpart(entry, "Down");
    if (up === null || down === null)
        return;
    [[down, places !== null ? places.down : null], [up, places !== null ? places.up : null]].forEach(function (button) {
        if (button[1] !== null)
            XPage.Xbox(button[0], button[1].left, button[1].top, button[1].width, button[1].height);
        button[0].style.display = button[1] !== null ? "" : "none";
    });
    var scales = [["1X", 1], ["5X", 5], ["10X", 10]];
    var row = places !== null && places.scaleRow > 0 ? places.scaleRow : 0;
    entry.scale = 1;
    scales.forEach(function (scale) {
        var part = XPage.Xpart(entry, scale[0]);
        if (part !== null)
            part.style.display = row > 0 ? "" : "none";
    });
    if (row > 0)
    {
        scales.forEach(function (scale, i) {
            var part = XPage.Xpart(entry, scale[0]);
            XPage.Xbox(part, i * w / 3, h - field - row - 1, w / 3 - 2, row);
            part.classList.toggle("XDialScaleChosen", i === 0);
            part.addEventListener("click", function () {
                entry.scale = scale[1];
                scales.forEach(function (other) {
                    XPage.Xpart(entry, other[0]).classList.toggle("XDialScaleChosen", other === scale);
                });
            });
        });
    }
    if (entry.nonControl || places === null)
        return;
    var stepBy = function (direction) {
        var r = XPage.Xrange(entry);
        var from = entry.value !== null ? entry.value : r.low;
        XPage.Xset(entry, from + direction * r.step * entry.scale, true);
    };
    up.addEventListener("click", function () { stepBy(1); });
    down.addEventListener("click", function () { stepBy(-1); });
};

XPage.kinds.Dial = XPage.Xround(false);
XPage.kinds.SimpleDial = XPage.Xround(true);
