#include "gui/view/XGUIPicture.h"
#include "core/XJPEGImage.h"
#include "core/XLogger.h"
#include "core/XUtility.h"
#include "object/XObjectDefinitionLibrary.h"

#include <juce_cryptography/juce_cryptography.h>
#include <algorithm>
#include <cstring>
#include <map>
#include <set>

XGUIPicture::ResourceReader XGUIPicture::C_resourceReader = XObjectDefinitionLibrary::XgetEmbeddedResource;
const char* const XGUIPicture::C_blankPicture = "BlankImage_png";

namespace
{
/** The store's key for a data block: 64 bits of its SHA-256 digest, so that bytes of a design
    cannot be made to stand for another picture. */
juce::int64 xcontentKey(const void* data, size_t size)
{
    const juce::MemoryBlock digest = juce::SHA256(data, size).getRawData();
    juce::int64 key = 0;
    std::memcpy(&key, digest.getData(), sizeof(key));
    return key;
}

/** A decoded design picture and the shown size it was made for (a side of 0: its own). */
struct XStoredPicture
{
    juce::Image picture;
    int shownWidth = 0;
    int shownHeight = 0;
};

std::map<juce::int64, XStoredPicture>& xstore()
{
    static std::map<juce::int64, XStoredPicture> store;
    return store;
}

/** The pictures refused for the budget since the store was last empty: each is logged once. */
std::set<juce::int64>& xrefused()
{
    static std::set<juce::int64> refused;
    return refused;
}

juce::int64 xpixels(const juce::Image& picture)
{
    return (juce::int64) picture.getWidth() * picture.getHeight();
}

/** Whether a picture made for one shown side serves another (0: the picture's own side). */
bool xcovers(int madeFor, int wanted)
{
    return madeFor <= 0 || (wanted > 0 && wanted <= madeFor);
}

/** The size a PNG's header gives, when the bytes start as a PNG does; false otherwise. */
bool xpngHeaderSize(const void* data, size_t size, juce::int64& width, juce::int64& height)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (size < 24 || std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) != 0 || std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return false;
    const auto read = [bytes](int at) {
        return (juce::int64) (((juce::uint32) bytes[at] << 24) | ((juce::uint32) bytes[at + 1] << 16)
                              | ((juce::uint32) bytes[at + 2] << 8) | bytes[at + 3]);
    };
    width = read(16);
    height = read(20);
    return true;
}

/** The picture refused for the budget: one log line the first time. */
void xrefuse(juce::int64 key, juce::int64 width, juce::int64 height, juce::int64 held)
{
    if (xrefused().insert(key).second)
        XLogger::Xlog(XLOG_ERROR, "XGUIPicture::XdecodeData: Picture of " + juce::String(width) + " x "
                                      + juce::String(height) + " pixels refused: the design's pictures hold "
                                      + juce::String(held) + " of " + juce::String(XGUIPicture::C_pixelBudget)
                                      + " pixels");
}

/** The larger of two shown sides (0, the picture's own, being the largest). */
int xlarger(int a, int b)
{
    return a <= 0 || b <= 0 ? 0 : std::max(a, b);
}
} // namespace

juce::Image XGUIPicture::XdecodeData(const void* data, size_t size, int shownWidth, int shownHeight)
{
    if (data == nullptr || size == 0)
        return {};
    auto& store = xstore();
    const juce::int64 key = xcontentKey(data, size);
    juce::int64 replaced = 0;
    const auto found = store.find(key);
    if (found != store.end())
    {
        if (xcovers(found->second.shownWidth, shownWidth) && xcovers(found->second.shownHeight, shownHeight))
            return found->second.picture;
        shownWidth = xlarger(shownWidth, found->second.shownWidth);
        shownHeight = xlarger(shownHeight, found->second.shownHeight);
        replaced = xpixels(found->second.picture);
    }
    // Whether a picture of that size fits beside the pictures held (less the one it replaces).
    const auto fits = [&](juce::int64 width, juce::int64 height) {
        XreleaseUnused();
        const juce::int64 held = XgetHeldPixels() - (store.count(key) != 0 ? replaced : 0);
        if (held + width * height <= C_pixelBudget)
            return true;
        xrefuse(key, width, height, held);
        return false;
    };
    // A PNG is decoded whole: one that cannot fit is refused by its header alone.
    juce::int64 fullWidth = 0, fullHeight = 0;
    if (xpngHeaderSize(data, size, fullWidth, fullHeight)
        && !fits(shownWidth > 0 ? std::min<juce::int64>(shownWidth, fullWidth) : fullWidth,
                 shownHeight > 0 ? std::min<juce::int64>(shownHeight, fullHeight) : fullHeight))
        return {};
    juce::Image picture;
    const DormekImageDecodeResult result =
        XJPEGImage::XisJPEG(data, size)
            ? XJPEGImage::XdecodeJPEGImage(data, size, C_maxSide, C_maxSide, picture, shownWidth, shownHeight)
            : XUtility::XdecodePNGImage(data, size, C_maxPNGSide, C_maxPNGSide, picture);
    if (result != DORMEK_IMAGE_DECODED)
        return {};
    const int width = shownWidth > 0 ? std::min(shownWidth, picture.getWidth()) : picture.getWidth();
    const int height = shownHeight > 0 ? std::min(shownHeight, picture.getHeight()) : picture.getHeight();
    if (width != picture.getWidth() || height != picture.getHeight())
        picture = picture.rescaled(width, height, juce::Graphics::highResamplingQuality);
    if (!fits(width, height))
        return {};
    store[key] = { picture, shownWidth, shownHeight };
    return picture;
}

juce::int64 XGUIPicture::XgetHeldPixels()
{
    juce::int64 held = 0;
    for (const auto& entry : xstore())
        held += xpixels(entry.second.picture);
    return held;
}

juce::Image XGUIPicture::XdecodeResource(const juce::String& resourceName)
{
    int size = 0;
    const char* data = resourceName.isEmpty() ? nullptr : C_resourceReader(resourceName.toRawUTF8(), size);
    if (data == nullptr || size <= 0)
        return {};
    const juce::int64 key = xcontentKey(data, (size_t) size);
    juce::Image picture = juce::ImageCache::getFromHashCode(key);
    if (picture.isValid())
        return picture;
    if (XJPEGImage::XdecodePicture(data, (size_t) size, C_maxSide, C_maxSide, picture) != DORMEK_IMAGE_DECODED)
        return {};
    juce::ImageCache::addImageToCache(picture, key);
    return picture;
}

void XGUIPicture::XreleaseUnused()
{
    // The store's own reference is the only one of a picture nobody holds.
    auto& store = xstore();
    for (auto entry = store.begin(); entry != store.end();)
        entry = entry->second.picture.getReferenceCount() <= 1 ? store.erase(entry) : std::next(entry);
    if (store.empty())
        xrefused().clear();
    juce::ImageCache::releaseUnusedImages();
}

bool XGUIPicture::XshowBlank(juce::Image& picture)
{
    int size = 0;
    if (C_resourceReader(C_blankPicture, size) == nullptr)
        return false;
    picture = {};
    XreleaseUnused();
    picture = XdecodeResource(C_blankPicture);
    return true;
}

bool XGUIPicture::XpreparePicture(juce::MemoryBlock& bytes, bool& changed, const juce::String& name,
                                  const std::function<bool(const juce::String&)>& loadFile, int shownWidth,
                                  int shownHeight, juce::Image& picture)
{
    if (bytes.isEmpty() || changed)
    {
        if (name.isEmpty())
            return XshowBlank(picture);
        if (!loadFile(name))
        {
            int size = 0;
            const char* resource = C_resourceReader(XUtility::XconvertFileNameToResourceName(name).toRawUTF8(), size);
            if (resource == nullptr || size <= 0)
                return XshowBlank(picture);
            bytes.replaceAll(resource, (size_t) size);
        }
        changed = false;
    }
    picture = {};
    XreleaseUnused();
    picture = XdecodeData(bytes.getData(), bytes.getSize(), shownWidth, shownHeight);
    return picture.isValid() || XshowBlank(picture);
}
