// Dials that show their value as text: the text dial and the compact dial (dragged up and down),
// and the up-down dials (stepped by their buttons, with 1x, 5x and 10x steps on the scale dial).
var XPage = window.XPage || { kinds: {} };
window.XPage = XPage;

/** A text or compact dial: its face, which shows the value and is turned by a drag
    (XturnByDrag), with the indicator along its foot, and its value field where XdialField puts it. */
XPage.XtextDial = function (entry, element)
{
    var place = XPage.XdialField(entry.width, entry.height), room = place.room;
    var thumb = XPage.Xpart(entry, "Thumb"), indicator = XPage.Xpart(entry, "Indicator");
    element.style.background = XPage.Xcolour(entry.objColor);
    XPage.Xbox(thumb, 0, 0, room.width, room.height);
    thumb.style.border = "1px solid " + XPage.Xcolour(entry.borderColor, "gray");
    XPage.Xbox(indicator, 0, Math.max(0, room.height - 4), 0, 4);
    XPage.XplaceField(entry, place.fieldBox.left, place.fieldBox.top, place.fieldBox.width, place.field === "hidden");
    entry.show = function (raw)
    {
        thumb.textContent = XPage.Xformat(entry, raw);
        indicator.style.width = (room.width * XPage.Xfraction(entry, raw)) + "px";
        XPage.XshowValue(entry, raw);
    };
    entry.show(XPage.Xrange(entry).low);
    if (!entry.nonControl)
        XPage.XturnByDrag(entry, thumb);
};

/** An up/down dial: its buttons step the value (by the step chosen on the scale dial), its field
    shows it, placed as XupDownPlaces says. */
XPage.XupDownDial = function (entry, element)
{
    var places = XPage.XupDownPlaces(entry);
    element.style.background = XPage.Xcolour(entry.objColor);
    XPage.XplaceField(entry, places.fieldBox.left, places.fieldBox.top, places.fieldBox.width, places.field === "hidden");
    entry.show = function (raw) { XPage.XshowValue(entry, raw); };
    entry.show(XPage.Xrange(entry).low);
    XPage.XstepButtons(entry, places);
};

XPage.kinds.TextDial = XPage.XtextDial;
XPage.kinds.CompactDial = XPage.XtextDial;
XPage.kinds.UpDownDial = XPage.XupDownDial;
XPage.kinds.UpDownScaleDial = XPage.XupDownDial;
