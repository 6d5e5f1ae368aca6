// The option dial: one choice of the record's value texts (or of the value range when it has none).
var XPage = window.XPage || { kinds: {} };
window.XPage = XPage;

XPage.kinds.OptionDial = function (entry, element)
{
    var select = XPage.Xpart(entry, "Select");
    var off = XPage.Xpart(entry, "Off");
    element.style.background = XPage.Xcolour(entry.objColor);
    XPage.Xbox(select, 0, 0, entry.width, entry.height);
    if (off !== null)
        XPage.Xbox(off, 0, 0, entry.width, entry.height);
    var r = XPage.Xrange(entry);
    var base = XPage.XtextBase(entry);
    var count = entry.mapStr && entry.str ? entry.str.length : Math.min(256, Math.floor((r.high - r.low) / r.step) + 1);
    for (var i = 0; i < count; ++i)
    {
        var raw = entry.mapStr && entry.str ? base + i : r.low + i * r.step;
        if (entry.mapStr && entry.str && typeof entry.min === "number" && (raw < r.low || raw > r.high))
            continue;
        var option = document.createElement("option");
        option.value = String(raw);
        option.textContent = XPage.Xformat(entry, raw);
        select.appendChild(option);
    }
    if (entry.nonControl)
        select.disabled = true;
    entry.show = function (raw) { select.value = String(raw); };
    select.addEventListener("change", function () {
        XPage.Xset(entry, parseInt(select.value, 10), true);
    });
};
