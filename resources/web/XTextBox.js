// The text box: the value as text, typed with Enter where the box takes input.
var XPage = window.XPage || { kinds: {} };
window.XPage = XPage;

XPage.kinds.TextBox = function (entry, element)
{
    element.style.background = XPage.Xcolour(entry.objColor);
    element.style.borderColor = XPage.Xcolour(entry.borderColor, "gray");
    var holder = XPage.Xpart(entry, "ValueHolder");
    if (holder !== null)
        XPage.Xbox(holder, 0, 0, entry.width, entry.height);
    var off = XPage.Xpart(entry, "Off");
    if (off !== null)
        XPage.Xbox(off, 0, 0, entry.width, entry.height);
    XPage.XvalueField(entry, XPage.Xpart(entry, "Value"));
    entry.show = function (raw) { XPage.XshowValue(entry, raw); };
};
