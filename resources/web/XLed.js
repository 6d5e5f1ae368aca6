// The LED: lit in its colour while the value reaches the threshold (the other way round when
// reversed), its value beside it.
var XPage = window.XPage || { kinds: {} };
window.XPage = XPage;

XPage.kinds.Led = function (entry, element)
{
    var w = entry.width, h = entry.height, field = XPage.C_fieldHeight;
    var on = XPage.Xpart(entry, "OnMask"), off = XPage.Xpart(entry, "OffMask");
    var size = Math.max(4, Math.min(w, h - field - 2));
    [on, off].forEach(function (part) { XPage.Xbox(part, (w - size) / 2, 0, size, size); });
    on.style.background = XPage.Xcolour(entry.ledColor, "red");
    off.style.background = XPage.Xcolour(entry.objColor, "#301010");
    XPage.XplaceField(entry, 0, h - field, w);
    entry.show = function (raw)
    {
        var lit = raw !== null && raw >= entry.threshold;
        if (entry.reverse)
            lit = raw !== null && !lit;
        on.style.visibility = lit ? "visible" : "hidden";
        off.style.visibility = lit ? "hidden" : "visible";
        element.classList.toggle("XLedLit", lit);
        XPage.XshowValue(entry, raw);
    };
    entry.show(null);
};
