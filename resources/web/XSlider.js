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

/** The value field under the control, C_fieldHeight high, filling the width. */
XPage.C_fieldHeight = 20;

XPage.XplaceField = function (entry, left, top, width)
{
    var holder = XPage.Xpart(entry, "ValueHolder");
    if (holder !== null)
        XPage.Xbox(holder, left, top, width, XPage.C_fieldHeight);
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

/** The least length of a slider's track in pixels: a slider too small for one keeps this, so that
    a pixel never stands for more than a few hundredths of its range. */
XPage.C_leastTrack = 32;

/** A slider: its slit, the thumb on it and its value field. A horizontal slider's field stands
    beside the slit, or under it where the width beside it would leave the track shorter than
    C_leastTrack. A press on the thumb takes hold of it and sends nothing; dragging it moves the
    value by the pointer's travel along the track from where the value stood. A press on the slit
    away from the thumb sets the value there, and a drag goes on from it. */
XPage.Xslider = function (vertical, simple)
{
    return function (entry, element)
    {
        var w = entry.width, h = entry.height, field = XPage.C_fieldHeight;
        var slit = XPage.Xpart(entry, "Slit"), thumb = XPage.Xpart(entry, "Thumb");
        var thumbLength = simple ? 10 : 20;
        var least = XPage.C_leastTrack;
        var track;
        element.style.background = XPage.Xcolour(entry.objColor);
        if (vertical)
        {
            track = { start: thumbLength / 2 + 2, length: Math.max(least, h - field - thumbLength - 6) };
            XPage.Xbox(slit, w / 2 - 2, track.start, 4, track.length);
            XPage.Xbox(thumb, Math.max(0, w / 2 - Math.min(w - 4, 40) / 2), 0, Math.min(w - 4, 40), thumbLength);
            XPage.XplaceField(entry, 0, h - field, w);
        }
        else
        {
            var fieldWidth = Math.min(64, Math.max(30, w / 3));
            var beside = w - fieldWidth - thumbLength - 8 >= least || h < field + 12;
            var row = beside ? h : h - field - 2;
            var thumbHeight = Math.max(4, Math.min(row - 4, 40));
            track = { start: thumbLength / 2 + 2,
                      length: Math.max(least, beside ? w - fieldWidth - thumbLength - 8 : w - thumbLength - 4) };
            XPage.Xbox(slit, track.start, row / 2 - 2, track.length, 4);
            XPage.Xbox(thumb, 0, Math.max(0, row / 2 - thumbHeight / 2), thumbLength, thumbHeight);
            if (beside)
                XPage.XplaceField(entry, w - fieldWidth, Math.max(0, h / 2 - field / 2), fieldWidth);
            else
                XPage.XplaceField(entry, 0, h - field, w);
        }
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
                if (first)
                {
                    var f = XPage.Xfraction(entry, entry.value);
                    if (part === slit)
                    {
                        f = vertical ? 1 - (event.clientY - box.top) / length : (event.clientX - box.left) / length;
                        XPage.XmoveTo(entry, f);
                    }
                    from = { at: along(event), f: f };
                    return;
                }
                XPage.XmoveTo(entry, from.f + (along(event) - from.at) / length);
            });
        });
    };
};

XPage.kinds.VerticalSlider = XPage.Xslider(true, false);
XPage.kinds.HorizontalSlider = XPage.Xslider(false, false);
XPage.kinds.VerticalSimpleSlider = XPage.Xslider(true, true);
XPage.kinds.HorizontalSimpleSlider = XPage.Xslider(false, true);

/** A turned dial: dragging up or to the right turns it up, 200 pixels across the whole range. */
XPage.XturnByDrag = function (entry, part)
{
    var start = null;
    XPage.Xdrag(part, function (event, first) {
        if (first)
        {
            start = { x: event.clientX, y: event.clientY, f: XPage.Xfraction(entry, entry.value) };
            return;
        }
        var moved = (start.y - event.clientY) + (event.clientX - start.x);
        XPage.XmoveTo(entry, start.f + moved / 200);
    });
};

XPage.Xround = function (simple)
{
    return function (entry, element)
    {
        var w = entry.width, h = entry.height, field = XPage.C_fieldHeight;
        var reserve = XPage.Xpart(entry, "Up") !== null ? 24 : 0;
        var size = Math.max(8, Math.min(w, h - field - reserve - 2));
        var knob = XPage.Xpart(entry, "RotateThumb");
        element.style.background = XPage.Xcolour(entry.objColor);
        XPage.Xbox(knob, (w - size) / 2, 0, size, size);
        if (simple)
        {
            knob.style.background = XPage.Xcolour(entry.objKnobColor, "silver");
            knob.style.border = "2px solid " + XPage.Xcolour(entry.objRailColor, "gray");
            var mark = XPage.Xpart(entry, "RotateMark");
            if (mark !== null)
                XPage.Xbox(mark, size / 2 - 2, 2, 4, size / 2 - 2);
        }
        XPage.XplaceField(entry, 0, h - field, w);
        entry.show = function (raw)
        {
            knob.style.transform = "rotate(" + (-135 + 270 * XPage.Xfraction(entry, raw)) + "deg)";
            XPage.XshowValue(entry, raw);
        };
        entry.show(XPage.Xrange(entry).low);
        if (!entry.nonControl)
            XPage.XturnByDrag(entry, knob);
        XPage.XstepButtons(entry);
    };
};

/** The up and down buttons of a dial, and the 1x, 5x and 10x step choices where the dial has them. */
XPage.XstepButtons = function (entry)
{
    var w = entry.width, h = entry.height, field = XPage.C_fieldHeight;
    var up = XPage.Xpart(entry, "Up"), down = XPage.Xpart(entry, "Down");
    if (up === null || down === null)
        return;
    var scales = [["1X", 1], ["5X", 5], ["10X", 10]];
    var haveScales = XPage.Xpart(entry, "1X") !== null;
    var row = haveScales ? Math.max(12, Math.min(24, (h - field) / 3)) : 0;
    var half = Math.max(0, w / 2 - 2);
    var buttonHeight = Math.max(12, Math.min(22, h - field - row - 4));
    var top = h - field - row - buttonHeight - 2;
    XPage.Xbox(down, 0, top, half, buttonHeight);
    XPage.Xbox(up, w - half, top, half, buttonHeight);
    entry.scale = 1;
    if (haveScales)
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
    if (entry.nonControl)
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
