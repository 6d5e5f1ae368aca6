// The drawn shapes: rectangles and ellipses, outlined or filled, and lines.
var XPage = window.XPage || { kinds: {} };
window.XPage = XPage;

XPage.Xshape = function (round, solid)
{
    return function (entry, element)
    {
        var thickness = Math.max(1, entry.lineThickness || 1);
        element.style.border = thickness + "px solid " + XPage.Xcolour(entry.borderColor, "white");
        element.style.background = solid ? XPage.Xcolour(entry.objColor) : "transparent";
        if (round)
            element.style.borderRadius = "50%";
    };
};

XPage.kinds.Rectangle = XPage.Xshape(false, false);
XPage.kinds.SolidRectangle = XPage.Xshape(false, true);
XPage.kinds.Ellipse = XPage.Xshape(true, false);
XPage.kinds.SolidEllipse = XPage.Xshape(true, true);

/** A line from the box's top left corner to its bottom right one. */
XPage.kinds.Line = function (entry, element)
{
    var thickness = Math.max(1, entry.lineThickness || 1);
    var w = Math.max(0, entry.width), h = Math.max(0, entry.height);
    var s = element.style;
    s.width = Math.max(thickness, Math.sqrt(w * w + h * h)) + "px";
    s.height = thickness + "px";
    s.background = XPage.Xcolour(entry.borderColor, XPage.Xcolour(entry.objColor, "white"));
    s.transformOrigin = "0 0";
    s.transform = "rotate(" + Math.atan2(h, w) + "rad)";
};
