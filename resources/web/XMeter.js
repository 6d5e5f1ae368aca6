// Meters: a bar of segments lit up to the value, the rest covered in the off colour; peak meters
// hold their highest value for a moment.
var XPage = window.XPage || { kinds: {} };
window.XPage = XPage;

XPage.C_peakHold = 1500;

XPage.Xmeter = function (vertical, peak)
{
    return function (entry, element)
    {
        var w = entry.width, h = entry.height, field = XPage.C_fieldHeight;
        var scale = XPage.Xpart(entry, "Scale"), mask = XPage.Xpart(entry, "Mask");
        var cover = XPage.Xpart(entry, "OffMask"), mark = XPage.Xpart(entry, "Peak");
        var bar;
        if (vertical)
        {
            bar = { left: 0, top: 0, width: w, height: Math.max(1, h - field - 2) };
            XPage.XplaceField(entry, 0, h - field, w);
        }
        else
        {
            var fieldWidth = Math.min(64, Math.max(30, w / 3));
            bar = { left: 0, top: 0, width: Math.max(1, w - fieldWidth - 2), height: h };
            XPage.XplaceField(entry, w - fieldWidth, Math.max(0, h / 2 - field / 2), fieldWidth);
        }
        [scale, mask, cover].forEach(function (part) { XPage.Xbox(part, bar.left, bar.top, bar.width, bar.height); });
        var lit = XPage.Xcolour(entry.objLEDColor, "lime");
        scale.style.background = lit;
        cover.style.background = XPage.Xcolour(entry.objLEDOffColor, "#202020");
        mark.style.display = peak ? "block" : "none";
        mark.style.background = lit;
        if (vertical)
            XPage.Xbox(mark, 0, bar.height, bar.width, 2);
        else
            XPage.Xbox(mark, 0, 0, 2, bar.height);
        var held = { value: null, until: 0 };
        entry.show = function (raw)
        {
            var f = XPage.Xfraction(entry, raw);
            if (vertical)
                cover.style.height = (bar.height * (1 - f)) + "px";
            else
            {
                cover.style.left = (bar.width * f) + "px";
                cover.style.width = (bar.width * (1 - f)) + "px";
            }
            var now = Date.now();
            if (held.value === null || raw >= held.value || now > held.until)
                held = { value: raw, until: now + XPage.C_peakHold };
            var p = XPage.Xfraction(entry, held.value);
            if (vertical)
                mark.style.top = Math.max(0, bar.height * (1 - p) - 1) + "px";
            else
                mark.style.left = Math.max(0, bar.width * p - 1) + "px";
            XPage.XshowValue(entry, raw);
        };
        entry.show(XPage.Xrange(entry).low);
        held.value = null;
        var field = XPage.Xpart(entry, "Value");
        if (field !== null)
            field.readOnly = true;
    };
};

XPage.kinds.VerticalMeter = XPage.Xmeter(true, false);
XPage.kinds.HorizontalMeter = XPage.Xmeter(false, false);
XPage.kinds.VerticalPeakMeter = XPage.Xmeter(true, true);
XPage.kinds.HorizontalPeakMeter = XPage.Xmeter(false, true);
