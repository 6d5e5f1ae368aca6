// The image: the design's picture, from the site's images, scaled into its box.
var XPage = window.XPage || { kinds: {} };
window.XPage = XPage;

XPage.kinds.Image = function (entry, element)
{
    element.style.backgroundColor = XPage.Xcolour(entry.objColor);
    XPage.Ximage(element, entry.image, "styles/Image.png");
};
