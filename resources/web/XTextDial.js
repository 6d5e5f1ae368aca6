// Dials that show their value as text: the text dial and the compact dial (dragged up and down),
// and the up-down dials (stepped by their buttons, with 1x, 5x and 10x steps on the scale dial).
var XPage = window.XPage || { kinds: {} };
window.XPage = XPage;

XPage.XtextDial = function (entry, element)
{
    var w = entry.width, h = entry.height, field = XPage.C_fieldHeight;
    var thumb = XPage.Xpart(entry, "Thumb"), indicator = XPage.Xpart(entry, "Indicator");
    element.style.background = XPage.Xcolour(entry.objColor);
    XPage.Xbox(thumb, 0, 0, w, Math.max(0, h - field - 2));
    thumb.style.border = "1px solid " + XPage.Xcolour(entry.borderColor, "gray");
    XPage.Xbox(indicator, 0, Math.max(0, h - field - 6), 0, 4);
    XPage.XplaceField(entry, 0, h - field, w);
    entry.show = function (raw)
    {
        thumb.textContent = XPage.Xformat(entry, raw);
        indicator.style.width = (w * XPage.Xfraction(entry, raw)) + "px";
        XPage.XshowValue(entry, raw);
    };
    entry.show(XPage.Xrange(entry).low);
    if (!entry.nonControl)
        XPage.XturnByDrag(entry, thumb);
};

XPage.XupDownDial = function (entry, element)
{
    var w = entry.width, h = entry.height, field = XPage.C_fieldHeight;
    element.style.background = XPage.Xcolour(entry.objColor);
    XPage.XplaceField(entry, 0, h - field, w);
    entry.show = function (raw) { XPage.XshowValue(entry, raw); };
    entry.show(XPage.Xrange(entry).low);
    XPage.XstepButtons(entry, XPage.XupDownPlaces(entry));
};

XPage.kinds.TextDial = XPage.XtextDial;
XPage.kinds.CompactDial = XPage.XtextDial;
XPage.kinds.UpDownDial = XPage.XupDownDial;
XPage.kinds.UpDownScaleDial = XPage.XupDownDial;
